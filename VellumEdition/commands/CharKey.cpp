// Typing and the editing keys: bytes into the data or prefix area, Delete, Backspace, Tab, Home, End, Enter.
#include "commands/CharKey.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/CharEdit.h"
#include "commands/CmdStubs.h"
#include "commands/Cursor.h"
#include "commands/Epcmd.h"
#include "commands/EnterProc.h"
#include "commands/Keymap.h"
#include "commands/LineCmd.h"
#include "core/Charset.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/ClrSpec.h"
#include "files/FileProf.h"

namespace {

// Handles typed characters and editing keys at the task's cursor. A character comes in through
// CharTyped, which converts it for an EBCDIC file, and CharInput then sends the byte to the prefix
// area, where it edits the line command, or to the data area. There hex rows, a selection and word
// wrap are dealt with before the byte reaches the line edit primitives. The cursor is shared state
// that many helpers move, so its line is read again after steps that may change it. Word wrap and
// the DATA command also ask whether the session still has the task before they go on.
constexpr int kCmdField = 9;

bool InData(TaskRec *task) { return TaskIsCursorInData(task); }
// The prefix area fills the first screen columns, so a prefix of 7 columns puts the data at screen
// column 8.
int32_t FirstDataCol(TaskRec *task) { return TaskGetLcmdCols(task) + 1; }

bool IsHexType(LineRec *line)
{
    int32_t t = LineGetType(line);
    return t == LINE_HEX1 || t == LINE_HEX2 || t == LINE_HEXSEP;
}

void InvalidateCursorRow(TaskRec *task)
{
    int32_t row = TaskGetCursorRow(task);
    TaskInvalidateRows(task, row, row, 0);
}

bool CommandAllBlank(LineRec *line)
{
    // Stops at a terminator or after nine characters, so an empty field counts as blank too.
    const char *c = LineGetCommand(line);
    for (int i = 0; i < kCmdField && c[i]; i++)
        if (c[i] != ' ')
            return false;
    return true;
}

// Registers or drops the line's pending command after its field changed.
void ReRegister(TaskRec *task, LineRec *line)
{
    if (CommandAllBlank(line))
        TaskForgetLine(task, line);
    else
        TaskAddLineCmd(task, line);
}

// Characters of the line-command field that the prefix area shows: the task's
// prefix width (0 counts as 7, as in LineSetCommand), never more than the field.
size_t PrefixWidth(TaskRec *task)
{
    int32_t width = TaskGetLcmdCols(task) == 0 ? 7 : TaskGetLcmdCols(task);
    return (size_t)(width < 0 ? 0 : width > kCmdField ? kCmdField : width);
}

// The line-command field as the prefix area shows it, blank-padded to the prefix width.
std::string PrefixField(TaskRec *task, LineRec *line)
{
    // strnlen stops at nine bytes, so the copy does not depend on a terminator inside the field.
    std::string field(LineGetCommand(line), strnlen(LineGetCommand(line), kCmdField));
    field.resize(PrefixWidth(task), ' ');
    return field;
}

// Stores an edited prefix field. It never holds more than the prefix width, so
// typing a line command does not meet the truncation notice of LineSetCommand.
void StorePrefixField(TaskRec *task, LineRec *line, std::string field)
{
    field.resize(PrefixWidth(task), ' ');
    LineSetCommand(task, line, field.c_str());
}

void SetCommandByte(TaskRec *task, LineRec *line, int32_t col, char byte)
{
    std::string field = PrefixField(task, line);
    if (col >= 1 && (size_t)col <= field.size())
        field[(size_t)col - 1] = byte;
    StorePrefixField(task, line, field);
}

void ClearCommandFrom(TaskRec *task, LineRec *line, int32_t col)
{
    std::string field = PrefixField(task, line);
    // Overwrites with blanks instead of cutting: with a width of 7, column 3 blanks columns 3 to 7
    // and keeps 1 and 2.
    if (col >= 1 && (size_t)col <= field.size())
        field.replace((size_t)col - 1, std::string::npos, field.size() - ((size_t)col - 1), ' ');
    StorePrefixField(task, line, field);
}

int TypeInPrefix(TaskRec *task, LineRec *line, unsigned char byte)
{
    SessionRec *sess = TaskGetSession(task);
    if (IsHexType(line)) {
        SessMsg(sess, "CHAR5", "Line command or label not allowed on hex line");
        return -1;
    }
    int32_t col = TaskGetCursorCol(task) < 1 ? 1 : TaskGetCursorCol(task);
    // A blank typed in the first prefix column wipes the whole command; in a later column it
    // replaces just that character.
    if (byte == ' ' && col == 1)
        ClearCommandFrom(task, line, 1);
    else
        SetCommandByte(task, line, col, (char)byte);
    ReRegister(task, line);
    InvalidateCursorRow(task);
    // The cursor moves last, because the row to repaint is taken from its position.
    CursorRight(task, CURSOR_SEL_NONE);
    return 0;
}

// The data line a hex row shows (1 or 2 lines above it), and that distance; 0 for other lines.
int32_t HexRowDepth(LineRec *line)
{
    int32_t t = LineGetType(line);
    if (t == LINE_HEX1 || (t == LINE_NOTE && LineIsHexRow1(line)))
        return 1;
    if (t == LINE_HEX2 || (t == LINE_NOTE && LineIsHexRow2(line)))
        return 2;
    return 0;
}

LineRec *LineAbove(LineRec *line, int32_t steps)
{
    // Gives null when the list ends before all steps are taken.
    while (line && steps-- > 0)
        line = ListPrevAs(line);
    return line;
}

char HexDigitOf(int nibble) { return "0123456789ABCDEF"[nibble & 15]; }

// 0..15 for a hex digit (either case), -1 otherwise.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void InvalidateRowAndHex(TaskRec *task, LineRec *line)
{
    int32_t row = TaskGetCursorRow(task);
    LineRec *next = ListNextAs(line);
    bool noteHex = next && LineGetType(next) == LINE_NOTE && (LineIsHexRow1(next) || LineIsHexRow2(next));
    // In hex view the two rows below show the same bytes as digits, so they are repainted together
    // with the line.
    int32_t last = TaskIsHexView(task) ? row + 2 : noteHex ? row + 1 : row;
    TaskInvalidateRows(task, row, last, 0);
}

void CountKeystroke(TaskRec *task)
{
    const FileProf *prof = TaskGetProfile(task);
    int32_t limit = prof ? prof->PromptKeystrokeLimit : 0;
    // A limit of 0 or a missing profile turns the prompt off, and nothing is counted.
    if (limit <= 0)
        return;
    int32_t count = TaskGetKeyCount(task) + 1;
    TaskSetKeyCount(task, count);
    // The message comes with the first keystroke over the limit: with a limit of 100 it appears at
    // 101, and counting then starts again from 0.
    if (count <= limit)
        return;
    SessMsgf(TaskGetSession(task), "CHAR25",
             "You requested to be prompted for a possible SAVE after %d keystrokes were entered.\n"
             "The keystroke counter is reset to 0 at this time.\n"
             "The precise time you enter the SAVE command is left up to you.\n",
             count);
    TaskSetKeyCount(task, 0);
}

// Inserts or overtypes the byte at the cursor's data column and moves right.
int PutByte(TaskRec *task, LineRec *line, unsigned char byte)
{
    char c = (char)byte;
    int32_t col = TaskGetCursorDataCol(task);
    int rc = SessIsInsertMode(TaskGetSession(task)) ? CharInsertString(task, line, &c, col, 1)
                                                    : CharOvertypeString(task, line, &c, col, 1);
    if (rc == 0) {
        // Repainting goes by the cursor's row, so it has to happen before the cursor moves right.
        InvalidateRowAndHex(task, line);
        CursorRight(task, CURSOR_SEL_NONE);
    }
    // Refused keystrokes are counted as well as accepted ones.
    CountKeystroke(task);
    return rc == 0 ? 0 : -1;
}

// A digit typed on a hex row: paired with the other row's digit at that column,
// entered on the data line above, and the cursor back on the hex row.
int TypeInHexRow(TaskRec *task, LineRec *line, int32_t depth, unsigned char byte)
{
    LineRec *data = LineAbove(line, depth);
    int32_t col = TaskGetCursorDataCol(task);
    // Beyond the end of the data line there is no byte to pair with, so the other digit is taken
    // as 0.
    char other = '0';
    if (data && col >= 1 && col <= LineGetLength(data)) {
        unsigned char b = (unsigned char)LineGetText(data)[col - 1];
        // The first hex row shows the high digit and the second the low one. Over a byte C1,
        // typing D on the first row gives the pair D1, and typing 5 on the second gives C5.
        other = HexDigitOf(depth == 1 ? b & 15 : b >> 4);
    }
    char pair[3] = {depth == 1 ? (char)byte : other, depth == 1 ? other : (char)byte, 0};
    int32_t row = TaskGetCursorRow(task);
    // CharHexIn works at the cursor, so the data line must really be on the screen at the row the
    // cursor is about to be moved to.
    if (row - depth < 1 || TaskGetRowLine(task, row - depth) != data) {
        SessMsg(TaskGetSession(task), "CHAR30", "CHARIN cursor must be on a line.");
        return -1;
    }
    TaskSetCursorRow(task, row - depth);
    int rc = CharHexIn(task, pair);
    // Just the row is put back: the column reached by CharHexIn stays, which leaves the cursor at
    // the next digit of the same hex row.
    TaskSetCursorRow(task, row);
    return rc;
}

// Declared ahead because TypeInData and TypeWrapped call each other; mayWrap set to false keeps a
// byte from wrapping a second time.
int TypeInData(TaskRec *task, LineRec *line, unsigned char byte, bool mayWrap);

// Word wrap at the TE bound: the line's last word goes with the byte onto the
// line that Enter processing opens.
int TypeWrapped(TaskRec *task, LineRec *line, unsigned char byte)
{
    SessionRec *sess = TaskGetSession(task);
    char blank = TaskBlankChar(task);
    std::string word;
    // A typed blank carries no word along: it just opens the next line and is not entered there.
    if ((char)byte != blank) {
        int32_t len = LineGetLength(line), bound = TaskGetTeBound(task);
        // The search for a blank starts at the bound, or at the line's end when the line is
        // shorter.
        int32_t scan = len < bound ? len : bound;
        const char *t = LineGetText(line);
        int32_t at = scan - 1;
        while (at >= 0 && t[at] != blank)
            at--;
        // Without a blank the word fills the whole line and could never fit; the line is left
        // unchanged.
        if (at < 0) {
            SessMsg(sess, "CHAR20", "Current line full, has no blanks, can not wrap word.");
            return -1;
        }
        // With bound 10 and the line "lorem ipsu", typing m takes "ipsu" as the word, deletes
        // columns 6 to 10 including the blank, and later types "ipsum".
        word.assign(t + at + 1, (size_t)(len - at - 1));
        while (!word.empty() && word.back() == blank)
            word.pop_back();
        if (CharDeleteChars(task, line, at + 1, len - at) != 0)
            return -1;
        word.push_back((char)byte);
    }
    // Numbering types 1 and 3 keep their sideways scroll; otherwise the view goes back to the left
    // edge, where the next line begins.
    int32_t numbering = TaskGetNumberType(task);
    if (numbering != 1 && numbering != 3)
        TaskSetLeftCol(task, 0);
    TaskSetRepaint(task, 1);
    TaskSetRefresh(task, 1);
    EditEnterProcess(task);
    // Enter processing may end the task, so the session, fetched beforehand, is asked before the
    // task is used again.
    if (!SessHasTask(sess, task))
        return -1;
    LineRec *now = TaskGetCursorLine(task);
    for (char c : word) {
        // Without a new line to go to the word stays here, typed without wrapping again.
        int rc = !now ? -1 : now == line ? TypeInData(task, now, (unsigned char)c, false) : CharInput(task, (unsigned char)c);
        if (rc != 0)
            return -1;
    }
    return 0;
}

bool WrapsAtBound(TaskRec *task)
{
    int32_t bound = TaskGetTeBound(task);
    // The wrap starts one column past the bound: with a bound of 72, column 72 is still typed
    // normally and 73 wraps. A bound of 0 turns wrapping off.
    return bound > 0 && TaskGetCursorDataCol(task) > bound;
}

int TypeInData(TaskRec *task, LineRec *line, unsigned char byte, bool mayWrap)
{
    SessionRec *sess = TaskGetSession(task);
    // The line edit primitives do not look at browse mode, so it has to be refused before any of
    // them is reached.
    if (TaskIsBrowse(task)) {
        SessMsg(sess, "CHAR10", "In BROWSE, no modify allowed");
        return -1;
    }
    if (int32_t depth = HexRowDepth(line))
        return TypeInHexRow(task, line, depth, byte);
    if (LineGetType(line) == LINE_HEXSEP) {
        SessMsg(sess, "CHAR15", "Not allowed to enter data on hex separator line.");
        return -1;
    }
    if (TaskHasSelection(task)) {
        // The typed byte replaces the selection. The delete may move the cursor or remove the
        // line, so the cursor is brought back to the data area and its line fetched again.
        SelectDelete(task);
        if (!InData(task))
            TaskSetCursorCol(task, FirstDataCol(task));
        line = TaskGetCursorLine(task);
        if (!line)
            return -1;
    }
    if (mayWrap && LineGetType(line) == LINE_TEXT && WrapsAtBound(task))
        return TypeWrapped(task, line, byte);
    return PutByte(task, line, byte);
}

void Refresh(TaskRec *task)
{
    TaskSetRepaint(task, 1);
    TaskSetRefresh(task, 1);
}

// The length of the line without trailing blanks, looking at its first `end` bytes.
int32_t LastNonBlank(TaskRec *task, LineRec *line, int32_t end)
{
    // Also serves as the column of the last non-blank character, with 0 for a line that is blank
    // in that range.
    int32_t n = LineGetLength(line) < end ? LineGetLength(line) : end;
    const char *t = LineGetText(line);
    while (n > 0 && t[n - 1] == TaskBlankChar(task))
        n--;
    return n;
}

// Where End looks for the text's end: the line, less a sequence-number field behind the data.
int32_t UsableEnd(TaskRec *task, LineRec *line)
{
    int32_t end = LineGetLength(line);
    int32_t numbering = TaskGetNumberType(task), start = TaskGetNumberColStart(task);
    // For types 2 and 3 the data ends at column 72 at the latest. For type 4, a field starting at
    // 73 also gives 72, while one starting in column 1 lies before the data and takes nothing off.
    if ((numbering == 2 || numbering == 3) && end > 72)
        end = 72;
    else if (numbering == 4 && start > 1 && end > start - 1)
        end = start - 1;
    return end;
}

// Single cursor steps right until data column target; stops when a step goes
// nowhere or leaves the row (so the display scrolls as the steps need).
void StepRightTo(TaskRec *task, int32_t target)
{
    int32_t row = TaskGetCursorRow(task);
    while (TaskGetCursorDataCol(task) < target) {
        int32_t before = TaskGetCursorDataCol(task);
        CursorRight(task, CURSOR_SEL_NONE);
        // A step without effect must end the loop, which would otherwise never reach its target.
        if (TaskGetCursorRow(task) != row || TaskGetCursorDataCol(task) == before)
            return;
    }
}

void StepLeftTo(TaskRec *task, int32_t target)
{
    int32_t row = TaskGetCursorRow(task);
    // The column test keeps the steps inside the data area, so the cursor does not wander on
    // through the prefix.
    while (TaskGetCursorDataCol(task) > target && TaskGetCursorCol(task) > FirstDataCol(task) - 1) {
        int32_t before = TaskGetCursorDataCol(task);
        CursorLeft(task, CURSOR_SEL_NONE);
        if (TaskGetCursorRow(task) != row || TaskGetCursorDataCol(task) == before || !InData(task))
            return;
    }
}

bool HasTabStops(TaskRec *task)
{
    const int32_t *stops = TaskGetTabStops(task);
    return stops && stops[0] > 0;
}

std::vector<int32_t> TabStopsOf(TaskRec *task)
{
    std::vector<int32_t> out;
    const int32_t *stops = TaskGetTabStops(task);
    // A stop of 0 ends the list, and at most 32 entries are read in case none does.
    for (int i = 0; stops && i < 32 && stops[i] > 0; i++)
        out.push_back(stops[i]);
    return out;
}

// Start columns of the colorization's column fields, ascending.
std::vector<int32_t> FieldStarts(TaskRec *task)
{
    std::vector<int32_t> out;
    const ClrSpec *spec = TaskGetColorSpec(task);
    for (int32_t i = 0; spec && i < spec->fieldCount && i < CLR_FIELDS; i++)
        if (spec->fields[i].from > 0 && std::strcmp(spec->fields[i].name, "Undefined") != 0)
            out.push_back(spec->fields[i].from);
    // NextStop returns the first match and PrevStop the last, so both need ascending columns,
    // whatever order the fields are defined in.
    std::sort(out.begin(), out.end());
    return out;
}

// The first column of cols right of col / the last one left of it; 0 when none.
int32_t NextStop(const std::vector<int32_t> &cols, int32_t col)
{
    // With the columns 8, 12 and 16 and col at 12 this gives 16, and PrevStop gives 8: the column
    // the cursor is already on never counts.
    for (int32_t c : cols)
        if (c > col)
            return c;
    return 0;
}

int32_t PrevStop(const std::vector<int32_t> &cols, int32_t col)
{
    int32_t found = 0;
    for (int32_t c : cols)
        if (c < col)
            found = c;
    return found;
}

void NextRowColumnOne(TaskRec *task)
{
    CursorDown(task, CURSOR_SEL_NONE);
    if (TaskGetCursorRow(task) > 0)
        TaskSetCursorCol(task, 1);
}

// Back-tab from the data area: to the previous tab stop (or field start), else the first data column.
void BackTabInData(TaskRec *task, bool stops)
{
    int32_t col = TaskGetCursorDataCol(task);
    int32_t stop = stops ? PrevStop(TabStopsOf(task), col) : PrevStop(FieldStarts(task), col);
    // Tab stops are reached by single steps, which may scroll. A field start is used just when it
    // is right of the hidden columns: column 30 with 20 hidden and a prefix of 7 is screen column
    // 17.
    if (stop > 0 && stops)
        StepLeftTo(task, stop);
    else if (stop > 0 && stop > TaskGetLeftCol(task))
        TaskSetCursorCol(task, stop - TaskGetLeftCol(task) + TaskGetLcmdCols(task));
    else
        TaskSetCursorCol(task, FirstDataCol(task));
}

// Puts the cursor on data column col, scrolling so that it shows.
void GoToDataCol(TaskRec *task, int32_t col)
{
    int32_t width = SessGetScreenCols(TaskGetSession(task)) - TaskGetLcmdCols(task);
    int32_t left = TaskGetLeftCol(task);
    // The visible data columns are left + 1 to left + width; inside them no scrolling is needed.
    if (col <= left || col > left + width) {
        // Scrolls back to the left edge if the column fits there, else just far enough to show it
        // last: 80 screen columns less a prefix of 7 leave 73, so column 100 needs 27 hidden.
        left = col > width ? col - width : 0;
        TaskSetLeftCol(task, left);
        Refresh(task);
    }
    TaskSetCursorCol(task, TaskScreenColFromDataCol(task, col));
}

} // namespace

int CharTyped(TaskRec *task, int character)
{
    char c = (char)character;
    LineRec *line = TaskGetCursorLine(task);
    // Just text and mask lines are converted; line commands in the prefix area stay as typed. Hex
    // input goes straight to CharInput and so is never converted.
    bool textish = line && (LineGetType(line) == LINE_TEXT || LineGetType(line) == LINE_MASK);
    // An EBCDIC file takes typed characters in its own code.
    if (TaskGetCharsetFile(task) == 2 && InData(task) && textish) {
        SessionRec *sess = TaskGetSession(task);
        if (TaskGetCharsetDisplay(task) == 1)
            CharsetIbmpcToEbcdic(sess, &c, &c, 1);
        else
            CharsetIso8859ToEbcdic(sess, &c, &c, 1);
    }
    return CharInput(task, (unsigned char)c);
}

int CharInput(TaskRec *task, unsigned char byte)
{
    LineRec *line = TaskGetCursorLine(task);
    if (!line) {
        SessMsg(TaskGetSession(task), "CHAR30", "CHARIN cursor must be on a line.");
        return -1;
    }
    // The byte is entered with the value it has, and the cursor's area alone decides whether it is
    // data or part of a line command.
    return InData(task) ? TypeInData(task, line, byte, true) : TypeInPrefix(task, line, byte);
}

void CharDeleteKey(TaskRec *task)
{
    TaskSetRefresh(task, 1); // the caret follows the cursor
    SessionRec *sess = TaskGetSession(task);
    LineRec *line = TaskGetCursorLine(task);
    // A selection takes precedence over the character at the cursor and is handled wherever the
    // cursor stands.
    if (TaskHasSelection(task)) {
        if (TaskIsBrowse(task))
            SessMsg(sess, "CHAR100", "In BROWSE, no modify allowed");
        else
            SelectDelete(task);
        return;
    }
    if (!line)
        return;
    if (!InData(task)) {
        // The label and the pending command are dropped before the field is edited; ReRegister
        // then takes in whatever command is left.
        LineSetLabel(line, "");
        TaskForgetLine(task, line);
        int32_t col = TaskGetCursorCol(task) < 1 ? 1 : TaskGetCursorCol(task);
        std::string field = PrefixField(task, line);
        if ((size_t)col <= field.size())
            field.erase((size_t)col - 1, 1);
        // The erase moved the rest of the field left, and storing fills it up again: DD5 with the
        // cursor in column 3 becomes DD and blanks.
        StorePrefixField(task, line, field);
        ReRegister(task, line);
    } else if (TaskIsBrowse(task)) {
        SessMsg(sess, "CHAR15", "In BROWSE, no modify allowed");
        return;
    } else {
        CharDeleteChars(task, line, TaskGetCursorDataCol(task), 1);
    }
    InvalidateRowAndHex(task, line);
}

void CharBackspaceKey(TaskRec *task)
{
    // With a selection, the key acts as Delete and the cursor does not step left first.
    if (TaskHasSelection(task)) {
        CharDeleteKey(task);
        return;
    }
    if (TaskGetCursorCol(task) <= 1)
        return;
    // Steps onto the character to remove, so the area in which the step ends decides whether data
    // or the line command is changed.
    CursorLeft(task, CURSOR_SEL_NONE);
    CharDeleteKey(task);
}

void CharTab(TaskRec *task)
{
    TaskSetRefresh(task, 1); // the caret follows the cursor
    LineRec *line = TaskGetCursorLine(task);
    if (line && LineGetType(line) == LINE_TOF) {
        CursorDown(task, CURSOR_SEL_NONE);
        TaskSetCursorCol(task, 1);
        return;
    }
    if (line && LineGetType(line) == LINE_BOF) {
        CursorToCommandLine(task);
        return;
    }
    if (!InData(task)) {
        TaskSetCursorCol(task, FirstDataCol(task));
        return;
    }
    int32_t col = TaskGetCursorDataCol(task);
    // Tab stops set by the user come first; the column fields of the colouring serve just when
    // there are none.
    int32_t stop = HasTabStops(task) ? NextStop(TabStopsOf(task), col) : NextStop(FieldStarts(task), col);
    // Single steps let the display scroll until the stop shows. With no stop left, Tab goes on to
    // the next row.
    if (stop > 0)
        StepRightTo(task, stop);
    else
        NextRowColumnOne(task);
}

void CharBackTab(TaskRec *task)
{
    TaskSetRefresh(task, 1); // the caret follows the cursor
    LineRec *line = TaskGetCursorLine(task);
    int32_t col = TaskGetCursorCol(task);
    if (line && LineGetType(line) == LINE_TOF) {
        CursorToCommandLine(task);
        return;
    }
    bool stops = HasTabStops(task);
    // With tab stops, going back from the first column continues on the row above: the cursor is
    // put at its right edge and goes back from there to the nearest stop.
    if (stops && col <= 1) {
        CursorUp(task, CURSOR_SEL_NONE);
        if (TaskGetCursorRow(task) < 1)
            return;
        TaskSetCursorCol(task, SessGetScreenCols(TaskGetSession(task)));
        if (TaskGetCursorCol(task) > FirstDataCol(task))
            BackTabInData(task, true);
        return;
    }
    if (col > FirstDataCol(task)) {
        BackTabInData(task, stops);
    } else if (col > 1 || stops) {
        // From inside the prefix area, or from the first data column, the cursor goes to the start
        // of the prefix.
        TaskSetCursorCol(task, 1);
    } else {
        // Without tab stops the way back leads to the first data column of the row above.
        CursorUp(task, CURSOR_SEL_NONE);
        if (TaskGetCursorRow(task) > 0)
            TaskSetCursorCol(task, FirstDataCol(task));
    }
}

void CharHomeKey(TaskRec *task)
{
    TaskSetRefresh(task, 1); // the caret follows the cursor
    if (TaskGetLeftCol(task) > 0) {
        // The resting position is the profile's offset, which need not be 0, so pressing Home may
        // leave columns hidden.
        TaskSetLeftCol(task, TaskGetProfOffset(task));
        Refresh(task);
    }
    TaskSetCursorCol(task, FirstDataCol(task));
}

void CharEndKey(TaskRec *task)
{
    TaskSetRefresh(task, 1); // the caret follows the cursor
    LineRec *line = TaskGetCursorLine(task);
    if (!line)
        return;
    // Inside the prefix area the first press goes to its last column; another press from there
    // looks for the text's end.
    if (TaskGetCursorCol(task) < TaskGetLcmdCols(task)) {
        TaskSetCursorCol(task, TaskGetLcmdCols(task));
        return;
    }
    int32_t end = LastNonBlank(task, line, UsableEnd(task, line));
    if (end == 0) {
        TaskSetLeftCol(task, TaskGetProfOffset(task));
        TaskSetCursorCol(task, FirstDataCol(task));
        Refresh(task);
        return;
    }
    if (end > TaskGetLeftCol(task)) {
        TaskSetCursorCol(task, FirstDataCol(task));
        // The target is one column behind the last character: text that ends in column 20 puts the
        // cursor at 21, and the steps scroll when that is not yet visible.
        StepRightTo(task, end + 1);
        return;
    }
    int32_t left = TaskGetLeftCol(task);
    CharHomeKey(task);
    // The text ends in the hidden columns, so the view is scrolled back and End tried again. The
    // retry needs a changed left column; otherwise it would call itself forever.
    if (TaskGetLeftCol(task) != left)
        CharEndKey(task);
}

void CharEnterKey(TaskRec *task)
{
    TaskSetRefresh(task, 1); // the caret follows the cursor
    SessionRec *sess = TaskGetSession(task);
    bool noScroll = std::strcmp(VarStoreGet(sess, "ZENTERSCROLL"), "FALSE") == 0;
    // With ZENTERSCROLL set to FALSE, Enter on the last row of the frame goes to the command line
    // instead of scrolling down.
    if (noScroll && TaskGetCursorRow(task) >= TaskFrameRows(task)) {
        CursorToCommandLine(task);
        return;
    }
    CursorDown(task, CURSOR_SEL_NONE);
    if (TaskGetCursorRow(task) > 0)
        TaskSetCursorCol(task, 1);
}

void CharEnterNextLine(TaskRec *task)
{
    // Any result other than 0 from Enter processing leaves the cursor where that processing put
    // it.
    if (EditEnterProcess(task) != 0)
        return;
    if (!InData(task))
        return;
    // Walks down past lines that are not text. The counter ends the search after 400 steps,
    // however many such lines follow.
    for (int guard = 0; guard < 400; guard++) {
        int32_t before = TaskGetCursorRow(task);
        LineRec *beforeTop = TaskGetTopLine(task);
        CursorDown(task, CURSOR_SEL_NONE);
        LineRec *line = TaskGetCursorLine(task);
        // On the bottom row the display may scroll while the cursor row stays the same, so only an
        // unchanged row together with an unchanged top line means that nothing moved.
        if (!line || (before == TaskGetCursorRow(task) && beforeTop == TaskGetTopLine(task)))
            return;
        int32_t t = LineGetType(line);
        if (t == LINE_TEXT || t == LINE_BOF)
            break;
    }
    LineRec *line = TaskGetCursorLine(task);
    if (!line || LineGetType(line) != LINE_TEXT) {
        TaskSetCursorCol(task, FirstDataCol(task));
        return;
    }
    const char *t = LineGetText(line);
    int32_t n = LineGetLength(line);
    int32_t first = 0;
    while (first < n && t[first] == TaskBlankChar(task))
        first++;
    // A blank line, or text that begins in the hidden columns, is left to the auto indent.
    // Otherwise the cursor goes to the first non-blank: four leading blanks give column 5.
    if (first >= n || first < TaskGetLeftCol(task))
        TaskCursorAutoIndent(task);
    else
        GoToDataCol(task, first + 1);
}

void CharCtrlKey(SessionRec *sess, int code)
{
    TaskRec *task = SessGetCurTask(sess);
    std::string cmd = KeymapGetCtrlCmd(sess, task ? TaskGetCmdWnd(task) : nullptr, code);
    if (cmd.empty())
        return;
    // Pending line commands run before the key's own command, which therefore works on their
    // result.
    if (task && TaskHasLineCmds(task))
        LcmdProcessAll(task);
    EpcmdDispatch(sess, cmd.c_str());
    // The command may have closed the task or switched to another one, so the pointer from before
    // must not be used any more.
    task = SessGetCurTask(sess);
    if (!task)
        return;
    CursorApplyScreenFlags(task);
}

void CharDeleteToEol(TaskRec *task)
{
    SessionRec *sess = TaskGetSession(task);
    LineRec *line = TaskGetCursorLine(task);
    if (!line || TaskGetCursorRow(task) < 1) {
        SessMsg(sess, "CHAR115", "The cursor must be on a data line to do DELEOL.");
        return;
    }
    if (InData(task)) {
        if (TaskIsBrowse(task)) {
            SessMsg(sess, "CHAR110", "In BROWSE, no modify allowed");
            return;
        }
        int32_t col = TaskGetCursorDataCol(task), len = LineGetLength(line);
        // The count covers everything up to the line's end, but CharDeleteChars cuts it at the
        // data region, so numbers behind the data stay.
        if (col <= len)
            CharDeleteChars(task, line, col, len - col + 1);
    } else {
        LineSetLabel(line, "");
        ClearCommandFrom(task, line, TaskGetCursorCol(task) < 1 ? 1 : TaskGetCursorCol(task));
        if (CommandAllBlank(line))
            TaskForgetLine(task, line);
    }
    InvalidateCursorRow(task);
}

void CharDeleteWord(TaskRec *task)
{
    TaskSetRefresh(task, 1); // the caret follows the cursor
    SessionRec *sess = TaskGetSession(task);
    if (TaskHasSelection(task)) {
        if (TaskIsBrowse(task))
            SessMsg(sess, "CHAR116", "In BROWSE, no modify allowed");
        else
            EpcmdDispatch(sess, "DELETE");
        return;
    }
    LineRec *line = TaskGetCursorLine(task);
    if (!line || !InData(task)) {
        SessMsg(sess, "CHAR119", "Cursor must be in data area, command ignored.");
        return;
    }
    if (TaskIsBrowse(task)) {
        SessMsg(sess, "CHAR117", "In BROWSE, no modify allowed");
        return;
    }
    const char *t = LineGetText(line);
    int32_t len = LineGetLength(line), col = TaskGetCursorDataCol(task);
    char blank = TaskBlankChar(task);
    // The length test comes first, so the byte is looked at just when the column lies inside the
    // text.
    if (col > len || t[col - 1] == blank) {
        SessMsg(sess, "CHAR118", "Cursor must be on non-blank, command ignored.");
        return;
    }
    int32_t start = col;
    while (start > 1 && t[start - 2] != blank)
        start--;
    // The word's end is searched no further than the right bound, so text behind the bound is not
    // deleted.
    int32_t limit = len < TaskGetBoundRight(task) ? len : TaskGetBoundRight(task);
    int32_t stop = start; // first column after the word and its blanks
    while (stop <= limit && t[stop - 1] != blank)
        stop++;
    // The blanks after the word go too. In "one two three" with the cursor in column 6, start is 5
    // and stop 9, so 4 bytes go and "one three" remains.
    while (stop <= limit && t[stop - 1] == blank)
        stop++;
    GoToDataCol(task, start);
    // A word that starts behind the right bound leaves stop at start, and nothing is deleted.
    if (stop > start)
        CharDeleteChars(task, line, start, stop - start);
    InvalidateCursorRow(task);
}

int CharDataCmd(TaskRec *task, const char *operands)
{
    SessionRec *sess = TaskGetSession(task);
    if (!InData(task)) {
        SessMsg(sess, "CHAR40", "DATA command only valid in data area, command ignored.");
        return -1;
    }
    const char *p = operands ? operands : "";
    while (*p == ' ')
        p++;
    if (!*p) {
        SessMsg(sess, "CHAR35", "DATA command requires one parameter: P1=data");
        return -1;
    }
    std::string text = p;
    // A leading quote ends at the next quote of the same kind, and what follows that is ignored;
    // without a second quote the rest of the text is taken. Quotes are the way to enter leading
    // blanks.
    if (text[0] == '\'' || text[0] == '"') {
        size_t close = text.find(text[0], 1);
        text = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    for (char c : text) {
        // Each character takes the same path as a key press, including the EBCDIC conversion and
        // word wrap, so what was entered before a refusal stays.
        if (CharTyped(task, (unsigned char)c) != 0)
            return -1;
        if (!SessHasTask(sess, task))
            return -1;
    }
    return 0;
}

int CharHexIn(TaskRec *task, const char *operands)
{
    SessionRec *sess = TaskGetSession(task);
    const char *p = operands ? operands : "";
    while (*p == ' ')
        p++;
    if (!*p) {
        // Without digits the dialog is just requested through a posted command; success here does
        // not mean that a byte was entered.
        SessPostCmd(sess, "DIALOG HEXIN");
        return 0;
    }
    LineRec *line = TaskGetCursorLine(task);
    if (!line || LineGetType(line) != LINE_TEXT) {
        SessMsg(sess, "CHAR55", "HEXIN cursor must on text line.");
        return -1;
    }
    if (!InData(task)) {
        SessMsg(sess, "CHAR60", "HEXIN cursor must in data portion of text line.");
        return -1;
    }
    for (; *p; p++) {
        if (*p == ' ')
            continue;
        // A blank or the end of the text as second character is let through here, so that it gets
        // the message about pairs and not the one about the digit range.
        if (HexValue(p[0]) < 0 || (p[1] && p[1] != ' ' && HexValue(p[1]) < 0)) {
            SessMsg(sess, "CHAR45", "HEXIN digit must be in range 0..9  A..F");
            return -1;
        }
        if (!p[1] || p[1] == ' ') {
            SessMsg(sess, "CHAR50", "HEXIN input must be in pairs.");
            return -1;
        }
        // Pairs are entered as they are read: "C1G2" enters the byte C1 and is then refused at G.
        if (CharInput(task, (unsigned char)(HexValue(p[0]) * 16 + HexValue(p[1]))) != 0)
            return -1;
        // Steps over the second digit; the loop itself steps over the first.
        p++;
    }
    return 0;
}

unsigned char CharHexPairToByte(char high, char low)
{
    // Unlike HexValue, this accepts only upper-case letters as digits.
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    // No error is reported: a high character that is no digit counts with its own code and a low
    // one as 0, and the result is cut to 8 bits. The pair C1 gives 12 * 16 + 1 = 193.
    int h = digit(high) >= 0 ? digit(high) : (unsigned char)high;
    int l = digit(low) >= 0 ? digit(low) : 0;
    return (unsigned char)((h * 16 + l) & 0xFF);
}
