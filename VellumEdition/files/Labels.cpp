// Label files: saving, restoring and deleting the labels kept beside a file.
#include "files/Labels.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Frame.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "files/FileLoad.h"
#include "platform/OS.h"

namespace {

// The label of a line as it stands in its label field, up to its first blank.
std::string LabelOf(LineRec *line)
{
    const char *field = LineGetLabel(line);
    std::string label;
    for (int i = 0; i < 9 && field[i] && field[i] != ' '; i++)
        label += field[i];
    return label;
}

// The whole label file, or false when it cannot be read.
bool ReadAll(const std::string &name, std::string *out)
{
    int fd = OS_read_open(name.c_str());
    if (fd < 0)
        return false;
    char buf[65536];
    long got = 0;
    bool ok = true;
    while ((got = OS_read_full(fd, buf, sizeof buf)) > 0) {
        out->append(buf, static_cast<size_t>(got));
        if (got < static_cast<long>(sizeof buf))
            break;
    }
    if (got < 0)
        ok = false;
    OS_read_close(fd);
    return ok;
}

// A label as a label file may give it: "." and 1 to 8 letters or digits,
// upper-cased; the reserved .Z labels are not a line's own. "" when not one.
std::string CheckedLabel(const std::string &word)
{
    if (word.size() < 2 || word.size() > 9 || word[0] != '.')
        return "";
    std::string label = ".";
    for (size_t i = 1; i < word.size(); i++) {
        unsigned char c = static_cast<unsigned char>(word[i]);
        if (!std::isalnum(c) || c >= 0x80)
            return "";
        label += static_cast<char>(std::toupper(c));
    }
    return label[1] == 'Z' ? "" : label;
}

// A line number of 1 to `count` given as digits alone; 0 when not one.
int32_t CheckedNumber(const std::string &word, int32_t count)
{
    if (word.empty() || word.size() > 9)
        return 0;
    int32_t n = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= count ? n : 0;
}

std::vector<LineRec *> TextLines(TaskRec *task)
{
    std::vector<LineRec *> lines;
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        if (LineGetType(l) == LINE_TEXT)
            lines.push_back(l);
    return lines;
}

struct Entry {
    std::string label;
    int32_t number;
};

// The well-formed entries of one line: label, blanks, "=" characters,
// blanks, number; an entry with a bad part is passed over.
void ParseLine(const std::string &line, int32_t count, std::vector<Entry> *out)
{
    size_t at = 0;
    auto skip = [&](char c) {
        while (at < line.size() && line[at] == c)
            at++;
    };
    auto word = [&]() {
        size_t end = line.find(' ', at);
        if (end == std::string::npos)
            end = line.size();
        std::string w = line.substr(at, end - at);
        at = end;
        return w;
    };
    skip(' ');
    while (at < line.size()) {
        std::string label = word();
        skip(' ');
        skip('=');
        skip(' ');
        std::string number = word();
        skip(' ');
        std::string checked = CheckedLabel(label);
        int32_t n = CheckedNumber(number, count);
        if (!checked.empty() && n > 0)
            out->push_back({checked, n});
    }
}

std::vector<Entry> ParseFile(const std::string &text, int32_t count)
{
    std::vector<Entry> entries;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        ParseLine(line, count, &entries);
        at = end + 1;
    }
    return entries;
}

} // namespace

std::string LabelsFileName(const TaskRec *task)
{
    return std::string(TaskGetPath(task)) + ".lyml";
}

void LabelsSave(TaskRec *task)
{
    std::string text;
    int32_t n = 0;
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l)) {
        if (LineGetType(l) != LINE_TEXT)
            continue;
        n++;
        std::string label = LabelOf(l);
        if (!label.empty())
            text += label + " = " + std::to_string(n) + "\n";
    }
    if (text.empty())
        return;
    std::string name = LabelsFileName(task);
    SessionRec *sess = TaskGetSession(task);
    if (OS_file_replace(sess, name.c_str(), text.data(), text.size()) != 0)
        SessMsgf(sess, "LABELS05", "Unable to open label file:\n\n    %s", name.c_str());
}

void LabelsRestore(TaskRec *task)
{
    SessionRec *sess = TaskGetSession(task);
    std::string name = LabelsFileName(task);
    if (!OS_file_exists(sess, name.c_str())) {
        SessMsgf(sess, "LABELS10", "No label file exists for file:\n\n    %s", TaskGetPath(task));
        return;
    }
    std::string text;
    if (!ReadAll(name, &text)) {
        SessMsgf(sess, "LABELS05", "Unable to open label file:\n\n    %s", name.c_str());
        return;
    }
    FileLoadRest(task);
    std::vector<LineRec *> lines = TextLines(task);
    std::vector<Entry> entries = ParseFile(text, static_cast<int32_t>(lines.size()));
    LineRec *firstLabelled = nullptr;
    for (const Entry &e : entries) {
        LineRec *line = lines[static_cast<size_t>(e.number - 1)];
        if (LineRec *old = LineFindLabel(task, e.label.c_str()))
            LineSetLabel(old, "");
        LineSetLabel(line, e.label.c_str());
        if (!firstLabelled)
            firstLabelled = line;
    }
    if (firstLabelled) {
        // The view ends at the first label of the file, as LOCATE of it would.
        TaskSetTopLine(task, LineFindLabel(task, entries.front().label.c_str()));
    }
    TaskSetRepaint(task, 1);
}

void LabelsDelete(TaskRec *task)
{
    SessionRec *sess = TaskGetSession(task);
    std::string name = LabelsFileName(task);
    if (OS_file_exists(sess, name.c_str()))
        OS_file_delete(sess, name.c_str());
}
