// Editor options: the entry dialog "edopt" and the EDITOR property sheet over
// the 34 editor settings, each change stored, taken over by the session where
// it keeps a copy, and saved in the editor options file.
#include "dialogs/DlgEdOpt.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>

#include "core/Frame.h"
#include "core/OptionsSettings.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"
#include "dialogs/PropSheet.h"

namespace {

// The widest line-command field the sheet offers.
constexpr int kMaxLineCmdCols = 9;
// Name and value of one item are each held in at most this many characters.
constexpr size_t kItemPartMax = 255;

struct EdOption {
    const char *property;
    const char *spec; // null: "number,0,<kMaxLineCmdCols>"
    const char *variable;
};

// The sheet's properties in the order they are added and applied.
constexpr EdOption kOptions[EDOPT_PROPERTIES] = {
    {"NewEdits",
     "choice,KeepInCurrentSession,NewSessionFullOverlay,NewSessionCascade,NewSessionSideBySide,NewSessionOverUnder",
     "ZNEWEDITS"},
    {"NoMatchOnFileProf", "string", "ZNOMATCHONFILEPROF"},
    {"PopupCommands", "string", "ZEDIT.POPUP"},
    {"ScrollModeVertical", "choice,PAGE,HALF,CURSOR,DATA,MAX", "ZSCROLL.VERT"},
    {"ScrollModeHorizontal", "choice,PAGE,HALF,CURSOR,DATA,MAX", "ZSCROLL.HORIZ"},
    {"CursorWidthInsert", "choice,Narrow,Medium,Wide", "ZCURSORWIDTH.INSERT"},
    {"CursorWidthOvertype", "choice,Narrow,Medium,Wide", "ZCURSORWIDTH.OVERTYPE"},
    {"ArrowKeyMode", "choice,LYM,Windows", "ZARROWKEYMODE"},
    {"ScrollSpeedExtendedSelect", "number,1,9", "ZSCROLLSPEED"},
    {"LineCmdFieldWidthEdit", nullptr, "ZLCMDCOLS.EDIT"},
    {"LineCmdFieldWidthBrowse", nullptr, "ZLCMDCOLS.BROWSE"},
    {"DefaultColShiftAmount", "number,1,9", "ZSHIFT"},
    {"LinePosAfterFind", "number,1,2", "ZLINEPOSAFTERFIND"},
    {"LineLeading", "number,0,3", "ZLINELEADING"},
    {"ColorCursorLine", "bool", "ZCOLORCURSORLINE"},
    {"CopyCutOnlyVisible", "bool", "ZCOPYCUTONLYVISIBLE"},
    {"ShowLineNumbers", "bool", "ZSHOWLINENUM"},
    {"ShowToolbar", "bool", "ZTOOLBAR"},
    {"ShowHorizontalScrollBar", "bool", "ZSCROLL.HORIZ.BAR"},
    {"ShowVerticalScrollBar", "bool", "ZSCROLL.VERT.BAR"},
    {"ScrollHWhenCursorAtEdge", "bool", "ZCURSOR.HSCROLL"},
    {"ScrollVWhenEnterAtBottom", "bool", "ZENTERSCROLL"},
    {"LegacyDataShiftInChange", "bool", "ZDATASHIFTINCHANGE"},
    {"LegacyPadBlanksInFind", "bool", "ZPADBLANKSINFIND"},
    {"LocateLiteral", "bool", "ZLOCATELITERAL"},
    {"PromptForSaveOnExit", "bool", "ZPROMPTONEXIT"},
    {"PromptOnCancel", "bool", "ZPROMPTONCANCEL"},
    {"DblClickToMacro", "bool", "ZDBLCLICKMACRO"},
    {"UndoEnable", "bool", "ZUNDO"},
    {"FindGlobal", "bool", "ZFIND.GLOBAL"},
    {"FindVerbose", "bool", "ZFIND.VERBOSE"},
    {"CheckFullStop", "bool", "ZCHECKFULLSTOP"},
    {"EditWriteLock", "bool", "ZEDITWRITELOCK"},
    {"EditVirtualLoad", "bool", "ZEDITVIRTUALLOAD"},
};

const EdOption *FindOption(const std::string &name)
{
    for (const EdOption &o : kOptions)
        if (name == o.property)
            return &o;
    return nullptr;
}

std::string Upper(std::string text) { return DlgUpper(std::move(text)); }

// Stores a known option's value and gives the session its copy where it keeps one.
void StoreOption(SessionRec *sess, const EdOption &option, const std::string &value)
{
    const std::string name = option.property;
    if (name == "NoMatchOnFileProf") {
        DlgPut(sess, option.variable, Upper(value));
    } else if (name == "PopupCommands") {
        DlgPut(sess, option.variable, value);
        SessMsg(sess, "DLGEDITOR20", "Modified edit popup commands will not take effect until LYM terminates.");
    } else if (name == "ArrowKeyMode") {
        DlgPut(sess, option.variable, value);
        SessSetArrowKeyMode(sess, value.empty() ? '\0' : value[0]);
    } else if (name == "ColorCursorLine") {
        DlgPut(sess, option.variable, value);
        SessSetCursorLineHighlight(sess, value == "TRUE");
    } else if (name == "ShowLineNumbers") {
        DlgPut(sess, option.variable, value);
        SessSetShowLineNum(sess, value == "TRUE");
    } else if (name == "UndoEnable") {
        DlgPut(sess, option.variable, value);
        SessSetUndoOn(sess, value == "TRUE");
    } else if (name == "LineLeading") {
        DlgPut(sess, option.variable, value);
        DlgSetEditFont(sess); // the row height is the character height plus the leading
    } else if (name == "EditWriteLock") {
        // Virtual loading follows the write lock, so the two never disagree.
        if (value != VarStoreGet(sess, "ZEDITWRITELOCK")) {
            const char *both = value == "TRUE" ? "TRUE" : "FALSE";
            DlgPut(sess, "ZEDITWRITELOCK", both);
            DlgPut(sess, "ZEDITVIRTUALLOAD", both);
        }
    } else if (name == "EditVirtualLoad") {
        DlgPut(sess, option.variable, std::strcmp(VarStoreGet(sess, "ZEDITWRITELOCK"), "TRUE") == 0 ? value : "FALSE");
    } else {
        DlgPut(sess, option.variable, value);
    }
}

// Toolbar and scroll-bar settings take effect with a new grid and frame.
void RefreshView(SessionRec *sess)
{
    DlgComputeGrid(sess);
    if (TaskRec *task = SessGetCurTask(sess))
        TaskBuildFrame(task);
}

} // namespace

void DlgEdOptOpen(SessionRec *sess) { DlgFinishRun(sess, DlgRun(sess, "edopt"), DlgEdOptApply); }

void DlgEdOptApply(SessionRec *sess)
{
    const std::string button = Upper(VarStoreGet(sess, "EdOpt.BtnPushed"));
    DlgPut(sess, "EdOpt.BtnPushed", button);
    if (button == "GENERAL")
        SessPostCmd(sess, "DIALOG EDOPTGEN");
}

const char *DlgEdOptProperty(int n) { return n >= 1 && n <= EDOPT_PROPERTIES ? kOptions[n - 1].property : nullptr; }

int DlgEdOptGenFill(SessionRec *sess, PropSheet *sheet)
{
    char lineCmdSpec[32];
    std::snprintf(lineCmdSpec, sizeof lineCmdSpec, "number,0,%d", kMaxLineCmdCols);
    int result = 0;
    for (const EdOption &o : kOptions)
        if (PropertyAdd(sess, sheet, o.property, o.spec ? o.spec : lineCmdSpec, VarStoreGet(sess, o.variable)) != 0)
            result = -1;
    return result;
}

int DlgEdOptGenApply(SessionRec *sess, const char *item)
{
    int result = -1;
    const char *eq = std::strchr(item, '=');
    if (eq) {
        const std::string name(item, std::min<size_t>(static_cast<size_t>(eq - item), kItemPartMax));
        const std::string value = std::string(eq + 1).substr(0, kItemPartMax);
        if (const EdOption *option = FindOption(name)) {
            StoreOption(sess, *option, value);
            OptionsWriteEditor(sess);
            result = 0;
        }
    }
    RefreshView(sess);
    return result;
}

void DlgEdOptGenApplyChanged(SessionRec *sess, PropSheet *sheet)
{
    char list[PROPSHEET_LIST_BUF];
    PropSheetChangedList(sess, sheet, list, sizeof list);
    const char *cursor = list;
    while (const int32_t n = PropSheetNextChanged(&cursor)) {
        char item[PROPSHEET_ITEM_BUF];
        PropSheetGetItem(sess, sheet, item, sizeof item, n);
        if (item[0] && DlgEdOptGenApply(sess, item) != 0)
            return;
    }
}

void DlgEdOptGenOpen(SessionRec *sess)
{
    // Only a sheet that was shown left its activity on top: without it the
    // activity below (a task, a list) is not ended.
    bool shown = false;
    if (PropSheet *sheet = PropSheetNew(sess, "Editor Options", "EDITOR")) {
        if (DlgEdOptGenFill(sess, sheet) == 0) {
            shown = true;
            if (PropSheetRun(sess, sheet) == 1)
                DlgEdOptGenApplyChanged(sess, sheet);
        }
        PropSheetFree(sess, sheet);
    }
    if (shown)
        SessPopActivity(sess);
}
