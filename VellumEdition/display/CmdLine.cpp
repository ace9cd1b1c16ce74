// The command line: parsing the options and file names, opening the files, running the
// start-up command.
#include "display/CmdLine.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/Epcmd.h"
#include "commands/Gpcmd.h"
#include "core/Frame.h"
#include "core/IntText.h"
#include "core/Line.h"
#include "core/Path.h"
#include "core/Sess.h"
#include "commands/TaskLife.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "filelists/Flist.h"
#include "platform/OS.h"
#include "platform/PlatWin.h"

namespace {

constexpr size_t MAX_NAMES = 32;
constexpr size_t MAX_TEXT = 255; // a kept value or a file name holds at most 255 characters

// What the parse collected, and whether "--" has ended the options.
struct CmdLineParse : CmdLineItems {
    bool optionsEnded = false;
};

// Opens a file for edit or browse as an activity of kind "task" named after the
// file. This is the part of the file services' edit and browse that a start
// needs (the path is already full); -1 when the task could not be made (the
// loader has shown why).
int OpenFileTask(SessionRec *sess, const std::string &path, bool browse)
{
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    SessPushActivity(sess, "task", name.c_str());
    if (TaskNew(sess, path.c_str(), browse ? 1 : 0))
        return 0;
    // An earlier file's task is shown again; with nothing below, the program
    // stays idle rather than closing as an emptied command-line start would.
    if (SessGetPrevActivity(sess))
        SessPopActivity(sess);
    else
        SessDropActivity(sess);
    return -1;
}

// ---- Parsing ----

std::string Upper(std::string text)
{
    for (char &c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A start-up command: a text in double or single quotes loses them (up to the
// matching quote); anything else is taken whole.
std::string Unquote(const std::string &text)
{
    if (text.empty() || (text[0] != '"' && text[0] != '\''))
        return text;
    size_t end = text.find(text[0], 1);
    return text.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

// The longest record, so the last data column a position may name.
constexpr int32_t MAX_DATA_COL = MAX_REC_LEN;

// Reads the number at p into *out when it lies in lo..hi, else 0 (not given);
// the position after its digits.
const char *ReadNumber(const char *p, int32_t lo, int32_t hi, int32_t *out)
{
    const char *end = p;
    if (!IntTextRead(p, lo, hi, out, &end))
        *out = 0;
    return end;
}

// "12", "12,5" or "(12,5)". A line or column out of range counts as not given.
void ParseLineOption(const char *p, CmdLineParse *parse)
{
    if (*p == '(')
        p++;
    p = ReadNumber(p, 1, INT32_MAX, &parse->line);
    parse->col = 0;
    if (*p == ',')
        ReadNumber(p + 1, 1, MAX_DATA_COL, &parse->col);
}

void PutUpper(SessionRec *sess, const char *var, const char *value)
{
    VarStorePut(sess, var, Upper(value).c_str());
}

// The values of I, M, P, X and R are kept for later use and hold at most 255
// characters: a longer one is refused whole, never cut, so no piece of it is
// ever used. The start-up command is not limited here: the command
// dispatchers check each command they run.
bool ValueRefused(SessionRec *sess, char letter, const char *value)
{
    if (std::strlen(value) <= MAX_TEXT)
        return false;
    if (letter == 'R')
        SessMsgf(sess, "LYMMAIN25", "Drive+Path+Filename too long '%s'", value);
    else
        SessMsgf(sess, "LYMMAIN20", "Invalid command option '%c'.", letter);
    return true;
}

int ParseItem(SessionRec *sess, const std::string &item, CmdLineParse *parse);

// Options without a value read nothing after their letter: what follows in the
// same argument is the next item.
int ParseRest(SessionRec *sess, const char *rest, CmdLineParse *parse)
{
    return *rest ? ParseItem(sess, rest, parse) : 0;
}

int ParseOption(SessionRec *sess, char typed, const char *rest, CmdLineParse *parse)
{
    char letter = char(std::toupper(static_cast<unsigned char>(typed)));
    if (std::strchr("IMPXR", letter) && ValueRefused(sess, letter, rest))
        return -1;
    switch (letter) {
    case 'B':
        parse->browse = true;
        if (!*rest)
            VarStorePut(sess, "ZBROWSE", "TRUE");
        return ParseRest(sess, rest, parse);
    case 'E':
        return ParseRest(sess, rest, parse);
    case 'H':
        SessSetHoldMode(sess, 1);
        return ParseRest(sess, rest, parse);
    case 'Z':
        SessSetMemReport(sess, 1);
        return ParseRest(sess, rest, parse);
    case 'I':
        PutUpper(sess, "ZIMACRO", rest);
        return 0;
    case 'M':
        PutUpper(sess, "ZMAXRECLEN", rest);
        return 0;
    case 'P':
        PutUpper(sess, "ZPROFILE", rest);
        return 0;
    case 'X':
        PutUpper(sess, "ZXMACRO", rest);
        return 0;
    case 'L':
        ParseLineOption(rest, parse);
        return 0;
    case 'R':
        parse->mergeFile = rest;
        return 0;
    case 'S':
        parse->startCmd = Unquote(rest);
        return 0;
    default:
        SessMsgf(sess, "LYMMAIN20", "Invalid command option '%c'.", letter);
        return -1;
    }
}

int AddName(SessionRec *sess, const std::string &name, CmdLineParse *parse)
{
    if (parse->names.size() == MAX_NAMES) {
        SessMsgf(sess, "LYMMAIN30", "Max number of file names is limited to %d'", int(MAX_NAMES));
        return -1;
    }
    if (name.size() > MAX_TEXT) {
        SessMsgf(sess, "LYMMAIN25", "Drive+Path+Filename too long '%s'", name.c_str());
        return -1;
    }
    parse->names.push_back(name);
    return 0;
}

int ParseItem(SessionRec *sess, const std::string &item, CmdLineParse *parse)
{
    if (!parse->optionsEnded && item.size() >= 2 && item[0] == '-')
        return ParseOption(sess, item[1], item.c_str() + 2, parse);
    return AddName(sess, item, parse);
}

int ParseArgs(SessionRec *sess, int argc, const char *const argv[], CmdLineParse *parse)
{
    for (int i = 0; i < argc; i++) {
        std::string arg = argv[i] ? argv[i] : "";
        if (!parse->optionsEnded && arg == "--") {
            parse->optionsEnded = true;
            continue;
        }
        if (ParseItem(sess, arg, parse) != 0)
            return -1;
    }
    return 0;
}

// ---- Opening ----

// After the first file opened: MERGEMSG once, LOCATE the line, place the cursor.
void PositionFirstFile(SessionRec *sess, CmdLineItems *parse)
{
    TaskRec *task = SessGetCurTask(sess);
    if (!task)
        return;
    if (!parse->mergeFile.empty()) {
        EpcmdDispatch(sess, ("MERGEMSG " + parse->mergeFile).c_str());
        parse->mergeFile.clear();
    }
    if (parse->line > 0) {
        EpcmdDispatch(sess, ("LOCATE " + std::to_string(parse->line)).c_str());
        parse->line = 0;
        if (parse->col > 0) {
            TaskSetCursorCol(task, TaskLcmdColsSetting(sess, TaskIsBrowse(task)) + parse->col);
            TaskSetCursorRow(task, 1);
            TaskSetFocusMode(task, 3);
            PlatSetFocus(TaskGetEditWnd(task));
        }
        parse->col = 0;
    }
}

// Opens one name: a folder or wildcard as a file list, a file for edit or browse.
int OpenName(SessionRec *sess, const std::string &name, CmdLineItems *parse, int *result)
{
    std::string path;
    if (StartupCmdLineResolve(sess, name, &path) != 0)
        return -1;
    if (OS_file_is_dir(sess, path.c_str()) || path.find_first_of("*?") != std::string::npos) {
        VarStorePut(sess, "ZBROWSE", parse->browse ? "TRUE" : "FALSE");
        GpcmdDispatch(sess, ("open " + path).c_str());
        return 0;
    }
    *result = OpenFileTask(sess, path, parse->browse);
    if (*result != 0)
        return -1;
    VarStorePut(sess, "ZEDITVIACMDLINE", "TRUE");
    PositionFirstFile(sess, parse);
    return 0;
}

bool TaskOnTop(SessionRec *sess) { return SessTopIs(sess, "task") && SessGetCurTask(sess); }

// Runs a command text where the top activity takes commands.
void RunWhereTopTakesIt(SessionRec *sess, const std::string &text)
{
    if (TaskOnTop(sess))
        EpcmdDispatch(sess, text.c_str());
    else if (SessTopIs(sess, "filelist"))
        FlistExecPrimaryCmds(sess, text.c_str());
    else
        GpcmdDispatch(sess, text.c_str());
}

// A text too long for the dispatchers is refused whole by the one that would
// run it: the edit dispatcher in a task, else the general one (a file list
// hands such a text on to it).
void RefuseWhole(SessionRec *sess, const std::string &text)
{
    if (TaskOnTop(sess))
        EpcmdDispatch(sess, text.c_str());
    else
        GpcmdDispatch(sess, text.c_str());
}

// Lets everything the last command posted run (the next dialog of a flow, a
// dialog shown again, a close), as it would before a user typed the next one.
void SettlePosted() { PlatProcessEvents(); }

// Runs the start-up command as a user typing its commands one after the other
// would: each command where the top activity takes commands at that moment,
// and only after what the one before it posted has run. A file list takes the
// rest of the chain whole, by its own rules. The chain stops once the program
// is closing. A chain that ends every activity ends a command-line session as
// an emptied stack does (RETURN drops them all without that). -1 when the text
// is too long for the dispatchers: nothing of it runs.
int RunStartCommand(SessionRec *sess, const std::string &chain)
{
    if (chain.size() >= EPCMD_TEXT_MAX) {
        RefuseWhole(sess, chain);
        return -1;
    }
    bool hadActivity = SessGetTopActivity(sess) != nullptr;
    size_t pos = 0, start = 0;
    std::string cmd;
    while (!PlatQuitPending() && EpcmdNextCommand(chain, &pos, &start, &cmd)) {
        if (SessTopIs(sess, "filelist")) {
            FlistExecPrimaryCmds(sess, chain.c_str() + start);
            pos = chain.size();
        } else {
            RunWhereTopTakesIt(sess, cmd);
        }
        SettlePosted();
    }
    if (hadActivity && !PlatQuitPending() && !SessGetTopActivity(sess) && SessIsCmdLineStart(sess) &&
        !SessIsHoldMode(sess))
        SessPostClose(sess);
    return 0;
}

// Whether an argument asks for a start-up command ("-S"), an option that
// reads nothing after its letter followed by one included ("-B-S...").
bool ArgGivesStartCommand(const char *arg)
{
    while (arg[0] == '-' && arg[1]) {
        char letter = char(std::toupper(static_cast<unsigned char>(arg[1])));
        if (letter == 'S')
            return true;
        if (!std::strchr("BEHZ", letter))
            return false;
        arg += 2;
    }
    return false;
}

} // namespace

int StartupCmdLineParse(SessionRec *sess, int argc, const char *const argv[], CmdLineItems *items)
{
    SessSetMemReport(sess, 0);
    CmdLineParse parse;
    if (ParseArgs(sess, argc, argv, &parse) != 0)
        return -1;
    *items = parse;
    return 0;
}

int StartupCmdLineResolve(SessionRec *sess, const std::string &name, std::string *full)
{
    char cwd[PATH_BUF * 4];
    OS_cwd_get(cwd, sizeof cwd);
    char result[PATH_BUF];
    if (PathResolve(sess, cwd, name.c_str(), result) != 0) {
        SessMsgf(sess, "LYMMAIN35", "Drive+Path+Filename too long '%s'", name.c_str());
        return -1;
    }
    *full = result;
    if (!PathIsFullyQualified(result)) {
        const char *dsnPath = VarStoreGet(sess, "ZDSNPATH");
        *full = std::string(dsnPath[0] ? dsnPath : cwd) + "/" + result;
    }
    if (full->size() >= 256) {
        SessMsgf(sess, "LYMMAIN35", "Drive+Path+Filename too long '%s'", full->c_str());
        return -1;
    }
    return 0;
}

int StartupCmdLine(SessionRec *sess, int argc, const char *const argv[])
{
    CmdLineItems parse;
    if (StartupCmdLineParse(sess, argc, argv, &parse) != 0)
        return -1;
    int result = 0;
    for (const std::string &name : parse.names)
        if (OpenName(sess, name, &parse, &result) != 0)
            return -1;
    if (!parse.startCmd.empty() && RunStartCommand(sess, parse.startCmd) != 0)
        return -1;
    return result;
}

bool StartupCmdLineGivesStartCommand(int argc, const char *const argv[])
{
    for (int i = 0; i < argc; i++) {
        const char *arg = argv[i] ? argv[i] : "";
        if (std::strcmp(arg, "--") == 0)
            return false;
        if (ArgGivesStartCommand(arg))
            return true;
    }
    return false;
}

int StartupMemReportWanted()
{
    SessionRec *sess = SessGetCurrent();
    return sess ? SessIsMemReport(sess) : 0;
}
