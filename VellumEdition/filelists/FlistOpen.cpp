// The file-list window: opening a list from a folder or the ZOPEN variables, its windows, and closing it.
#include "filelists/Flist.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Mem.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "platform/OS.h"
#include "platform/PlatControls.h"
#include "platform/PlatMenu.h"
#include "platform/PlatMsgBox.h"
#include "platform/PlatScroll.h"
#include "platform/PlatWin.h"

namespace {

// Value-initialised, so each hook is null until FlistSetHooks runs; the forwarders below test
// their pointer before calling through it.
FlistHooks g_hooks{};

constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
// The buttons and the headings all carry kIdButton, so the identifier alone does not tell one from
// another.
constexpr intptr_t kIdCmd = 3, kIdButton = FLIST_ID_BUTTON, kIdVScroll = 5, kIdHScroll = 6, kIdList = 7;

// One window of the set: class, text, style, child identifier, and whether it
// takes the dialog font.
struct WinSpec {
    int32_t index;
    const char *cls;
    const char *text;
    uint32_t style;
    intptr_t id;
    bool dialogFont;
};

// Each row names its own slot in wnd, so the order here need not follow the FW_ numbering.
const WinSpec kWindows[] = {
    {FW_CMDLABEL, "STATIC", "Command", kChild, 0, true},
    {FW_CMD, "EDIT", "", kChild | WS_TABSTOP | ES_AUTOHSCROLL, kIdCmd, true},
    {FW_RETRIEVE, "BUTTON", "<--", kChild | BS_DEFPUSHBUTTON, kIdButton, true},
    {FW_ENTER, "BUTTON", "Enter", kChild | BS_DEFPUSHBUTTON, kIdButton, true},
    {FW_END, "BUTTON", "x", kChild | BS_PUSHBUTTON, kIdButton, false},
    {FW_PARENT, "BUTTON", "<-", kChild | BS_DEFPUSHBUTTON, kIdButton, true},
    {FW_CAPTION, "STATIC", "", kChild | WS_BORDER | SS_SUNKEN | SS_NOPREFIX, 0, true},
    {FW_HEAD_LCMD, "BUTTON", "", kChild | BS_PUSHBUTTON, kIdButton, true},
    {FW_HEAD_NAME, "BUTTON", "", kChild | BS_PUSHBUTTON, kIdButton, true},
    {FW_HEAD_SIZE, "BUTTON", "", kChild | BS_PUSHBUTTON, kIdButton, true},
    {FW_HEAD_DATE, "BUTTON", "", kChild | BS_PUSHBUTTON, kIdButton, true},
    {FW_HEAD_ATTR, "BUTTON", "", kChild | BS_PUSHBUTTON, kIdButton, true},
    {FW_HEAD_ACTION, "BUTTON", "", kChild | BS_PUSHBUTTON, kIdButton, true},
    {FW_HEAD_PATH, "BUTTON", "", kChild | BS_PUSHBUTTON, kIdButton, true},
    {FW_HEAD_FILLER, "BUTTON", "", kChild | BS_PUSHBUTTON, kIdButton, true},
    {FW_LIST, "LYMFlistList", "", kChild | WS_BORDER, kIdList, true},
    {FW_VSCROLL, "SCROLLBAR", "", kChild | SBS_VERT, kIdVScroll, false},
    {FW_HSCROLL, "SCROLLBAR", "", kChild | SBS_HORZ, kIdHScroll, false},
    {FW_CORNER, "STATIC", "", kChild | WS_BORDER, 0, false},
    {FW_STATUS, "STATIC", "", kChild | WS_BORDER | SS_SUNKEN | SS_NOPREFIX, 0, true},
};

// Heading texts of the columns; the path heading shows only for several folders.
const char *const kHeadings[FC_COUNT] = {"", "Name", "Size", "Date.....Time", "Attr", "Action", "Path", ""};

bool VarTrue(SessionRec *sess, const char *name) { return std::strcmp(VarStoreGet(sess, name), "TRUE") == 0; }

// An empty path becomes "/", and a path that already ends in a slash comes back unchanged.
std::string WithSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// The fallback of 8 keeps the divisor in NewContext above zero when the session reports no usable
// width.
int32_t CharWidth(SessionRec *sess) { return SessGetDlgCharWidth(sess) > 0 ? SessGetDlgCharWidth(sess) : 8; }

// The context with the main window's size, the date form and the columns.
FlistContext *NewContext(SessionRec *sess)
{
    // Allocated with new and handed to the session by FlistOpen; the matching delete is the last
    // step of FlistDestroyWindows.
    auto *fl = new FlistContext{};
    int w = 0, h = 0;
    PlatGetClientSize(SessGetMainWnd(sess), &w, &h);
    fl->mainWidth = w;
    fl->mainHeight = h;
    fl->dateForm = VarStoreGet(sess, "ZFLIST.FORMAT.DATE");
    fl->rowSpacing = FLIST_ROW_SPACING;
    fl->frameWidth = w;
    fl->frameHeight = h - (g_hooks.pfBarHeight ? g_hooks.pfBarHeight(sess) : 0);
    // Whole characters only: a frame 808 wide with characters 8 wide gives (808 - 8) / 8 = 100
    // columns, and a partial column is dropped.
    fl->columns = (fl->frameWidth - 8) / CharWidth(sess);
    return fl;
}

// Takes the current list off the session and ends its activity.
void CloseCurrent(SessionRec *sess)
{
    // The popped context is freed here, so a caller must not use its own pointer to it afterwards.
    FlistDestroyWindows(SessPopFlist(sess));
    SessPopActivity(sess);
}

// The paths of the list; 0, or -1 after FILELIST7 / FILELIST9.
int AddPaths(SessionRec *sess, FlistContext *fl, const char *folder)
{
    // The name ZMULTILIST in place of a folder is the marker FlistOpenFromVars passes for a list
    // built from the numbered ZMULT.PATH variables.
    if (std::strcmp(folder, "ZMULTILIST") != 0) {
        if (!OS_file_is_dir(sess, folder)) {
            SessMsgf(sess, "FILELIST9", "Directory does not exist:\n\n%s", folder);
            return -1;
        }
        fl->paths.push_back(WithSlash(folder));
        return 0;
    }
    // An empty or non-numeric count reads as 0, which adds no path and still returns 0.
    int count = std::atoi(VarStoreGet(sess, "ZMULT.PATH.0"));
    for (int i = 1; i <= count; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "ZMULT.PATH.%d", i);
        const char *path = VarStoreGet(sess, name);
        if (!OS_file_is_dir(sess, path)) {
            SessMsgf(sess, "FILELIST7", "Directory does not exist:\n\n%s", path);
            // Paths added before the bad one stay in fl->paths; that does no harm because
            // FlistOpen drops the whole context on failure.
            return -1;
        }
        fl->paths.push_back(WithSlash(path));
        // Keeps the longest path, closing slash included: "/a/bc" is stored as "/a/bc/" and counts
        // 6. A single-folder list never reaches this, so its extent stays 0.
        if ((int32_t)fl->paths.back().size() > fl->pathExtent)
            fl->pathExtent = (int32_t)fl->paths.back().size();
    }
    return 0;
}

void SetColumnSwitches(SessionRec *sess, FlistContext *fl)
{
    fl->showSize = VarTrue(sess, "ZOPEN.SHOW.FIELD.SIZE");
    fl->showDate = VarTrue(sess, "ZOPEN.SHOW.FIELD.DATE");
    fl->showAttr = VarTrue(sess, "ZOPEN.SHOW.FIELD.ATTR");
    fl->showAction = VarTrue(sess, "ZOPEN.SHOW.FIELD.ACTION");
}

// Puts the file list's procedures in front of the controls' own: the command
// label, the command field, the list area, and every button and heading.
void Subclass(FlistContext *fl)
{
    fl->replacedProc[FS_CMDLABEL] = PlatSetWindowProc(fl->wnd[FW_CMDLABEL], FlistHeaderSubclassProc);
    fl->replacedProc[FS_CMD] = PlatSetWindowProc(fl->wnd[FW_CMD], FlistCmdSubclassProc);
    fl->replacedProc[FS_LIST] = PlatSetWindowProc(fl->wnd[FW_LIST], FlistListSubclassProc);
    static constexpr int32_t kButtons[] = {FW_RETRIEVE, FW_ENTER, FW_END, FW_PARENT};
    // The four buttons share one slot and each pass overwrites it. That works because they are all
    // of class BUTTON, with the same procedure behind them; the headings are too, so their
    // returned procedure is not kept.
    for (int32_t b : kButtons)
        fl->replacedProc[FS_BUTTON] = PlatSetWindowProc(fl->wnd[b], FlistFocusSubclassProc);
    for (int32_t h = FW_HEAD_LCMD; h <= FW_HEAD_FILLER; h++)
        PlatSetWindowProc(fl->wnd[h], FlistFocusSubclassProc);
}

// Every window of the set, children of the frame; false when one could not be made.
bool CreateWindows(SessionRec *sess, FlistContext *fl)
{
    PlatControlsRegister();
    PlatScrollRegister();
    PlatWnd *frame = PlatCreateWindow("LYMFlistGlobal", "", kChild | WS_BORDER, 0, 0, fl->frameWidth,
                                      fl->frameHeight, SessGetMainWnd(sess), 0);
    if (!frame)
        return false;
    // Stored before any child is made, so that when a later window fails FlistDestroyWindows still
    // finds the frame and takes down the children already created.
    fl->wnd[FW_FRAME] = frame;
    // Word 0 takes the tag and word 1 the session, the same pair the list area gets below.
    PlatSetWindowWord(frame, 0, PLAT_WINDOW_TAG);
    PlatSetWindowWord(frame, 1, (intptr_t)sess);
    PlatFont *font = SessGetDlgFont(sess);
    for (const WinSpec &w : kWindows) {
        // Made at zero size and position; FlistOpen computes the layout and moves them once the
        // whole set exists.
        fl->wnd[w.index] = PlatCreateWindow(w.cls, w.text, w.style, 0, 0, 0, 0, frame, w.id);
        if (!fl->wnd[w.index])
            return false;
        if (w.dialogFont && font)
            PlatSendMessage(fl->wnd[w.index], WM_SETFONT, (uintptr_t)font, 0);
    }
    PlatSetWindowWord(fl->wnd[FW_LIST], 0, PLAT_WINDOW_TAG);
    PlatSetWindowWord(fl->wnd[FW_LIST], 1, (intptr_t)sess);
    PlatSetScrollRange(fl->wnd[FW_VSCROLL], 0, 100);
    PlatSetScrollRange(fl->wnd[FW_HSCROLL], 0, 100);
    // Must follow the loop, since it reads the finished slots of wnd.
    Subclass(fl);
    return true;
}

void SetHeadingTexts(FlistContext *fl)
{
    PlatSetWindowText(fl->wnd[FW_CMD], "");
    bool several = fl->list && fl->list->severalDirs;
    // Adding the column to FW_HEAD_LCMD relies on the FW_HEAD_ slots running in the same order as
    // the FC_ columns; a new column has to go into both and into kHeadings.
    for (int c = 0; c < FC_COUNT; c++)
        PlatSetWindowText(fl->wnd[FW_HEAD_LCMD + c], c == FC_PATH && !several ? "" : kHeadings[c]);
}

// What runs once the list shows: its FIND and its queued commands.
void RunOpeningCommands(SessionRec *sess)
{
    if (*VarStoreGet(sess, "ZOPEN.FIND.1"))
        FlistExecPrimaryCmds(sess, "FIND");
    // Copied and then emptied before it runs, so a queued command that itself opens a list does
    // not find the same text and run it again.
    std::string queued = VarStoreGet(sess, "ZOPEN.QUEUECMD");
    if (!queued.empty()) {
        VarStorePut(sess, "ZOPEN.QUEUECMD", "");
        FlistExecPrimaryCmds(sess, queued.c_str());
    }
}

// Paths, switches, rows and sort of a newly pushed list; false after a message.
bool Populate(SessionRec *sess, FlistContext *fl, const char *folder, const char *mask)
{
    // FlistBuildEntries is given only the session, so the context must already be pushed, and the
    // paths, mask and show switches must be set before that call. The sort comes last because it
    // needs the rows.
    SetColumnSwitches(sess, fl);
    if (AddPaths(sess, fl, folder) != 0)
        return false;
    fl->recursive = VarTrue(sess, "ZOPEN.RECURS");
    fl->typeMask = mask;
    fl->showDirs = VarTrue(sess, "ZOPEN.SHOW.DIRS");
    fl->showFiles = VarTrue(sess, "ZOPEN.SHOW.FILES");
    if (FlistBuildEntries(sess) != 0)
        return false;
    DirListSort(sess, fl->list, VarStoreGet(sess, "ZFLIST.LASTSORT"));
    return true;
}

} // namespace

// Replaces the whole set by copy: a hook left null in the argument is switched off, even if it was
// installed earlier.
void FlistSetHooks(const FlistHooks &hooks) { g_hooks = hooks; }
const FlistHooks &FlistGetHooks() { return g_hooks; }

int32_t FlistPfBarHeight(SessionRec *sess) { return g_hooks.pfBarHeight ? g_hooks.pfBarHeight(sess) : 0; }

void FlistDrawMainSeparator(SessionRec *sess)
{
    if (g_hooks.drawMainSeparator)
        g_hooks.drawMainSeparator(sess);
}

void FlistRunGeneralCommand(SessionRec *sess, const char *text)
{
    if (g_hooks.runGeneralCommand)
        g_hooks.runGeneralCommand(sess, text);
}

std::string FlistCtrlKeyCommand(SessionRec *sess, PlatWnd *field, int code)
{
    return g_hooks.ctrlKeyCommand ? g_hooks.ctrlKeyCommand(sess, field, code) : std::string();
}

// Without a hook the answer is 1, not 0; FlistPfSysKeyDown does the same.
int FlistAltKey(PlatWnd *wnd, uint32_t vk, intptr_t keyData)
{
    return g_hooks.altKey ? g_hooks.altKey(wnd, vk, keyData) : 1;
}

int FlistPfSysKeyDown(PlatWnd *wnd, uint32_t vk, intptr_t keyData)
{
    return g_hooks.pfSysKeyDown ? g_hooks.pfSysKeyDown(wnd, vk, keyData) : 1;
}

void FlistPfKeyDown(PlatWnd *wnd, uint32_t vk)
{
    if (g_hooks.pfKeyDown)
        g_hooks.pfKeyDown(wnd, vk);
}

// The activity and the context are pushed before anything is read, because the later steps find
// the list through the session. Both failure exits therefore go through CloseCurrent, which undoes
// the two pushes. A null folder or mask counts as "".
void FlistOpen(SessionRec *sess, const char *folder, const char *mask)
{
    FlistContext *fl = NewContext(sess);
    SessPushActivity(sess, "filelist", "FLIST");
    SessPushFlist(sess, fl);
    if (!Populate(sess, fl, folder ? folder : "", mask ? mask : "")) {
        CloseCurrent(sess);
        return;
    }
    if (!CreateWindows(sess, fl)) {
        PlatMessageBox(SessGetMainWnd(sess), "Unable to create windows for file list.", "LYM", MB_OK);
        CloseCurrent(sess);
        return;
    }
    SetHeadingTexts(fl);
    FlistComputeTotals(sess);
    // The layout and field widths are worked out before the two move calls that place the windows.
    FlistComputeLayout(sess);
    FlistComputeFieldWidths(sess);
    FlistMoveChildWindows(sess);
    FlistMoveHeaderWindows(sess);
    FlistFocusCommandField(sess);
    // The lock makes FlistNoteReread and ShowAgain skip their automatic re-reading of a recursive
    // list.
    if (fl->recursive)
        fl->locked = 1;
    FlistPaint(sess, 0);
    // Kept last, with fl not touched after it, because a queued command could close this list or
    // put another on top.
    RunOpeningCommands(sess);
}

void FlistOpenFromVars(SessionRec *sess)
{
    std::string path;
    if (VarTrue(sess, "ZMULTILIST")) {
        // Cleared at once, so the variable serves one opening and the next call goes back to
        // ZOPEN.PATH.
        VarStorePut(sess, "ZMULTILIST", "");
        path = "ZMULTILIST";
    } else {
        path = VarStoreGet(sess, "ZOPEN.PATH");
        if (path.empty())
            path = SessGetDriveRoot(sess);
    }
    std::string mask = VarStoreGet(sess, "ZOPEN.TYPE");
    FlistOpen(sess, path.c_str(), mask.empty() ? "*.*" : mask.c_str());
}

// The pointer refers to the string inside the context, so it lasts only until the paths change or
// the list is closed. Null means no context or no paths.
const char *FlistGetFirstPath(FlistContext *flist)
{
    return flist && !flist->paths.empty() ? flist->paths.front().c_str() : nullptr;
}

// Frees everything the context owns, then the context itself. It does not take the context off the
// session, so the caller must have popped it first, as CloseCurrent does.
void FlistDestroyWindows(FlistContext *flist)
{
    if (!flist)
        return;
    DirListFree(flist->list);
    flist->list = nullptr;
    FlistFreeRetiredLists(flist);
    // The pending nodes point at entries of the list freed above, so they are only released here
    // and their entry is never followed.
    while (SListNode *n = SListRemoveFront(&flist->pending))
        MemFree(n);
    if (flist->rowMenu)
        PlatMenuDestroy(flist->rowMenu);
    // Destroying the frame destroys every child window with it.
    PlatDestroyWindow(flist->wnd[FW_FRAME]);
    delete flist;
}
