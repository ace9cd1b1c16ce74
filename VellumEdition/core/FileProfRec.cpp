// The file-profile record's accessors; a null profile gives the built-in values.
#include "core/FileProfRec.h"

#include <cstring>

// Gives tasks access to a file type's settings without a null check at each call: getters fall
// back to built-in values and setters do nothing. Tab stops are built up by clearing with column
// 0, then adding columns in ascending order, since they are appended unsorted. A null profile
// returns 30, just like a full list.
int FileProfAddTabStop(FileProf *prof, int32_t column) {
    if (!prof) return 30;
    if (column == 0) {
        // Clears all 32 entries, including the last two that adding never fills, so a full list
        // still ends in 0.
        std::memset(prof->TabStops, 0, sizeof prof->TabStops);
        return 0;
    }
    for (int i = 0; i < 30; ++i) {
        // The first zero marks the end: with 5, 9, 0 stored, adding 13 writes index 2 and returns
        // 2.
        if (prof->TabStops[i] == 0) {
            prof->TabStops[i] = column;
            return i;
        }
    }
    return 30;
}

int32_t FileProfGetMaxRecLen(const FileProf *p) { return p ? p->MaxRecLen : 128; }
int32_t FileProfGetBoundLeft(const FileProf *p) { return p ? p->BoundLeft : 1; }
int32_t FileProfGetBoundRight(const FileProf *p) { return p ? p->BoundRight : 255; }
int32_t FileProfGetCharsetDisplay(const FileProf *p) { return p ? p->CharsetDisplay : 0; }
int32_t FileProfGetCharsetFile(const FileProf *p) { return p ? p->CharsetFile : 0; }
ClrSpec *FileProfGetColorSpec(const FileProf *p) { return p ? p->ColorSpec : nullptr; }
int32_t FileProfGetNumberType(const FileProf *p) { return p ? p->NumberType : 0; }
int32_t FileProfGetOffset(const FileProf *p) { return p ? p->Offset : 0; }
char FileProfGetRecfm(const FileProf *p) { return p ? p->Recfm : 'V'; }
// Hands out the record's own array, so writes through it change the profile and the pointer dies
// with it.
int32_t *FileProfGetTabStops(FileProf *p) { return p ? p->TabStops : nullptr; }
const char *FileProfGetName(const FileProf *p) { return p ? p->Name : nullptr; }
int32_t FileProfGetBackup(const FileProf *p) { return p ? p->BOOLbackup : 1; }
int32_t FileProfGetEofRead(const FileProf *p) { return p ? p->BOOLeofread : 1; }
int32_t FileProfGetEofWrite(const FileProf *p) { return p ? p->BOOLeofwrite : 0; }
int32_t FileProfGetReadEorStrict(const FileProf *p) { return p ? p->BOOLreadeorstrict : 0; }
int32_t FileProfGetNumberIncrement(const FileProf *p) { return p ? p->NumberIncrement : 0; }
int32_t FileProfGetNumberStepdown(const FileProf *p) { return p ? p->NumberStepdownIncrement : 0; }
int32_t FileProfGetTabsIn(const FileProf *p) { return p ? p->TabsIn : 0; }
int32_t FileProfGetTabsOut(const FileProf *p) { return p ? p->TabsOut : 0; }
int32_t FileProfGetRecordKeyRefused(const FileProf *p) { return p ? p->RecordKeyRefused : 0; }

// Stored unchecked; keeping left and right bounds consistent is up to the caller.
void FileProfSetBoundLeft(FileProf *p, int32_t v) { if (p) p->BoundLeft = v; }
void FileProfSetBoundRight(FileProf *p, int32_t v) { if (p) p->BoundRight = v; }
void FileProfSetTabsIn(FileProf *p, int32_t v) { if (p) p->TabsIn = v; }
void FileProfSetTabsOut(FileProf *p, int32_t v) { if (p) p->TabsOut = v; }
