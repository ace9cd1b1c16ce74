// TF: reflows a paragraph of plain text to a width, keeping its indentation
// and the hanging indentation of a bulleted or numbered first line.
#include "commands/LineCmdDispatch.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/Charset.h"
#include "core/Frame.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/TaskHooks.h"
#include "core/TaskLine.h"
#include "core/Undo.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"

namespace {

// The longest output line and the widest flow TF allows.
constexpr int32_t kFlowLimit = 1000;

// The bytes TF looks for, in the file's character set.
struct FlowChars {
    char blank, fullStop, bang, question, less, colon, star, hyphen, paren;
};

// Members are filled by position, so the order of the characters in `ascii` must match the order
// of the members after `blank`. The length passed for conversion leaves out the terminating NUL;
// `conv` is zeroed beforehand and keeps its own.
FlowChars FlowCharsOf(TaskRec *task)
{
    const char ascii[] = ".!?<:*-)";
    char conv[sizeof ascii] = {};
    if (TaskBlankChar(task) == ' ')
        std::copy(ascii, ascii + sizeof ascii, conv);
    else
        CharsetIso8859ToEbcdic(TaskGetSession(task), ascii, conv, static_cast<int32_t>(sizeof ascii - 1));
    return {TaskBlankChar(task), conv[0], conv[1], conv[2], conv[3], conv[4], conv[5], conv[6], conv[7]};
}

// The task's blank tells the character set: any value but the ASCII space counts as EBCDIC.
bool IsEbcdic(TaskRec *task) { return TaskBlankChar(task) != ' '; }

bool IsDigit(TaskRec *task, char c)
{
    return c >= TaskDigit0Char(task) && c <= TaskDigit9Char(task);
}

// EBCDIC letters do not lie in one unbroken range, so they need the table lookup; the two range
// tests hold only for ASCII.
bool IsLetter(TaskRec *task, char c)
{
    if (IsEbcdic(task))
        return EbcIsAlpha(static_cast<unsigned char>(c)) != 0;
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A text of blanks only, or an empty one, gives its full length, which is no valid index of a
// character. Callers that index with the result must rule out blank text first.
int32_t LeadingBlanks(const std::string &text, char blank)
{
    size_t n = text.find_first_not_of(blank);
    return static_cast<int32_t>(n == std::string::npos ? text.size() : n);
}

// The width of the bullet that starts at `at` with the blanks after it; 0 when none.
int32_t BulletWidth(TaskRec *task, const std::string &text, size_t at, const FlowChars &fc)
{
    // `end` moves over the marker and then over the blanks behind it. For "12. Text" at 0 it goes
    // to 2 after the digits, 3 after the full stop and 4 after the blank, so the width is 4.
    size_t end = at;
    auto run = [&](auto pred) {
        while (end < text.size() && pred(text[end]))
            end++;
    };
    char first = text[at];
    if (first == fc.star || first == fc.hyphen) {
        run([&](char c) { return c == fc.star || c == fc.hyphen; });
    } else if (IsDigit(task, first) || IsLetter(task, first)) {
        bool digits = IsDigit(task, first);
        // The run holds digits only or letters only, of any length. "1a. x" is no bullet, because
        // the run stops at the "a", which is neither a full stop nor a closing parenthesis.
        run([&](char c) { return digits ? IsDigit(task, c) : IsLetter(task, c); });
        if (end >= text.size() || (text[end] != fc.fullStop && text[end] != fc.paren))
            return 0;
        end++;
    } else {
        return 0;
    }
    // A marker must be followed by a blank, which keeps "-5" and "1.5" from being taken for
    // bullets.
    if (end >= text.size() || text[end] != fc.blank)
        return 0;
    while (end < text.size() && text[end] == fc.blank)
        end++;
    return static_cast<int32_t>(end - at);
}

bool IsAllBlank(const std::string &text, char blank)
{
    return text.find_first_not_of(blank) == std::string::npos;
}

// The text is copied by length, not up to a NUL, and the copy stays usable after the line itself
// is deleted.
std::string TextOf(const LineRec *line)
{
    return std::string(LineGetText(line), static_cast<size_t>(LineGetLength(line)));
}

// The width TF uses: the count, its default and its limits (notices on the way).
int32_t FlowWidth(TaskRec *task, int32_t width)
{
    SessionRec *sess = TaskGetSession(task);
    // Without a count the flow fills the visible data area: 80 screen columns with 6 line command
    // columns give 73.
    if (width <= 0)
        width = SessGetScreenCols(sess) - TaskGetLcmdCols(task) - 1;
    int32_t maxRec = TaskGetMaxRecLen(task);
    if (width > maxRec) {
        SessMsgf(sess, "TEXTFLOW5",
                 "Requested width exceeds max allowed record length for this file type, using %d.", maxRec);
        width = maxRec;
    }
    if (width > kFlowLimit) {
        SessMsgf(sess, "TEXTFLOW10", "Requested width exceeds TF limit of %d, using %d.", kFlowLimit,
                 kFlowLimit);
        width = kFlowLimit;
    }
    // The right bound narrows the width without a notice. The lower limit of 1 keeps the width
    // positive, which the later conversions to size_t rely on.
    return std::max<int32_t>(1, std::min(width, TaskGetBoundRight(task)));
}

// The refusals of a start line; 0 when the flow may go on.
int CheckStart(TaskRec *task, const std::string &text, int32_t width, char blank)
{
    SessionRec *sess = TaskGetSession(task);
    if (text.empty()) {
        TaskSetCursorCol(task, 1);
        SessMsg(sess, "TEXTFLOW25", "Can not start text flow on empty line.");
        return -1;
    }
    // Only the first `width` columns are looked at. With a width of 72, a line whose text starts
    // in column 80 is refused although it is not blank; the length then decides between the two
    // messages.
    size_t head = std::min<size_t>(text.size(), static_cast<size_t>(width));
    if (IsAllBlank(text.substr(0, head), blank)) {
        TaskSetCursorCol(task, 1);
        if (static_cast<int32_t>(text.size()) > width)
            SessMsg(sess, "TEXTFLOW15", "Line is blank up to text flow column, can not flow.");
        else
            SessMsg(sess, "TEXTFLOW20", "Can not start text flow on blank line.");
        return -1;
    }
    return 0;
}

// The first line starts at `indent`, later ones at `indent + hang`. For "  1. Text" these are 2
// and 3, so the following lines start after 5 blanks.
struct Paragraph {
    int32_t indent = 0;
    int32_t hang = 0;
    std::vector<std::string> texts; // the collected lines, in order
    // Null when the paragraph ran to the end of the list.
    LineRec *place = nullptr;       // the new lines go before this one
};

// Whether a later line continues the paragraph.
bool Continues(const LineRec *line, const std::string &text, const Paragraph &p, const FlowChars &fc)
{
    if (LineGetType(line) != LINE_TEXT || text.empty() || IsAllBlank(text, fc.blank))
        return false;
    int32_t lead = LeadingBlanks(text, fc.blank);
    char c = text[static_cast<size_t>(lead)];
    // A line that starts with one of these characters begins something of its own and is never
    // joined to the text above.
    if (c == fc.less || c == fc.colon || c == fc.fullStop)
        return false;
    // The match must be exact: a line indented more or less than the hanging position starts a new
    // paragraph.
    return lead == p.indent + p.hang;
}

// Collects the paragraph from the line: copies its lines aside and deletes
// them (journaled). An empty paragraph when the first line does not qualify.
Paragraph Collect(TaskRec *task, LineRec *line, const FlowChars &fc)
{
    Paragraph p;
    std::string first = TextOf(line);
    int32_t lead = LeadingBlanks(first, fc.blank);
    // Text that starts left of the left bound makes the two values differ and is refused: with the
    // bound at column 5 and 2 leading blanks, `indent` becomes 4. Nothing has been deleted at that
    // point.
    p.indent = std::max<int32_t>(lead, TaskGetBoundLeft(task) - 1);
    if (lead != p.indent || IsAllBlank(first, fc.blank))
        return p;
    p.hang = BulletWidth(task, first, static_cast<size_t>(lead), fc);
    LineRec *cur = line;
    while (cur) {
        std::string text = TextOf(cur);
        bool qualifies = cur == line || Continues(cur, text, p, fc);
        if (!qualifies)
            break;
        // The start line is exempt from this test. A later line with a command of its own stays in
        // place, and the new lines go above it.
        if (cur != line && LineHasCommand(cur)) {
            SessMsg(TaskGetSession(task), "TEXTFLOW30", "TF ended by line with pending line command.");
            break;
        }
        // The successor must be fetched before the deletion takes the line out of the list.
        LineRec *next = ListNextAs(cur);
        p.texts.push_back(std::move(text));
        TaskDeleteLine(task, cur, 1, 1, 1);
        cur = next;
    }
    p.place = cur;
    return p;
}

// Splits at runs of blanks and at line ends. The original spacing is lost here, so Layout has to
// rebuild the gap after a bullet and the gaps between sentences.
std::vector<std::string> WordsOf(const std::vector<std::string> &texts, char blank)
{
    std::vector<std::string> words;
    for (const std::string &t : texts) {
        size_t at = 0;
        while ((at = t.find_first_not_of(blank, at)) != std::string::npos) {
            size_t end = t.find(blank, at);
            if (end == std::string::npos)
                end = t.size();
            words.push_back(t.substr(at, end - at));
            at = end;
        }
    }
    return words;
}

// Lays the words into lines of at most the width (a longer word stands alone).
// `finished` counts the lines closed because the next word did not fit.
std::vector<std::string> Layout(const Paragraph &p, const std::vector<std::string> &words, int32_t width,
                                bool fullStops, const FlowChars &fc, int32_t *finished)
{
    std::vector<std::string> out;
    std::string cur(static_cast<size_t>(p.indent), fc.blank);
    size_t wordsOnLine = 0;
    *finished = 0;
    for (size_t i = 0; i < words.size(); i++) {
        const std::string &word = words[i];
        std::string sep;
        if (wordsOnLine > 0) {
            // The second word on the first line is the one behind the bullet. For "1.  Text" the
            // hang is 4 and `cur` holds 2 characters, so 2 blanks restore the gap. The difference
            // is at least 1, since the hang includes a blank.
            bool bulletGap = out.empty() && p.hang > 0 && i == 1;
            if (bulletGap) {
                sep.assign(static_cast<size_t>(p.indent + p.hang) - cur.size(), fc.blank);
            } else {
                char last = cur.back();
                bool stop = fullStops && (last == fc.fullStop || last == fc.bang || last == fc.question);
                sep.assign(stop ? 2 : 1, fc.blank);
            }
        }
        // At width 10, "alfa" and "beta" make 9 characters; a further "x" would need 11 and closes
        // the line. Requiring a word on the line stops a word that is too long from producing
        // lines of mere indentation.
        if (wordsOnLine > 0 && cur.size() + sep.size() + word.size() > static_cast<size_t>(width)) {
            out.push_back(std::move(cur));
            ++*finished;
            cur.assign(static_cast<size_t>(p.indent + p.hang), fc.blank);
            wordsOnLine = 0;
            // The separator belonged to the closed line; kept, it would shift the new line beyond
            // its hanging position.
            sep.clear();
        }
        cur += sep;
        cur += word;
        wordsOnLine++;
    }
    // The last line is not counted in `finished`, so a paragraph that fits on one line reports 0.
    if (wordsOnLine > 0)
        out.push_back(std::move(cur));
    return out;
}

// Inserts the flowed lines before the place; the first new line, or null.
LineRec *InsertFlowed(TaskRec *task, const std::vector<std::string> &lines, LineRec *place)
{
    LineRec *first = nullptr;
    for (const std::string &text : lines) {
        LineRec *line = LineNew(task, text.data(), static_cast<int32_t>(text.size()));
        if (!line)
            break;
        LineSetType(line, LINE_TEXT);
        LineSetEbcdic(line, IsEbcdic(task));
        TaskColorizeLine(task, line);
        // Each line goes before the same place, hence behind the one inserted just before it,
        // which keeps the order.
        TaskInsertLine(task, place, line);
        if (!first)
            first = line;
    }
    return first;
}

} // namespace

// The checks come first, so a refused start line leaves the text untouched. After them the
// paragraph is deleted, its words are laid out anew, and the result is inserted where it stood.
void TextFlow(TaskRec *task, LineRec *line, int32_t width)
{
    FileLoadRest(task);
    width = FlowWidth(task, width);
    FlowChars fc = FlowCharsOf(task);
    std::string start = TextOf(line);
    if (CheckStart(task, start, width, fc.blank) != 0) {
        TaskSetRepaint(task, 1);
        return;
    }
    TaskSetLeftCol(task, TaskGetProfOffset(task));
    TaskSetCursorCol(task, 1);
    TaskSetRepaint(task, 1);

    // Opened before Collect so that its deletions and the later insertions belong to one undo
    // group.
    UndoGroupGuard group(task);
    Paragraph p = Collect(task, line, fc);
    // CheckStart has already refused blank lines, so this is the case of text starting left of the
    // left bound. No line was deleted, and the group has nothing to keep.
    if (p.texts.empty()) {
        group.Cancel();
        return;
    }
    if (TaskGetRecfm(task) == 'V')
        for (std::string &t : p.texts)
            t.erase(t.find_last_not_of(fc.blank) + 1);
    const char *check = VarStoreGet(TaskGetSession(task), "ZCHECKFULLSTOP");
    // Any value but exactly "TRUE", or none at all, gives a single blank after a sentence.
    bool fullStops = check && std::string(check) == "TRUE";
    int32_t finished = 0;
    std::vector<std::string> lines = Layout(p, WordsOf(p.texts, fc.blank), width, fullStops, fc, &finished);
    LineRec *first = InsertFlowed(task, lines, p.place);
    TaskBuildFrame(task);
    TaskSetRepaint(task, 1);
    // The cursor goes to the first new line only when the result has more than one line. The row
    // is asked for after the frame has been rebuilt, because the line is new.
    if (finished > 0 && first) {
        int32_t row = TaskRowOfLine(task, first);
        if (row > 0)
            TaskSetCursorRow(task, row);
    }
}
