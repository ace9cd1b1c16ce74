// Operating-system layer: files, folders, attributes, times, environment, volumes and yes/no questions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct SessionRec;
struct PlatWnd;

// Calls from the OS layer up to the session: the message sink, the settings it
// reads and the answers it stores, and the window its questions belong to.
// The session registers them once at start-up (SessRegisterOsHooks, called from
// display's StartupInstallHooks and the test main); until then messages are
// dropped, settings read "" and answers are not stored.
struct OSHooks {
    void (*msg)(SessionRec *sess, const char *id, const char *text);        // SessMsg
    const char *(*varGet)(SessionRec *sess, const char *name);              // VarStoreGet
    void (*varPut)(SessionRec *sess, const char *name, const char *value);  // VarStorePut
    PlatWnd *(*mainWnd)(SessionRec *sess);                                  // SessGetMainWnd
};
void OS_set_hooks(const OSHooks &hooks);

// ---------------------------------------------------------------------------
// Status queries. Paths are NUL-terminated, "/" separated. None of these show
// a message: a path that cannot be examined answers 0 (or "").

// 1 when the path exists (file or directory), else 0.
int OS_file_exists(SessionRec *sess, const char *path);
// 1 when the file may be opened for reading, else 0.
int OS_file_is_readable(SessionRec *sess, const char *path);
// 1 when the file may be opened for reading and writing, else 0.
int OS_file_is_writable(SessionRec *sess, const char *path);
// 1 when the path names a directory (one trailing "/" is ignored; "/" itself
// is a directory), 0 for anything else, for "" and for what cannot be examined.
int OS_file_is_dir(SessionRec *sess, const char *path);
// Size in bytes; 0 for a directory and when the path cannot be examined.
int64_t OS_file_size(SessionRec *sess, const char *path);
// Last-modification time in seconds since 1970 (UTC); 0 when it cannot be examined.
int64_t OS_file_mtime(SessionRec *sess, const char *path);

// Attribute bits. Read-only: the owner may not write. Hidden: the name begins
// with ".". System and archive do not exist on this platform: always clear.
enum : uint32_t {
    OS_ATTR_READONLY = 1,
    OS_ATTR_HIDDEN = 2,
    OS_ATTR_SYSTEM = 4,
    OS_ATTR_ARCHIVE = 32,
};

// Everything one stat of a path tells.
struct OsFileStat {
    int32_t isDir;
    int32_t isRegular; // 1 for a plain file; 0 for a folder, FIFO, device or socket
    int64_t size;
    int64_t mtime;     // seconds since 1970, UTC
    int32_t mtimeNs;   // nanoseconds within that second (0 where not kept)
    int64_t atime;
    int64_t ctime;     // creation: the birth time where the file system keeps it, else the change time
    uint32_t attrs;    // OS_ATTR_ bits
    uint64_t device;   // device and inode identify the file itself
    uint64_t inode;
    int64_t links;     // how many names (hard links) the file has
};

// Fills st for the path (symbolic links followed). 0, or -1 (no message).
int OS_file_stat(SessionRec *sess, const char *path, OsFileStat *st);
// The OS_ATTR_ bits of the path into *attrs. 0, or -1 when unreadable (no message).
int OS_file_get_attrs(SessionRec *sess, const char *path, uint32_t *attrs);
// Sets the attributes to exactly attrs: read-only clears every write bit,
// not read-only gives the owner write access. -1 (no message, the caller
// reports) when the path cannot be changed, when system or archive is asked
// for, or when hidden differs from what the name says (that would need a rename).
int OS_file_set_attrs(SessionRec *sess, const char *path, uint32_t attrs);
// 1 when both paths name the same existing file (same device and inode), else 0.
int OS_same_file(const char *path1, const char *path2);

// Writes the one-line description "Type=... Size=... Attrs=AHRS Created=(y m d h m s)
// Accessed=(...) Modified=(...)" (local times) into out (outSize bytes);
// "" when the path cannot be examined.
void OS_file_info(SessionRec *sess, const char *path, char *out, size_t outSize);

// ---------------------------------------------------------------------------
// Changing files.

// Copies one file (bytes and permission bits). overwrite 0: an existing
// target makes the copy fail. The target is written beside its final name
// and renamed into place, so a failed copy leaves no half target.
// 0, or "OS10" "OS_file_copy: unable to copy '%s'" (source) and -1.
int OS_file_copy(SessionRec *sess, const char *source, const char *target, int overwrite);
// As OS_file_copy, but the new file is not flushed to disk one by one: a tree
// copy calls OS_sync_fs once at its end, before it reports success. The target
// still appears only whole: an existing target is replaced by a new file
// written beside it and renamed into place; without overwrite the target is
// created directly (O_CREAT | O_EXCL | O_NOFOLLOW, so the call fails if
// anything has the name) and removed again if the copy fails. The source is
// not followed when it is a symbolic link.
int OS_file_copy_deferred(SessionRec *sess, const char *source, const char *target, int overwrite);
// The next value of the process's one serial counter: 1 at the first call,
// then one more at each call, never repeated while the process runs.
int32_t OS_serial_next();
// Flushes everything written to the file system that holds path. 0, or -1 without a message.
int OS_sync_fs(const char *path);
// Gives source's file (symbolic links followed) the second name target, when
// it is a plain file with no other name and target does not exist. The file
// is then reachable under both names until one is removed or renamed over.
// 0, or -1 without a message (the caller copies instead).
int OS_file_link(const char *source, const char *target);
// Gives the name path a file of its own when its file has other names too:
// a copy of the bytes and permission bits is written beside it and renamed
// over the name, so the other names keep the file and path an equal copy.
// 0 (also when the file has no other name), or -1 without a message (errno kept).
int OS_file_unshare(const char *path);
// Removes a file. A directory is refused with "OS15" and -1; a file the user
// may not write is not deleted; other failures give -1 without a message.
int OS_file_delete(SessionRec *sess, const char *path);
// Sets an existing file's modification time to now (access time unchanged).
// 0, or -1 without a message.
int OS_file_touch(SessionRec *sess, const char *path);
// Renames (moves) a file or directory; never replaces an existing target.
// 0, or -1 without a message (errno kept; EEXIST for an existing target).
int OS_file_rename(SessionRec *sess, const char *from, const char *to);
// Creates one directory (mode 0777 less umask). 0, or -1 without a message.
int OS_dir_create(SessionRec *sess, const char *path);
// Removes an empty directory. 0, or -1 without a message.
int OS_dir_remove(SessionRec *sess, const char *path);

// One entry of a directory listing ("." and ".." are never passed).
struct OsDirEntry {
    const char *name;  // valid during the callback only
    int32_t isDir;     // symbolic links are followed
    int64_t size;
    int64_t mtime;
    int32_t isLink;    // 1 for a symbolic link (isDir, size and mtime then describe its target)
};
// Calls fn for every entry of the folder, in the order the system gives;
// fn returns 0 to go on, non-zero to stop. 0, or -1 when the folder cannot be read.
int OS_dir_list(SessionRec *sess, const char *folder,
                int (*fn)(void *ctx, const OsDirEntry *entry), void *ctx);
// Finds below the folder the entry that name (a file name, or a relative path
// with folders such as "lib/util.h"; one that begins with "/" starts at the root)
// names ignoring ASCII case: the name exactly as given first, then one component
// at a time, each taken exactly when it is there, else in any case (of several,
// the lowest in byte order). Writes the full path ("folder/real/names") into
// out and returns 0; -1 with out "" when there is none or it does not fit.
// Every lookup of a control, data or macro file by name goes through here.
int OS_find_name_nocase(const char *folder, const char *name, char *out, size_t outSize);

// Tree operations never follow symbolic links: these act on the link itself.
// 1 when path is a symbolic link, else 0.
int OS_is_link(const char *path);
// 1 when anything has the name (a dangling link included), else 0.
int OS_name_exists(const char *path);
// Makes target a symbolic link with the same contents as the link source;
// never replaces an existing target. 0, or -1 without a message (errno kept).
int OS_link_copy(const char *source, const char *target);
// Removes the symbolic link path (never what it points to). 0, or -1 without a message.
int OS_link_delete(const char *path);
// The canonical form of path (symbolic links, "." and ".." resolved) into out;
// a last component that does not exist yet is appended to its resolved folder.
// 0, or -1 with out "".
int OS_path_canonical(const char *path, char *out, size_t outSize);
// Sets errno for the next OS_last_errno (callers that refuse an operation on
// their own, such as a copy of a file onto itself).
void OS_set_errno(int err);

// Opens a stdio stream with the mode as given, close-on-exec; null on failure.
FILE *OS_fopen(const char *path, const char *mode);
// One line of a text file without its end (LF or CR+LF), at most maxLen
// bytes: the rest of a longer line is skipped. False at the end of the file.
bool OS_read_text_line(FILE *f, std::string &line, size_t maxLen);

// ---------------------------------------------------------------------------
// Record streams (the macro file built-ins): a file read or written line by line.

// Opens path with a stream mode of "r", "w" or "a" followed by any of "+",
// "t" and "b" (each at most once; "t" is the text mode, which is the same as
// binary here). Any other mode (glibc's ",ccs=", "e", "x", "m", ...) is
// refused. Close-on-exec. Null when refused or when the file cannot be opened.
FILE *OS_record_open(const char *path, const char *mode);
// Reads one record: the bytes up to and including the next line feed, at most
// bufSize - 1 of them (a longer line comes back in pieces over several reads),
// without the line feed, and without a carriage return before it when dropCr
// is set; *len gets the length. 1 for a record, 0 at the end of the file (no
// byte read), -1 on a read error.
int OS_record_read(FILE *f, char *buf, size_t bufSize, int dropCr, size_t *len);
// Writes the bytes and a line feed. 0, or -1 when a write fails.
int OS_record_write(FILE *f, const char *text, size_t len);
// Closes the stream. 0, or -1 when the last buffered bytes could not be written.
int OS_record_close(FILE *f);

// ---------------------------------------------------------------------------
// User libraries (macro DLLEPREGISTER / DLLEPCALL).

// 1 when path is a regular file that only the user or root may change: after
// symbolic links are followed, the file and its folder are owned by the
// effective user or by root and are writable by neither group nor others.
// 0 otherwise (also when the path cannot be examined).
int OS_file_is_private(const char *path);
// Loads the shared library at the full path (RTLD_NOW | RTLD_LOCAL); null
// when it cannot be loaded. Loaded libraries stay loaded until the program ends.
void *OS_lib_load(const char *path);
// The address of the named symbol of a loaded library, or null.
void *OS_lib_symbol(void *lib, const char *name);

// ---------------------------------------------------------------------------
// System calls that write user data, routed through one table so that a test
// can inject a full disk or a denied write. Each entry has the POSIX call's
// contract (-1 and errno on failure). OS_write_calls() is the live table;
// OS_write_calls_reset() puts the real calls back.
struct OsWriteCalls {
    int (*openFn)(const char *path, int flags, unsigned int mode);
    long (*writeFn)(int fd, const void *buf, size_t count);
    int (*fsyncFn)(int fd);
    int (*renameFn)(const char *from, const char *to);          // replaces an existing target
    int (*renameNoReplaceFn)(const char *from, const char *to); // EEXIST for an existing target
    int (*unlinkFn)(const char *path);
    int (*closeFn)(int fd);
};
OsWriteCalls *OS_write_calls();
void OS_write_calls_reset();

// The errno of the last failed call of this layer (0 after success of the
// writing helpers below).
int OS_last_errno();
// The system's text for an errno value, such as "No space left on device".
std::string OS_error_text(int err);

// Replacing a file in place: OS_replace_begin creates a new file beside path
// (same folder, a hidden temporary name); OS_replace_write appends bytes to it
// (a short write is an error); OS_replace_commit flushes it, fsyncs, gives it
// the old file's permission bits (0666 less umask for a new file), renames it
// over path and fsyncs the folder; OS_replace_abort removes the new file.
// After any failure the old file is whole, the new one is gone, and -1 is
// returned (no message: the caller reports). A handle is ended by exactly one
// commit or abort, and commit ends it whatever its result.
struct OsReplace;
OsReplace *OS_replace_begin(SessionRec *sess, const char *path);
// As OS_replace_begin for an existing plain file that must keep its identity
// (it has other names, which are to see the new bytes): a copy of the old
// bytes is made beside it (".NAME.lymold<pid>-<n>", flushed), then the file
// itself is emptied and the writes go into it. Commit flushes and closes it
// and removes the copy; a failed write, flush or close, and an abort, put the
// old bytes back from the copy (OsReplaceEnd tells how that went). Null when
// the copy cannot be made or the file opened (the file then untouched).
OsReplace *OS_replace_begin_in_place(SessionRec *sess, const char *path);
// How a failed replace in place ended; all clear for any other replace.
struct OsReplaceEnd {
    int32_t restored = 0;  // the file holds its old bytes again
    std::string kept;      // they could not be put back: the copy that holds them, else ""
};
int OS_replace_write(OsReplace *rep, const void *data, size_t count);
int OS_replace_commit(OsReplace *rep, OsReplaceEnd *end = nullptr);
void OS_replace_abort(OsReplace *rep, OsReplaceEnd *end = nullptr);
// Removes what replaces of path by processes that no longer run left beside
// it (an interrupted save): the files ".NAME.lymnew<pid>-<n>" exactly, that
// are plain files of this user and whose pid names no running process.
void OS_replace_remove_leftovers(const char *path);
// The whole job in one call: path gets exactly the given bytes. A file that
// already holds them is not written again. 0; -1 when the new file could not
// be created (nothing written); -2 when it was, but the bytes did not all
// reach the disk (a write, the flush, the close or the rename failed).
// OS_last_errno tells why.
int OS_file_replace(SessionRec *sess, const char *path, const void *data, size_t count);

// Robust reading: opens read-only, close-on-exec (-1 on failure); reads until
// count bytes or end of file (retrying interrupted and partial reads) and
// returns the bytes read, -1 on an error; closes (-1 on failure).
int OS_read_open(const char *path);
long OS_read_full(int fd, void *buf, size_t count);
int OS_read_close(int fd);

// What one pass over a file's bytes found (OS_file_scan).
struct OsFileScan {
    int32_t found;        // 1 when the needle occurs in the bytes
    int32_t hasTab;       // 1 when a tab byte (9) ended the scan
    int64_t longestLine;  // above the stop's line limit when a long line ended the scan, else 0
};
// What else ends a scan early, for a caller to whom a tab or a long line
// answers its question as surely as the needle does.
struct OsFileScanStop {
    int32_t atTab;       // 1: a tab byte (9) ends the scan
    int64_t lineLimit;   // a run of more than this many bytes without an LF ends the scan; below 0: none does
};
// Reads the file once, start to end or up to the first needle (len bytes, len
// above 0), tab or long line that stop asks for, whichever it meets first.
// foldCase 1 compares the ASCII letters A-Z and a-z without regard to case;
// every other byte must be equal. 0, or -1 (no message) when the file cannot
// be opened or read. Each field reports only what is in the file:
// found 1 for the needle, hasTab 1 for a tab (only with stop.atTab), and
// longestLine 0, or above stop.lineLimit for a line longer than it. Once one is
// set, the others may miss what lies after it. Lines within the limit are not
// measured, so a file with no stop reads through at about the speed of memory.
int OS_file_scan(const char *path, const char *needle, size_t len, int foldCase, const OsFileScanStop &stop,
                 OsFileScan *out);

// ---------------------------------------------------------------------------
// Large memory straight from the system.

// size bytes (a multiple of OS_PAGES_ALIGN) of zero-filled memory aligned to
// OS_PAGES_ALIGN, in ordinary pages that its first writes fault in. Null on
// failure.
constexpr size_t OS_PAGES_ALIGN = size_t(2) << 20;
void *OS_pages_map(size_t size);
// Gives memory from OS_pages_map back to the system; null is ignored.
void OS_pages_unmap(void *p, size_t size);
// Gives back the memory of the pages lying wholly within [p, p + size), bytes
// nothing reads any more: they stay mapped, read as zeros, and cost memory
// again only once written. Nothing for a range without a whole page.
void OS_pages_release(void *p, size_t size);
// Faults [p, p + size) of memory from OS_pages_map in writable, in the
// calling thread, in one call rather than a fault per page; the contents
// stay. Where the system refuses, the first writes fault the pages in.
void OS_pages_populate(void *p, size_t size);

// ---------------------------------------------------------------------------
// Process environment.

// The process's current folder into out; 0, or -1 with out "".
int OS_cwd_get(char *out, size_t outSize);
// Changes the process's current folder. 0 or -1.
int OS_cwd_set(const char *path);
// Value of an environment variable, or null when it is not set.
const char *OS_env_get(const char *name);
// Sets (value non-null) or removes (value null) an environment variable. 0 or -1.
int OS_env_set(const char *name, const char *value);
// The running program's own full path into out; 0, or -1 with out "".
int OS_exe_path(char *out, size_t outSize);

// The local date and time now, split into its fields (month 1..12, hour 0..23).
struct OsLocalTime {
    int32_t year, month, day, hour, minute, second;
};
// Fills out with the local time now; 0, or -1 (all fields 0) when the clock cannot be read.
int OS_local_now(OsLocalTime *out);
// The local time of t (seconds since 1970, UTC) into out; 0, or -1 (all
// fields 0) when the time has no local form.
int OS_local_time(int64_t t, OsLocalTime *out);
// The clock: seconds since 1970-01-01 00:00:00 UTC, whatever the time zone.
int64_t OS_time_now();
// Blocks the calling thread for ms milliseconds without handling any event; ms < 1 returns at once.
void OS_sleep_ms(int32_t ms);

// The program a new instance of the editor runs: the running program's own
// path, unless a test has named another (the test binaries are not the editor).
int OS_instance_program(char *out, size_t outSize);
// Test seam: the program OS_instance_program gives from now on (null: the own path).
void OS_set_instance_program(const char *path);

// Free and total bytes of the file system that holds path. 0 or -1.
int OS_disk_space(const char *path, int64_t *freeBytes, int64_t *totalBytes);
// One mounted file system.
struct OsVolume {
    const char *root;   // mount point
    const char *label;  // the label where one is known, else ""
    int64_t freeBytes;
    int64_t totalBytes;
    const char *type;   // the file-system type, such as ext4 or vfat
};
// Calls fn for every mounted file system of real storage (pseudo file systems
// such as proc and sysfs are left out); fn returns non-zero to stop. 0 or -1.
int OS_volume_list(int (*fn)(void *ctx, const OsVolume *vol), void *ctx);

// ---------------------------------------------------------------------------
// Processes.

// Starts argv[0] (a path; a bare name is looked up along PATH) with the argument vector
// argv (null-terminated), the same environment and current folder, in a new
// process group, never through a shell. With readyFd non-null the child gets
// the write end of a pipe in the environment variable LYMREADYFD and *readyFd
// is the read end (close it with OS_proc_ready_close). The child is reaped by
// the system when it ends (it is not tracked). pid or -1 (errno kept).
long OS_proc_start_ready(const char *const *argv, int *readyFd);
// Waits in slices for the readiness byte on readyFd: 1 when it came, 0 when the
// child ended (or closed the pipe) without it, -1 after capMs milliseconds or
// when pollEsc returned true. Between slices tick() runs (keeps the caller's
// windows painting); both callbacks may be null.
int OS_proc_wait_ready(int readyFd, int capMs, bool (*pollEsc)(), void (*tick)());
void OS_proc_ready_close(int readyFd);
// In a started child: writes the readiness byte to LYMREADYFD (once) and closes
// it. Does nothing when the variable is not set.
void OS_proc_signal_ready();
// Ends the program with code once it has written everything it keeps (profile,
// window position, file history): C streams are flushed, then the process ends
// without running the libraries' exit-time destructors, which only free memory,
// unload plugins and drop caches that ending the process releases anyway. In a
// sanitizer build it returns, so the caller's ordinary return runs the exit-time
// checks (leak checking sees every object still reachable).
void OS_proc_end(int code);

// ---------------------------------------------------------------------------
// Sound and questions.

// Beeps when ZMSGSOUND is "Sound" followed by a digit 1 to 4; else nothing.
void OS_sound(SessionRec *sess);
// Message box captioned "LYM" with Yes and No; the answer "YES" or "NO" goes to ZYESNOANSWER.
void OS_msg_yes_no(SessionRec *sess, const char *text);
// Yes, No and Cancel (Esc is Cancel); "YES", "NO" or "CANCEL" goes to ZYESNOCANCELANSWER.
void OS_msg_yes_no_cancel(SessionRec *sess, const char *text);

// ---------------------------------------------------------------------------
// Processes. Programs start from an argument vector, never through a shell;
// a shell runs only when running a shell text is the job (argv {"/bin/sh",
// "-c", text}).

// Splits text into words as /bin/sh splits a simple command, without any
// expansion: blanks, tabs and newlines separate words; '...' is literal;
// inside "..." a backslash escapes $ ` " \ and newline; outside quotes a
// backslash escapes the next character (a backslash-newline joins). 0, or -1
// for an unterminated quote or a trailing backslash (words then unusable).
int OS_split_words(const char *text, std::vector<std::string> *words);
// The same over text where the characters marked in literal (one flag per
// byte) are data: each is put into the word it stands in as it is, quoting
// nothing and splitting nothing; a backslash before one escapes it as the
// shell would escape that character.
int OS_split_words_marked(const std::string &text, const std::vector<bool> &literal, std::vector<std::string> *words);
// Starts argv[0] (looked up along PATH when it holds no "/") with the
// arguments in a new session and process group, stdin from /dev/null, and
// returns without waiting; the program is not left as a child of this
// process. 0, or -1 (errno kept) when it could not be started.
int OS_proc_start(const std::vector<std::string> &argv);
// Runs argv and waits until it ends. With outPath, stdin comes from
// /dev/null and stdout and stderr append to that file. The exit status
// (128 + signal number after a signal), or -1 when it could not be started.
int OS_proc_run(const std::vector<std::string> &argv, const char *outPath);
// 1 when name is an executable file along PATH (or, holding a "/", itself).
int OS_program_available(const char *name);
// Creates a new file "<folder>/<prefix>XXXXXX<suffix>" with a fresh name
// (never an existing file, never through a symbolic link), permission bits
// mode, holding data; its full path into *path. 0, or -1 (errno kept, no file).
int OS_temp_file_create(const char *folder, const char *prefix, const char *suffix, unsigned int mode,
                        const std::string &data, std::string *path);
