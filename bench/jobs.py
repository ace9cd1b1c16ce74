"""Whole jobs on large files: the editor as a real process beside reference tools.

Started by bench/jobs.sh, which installs the reference tools. Each job is one
run of the editor (offscreen, commands given with -S), timed as a whole
process, the median of three runs; the reference tool runs on the same file in
the same run. Peak memory is the process's resident set (ru_maxrss).
"""
import argparse
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 3
UNIQUE_WORD = "quokka"
ALPHABET = "defghijklmnopqrstuvwxyz"  # filler letters: no a, b or c, so "abc" is only where put
KEY_LETTERS = "DEFGHIJKLMNOPQRS"     # key letters: no U, so the unique word cannot appear in a key
LOOP_MACRO = ("int i;\nint s;\nvoid main(void)\n{\n    i = 0;\n    s = 0;\n"
              "    while (i < 1000000)\n    {\n        s = s + 2;\n        i = i + 1;\n    }\n}\n")
LOOP_REXX = "i = 0\ns = 0\ndo while i < 1000000\n  s = s + 2\n  i = i + 1\nend\n"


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


def run_once(argv, env=None, stdout=subprocess.DEVNULL, before=None):
    """Seconds and peak resident kB of one process run."""
    if before:
        before()
    t0 = time.perf_counter()
    proc = subprocess.Popen(argv, env=env, stdout=stdout, stderr=subprocess.DEVNULL,
                            stdin=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - t0
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise RuntimeError("%s exited %d" % (" ".join(argv), proc.returncode))
    return seconds, usage.ru_maxrss


def median_run(argv, env=None, out_path=None, before=None):
    """Median seconds and the largest peak kB of RUNS runs."""
    times, peaks = [], []
    for _ in range(RUNS):
        if out_path:
            with open(out_path, "wb") as out:
                s, kb = run_once(argv, env, out, before)
        else:
            s, kb = run_once(argv, env, before=before)
        times.append(s)
        peaks.append(kb)
    return statistics.median(times), max(peaks)


class Editor:
    def __init__(self, build, work):
        self.exe = os.path.join(build, "bin", "VellumEdition60")
        inst = os.path.join(work, "inst")
        os.makedirs(os.path.join(inst, "Macros"), exist_ok=True)
        for entry in os.listdir(build):
            if entry[:1].isupper() and os.path.isdir(os.path.join(build, entry)):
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
        self.env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LYMVE60=inst, LYMVE60RW=rw,
                        HOME=work, USERNAME="bench")

    def argv(self, commands, path):
        return [self.exe, "-S" + commands, path]

    def job(self, commands, path, before=None):
        return median_run(self.argv(commands, path), self.env, before=before)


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


def row(name, secs, ref, target, unit="s"):
    ratio = secs / ref if ref else float("inf")
    met = "met" if ratio <= target else "NOT met"
    if unit == "s":
        print("%-34s %9.3f s   ref %9.3f s   %6.2fx  (target <= %.2fx: %s)"
              % (name, secs, ref, ratio, target, met))
    else:
        print("%-34s %9.1f MiB ref %9.1f MiB %6.2fx  (target <= %.2fx: %s)"
              % (name, secs, ref, ratio, target, met))
    return ratio


def file_jobs(editor, work, total):
    """The jobs on one generated file of total records; their measures."""
    path = os.path.join(work, "data%d.txt" % total)
    edited = os.path.join(work, "edit%d.txt" % total)
    sed_out = os.path.join(work, "sed%d.txt" % total)
    t0 = time.perf_counter()
    generate(path, total)
    size = os.path.getsize(path)
    print("\n== %d records, %.1f MB (generated in %.1f s) ==" % (total, size / 1e6, time.perf_counter() - t0))
    warm(path)
    m = {}
    m["load"], m["load_kb"] = editor.job("BOTTOM;END", path)
    m["vim_load"], m["vim_kb"] = median_run(vim(path, "q!"))
    m["find"], _ = editor.job("FIND %s;END" % UNIQUE_WORD, path)
    m["vim_find"], _ = median_run(vim(path, "/%s/" % UNIQUE_WORD, "q!"))

    # Each run edits a fresh copy, written to disk before the run starts (as a
    # file a user opens is): the editor's save flushes its own output, not the
    # copy. The backup the save makes is removed before the next run, so no
    # more than three files of this size are on disk.
    def fresh_copy():
        remove(edited + ".bak")
        shutil.copyfile(path, edited)
        with open(edited, "rb+") as f:
            os.fsync(f.fileno())

    m["sed"], _ = median_run(["sed", "s/abc/xyz/g", path], out_path=sed_out)
    sed_digest = digest(sed_out)
    remove(sed_out)
    m["change"], _ = editor.job("CHANGE C'abc' 'xyz' ALL QUIET;SAVE;END", edited, before=fresh_copy)
    m["same"] = digest(edited) == sed_digest
    remove(edited + ".bak")
    m["first"], _ = editor.job("END", path)
    m["size_kb"] = size / 1024.0

    mib = 1024.0
    row("full load (BOTTOM;END)", m["load"], m["vim_load"], 0.5)
    row("find on the last record", m["find"], m["vim_find"], 0.3)
    row("change {:,} hits and save".format(total // 10), m["change"], m["sed"], 1.0)
    print("  saved file vs sed's output: %s" % ("byte-identical (same SHA-256)" if m["same"] else "DIFFERENT"))
    row("peak memory of the full load", m["load_kb"] / mib, m["size_kb"] / mib, 1.5, unit="MiB")
    print("  (vim's full open: %.1f MiB)" % (m["vim_kb"] / mib))
    row("first screen (END)", m["first"], m["vim_load"], 0.15)
    exclude_rows(editor, path, work)
    for p in (path, edited):
        remove(p)
    return m


def exclude_rows(editor, path, work):
    """EXCLUDE of every tenth record, then FLIP, in one session after the full
    load: each command's time is what it adds to the session without it."""
    grep_out = os.path.join(work, "grep.out")
    # With its output on /dev/null grep stops at the first match: it counts into a file.
    grep, _ = median_run(["grep", "-c", "abc", path], out_path=grep_out)
    remove(grep_out)
    load, load_kb = editor.job("BOTTOM;END", path)
    excluded, _ = editor.job("EXCLUDE C'abc' ALL;END", path)
    flipped, flip_kb = editor.job("EXCLUDE C'abc' ALL;FLIP;END", path)
    row("EXCLUDE C'abc' ALL (one session)", max(excluded - load, 0.0), grep, 3.0)
    row("FLIP after it (one session)", max(flipped - excluded, 0.0), grep, 3.0)
    print("  peak memory of load, EXCLUDE and FLIP: %.1f MiB (load alone: %.1f MiB)"
          % (flip_kb / 1024.0, load_kb / 1024.0))


def macro_job(editor, work):
    tiny = os.path.join(work, "tiny.txt")
    with open(tiny, "w") as f:
        f.write("x\n")
    rexx_script = os.path.join(work, "loop.rexx")
    with open(rexx_script, "w") as f:
        f.write(LOOP_REXX)
    print("\n== macro loop, 1,000,000 iterations ==")
    secs, _ = editor.job("LOOP;END", tiny)
    ref, _ = median_run(["rexx", rexx_script])
    row("macro loop (LOOP;END)", secs, ref, 0.25)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--large", action="store_true", help="also run the jobs on 10,000,000 records")
    args = parser.parse_args()
    base = os.environ.get("VE_JOBS_DIR")
    work = tempfile.mkdtemp(prefix="vejobs.", dir=base)
    try:
        print("load average: %.1f %.1f %.1f, %d cores" % (*os.getloadavg(), os.cpu_count()))
        editor = Editor(os.path.abspath(args.build), work)
        small = file_jobs(editor, work, 1000000)
        macro_job(editor, work)
        if args.large:
            large = file_jobs(editor, work, 10000000)
            print("\n== growth, 10,000,000 records against 1,000,000 (target <= 10.5x) ==")
            for key, name in (("load", "full load"), ("find", "find"), ("change", "change and save"),
                              ("load_kb", "peak memory")):
                ratio = large[key] / small[key]
                print("%-34s %6.2fx  (%s)" % (name, ratio, "met" if ratio <= 10.5 else "NOT met"))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    # Figures taken while other work loads the machine vary widely.
    print("\nload average at the end: %.1f %.1f %.1f" % os.getloadavg())
    return 0


if __name__ == "__main__":
    sys.exit(main())
