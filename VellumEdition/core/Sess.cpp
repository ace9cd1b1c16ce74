// The session record: defaults, field accessors, the activity stack, the task list and posted commands.
#include "core/Sess.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/DsnVars.h"
#include "core/Mem.h"
#include "core/SessRec.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "core/FileProfRec.h"
#include "core/SessHooks.h"
#include "core/TaskHooks.h"
#include "platform/OS.h"
#include "platform/PlatDialog.h"
#include "platform/PlatWin.h"

namespace {

// Keeps the state of one session in a SessionRec and hands it out through small accessors.
// SessInit gives a new record its history buffers, folders and user name. What is on screen
// follows an activity stack whose first list entry is the top: a push hides the old top, a pop
// frees the top and brings back the one beneath, or goes idle when none is left. Open tasks stand
// in a separate list with the newest first, and curTask names the one that titles, focus and
// redisplay work on. Commands reach the main window as posted text.
SessionRec *g_current = nullptr;

const char CMD_HIST_PLACEHOLDER[] = "no command history in this position yet";

// Names of the colour pairs, by index, as validation messages show them.
const char *const COLOR_PAIR_NAMES[SESS_COLOR_PAIRS] = {
    "EDIT TEXT",   "BROWSE TEXT", "SELECT TEXT", "FIND TEXT",    "NUMBERS TEXT", "LCMDS TEXT",
    "OTHER TEXT",  "CURSOR LINE", "INSERT LINE", "TOF LINE",     "BNDS LINE",    "COLS LINE",
    "EXCLUDE LINE", "FIELDBAR",   "HEX LINE",    "MASK LINE",    "NOTE LINE",    "RULER",
    "TABS LINE",   "File List SELECT", "File List DIR", "File List FILE",
};

// Copies src into a field of `size` bytes, cut to fit and always terminated.
void CopyField(char *dst, size_t size, const char *src)
{
    if (size == 0)
        return;
    // A null src becomes an empty text. src must not point into dst, because snprintf does not
    // allow the two to overlap.
    snprintf(dst, size, "%s", src ? src : "");
}

char *NewHistBuf(const char *text)
{
    // Returns null when memory runs out, so a history slot can be null. Otherwise the buffer has
    // SESS_HIST_BUF bytes whatever the length of the text, since callers get it as a writable
    // pointer.
    char *buf = static_cast<char *>(MemAlloc(SESS_HIST_BUF));
    if (buf)
        CopyField(buf, SESS_HIST_BUF, text);
    return buf;
}

const char *EnvNonEmpty(const char *name)
{
    const char *v = OS_env_get(name);
    return (v && *v) ? v : nullptr;
}

// The program path cut at its last "/" and at the "/" before that; a path
// with fewer separators is cut as far as it has them.
std::string InstallDirFromProgram(std::string path)
{
    // "/opt/lym/bin/vellum" becomes "/opt/lym/bin" and then "/opt/lym"; "/vellum" becomes empty in
    // the first round and stays so.
    for (int cut = 0; cut < 2; cut++) {
        size_t pos = path.rfind('/');
        if (pos == std::string::npos)
            break;
        path.resize(pos);
    }
    return path;
}

std::string DefaultRwDir()
{
    std::string base;
    // XDG_DATA_HOME replaces the whole ".local/share" part, so nothing of HOME is used when it is
    // set. With neither set the path starts at the root.
    if (const char *xdg = EnvNonEmpty("XDG_DATA_HOME"))
        base = xdg;
    else if (const char *home = EnvNonEmpty("HOME"))
        base = std::string(home) + "/.local/share";
    return base + "/LYMQM/V60/Vellum";
}

void InitInstallDir(SessionRec *sess)
{
    if (const char *env = EnvNonEmpty("LYMVE60")) {
        CopyField(sess->installDir, sizeof sess->installDir, env);
        return;
    }
    char exe[1024];
    if (OS_exe_path(exe, sizeof exe) != 0)
        exe[0] = '\0';
    CopyField(sess->installDir, sizeof sess->installDir, InstallDirFromProgram(exe).c_str());
}

void InitUserName(SessionRec *sess)
{
    const char *name = EnvNonEmpty("USERNAME");
    if (!name)
        name = EnvNonEmpty("USER");
    if (!name)
        name = EnvNonEmpty("LOGNAME");
    // With none of the three set, name is null and CopyField stores an empty user name;
    // SessUserDir then ends up at the folder above the user folders.
    CopyField(sess->userName, sizeof sess->userName, name);
}

ActivityRec *TopEntry(SessionRec *sess) { return ListFirstAs<ActivityRec>(&sess->activities); }

// Takes null as "not this kind", so the result of TopEntry can be passed without a test.
bool KindIs(const ActivityRec *act, const char *kind) { return act && strcmp(act->kind, kind) == 0; }

void FreeEntry(SessionRec *sess, ActivityRec *act)
{
    ListRemove(&sess->activities, AsListNode(act));
    MemFree(act);
}

// Hides what the top entry stands for before something covers it, keeping a
// picture of it for a modal dialog to show in its place.
void HideTop(SessionRec *sess)
{
    ActivityRec *top = TopEntry(sess);
    // The picture has to be taken while the list or task is still visible, so this comes before
    // the hiding below. A dialog on top is neither captured nor hidden here.
    if ((KindIs(top, "filelist") || KindIs(top, "task")) && sess->mainReady)
        PlatBackdropCapture(sess->mainWnd);
    if (KindIs(top, "filelist"))
        SessHideFlist(sess);
    else if (KindIs(top, "task"))
        SessHideTaskFrame(sess);
}

void ReshowDialog(SessionRec *sess, const ActivityRec *top)
{
    if (sess->closing)
        return;
    char cmd[SESS_POSTED_CMD];
    // Reopens the dialog by a posted command instead of a direct call. The name comes from the
    // stack entry, so the push must have been given the name the DIALOG command knows.
    snprintf(cmd, sizeof cmd, "DIALOG %s", top->name);
    SessPostCmd(sess, cmd);
}

void ReshowFlist(SessionRec *sess)
{
    if (sess->closing)
        return;
    SessReshowFlist(sess);
}

void FocusTaskWindow(TaskRec *task)
{
    // Focus mode 3 puts the focus on the edit window, any other mode on the command window.
    // SessFocusTop differs: it uses the client window for mode 3.
    PlatSetFocus(TaskGetFocusMode(task) == 3 ? TaskGetEditWnd(task) : TaskGetCmdWnd(task));
}

void ReshowTask(SessionRec *sess)
{
    // The stack entry only says that a task is shown; which one is decided by curTask, so the task
    // list has to be up to date before the pop.
    TaskRec *task = sess->curTask;
    if (!task)
        return;
    SessLayoutWindows(sess);
    FocusTaskWindow(task);
    TaskSetRefresh(task, 1);
    SessSetTitle(sess, nullptr);
    if (!sess->noWindowMode)
        DsnVarsSet(sess, TaskGetPath(task));
}

// What an emptied stack does: close a command-line session, else go idle.
void EnterIdleState(SessionRec *sess)
{
    // Started from the command line and not on hold: ask the main window to close, and leave title
    // and focus alone.
    if (sess->cmdLineStart && !sess->holdMode) {
        SessPostClose(sess);
        return;
    }
    // Hold spares the session once. Both flags are cleared, so from here on it behaves like a
    // normally started one and an empty stack no longer closes it.
    if (sess->cmdLineStart && sess->holdMode) {
        sess->cmdLineStart = 0;
        sess->holdMode = 0;
    }
    SessSetTitle(sess, sess->idleTitle);
    PlatSetFocus(sess->mainWnd);
}

// Skips a "[n]" task marker or the session's own name at the start of a title text.
const char *SkipTitlePrefix(SessionRec *sess, const char *p)
{
    while (*p == ' ')
        p++;
    // "[12] a.txt" becomes "a.txt". SessSetTitle puts the session name in front itself, so a text
    // that already begins with it would show it twice.
    if (*p == '[') {
        p++;
        while (*p >= '0' && *p <= '9')
            p++;
        if (*p == ']')
            p++;
    } else if (sess->name[0] && strncmp(p, sess->name, strlen(sess->name)) == 0) {
        p += strlen(sess->name);
    } else {
        return p;
    }
    while (*p == ' ')
        p++;
    return p;
}

// Record formats as the title names them.
const char *RecfmTitle(char recfm)
{
    switch (recfm) {
    case 'F':
        return "F";
    case 'R':
        return "RDP";
    // Any other letter is shown as V. TaskTitleText tests for F and R in the same way before it
    // adds the terminator, so a new format has to be added in both places.
    default:
        return "V";
    }
}

// "name  Path=dir  Recfm=x  Data=y" and, for record format V, "  Eor=" with
// the terminator found at load, else the profile's setting.
std::string TaskTitleText(TaskRec *task)
{
    const FileProf *prof = TaskGetProfile(task);
    std::string dir = TaskGetDir(task);
    if (dir.size() > 1 && dir.back() == '/')
        dir.pop_back(); // the folder is named without its trailing separator, the root as "/"
    std::string text = std::string(TaskGetFileName(task)) + "  Path=" + dir;
    text += std::string("  Recfm=") + RecfmTitle(prof->Recfm);
    text += prof->CharsetFile == 2 ? "  Data=EBCDIC" : "  Data=ASCII";
    if (prof->Recfm != 'F' && prof->Recfm != 'R') {
        const char *found = TaskFileTerminator(task);
        const char *eor = found[0] ? found : prof->NewFileRecordTerminator;
        text += std::string("  Eor=") + eor;
    }
    return text;
}

} // namespace

// ---- Record and defaults ----

SessionRec *SessNew() { return static_cast<SessionRec *>(MemAlloc(sizeof(SessionRec))); }

// Expects a fresh record: the history pointers are overwritten, and buffers from an earlier call
// would be lost.
void SessInit(SessionRec *sess)
{
    for (int i = 0; i < SESS_FILE_HIST; i++)
        sess->fileHist[i] = NewHistBuf(SESS_FILE_HIST_EMPTY);
    // Command slots count from 1 to SESS_CMD_HIST; slot 0 gets no buffer, and SessGetCmdHist
    // refuses it.
    for (int i = 1; i <= SESS_CMD_HIST; i++)
        sess->cmdHist[i] = NewHistBuf(CMD_HIST_PLACEHOLDER);
    InitInstallDir(sess);
    const char *rw = EnvNonEmpty("LYMVE60RW");
    // LYMVE60RW beats the default below the user's data folder. Only the path is stored here;
    // SessUserDir later appends kind and user name and makes the folders.
    CopyField(sess->rwDir, sizeof sess->rwDir, rw ? rw : DefaultRwDir().c_str());
    InitUserName(sess);
    CopyField(sess->pathSep, sizeof sess->pathSep, "/");
    CopyField(sess->driveRoot, sizeof sess->driveRoot, "/");
}

SessionRec *SessGetCurrent() { return g_current; }
void SessSetCurrent(SessionRec *sess) { g_current = sess; }

// ---- Activity stack ----

void SessPushActivity(SessionRec *sess, const char *kind, const char *name)
{
    // Has to run while the old entry is still the top, as HideTop looks at the top to decide what
    // to hide.
    HideTop(sess);
    ActivityRec *act = static_cast<ActivityRec *>(MemAlloc(sizeof(ActivityRec)));
    if (!act)
        return;
    CopyField(act->kind, sizeof act->kind, kind);
    CopyField(act->name, sizeof act->name, name);
    ListPrepend(&sess->activities, AsListNode(act));
}

void SessPopActivity(SessionRec *sess)
{
    if (ActivityRec *top = TopEntry(sess))
        FreeEntry(sess, top);
    ActivityRec *top = TopEntry(sess);
    if (!top) {
        EnterIdleState(sess);
        return;
    }
    // The kind decides how the entry comes back: a dialog by posted command, a file list and a
    // task by direct call. An entry of another kind gets no action.
    if (KindIs(top, "dialog"))
        ReshowDialog(sess, top);
    else if (KindIs(top, "filelist"))
        ReshowFlist(sess);
    else if (KindIs(top, "task"))
        ReshowTask(sess);
}

void SessDropActivity(SessionRec *sess)
{
    // Unlike SessPopActivity, this shows nothing again and enters no idle state, so the screen is
    // the caller's concern.
    if (ActivityRec *top = TopEntry(sess))
        FreeEntry(sess, top);
}

void SessDropAllActivities(SessionRec *sess)
{
    while (ActivityRec *top = TopEntry(sess))
        FreeEntry(sess, top);
}

ActivityRec *SessGetTopActivity(SessionRec *sess) { return TopEntry(sess); }
int32_t SessGetActivityCount(SessionRec *sess) { return ListCount(&sess->activities); }

ActivityRec *SessGetPrevActivity(SessionRec *sess)
{
    ActivityRec *top = TopEntry(sess);
    return top ? ListNextAs(top) : nullptr;
}

void SessRemovePrevActivity(SessionRec *sess)
{
    // Takes out the entry under the top; with it gone, a later pop goes back one step further.
    if (ActivityRec *prev = SessGetPrevActivity(sess))
        FreeEntry(sess, prev);
}

int SessTopIs(SessionRec *sess, const char *kind) { return KindIs(TopEntry(sess), kind) ? 1 : 0; }

void SessFocusTop(SessionRec *sess)
{
    ActivityRec *top = TopEntry(sess);
    if (!top) {
        PlatSetFocus(sess->mainWnd);
    } else if (KindIs(top, "dialog")) {
        SessFocusDialog(sess);
    } else if (KindIs(top, "filelist")) {
        SessFocusFlist(sess);
    } else if (KindIs(top, "task")) {
        TaskRec *task = sess->curTask;
        if (!task)
            PlatSetFocus(sess->mainWnd);
        else if (TaskGetFocusMode(task) == 3)
            PlatSetFocus(TaskGetClientWnd(task));
        else
            PlatSetFocus(TaskGetCmdWnd(task));
    }
}

// ---- Tasks ----

void SessAddTask(SessionRec *sess, TaskRec *task)
{
    ListPrepend(&sess->tasks, AsListNode(task));
    sess->curTask = task;
}

void SessRemoveCurTask(SessionRec *sess)
{
    TaskRec *cur = sess->curTask;
    if (!cur)
        return;
    // Read before the removal, after which the record's links cannot be relied on. With tasks A,
    // B, C, removing B makes C current, removing C wraps round to A, and removing the only task
    // leaves null. The record itself is not freed here.
    TaskRec *next = ListNextAs(cur);
    ListRemove(&sess->tasks, AsListNode(cur));
    if (!next)
        next = ListFirstAs<TaskRec>(&sess->tasks);
    sess->curTask = next;
}

void SessActivateTask(SessionRec *sess, TaskRec *task)
{
    sess->curTask = task;
    if (!task)
        return;
    DsnVarsSet(sess, TaskGetPath(task));
    TaskBuildFrame(task);
    TaskSetRepaint(task, 1);
    SessLayoutWindows(sess);
    SessSetTitle(sess, nullptr);
}

int SessHasTask(SessionRec *sess, TaskRec *task)
{
    // Compares addresses and does not look into task, so it can also be asked about a pointer
    // whose task may be gone.
    for (TaskRec *t = ListFirstAs<TaskRec>(&sess->tasks); t; t = ListNextAs(t))
        if (t == task)
            return 1;
    return 0;
}

int32_t SessTaskOrdinal(SessionRec *sess, TaskRec *task)
{
    int32_t n = 1;
    for (TaskRec *t = ListFirstAs<TaskRec>(&sess->tasks); t; t = ListNextAs(t), n++)
        if (t == task)
            return n;
    // Not in the list: one more than the number of tasks, so 4 with three tasks open.
    return n;
}

int SessFindEditTask(SessionRec *sess, const char *path)
{
    // Null becomes an empty path. Both sides are raised to upper case, so "/d/A.txt" matches
    // "/d/a.txt" even where the file system tells them apart.
    std::string want = path ? path : "";
    for (char &c : want)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    for (TaskRec *t = ListFirstAs<TaskRec>(&sess->tasks); t; t = ListNextAs(t)) {
        std::string have = TaskGetPath(t);
        for (char &c : have)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        if (have == want && !TaskIsBrowse(t))
            return 1;
    }
    return 0;
}

int SessFindTaskByProfile(SessionRec *sess, const char *name)
{
    for (TaskRec *t = ListFirstAs<TaskRec>(&sess->tasks); t; t = ListNextAs(t)) {
        const char *prof = FileProfGetName(TaskGetProfile(t));
        // Unlike the path search this is exact in case; a null name or a profile without one
        // matches nothing.
        if (prof && name && strcmp(prof, name) == 0)
            return 1;
    }
    return 0;
}

void SessFileHook(SessionRec *, const char *, int) {}

TaskRec *SessGetCurTask(SessionRec *sess) { return sess->curTask; }
void SessSetCurTask(SessionRec *sess, TaskRec *task) { sess->curTask = task; }
TaskRec *SessGetFirstTask(SessionRec *sess) { return ListFirstAs<TaskRec>(&sess->tasks); }
int32_t SessGetTaskCount(SessionRec *sess) { return ListCount(&sess->tasks); }

// ---- File lists ----

ListHead *SessGetFlistList(SessionRec *sess) { return &sess->flists; }
void SessPushFlist(SessionRec *sess, FlistContext *flist) { ListPrepend(&sess->flists, AsListNode(flist)); }
FlistContext *SessPopFlist(SessionRec *sess)
{
    // The cast relies on the list node being the first member of FlistContext. The record leaves
    // the list but is not freed here; the caller has it now.
    return reinterpret_cast<FlistContext *>(ListPopFirst(&sess->flists));
}
FlistContext *SessGetCurFlist(SessionRec *sess) { return ListFirstAs<FlistContext>(&sess->flists); }

// ---- Other operations ----

int32_t SessPixelToCol(SessionRec *sess, int32_t x)
{
    // Columns count from 1. A character width not yet known (0) also gives 1 and keeps the
    // division below from failing.
    if (x <= 0 || sess->editCharWidth <= 0)
        return 1;
    // With a width of 8, pixels 1 to 8 give column 1 and pixel 9 gives (9 - 1) / 8 + 1 = 2.
    int32_t col = (x - 1) / sess->editCharWidth + 1;
    return (sess->screenCols > 0 && col > sess->screenCols) ? sess->screenCols : col;
}

int32_t SessPixelToRow(SessionRec *sess, int32_t y)
{
    if (y <= 0 || sess->rowHeight <= 0)
        return 1;
    // With a row height of 16, pixel 40 gives 39 / 16 + 1 = 3; if the screen has only 2 rows the
    // result is 2.
    int32_t row = (y - 1) / sess->rowHeight + 1;
    return (sess->screenRows > 0 && row > sess->screenRows) ? sess->screenRows : row;
}

void SessSetPostedCmd(SessionRec *sess, const char *text)
{
    CopyField(sess->postedCmd, sizeof sess->postedCmd, text);
}

const char *SessGetPostedCmd(SessionRec *sess) { return sess->postedCmd; }

void SessPostCmd(SessionRec *sess, const char *text)
{
    SessSetPostedCmd(sess, text);
    // Passes the session's own copy, cut to its buffer, and not the caller's text: ReshowDialog
    // builds its command in a local array that is gone when it returns.
    PlatPostCommandText(sess->mainWnd, sess->postedCmd);
}

void SessPostClose(SessionRec *sess) { PlatPostMessage(sess->mainWnd, WM_CLOSE, 0, 0); }

void SessGetMainText(SessionRec *sess, char *buf, int32_t size)
{
    if (!buf || size <= 0)
        return;
    buf[0] = '\0';
    PlatGetWindowText(sess->mainWnd, buf, size);
}

void SessGetColorPair(SessionRec *sess, int32_t index, int32_t *fg, int32_t *bg)
{
    // An index out of range leaves fg and bg as the caller set them, whereas SessGetCachedColors
    // writes zeros.
    if (index < 0 || index >= SESS_COLOR_PAIRS)
        return;
    *fg = sess->colorPairs[index].fg;
    *bg = sess->colorPairs[index].bg;
}

void SessSetColorPair(SessionRec *sess, int32_t index, int32_t fg, int32_t bg)
{
    if (index < 0 || index >= SESS_COLOR_PAIRS)
        return;
    sess->colorPairs[index] = ColorPair{fg, bg};
}

int ColorPairCheck(SessionRec *sess, int32_t index, int32_t fg, int32_t bg)
{
    // The one failure without a message: there is no name to put into it.
    if (index < 0 || index >= SESS_COLOR_PAIRS)
        return -1;
    const char *name = COLOR_PAIR_NAMES[index];
    // The tests are chained, so one message at most appears: 16 on 16 reports the foreground only.
    // The pair is stored only when it passes the three tests, and a refused one leaves the old
    // colours.
    if (fg < 0 || fg > 15) {
        SessMsgf(sess, "SESSION50", "'%s' foreground color must be between 0 and 15.", name);
    } else if (bg < 0 || bg > 15) {
        SessMsgf(sess, "SESSION45", "'%s' background color must be between 0 and 15.", name);
    } else if (fg == bg) {
        SessMsgf(sess, "SESSION40", "'%s' foreground color must be different than background color.",
                 name);
    } else {
        sess->colorPairs[index].fg = fg;
        sess->colorPairs[index].bg = bg;
        return 0;
    }
    return -1;
}

void SessSetTitle(SessionRec *sess, const char *text)
{
    std::string title = " ";
    if (sess->name[0])
        title += std::string(sess->name) + "  ";
    // A given text goes first: with the session name "LYM", "[2] a.txt" gives " LYM  a.txt".
    // Without a text, and with no task on top, the title is the name alone.
    if (text && *text) {
        title += SkipTitlePrefix(sess, text);
    } else if (SessTopIs(sess, "task") && sess->curTask && TaskGetProfile(sess->curTask)) {
        title += TaskTitleText(sess->curTask);
    }
    PlatSetWindowText(sess->mainWnd, title.c_str());
}

// ---- Field accessors ----

SList *SessGetFontList(SessionRec *sess) { return &sess->fontList; }
SList *SessGetDriveList(SessionRec *sess) { return &sess->driveList; }
SList *SessGetAliasCmdList(SessionRec *sess) { return &sess->aliasCmds; }
SList *SessGetAliasProfList(SessionRec *sess) { return &sess->aliasProfs; }
SList *SessGetMsgSettings(SessionRec *sess) { return &sess->msgSettings; }
char *SessGetFileHist(SessionRec *sess, int32_t slot)
{
    // The caller gets the session's own buffer to read or write, at most SESS_HIST_BUF bytes; null
    // for a slot out of range.
    return (slot >= 0 && slot < SESS_FILE_HIST) ? sess->fileHist[slot] : nullptr;
}
char *SessGetCmdHist(SessionRec *sess, int32_t slot)
{
    return (slot >= 1 && slot <= SESS_CMD_HIST) ? sess->cmdHist[slot] : nullptr;
}
Project *SessGetProject(SessionRec *sess) { return sess->project; }
// This and the pointer setters that follow store the pointer only; the object set before is not
// released.
void SessSetProject(SessionRec *sess, Project *project) { sess->project = project; }
SessWndProc SessGetCmdFieldProc(SessionRec *sess) { return sess->cmdFieldProc; }
void SessSetCmdFieldProc(SessionRec *sess, SessWndProc proc) { sess->cmdFieldProc = proc; }
SessWndProc SessGetRetrieveBtnProc(SessionRec *sess) { return sess->retrieveBtnProc; }
void SessSetRetrieveBtnProc(SessionRec *sess, SessWndProc proc) { sess->retrieveBtnProc = proc; }
SessWndProc SessGetEnterBtnProc(SessionRec *sess) { return sess->enterBtnProc; }
void SessSetEnterBtnProc(SessionRec *sess, SessWndProc proc) { sess->enterBtnProc = proc; }
SessWndProc SessGetEndBtnProc(SessionRec *sess) { return sess->endBtnProc; }
void SessSetEndBtnProc(SessionRec *sess, SessWndProc proc) { sess->endBtnProc = proc; }
VarTable *SessGetVarTable(SessionRec *sess) { return sess ? sess->varTable : nullptr; }
void SessSetVarTable(SessionRec *sess, VarTable *table)
{
    if (sess)
        sess->varTable = table;
}
DlgCache *SessGetCurDialog(SessionRec *sess) { return sess->curDialog; }
void SessSetCurDialog(SessionRec *sess, DlgCache *cache) { sess->curDialog = cache; }
MacroEnv *SessGetMacroCtx(SessionRec *sess) { return sess->macroCtx; }
void SessSetMacroCtx(SessionRec *sess, MacroEnv *env) { sess->macroCtx = env; }
PropSheet *SessGetPropSheet(SessionRec *sess) { return sess->propSheet; }
void SessSetPropSheet(SessionRec *sess, PropSheet *sheet) { sess->propSheet = sheet; }
void *SessGetInstance(SessionRec *sess) { return sess->instance; }
void SessSetInstance(SessionRec *sess, void *instance) { sess->instance = instance; }
void SessSetPrevInstance(SessionRec *sess, void *instance) { sess->prevInstance = instance; }
PlatFont *SessGetDlgFont(SessionRec *sess) { return sess->dlgFont; }
void SessSetDlgFont(SessionRec *sess, PlatFont *font) { sess->dlgFont = font; }
PlatFont *SessGetEditFont(SessionRec *sess) { return sess->editFont; }
void SessSetEditFont(SessionRec *sess, PlatFont *font) { sess->editFont = font; }
PlatFont *SessGetSmallFont(SessionRec *sess) { return sess->smallFont; }
void SessSetSmallFont(SessionRec *sess, PlatFont *font) { sess->smallFont = font; }
PlatFont *SessGetPrintFont(SessionRec *sess) { return sess->printFont; }
void SessSetPrintFont(SessionRec *sess, PlatFont *font) { sess->printFont = font; }
PlatWnd *SessGetMainWnd(SessionRec *sess) { return sess->mainWnd; }
void SessSetMainWnd(SessionRec *sess, PlatWnd *wnd) { sess->mainWnd = wnd; }
PlatMenu *SessGetPopupMenu(SessionRec *sess) { return sess->popupMenu; }
void SessSetPopupMenu(SessionRec *sess, PlatMenu *menu) { sess->popupMenu = menu; }
void *SessGetPrintSetup(SessionRec *sess) { return sess->printSetup; }
void SessSetPrintSetup(SessionRec *sess, void *setup) { sess->printSetup = setup; }
PlatWnd *SessGetPfBarWnd(SessionRec *sess) { return sess->pfBarWnd; }
void SessSetPfBarWnd(SessionRec *sess, PlatWnd *wnd) { sess->pfBarWnd = wnd; }
PlatWnd **SessGetPfButtons(SessionRec *sess) { return sess->pfButtons; }

// Defines a getter and a setter for an integer field. The setter takes a value as it is, which is
// why SessPixelToCol and SessPixelToRow guard against sizes of 0 themselves. The names are pasted
// together, so a search for SessGetRowHeight does not find its definition; look for the entry
// RowHeight below.
#define SESS_INT_FIELD(Name, field)                                          \
    int32_t SessGet##Name(SessionRec *sess) { return sess->field; }          \
    void SessSet##Name(SessionRec *sess, int32_t n) { sess->field = n; }
SESS_INT_FIELD(ScreenCols, screenCols)
SESS_INT_FIELD(ScreenRows, screenRows)
SESS_INT_FIELD(DlgCharWidth, dlgCharWidth)
SESS_INT_FIELD(DlgCharHeight, dlgCharHeight)
SESS_INT_FIELD(MainX, mainX)
SESS_INT_FIELD(MainY, mainY)
SESS_INT_FIELD(MainWidth, mainWidth)
SESS_INT_FIELD(MainHeight, mainHeight)
SESS_INT_FIELD(ToolbarHeight, toolbarHeight)
SESS_INT_FIELD(CmdAreaHeight, cmdAreaHeight)
SESS_INT_FIELD(FieldbarHeight, fieldbarHeight)
SESS_INT_FIELD(VScrollWidth, vScrollWidth)
SESS_INT_FIELD(HScrollHeight, hScrollHeight)
SESS_INT_FIELD(MsgLineHeight, msgLineHeight)
SESS_INT_FIELD(EditCharWidth, editCharWidth)
SESS_INT_FIELD(EditCharHeight, editCharHeight)
SESS_INT_FIELD(RowHeight, rowHeight)
SESS_INT_FIELD(MsgFieldCols, msgFieldCols)
SESS_INT_FIELD(StatusHeight, statusHeight)
SESS_INT_FIELD(PfBarRows, pfBarRows)
#undef SESS_INT_FIELD

#define SESS_FLAG_FIELD(Name, field)                                         \
    int SessIs##Name(SessionRec *sess) { return sess->field; }               \
    void SessSet##Name(SessionRec *sess, int on) { sess->field = on ? 1 : 0; }
SESS_FLAG_FIELD(CursorLineHighlight, cursorLineHighlight)
SESS_FLAG_FIELD(InsertMode, insertMode)
SESS_FLAG_FIELD(MainReady, mainReady)
SESS_FLAG_FIELD(IbmpcInput, ibmpcInput)
SESS_FLAG_FIELD(ShowLineNum, showLineNum)
SESS_FLAG_FIELD(NoWindowMode, noWindowMode)
SESS_FLAG_FIELD(QuietLoad, quietLoad)
SESS_FLAG_FIELD(UndoOn, undoOn)
SESS_FLAG_FIELD(CmdLineStart, cmdLineStart)
SESS_FLAG_FIELD(FileCopied, fileCopied)
SESS_FLAG_FIELD(HoldMode, holdMode)
SESS_FLAG_FIELD(Maximized, maximized)
SESS_FLAG_FIELD(ShortMsgShown, shortMsgShown)
SESS_FLAG_FIELD(Closing, closing)
SESS_FLAG_FIELD(ProfileLoaded, profileLoaded)
#undef SESS_FLAG_FIELD

int SessIsProgressShown(SessionRec *sess) { return sess->progressShown; }

uint32_t SessGetPaletteColor(SessionRec *sess, int32_t index)
{
    // 0 is also a possible colour, so the result does not tell a bad index from such a slot.
    return (index >= 0 && index < SESS_PALETTE) ? sess->palette[index] : 0;
}
void SessSetPaletteColor(SessionRec *sess, int32_t index, uint32_t color)
{
    if (index >= 0 && index < SESS_PALETTE)
        sess->palette[index] = color;
}
char SessGetArrowKeyMode(SessionRec *sess) { return sess->arrowKeyMode; }
void SessSetArrowKeyMode(SessionRec *sess, char mode) { sess->arrowKeyMode = mode; }
unsigned char *SessGetDisplayCodes(SessionRec *sess) { return sess->displayCodes; }

// sizeof must see the array itself, so a field used here has to be a char array in the record;
// with a pointer the text would be cut to the pointer's size. The getter returns the buffer, whose
// content changes with the next set.
#define SESS_TEXT_FIELD(Name, field)                                                   \
    const char *SessGet##Name(SessionRec *sess) { return sess->field; }                \
    void SessSet##Name(SessionRec *sess, const char *text)                             \
    {                                                                                  \
        CopyField(sess->field, sizeof sess->field, text);                              \
    }
SESS_TEXT_FIELD(Enter3270Key, enter3270Key)
SESS_TEXT_FIELD(EnterCrKey, enterCrKey)
SESS_TEXT_FIELD(EnterStyle, enterStyle)
SESS_TEXT_FIELD(RwDir, rwDir)
SESS_TEXT_FIELD(Name, name)
SESS_TEXT_FIELD(UserName, userName)
SESS_TEXT_FIELD(PathSep, pathSep)
#undef SESS_TEXT_FIELD

const char *SessGetDriveRoot(SessionRec *sess) { return sess->driveRoot; }
const char *SessGetInstallDir(SessionRec *sess) { return sess->installDir; }
char *SessGetIdleTitle(SessionRec *sess) { return sess->idleTitle; }

int SessFirstTime(SessionRec *sess, SessOnce message)
{
    // shownOnce has one bit for each message; a set bit means it has had its turn, and a null
    // session shows nothing.
    if (!sess || (sess->shownOnce & message))
        return 0;
    if (sess->msgMuted > 0)
        return 1; // the message is only counted: it may still show once
    sess->shownOnce |= message;
    return 1;
}
void SessForgetShown(SessionRec *sess, SessOnce message)
{
    // Clears just this message's bit, so the next SessFirstTime gives 1 again; the others stay
    // marked.
    if (sess)
        sess->shownOnce &= ~static_cast<uint32_t>(message);
}

int SessIsEditRightCtrlAlone(SessionRec *sess) { return sess->editRightCtrlAlone; }
void SessSetEditRightCtrlAlone(SessionRec *sess, int on) { sess->editRightCtrlAlone = on ? 1 : 0; }
int SessIsCmdRightCtrlAlone(SessionRec *sess) { return sess->cmdRightCtrlAlone; }
void SessSetCmdRightCtrlAlone(SessionRec *sess, int on) { sess->cmdRightCtrlAlone = on ? 1 : 0; }
int SessIsDragTimerOn(SessionRec *sess) { return sess->dragTimerOn; }
void SessSetDragTimerOn(SessionRec *sess, int on) { sess->dragTimerOn = on ? 1 : 0; }
void SessGetDragPoint(SessionRec *sess, int32_t *x, int32_t *y)
{
    *x = sess->dragX;
    *y = sess->dragY;
}
void SessSetDragPoint(SessionRec *sess, int32_t x, int32_t y)
{
    sess->dragX = x;
    sess->dragY = y;
}
int SessIsExitMacroRunning(SessionRec *sess) { return sess->exitMacroRunning; }
void SessSetExitMacroRunning(SessionRec *sess, int on) { sess->exitMacroRunning = on ? 1 : 0; }
int SessIsMemReport(SessionRec *sess) { return sess->memReport; }
void SessSetMemReport(SessionRec *sess, int on) { sess->memReport = on ? 1 : 0; }
void SessGetCachedColors(SessionRec *sess, int32_t pair, uint32_t *fg, uint32_t *bg)
{
    bool in = pair >= 0 && pair < SESS_COLOR_PAIRS;
    *fg = in ? sess->colorCache[pair][0] : 0;
    *bg = in ? sess->colorCache[pair][1] : 0;
}
void SessSetCachedColors(SessionRec *sess, int32_t pair, uint32_t fg, uint32_t bg)
{
    if (pair < 0 || pair >= SESS_COLOR_PAIRS)
        return;
    sess->colorCache[pair][0] = fg;
    sess->colorCache[pair][1] = bg;
}
PlatMenu *SessGetRecentSeparatorMenu(SessionRec *sess) { return sess->recentSeparatorMenu; }
void SessSetRecentSeparatorMenu(SessionRec *sess, PlatMenu *menu) { sess->recentSeparatorMenu = menu; }
EditWindowSet *SessGetEditWindows(SessionRec *sess) { return sess->editWindows; }
void SessSetEditWindows(SessionRec *sess, EditWindowSet *set) { sess->editWindows = set; }
PlatWnd *SessGetEditWindowsMain(SessionRec *sess) { return sess->editWindowsMain; }
void SessSetEditWindowsMain(SessionRec *sess, PlatWnd *main) { sess->editWindowsMain = main; }
SList *SessGetBackupPathList(SessionRec *sess) { return &sess->backupPaths; }
// Kept apart from the list, because a list that was loaded can still be empty.
int SessIsBackupPathsLoaded(SessionRec *sess) { return sess->backupPathsLoaded; }
void SessSetBackupPathsLoaded(SessionRec *sess, int on) { sess->backupPathsLoaded = on ? 1 : 0; }
int32_t SessGetDirListDots(SessionRec *sess) { return sess->dirListDots; }
void SessSetDirListDots(SessionRec *sess, int32_t dots) { sess->dirListDots = dots; }

// A null session reads as 0 and is ignored by SessBumpVisibleGen.
uint32_t SessGetVisibleGen(const SessionRec *sess) { return sess ? sess->visibleGen : 0; }
void SessBumpVisibleGen(SessionRec *sess)
{
    if (sess)
        sess->visibleGen++;
}
