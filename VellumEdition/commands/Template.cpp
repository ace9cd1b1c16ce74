// TEMPLATE: inserting a template file of the edited file's type at the cursor.
#include "commands/Template.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/Cursor.h"
#include "core/Charset.h"
#include "core/FileProfRec.h"
#include "core/Frame.h"
#include "core/Line.h"
#include "core/PathList.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/TaskHooks.h"
#include "core/TaskLine.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "files/LineNum.h"
#include "platform/OS.h"

namespace {

const char kMarker[] = "%cursor%";
// sizeof also counts the terminating zero, so the 8 characters of the marker come from 9 - 1.
constexpr size_t kMarkerLen = sizeof kMarker - 1;
// A template line holds at most this many characters; more is cut off.
constexpr size_t kMaxTemplateLine = 255;
constexpr int kNumberAutoNone = 0;
constexpr int kNumberAutoIncr = 2;

// The template's lines, line ends removed; false when it cannot be read.
bool ReadTemplate(SessionRec *sess, const std::string &relative, std::vector<std::string> *lines)
{
    // An empty result means the template was found in none of the listed folders, and the caller
    // gets the same false as for a file that cannot be opened.
    char full[PATHLIST_OUT];
    PathListFind(sess, "ZPATH.TEMPLATES", relative.c_str(), full);
    if (full[0] == '\0') return false;
    int fd = OS_read_open(full);
    if (fd < 0) return false;
    std::string bytes;
    char buf[8192];
    // Declared outside the loop because its last value is needed after it: 0 is the end of the
    // file, a negative value a read error, which discards even the bytes already read.
    long got;
    while ((got = OS_read_full(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(got));
    OS_read_close(fd);
    if (got < 0) return false;
    // Splits at each newline: "a\n\nb\n" gives "a", "" and "b". The closing newline adds no empty
    // line, because start then equals the size. An empty file succeeds with no lines.
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The carriage return goes before the length check, so it never uses up one of the 255
        // characters.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxTemplateLine) line.resize(kMaxTemplateLine);
        lines->push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

// Where the first marker stood: the template line and the column in it.
struct MarkerPos {
    bool found = false;
    // Both values are 0-based, so they serve directly as the number of steps down and to the right
    // in TemplateInsert.
    int linesBefore = 0;
    size_t column = 0;
};

// Removes the first marker of the template and notes where it stood.
MarkerPos TakeMarker(std::vector<std::string> *lines)
{
    // With the lines "IF x" and "  %cursor%;" the second becomes "  ;" and the result is
    // linesBefore 1, column 2. Later markers stay in the text.
    MarkerPos pos;
    for (size_t i = 0; i < lines->size(); ++i) {
        size_t at = (*lines)[i].find(kMarker);
        if (at == std::string::npos) continue;
        (*lines)[i].erase(at, kMarkerLen);
        pos.found = true;
        pos.linesBefore = static_cast<int>(i);
        pos.column = at;
        break;
    }
    return pos;
}

// The record length a new line is padded to, or 0 for none.
int32_t PadLength(const FileProf *prof)
{
    int32_t maxLen = FileProfGetMaxRecLen(prof);
    if (FileProfGetRecfm(prof) == 'F') return maxLen;
    if (maxLen == 80 && FileProfGetNumberType(prof) != 0) return 80;  // COBOL, STANDARD, COB+STD
    return 0;
}

// Takes the text by value because it may have to be cut. The result is null when no line could be
// created, and the caller then goes on with the next one.
LineRec *InsertTemplateLine(TaskRec *task, LineRec *before, std::string text)
{
    SessionRec *sess = TaskGetSession(task);
    const FileProf *prof = TaskGetProfile(task);
    int32_t maxLen = FileProfGetMaxRecLen(prof);
    // The length includes the indent: with a maximum of 80, an indent of 20 and 70 characters of
    // template text make 90, and the last 10 are lost.
    if (static_cast<int32_t>(text.size()) > maxLen) {
        text.resize(static_cast<size_t>(maxLen));
        SessMsg(sess, "TEMPLATE40", "Template line exceeds max record length, truncated.");
    }
    LineRec *line = LineNew(task, text.data(), static_cast<int32_t>(text.size()));
    if (!line) return nullptr;
    LineSetType(line, LINE_TEXT);
    LineSetEbcdic(line, TaskGetCharsetFile(task) == CHARSET_EBCDIC);
    if (int32_t pad = PadLength(prof)) LinePadToLength(task, line, pad);
    TaskInsertLine(task, before, line);
    TaskColorizeLine(task, line);
    // The first case only raises a flag, so that TemplateInsert renumbers once after its loop; the
    // second numbers this line at once.
    if (prof->NumberAuto == kNumberAutoNone)
        TaskSetNeedsRenumber(task, 1);
    else if (prof->NumberAuto == kNumberAutoIncr && prof->NumberType != 0)
        LineRenumber(task, line);
    return line;
}

// The names of the "*.tpl" files in folder, sorted.
std::vector<std::string> TemplateFiles(SessionRec *sess, const std::string &folder)
{
    std::vector<std::string> names;
    // The lambda captures nothing and reaches the result list through ctx.
    OS_dir_list(sess, folder.c_str(), [](void *ctx, const OsDirEntry *e) {
        std::string name = e->name;
        std::string lower = name;
        for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The lower-case copy serves only this test, and the name is kept as the folder spells it.
        // A file called just ".tpl" is passed over, since something must precede the ending.
        if (!e->isDir && lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".tpl") == 0)
            static_cast<std::vector<std::string> *>(ctx)->push_back(name);
        return 0;
    }, &names);
    std::sort(names.begin(), names.end());
    return names;
}

// The template names of the binding along the folder list, each once (case
// does not count), upper-cased and cut at the first dot.
std::vector<std::string> TemplateNames(SessionRec *sess, const std::string &folders, const std::string &binding)
{
    std::vector<std::string> names;
    size_t start = 0;
    // A trailing ';' leaves start equal to the size, which is still valid for substr and gives an
    // empty folder; empty entries are skipped.
    while (start <= folders.size()) {
        size_t end = folders.find(';', start);
        std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty()) {
            for (std::string file : TemplateFiles(sess, folder + "/" + binding)) {
                file = file.substr(0, file.find('.'));
                for (char &c : file) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                // Names keep the order of the folder list and are sorted only within one folder; a
                // repeat from a later folder is dropped.
                if (std::find(names.begin(), names.end(), file) == names.end()) names.push_back(file);
            }
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return names;
}

} // namespace

void TemplateCommand(SessionRec *sess)
{
    TaskRec *task = SessGetCurTask(sess);
    if (!task) {
        SessMsg(sess, "TEMPLATE25", "No task active, command ignored.");
        return;
    }
    std::string folders = VarStoreGet(sess, "ZPATH.TEMPLATES");
    if (folders.empty()) {
        SessMsg(sess, "TEMPLATE20", "No path set for templates, check menu OPTIONS, item PATHS.");
        return;
    }
    const FileProf *prof = TaskGetProfile(task);
    if (!prof || prof->Template[0] == '\0') {
        SessMsgf(sess, "TEMPLATE15", "No template binding specified for file type %s",
                 FileProfGetName(prof) ? FileProfGetName(prof) : "");
        return;
    }
    std::vector<std::string> names = TemplateNames(sess, folders, prof->Template);
    if (names.empty()) {
        SessMsgf(sess, "TEMPLATE10", "No '*.TPL' files found in path '%s'", folders.c_str());
        return;
    }
    char var[64];
    for (size_t i = 0; i < names.size(); ++i) {
        std::snprintf(var, sizeof var, "Template.List.%zu", i + 1);
        VarStorePut(sess, var, names[i].c_str());
    }
    // Element 0 holds the count and the names start at 1: three templates fill 1 to 3 and set 0 to
    // "3".
    VarStorePut(sess, "Template.List.0", std::to_string(names.size()).c_str());
    VarStorePut(sess, "Template.List.Top", "0");
    // Clears the reply count, so that a selection from an earlier run is not taken for a new one
    // by TemplateChoose.
    VarStorePut(sess, "Template.List.Reply.0", "0");
    VarStorePut(sess, "Template.Popup.Reply", "");
    int rc = DlgRun(sess, "template");
    if (rc == DLG_DONE)
        TemplateChoose(sess);
    else if (rc == DLG_HELP)
        SessPostCmd(sess, "HELP");
    else if (rc == DLG_CANCELLED || rc == DLG_FAILED)
        SessPopActivity(sess);
}

void TemplateChoose(SessionRec *sess)
{
    // atoi turns empty or non-numeric text into 0, which is handled as nothing selected.
    int chosen = std::atoi(VarStoreGet(sess, "Template.List.Reply.0"));
    if (chosen == 1) {
        // The name is copied first, then the dialog's activity ends, and only then is the current
        // task looked up and changed.
        std::string name = VarStoreGet(sess, "Template.List.Reply.1");
        SessPopActivity(sess);
        if (TaskRec *task = SessGetCurTask(sess)) TemplateInsert(task, name.c_str());
        return;
    }
    if (chosen == 0)
        SessMsg(sess, "TEMPLATE35", "Must select one template.");
    else
        SessMsg(sess, "TEMPLATE30", "Only allowed to select one template.");
    // After a wrong count the activity is dropped and the dialog is requested again through a
    // posted command.
    SessDropActivity(sess);
    SessPostCmd(sess, "DIALOG TEMPLATE");
}

// The task stays untouched until the binding, the cursor position and the template file have all
// been checked.
void TemplateInsert(TaskRec *task, const char *name)
{
    SessionRec *sess = TaskGetSession(task);
    const FileProf *prof = TaskGetProfile(task);
    if (!prof || prof->Template[0] == '\0') {
        SessMsgf(sess, "TEMPLATE55", "No template binding specified for file type %s", FileProfGetName(prof) ? FileProfGetName(prof) : "");
        return;
    }
    LineRec *cursorLine = TaskGetCursorLine(task);
    if (TaskGetCursorRow(task) < 1 || !TaskIsCursorInData(task) || !cursorLine) {
        SessMsg(sess, "TEMPLATE50", "Cursor must be in text area.");
        return;
    }
    std::string relative = std::string(prof->Template) + "/" + name + ".tpl";
    std::vector<std::string> lines;
    if (!ReadTemplate(sess, relative, &lines)) {
        SessMsgf(sess, "TEMPLATE45", "Unable to load template '%s'", relative.c_str());
        return;
    }
    // Must come before the insertion, or the marker would end up in the edited text and count
    // towards the record length.
    MarkerPos marker = TakeMarker(&lines);
    char blank = TaskGetCharsetFile(task) == CHARSET_EBCDIC ? '\x40' : ' ';
    // The data column is 1-based: column 9 gives 8 blanks, column 1 none.
    int32_t indentLen = TaskGetCursorDataCol(task) - 1;
    std::string indent(static_cast<size_t>(indentLen > 0 ? indentLen : 0), blank);
    LineRec *first = nullptr;
    for (const std::string &text : lines) {
        // Every line goes in at the same cursor line, which keeps the template's order. An empty
        // template line becomes one blank after the indent.
        LineRec *line = InsertTemplateLine(task, cursorLine, indent + (text.empty() ? std::string(1, blank) : text));
        if (!first) first = line;
    }
    if (TaskNeedsRenumber(task)) TaskRenumberData(task);
    TaskBuildFrame(task);
    TaskSetRefresh(task, 1);
    TaskSetRepaint(task, 1);
    // The cursor row follows its line down below the template; the marker's
    // place is counted from the template's first line.
    int32_t firstRow = first ? TaskRowOfLine(task, first) : -1;
    // The cursor stays where it is without a marker, when nothing was inserted, or when the first
    // line has no row on the screen.
    if (!marker.found || firstRow < 1) return;
    // The current column already accounts for the indent, so only the marker's own offset is
    // stepped: linesBefore 1 and column 2 mean one step down and two right.
    TaskPlaceCursor(task, firstRow, TaskGetCursorCol(task));
    for (int i = 0; i < marker.linesBefore; ++i) CursorDown(task, CURSOR_SEL_NONE);
    for (size_t i = 0; i < marker.column; ++i) CursorRight(task, CURSOR_SEL_NONE);
}

void TemplateEntry(TaskRec *task, const char *operand)
{
    SessionRec *sess = TaskGetSession(task);
    if (TaskIsBrowse(task)) {
        SessMsg(sess, "TEMPLATE5", "In BROWSE, no modify allowed");
        return;
    }
    while (operand && *operand == ' ') ++operand;
    // A name inserts directly, while a null or blank operand opens the selection dialog.
    if (operand && *operand) {
        std::string name(operand);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        TemplateInsert(task, name.c_str());
        return;
    }
    TemplateCommand(sess);
}
