// The open dialog as the dialogs use it (CodSelectFile, CodBrowseFolder and
// CodOpenFiles, the FILEOPENCOD command, are declared in dialogs/Dlg.h).
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct SessionRec;

enum CodResultKind : int {
    COD_CANCELLED = 0,
    COD_ONE_FILE = 1,  // result: the file's full path
    COD_FILES = 2,     // result: the folder, then each name, each ended by a NUL, then an empty text
};

// The filters the open dialog lists: {description, pattern} of ZFILTERS.1 to
// ZFILTERS.16, each value split at its last blank, empty values skipped.
std::vector<std::pair<std::string, std::string>> CodFilterList(SessionRec *sess);

// Shows the open dialog owned by the main window, the PF-key bar hidden meanwhile.
// Filters come from ZFILTERS.1 to ZFILTERS.16 ("description pattern", split at the
// last blank; empty values skipped), after "All files (*)". filterIndex in: 0 (or a
// number past the list) "All files", n the n-th filter; out (when confirmed): the
// chosen one counted the same way. readOnly in and out is the
// read-only box's state when readOnlyBox is set. preset may be null. *kind is a
// CodResultKind; a result that does not fit resultSize counts as cancelled.
void CodGetOpenFileName(SessionRec *sess, const char *title, const char *startDir, const char *preset,
                        char *result, int *kind, int *filterIndex, int *readOnly, size_t resultSize,
                        int multiSelect, int readOnlyBox);

// Where a chooser starts when its caller has no folder of its own: the current
// file's folder, else the process's working folder.
std::string CodStartFolder(SessionRec *sess);

// Lets the user pick files in the open dialog and adds them to the open project
// (PROJECT15 without one; duplicates refused once the project has entries). The
// folder and filter are remembered in ZLAST.PROJ.PATH and ZLAST.PROJ.FILTER.
void ProjectAddFiles(SessionRec *sess);
