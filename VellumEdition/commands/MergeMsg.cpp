// MERGEMSG: reads a compiler's message file and inserts its messages for this source as NOTE lines.
#include "commands/MergeMsg.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Frame.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/TaskLine.h"
#include "files/FileLoad.h"
#include "platform/OS.h"

namespace {

constexpr size_t kMaxMsgLine = 255;       // longer message lines are cut
constexpr int64_t kLineNumberCap = 999999999; // more digits than any source has lines

const char kMsFormat[] = "Message file not in format: file-name(line-number) : ...msg...";

enum class Layout { MicroFocus, Microsoft };

// One line of the message file without its terminator, cut to kMaxMsgLine
// bytes; false at the end of the file.
bool ReadLine(FILE *f, std::string &line)
{
    line.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        if (line.size() < kMaxMsgLine)
            line.push_back(static_cast<char>(c));
    }
    if (!any)
        return false;
    size_t cut = line.find_first_of("\r\n");
    if (cut != std::string::npos)
        line.resize(cut);
    return true;
}

std::string Upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A file name as the two sides are compared: the part after the last "/",
// cut at its first ".", upper-cased, trailing blanks dropped.
std::string MatchName(const std::string &path)
{
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find('.');
    if (dot != std::string::npos)
        name.resize(dot);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return Upper(name);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsMicroFocusLine(const std::string &line)
{
    return line.size() > 79 && IsDigit(line[65]) && line[75] == ' ' && IsDigit(line[76]) && line[79] == ':';
}

// Digits from pos; the number (capped) and the position after them; -1 when none.
int64_t ReadNumber(const std::string &s, size_t &pos)
{
    size_t start = pos;
    int64_t n = 0;
    while (pos < s.size() && IsDigit(s[pos])) {
        if (n < kLineNumberCap)
            n = n * 10 + (s[pos] - '0');
        ++pos;
    }
    return pos == start ? -1 : (n > kLineNumberCap ? kLineNumberCap : n);
}

struct Merge {
    TaskRec *task;
    SessionRec *sess;
    Layout layout;
    std::string source; // the source name that qualifies a message line
    int merged = 0;
    bool reported = false; // a message already ended the merge
};

// The name token of a message line; false when the line has none.
bool LineName(const Merge &m, const std::string &line, std::string &name)
{
    size_t end = line.find(m.layout == Layout::Microsoft ? '(' : ' ');
    if (end == std::string::npos)
        return false;
    name = MatchName(line.substr(0, end));
    return true;
}

// Line number and message text of a qualifying line; false after the format
// message (the merge ends).
bool ParseMicrosoft(Merge &m, const std::string &line, int64_t &number, std::string &text)
{
    size_t pos = line.find('(');
    if (pos == std::string::npos) {
        SessMsg(m.sess, "MERGEMSG20", kMsFormat);
        m.reported = true;
        return false;
    }
    ++pos;
    number = ReadNumber(line, pos);
    int64_t column = -1;
    if (number >= 0 && pos < line.size() && line[pos] == ',') {
        ++pos;
        column = ReadNumber(line, pos);
        if (column < 0)
            number = -1;
    }
    if (number < 0 || pos >= line.size() || line[pos] != ')') {
        SessMsg(m.sess, "MERGEMSG15", kMsFormat);
        m.reported = true;
        return false;
    }
    ++pos;
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    while (pos < line.size() && line[pos] == ':')
        ++pos;
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    text = line.substr(pos);
    if (column >= 0)
        text = "(Col " + std::to_string(column) + ") " + text;
    return true;
}

bool ParseMicroFocus(Merge &m, const std::string &line, int64_t &number, std::string &text)
{
    size_t pos = 65;
    number = line.size() > 79 ? ReadNumber(line, pos) : -1;
    if (number < 0 || line[79] != ':') {
        SessMsg(m.sess, "MERGEMSG10", "Message file not in correct format");
        m.reported = true;
        return false;
    }
    pos = 80;
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    text = line.substr(pos);
    return true;
}

// Puts the message as a NOTE line before data line `number`; false after a
// message that ends the merge.
bool InsertNote(Merge &m, int64_t number, std::string text)
{
    if (number < 1) {
        SessMsg(m.sess, "MERGEMSG30", "Line number must be greater than 0.");
        m.reported = true;
        return false;
    }
    LineRec *target = TaskGetDataLine(m.task, static_cast<int32_t>(number));
    if (!target) {
        SessMsg(m.sess, "MERGEMSG25", "Unable to locate error line.");
        m.reported = true;
        return false;
    }
    TaskSetTopLine(m.task, target);
    TaskPlaceCursor(m.task, 1, 1);
    int32_t maxLen = TaskGetMaxRecLen(m.task);
    if (maxLen > 0 && text.size() > static_cast<size_t>(maxLen))
        text.resize(static_cast<size_t>(maxLen));
    LineRec *note = LineNew(m.task, text.data(), static_cast<int32_t>(text.size()));
    if (!note) {
        m.reported = true;
        return false;
    }
    LineSetType(note, LINE_NOTE);
    TaskInsertLine(m.task, target, note);
    ++m.merged;
    return true;
}

// Handles one message line; false when the merge ends.
bool MergeLine(Merge &m, const std::string &line)
{
    std::string name;
    if (!LineName(m, line, name) || m.source.empty() || name != m.source)
        return true;
    int64_t number = 0;
    std::string text;
    bool ok = m.layout == Layout::Microsoft ? ParseMicrosoft(m, line, number, text)
                                            : ParseMicroFocus(m, line, number, text);
    return ok && InsertNote(m, number, text);
}

// The source name a header line of the name(line) layout names.
std::string HeaderSource(const std::string &line)
{
    std::string s = Upper(line);
    size_t start = s.find_first_not_of(' ');
    return MatchName(start == std::string::npos ? "" : s.substr(start));
}

// The first NOTE line comes into view after TOP.
void ShowFirstNote(TaskRec *task)
{
    EditTop(task);
    for (LineRec *line = TaskGetFirstLine(task); line; line = ListNextAs(line))
        if (LineGetType(line) == LINE_NOTE) {
            TaskSetTopLine(task, line);
            break;
        }
    TaskPlaceCursor(task, 1, 1);
    TaskSetRefresh(task, 1);
    TaskSetRepaint(task, 1);
}

std::string MessageFilePath(TaskRec *task, const char *operand)
{
    if (std::strchr(operand, '/'))
        return operand;
    std::string dir = TaskGetDir(task);
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir + operand;
}

void RunMerge(Merge &m, FILE *f)
{
    std::string line;
    if (!ReadLine(f, line))
        return;
    if (IsMicroFocusLine(line)) {
        m.layout = Layout::MicroFocus;
        m.source = MatchName(TaskGetPath(m.task));
        if (!MergeLine(m, line))
            return;
    } else {
        m.layout = Layout::Microsoft;
        m.source = HeaderSource(line);
        if (!ReadLine(f, line)) {
            SessMsg(m.sess, "MERGEMSG5", "No error messages.");
            m.reported = true;
            return;
        }
        if (!MergeLine(m, line))
            return;
    }
    while (ReadLine(f, line))
        if (!MergeLine(m, line))
            return;
}

} // namespace

void MergeMsgCmd(TaskRec *task, const char *operand)
{
    SessionRec *sess = TaskGetSession(task);
    FileLoadRest(task);
    if (!operand || !*operand) {
        SessMsg(sess, "MERGEMSG45", "Command requires file name.");
        return;
    }
    int wasModified = TaskIsModified(task);
    std::string path = MessageFilePath(task, operand);
    FILE *f = OS_fopen(path.c_str(), "rb");
    if (!f) {
        SessMsgf(sess, "MERGEMSG40", "Unable to open error message file '%s'", path.c_str());
        return;
    }
    Merge m{task, sess, Layout::Microsoft, {}};
    RunMerge(m, f);
    std::fclose(f);
    if (m.merged > 0) {
        ShowFirstNote(task);
        TaskSetModified(task, wasModified);
    } else if (!m.reported) {
        SessMsg(sess, "MERGEMSG35",
                "No error message lines qualified for merge.\n\nMake sure file is in Micro Focus or Microsoft "
                "error message format.");
    }
}
