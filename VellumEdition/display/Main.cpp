// The main window: the menu and its routing, posted commands, size and position, keys, dropped files, close.
#include "display/Main.h"

#include <cstring>
#include <string>

#include "commands/Gpcmd.h"
#include "commands/Keymap.h"
#include "core/List.h"
#include "core/Options.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgDef.h"
#include "filelists/Flist.h"
#include "display/EditArea.h"
#include "display/EditView.h"
#include "display/FieldBar.h"
#include "display/PfShow.h"
#include "display/PosAndSize.h"
#include "display/WmCmd.h"
#include "platform/PlatDraw.h"
#include "platform/PlatInput.h"
#include "platform/PlatMenu.h"
#include "platform/PlatWin.h"

namespace {

// A menu entry: a pop-up (id 0, text), a separator (text null), an item,
// or the end of the current pop-up (depth -1).
struct MenuRow {
    // Used by MainMenuBuild as an index into its stack of open pop-ups: a row is appended to the
    // pop-up last opened one level above it.
    int depth;        // 0 top-level pop-up, 1 its item or sub-pop-up, 2 a sub-pop-up's item ...
    // Also 1 for a separator, so the identifiers of real items start at 2.
    uint32_t id;      // 0 for a pop-up
    const char *text; // null: separator
};

#define POPUP(d, t) {d, 0, t}
#define ITEM(d, i, t) {d, i, t}
// The identifier 1 keeps a separator apart from a pop-up, which MainMenuBuild knows by 0, and
// below the r.id > 1 test with which MainMenuShowKeys picks the items.
#define SEP(d) {d, 1, nullptr}

// Rows stand in display order, and the order builds the tree. Item 550 at depth 3 lands in "Change
// RECFM=V record terminators", which lies in "Convert File" under "&Utility"; item 556 at depth 2
// then goes back to "Convert File". Moving a row past a pop-up row of a lower depth changes its
// parent.
const MenuRow kMenu[] = {
    POPUP(0, "&File"),
    ITEM(1, 329, "File List (LYM)..."), ITEM(1, 330, "Multi List (LYM)..."), ITEM(1, 327, "Drive List (LYM)..."), SEP(1),
    ITEM(1, 332, "Recent List..."), ITEM(1, 328, "Dynamic List..."), ITEM(1, 331, "Project List..."), SEP(1),
    ITEM(1, 92, "&New..."), ITEM(1, 94, "&Open..."), SEP(1), ITEM(1, 390, "&Save"), ITEM(1, 392, "Save &As..."),
    ITEM(1, 80, "&Close"), SEP(1), ITEM(1, 366, "Print S&etup..."), ITEM(1, 364, "Pr&int"), SEP(1),
    ITEM(1, 10, "Cance&l"), ITEM(1, 88, "E&xit"),
    POPUP(0, "&Edit"),
    ITEM(1, 478, "&Undo"), ITEM(1, 34, "Cu&t"), ITEM(1, 32, "&Copy"), ITEM(1, 338, "&Paste"), ITEM(1, 38, "&Delete"),
    ITEM(1, 22, "Co&lsPaste"), ITEM(1, 394, "Select &All"), ITEM(1, 172, "&Import"), ITEM(1, 90, "&Export"),
    ITEM(1, 381, "&Reset"),
    POPUP(0, "&Search"),
    ITEM(1, 116, "&Find..."), ITEM(1, 384, "Repeat F&ind"), ITEM(1, 12, "&Change..."), ITEM(1, 374, "Repeat C&hange"),
    ITEM(1, 333, "&Locate..."), ITEM(1, 335, "&Match"), ITEM(1, 476, "&Top"), ITEM(1, 8, "&Bottom"),
    POPUP(0, "&Utility"),
    POPUP(1, "Compare"), ITEM(2, 24, "&File  to  File..."), ITEM(2, 26, "&Directory  to  Directory..."),
    POPUP(1, "Convert File"),
    POPUP(2, "Change RECFM=V record terminators"),
    ITEM(3, 550, "CR+LF  to  LF..."), ITEM(3, 551, "CR+LF  to  CR..."), ITEM(3, 552, "LF  to  CR+LF..."),
    ITEM(3, 553, "LF  to  CR..."), ITEM(3, 554, "CR  to  CR+LF..."), ITEM(3, 555, "CR  to  LF..."),
    POPUP(2, "Change character set"),
    ITEM(3, 559, "EBCDIC  to  ASCII(IBMPC)..."), ITEM(3, 560, "EBCDIC  to  ASCII(ISO8859)..."),
    ITEM(3, 561, "ASCII(IBMPC)  to  EBCDIC..."), ITEM(3, 562, "ASCII(ISO8859)  to  EBCDIC..."),
    ITEM(2, 556, "Change  RECFM=V  to  RECFM=F..."), ITEM(2, 557, "Change  RECFM=F  to  RECFM=V..."),
    ITEM(2, 558, "Change  RECFM=F  record length..."),
    ITEM(1, 40, "Dialog &Test..."), ITEM(1, 86, "&Execute Macro or Command..."), ITEM(1, 46, "Edit &Variables..."),
    ITEM(1, 96, "&Scan File..."), ITEM(1, 118, "&Find Text"), ITEM(1, 482, "&User Commands..."),
    POPUP(0, "&Options"),
    ITEM(1, 2, "Alias Commands..."), ITEM(1, 4, "Alias Profiles..."), ITEM(1, 6, "Backup Paths..."),
    POPUP(1, "Color"), ITEM(2, 20, "Display..."), ITEM(2, 16, "Program Source..."), ITEM(2, 18, "Palette..."),
    POPUP(1, "Editor"), ITEM(2, 76, "General..."), ITEM(2, 41, "Display Codes..."),
    ITEM(1, 120, "File List..."), ITEM(1, 370, "File Profiles..."), ITEM(1, 114, "Filters..."),
    POPUP(1, "Font"), ITEM(2, 124, "Dialog..."), ITEM(2, 126, "Edit..."), ITEM(2, 128, "Print..."),
    ITEM(1, 130, "General..."),
    POPUP(1, "Keys"), POPUP(2, "PF Keys"), ITEM(3, 185, "Show..."), ITEM(3, 177, "Define F01 to F12..."),
    ITEM(3, 180, "Define F13 to F24..."), ITEM(3, 179, "Define F25 to F36..."), ITEM(3, 178, "Define F37 to F48..."),
    ITEM(2, 174, "ALT Keys..."), ITEM(2, 175, "CTRL Keys..."), ITEM(2, 176, "Enter Key..."),
    ITEM(1, 334, "MapNetworkDrive..."), ITEM(1, 336, "Messages..."), ITEM(1, 339, "Paths..."),
    ITEM(1, 368, "Print Style..."), ITEM(1, 378, "Registered App..."), ITEM(1, 379, "Registered Ext..."),
    POPUP(1, "Restore Defaults"), ITEM(2, 500, "Alias Commands"), ITEM(2, 501, "Alias Profiles"),
    ITEM(2, 502, "Backup Paths"), ITEM(2, 503, "Display Colors"), ITEM(2, 505, "Edit Options"),
    ITEM(2, 506, "File List Options"), ITEM(2, 507, "Filters"), ITEM(2, 508, "General"), ITEM(2, 509, "Messages"),
    ITEM(2, 510, "PF Keys"), ITEM(2, 511, "CTRL Keys"), ITEM(2, 512, "Registered App"), ITEM(2, 513, "Registered Ext"),
    POPUP(0, "&Window"),
    ITEM(1, 486, "Task List..."), ITEM(1, 488, "Saved Window List..."), SEP(1), ITEM(1, 490, "Top Half"),
    ITEM(1, 492, "Bottom Half"), ITEM(1, 494, "Left Half"), ITEM(1, 496, "Right Half"),
    POPUP(0, "&Help"),
    POPUP(1, "QuickRef"), ITEM(2, 146, "Edit &Primary Commands"), ITEM(2, 144, "Edit &Line Commands"),
    ITEM(2, 152, "&File List Primary Commands"), ITEM(2, 150, "File List Line &Commands"),
    ITEM(2, 154, "&General Primary Commands"),
    ITEM(1, 170, "C&ontents..."), ITEM(1, 168, "&Search..."), ITEM(1, 148, "&FAQ"),
    POPUP(1, "Readme"), ITEM(2, 160, "&Changes"), ITEM(2, 162, "&General"), ITEM(2, 166, "&Network"),
    ITEM(2, 167, "C&ustom"), ITEM(2, 164, "&Micro Focus"),
    ITEM(1, 156, "&License"),
    POPUP(1, "CTAGS"), ITEM(2, 140, "&Readme"), ITEM(2, 138, "&GNU License"), ITEM(2, 136, "&Command Options"),
    ITEM(2, 142, "&Source"),
    ITEM(1, 134, "&About..."),
};

#undef POPUP
#undef ITEM
#undef SEP

// Menu identifiers that run a general command.
struct MenuCmd {
    uint32_t id;
    const char *cmd;
};

// Serves two readers: RunMenuCommand runs the text, and MenuItemCommand gives it to the key
// lookup, so a changed text also changes which key is shown beside the item. An identifier that is
// in none of the three command tables, such as 390 for Save, goes on to the later branches of
// OnCommand.
const MenuCmd kMenuCmds[] = {
    {329, "LISTFILE"}, {330, "LISTMULTI"}, {327, "LISTDRIVE"}, {332, "LISTRECENT"}, {328, "LISTDYNAMIC"},
    {331, "LISTPROJECT"}, {92, "FILENEW"}, {94, "FILEOPENCOD"}, {366, "DIALOG PRNSETUP"}, {88, "EXIT"},
    {24, "COMPARE"}, {26, "COMPAREDIR"}, {550, "CONVERT CRLFTOLF"}, {551, "CONVERT CRLFTOCR"},
    {552, "CONVERT LFTOCRLF"}, {553, "CONVERT LFTOCR"}, {554, "CONVERT CRTOCRLF"}, {555, "CONVERT CRTOLF"},
    {559, "CONVERT CS_EBC_TO_IBMPC"}, {560, "CONVERT CS_EBC_TO_ISO8859"}, {561, "CONVERT CS_IBMPC_TO_EBCDIC"},
    {562, "CONVERT CS_ISO8859_TO_EBCDIC"}, {556, "CONVERT VTOF"}, {557, "CONVERT FTOV"},
    {558, "CONVERT FIXED_LRECL"}, {40, "DIALOGTEST"}, {86, "DIALOG EXECMACRO"}, {46, "DIALOG VARS"},
    {96, "FILESCAN"}, {482, "USERCMD"}, {2, "ALIASCMD"}, {4, "ALIASPRF"}, {6, "DIALOG BACKUP"},
    {20, "DIALOG COLORSDISPLAY"}, {16, "DIALOG CLRTYPE"}, {18, "DIALOG CLRPALETTE"}, {76, "DIALOG EDOPTGEN"},
    {41, "DIALOG DISPLAYCODES"}, {120, "FLISTOPTIONS"}, {370, "PROFILES"}, {114, "DIALOG FILTERS"},
    {130, "DIALOG GENOPTIONS"}, {185, "DIALOG PFSHOW"}, {177, "DIALOG KEYSPFBASE"}, {180, "DIALOG KEYSPFSHIFT"},
    {179, "DIALOG KEYSPFCTRL"}, {178, "DIALOG KEYSPFALT"}, {174, "DIALOG KEYSALT"}, {175, "DIALOG KEYSCTRL"},
    {176, "DIALOG KEYSENTER"}, {334, "MAPNETWORKDRIVE"}, {336, "DIALOG MESSAGES"}, {339, "DIALOG PATHS"},
    {368, "DIALOG PRNSTYLE"}, {378, "REGAPP"}, {379, "REGEXT"}, {486, "TASKLIST"}, {488, "DIALOG WINSAVED"},
    {490, "WINDOW TOPHALF"}, {492, "WINDOW BOTTOMHALF"}, {494, "WINDOW LEFTHALF"}, {496, "WINDOW RIGHTHALF"},
    {146, "HELP DIALOG QRFEPCMD"}, {144, "HELP DIALOG QRFELCMD"}, {152, "HELP DIALOG QRFFPCMD"},
    {150, "HELP DIALOG QRFFLCMD"}, {154, "HELP DIALOG QRFGPCMD"}, {170, "HELP DIALOG HELPTOC"},
    {168, "HELP DIALOG HELPIX"}, {148, "HELP FAQ"}, {160, "HELP README CHANGES"}, {162, "HELP README GENERAL"},
    {166, "HELP README NETWORK"}, {167, "HELP README CUSTOM"}, {164, "HELP README MICROFOCUS"},
    {156, "HELP LICENSE"}, {140, "HELP CTAGS README"}, {138, "HELP CTAGS GNULICENSE"},
    {136, "HELP CTAGS CMDOPTIONS"}, {142, "HELP CTAGS SOURCE"}, {134, "HELP ABOUT"}, {78, "DIALOG EDOPTPOP"},
};

// Font items: the context they set before the font dialog.
struct FontCmd {
    uint32_t id;
    const char *context;
};
// These items share one dialog command and differ only in the context, which is why they are not
// rows of kMenuCmds. Identifier 74 has no row in kMenu and uses the same context as 126.
const FontCmd kFontCmds[] = {{124, "DIALOG"}, {126, "EDIT"}, {128, "PRINT"}, {74, "EDIT"}};

struct RestoreCmd {
    uint32_t id;
    void (*restore)(SessionRec *);
};
// Restore items call their function directly instead of going through GpcmdDispatch.
const RestoreCmd kRestoreCmds[] = {
    {500, OptionsRestoreAliasCmds}, {501, OptionsRestoreAliasProfs}, {502, OptionsRestoreBackupPaths},
    {503, OptionsRestoreDisplayColors}, {505, OptionsRestoreEditor}, {506, OptionsRestoreFileList},
    {507, OptionsRestoreFilters}, {508, OptionsRestoreGeneral}, {509, OptionsRestoreMessages},
    {510, OptionsRestorePFKeys}, {511, OptionsRestoreCtrlKeys}, {512, OptionsRestoreRegApp},
    {513, OptionsRestoreRegExt},
};

// Recent-file items use the even identifiers only: 98, 100 and so on to 112, eight in all.
// OnCommand checks both the range and the evenness.
constexpr uint32_t kRecentFirst = 98, kRecentLast = 112;
constexpr uint32_t kFindText = 118, kTitle = 474;

const char kFindTextMsg[] =
    "For multi-file search use File List and FIND primary command. See menu FILE, items\n\n     LYM Dynamic "
    "List\n     LYM File List\n     LYM Multi List\n     LYM Drive List\n\nUnder OPTIONS, item 'File List "
    "Style', must be set to 'LYM'.";

SessionRec *SessionOf(PlatWnd *wnd)
{
    // Data word 1 is zero until the session has been stored in it; the current session stands in
    // for messages that come before that.
    SessionRec *sess = reinterpret_cast<SessionRec *>(PlatGetWindowWord(wnd, 1));
    return sess ? sess : SessGetCurrent();
}

// ---- Menu choices ----

bool RunMenuCommand(SessionRec *sess, uint32_t id)
{
    // The first match wins, and the comma expression runs the command before it returns true.
    for (const MenuCmd &m : kMenuCmds)
        if (m.id == id)
            return GpcmdDispatch(sess, m.cmd), true;
    for (const FontCmd &f : kFontCmds) {
        if (f.id == id) {
            // The context must be stored before the dispatch, because the command text "DIALOG
            // FONT1" is the same for all of these items and does not say which font is meant.
            VarStorePut(sess, "ZFONTCONTEXT", f.context);
            GpcmdDispatch(sess, "DIALOG FONT1");
            return true;
        }
    }
    for (const RestoreCmd &r : kRestoreCmds)
        if (r.id == id)
            return r.restore(sess), true;
    return false;
}

intptr_t OnCommand(PlatWnd *wnd, SessionRec *sess, uintptr_t wParam, intptr_t lParam)
{
    // Only the low word names the command; the high word is dropped.
    uint32_t id = (uint32_t)(wParam & 0xFFFF);
    if (id == 0) {
        // Identifier 0 marks a command passed as text: lParam is then the address of a
        // null-terminated string, which must still be valid when the message is handled. It is not
        // freed here, and a null address does nothing.
        if (lParam)
            GpcmdDispatch(sess, (const char *)lParam);
        return 0;
    }
    if (RunMenuCommand(sess, id))
        return 0;
    // An odd number in the range, such as 99, is no recent file and falls through to the branches
    // below.
    if (id >= kRecentFirst && id <= kRecentLast && id % 2 == 0)
        MainRecentPick(wnd, id);
    else if (id == kFindText)
        SessMsg(sess, "LYMMAIN17", kFindTextMsg);
    else if (id == kTitle)
        SessSetTitle(sess, nullptr);
    else if (SessGetCurTask(sess))
        WmCmdDispatch(sess, id, lParam);
    return 0;
}

// ---- Close ----

struct Progress {
    // Compared by address only. After END the activity behind the earlier pointer may be gone, so
    // it must not be followed.
    ActivityRec *top;
    int32_t activities;
    int32_t tasks;
};

Progress Snapshot(SessionRec *sess)
{
    return Progress{SessGetTopActivity(sess), SessGetActivityCount(sess), SessGetTaskCount(sess)};
}

// Ends the top activity once; false when the close must stop and be refused.
bool EndTopActivity(SessionRec *sess, bool *done)
{
    ActivityRec *top = SessGetTopActivity(sess);
    // The kind is read before END runs, since the activity may no longer exist afterwards.
    bool isTask = top && std::strcmp(top->kind, "task") == 0;
    // Nothing is left to end when there is no top activity, or when a task activity is on top but
    // the task count is already zero. Reporting done here stops the loop in OnClose without a
    // refusal.
    if (!top || (isTask && SessGetTaskCount(sess) == 0)) {
        *done = true;
        return true;
    }
    Progress before = Snapshot(sess);
    // The close takes the same END command as any other caller of the dispatcher, so a task can
    // still refuse to end.
    GpcmdDispatch(sess, "END");
    Progress after = Snapshot(sess);
    if (isTask) {
        // For a task only a changed task count is progress; a different top activity alone is not
        // enough.
        if (after.tasks != before.tasks)
            return true;
        // The task refused to end (its save prompt was cancelled): show it again.
        DlgReactivateTop(sess, nullptr, nullptr);
        return false;
    }
    // For any other activity, a change in the top, the activity count or the task count shows that
    // END had an effect. With no change and 2 tasks open, the close is refused; with no change and
    // no tasks, the round still counts as good, because nothing would be lost.
    bool moved = after.top != before.top || after.activities != before.activities || after.tasks != before.tasks;
    // An activity that does not end while tasks are open would leave them to be discarded.
    return moved || after.tasks == 0;
}

void OnClose(PlatWnd *wnd, SessionRec *sess)
{
    // Set before the first END so that whatever END runs can tell that the session is closing. A
    // refusal must clear it again, or the session would go on working while marked as closing.
    SessSetClosing(sess, 1);
    bool refused = false, done = false;
    // Each round ends one activity, so the rounds grow with what is open; the spare rounds only
    // stop an activity that keeps replacing itself.
    int rounds = MAIN_CLOSE_ROUNDS + (int)SessGetActivityCount(sess) + SessGetTaskCount(sess);
    // With 3 activities and 2 tasks open, the limit is 64 + 3 + 2 = 69 rounds. The loop stops
    // early when nothing is left or a task refuses. Using up the rounds is not a refusal in
    // itself: the close still goes through if no task is open.
    for (int round = 0; round < rounds && !done && !refused; round++)
        refused = !EndTopActivity(sess, &done);
    // Open tasks are never discarded: a close that could not end them all is refused.
    if (!refused && SessGetTaskCount(sess) > 0)
        refused = true;
    if (refused) {
        SessSetClosing(sess, 0);
        PlatSetFocus(wnd);
        return;
    }
    // Reached only with no task open. The window is not destroyed here; the quit message ends the
    // message loop.
    PlatPostQuitMessage(0);
}

// ---- Size and position ----

void MoveShownDialog(SessionRec *sess, int x, int y)
{
    // A dialog that is covered by another activity is left where it is.
    if (!SessTopIs(sess, "dialog"))
        return;
    DlgCache *cache = DlgCacheGet(sess, 0);
    DlgDef *def = cache ? cache->shown : nullptr;
    // The definition can outlast its window, so the handle is tested before it is moved.
    if (!def || !PlatIsWindow(def->window))
        return;
    // The definition holds its size in dialog units, which depend on the dialog font's character
    // size, so the pixels are worked out afresh for each move. The height also gets the sizing
    // frame and the caption.
    int w = DlgUnitsToPixelsX(def->cx, SessGetDlgCharWidth(sess));
    int h = DlgUnitsToPixelsY(def->cy, SessGetDlgCharHeight(sess)) + PlatGetSystemMetrics(SM_CYSIZEFRAME) +
            PlatGetSystemMetrics(SM_CYCAPTION);
    PlatMoveWindow(def->window, x, y, w, h);
}

// Every move and resize of the ready main window is kept as the position "current".
void SaveCurrentPosition(SessionRec *sess)
{
    // Moves and sizes that arrive while the window is still being set up must not replace the
    // stored position.
    if (SessIsMainReady(sess))
        PosAndSizeWrite(sess, "current");
}

intptr_t OnMove(PlatWnd *wnd, SessionRec *sess, uintptr_t wParam, intptr_t lParam)
{
    int x = PlatLoWord(lParam), y = PlatHiWord(lParam);
    if (x < 3000 || y < 3000) {
        SessSetMainX(sess, x);
        SessSetMainY(sess, y);
    }
    MoveShownDialog(sess, x, y);
    SaveCurrentPosition(sess);
    return PlatDefWindowProc(wnd, WM_MOVE, wParam, lParam);
}

void ClampCursors(SessionRec *sess)
{
    // The grid is shared by all tasks, so the cursors of the hidden ones are brought in as well.
    // When the screen shrinks from 43 rows to 30, a cursor in row 40 goes to row 30 and keeps its
    // column. The column is limited first, so TaskPlaceCursor is given one that already fits.
    for (TaskRec *t = SessGetFirstTask(sess); t; t = ListNextAs(t)) {
        if (TaskGetCursorCol(t) > SessGetScreenCols(sess))
            TaskSetCursorCol(t, SessGetScreenCols(sess));
        if (TaskGetCursorRow(t) > SessGetScreenRows(sess))
            TaskPlaceCursor(t, SessGetScreenRows(sess), TaskGetCursorCol(t));
    }
}

// The file list on top takes the new size at once; a covered one when it is shown again.
void ResizeFileList(SessionRec *sess)
{
    FlistContext *fl = SessGetCurFlist(sess);
    if (!fl || !SessTopIs(sess, "filelist"))
        return;
    // The list must have its new size before it is painted.
    FlistResizeIfNeeded(sess, fl);
    FlistPaint(sess, 1);
}

intptr_t OnSize(PlatWnd *wnd, SessionRec *sess, uintptr_t wParam, intptr_t lParam)
{
    SessSetMaximized(sess, wParam == SIZE_MAXIMIZED);
    // A minimized window keeps the last width, height and grid, so cursors and layout are not
    // squeezed to an empty client area and the stored position is not overwritten.
    if (wParam != SIZE_MINIMIZED) {
        SessSetMainWidth(sess, PlatLoWord(lParam));
        SessSetMainHeight(sess, PlatHiWord(lParam));
        // Needs the width and height stored just above, and must run before ClampCursors, which
        // reads the new rows and columns.
        WinComputeGrid(sess);
        ClampCursors(sess);
        TaskRec *task = SessGetCurTask(sess);
        // Only a task on top is rebuilt. The frame comes first because it depends on the new grid,
        // then the repaint and refresh marks, then the placing of the windows.
        if (task && SessTopIs(sess, "task")) {
            TaskBuildFrame(task);
            TaskSetRepaint(task, 1);
            TaskSetRefresh(task, 1);
            WinLayoutAll(sess);
        }
        ResizeFileList(sess);
        PfShowLayout(sess);
        SaveCurrentPosition(sess);
    }
    return PlatDefWindowProc(wnd, WM_SIZE, wParam, lParam);
}

// ---- Keys and dropped files ----

intptr_t OnChar(PlatWnd *wnd, SessionRec *sess, uintptr_t ch, intptr_t lParam)
{
    // Control characters 1 to 31 are Ctrl+letter keys for the key map, so Ctrl+S arrives as 19.
    // Backspace 8, tab 9, line feed 10 and carriage return 13 are left to the default handling.
    if (ch >= 1 && ch <= 31 && ch != 8 && ch != 9 && ch != 10 && ch != 13) {
        std::string cmd = KeymapGetCtrlCmd(sess, nullptr, (int)ch);
        if (!cmd.empty())
            GpcmdDispatch(sess, cmd.c_str());
        // A control character with no command bound to it is swallowed too.
        return 0;
    }
    return PlatDefWindowProc(wnd, WM_CHAR, ch, lParam);
}

intptr_t OnDropFiles(SessionRec *sess, uintptr_t wParam)
{
    const PlatDropList *list = reinterpret_cast<const PlatDropList *>(wParam);
    // Files are opened one after another in the order of the list, each by its own edit command; a
    // null list opens nothing.
    for (int i = 0; list && i < list->count; i++) {
        std::string cmd = std::string("edit ") + list->paths[i];
        GpcmdDispatch(sess, cmd.c_str());
    }
    return 0;
}

intptr_t OnActivate(PlatWnd *wnd, SessionRec *sess, uintptr_t wParam, intptr_t lParam)
{
    // With a current task, the title is left as it is.
    if (!SessGetCurTask(sess))
        SessSetTitle(sess, nullptr);
    return PlatDefWindowProc(wnd, WM_ACTIVATE, wParam, lParam);
}

// A dark grey line at the top pixel row of the client area and a white one below it.
intptr_t OnPaint(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    PlatPaintStruct ps;
    PlatDC *dc = PlatBeginPaint(wnd, &ps);
    if (dc) {
        int w = 0, h = 0;
        PlatGetClientSize(wnd, &w, &h);
        // The two lines fill pixel rows 0 and 1, the same two rows that MainDrawSeparator
        // invalidates; a change to one needs the other.
        PlatFillSolid(dc, 0, 0, w, 1, PlatRgb(100, 100, 100));
        PlatFillSolid(dc, 0, 1, w, 1, PlatRgb(255, 255, 255));
        PlatEndPaint(wnd, &ps);
    }
    return PlatDefWindowProc(wnd, msg, wParam, lParam);
}

} // namespace

PlatMenu *MainMenuBuild()
{
    PlatMenu *root = PlatMenuCreate();
    // stack[d] is the menu that rows of depth d are appended to, with the menu bar at 0. A pop-up
    // at depth d fills stack[d + 1], so the eight slots allow pop-ups down to depth 6.
    PlatMenu *stack[8] = {root};
    for (const MenuRow &r : kMenu) {
        PlatMenu *parent = stack[r.depth];
        // A new pop-up replaces the earlier one of the same depth, which closes that one without
        // any end row.
        if (r.id == 0)
            stack[r.depth + 1] = PlatMenuAppendSub(parent, r.text);
        else
            PlatMenuAppend(parent, r.id, r.text);
    }
    return root;
}

namespace {

// The command text a menu item runs, or null.
const char *MenuItemCommand(uint32_t id)
{
    // Must look in the same table as RunMenuCommand, so that the key shown is the one that runs
    // the item's command.
    for (const MenuCmd &m : kMenuCmds)
        if (m.id == id)
            return m.cmd;
    return WmCmdTextOf(id);
}

} // namespace

void MainMenuShowKeys(SessionRec *sess)
{
    PlatMenu *menu = PlatGetMenu(SessGetMainWnd(sess));
    if (!menu)
        return;
    for (const MenuRow &r : kMenu) {
        // Pop-ups have identifier 0 and separators 1; neither can carry a key.
        const char *cmd = r.id > 1 ? MenuItemCommand(r.id) : nullptr;
        if (!cmd)
            continue;
        std::string key = KeymapKeyNameFor(sess, cmd);
        // Starts from the text in kMenu and not from the text now in the menu, so repeated calls
        // do not add key after key, and a key that is no longer bound disappears. Item 384 bound
        // to F5 becomes "Repeat F&ind", a tab and "F5"; the tab puts the key in the right-hand
        // column.
        std::string text = key.empty() ? std::string(r.text) : std::string(r.text) + "\t" + key;
        PlatMenuSetItemText(menu, r.id, text.c_str());
    }
}

intptr_t MainWndProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    SessionRec *sess = SessionOf(wnd);
    // Handled before the session test, because the menu is needed even when no session can be
    // found yet.
    if (msg == WM_CREATE) {
        PlatSetMenu(wnd, MainMenuBuild());
        return 0;
    }
    if (!sess)
        return PlatDefWindowProc(wnd, msg, wParam, lParam);
    switch (msg) {
    case WM_PAINT: return OnPaint(wnd, msg, wParam, lParam);
    // The key names are refreshed each time a pop-up is about to open, so a changed key assignment
    // needs no menu update of its own.
    case WM_INITMENUPOPUP: MainMenuShowKeys(sess); return 0;
    case WM_MOVE: return OnMove(wnd, sess, wParam, lParam);
    case WM_SIZE: return OnSize(wnd, sess, wParam, lParam);
    case WM_ACTIVATE: return OnActivate(wnd, sess, wParam, lParam);
    case WM_SETFOCUS:
        // The main window does not keep the focus but hands it to the top activity.
        SessFocusTop(sess);
        return PlatDefWindowProc(wnd, msg, wParam, lParam);
    case WM_CLOSE: OnClose(wnd, sess); return 0;
    case WM_KEYDOWN:
        // Only F1 to F12 are taken as PF keys here; other keys need the default handling, which
        // also lets them become characters for WM_CHAR.
        if (wParam >= VK_F1 && wParam <= VK_F12) {
            PfKeyDown(wnd, (uint32_t)wParam);
            return 0;
        }
        return PlatDefWindowProc(wnd, msg, wParam, lParam);
    case WM_SYSKEYDOWN:
        // A result of 0 means the key was used. The Alt key map is asked first and PfKeySysKeyDown
        // only when it declines, so an Alt assignment wins over a PF key. When both decline, the
        // default handling keeps the system's own Alt keys working.
        if (KeymapHandleAltKey(wnd, (uint32_t)wParam, lParam) == 0 || PfKeySysKeyDown(wnd, (uint32_t)wParam, lParam) == 0)
            return 0;
        return PlatDefWindowProc(wnd, msg, wParam, lParam);
    case WM_CHAR: return OnChar(wnd, sess, wParam, lParam);
    case WM_DROPFILES: return OnDropFiles(sess, wParam);
    case WM_COMMAND: return OnCommand(wnd, sess, wParam, lParam);
    default: return PlatDefWindowProc(wnd, msg, wParam, lParam);
    }
}

void MainRecentPick(PlatWnd *wnd, uint32_t id)
{
    std::string text;
    // The path is recovered from the menu item itself, so an identifier that is not in the menu
    // opens nothing.
    if (!PlatMenuGetItemText(PlatGetMenu(wnd), id, &text))
        return;
    // The item text is a number, blanks and then the path. For "&1  C:\R&&D\a.txt" the first blank
    // is at 2 and the path starts at 4; a text without a blank or with nothing after it is
    // ignored.
    size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return;
    size_t start = text.find_first_not_of(' ', blank);
    if (start == std::string::npos)
        return;
    std::string path;
    // A menu shows a doubled ampersand as one, so each pair is turned back into a single
    // character: "C:\R&&D\a.txt" gives "C:\R&D\a.txt". A lone ampersand is kept.
    for (size_t i = start; i < text.size(); i++) {
        path.push_back(text[i]);
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&')
            i++;
    }
    GpcmdDispatch(SessionOf(wnd), ("edit " + path).c_str());
}

void MainDrawSeparator(SessionRec *sess)
{
    // Drawn by the main window's own paint; from elsewhere its two rows are repainted.
    PlatWnd *main = SessGetMainWnd(sess);
    int w = 0, h = 0;
    PlatGetClientSize(main, &w, &h);
    // The bottom edge is exclusive, so 2 covers rows 0 and 1.
    PlatRect rows{0, 0, w, 2};
    PlatInvalidateRect(main, &rows);
}

int MainRegisterClasses()
{
    struct ClassRow {
        const char *name;
        WNDPROC proc;
        int words;
    };
    // Only LYMMain asks for data words, because SessionOf reads the session from word 1 of the
    // main window; the other classes store nothing there.
    const ClassRow rows[] = {
        {"LYMMain", MainWndProc, MAIN_DATA_WORDS}, {"LYMClient", ClientWndProc, 0},
        {"LYMEdit", EditWndProc, 0}, {"LYMFieldbar", FieldbarWndProc, 0}, {"LYMPFShow", PfShowWndProc, 0},
    };
    int rc = 0;
    // A failure does not stop the loop: the remaining classes are still registered, and -1 tells
    // that at least one was not.
    for (const ClassRow &r : rows)
        if (PlatRegisterClass(r.name, r.proc, r.words) != 0)
            rc = -1;
    return rc;
}
