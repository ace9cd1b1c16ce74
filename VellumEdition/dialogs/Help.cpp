// Help: the HELP command, context help and the help instance.
#include "dialogs/Help.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/FileProfRec.h"
#include "core/Profile.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/PropSheet.h"
#include "files/FileProf.h"
#include "platform/OS.h"
#include "platform/PlatWin.h"

namespace {

// Set once at start-up; read-only afterwards.
HelpHooks g_hooks{};

// How long the editor waits at most for the help instance to be ready.
constexpr int READY_CAP_MS = 30000;

// The help instance reads the window position this one saved: its start
// command first moves it off this window, so that both can be seen.
const char kHelpPlacement[] = "WINDOW CASCADE";

// Shared by DialogContextHelp and HelpContext, for a missing help file as well as for an activity
// that has no help.
const char kNoContextHelp[] = "There is no context specific help available for the current context, click on main "
                              "menu HELP for access to online help and other documentation.";

// The cast to unsigned char is needed because toupper is undefined for negative values other than
// EOF, which a plain char above 127 may be.
std::string Upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The text from position from on, without its leading blanks. The start is clamped to the length
// because substr throws beyond the end. HelpCommand uses it to step over a keyword: "README  UNIX"
// from 6 gives "UNIX", and "README" alone gives "".
std::string SkipBlanks(const std::string &s, size_t from)
{
    size_t i = std::min(from, s.size());
    while (i < s.size() && s[i] == ' ')
        i++;
    return s.substr(i);
}

// A prefix test, not a whole-word test; a text shorter than the word does not match.
bool StartsWith(const std::string &s, const char *word) { return s.compare(0, std::strlen(word), word) == 0; }

// The help instance's arguments with the placement in front of its start
// command (or as its only one).
std::vector<std::string> PlacedHelpArgs(const std::vector<std::string> &args)
{
    // Works on a copy, and only the first "-S" argument is changed: "-SFIND X" becomes "-SWINDOW
    // CASCADE;FIND X". With "-B" alone, a separate "-SWINDOW CASCADE" is added at the end.
    std::vector<std::string> placed = args;
    for (std::string &arg : placed)
        if (StartsWith(arg, "-S")) {
            arg = "-S" + std::string(kHelpPlacement) + ";" + arg.substr(2);
            return placed;
        }
    placed.push_back("-S" + std::string(kHelpPlacement));
    return placed;
}

// Ends in '/' in every case, so callers append a file name directly; an unset folder gives "/".
std::string HelpFolder(SessionRec *sess)
{
    std::string folder = VarStoreGet(sess, "ZPATH.HELP");
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

void PostBrowse(SessionRec *sess, const std::string &file)
{
    SessPostCmd(sess, ("browse " + HelpFilePath(sess, file.c_str())).c_str());
}

// The openers of the help dialogs that HELP DIALOG names.
struct HelpDialog {
    // Written in upper case, because HelpCommand upper-cases the operand before the exact
    // comparison in OpenHelpDialog.
    const char *name;
    void (*open)(SessionRec *sess);
};
const HelpDialog kHelpDialogs[] = {
    {"HELPIX", DlgHelpIxOpen},     {"HELPTOC", DlgHelpTocOpen},   {"QRFEPCMD", DlgQrfEPcmdOpen},
    {"QRFELCMD", DlgQrfELcmdOpen}, {"QRFFPCMD", DlgQrfFPcmdOpen}, {"QRFFLCMD", DlgQrfFLcmdOpen},
    {"QRFGPCMD", DlgQrfGPcmdOpen},
};

// An unknown or empty name opens nothing and gives no message.
void OpenHelpDialog(const std::string &name, SessionRec *sess)
{
    for (const HelpDialog &d : kHelpDialogs) {
        if (name == d.name) {
            d.open(sess);
            return;
        }
    }
}

// Indexed by the table number from commandTableOf, so the order must stay edit, general, file
// list. The range check in HelpCommand must change together with the length of this array.
const char *const kTopicStems[] = {"PcmdEdit", "PcmdGen", "PcmdFlist"};

// The help name of a property sheet (or one of its editors) by the sheet's id; "" when none.
std::string SheetHelpName(SessionRec *sess)
{
    // The ids are those given to PropSheetNew, compared with case: "PRINTSTYLE" gives
    // "dlg_printstyle.help".
    const struct {
        const char *id, *help;
    } sheets[] = {{"FILEPROFILE", "dlg_fileprof"}, {"PRINTSTYLE", "dlg_printstyle"}, {"EDITOR", "dlg_editoptions"}};
    PropSheet *sheet = SessGetPropSheet(sess);
    // The sheet may be null when none is registered in the session; the test inside the loop then
    // leads to "".
    for (const auto &s : sheets)
        if (sheet && std::strcmp(sheet->id, s.id) == 0)
            return std::string(s.help) + ".help";
    return "";
}

// The sheet and its four editors have no help of their own name; they share the help of the sheet
// they work on.
bool IsSheetDialog(const std::string &name)
{
    for (const char *d : {"PROPSHEET", "PSBOOL", "PSCHOICE", "PSNUMBER", "PSSTRING"})
        if (name == d)
            return true;
    return false;
}

// Looks at the property sheets first, then at the alias table, and falls back to the dialog's own
// name. "FIND" gives "dlg_CHANGE.help" through its alias; ExistingHelpFile lower-cases that
// afterwards.
std::string DialogHelpName(SessionRec *sess, const std::string &dialog)
{
    if (IsSheetDialog(dialog))
        return SheetHelpName(sess);
    for (const HelpDlgAlias *a = HelpDlgAliasTable; a->dialog[0]; a++)
        if (dialog == a->dialog)
            return std::string("dlg_") + a->help + ".help";
    return "dlg_" + dialog + ".help";
}

// The help file's path when the help folder has it (its name lower-cased, any case matched).
std::string ExistingHelpFile(SessionRec *sess, const std::string &name)
{
    std::string path = HelpFilePath(sess, Lower(name).c_str());
    // The check is needed although a path was returned: HelpFilePath gives the exact path even
    // when the file is missing.
    return OS_file_exists(sess, path.c_str()) ? path : "";
}

void DialogContextHelp(SessionRec *sess, const std::string &dialog)
{
    const std::string name = DialogHelpName(sess, dialog);
    // An empty name must not reach the lookup, since it would stand for the help folder itself
    // instead of a file.
    const std::string path = name.empty() ? "" : ExistingHelpFile(sess, name);
    if (!path.empty()) {
        HelpRunProcess(sess, {"-B" + path});
        return;
    }
    SessMsgf(sess, "HELP10", "There is no context specific help for dialog '%s'.", dialog.c_str());
    // HelpContext found this dialog on top of the stack, so its activity is the one dropped here,
    // before the command layer is given "dialog <name>". Without the hook that command is left out
    // and the closing message still appears.
    SessDropActivity(sess);
    if (g_hooks.runGeneral)
        g_hooks.runGeneral(sess, ("dialog " + dialog).c_str());
    SessMsg(sess, "HELP15", kNoContextHelp);
}

// Text for the HELP75 message only; the process itself is started from the separate arguments.
// argv must hold at least the program path.
std::string CommandLineText(const std::vector<std::string> &argv)
{
    std::string text = "\"" + argv[0] + "\"";
    for (size_t i = 1; i < argv.size(); i++)
        text += " " + argv[i];
    return text;
}

} // namespace

// DialogHelpName takes the first row that matches and stops at the empty one, which must stay
// last. Dialog names are in upper case because HelpContext upper-cases the activity's name. Rows
// that map a name to itself, such as FILESCAN, give the same file as having no row.
const HelpDlgAlias HelpDlgAliasTable[] = {
    {"CLRFIELD", "COLORIZE"},  {"CLRLIST", "COLORIZE"},  {"CLRWORD", "COLORIZE"},     {"CLRWORDNEW", "COLORIZE"},
    {"CLRWORDS", "COLORIZE"},  {"COLORLIST", "COLORS"},  {"CONVERT1", "CONVERT"},     {"CONVERT2", "CONVERT"},
    {"CONVERT3", "CONVERT"},   {"CONVERT4", "CONVERT"},  {"DRIVETOURL2", "DRIVETOURL"}, {"FILESCAN", "FILESCAN"},
    {"FIND", "CHANGE"},        {"KEYSALT", "KEYS"},      {"KEYSCTRL", "KEYS"},        {"KEYSPFALT", "KEYS"},
    {"KEYSPFBASE", "KEYS"},    {"KEYSPFCTRL", "KEYS"},   {"KEYSPFSHIFT", "KEYS"},     {"PROJECT", "PROJOPEN"},
    {"REGAPP", "REGAPP"},      {"REGAPPEDIT", "REGAPPEDIT"}, {"REGEXT", "REGEXT"},    {"REGEXTEDIT", "REGEXTEDIT"},
    {"VAREDIT", "VARS"},       {"VARFIND", "VARS"},      {"", ""},
};

// The struct is copied, so the caller's own need not outlive the call. Either pointer may be null;
// each is tested before use.
void HelpSetHooks(const HelpHooks &hooks) { g_hooks = hooks; }

std::string HelpFilePath(SessionRec *sess, const char *name)
{
    const std::string folder = HelpFolder(sess);
    const std::string exact = folder + name;
    // The exact name goes first, so it wins when the folder also holds a name that differs only in
    // case.
    if (OS_file_exists(sess, exact.c_str()))
        return exact;
    char found[4096];
    if (OS_find_name_nocase(folder.c_str(), name, found, sizeof found) == 0)
        return found;
    return exact;
}

// Matches keywords by prefix, in this order, before it asks the command tables. ABOUT comes ahead
// of the profile check and so works even when the TXT bounds would refuse help.
void HelpCommand(SessionRec *sess, const char *operand)
{
    // The operand is kept as typed for the HELP5 message, while matching uses the upper-cased
    // copy. A null operand counts as empty and ends in context help.
    const std::string passed = operand ? operand : "";
    const std::string copy = SkipBlanks(Upper(passed), 0);
    if (StartsWith(copy, "ABOUT"))
        return DlgAboutOpen(sess);
    if (HelpCheckProfile(sess) != 0)
        return;
    if (StartsWith(copy, "DIALOG"))
        return OpenHelpDialog(SkipBlanks(copy, 6), sess);
    if (StartsWith(copy, "FAQ"))
        return HelpShowFaq(sess);
    if (StartsWith(copy, "LICENSE"))
        return HelpShowLicense(sess);
    // The rest is already upper-cased: "readme unix" asks for "readme_UNIX.help", which
    // HelpFilePath then matches in any case.
    if (StartsWith(copy, "README"))
        return HelpShowReadme(sess, SkipBlanks(copy, 6).c_str());
    if (StartsWith(copy, "CTAGS"))
        return HelpShowCtags(sess, SkipBlanks(copy, 5).c_str());
    if (copy.empty())
        return HelpContext(sess);
    // Without the hook every word is unknown. The range test also protects the index into
    // kTopicStems.
    const int table = g_hooks.commandTableOf ? g_hooks.commandTableOf(sess, copy.c_str()) : -1;
    if (table < 0 || table > 2) {
        SessMsgf(sess, "HELP5", "'%s' is not a primary command, no HELP available.", passed.c_str());
        return;
    }
    HelpOpenTopic(sess, kTopicStems[table], copy.c_str());
}

int HelpCheckProfile(SessionRec *sess)
{
    FileProf *prof = FileProfRead(sess, "TXT");
    if (!prof) {
        SessMsg(sess, "HELP85", "Could not access File Profile 'TXT', help request aborted.");
        return -1;
    }
    // Both bounds are copied out before the profile is freed, since the message below still needs
    // them.
    const int32_t left = FileProfGetBoundLeft(prof), right = FileProfGetBoundRight(prof);
    FileProfFree(sess, prof);
    // Bounds of 1 to 128 just pass; 1 to 80 or 5 to 200 are refused.
    if (left > 1 || right < 128) {
        SessMsgf(sess, "HELP80",
                 "Current BOUNDS are %d to %d, HELP needs BOUNDS of 1 to 128 (or greater).\n\nPlease reset BOUNDs "
                 "then re-invoke HELP.",
                 left, right);
        return -1;
    }
    return 0;
}

void HelpContext(SessionRec *sess)
{
    ActivityRec *top = SessGetTopActivity(sess);
    if (top && std::strcmp(top->kind, "filelist") == 0) {
        const std::string path = ExistingHelpFile(sess, "filelist_lym.help");
        if (path.empty())
            return SessMsg(sess, "HELP15", kNoContextHelp);
        HelpRunProcess(sess, {"-B" + path});
        return;
    }
    // Upper-cased so that the name fits the alias table and the sheet names: a "psnumber" editor
    // is looked up as "PSNUMBER".
    if (top && std::strcmp(top->kind, "dialog") == 0)
        return DialogContextHelp(sess, Upper(top->name));
    SessMsg(sess, "HELP15", kNoContextHelp);
}

long HelpRunProcess(SessionRec *sess, const std::vector<std::string> &args)
{
    // The instance reads the profile when it starts: it sees this one's
    // settings as they are now (the first-run questions answered, say).
    ProfileWrite(sess);
    // Paired with the pop at the end, which both the failed and the successful start reach; an
    // early return in between would leave "help" on the stack.
    SessPushActivity(sess, "task", "help");
    char exe[4096] = "";
    OS_instance_program(exe, sizeof exe);
    std::vector<std::string> argv = {exe};
    const std::vector<std::string> placed = PlacedHelpArgs(args);
    argv.insert(argv.end(), placed.begin(), placed.end());
    // These pointers refer to the strings inside argv, so argv must not change or go out of scope
    // until the process has been started.
    std::vector<const char *> ptrs;
    for (const std::string &a : argv)
        ptrs.push_back(a.c_str());
    // The null pointer marks the end of the arguments.
    ptrs.push_back(nullptr);
    int readyFd = -1;
    const long pid = OS_proc_start_ready(ptrs.data(), &readyFd);
    if (pid < 0) {
        SessMsgf(sess, "HELP75", "Unable to create new process for HELP:\n\n%s", CommandLineText(argv).c_str());
    } else {
        // Returns the moment the instance is ready, has ended, Esc was pressed or the cap passed.
        OS_proc_wait_ready(readyFd, READY_CAP_MS, PlatPollEsc, nullptr);
        // Closed only on this branch, after the wait; a failed start skips both calls.
        OS_proc_ready_close(readyFd);
    }
    SessPopActivity(sess);
    // The pid is returned even if the wait ended through Esc or the cap.
    return pid;
}

std::vector<std::string> HelpTopicArgs(SessionRec *sess, const char *stem, const char *topic)
{
    const std::string file = std::string(stem) + ".help";
    // The second argument starts with "-S", so PlacedHelpArgs puts the window placement inside it
    // instead of adding another one.
    return {"-B" + HelpFilePath(sess, file.c_str()),
            std::string("-SFIND EOL \"TOPIC: ") + topic + "\";.A;locate .A;up 1;reset;cursor"};
}

void HelpOpenTopic(SessionRec *sess, const char *stem, const char *topic)
{
    HelpRunProcess(sess, HelpTopicArgs(sess, stem, topic));
}

void HelpShowFaq(SessionRec *sess) { PostBrowse(sess, "faq.help"); }
void HelpShowLicense(SessionRec *sess) { PostBrowse(sess, "license.help"); }
void HelpShowReadme(SessionRec *sess, const char *word) { PostBrowse(sess, std::string("readme_") + word + ".help"); }
void HelpShowCtags(SessionRec *sess, const char *word) { PostBrowse(sess, std::string("ctags_") + word + ".help"); }
