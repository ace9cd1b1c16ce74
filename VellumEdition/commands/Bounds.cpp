// BOUNDS and SETEOR: the edit bounds of a task's file profile and the record terminator of a RECFM V file.
#include "commands/Bounds.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/CmdHooks.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"

namespace {

// Two commands that act on one task's profile and file. The bounds command turns its operand, or
// without one the profile's numbering, into a left and right column; once both pass the checks
// they are stored in the profile, the profile is written and the BNDS lines are redrawn. The
// terminator command parses its keywords, looks for a reason to refuse and then hands the
// terminator to the file layer. An operand that fails a check ends in a session message and -1
// before anything is changed.
enum { NUMBER_NONE = 0, NUMBER_COBSTD = 3 };

struct Bounds {
    int32_t left, right;
};

// The bounds a profile's numbering leaves free for data.
Bounds DefaultBounds(const TaskRec *task)
{
    const FileProf *prof = TaskGetProfile(task);
    int32_t maxRec = TaskGetMaxRecLen(task);
    int32_t type = TaskGetNumberType(task);
    if (type == NUMBER_NONE)
        return {1, maxRec};
    // Columns 1 to 6 and 73 to 80 hold numbers here, so the data columns are fixed whatever the
    // record length is.
    if (type == NUMBER_COBSTD)
        return {7, 72};
    // A number field that does not start in column 1 is taken to lie behind the data: a start of
    // 73 gives the bounds 1 and 72.
    int32_t colStart = TaskGetNumberColStart(task);
    if (colStart != 1)
        return {1, colStart - 1};
    // The numbers come first, so data starts right after them: a field that ends in column 6 gives
    // a left bound of 7.
    return {(prof ? prof->NumberColEnd : 0) + 1, maxRec};
}

// Cuts the next blank-separated word from *pos.
std::string NextWord(const char *&pos)
{
    // The caller's pointer itself moves on, so a second call yields the second operand. At the end
    // of the text the result is an empty word.
    while (*pos == ' ')
        pos++;
    const char *start = pos;
    while (*pos && *pos != ' ')
        pos++;
    return std::string(start, pos);
}

// A bound operand: digits (kept below 10^9) or "*" for the current bound.
bool ParseBound(const std::string &word, int32_t current, int32_t *value)
{
    if (word == "*") {
        *value = current;
        return true;
    }
    // A missing operand fails here, so a lone left bound is answered with the message about parm
    // two.
    if (word.empty())
        return false;
    int64_t v = 0;
    for (char c : word) {
        // A sign is not a digit, so "-5" is refused as not being a number. The cast keeps isdigit
        // defined for bytes above 127.
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        if (v < 1000000000)
            v = v * 10 + (c - '0');
    }
    *value = static_cast<int32_t>(v);
    return true;
}

// The bounds an operand asks for; false after a message.
bool BoundsFromOperand(TaskRec *task, const char *operand, Bounds *out)
{
    SessionRec *sess = TaskGetSession(task);
    const char *pos = operand;
    if (!ParseBound(NextWord(pos), TaskGetBoundLeft(task), &out->left)) {
        SessMsg(sess, "TASK120", "BOUNDS: parm one must be number or asterisk.");
        return false;
    }
    if (out->left < 1) {
        SessMsg(sess, "TASK115", "BOUNDS: left bound may not be 0");
        return false;
    }
    if (!ParseBound(NextWord(pos), TaskGetBoundRight(task), &out->right)) {
        SessMsg(sess, "TASK125", "BOUNDS: parm two must be number or asterisk.");
        return false;
    }
    // A right bound taken over with "*" is checked too, so it is refused if it lies beyond the
    // record length.
    if (out->right > TaskGetMaxRecLen(task)) {
        SessMsg(sess, "TASK122", "BOUNDS: right bound may not exceed max record length.");
        return false;
    }
    // Equal bounds pass and leave one column. With the left bound at least 1, this also keeps the
    // right one at least 1, which DrawBndsLine needs for its indexes.
    if (out->left > out->right) {
        SessMsg(sess, "TASK130", "BOUNDS: right bound must greater or equal to left bound");
        return false;
    }
    return true;
}

// Null and all blanks both count as no operand: TaskBounds then takes the defaults, while
// TaskSetEor shows the correct form.
bool IsBlankOperand(const char *operand)
{
    if (!operand)
        return true;
    while (*operand == ' ')
        operand++;
    return *operand == '\0';
}

// A BNDS line shows the bounds as "<" and ">" over right-bound columns of blanks.
void DrawBndsLine(TaskRec *task, LineRec *line, Bounds b)
{
    // The text must have room for b.right bytes before memset fills them, so a line that cannot
    // grow is not drawn.
    if (LineIncreaseLength(task, line, b.right) != 0)
        return;
    char *text = LineGetText(line);
    std::memset(text, ' ', static_cast<size_t>(b.right));
    // Bounds 3 and 8 give two blanks, "<", four blanks and ">". With equal bounds the ">" replaces
    // the "<".
    text[b.left - 1] = '<';
    text[b.right - 1] = '>';
    LineSetLength(line, b.right);
}

// ---- SETEOR ----

const char kEorForm[] = "Correct form: SETEOR  CR | LF | CR+LF  [MIXEXTOK]";

struct EorRequest {
    std::string terminator; // "" when the operand named none
    bool mixExtOk = false;
};

// Reads the keywords from left to right; false at a position where none starts.
bool ParseEor(const char *operand, EorRequest *req)
{
    // CR+LF must come before CR; otherwise CR would match first and the parse would fail at the
    // plus sign.
    static const char *const kWords[] = {"CR+LF", "LF", "CR", "MIXEXTOK"};
    std::string text = operand;
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ') {
            pos++;
            continue;
        }
        const char *match = nullptr;
        // Words match by their beginning and need no blank between them, so "LFMIXEXTOK" is read
        // as two keywords.
        for (const char *word : kWords)
            if (text.compare(pos, std::strlen(word), word) == 0) {
                match = word;
                break;
            }
        if (!match)
            return false;
        // A later terminator replaces an earlier one: "CR LF" ends up as LF.
        if (std::strcmp(match, "MIXEXTOK") == 0)
            req->mixExtOk = true;
        else
            req->terminator = match;
        pos += std::strlen(match);
    }
    // MIXEXTOK alone names no terminator and so fails.
    return !req->terminator.empty();
}

std::string UpperOf(const char *s)
{
    std::string out = s ? s : "";
    for (char &c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Why the terminator cannot change; "" when it can.
std::string EorRefusal(TaskRec *task, const EorRequest &req)
{
    const char *name = FileProfGetName(TaskGetProfile(task));
    char text[512];
    if (!req.mixExtOk && UpperOf(name) != UpperOf(TaskGetExt(task))) {
        std::snprintf(text, sizeof text,
                      "Active File Profile '%s' does not match file extension '%s', use parameter MIXEXTOK to "
                      "override.",
                      name ? name : "", TaskGetExt(task));
        return text;
    }
    switch (TaskGetRecfm(task)) {
    case 'F': return "RECFM=F files do not have an EOR";
    case 'R': return "RECFM=RDP files do not have an EOR";
    default: break;
    }
    if (!TaskGetFileState(task))
        return "File not active";
    return "";
}

} // namespace

int TaskBounds(TaskRec *task, const char *operand)
{
    FileProf *prof = TaskGetProfile(task);
    if (!task || !prof)
        return -1;
    Bounds b;
    if (IsBlankOperand(operand))
        b = DefaultBounds(task);
    else if (!BoundsFromOperand(task, operand, &b))
        return -1;
    FileProfSetBoundLeft(prof, b.left);
    FileProfSetBoundRight(prof, b.right);
    FileProfWrite(TaskGetSession(task), prof, 1);
    // The whole list is walked because more than one BNDS line may be present, and each has to
    // show the new bounds.
    for (LineRec *line = TaskGetFirstLine(task); line; line = ListNextAs(line))
        if (LineGetType(line) == LINE_BNDS)
            DrawBndsLine(task, line, b);
    TaskSetRepaint(task, 1);
    return 0;
}

int TaskSetEor(TaskRec *task, const char *operand)
{
    SessionRec *sess = TaskGetSession(task);
    EorRequest req;
    // The blank test must come first: ParseEor builds a string from the pointer, which may not be
    // null.
    if (IsBlankOperand(operand) || !ParseEor(operand, &req)) {
        SessMsg(sess, "TASK135", kEorForm);
        return -1;
    }
    std::string refusal = EorRefusal(task, req);
    if (!refusal.empty()) {
        SessMsgf(sess, "TASK135", "%s\n\nEOR type not changed for file:\n\n      %s", refusal.c_str(),
                 TaskGetPath(task));
        return -1;
    }
    // When the file layer reports no change, the modified flag stays as it is and the command
    // still succeeds.
    if (FileSetTerminator(task, req.terminator.c_str())) {
        TaskSetModified(task, 1);
        CmdShowStatus(sess);
    }
    return 0;
}
