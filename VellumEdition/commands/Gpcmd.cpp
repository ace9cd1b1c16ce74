// The general primary-command dispatcher: the general table's handlers, DIALOG names, and macros for unknown words.
#include "commands/Gpcmd.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/CmdStubs.h"
#include "commands/Pcmdgen.h"
#include "commands/Template.h"
#include "commands/FileConvCmd.h"
#include "commands/LineLocate.h"
#include "commands/CmdTable.h"
#include "commands/Epcmd.h"
#include "commands/SysCmd.h"
#include "core/CmdHist.h"
#include "core/RouteTable.h"
#include "core/Sess.h"
#include "core/SessTitle.h"
#include "commands/TaskLife.h"
#include "core/Task.h"
#include "core/Undo.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"
#include "commands/CmdHooks.h"
#include "filelists/Flist.h"
#include "files/FileServ.h"
#include "macro/Xmac.h"
#include "platform/PlatWin.h"

namespace {

// One general command cut into its parts.
struct GenCmd {
    // Not null inside a handler, because GpcmdDispatch returns early without a session.
    SessionRec *sess;
    // Serves only the table lookup; a macro is run from the full text instead, so the cut to 31
    // characters does not touch it.
    std::string word;  // upper case, at most 31 characters
    // Ends at a blank or a ';', while rest runs on to the end of the text: "backup always;x" gives
    // first "ALWAYS" and rest "always;x".
    std::string first; // the first operand word, upper case, at most 31 characters
    // Trailing blanks and any ';' stay in it, so a handler that compares or checks the whole
    // operand sees them too.
    std::string rest;  // the text after the word and its blanks, as typed
};

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char above 127 can have.
std::string Upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The length of the word at the start of the text: up to a blank, a ';' or the end.
size_t WordLength(const std::string &s, size_t from)
{
    // The start index must not lie beyond the end of the text, or the subtraction would wrap
    // round; both callers pass 0.
    size_t end = s.find_first_of(" ;", from);
    return (end == std::string::npos ? s.size() : end) - from;
}

// Cuts a command whose leading blanks and semicolons are already gone. "filelist  new x" gives
// word "FILELIST", first "NEW" and rest "new x"; a part that is absent stays empty, never null.
GenCmd SplitGeneral(SessionRec *sess, const std::string &text)
{
    GenCmd c{sess, {}, {}, {}};
    size_t wordLen = WordLength(text, 0);
    // A longer word is looked up by its first CMD_WORD_MAX characters.
    c.word = Upper(text.substr(0, std::min(wordLen, size_t(CMD_WORD_MAX))));
    // Only a blank leads on to operands. With "swap;edit x" the word ends at the ';', so first and
    // rest stay empty and "edit x" is not run.
    if (wordLen < text.size() && text[wordLen] == ' ') {
        size_t rest = text.find_first_not_of(' ', wordLen);
        // Nothing but blanks after the word counts as no operand.
        if (rest != std::string::npos) {
            c.rest = text.substr(rest);
            size_t firstLen = WordLength(c.rest, 0);
            c.first = Upper(c.rest.substr(0, std::min(firstLen, size_t(CMD_WORD_MAX))));
        }
    }
    return c;
}

// An empty string passes, so a caller that needs a name must test for that separately, as
// CmdWindowSave does.
bool IsAlnum(const std::string &s)
{
    for (char ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            return false;
    return true;
}

// ---- DIALOG name ----

using SessFn = void (*)(SessionRec *);

// The name is compared exactly with the upper-case operand, so a row must be written in upper case
// and within 31 characters to be found.
struct DialogName {
    const char *name;
    SessFn open;
};

// Shared by CONVERT1 to CONVERT4. A dialog function receives nothing but the session, so the mode
// comes from the variable store; with an empty mode nothing is converted. The CONVERT command
// differs in taking its mode from the operand.
void OpenConvert(SessionRec *sess)
{
    const char *mode = VarStoreGet(sess, "ZCONVERT.MODE");
    if (*mode)
        FileConvert(sess, mode);
}

// Searched from the top by name, so the order of the rows is free, but of two rows with one name
// only the first would be reached.
const DialogName kDialogs[] = {
    {"ABOUT", DlgAboutOpen},           {"ALIASCMD", DlgAliasCmdOpen},
    {"AEDITCMD", DlgAEditCmdOpen},     {"AEDITPRF", DlgAEditPrfOpen},
    {"ALIASPRF", DlgAliasPrfOpen},     {"ATTRIBUTES", DlgAttributesOpen},
    {"BACKUP", DlgBackupOpen},         {"BACKUPNEW", DlgBackupNewOpen},
    {"CHANGE", DlgChangeOpen},         {"CLRFIELD", DlgClrFieldOpen},
    {"CLRMODE", DlgClrModeOpen},       {"CLRNEW", DlgClrNewOpen},
    {"CLRPALETTE", DlgClrPaletteOpen}, {"CLRTYPE", DlgClrTypeOpen},
    {"CLRWORD", DlgClrWordOpen},       {"COD", CodOpenFiles},
    {"COLORSDISPLAY", DlgColorsDisplayOpen}, {"COMPARE", DlgCompareOpen},
    {"COMPDIR", DlgCompDirOpen},       {"CONVERT1", OpenConvert},
    {"CONVERT2", OpenConvert},         {"CONVERT3", OpenConvert},
    {"CONVERT4", OpenConvert},         {"CONVV1", DlgConvv1Open},
    {"CONVV2", DlgConvv2Open},         {"CONVF1", DlgConvf1Open},
    {"CONVF2", DlgConvf2Open},         {"CONVF3", DlgConvf3Open},
    {"CONVF4", DlgConvf4Open},         {"CONVC1", DlgConvc1Open},
    {"COPY", FileServCopyDlg},         {"COPYOBJ", DlgCopyObjOpen},
    {"DISPLAYCODES", DlgDisplayCodesOpen}, {"DLGTEST", DlgTestOpen},
    {"DRIVELIST", DlgDriveListOpen},   {"DRIVETOURL", DlgDriveToUrlOpen},
    {"DRIVETOURL2", DlgDriveToUrl2Open}, {"DYNLISTNEW", DlgDynListNewOpen},
    {"DYNLISTOPEN", DlgDynListOpenOpen}, {"EDOPT", DlgEdOptOpen},
    {"EDOPTGEN", DlgEdOptGenOpen},     {"EXECMACRO", DlgExecMacroOpen},
    {"FILEOPEN", DlgFileOpenOpen},     {"FILESCAN", DlgFileScanOpen},
    {"FILTERS", DlgFiltersOpen},       {"FILTERS2", DlgFilters2Open},
    {"FIND", DlgFindOpen},             {"FLISTOPENLYM", DlgFlistOpenOpen},
    {"FLISTOPTIONSLYM", DlgFlistOptionsOpen}, {"FONT1", DlgFont1Open},
    {"FONT2", DlgFont2Open},           {"FPNEW", DlgFpNewOpen},
    {"FPTYPE", DlgFpTypeOpen},         {"FPRECFMF", DlgFpRecfmFOpen},
    {"FPRECFMR", DlgFpRecfmROpen},     {"FPRECFMV", DlgFpRecfmVOpen},
    {"GENOPTIONS", DlgGenOptionsOpen}, {"HELPEDIT", DlgHelpEditOpen},
    {"HELPIX", DlgHelpIxOpen},         {"HELPTOC", DlgHelpTocOpen},
    {"HEXIN", DlgHexinOpen},           {"IMPORT", DlgImportOpen},
    {"KEYSALT", DlgKeysAltOpen},       {"KEYSCTRL", DlgKeysCtrlOpen},
    {"KEYSENTER", DlgKeysEnterOpen},   {"KEYSPFALT", DlgKeysPfAltOpen},
    {"KEYSPFBASE", DlgKeysPfBaseOpen}, {"KEYSPFCTRL", DlgKeysPfCtrlOpen},
    {"KEYSPFSHIFT", DlgKeysPfShiftOpen}, {"LOCATE", LineLocateDlg},
    {"MESSAGES", DlgMessagesOpen},     {"MESSAGEEDIT", DlgMessageEditOpen},
    {"MULTOPEN", DlgMultOpenOpen},     {"NOMATCHONFP", DlgNoMatchOnFpOpen},
    {"PATHS", DlgPathsOpen},           {"PFSHOW", DlgPfShowOpen},
    {"PRNSETUP", DlgPrnSetupOpen},     {"PRNSTYLE", DlgPrnStyleOpen},
    {"PROJECT", DlgProjectOpen},       {"PROJOPEN", DlgProjOpenOpen},
    {"QRFELCMD", DlgQrfELcmdOpen},     {"QRFEPCMD", DlgQrfEPcmdOpen},
    {"QRFFLCMD", DlgQrfFLcmdOpen},     {"QRFFPCMD", DlgQrfFPcmdOpen},
    {"QRFGPCMD", DlgQrfGPcmdOpen},     {"RECENT", DlgRecentOpen},
    {"REGAPP", DlgRegAppOpen},         {"REGAPPEDIT", DlgRegAppEditOpen},
    {"REGEXT", DlgRegExtOpen},         {"REGEXTEDIT", DlgRegExtEditOpen},
    {"RENAMEOBJ", DlgRenameObjOpen},   {"RPCMD", DlgRpcmdOpen},
    {"TASKLIST", DlgTaskListOpen},     {"TEMPLATE", TemplateCommand},
    {"USERCMD", DlgUserCmdOpen},       {"VARS", DlgVarsOpen},
    {"VARS2", DlgVars2Open},           {"USERCMD2", DlgUserCmd2Open},
    {"WINSAVED", DlgWinSavedOpen},     {"WORDNEW", DlgWordNewOpen},
    {"WORDS", DlgWordsOpen},           {"XCMD", DlgXcmdOpen},
};

// An unknown name does nothing and shows nothing.
void CmdDialog(GenCmd &c)
{
    // Only the first operand word counts; whatever follows the dialog name is ignored.
    for (const DialogName &d : kDialogs) {
        if (c.first == d.name) {
            d.open(c.sess);
            return;
        }
    }
}

// ---- Inline commands ----

void CmdBackup(GenCmd &c)
{
    // A missing operand is tested first so that it gets the message about the parameter, not the
    // one about a wrong mode.
    if (c.first.empty()) {
        SessMsg(c.sess, "GPCMD15", "BACKUP command requires 1 parameter: P1=[ ALWAYS | NEVER | FILEPROF ]");
        return;
    }
    // The operand is already upper case, so "always" is accepted as well, and ZBACKUP receives one
    // of exactly these three spellings.
    if (c.first != "ALWAYS" && c.first != "NEVER" && c.first != "FILEPROF") {
        SessMsg(c.sess, "GPCMD10", "BACKUP mode must be one of: ALWAYS, NEVER, FILEPROF");
        return;
    }
    VarStorePut(c.sess, "ZBACKUP", c.first.c_str());
}

// END ends what is on top: a task, a file-list level, a dialog; with nothing
// on top the main window is asked to close.
void CmdEnd(GenCmd &c)
{
    // Only one thing is ended per command, so with a dialog over a task the first END removes the
    // dialog and the next one reaches the task.
    ActivityRec *top = SessGetTopActivity(c.sess);
    if (!top) {
        SessPostClose(c.sess);
        return;
    }
    // The kind on top and the current task are asked for separately; if no task is current, END
    // does nothing here.
    if (strcmp(top->kind, "task") == 0) {
        if (TaskRec *task = SessGetCurTask(c.sess))
            TaskEnd(task);
    } else if (strcmp(top->kind, "filelist") == 0) {
        // One level is dismissed, not the whole file list.
        FlistDismissLevelPop(c.sess);
    } else {
        SessPopActivity(c.sess);
    }
}

// Chooses by the first operand word; an unknown or missing one does nothing and gives no message.
void CmdFilelist(GenCmd &c)
{
    if (c.first == "NEW") {
        FlistOpenFromVars(c.sess);
    } else if (c.first == "OPEN") {
        FlistExecLineCmds(c.sess);
    } else if (c.first == "RESIZE") {
        // Layout, widths and painting are redone even when something covers the file list. Moving
        // its windows and focusing its command field happen only when it is on top, so a resize
        // does not take the focus away from what lies over it.
        FlistComputeLayout(c.sess);
        FlistComputeFieldWidths(c.sess);
        FlistPaint(c.sess, 1);
        if (SessTopIs(c.sess, "filelist")) {
            FlistMoveChildWindows(c.sess);
            FlistMoveHeaderWindows(c.sess);
            FlistFocusCommandField(c.sess);
            FlistPostRepaint(c.sess);
        }
    } else if (c.first == "SHOW") {
        FlistUnhideDirs(c.sess);
    }
}

void CmdFileNew(GenCmd &c)
{
    // CodOpenFiles takes only the session, so the starting folder and the pattern are left for it
    // in the variable store and must be set before the call. FILEOPENCOD makes the same call
    // without resetting them.
    VarStorePut(c.sess, "ZLAST.COD.PATH", SessGetDriveRoot(c.sess));
    VarStorePut(c.sess, "ZLAST.COD.NAME", "*.*");
    CodOpenFiles(c.sess);
}

// A new font takes effect when the task on top is activated again.
void CmdFontSet(GenCmd &c)
{
    // The operand is passed on as typed, with its blanks and its case.
    FontSetCommand(c.sess, c.rest.c_str());
    // Without a task on top the font command has still run, but nothing is activated again.
    if (SessTopIs(c.sess, "task") && SessGetCurTask(c.sess)) {
        DlgReactivateTop(c.sess, nullptr, nullptr);
    }
}

void CmdOpen(GenCmd &c)
{
    // Only the exact text "TRUE" selects browse; any other value, an empty one included, means
    // edit.
    bool browse = strcmp(VarStoreGet(c.sess, "ZBROWSE"), "TRUE") == 0;
    char text[SESS_POSTED_CMD];
    // The operand is an argument and not part of the format, so a '%' in a file name stays as it
    // is. Text beyond the buffer is cut off.
    snprintf(text, sizeof(text), browse ? "browse %s" : "edit %s", c.rest.c_str());
    // The new command goes through the dispatcher again, so it is split and looked up just as if
    // it had been typed.
    GpcmdDispatch(c.sess, text);
}

// Puts the operand into the current task's command field and moves the focus there, but does not
// run it. Without a task or a field it does nothing.
void CmdQepcmd(GenCmd &c)
{
    TaskRec *task = SessGetCurTask(c.sess);
    PlatWnd *field = TaskGetCmdWnd(task);
    if (!task || !field)
        return;
    TaskSetFocusMode(task, 2);
    PlatSetWindowText(field, c.rest.c_str());
    PlatSetFocus(field);
}

// The command field of what is on top: a task's or the current file list's.
PlatWnd *TopCommandField(SessionRec *sess)
{
    // What is on top decides, not merely what exists: a task beneath a dialog does not offer its
    // field.
    if (SessTopIs(sess, "task"))
        return TaskGetCmdWnd(SessGetCurTask(sess));
    if (SessTopIs(sess, "filelist")) {
        FlistContext *flist = SessGetCurFlist(sess);
        return flist ? flist->wnd[FW_CMD] : nullptr;
    }
    // Anything else on top, or nothing at all, has no field here, and RETRIEVE then answers with a
    // message.
    return nullptr;
}

void CmdRetrieve(GenCmd &c)
{
    PlatWnd *field = TopCommandField(c.sess);
    if (!field) {
        SessMsg(c.sess, "GPCMD30", "No primary command field in current context, can not RETRIEVE.");
        return;
    }
    // The whole operand must be BACK, in any case, to rotate through the history; anything else,
    // such as "back 2", fetches the first entry.
    const char *text = Upper(c.rest) == "BACK" ? CmdHistRotate(c.sess) : CmdHistGetFirst(c.sess);
    // Without a history entry the field keeps its text, but it still gets the focus.
    if (text)
        PlatSetWindowText(field, text);
    PlatSetFocus(field);
}

void CmdSetName(GenCmd &c)
{
    // One place is kept for the terminating null. The cut comes before the check, so characters
    // beyond it are neither used nor refused.
    std::string name = c.rest.substr(0, SESS_NAME_FIELD - 1);
    if (!IsAlnum(name)) {
        SessMsg(c.sess, "GPCMD35", "session name must be alphanumeric (from set:  A to Z,  0 to 9)");
        return;
    }
    SessSetName(c.sess, name.c_str());
    char title[SESS_PATH_FIELD];
    // The title is set anew after the name has changed, from the session's main text, or from a
    // fixed default when that is empty.
    SessGetMainText(c.sess, title, sizeof(title));
    SessSetTitle(c.sess, title[0] ? title : "Vellum Edition");
}

void CmdWindowSave(GenCmd &c)
{
    // Must come before the alphanumeric check, which lets an empty name through.
    if (c.rest.empty()) {
        SessMsg(c.sess, "WINDOWSAVE", "requires one parameter,  P1 = name");
        return;
    }
    // The whole operand is checked, so a second word, or even a trailing blank, is refused rather
    // than ignored.
    if (!IsAlnum(c.rest)) {
        SessMsg(c.sess, "WINDOWSAVE", "name may not have blanks and must be all alphanumeric (A-Z, a-z, 0-9)");
        return;
    }
    CmdSaveWindowPos(c.sess, c.rest.c_str());
}

// ---- The handler table ----

using GenHandler = void (*)(GenCmd &);

// The handler is a plain function pointer, so a lambda in the table may not capture anything; all
// it needs must come through GenCmd.
struct GenRoute {
    GpcmdCode code;
    GenHandler run;
};

// One row per general code, in code order (no command carries 16).
constexpr GenRoute kRoutes[] = {
    {GP_ALIASCMD, [](GenCmd &c) { DlgAliasCmdOpen(c.sess); }},
    {GP_ALIASPRF, [](GenCmd &c) { DlgAliasPrfOpen(c.sess); }},
    {GP_BACKUP, CmdBackup},
    {GP_BROWSE, [](GenCmd &c) { FlistEditBrowsePath(c.sess, c.rest.c_str(), 1); }},
    {GP_COMPARE, [](GenCmd &c) { DlgCompareOpen(c.sess); }},
    {GP_COMPAREDIR, [](GenCmd &c) { DlgCompDirOpen(c.sess); }},
    {GP_CONVERT, [](GenCmd &c) { FileConvert(c.sess, c.first.c_str()); }},
    {GP_DIALOG, CmdDialog},
    {GP_DIALOGTEST, [](GenCmd &c) { DlgTestOpen(c.sess); }},
    {GP_EDIT, [](GenCmd &c) { FlistEditBrowsePath(c.sess, c.rest.c_str(), 0); }},
    {GP_END, CmdEnd},
    {GP_EXIT, [](GenCmd &c) { SessPostClose(c.sess); }},
    {GP_FILEHEAD, [](GenCmd &c) { PcmdgenHead(c.sess, c.rest.c_str()); }},
    {GP_FILELIST, CmdFilelist},
    {GP_FILENEW, CmdFileNew},
    {GP_FILEOPENCOD, [](GenCmd &c) { CodOpenFiles(c.sess); }},
    {GP_FILEPARTITION, [](GenCmd &c) { PcmdgenPartition(c.sess, c.rest.c_str()); }},
    {GP_FILESCAN, [](GenCmd &c) { DlgFileScanOpen(c.sess); }},
    {GP_FLISTOPTIONS, [](GenCmd &c) { DlgFlistOptionsOpen(c.sess); }},
    {GP_FONTSET, CmdFontSet},
    {GP_FUNCTION, [](GenCmd &) {}},
    {GP_HELP, [](GenCmd &c) { HelpCommand(c.sess, c.rest.c_str()); }},
    {GP_KEYS, [](GenCmd &c) { DlgKeysPfBaseOpen(c.sess); }},
    {GP_LISTDRIVE, [](GenCmd &c) { DlgDriveListOpen(c.sess); }},
    {GP_LISTDYNAMIC, [](GenCmd &c) { DlgDynListOpenOpen(c.sess); }},
    {GP_LISTFILE, [](GenCmd &c) { DlgFlistOpenOpen(c.sess); }},
    {GP_LISTMULTI, [](GenCmd &c) { DlgMultOpenOpen(c.sess); }},
    {GP_LISTPROJECT, [](GenCmd &c) { DlgProjOpenOpen(c.sess); }},
    {GP_LISTRECENT, [](GenCmd &c) { DlgRecentOpen(c.sess); }},
    {GP_MAPNETWORKDRIVE, [](GenCmd &c) { DlgDriveToUrlOpen(c.sess); }},
    {GP_OPEN, CmdOpen},
    {GP_PCMDEDIT, [](GenCmd &c) { EpcmdDispatch(c.sess, c.rest.c_str()); }},
    {GP_PCMDFILELIST, [](GenCmd &c) { FlistExecPrimaryCmds(c.sess, c.rest.c_str()); }},
    {GP_PFSHOW, [](GenCmd &c) { CmdPfShow(c.sess); }},
    {GP_PROFILES, [](GenCmd &c) { DlgFpTypeOpen(c.sess); }},
    {GP_QEPCMD, CmdQepcmd},
    {GP_REGAPP, [](GenCmd &c) { DlgRegAppOpen(c.sess); }},
    {GP_REGEXT, [](GenCmd &c) { DlgRegExtOpen(c.sess); }},
    {GP_RETRIEVE, CmdRetrieve},
    {GP_RETURN, [](GenCmd &c) { PcmdgenReturn(c.sess); }},
    {GP_RPCMD, [](GenCmd &c) { DlgRpcmdOpen(c.sess); }},
    {GP_SETNAME, CmdSetName},
    {GP_SPLITF, [](GenCmd &c) { PcmdgenStartSession(c.sess, nullptr); }},
    {GP_SPLITH, [](GenCmd &c) { PcmdgenSplitH(c.sess); }},
    {GP_SPLITV, [](GenCmd &c) { PcmdgenSplitV(c.sess); }},
    {GP_SWAP, [](GenCmd &c) { SessSwapNext(c.sess); }},
    {GP_SWAPBACK, [](GenCmd &c) { SessSwapPrev(c.sess); }},
    {GP_SYSTEM, [](GenCmd &c) { SysCmdCommand(c.sess, c.rest.c_str()); }},
    {GP_TASKLIST, [](GenCmd &c) { DlgTaskListOpen(c.sess); }},
    {GP_USERCMD, [](GenCmd &c) { UserCmdRun(c.sess, c.first.c_str()); }},
    {GP_WINDOW, [](GenCmd &c) { CmdArrangeWindows(c.sess, c.rest.c_str()); }},
    {GP_WINDOWSAVE, CmdWindowSave},
};
// The codes from first to last span 53 values; without the unused 16 that leaves 52 rows, which
// equals the plain difference of the two end codes.
static_assert(sizeof kRoutes / sizeof kRoutes[0] == GP_WINDOWSAVE - GP_ALIASCMD, "one route per general code");
// Together with the count this proves the table complete: 52 different codes within that span,
// none of them 16, must be all the others. A new command needs its row in code order, and a new
// last code must replace GP_WINDOWSAVE in both assertions.
static_assert(RouteCodesAscending(kRoutes) && kRoutes[0].code == GP_ALIASCMD &&
                  kRoutes[sizeof kRoutes / sizeof kRoutes[0] - 1].code == GP_WINDOWSAVE && !RouteHasCode(kRoutes, 16),
              "the routes follow the general codes' order, each code once");

// Searches by code instead of indexing, since the gap at 16 would shift every later row by one. A
// code without a row does nothing.
void RunRoute(GenCmd &c, int32_t code)
{
    for (const GenRoute &r : kRoutes) {
        if (r.code == code) {
            r.run(c);
            return;
        }
    }
}

// Everything a macro changes in the task current when it starts is one undo
// step, the commands it runs and the lines it sets alike. A macro may end its
// task: then the group ended with the task (see Epcmd's Dispatch).
void RunMacroAsOneChange(SessionRec *sess, const char *text)
{
    // Taken before the run, because the macro may make another task current; the group belongs to
    // the task it started in. It is null when no task is current.
    TaskRec *task = SessGetCurTask(sess);
    UndoGroupGuard group(task);
    XmacRun(sess, text);
    // SessHasTask must be asked first: once the macro has ended the task, the pointer may no
    // longer be used to ask about its undo group. If the task or its group is gone, the guard is
    // told to leave the group alone.
    if (task && (!SessHasTask(sess, task) || !UndoGroupIsOpen(task)))
        group.LeaveOpen();
}

// After a macro, an activity on top that is not a task is activated again
// (a dialog is shown again, a file list refreshed).
void RunMacro(SessionRec *sess, const char *text)
{
    RunMacroAsOneChange(sess, text);
    // Read after the run, since the macro may have opened or closed what was on top.
    ActivityRec *top = SessGetTopActivity(sess);
    if (top && strcmp(top->kind, "task") != 0) {
        // Pushing a placeholder and popping it at once brings the activity below back to the top,
        // which is what activates it again.
        SessPushActivity(sess, "dummy", "dummy");
        SessPopActivity(sess);
    }
}

} // namespace

void GpcmdDispatch(SessionRec *sess, const char *text)
{
    if (!sess || !text)
        return;
    // The length is measured before leading blanks and semicolons are dropped, so they count: 1023
    // characters pass, 1024 do not. The message quotes no more than the first 16.
    if (strlen(text) >= GPCMD_TEXT_MAX) {
        SessMsgf(sess, "GPCMD5", "Command starting with '%.16s...' exceeds max command string length allowed.",
                 text);
        return;
    }
    std::string cmd = text;
    // Leading semicolons are skipped like blanks, so ";; end" runs END, and text made of nothing
    // else is silently ignored.
    size_t start = cmd.find_first_not_of(" ;");
    if (start == std::string::npos)
        return;
    cmd = cmd.substr(start);
    GenCmd c = SplitGeneral(sess, cmd);
    int index = CmdTableLookup(sess, GpcmdTable, c.word.c_str());
    // The macro gets the command from its first word to the end, in its typed case and with any
    // ';', not the parts in GenCmd.
    if (index < 0)
        RunMacro(sess, cmd.c_str());
    else
        RunRoute(c, GpcmdTable[index].code);
}
