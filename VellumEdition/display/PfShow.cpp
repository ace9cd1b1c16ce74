// The PF-key bar: height, layout of its 48 buttons with their legends, and clicks.
#include "display/PfShow.h"

#include <cstdio>
#include <cstring>

#include "commands/Keymap.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "filelists/Flist.h"
#include "platform/PlatControls.h"
#include "platform/PlatWin.h"

namespace {

constexpr int kBarId = 4094;
// LayoutRow advances by 17, which is this height and a gap of one pixel.
constexpr int kButtonHeight = 16;

// The four rows in their order: the group variable and the first key index.
struct PfRow {
    const char *var;
    int first;
};
const PfRow kRows[] = {{"ZPFSHOW.F01TOF12", 0}, {"ZPFSHOW.F13TOF24", 12}, {"ZPFSHOW.F25TOF36", 24},
                       {"ZPFSHOW.F37TOF48", 36}};

bool VarTrue(SessionRec *sess, const char *name)
{
    return std::strcmp(VarStoreGet(sess, name), "TRUE") == 0;
}

// Places twelve buttons, each one pixel apart, and returns the top of the next row. With first 12,
// the first button is buttons[12] and its legend is that of key 13.
int LayoutRow(SessionRec *sess, int x0, int y, int b, int first)
{
    PlatWnd **buttons = SessGetPfButtons(sess);
    for (int i = 1; i <= 12; i++) {
        PlatWnd *btn = buttons[first + i - 1];
        PlatMoveWindow(btn, x0 + 1 + (i - 1) * (b + 1), y + 1, b, kButtonHeight);
        PlatSetWindowText(btn, PfShowLegend(sess, first + i).c_str());
    }
    return y + 17;
}

// Where the focus goes back to after a click: the field of the list on top, or the task.
PlatWnd *FocusAfterClick(SessionRec *sess)
{
    if (SessTopIs(sess, "filelist") && SessGetCurFlist(sess))
        return SessGetCurFlist(sess)->wnd[FW_CMD];
    if (SessTopIs(sess, "task") && SessGetCurTask(sess))
        return TaskGetClientWnd(SessGetCurTask(sess));
    return nullptr;
}

} // namespace

int32_t PfShowHeight(SessionRec *sess)
{
    int32_t rows = SessGetPfBarRows(sess);
    // The first row takes 20 pixels and each further one 17, the step of LayoutRow: two rows give
    // 37 and four give 71.
    return rows <= 0 ? 0 : rows * 20 - 3 * (rows - 1);
}

void PfShowHide(SessionRec *sess)
{
    // The bar is shrunk to nothing rather than destroyed, so PfShowLayout can bring it back with
    // its buttons.
    PlatMoveWindow(SessGetPfBarWnd(sess), 0, 0, 0, 0);
}

void PfShowLayout(SessionRec *sess)
{
    PlatWnd *bar = SessGetPfBarWnd(sess);
    if (!VarTrue(sess, "ZPFSHOW.GLOBAL") || SessGetPfBarRows(sess) == 0 || !bar) {
        PfShowHide(sess);
        return;
    }
    int mainW = 0, mainH = 0;
    PlatGetClientSize(SessGetMainWnd(sess), &mainW, &mainH);
    int W = mainW - 2;
    int H = PfShowHeight(sess);
    PlatMoveWindow(bar, 1, mainH + 1 - H, W, H);
    // Twelve equal widths, rounded down, after 13 pixels for the gaps. A bar 1000 wide gives
    // buttons of 82, and x0 halves what is left over to centre them.
    int b = (W - 13) / 12;
    int x0 = (W - 12 * b - 15) / 2;
    int y = 1;
    // A group that is switched off takes no space, so the rows after it move up.
    for (const PfRow &r : kRows)
        if (VarTrue(sess, r.var))
            y = LayoutRow(sess, x0, y, b, r.first);
}

// Key numbers start at 1 and are padded to two digits in variable names: key 3 reads ZPF03.LABEL.
// A mode that matches none of the three names gives an empty legend.
std::string PfShowLegend(SessionRec *sess, int n)
{
    const char *mode = VarStoreGet(sess, "ZPFSHOW.LEGENDS");
    char var[32];
    if (!*mode || std::strcmp(mode, "Numbers") == 0)
        return "F" + std::to_string(n);
    if (std::strcmp(mode, "Labels") == 0) {
        std::snprintf(var, sizeof var, "ZPF%02d.LABEL", n);
        return *VarStoreGet(sess, var) ? VarStoreGet(sess, var) : "NoLabel";
    }
    if (std::strcmp(mode, "MapVal") == 0) {
        std::snprintf(var, sizeof var, "ZPF%02d.MAP", n);
        return *VarStoreGet(sess, var) ? VarStoreGet(sess, var) : "NoValue";
    }
    return std::string();
}

intptr_t PfShowWndProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    SessionRec *sess = SessGetCurrent();
    uint32_t k = (uint32_t)(wParam & 0xFFFF);
    // The low word is the button's id, which PfShowCreate sets to its index from 0, so key numbers
    // are one higher.
    if (!sess || msg != WM_COMMAND || ((wParam >> 16) & 0xFFFF) != BN_CLICKED || k >= SESS_PF_BUTTONS)
        return PlatDefWindowProc(wnd, msg, wParam, lParam);
    // Taken before the key runs, because its command may change what is on top.
    PlatWnd *back = FocusAfterClick(sess);
    PfKeyExecute(sess, (int)k + 1);
    if (back)
        PlatSetFocus(back);
    return 0;
}

PlatWnd *PfShowCreate(SessionRec *sess)
{
    PlatControlsRegister();
    // Bar and buttons are created with no size; PfShowLayout gives them their places and legends.
    PlatWnd *bar = PlatCreateWindow("LYMPFShow", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, SessGetMainWnd(sess), kBarId);
    if (!bar)
        return nullptr;
    SessSetPfBarWnd(sess, bar);
    PlatWnd **buttons = SessGetPfButtons(sess);
    for (int i = 0; i < SESS_PF_BUTTONS; i++) {
        buttons[i] = PlatCreateWindow("BUTTON", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, bar, i);
    }
    return bar;
}

void PcmdgenPfShow(SessionRec *sess)
{
    if (VarTrue(sess, "ZPFSHOW.GLOBAL")) {
        VarStorePut(sess, "ZPFSHOW.GLOBAL", "FALSE");
    } else {
        VarStorePut(sess, "ZPFSHOW.GLOBAL", "TRUE");
        // Switching the bar on with all four groups off would show no buttons, so the first group
        // is enabled.
        if (!VarTrue(sess, "ZPFSHOW.F01TOF12") && !VarTrue(sess, "ZPFSHOW.F13TOF24") &&
            !VarTrue(sess, "ZPFSHOW.F25TOF36") && !VarTrue(sess, "ZPFSHOW.F37TOF48"))
            VarStorePut(sess, "ZPFSHOW.F01TOF12", "TRUE");
    }
    SessPushActivity(sess, "dialog", "dummy");
    DlgPfShowApply(sess);
}
