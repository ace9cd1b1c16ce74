// Applying the FILEPROFILE sheet: the changed properties set into the profile,
// the whole profile checked and normalised, and the profile file written.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/FileProfRec.h"
#include "core/Sess.h"
#include "dialogs/DlgDef.h"
#include "dialogs/DlgFileProf.h"
#include "dialogs/PropSheet.h"
#include "files/FileProf.h"
#include "platform/OS.h"

namespace {

// The most entries looked at in TabStops; a 0 ends the list earlier.
constexpr int TAB_STOPS_MAX = 31;
constexpr int32_t PAD_BLANKS_MAX_RECLEN = 1000;
constexpr int32_t NUMBER_INCREMENT_MAX = 10000;

// This flag lives in the dialog cache. DlgFpRecfmApply clears it before the sheet runs, and
// CheckProfile checks the numbering only when it has been set since.
int32_t &NumberingTouched(SessionRec *sess) { return DlgCacheGet(sess, 1)->fpNumberingTouched; }

// What setting the changed properties came to: anything changed, a property
// refused, or the whole change refused because the profile is in use.
struct Applied {
    bool changed = false;
    bool error = false;
    bool refused = false;
};

// Walks the numbers of the changed items until 0 or the first property that fails. Properties set
// before the failure stay changed in prof, so the caller must not write it when error is set.
Applied ApplyChanges(SessionRec *sess, PropSheet *sheet, FileProf *prof, bool inUse)
{
    Applied r;
    char list[PROPSHEET_LIST_BUF] = "";
    PropSheetChangedList(sess, sheet, list, sizeof list);
    const char *cursor = list;
    for (int32_t n; !r.error && (n = PropSheetNextChanged(&cursor)) != 0;) {
        // Tested inside the loop, so the message appears only when something was changed; looking
        // at a profile in use stays silent.
        if (inUse) {
            SessMsgf(sess, "DLGFILEPROF45", "File Profile '%s' can not be modified while in use.", prof->Name);
            r.refused = true;
            return r;
        }
        char item[PROPSHEET_ITEM_BUF] = "";
        PropSheetGetItem(sess, sheet, item, sizeof item, n);
        if (!item[0])
            continue;
        // Set before the property is tried, so that a failing one still takes the caller through
        // CheckProfile to the message that the changes are ignored.
        r.changed = true;
        if (DlgFpSetProperty(sess, prof, item) != 0)
            r.error = true;
    }
    return r;
}

// The stops must rise strictly: 10, 20, 20 fails at the third entry, as does any stop beyond
// MaxRecLen.
bool CheckTabStops(SessionRec *sess, const FileProf *prof)
{
    for (int i = 0; i < TAB_STOPS_MAX && prof->TabStops[i]; ++i) {
        if (prof->TabStops[i] > prof->MaxRecLen) {
            SessMsg(sess, "DLGFILEPROF60", "'TabKeyStopsAt' exceeds max reclen.");
            return false;
        }
        if (i > 0 && prof->TabStops[i] <= prof->TabStops[i - 1]) {
            SessMsg(sess, "DLGFILEPROF65", "'TabKeyStopsAt' not in ascending order.");
            return false;
        }
    }
    return true;
}

// The order matters: the left bound is settled first, because the right one is raised to it. With
// Offset 8, MaxRecLen 80 and both bounds 0, left goes to 1, then 9, and right to 80. Left is
// already at most MaxRecLen, so the last line cannot bring right below it.
void NormaliseBounds(FileProf *p)
{
    if (p->BoundLeft == 0) p->BoundLeft = 1;
    if (p->BoundLeft <= p->Offset) p->BoundLeft = p->Offset + 1;
    if (p->BoundLeft > p->MaxRecLen) p->BoundLeft = p->MaxRecLen;
    if (p->BoundRight == 0) p->BoundRight = p->MaxRecLen;
    if (p->BoundRight < p->BoundLeft) p->BoundRight = p->BoundLeft;
    if (p->BoundRight > p->MaxRecLen) p->BoundRight = p->MaxRecLen;
}

// Checks and normalises the changed profile; false when it may not be
// written. `error` tells whether applying the changes already failed.
bool CheckProfile(SessionRec *sess, FileProf *p, bool error)
{
    // A failure is noted, not returned, so the checks that follow still run and report in the same
    // pass.
    if (p->BackupPath[0] && !OS_file_exists(sess, p->BackupPath)) {
        SessMsgf(sess, "DLGFILEPROF50", "'%s' is not a valid path.", p->BackupPath);
        p->BackupPath[0] = '\0';
        error = true;
    }
    if (p->TrailingBlanksOption[0] == 'P' && p->MaxRecLen > PAD_BLANKS_MAX_RECLEN) {
        std::snprintf(p->TrailingBlanksOption, sizeof p->TrailingBlanksOption, "StripBlanksOnWrite");
        SessMsg(sess, "DLGFILEPROF55",
                "Field 'TrailingBlanksOption' value 'PadBlanksOnWrite' not valid when record length exceeds 1000.");
        error = true;
    }
    // Run only when numbering was touched, because DlgFpCheckNumbering also replaces the bounds,
    // and bounds the user set would be lost.
    if (NumberingTouched(sess) && DlgFpCheckNumbering(sess, p) == 1)
        error = true;
    if (!error && p->TabStops[0] != 0 && !CheckTabStops(sess, p))
        error = true;
    // Must come after the numbering check, which sets the Offset and bounds used here.
    NormaliseBounds(p);
    if (p->BOOLeofwrite && !p->BOOLeofread) {
        p->BOOLeofread = 1;
        SessMsg(sess, "DLGFILEPROF70", "EOFCharWrite is TRUE, EOFCharRead automatically set to TRUE.");
    }
    // The step-down increment has to be smaller: with both at 100 it becomes 0. Like the EOF
    // correction above, this only informs and does not stop the write.
    if (p->NumberIncrement > 0 && p->NumberStepdownIncrement >= p->NumberIncrement) {
        p->NumberStepdownIncrement = 0;
        SessMsg(sess, "DLGFILEPROF75", "NumberStepdownIncrement must be less than NumberIncrement, set to 0 (AUTO).");
    }
    return !error;
}

bool Fault(SessionRec *sess, const char *id, const char *text)
{
    // The true result lets NumberingFault show a message and return in one statement.
    SessMsg(sess, id, text);
    return true;
}

// Shows the first failing numbering check's message; false when all pass.
bool NumberingFault(SessionRec *sess, const FileProf *p)
{
    if (p->NumberStart < 1)
        return Fault(sess, "DLGFILEPROF85", "Line number start must be 1 or greater.");
    if (p->NumberIncrement < 1 || p->NumberIncrement > NUMBER_INCREMENT_MAX) {
        SessMsgf(sess, "DLGFILEPROF90", "Line number increment must be between 1 and %d.", (int)NUMBER_INCREMENT_MAX);
        return true;
    }
    if (p->NumberColStart < 1)
        return Fault(sess, "DLGFILEPROF95", "Line number column start must be 1 or greater.");
    if (p->NumberColEnd < 4)
        return Fault(sess, "DLGFILEPROF100", "Line number column end must be 4 or greater.");
    if (p->NumberColStart >= p->MaxRecLen)
        return Fault(sess, "DLGFILEPROF105", "Line number column start equal or greater than max record length.");
    if (p->NumberColEnd > p->MaxRecLen)
        return Fault(sess, "DLGFILEPROF110", "Line number column end equal or greater than max record length.");
    // Both columns count: 73 to 80 is a width of 8, the widest allowed.
    const int32_t width = p->NumberColEnd - p->NumberColStart + 1;
    if (width < 4 || width > 8)
        return Fault(sess, "DLGFILEPROF115", "Line number field width must be between 4 and 8.");
    return false;
}

} // namespace

int DlgFpCheckNumbering(SessionRec *sess, FileProf *p)
{
    // Without numbering its fields are zeroed and the bounds span the whole record.
    if (p->NumberType == 0) {
        p->NumberAuto = p->NumberStart = p->NumberIncrement = p->NumberColStart = p->NumberColEnd = p->Offset = 0;
        p->BoundLeft = 1;
        p->BoundRight = p->MaxRecLen;
        return 0;
    }
    // The increment gets its default first because the start is taken from it: when both are 0,
    // both become 100.
    if (p->NumberIncrement == 0)
        p->NumberIncrement = 100;
    if (p->NumberStart == 0)
        p->NumberStart = p->NumberIncrement;
    // Numbers that begin in column 1 push the text to the right: with columns 1 to 8 Offset is 8.
    // Anywhere else it is 0.
    p->Offset = p->NumberColStart == 1 ? p->NumberColEnd : 0;
    int result = 0;
    if (NumberingFault(sess, p)) {
        // A fault turns numbering off, so the test for type 3 below no longer applies, and the
        // result 1 makes CheckProfile refuse the write.
        p->NumberType = 0;
        result = 1;
    }
    if (p->NumberType == 3) {
        p->BoundLeft = 7;
        p->BoundRight = 72;
    } else if (p->NumberColStart != 1 && p->NumberColEnd == p->MaxRecLen) {
        // The numbers close the record, so the text lies before them: columns 73 to 80 of 80 give
        // bounds 1 to 72.
        p->BoundLeft = 1;
        p->BoundRight = p->NumberColStart - 1;
    } else {
        // Otherwise the text starts behind the numbers: columns 1 to 8 of 80 give bounds 9 to 80.
        p->BoundLeft = p->NumberColEnd + 1;
        p->BoundRight = p->MaxRecLen;
    }
    return result;
}

void DlgFpRecfmApply(SessionRec *sess, PropSheet *sheet, FileProf *prof)
{
    // Looked up before the sheet runs; the answer is used once it closes.
    const bool inUse = SessFindTaskByProfile(sess, prof->Name) != 0;
    // Cleared first, so that a mark from an earlier sheet does not set off the numbering check.
    NumberingTouched(sess) = 0;
    const bool ok = PropSheetRun(sess, sheet) == 1;
    // Any result other than 1 leaves all three flags false, so nothing is checked or written.
    const Applied applied = ok ? ApplyChanges(sess, sheet, prof, inUse) : Applied{};
    if (applied.changed && !applied.refused) {
        const bool good = CheckProfile(sess, prof, applied.error);
        if (!good)
            SessMsg(sess, "DLGFILEPROF80", "Changes to file profile ignored due to error in field value(s).");
        else
            FileProfWrite(sess, prof, 0); // written even when Lock is TRUE
    }
    // Done on every path, written or not: DlgFpEditStart refuses to begin while the cache still
    // holds a profile.
    DlgFpEditEnd(sess);
    PropSheetFree(sess, sheet);
    SessPopActivity(sess);
}
