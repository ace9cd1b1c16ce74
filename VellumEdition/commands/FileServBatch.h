// CHANGE, FIND and SETEOR run over files: each file is opened as a hidden task
// (no windows, no loading messages), the editor's own command runs on it, and
// the task ends again within the one call.
#pragma once

#include <string>
#include <vector>

struct SessionRec;

// Occurrences changed and saved; 0 when nothing changed or the file cannot be
// changed. A changed file is saved only when every byte outside the changed
// lines comes back as it was read (FileKeepBatchRefusal): otherwise it stays
// untouched, "FILE68" names it and *refusal says why (empty when saved).
int FileServBatchChange(SessionRec *sess, const char *path, const char *operands, std::string *refusal = nullptr);
// Occurrences found; 0 when none or the file cannot be opened, -1 when the
// FIND itself failed (its message was shown).
// Before loading, the file's raw bytes are read once: when FileServFindCannotHit
// says the string cannot be there, the file is not loaded and the result is 0.
int FileServBatchFind(SessionRec *sess, const char *path, const char *operands);
// The same FIND, always loading the file.
int FileServBatchFindLoaded(SessionRec *sess, const char *path, const char *operands);
// True only when FIND with these operands certainly finds nothing in the file
// and loading it would show no message: one plain string of letters and
// digits (case-exact only as C'...'), a readable plain file of a byte-true
// profile (not EBCDIC, RECFM V, no open macro to run, no record long enough to
// stop the load or raise its length with a message, no tabs to expand), and
// the string not among its bytes (ASCII letters without regard to case unless
// case-exact). In any doubt false: the file is loaded and searched. During a
// file list's FIND the profile comes from the list's per-type choice
// (FlistContext::findProfiles), and a file whose profile gives a message
// when read is never judged from its bytes.
bool FileServFindCannotHit(SessionRec *sess, const char *path, const char *operands);
// 0 when the terminator was set and the file saved; the SETEOR error result
// otherwise; -1 when the file cannot be opened; 1 when saving would change
// more than the record ends (the same rule and message as CHANGE, *refusal
// says why; the file stays untouched).
int FileServBatchSetEor(SessionRec *sess, const char *path, const char *operands, std::string *refusal = nullptr);

enum class BatchVerb { Change, Find, SetEor };

// Runs the verb over the files in order, showing each path in the progress
// window; an Esc key press waiting after a file ends the walk with the verb's
// cancel message. A path naming a file run already (same device and inode) is
// passed over without a line. One result line per file run: the path, two blanks and the
// result ("%dChange", "%dFind", "SetEOR", "not found", "not changed", "error",
// or why a file was not saved).
std::vector<std::string> FileServBatchOverFiles(SessionRec *sess, BatchVerb verb,
                                                const std::vector<std::string> &paths, const char *operands);
