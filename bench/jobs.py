"""Whole jobs on large files: the editor as a real process beside reference tools.

Started by bench/jobs.sh, which installs the reference tools. Every row is a
name, how to run one sample of ours, how to run one sample of the reference,
and the target ratio ours/reference. Samples of ours and of the reference
alternate run by run (ours, reference, ours, ...), RUNS of each; a row shows
both medians, their ratio, the spread (slowest/median of each) and the CPU
time/wall time of ours (user + system time of the process, from wait4).

Jobs that stand alone are one editor process each (offscreen, commands given
with -S), timed as a whole. Jobs inside a session (EXCLUDE, FLIP, LOCATE,
SAVE after SORT) have no clock of their own to read: the macro clock counts
whole seconds. They are timed by difference: each sample runs "the session
without the job" and "the session with the job" back to back, and the job's
time is the second less the first. LOCATE runs many times in its session and
its time is the difference divided by their number. Peak memory is the
process's resident set (ru_maxrss).
"""
import argparse
import glob
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 5
PROCESS_TIMEOUT = 900
UNIQUE_WORD = "quokka"
ALPHABET = "defghijklmnopqrstuvwxyz"  # filler letters: no a, b or c, so "abc" is only where put
KEY_LETTERS = "DEFGHIJKLMNOPQRS"     # key letters: no U, so the unique word cannot appear in a key
SORT_COLUMNS = (11, 18)               # the key of every record
LOCATES = 40                          # LOCATE commands in one timed session
LOOP_MACRO = ("int i;\nint s;\nvoid main(void)\n{\n    i = 0;\n    s = 0;\n"
              "    while (i < 1000000)\n    {\n        s = s + 2;\n        i = i + 1;\n    }\n}\n")
LOOP_REXX = "i = 0\ns = 0\ndo while i < 1000000\n  s = s + 2\n  i = i + 1\nend\n"
STEADY_SPREAD = 1.5                   # slowest of the runs against their median
STEADY_CPU = 1.3                      # CPU time against wall time
GROWTH = 10.5                         # 10,000,000 records against 1,000,000


# Four key letters for each 16-bit value: a key is two of them.
KEY_HALVES = ["".join(KEY_LETTERS[(v >> (4 * k)) & 15] for k in range(4)) for v in range(65536)]
FILLERS = [(ALPHABET * 4)[s:s + 59] for s in range(len(ALPHABET))]


def record(n, total):
    """Record n (1-based) of total: 80 bytes with its line end."""
    h = (n * 2654435761) & 0xFFFFFFFF
    key = KEY_HALVES[h & 0xFFFF] + KEY_HALVES[h >> 16]
    filler = FILLERS[n % len(ALPHABET)]
    if n % 10 == 0:
        filler = filler[:20] + "abc" + filler[23:]
    if n == total:
        filler = filler[:30] + UNIQUE_WORD + filler[30 + len(UNIQUE_WORD):]
    return "%08d  %s  %s\n" % (n, key, filler)


def generate(path, total):
    with open(path, "w", encoding="ascii", newline="\n") as out:
        chunk = 100000
        for first in range(1, total + 1, chunk):
            last = min(first + chunk, total + 1)
            out.write("".join(record(n, total) for n in range(first, last)))
        # On disk before any job runs: its writing back would otherwise fall
        # into the first jobs' times.
        out.flush()
        os.fsync(out.fileno())


# ---- One process ----------------------------------------------------------

class Sample:
    """One timed run: seconds, CPU seconds (user + system), peak kB, and the
    wall seconds of the process the CPU time was spent in (the seconds
    themselves but for a job inside a session)."""

    def __init__(self, secs, cpu=0.0, kb=0, wall=None):
        self.secs, self.cpu, self.kb = secs, cpu, kb
        self.wall = secs if wall is None else wall


def run_once(argv, env=None, out_path=None, before=None):
    """One process run, its output to out_path (or nowhere)."""
    if before:
        before()
    out = open(out_path, "wb") if out_path else subprocess.DEVNULL
    try:
        t0 = time.perf_counter()
        proc = subprocess.Popen(argv, env=env, stdout=out, stderr=subprocess.DEVNULL,
                                stdin=subprocess.DEVNULL)
        deadline = t0 + PROCESS_TIMEOUT
        while True:
            pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
            if pid:
                break
            if time.perf_counter() > deadline:
                proc.kill()
                _, status, usage = os.wait4(proc.pid, 0)
                raise RuntimeError("%s took more than %d s" % (" ".join(argv), PROCESS_TIMEOUT))
            time.sleep(0.002)
        seconds = time.perf_counter() - t0
    finally:
        if out_path:
            out.close()
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise RuntimeError("%s exited %d" % (" ".join(argv), proc.returncode))
    return Sample(seconds, usage.ru_utime + usage.ru_stime, usage.ru_maxrss)


def difference(base, job):
    """The job's share of a session: the session with it less the one without."""
    return Sample(job.secs - base.secs, job.cpu, job.kb, job.secs)


class Editor:
    def __init__(self, build, work):
        self.exe = os.path.join(build, "bin", "VellumEdition60")
        inst = os.path.join(work, "inst")
        os.makedirs(os.path.join(inst, "Macros"), exist_ok=True)
        for entry in os.listdir(build):
            if entry[:1].isupper() and os.path.isdir(os.path.join(build, entry)):
                if entry == "Macros":
                    # A folder of its own, to hold the loop macro beside the build's macros.
                    for name in os.listdir(os.path.join(build, entry)):
                        os.symlink(os.path.join(build, entry, name), os.path.join(inst, entry, name))
                else:
                    os.symlink(os.path.join(build, entry), os.path.join(inst, entry))
        with open(os.path.join(inst, "Macros", "LOOP.C"), "w") as f:
            f.write(LOOP_MACRO)
        rw = os.path.join(work, "rw")
        # A user who has already seen the first-run prompts: the keyboard
        # dialog of a first run would otherwise wait for an answer.
        user_dir = os.path.join(rw, "System", "bench")
        os.makedirs(user_dir, exist_ok=True)
        with open(os.path.join(user_dir, "lymqm.prf"), "w") as f:
            f.write("ZENTERKEYFIRSTTIME=TRUE\nZHELPFIRSTTIME=TRUE\n")
        # Any question the chain raises gets the default answer, not a wait.
        self.env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LYMVE60=inst, LYMVE60RW=rw,
                        HOME=work, USERNAME="bench", LYMTESTANSWERS="")

    def run(self, commands, path, before=None):
        return run_once([self.exe, "-S" + commands, path], self.env, before=before)

    def session(self, base, job, path, before=None):
        """The job's share of a session (see difference)."""
        without = self.run(base, path, before)
        return difference(without, self.run(job, path, before))


def vim(path, *cmds):
    argv = ["vim", "-u", "NONE", "-es"]
    for c in cmds:
        argv += ["-c", c]
    return argv + [path]


def remove(path):
    if os.path.exists(path):
        os.remove(path)


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        while block := f.read(1 << 20):
            h.update(block)
    return h.hexdigest()


def warm(path):
    with open(path, "rb") as f:
        while f.read(1 << 20):
            pass


def fresh_copy(src, dst):
    """A copy to edit, on disk before the run starts (as a file a user opens
    is): the editor's save flushes its own output, not the copy. The backup
    a save makes is removed first."""
    def make():
        remove(dst + ".bak")
        shutil.copyfile(src, dst)
        with open(dst, "rb+") as f:
            os.fsync(f.fileno())
    return make


# ---- Rows -----------------------------------------------------------------

class Row:
    """A job beside its reference: ours() and ref() each give one Sample (ref
    may be a fixed number instead, as a file's size); target bounds the ratio
    of the medians. check(), when given, runs after the samples and gives a
    line to print (a comparison of outputs)."""

    def __init__(self, name, ours, ref, target, unit="s", check=None, ref_name="", key=None):
        self.name, self.ours, self.ref, self.target = name, ours, ref, target
        self.unit, self.check, self.ref_name = unit, check, ref_name
        self.key = key or name  # the same job on files of other sizes


class Result:
    def __init__(self, row, ours, refs):
        self.row = row
        self.ours = ours
        self.refs = refs

    def median(self):
        return statistics.median(s.secs for s in self.ours)

    def ref_median(self):
        return statistics.median(self.refs) if self.refs else 0.0

    def ratio(self):
        ref = self.ref_median()
        return self.median() / ref if ref else float("inf")


def spread(values):
    med = statistics.median(values)
    return max(values) / med if med > 0 else float("inf")


def measure(row, runs=RUNS):
    """Samples of ours and of the reference, alternating."""
    ours, refs = [], []
    for _ in range(runs):
        ours.append(row.ours())
        if callable(row.ref):
            refs.append(row.ref().secs)
    if not callable(row.ref):
        refs = [row.ref]
    return Result(row, ours, refs)


def verdict(ok):
    return "met" if ok else "NOT met"


def print_row(res):
    row = res.row
    ratio = res.ratio()
    if row.unit == "s":
        figures = "%9.3f s   ref %9.3f s" % (res.median(), res.ref_median())
    else:
        figures = "%9.1f MiB ref %9.1f MiB" % (res.median(), res.ref_median())
    print("%-40s %s %6.2fx  (target <= %.2fx: %s)" % (row.name, figures, ratio, row.target,
                                                       verdict(ratio <= row.target)))
    if row.unit == "s":
        # The spread of whole runs: for a job inside a session, of the
        # sessions with it (the difference of two runs is noisier than either).
        ours_spread = spread([s.wall for s in res.ours])
        line = "    spread: ours slowest/median %.2f" % ours_spread
        if len(res.refs) > 1:
            line += ", ref %.2f" % spread(res.refs)
        # For a job inside a session, the whole session's CPU time against its wall time.
        cpu_wall = max(s.cpu / s.wall for s in res.ours if s.wall > 0)
        line += "; ours CPU/wall up to %.2f" % cpu_wall
        steady = ours_spread <= STEADY_SPREAD and cpu_wall <= STEADY_CPU
        line += "  (steady: %s)" % verdict(steady)
        if row.ref_name:
            line += "   ref: %s" % row.ref_name
        print(line)
    if row.check:
        print("    " + row.check())
    sys.stdout.flush()
    return res


def run_row(row, results):
    try:
        results[row.key] = print_row(measure(row))
    except RuntimeError as e:
        print("%-40s failed: %s" % (row.name, e))
        sys.stdout.flush()


class External:
    """A row measured by a program of its own (a Google Benchmark or a script
    that prints its own figures): run when built, else reported so."""

    def __init__(self, name, candidates, args=(), env=None):
        self.name, self.candidates, self.args, self.env = name, candidates, list(args), env

    def run(self):
        found = [p for c in self.candidates for p in sorted(glob.glob(c)) if os.access(p, os.X_OK)]
        if not found:
            print("%-40s not built" % self.name)
            return
        print("%-40s %s" % (self.name, os.path.basename(found[0])))
        sys.stdout.flush()
        try:
            out = subprocess.run([found[0]] + self.args, env=self.env, capture_output=True, text=True,
                                 timeout=PROCESS_TIMEOUT)
            for line in (out.stdout + out.stderr).splitlines():
                print("    " + line)
        except subprocess.TimeoutExpired:
            print("    took more than %d s" % PROCESS_TIMEOUT)
        sys.stdout.flush()


# ---- The jobs on one file -------------------------------------------------

def file_rows(editor, work, path, total, large):
    """The rows of the jobs on one generated file of total records."""
    edited = os.path.join(work, "edit.txt")
    out = os.path.join(work, "out.txt")
    copy = fresh_copy(path, edited)
    size_mib = os.path.getsize(path) / 1048576.0
    load_target = 0.2 if large else 0.25
    rows = []
    load_kb = []

    def load():
        s = editor.run("BOTTOM;END", path)
        load_kb.append(s.kb)
        return s

    rows.append(Row("full load (BOTTOM;END)", load, lambda: run_once(vim(path, "q!")), load_target,
                    ref_name="vim -es, q!"))
    rows.append(Row("find on the last record", lambda: editor.run("FIND %s;END" % UNIQUE_WORD, path),
                    lambda: run_once(vim(path, "/%s/" % UNIQUE_WORD, "q!")), 0.2, ref_name="vim -es, /%s/" % UNIQUE_WORD))
    rows.append(Row("first screen (END)", lambda: editor.run("END", path),
                    lambda: run_once(vim(path, "q!")), 0.15, ref_name="vim -es, q!"))

    def change_check():
        run_once(["sed", "s/abc/xyz/g", path], out_path=out)
        copy()
        editor.run("CHANGE C'abc' 'xyz' ALL QUIET;SAVE;END", edited)
        same = digest(edited) == digest(out)
        remove(out)
        return "saved file vs sed's output: %s" % ("byte-identical" if same else "DIFFERENT")

    rows.append(Row("change {:,} + save".format(total // 10),
                    lambda: editor.run("CHANGE C'abc' 'xyz' ALL QUIET;SAVE;END", edited, before=copy),
                    lambda: run_once(["sed", "s/abc/xyz/g", path], out_path=out), 0.7,
                    check=change_check, ref_name="sed s/abc/xyz/g", key="change + save"))

    sort_cmd = "SORT %d %d" % SORT_COLUMNS
    sort_ref = ["sort", "--parallel=1", "-s", "-k1.%d,1.%d" % SORT_COLUMNS, "-o", out, path]
    sort_env = dict(os.environ, LC_ALL="C")

    def sort_check():
        run_once(sort_ref, sort_env)
        copy()
        editor.run(sort_cmd + ";SAVE;END", edited)
        same = digest(edited) == digest(out)
        remove(out)
        return "saved file vs sort's output: %s" % ("byte-identical" if same else "DIFFERENT")

    rows.append(Row("SORT + save", lambda: editor.run(sort_cmd + ";SAVE;END", edited, before=copy),
                    lambda: run_once(sort_ref, sort_env), 0.4, check=sort_check,
                    ref_name="LC_ALL=C sort --parallel=1 -s -k1.11,1.18"))

    # In one session: the job's time is the session with it less the one without.
    # Its count goes to a file: with its output on /dev/null, grep stops at
    # the first match.
    grep_c = lambda: run_once(["grep", "-c", "abc", path], out_path=out)
    rows.append(Row("EXCLUDE ALL (in session)",
                    lambda: editor.session("BOTTOM;END", "BOTTOM;EXCLUDE C'abc' ALL;END", path),
                    grep_c, 3.0, ref_name="grep -c abc"))
    rows.append(Row("FLIP (in session)",
                    lambda: editor.session("BOTTOM;EXCLUDE C'abc' ALL;END",
                                           "BOTTOM;EXCLUDE C'abc' ALL;FLIP;END", path),
                    grep_c, 3.0, ref_name="grep -c abc"))
    targets = [1 + (i * 7919 * 1009) % total for i in range(LOCATES)]
    locates = ";".join("LOCATE %d" % n for n in targets)

    def one_locate():
        s = editor.session("BOTTOM;END", "BOTTOM;%s;END" % locates, path)
        return Sample(s.secs / LOCATES, s.cpu, s.kb, s.wall)

    rows.append(Row("LOCATE a line number (in session, each)", one_locate, grep_c, 0.1,
                    ref_name="grep -c abc; %d LOCATEs a session" % LOCATES))
    copy_ref = ["sh", "-c", 'cp "$0" "$1" && sync "$1"', path, out]
    save_times = []

    def save_after_sort():
        s = editor.session(sort_cmd + ";CANCEL", sort_cmd + ";SAVE;CANCEL", edited, before=copy)
        save_times.append(s.secs)
        return s

    rows.append(Row("SAVE after SORT (in session)", save_after_sort, lambda: run_once(copy_ref), 1.5,
                    check=lambda: "SAVE a line: %.1f ns (target <= 20 ns)"
                    % (statistics.median(save_times) / total * 1e9), ref_name="cp + sync of the new file"))

    def load_peak():
        if not load_kb:
            load()
        return Sample(max(load_kb) / 1024.0)

    rows.append(Row("peak memory of the full load", load_peak, size_mib, 1.5,
                    unit="MiB", ref_name="the file"))
    mix = "CHANGE C'abc' 'xyz' ALL QUIET;EXCLUDE C'xyz' ALL;%s;UNDO;CANCEL" % sort_cmd
    rows.append(Row("peak memory, CHANGE+EXCLUDE+SORT+UNDO",
                    lambda: Sample(editor.run(mix, edited, before=copy).kb / 1024.0), size_mib, 2.0,
                    unit="MiB", ref_name="the file"))
    return rows


def file_jobs(editor, work, total, large, only):
    path = os.path.join(work, "data.txt")
    t0 = time.perf_counter()
    generate(path, total)
    size = os.path.getsize(path)
    print("\n== %d records, %.1f MB (generated in %.1f s) ==" % (total, size / 1e6, time.perf_counter() - t0))
    warm(path)
    results = {}
    try:
        for row in file_rows(editor, work, path, total, large):
            if not only or any(o.lower() in row.name.lower() for o in only):
                run_row(row, results)
    finally:
        for name in ("data.txt", "edit.txt", "edit.txt.bak", "out.txt"):
            remove(os.path.join(work, name))
    return results


def macro_job(editor, work, results):
    tiny = os.path.join(work, "tiny.txt")
    with open(tiny, "w") as f:
        f.write("x\n")
    rexx_script = os.path.join(work, "loop.rexx")
    with open(rexx_script, "w") as f:
        f.write(LOOP_REXX)
    print("\n== macro loop, 1,000,000 iterations ==")
    run_row(Row("macro loop (LOOP;END)", lambda: editor.run("LOOP;END", tiny),
                lambda: run_once(["rexx", rexx_script]), 0.25, ref_name="regina rexx"), results)


def external_rows(build):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    bins = os.path.join(build, "bin")
    return [
        External("file-list FIND vs grep -rlF", [os.path.join(bins, "bench_FlistFind*")], env=env),
        # Hidden: the steps' own cost, without the painting every step pays alike.
        External("100,000 line commands in one session", [os.path.join(bins, "bench_SessionLengthBench")],
                 env=dict(env, VE_SESSION_HIDDEN="1")),
    ]


def growth(small, large):
    print("\n== growth, 10,000,000 records against 1,000,000 (target <= %.1fx) ==" % GROWTH)
    for key, res in large.items():
        if key in small and res.row.unit == "s" and small[key].median() > 0:
            ratio = res.median() / small[key].median()
            print("%-40s %6.2fx  (%s)" % (key, ratio, verdict(ratio <= GROWTH)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--large", action="store_true", help="also run the jobs on 10,000,000 records")
    parser.add_argument("--records", type=int, default=1000000, help="records of the first file")
    parser.add_argument("--only", action="append", default=[],
                        help="run only the rows whose name holds this text (repeatable)")
    args = parser.parse_args()
    base = os.environ.get("VE_JOBS_DIR")
    work = tempfile.mkdtemp(prefix="vejobs.", dir=base)
    build = os.path.abspath(args.build)
    # Figures taken while other work loads the machine vary widely.
    print("load average at the start: %.1f %.1f %.1f, %d cores" % (*os.getloadavg(), os.cpu_count()))
    print("each row: median of %d runs, ours and the reference alternating" % RUNS)
    try:
        editor = Editor(build, work)
        small = file_jobs(editor, work, args.records, False, args.only)
        if not args.only:
            macro_job(editor, work, small)
            print("\n== programs of their own ==")
            for ext in external_rows(build):
                ext.run()
        if args.large:
            large = file_jobs(editor, work, 10000000, True, args.only)
            growth(small, large)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("\nload average at the end: %.1f %.1f %.1f" % os.getloadavg())
    return 0


if __name__ == "__main__":
    sys.exit(main())
