// TAGFIND: the word under the cursor, its entry in a ctags index and the FIND of its defining line.
#include "commands/TagFind.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/Epcmd.h"
#include "core/Frame.h"
#include "core/Line.h"
#include "core/Profile.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "platform/OS.h"
#include "platform/PlatWin.h"

namespace {

constexpr size_t kMaxIndexLine = 255; // longer index lines are cut
constexpr size_t kMaxKey = 64;
// How long TAGFIND waits at most for the new instance to be ready.
constexpr int kReadyCapMs = 30000;

const char kDelimiters[] = "~`!@#$%^&*()-+={}[]|:;<>,.?/\\ ";

bool IsDelimiter(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || std::strchr(kDelimiters, c) != nullptr;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// What the index says about the key.
struct TagResult {
    bool keyFound = false;
    bool exactFound = false;
    bool selected = false;
    std::string file;
    std::string pattern;
};

// The text of a ctags search pattern as it stands in the file: "\/" and "\\"
// are the escaped "/" and "\".
std::string Unescape(const std::string &pattern)
{
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\\' && i + 1 < pattern.size() && (pattern[i + 1] == '/' || pattern[i + 1] == '\\'))
            ++i;
        out += pattern[i];
    }
    return out;
}

// One index line; a line that is not an entry of the key leaves res as it was.
void ReadEntry(const std::string &line, const std::string &key, char selector, TagResult &res)
{
    if (line.compare(0, key.size(), key) != 0 || line.size() <= key.size() || !IsBlank(line[key.size()]))
        return;
    res.keyFound = true;
    size_t pos = key.size();
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    size_t end = pos;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    std::string file = line.substr(pos, end - pos);
    size_t open = line.find("/^", end);
    if (open == std::string::npos)
        return;
    size_t close = line.find("$/;\"", open + 2);
    if (close == std::string::npos || close + 4 >= line.size() || !IsBlank(line[close + 4]))
        return;
    res.exactFound = true;
    std::string pattern = line.substr(open + 2, close - open - 2);
    pos = close + 4;
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    if (pos >= line.size() || std::toupper(static_cast<unsigned char>(line[pos])) != selector || file.empty())
        return;
    res.selected = true;
    res.file = file;
    res.pattern = Unescape(pattern);
}

// The selector from the operand; 0 after a message.
char ReadSelector(SessionRec *sess, const char *operand)
{
    const char usage[] = "missing required parameter, correct form:  TAGFIND  selector";
    if (!operand || !*operand) {
        SessMsg(sess, "TAGFIND20", usage);
        return 0;
    }
    const char *p = operand;
    while (*p == ' ')
        ++p;
    if (!*p) {
        SessMsg(sess, "TAGFIND18", usage);
        return 0;
    }
    char selector = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    for (++p; *p; ++p)
        if (*p != ' ') {
            SessMsg(sess, "TAGFIND15", "too many parameters, correct form:  TAGFIND  selector");
            return 0;
        }
    return selector;
}

// The word under the cursor (at most kMaxKey characters); false after a message.
bool CursorWord(TaskRec *task, std::string &key)
{
    SessionRec *sess = TaskGetSession(task);
    if (TaskGetCursorRow(task) < 1 || !TaskIsCursorInData(task)) {
        SessMsg(sess, "TAGFIND40", "cursor must be in data area.");
        return false;
    }
    LineRec *line = TaskGetCursorLine(task);
    if (!line) {
        SessMsg(sess, "TAGFIND35", "cursor must be in data area.");
        return false;
    }
    if (LineGetType(line) != LINE_TEXT) {
        SessMsg(sess, "TAGFIND30", "cursor must be on text line.");
        return false;
    }
    int32_t col = TaskGetCursorDataCol(task);
    int32_t len = LineGetLength(line);
    if (col < 1 || col > len) {
        SessMsg(sess, "TAGFIND25", "cursor beyond end of line.");
        return false;
    }
    const char *text = LineGetText(line);
    int32_t start = col - 1;
    while (start > 0 && !IsDelimiter(text[start - 1]))
        --start;
    if (IsDelimiter(text[start]) && start == col - 1)
        start = col - 1;
    key.clear();
    for (int32_t i = start; i < len && !IsDelimiter(text[i]) && key.size() < kMaxKey; ++i)
        key += text[i];
    return true;
}

std::string Hex(const std::string &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

bool ReadIndex(SessionRec *sess, const char *indexPath, const std::string &key, char selector, TagResult &res)
{
    FILE *f = OS_fopen(indexPath, "rb");
    if (!f) {
        SessMsgf(sess, "TAGFIND45", "unable to open CTAGS database '%s'", indexPath);
        return false;
    }
    std::string line;
    while (!res.selected && OS_read_text_line(f, line, kMaxIndexLine))
        ReadEntry(line, key, selector, res);
    std::fclose(f);
    if (!res.keyFound)
        SessMsgf(sess, "TAGFIND50", "key '%s' not found.", key.c_str());
    else if (!res.exactFound)
        SessMsg(sess, "TAGFIND55", "found key but did not find 'exact match' string.");
    else if (!res.selected)
        SessMsg(sess, "TAGFIND60", "found key, but did not find selector.");
    return res.selected;
}

// True when the index's file name, taken against a folder, names a file in
// that folder or below it: not absolute, and no ".." climbs above the start.
bool StaysInFolder(const std::string &name)
{
    if (name.empty() || name[0] == '/')
        return false;
    int depth = 0;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        size_t end = slash == std::string::npos ? name.size() : slash;
        std::string part = name.substr(start, end - start);
        if (part == "..") {
            if (--depth < 0)
                return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

bool SameFile(const std::string &a, const std::string &b)
{
    return a == b || OS_same_file(a.c_str(), b.c_str()) == 1;
}

// The program's own executable: "bin/VellumEdition60" in the installation
// folder (the folder above the running executable's), else the running executable.
std::string ProgramPath(SessionRec *sess)
{
    std::string installed = std::string(SessGetInstallDir(sess)) + "/bin/VellumEdition60";
    if (OS_program_available(installed.c_str()) == 1)
        return installed;
    char exe[4096];
    return OS_exe_path(exe, sizeof exe) == 0 ? std::string(exe) : std::string();
}

} // namespace

void TagFindCommand(TaskRec *task, const char *operand)
{
    SessionRec *sess = TaskGetSession(task);
    std::string action = VarStoreGet(sess, "ZCTAGSACTION");
    std::string indexPath = VarStoreGet(sess, "ZCTAGSFILE");
    if (action.empty()) {
        SessMsg(sess, "TAGFIND5", "variable ZCTAGSACTION must be set to 'browse' or 'edit' before using TAGFIND.");
        return;
    }
    if (indexPath.empty()) {
        SessMsg(sess, "TAGFIND10",
                "variable ZCTAGSFILE must be set to fully qualified name of CTAGS index file before using TAGFIND.");
        return;
    }
    char selector = ReadSelector(sess, operand);
    std::string key;
    if (!selector || !CursorWord(task, key))
        return;
    TagResult res;
    if (!ReadIndex(sess, indexPath.c_str(), key, selector, res))
        return;
    // An index is outside data: its file names may not lead out of the edited
    // file's folder. An absolute name (as ctags writes for absolute inputs)
    // counts from that folder when it starts with it.
    std::string dir = TaskGetDir(task);
    std::string name = res.file;
    if (name[0] == '/' && name.compare(0, dir.size(), dir) == 0)
        name.erase(0, dir.size());
    if (!StaysInFolder(name)) {
        SessMsgf(sess, "TAGFIND75", "file name '%s' of the CTAGS entry leaves the folder of the edited file.",
                 res.file.c_str());
        return;
    }
    std::string target = dir + name;
    std::string find = "FIND X'" + Hex(res.pattern) + "'";
    if (SameFile(target, TaskGetPath(task))) {
        // FIRST: the search starts at the top whatever row the cursor is on.
        EpcmdDispatch(sess, ("TOP;" + find + " FIRST;RESET;CURSOR").c_str());
        SessMsg(sess, "TAGFIND65", "Target key in current file.");
        return;
    }
    bool browse = action[0] == 'b' || action[0] == 'B';
    TagFindLaunch(sess, target, find + ";.ctags;locate .ctags;reset;reset label;cursor", browse);
}

int TagFindLaunch(SessionRec *sess, const std::string &target, const std::string &startCmd, bool browse)
{
    // The instance reads the profile when it starts: it gets this one's settings as they are now.
    ProfileWrite(sess);
    SessPushActivity(sess, "task", "tagfind");
    std::string exe = ProgramPath(sess);
    std::vector<std::string> args;
    if (!exe.empty()) {
        args.push_back(exe);
        if (browse)
            args.push_back("-B");
        args.push_back("-S" + startCmd);
        args.push_back("--");
        args.push_back(target);
    }
    std::vector<const char *> argv;
    for (const std::string &a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    int readyFd = -1;
    int rc = args.empty() || OS_proc_start_ready(argv.data(), &readyFd) < 0 ? -1 : 0;
    if (rc == 0) {
        // Returns once the instance is ready, has ended, Esc was pressed or the cap passed.
        OS_proc_wait_ready(readyFd, kReadyCapMs, PlatPollEsc, nullptr);
        OS_proc_ready_close(readyFd);
    } else {
        SessMsg(sess, "TAGFIND70", "unable launch process for browse/edit of source file.");
    }
    SessPopActivity(sess);
    return rc;
}
