// The edit primary-command dispatcher: ';' chaining, line commands from the command field, the edit table's handlers.
#include "commands/Epcmd.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/Bounds.h"
#include "commands/CharKey.h"
#include "commands/CmdStubs.h"
#include "commands/TaskColors.h"
#include "commands/Template.h"
#include "commands/LineLocate.h"
#include "commands/TaskMatch.h"
#include "commands/TaskReset.h"
#include "commands/CmdTable.h"
#include "commands/Cursor.h"
#include "commands/EnterProc.h"
#include "commands/Find.h"
#include "commands/SaveAs.h"
#include "commands/SelectCols.h"
#include "commands/SelectExport.h"
#include "commands/Gpcmd.h"
#include "commands/Import.h"
#include "commands/Sort.h"
#include "commands/LineCmd.h"
#include "commands/MergeMsg.h"
#include "commands/TagFind.h"
#include "core/DsnVars.h"
#include "core/RouteTable.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/TaskBlock.h"
#include "core/Undo.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "commands/CmdHooks.h"
#include "core/SessHooks.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "files/FileSave.h"
#include "files/Labels.h"
#include "files/SeqNum.h"
#include "platform/OS.h"
#include "platform/PlatWin.h"

namespace {

// One command of a chain, cut into its parts.
struct EditCmd {
    SessionRec *sess;
    // The task that was current when the command was cut. A handler that ends the task leaves this
    // pointer stale, so code running after such a step must not follow it.
    TaskRec *task;
    std::string word;     // upper case, at most 31 characters
    std::string operands; // as typed; empty when none
    // Null tells a handler that no operand was typed. The pointer leads into operands, so it holds
    // just as long as this EditCmd lives and its operands stay unchanged.
    const char *ops() const { return operands.empty() ? nullptr : operands.c_str(); }
    // For handlers that take the operand as literal line text, where no operand means an empty
    // line rather than a missing argument.
    const char *opsOrEmpty() const { return operands.c_str(); }
};

std::string Upper(std::string s)
{
    // The cast to unsigned char matters for bytes above 0x7F: as a negative char they would be
    // outside the range toupper accepts.
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string TrimRight(const std::string &s)
{
    // Cuts blanks but not tabs; a text of nothing but blanks comes back empty.
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// The first blank-separated word of a text, upper-cased.
std::string FirstWordUpper(const std::string &s)
{
    size_t start = s.find_first_not_of(' ');
    if (start == std::string::npos)
        return "";
    size_t end = s.find(' ', start);
    return Upper(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

void WriteProfile(TaskRec *task)
{
    // A task without a profile has nothing to write, so the call then does nothing.
    if (FileProf *prof = TaskGetProfile(task))
        FileProfWrite(TaskGetSession(task), prof, 1);
}

// ---- Cutting the chain ----

// The end of the command that starts at pos: a ';' outside double or
// single quotes, or the end of the text (an unmatched quote runs to the end).
size_t CommandEnd(const std::string &text, size_t pos)
{
    // For "find 'a;b';save" from 0, the quote at 5 sends the scan to its partner at 9, so the ';'
    // at 7 is skipped and the result is 10, the ';' before "save".
    size_t i = pos;
    while (i < text.size()) {
        char c = text[i];
        if (c == '"' || c == '\'') {
            // The search is for the same quote character, so an apostrophe inside double quotes is
            // plain text and the other way round.
            size_t close = text.find(c, i + 1);
            if (close == std::string::npos)
                return text.size();
            i = close + 1;
            continue;
        }
        if (c == ';')
            return i;
        i++;
    }
    return text.size();
}

// Splits a command into its word (cut after 31 characters, the remainder then
// being the operand text) and the operands after the blanks that follow it.
void SplitCommand(const std::string &cmd, EditCmd &out)
{
    // "find  abc" gives wordLen 4, and the operands start at 6 with "abc". A 35-character word
    // without a blank is cut at 31, and its last 4 characters become the operands.
    size_t blank = cmd.find(' ');
    size_t wordLen = blank == std::string::npos ? cmd.size() : blank;
    if (wordLen > CMD_WORD_MAX)
        wordLen = CMD_WORD_MAX;
    out.word = Upper(cmd.substr(0, wordLen));
    // The search starts at wordLen itself, not behind it, so that the remainder of a cut word is
    // not robbed of its first character.
    size_t ops = cmd.find_first_not_of(' ', wordLen);
    out.operands = ops == std::string::npos ? std::string() : cmd.substr(ops);
}

// ---- Screen updates ----

void HonourScreenFlags(TaskRec *task)
{
    // Pending renumbering is done before the cursor's screen flags are applied. EpcmdDispatch
    // calls this between commands, so the next command of a chain meets up-to-date lines.
    if (TaskNeedsRenumber(task))
        TaskRenumberData(task);
    CursorApplyScreenFlags(task);
}

// ---- Line commands typed into the command field ----

void RunLineCommand(TaskRec *task, std::string cmd)
{
    // Leading colons just mark the text as a line command and are dropped, while a leading '.' is
    // part of it: ":d3" becomes "d3", ".a" stays ".a", and ":" alone leaves an empty command.
    size_t colons = cmd.find_first_not_of(':');
    cmd = colons == std::string::npos ? std::string() : cmd.substr(colons);
    // A command aimed at a hex row belongs to the line the rows follow.
    LineRec *line = TaskLineOfHexRow(TaskGetCursorLine(task));
    // With the cursor outside the data rows, or on no line, the command goes to the top line. The
    // cursor and the focus move there too, so that the user sees which line was meant.
    if (TaskGetCursorRow(task) < 1 || !line) {
        line = TaskGetTopLine(task);
        TaskSetCursorRow(task, 1);
        TaskSetCursorCol(task, 1);
        TaskSetFocusMode(task, 3);
        PlatSetFocus(TaskGetEditWnd(task));
    }
    // A task without a top line has nowhere to put the command, which is then dropped.
    if (!line)
        return;
    // The order counts: the text must be in the line before the line is put on the task's list,
    // and on the list before the list is processed.
    LineSetCommand(task, line, cmd.c_str());
    TaskAddLineCmd(task, line);
    LcmdProcessAll(task);
    TaskSetRepaint(task, 1);
}

// ---- Forwarding to the general dispatcher ----

// The main window runs the text through GpcmdDispatch before the send
// returns; without a main window the dispatcher is called directly.
void ForwardToGeneral(SessionRec *sess, const EditCmd &cmd)
{
    // The text is rebuilt from its parts, so the general dispatcher sees the word in upper case
    // and a single blank before the operands, however many were typed.
    std::string text = cmd.word;
    if (!cmd.operands.empty())
        text += " " + cmd.operands;
    // The added blank can make the text one longer than what was typed: a 1023-character word
    // splits into 31 and 992, which joined by a blank make 1024. The cut keeps the text and its
    // terminator within EPCMD_TEXT_MAX.
    if (text.size() > EPCMD_TEXT_MAX - 1)
        text.resize(EPCMD_TEXT_MAX - 1);
    PlatWnd *main = SessGetMainWnd(sess);
    // The message carries a pointer into the local string, so it must be sent and not posted; a
    // posted message would be read after the string is gone.
    if (main && PlatIsWindow(main))
        PlatSendMessage(main, WM_COMMAND, 0, reinterpret_cast<intptr_t>(text.c_str()));
    else
        GpcmdDispatch(sess, text.c_str());
}

// ---- Inline commands ----

void CmdCancel(EditCmd &c)
{
    // The question is asked if the task has changes and the variable holds exactly "TRUE"; with
    // other values the changes are dropped without asking.
    if (TaskIsModified(c.task) && strcmp(VarStoreGet(c.sess, "ZPROMPTONCANCEL"), "TRUE") == 0) {
        SessBeep(c.sess);
        OS_msg_yes_no(c.sess, "Do you really want to exit without saving changes?");
        // An answer other than "YES" leaves the task as it was, still marked as modified.
        if (strcmp(VarStoreGet(c.sess, "ZYESNOANSWER"), "YES") != 0)
            return;
    }
    // The flag is cleared first so that END meets an unmodified task. END has no route in the edit
    // table, so the nested dispatch hands it to the general dispatcher; c.task may be gone when it
    // returns.
    TaskSetModified(c.task, 0);
    EpcmdDispatch(c.sess, "end");
}

void CmdCaps(EditCmd &c)
{
    std::string op = FirstWordUpper(c.operands);
    if (op.empty()) {
        SessMsg(c.sess, "EPCMD30", "CAPS requires one parameter, ON or OFF.");
        return;
    }
    if (op != "ON" && op != "OFF") {
        SessMsg(c.sess, "EPCMD25", "CAPS parameter must be ON or OFF");
        return;
    }
    FileProf *prof = TaskGetProfile(c.task);
    if (!prof)
        return;
    // Both fields are set together, so the stored mode and the one in effect agree from here on.
    prof->CapsMode = prof->CapsInEffect = op == "ON" ? 1 : 0;
    WriteProfile(c.task);
}

// Recolours every line with the loaded colorization, or drops the colours.
void RecolourAll(TaskRec *task, bool loaded)
{
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l)) {
        if (loaded)
            LineColorize(task, l);
        else
            LineFreeColorBuf(task, l);
    }
    TaskSetRepaint(task, 1);
}

// Loads the named colorization into the profile, or drops it for NONE, then recolours the task's
// lines to match. The name is stored and written once loading has succeeded.
void CmdColormap(EditCmd &c)
{
    if (c.operands.empty()) {
        SessMsg(c.sess, "EPCMD40", "COLORMAP requires one parameter:  P1 = colorization-type");
        return;
    }
    FileProf *prof = TaskGetProfile(c.task);
    if (!prof)
        return;
    // The old specification is freed before the new one is loaded, and the pointer is cleared at
    // once so that the paths below which load nothing do not leave it pointing at freed memory.
    ClrSpecFree(prof->ColorSpec);
    prof->ColorSpec = nullptr;
    std::string name = TrimRight(c.operands);
    // The upper-cased copy serves the comparison with NONE alone; the name is loaded and stored in
    // the case it was typed.
    if (Upper(name) == "NONE") {
        prof->Color[0] = '\0';
        WriteProfile(c.task);
    } else if (name.size() > sizeof(prof->Color) - 1) {
        SessMsg(c.sess, "EPCMD35", "COLORMAP name too long.");
    } else if ((prof->ColorSpec = ClrSpecLoad(c.sess, name.c_str())) != nullptr) {
        snprintf(prof->Color, sizeof(prof->Color), "%s", name.c_str());
        WriteProfile(c.task);
    }
    // Reached on each path after the old specification was freed, because the colours in the lines
    // came from it and must be rebuilt or dropped.
    RecolourAll(c.task, prof->ColorSpec != nullptr);
}

// COPY, CUT and DELETE without operands work on the selection or the cursor line.
bool HasSelectionTarget(const TaskRec *task)
{
    // Rows count from 1; a smaller cursor row means the cursor is on no data row, and there is
    // then no line to fall back on.
    return TaskHasSelection(task) || TaskGetCursorRow(task) >= 1;
}

void CmdCopy(EditCmd &c)
{
    if (!HasSelectionTarget(c.task)) {
        SessMsg(c.sess, "EPCMD45", "No selection");
        return;
    }
    SelectCopy(c.task);
    // The copied text no longer needs its marking, so the selection is taken off once the copy is
    // made.
    SelectClear(c.task);
}

void CmdCut(EditCmd &c)
{
    if (!HasSelectionTarget(c.task)) {
        SessMsg(c.sess, "EPCMD50", "No selection");
        return;
    }
    SelectCut(c.task);
}

void CmdDelete(EditCmd &c)
{
    // With operands this is a line command by number or label text, handled by LineDeleteCmd
    // without regard to a selection.
    if (!c.operands.empty()) {
        LineDeleteCmd(c.task, c.ops());
        return;
    }
    if (!HasSelectionTarget(c.task)) {
        SessMsg(c.sess, "EPCMD55", "No selection");
        return;
    }
    SelectDelete(c.task);
}

void CmdHelp(EditCmd &c)
{
    if (c.operands.empty()) {
        DlgHelpEditOpen(c.sess);
        return;
    }
    // The text goes straight to the general dispatcher. Through EpcmdDispatch the word HELP would
    // be found in the edit table again and lead back here.
    std::string text = "HELP " + c.operands;
    GpcmdDispatch(c.sess, text.c_str());
}

void CmdHex(EditCmd &c)
{
    TaskRec *task = c.task;
    // Without an operand the view is toggled. With one, ON switches it on and another word
    // switches it off, without a message.
    bool on = c.operands.empty() ? !TaskIsHexView(task) : FirstWordUpper(c.operands) == "ON";
    if (on) {
        // The rest of the file is loaded before the hex rows are built, so that lines still to
        // come are not left without them.
        FileLoadRest(task);
        TaskReset(task, "HX");
        // Rows that already exist are removed first; otherwise a second HEX ON would add another
        // set to the lines.
        TaskRemoveHexRows(task);
        TaskSetHexView(task, 1);
        TaskHexAllOn(task);
    } else {
        TaskRemoveHexRows(task);
        TaskSetHexView(task, 0);
    }
    TaskBuildFrame(task);
    TaskSetRefresh(task, 1);
    TaskSetRepaint(task, 1);
    SessLayoutWindows(c.sess);
}

void CmdHide(EditCmd &c)
{
    std::string op = FirstWordUpper(c.operands);
    if (op.empty()) {
        SessMsg(c.sess, "EPCMD58", "HIDE requires one parameter:  P1 = X or EX");
        return;
    }
    if (op != "X" && op != "EX") {
        SessMsg(c.sess, "EPCMD57", "Valid parameter for HIDE is X or EX");
        return;
    }
    TaskSetHideMarkers(c.task, 1);
    TaskBuildFrame(c.task);
    TaskSetRefresh(c.task, 1);
    TaskSetRepaint(c.task, 1);
}

// Takes a line number and the text behind it. "12 abc" gives 2 digits, number "12" and data at 3:
// the line is located first, then "abc" goes to TaskDataLine, which relies on that position.
void CmdInsertLine(EditCmd &c)
{
    const std::string &ops = c.operands;
    size_t digits = 0;
    // Stopping at 15 digits keeps the number within the range of stoll, which would throw on
    // overflow. A 16th digit counts as the start of the data.
    while (digits < ops.size() && digits < 15 && std::isdigit(static_cast<unsigned char>(ops[digits])))
        digits++;
    std::string number = ops.substr(0, digits);
    // The digit count is tested first because stoll throws on an empty string. Zero is refused as
    // a line number.
    bool valid = digits > 0 && std::stoll(number) > 0;
    size_t data = ops.find_first_not_of(' ', digits);
    // This runs before the check for data, so a valid number alone still performs the locate and
    // then gets the message.
    if (valid)
        LineLocateCmd(c.task, number.c_str());
    if (!valid || data == std::string::npos) {
        SessMsg(c.sess, "EPCMD60", "INSERTLINE requires two parameters:  P1 = line-number,  P2 = line-data");
        return;
    }
    TaskDataLine(c.task, ops.c_str() + data);
}

// The numbering settings of one NUMBER type. A bound or column of -1 stands
// for the profile's maximum record length.
struct NumberSetting {
    // The full name and a short form; the second is null where a type has no short form.
    const char *names[2];
    int32_t type, autoMode, start, increment, colStart, colEnd, boundLeft, boundRight, offset;
    // Where this is not 0, msgId and msgText must be filled in, since CmdNumber shows them when
    // the length differs.
    int32_t needRecLen; // 0: any record length
    const char *msgId;
    const char *msgText;
};

// The columns follow the field order above. STANDARD, for example, is type 2, numbers from 100 by
// 100 in columns 73 to 80, leaves the bounds at 1 to 72 with offset 0, and needs records of 80.
const NumberSetting kNumberSettings[] = {
    {{"COBOL", "COB"}, 1, 2, 100, 100, 1, 6, 7, -1, 6, 0, nullptr, nullptr},
    {{"STANDARD", "STD"}, 2, 2, 100, 100, 73, 80, 1, 72, 0, 80, "EPCMD65",
     "File profile record length must be set to 80 for number type STANDARD."},
    {{"COB+STD", nullptr}, 3, 2, 100, 100, 1, 6, 7, 72, 6, 80, "EPCMD70",
     "File profile record length must be set to 80 for number type COB+STD."},
    {{"OFF", nullptr}, 0, 0, 0, 0, 0, 0, 1, -1, 0, 0, nullptr, nullptr},
};

const NumberSetting *FindNumberSetting(const std::string &word)
{
    for (const NumberSetting &s : kNumberSettings)
        for (const char *name : s.names)
            if (name && word == name)
                return &s;
    return nullptr;
}

// Copies the setting into the profile, brings the lines in step with it, and then writes the
// profile. The fields must be set before the renumbering, which works from the task's profile.
void ApplyNumberSetting(TaskRec *task, FileProf *prof, const NumberSetting &s)
{
    int32_t maxRec = TaskGetMaxRecLen(task);
    prof->NumberType = s.type;
    prof->NumberAuto = s.autoMode;
    prof->NumberStart = s.start;
    prof->NumberIncrement = s.increment;
    prof->NumberColStart = s.colStart;
    prof->NumberColEnd = s.colEnd;
    prof->BoundLeft = s.boundLeft;
    // COBOL with a maximum record length of 120 gets the bounds 7 to 120; COB+STD keeps its fixed
    // 72.
    prof->BoundRight = s.boundRight < 0 ? maxRec : s.boundRight;
    prof->Offset = s.offset;
    // A real number type writes numbers into the file's lines; for OFF just the internal numbering
    // is refreshed.
    if (s.type != 0)
        FileRenumber(task);
    else
        TaskRenumberData(task);
    WriteProfile(task);
    // Scrolls the view by the offset, so that with COBOL the 6 number columns lie to the left of
    // what is shown.
    TaskSetLeftCol(task, prof->Offset);
    TaskSetRepaint(task, 1);
}

void CmdNumber(EditCmd &c)
{
    if (c.operands.empty()) {
        SessMsg(c.sess, "EPCMD85", "NUMBER requires one parameter: P1 = COBOL | STANDARD | COB+STD | OFF");
        return;
    }
    std::string ops = Upper(c.operands);
    std::string word = FirstWordUpper(ops);
    // ON is an optional lead-in: "ON COB" finds ON at 0, continues at 3 and takes COB as the type.
    // ON alone leaves an empty word, which matches no setting and ends in EPCMD80.
    if (word == "ON") {
        size_t next = ops.find_first_not_of(' ', ops.find("ON") + 2);
        word = next == std::string::npos ? std::string() : FirstWordUpper(ops.substr(next));
    }
    if (word == "OTHER") {
        SessMsg(c.sess, "EPCMD75", "Use menu OPTIONS, item FILE PROFILES to set line number type OTHER.");
        return;
    }
    const NumberSetting *s = FindNumberSetting(word);
    if (!s) {
        SessMsg(c.sess, "EPCMD80", "NUMBER parameter must be one of COBOL | STANDARD | COB+STD | OFF");
        return;
    }
    // Tested before the profile is touched, so a refused type leaves the numbering and bounds as
    // they were.
    if (s->needRecLen && TaskGetMaxRecLen(c.task) != s->needRecLen) {
        SessMsg(c.sess, s->msgId, s->msgText);
        return;
    }
    if (FileProf *prof = TaskGetProfile(c.task))
        ApplyNumberSetting(c.task, prof, *s);
}

void CmdProfile(EditCmd &c)
{
    // A missing name is replaced by an empty string below, since a null must not reach the %s of
    // the message.
    const char *name = FileProfGetName(TaskGetProfile(c.task));
    SessMsgf(c.sess, "EPCMD90", "File Profile '%s' is in use, you can view it but you can not modify it.",
             name ? name : "");
    DlgFpEditStart(c.sess, name ? name : "");
}

// An ON/OFF operand: 1 on, 0 off, the toggled value without one, -1 for another word.
int OnOffOperand(const EditCmd &c, int current)
{
    // The result doubles as an error sign, so callers must test for a negative value before using
    // it as a flag.
    std::string op = FirstWordUpper(c.operands);
    if (op.empty())
        return !current;
    if (op == "ON")
        return 1;
    if (op == "OFF")
        return 0;
    return -1;
}

void CmdRuler(EditCmd &c)
{
    int on = OnOffOperand(c, TaskIsRulerOn(c.task));
    if (on < 0) {
        SessMsg(c.sess, "EPCMD95", "RULER has one optional parameter:  P1 = ON | OFF");
        return;
    }
    // The field bar and the flag are changed before the grid is computed, so that the computation
    // sees the new state.
    TaskShowFieldbar(c.task, on);
    TaskSetRulerOn(c.task, on);
    CmdComputeGrid(c.sess);
    if (on)
        TaskInvalidateRows(c.task, 1, SessGetScreenRows(c.sess), 1);
    else
        TaskBuildFrame(c.task);
    SessLayoutWindows(c.sess);
}

void CmdSave(EditCmd &c)
{
    // Operands are refused rather than ignored, so that "SAVE newname" does not overwrite the
    // current file.
    if (!c.operands.empty()) {
        SessMsg(c.sess, "EPCMD100", "SAVE does not take parameters. Use SAVEAS to save under new name.");
        return;
    }
    FileSave(c.task, 0);
}

void CmdShowEol(EditCmd &c)
{
    int on = OnOffOperand(c, TaskIsShowEol(c.task));
    if (on < 0)
        SessMsg(c.sess, "EPCMD105", "SHOWEOL parameter must be ON or OFF");
    else
        TaskSetShowEol(c.task, on);
    TaskSetRepaint(c.task, 1);
}

void CmdTabs(EditCmd &c)
{
    SessMsg(c.sess, "EPCMD110",
            "Edit does not support the TABS primary command.\n\nUse PROFILE command to view current file "
            "profile (see field 'TabKeyStopsAt').");
}

void CmdMergeMsg(EditCmd &c)
{
    // Null stands for a call without operands. Otherwise variables in the text are replaced first,
    // with the result limited to the size of the local buffer.
    if (c.operands.empty()) {
        MergeMsgCmd(c.task, nullptr);
        return;
    }
    char buf[EPCMD_TEXT_MAX];
    DsnVarsSubstitute(c.sess, c.operands.c_str(), buf, sizeof(buf));
    MergeMsgCmd(c.task, buf);
}

// ---- Reloading a task's file (CHARSET, CHANGEFP) ----

std::string ReopenCommand(TaskRec *task)
{
    // Keeps the mode as well as the path, so a browsed file is not reopened for editing.
    return std::string(TaskIsBrowse(task) ? "browse " : "edit ") + TaskGetPath(task);
}

// Ends the task with the hold flag set (so that ending it does not end the
// program), then runs the open command; profileName, when given, is used
// for the new load instead of the file type.
void ReloadTask(SessionRec *sess, TaskRec *task, const char *profileName, bool dropCodDialog)
{
    // All that is needed from the task is read up front: the "end" below destroys it, and the
    // pointer must not be used after that.
    std::string reopen = ReopenCommand(task);
    bool hex = TaskIsHexView(task);
    int cmdLine = SessIsCmdLineStart(sess);
    int hold = SessIsHoldMode(sess);
    SessSetHoldMode(sess, 1);
    if (dropCodDialog) {
        // Removes the COD dialog if it is the activity directly before this one, so that ending
        // the task does not return to it.
        ActivityRec *prev = SessGetPrevActivity(sess);
        if (prev && strcmp(prev->kind, "dialog") == 0 && strcmp(prev->name, "COD") == 0)
            SessRemovePrevActivity(sess);
    }
    // Both saved session settings are put back right after the end and before the file is
    // reopened, so the new task starts under the same conditions as the old one.
    GpcmdDispatch(sess, "end");
    SessSetCmdLineStart(sess, cmdLine);
    SessSetHoldMode(sess, hold);
    // The variable is set for this one open and emptied afterwards, so that files opened later are
    // not loaded under the same profile.
    if (profileName)
        VarStorePut(sess, "ZPROFILE", profileName);
    GpcmdDispatch(sess, reopen.c_str());
    if (profileName)
        VarStorePut(sess, "ZPROFILE", "");
    // The hex view belonged to the ended task, so it is switched on again in whichever task is
    // current after the reopening.
    if (hex)
        EpcmdDispatch(sess, "hex on");
}

void CmdCharset(EditCmd &c) { EpcmdCharset(c.task, c.ops()); }
void CmdChangeFp(EditCmd &c) { EpcmdChangeFp(c.task, c.ops()); }

// ---- The handler table ----

using EditHandler = void (*)(EditCmd &);

// The handler is a plain function pointer, so the lambdas in the table must not capture anything;
// what they need comes through the EditCmd.
struct EditRoute {
    EpcmdCode code;
    EditHandler run;
};

// One row per edit code, in code order, so that a code indexes its own row.
constexpr EditRoute kRoutes[] = {
    {EP_BOTTOM, [](EditCmd &c) { EditBottom(c.task); }},
    {EP_BOUNDS, [](EditCmd &c) { TaskBounds(c.task, c.ops()); }},
    {EP_CANCEL, CmdCancel},
    {EP_CAPS, CmdCaps},
    {EP_CHANGE, [](EditCmd &c) { FindChangeCmd(c.task, c.ops()); }},
    {EP_CHANGEFP, CmdChangeFp},
    {EP_CHARSET, CmdCharset},
    {EP_COLORMAP, CmdColormap},
    {EP_COLSCOPY, [](EditCmd &c) { ColsCopy(c.task, c.ops()); SelectClear(c.task); }},
    {EP_COLSCUT, [](EditCmd &c) { ColsCut(c.task, c.ops()); }},
    {EP_COLSDELETE, [](EditCmd &c) { ColsDelete(c.task, c.ops()); }},
    {EP_COLSINSERT, [](EditCmd &c) { ColsInsert(c.task, c.ops()); }},
    {EP_COLSPASTE, [](EditCmd &c) { SelectClear(c.task); ColsPaste(c.task, c.ops()); }},
    {EP_COPY, CmdCopy},
    {EP_COPYL, [](EditCmd &c) { TaskCopyLines(c.task, c.ops()); }},
    {EP_CREATE, [](EditCmd &c) { TaskCreateCmd(c.task, c.ops()); }},
    {EP_CURSOR, [](EditCmd &c) { CursorToCommandLine(c.task); }},
    {EP_CURSORMOVE, [](EditCmd &c) { CursorMoveCmd(c.task, c.ops()); }},
    {EP_CUT, CmdCut},
    {EP_DATA, [](EditCmd &c) { CharDataCmd(c.task, c.ops()); }},
    {EP_DATALINE, [](EditCmd &c) { TaskDataLine(c.task, c.opsOrEmpty()); }},
    {EP_DELEOL, [](EditCmd &c) { CharDeleteToEol(c.task); }},
    {EP_DELETE, CmdDelete},
    {EP_DELWORD, [](EditCmd &c) { CharDeleteWord(c.task); }},
    {EP_DOWN, [](EditCmd &c) { PageDown(c.task, c.ops()); }},
    {EP_ENTER, [](EditCmd &c) { EditEnterProcess(c.task); }},
    {EP_EXCLUDE, [](EditCmd &c) { FindExcludeCmd(c.task, c.ops()); }},
    {EP_EXPORT, [](EditCmd &c) { SelectExport(c.task, c.ops(), EXPORT_ASK); }},
    {EP_FIND, [](EditCmd &c) { FindCmd(c.task, c.ops()); }},
    {EP_FINDHK, [](EditCmd &c) { TaskSetFindHk(c.task, !TaskIsFindHk(c.task)); }},
    {EP_FLIP, [](EditCmd &c) { FindFlipCmd(c.task); }},
    {EP_HELP, CmdHelp},
    {EP_HEX, CmdHex},
    {EP_HEXIN, [](EditCmd &c) { CharHexIn(c.task, c.ops()); }},
    {EP_HIDE, CmdHide},
    {EP_IMPORT, [](EditCmd &c) { TaskImport(c.task, c.ops()); }},
    {EP_INSERTLINE, CmdInsertLine},
    {EP_LABELSRESTORE, [](EditCmd &c) { LabelsRestore(c.task); }},
    {EP_LABELSSAVE, [](EditCmd &c) { LabelsSave(c.task); }},
    {EP_LEFT, [](EditCmd &c) { PageLeft(c.task, c.ops()); }},
    {EP_LOCATE, [](EditCmd &c) { LineLocateCmd(c.task, c.ops()); }},
    {EP_MATCH, [](EditCmd &c) { TaskMatch(c.task); }},
    {EP_MERGEMSG, CmdMergeMsg},
    {EP_NOTELINE, [](EditCmd &c) { TaskNoteLine(c.task, c.opsOrEmpty()); }},
    {EP_NUMBER, CmdNumber},
    {EP_PASTE, [](EditCmd &c) { SelectPaste(c.task, c.ops()); }},
    {EP_PRINT, [](EditCmd &c) { SelectPrint(c.task, c.ops()); }},
    {EP_PROFILE, CmdProfile},
    {EP_RCHANGE, [](EditCmd &c) { FindRchangeCmd(c.task); }},
    {EP_RECOLOR, [](EditCmd &c) { TaskApplyColors(c.task); }},
    {EP_RENUMBER, [](EditCmd &c) { FileRenumber(c.task); }},
    {EP_REPLACE, [](EditCmd &c) { TaskReplaceCmd(c.task, c.ops()); }},
    {EP_RESET, [](EditCmd &c) { TaskReset(c.task, c.ops()); }},
    {EP_RFIND, [](EditCmd &c) { FindRfindCmd(c.task, c.ops()); }},
    {EP_RIGHT, [](EditCmd &c) { PageRight(c.task, c.ops()); }},
    {EP_RULER, CmdRuler},
    {EP_SAVE, CmdSave},
    {EP_SAVEAS, [](EditCmd &c) { SaveAs(c.sess, c.ops()); }},
    {EP_SELECT, [](EditCmd &c) { SelectCommand(c.task, c.ops()); }},
    {EP_SETEOR, [](EditCmd &c) { TaskSetEor(c.task, c.ops()); }},
    {EP_SHOWEOL, CmdShowEol},
    {EP_SORT, [](EditCmd &c) { TaskSort(c.task, c.ops()); }},
    {EP_STOLOWER, [](EditCmd &c) { SelectToLower(c.task); }},
    {EP_STOUPPER, [](EditCmd &c) { SelectToUpper(c.task); }},
    {EP_SXCLUDE, [](EditCmd &c) { SelectExclude(c.task); }},
    {EP_TAGFIND, [](EditCmd &c) { TagFindCommand(c.task, c.ops()); }},
    {EP_TEMPLATE, [](EditCmd &c) { TemplateEntry(c.task, c.ops()); }},
    {EP_TABS, CmdTabs},
    {EP_TOP, [](EditCmd &c) { EditTop(c.task); }},
    {EP_UNDO, [](EditCmd &c) { UndoCommand(c.sess, c.ops()); }},
    {EP_UNNUMBER, [](EditCmd &c) { EditUnnumber(c.task, c.ops()); }},
    {EP_UP, [](EditCmd &c) { PageUp(c.task, c.ops()); }},
};
// Dispatch indexes the table by code without a range check, so a new code without its row would
// read past the end or run the wrong handler. These two checks stop the build instead.
static_assert(sizeof kRoutes / sizeof kRoutes[0] == EP_COUNT, "one route per edit code");
static_assert(RouteRowsFollowCodes(kRoutes), "the routes follow the edit codes' order");

// The command's changes form one undo step. A command may end its task (END,
// CANCEL, CHARSET): then the group ended with the task and is left alone; a
// task found at the same address is a new one whose group was never opened.
void Dispatch(EditCmd &c, int32_t code)
{
    // The pointer is kept to compare against after the handler has run; at that point it may no
    // longer lead to a live task.
    TaskRec *task = c.task;
    UndoGroupGuard group(task);
    kRoutes[code].run(c);
    // The order of the tests matters: the session is asked first whether the task still exists,
    // and the undo state is looked at just when it does. LeaveOpen then keeps the guard from
    // closing a group in a task that is gone or new.
    if (!SessHasTask(c.sess, task) || !UndoGroupIsOpen(task))
        group.LeaveOpen();
}

void RunEditCommand(SessionRec *sess, TaskRec *task, const std::string &cmd)
{
    // Relies on a command that is not empty, which EpcmdNextCommand guarantees by starting at a
    // character that is neither a blank nor ';'.
    if (cmd[0] == ':' || cmd[0] == '.') {
        RunLineCommand(task, cmd);
        return;
    }
    EditCmd c{sess, task, {}, {}};
    SplitCommand(cmd, c);
    // A negative index means that the word is not an edit command; it is then passed on as a
    // general one, outside an undo group of this dispatcher.
    int index = CmdTableLookup(sess, EpcmdTable, c.word.c_str());
    if (index >= 0)
        Dispatch(c, EpcmdTable[index].code);
    else if (!c.word.empty())
        ForwardToGeneral(sess, c);
}

} // namespace

void EpcmdDispatch(SessionRec *sess, const char *text)
{
    if (!sess || !text)
        return;
    // The longest text accepted is 1023 characters, which leaves room for the terminator in
    // buffers of EPCMD_TEXT_MAX.
    if (strlen(text) >= EPCMD_TEXT_MAX) {
        SessMsgf(sess, "EPCMD5", "Command starting with '%.16s...' exceeds max command string length allowed.",
                 text);
        return;
    }
    // The chain is copied because its commands may change or free the caller's text while later
    // commands still wait to be cut from it. Handlers such as CANCEL also call this function
    // again, and each call keeps its own chain and position.
    const std::string chain = text;
    TaskRec *task = SessGetCurTask(sess);
    size_t pos = 0, start = 0;
    std::string cmd;
    while (task && EpcmdNextCommand(chain, &pos, &start, &cmd)) {
        RunEditCommand(sess, task, cmd);
        // A command may end or replace the task, so it is fetched anew each time. The rest of the
        // chain runs in the task that is current then, or is dropped when there is none.
        task = SessGetCurTask(sess);
        if (task)
            HonourScreenFlags(task);
    }
    if (task) {
        // One more batch of the file is loaded after the chain, and the flags are honoured again
        // because the loading may have set them.
        FileLoadBatch(task);
        HonourScreenFlags(task);
    }
}

bool EpcmdNextCommand(const std::string &chain, size_t *pos, size_t *start, std::string *cmd)
{
    // In "top;; find 'a;b' ;save" the first call gives "top" and leaves *pos at 3; the second
    // skips to 6, gives "find 'a;b'" and stops at 17. *pos rests on the ';', which the following
    // call skips.
    size_t from = *pos < chain.size() ? chain.find_first_not_of(" ;", *pos) : std::string::npos;
    if (from == std::string::npos) {
        *pos = chain.size();
        return false;
    }
    // The end lies behind from, since the character there is no ';'. So the command has at least
    // one character and *pos moves forward on each success, which ends the caller's loop.
    size_t end = CommandEnd(chain, from);
    *start = from;
    *cmd = TrimRight(chain.substr(from, end - from));
    *pos = end;
    return true;
}

void EpcmdCharset(TaskRec *task, const char *operands)
{
    SessionRec *sess = TaskGetSession(task);
    std::string op = FirstWordUpper(operands ? operands : "");
    if (op.empty()) {
        SessMsg(sess, "CHARSET25", "command requires one parameter:  P1 = [ebcdic | ascii]");
        return;
    }
    // Reloading reads the file again and would lose unsaved changes, so a modified task is
    // refused.
    if (TaskIsModified(task)) {
        SessMsgf(sess, "CHARSET10", "'%s' modified, can not change charset.\n\nInvoke CANCEL, then reload.",
                 TaskGetPath(task));
        return;
    }
    FileProf *prof = TaskGetProfile(task);
    if (!prof)
        return;
    // In CharsetFile the value 2 means EBCDIC, while 0 and 1 both count as ASCII.
    if (op == "EBCDIC") {
        if (prof->CharsetFile == 2) {
            SessMsgf(sess, "CHARSET12", "'%s' already loaded as EBCDIC, command ignored", TaskGetPath(task));
            return;
        }
        prof->CharsetFile = 2;
    } else if (op == "ASCII") {
        if (prof->CharsetFile == 0 || prof->CharsetFile == 1) {
            SessMsgf(sess, "CHARSET15", "'%s' already loaded as ASCII, command ignored", TaskGetPath(task));
            return;
        }
        // Going back to ASCII takes over the display's character set instead of a fixed value.
        prof->CharsetFile = prof->CharsetDisplay;
    } else {
        SessMsg(sess, "CHARSET20", "parameter must be one of:  ebcdic | ascii");
        return;
    }
    // The profile is written before the reload, so that the file is opened again under the new
    // setting.
    FileProfWrite(sess, prof, 1);
    // The name is copied because the message below needs it after the reload, when the old task's
    // profile pointer can no longer be relied on.
    std::string profName = prof->Name;
    ReloadTask(sess, task, nullptr, true);
    SessMsgf(sess, "CHARSET22", "Character set for all files of type %s is now %s.", profName.c_str(),
             op.c_str());
    SessSetTitle(sess, nullptr);
}

void EpcmdChangeFp(TaskRec *task, const char *operands)
{
    SessionRec *sess = TaskGetSession(task);
    std::string name = FirstWordUpper(operands ? operands : "");
    if (name.empty()) {
        SessMsg(sess, "CHANGEFP10", "command requires one parameter:  P1 = file-profile-name");
        return;
    }
    if (TaskIsModified(task)) {
        SessMsgf(sess, "CHANGEFP5", "'%s' modified, can not change File Profile.", TaskGetPath(task));
        return;
    }
    // Unlike CHARSET this writes no profile: the name is handed over for the one reload. It is
    // held in a local string, so it outlives the task that ends on the way.
    ReloadTask(sess, task, name.c_str(), false);
}
