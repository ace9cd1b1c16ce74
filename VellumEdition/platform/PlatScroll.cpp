// The "SCROLLBAR" control class on QScrollBar.
#include "platform/PlatScroll.h"
#include "platform/PlatWinImpl.h"

#include <algorithm>

#include <QAbstractSlider>
#include <QScrollBar>

namespace {

// Gives a window a QScrollBar whose thumb the parent positions. A user action goes from Qt through
// OnAction and SendScroll to the parent as WM_VSCROLL or WM_HSCROLL, and the parent can answer by
// setting the position, which BarProc passes to the widget. Setting the position sends no scroll
// message back, so no loop arises. PlatScrollRegister has to run before such a control is created.
QScrollBar *BarOf(HWND hwnd)
{
    return qobject_cast<QScrollBar *>(PlatWidgetOf(hwnd));
}

bool IsVertical(HWND hwnd)
{
    return (PlatGetWindowStyle(hwnd) & SBS_VERT) != 0;
}

// The code goes into the low 16 bits and the position into the next 16: code 5 at position 300
// makes 0x012C0005. A position above 65535 keeps just its low 16 bits.
void SendScroll(HWND bar, uintptr_t code, int pos)
{
    HWND parent = PlatGetParent(bar);
    uintptr_t w = (code & 0xFFFF) | ((uintptr_t)(uint16_t)pos << 16);
    PlatSendGuarded(parent, IsVertical(bar) ? WM_VSCROLL : WM_HSCROLL, w, (intptr_t)bar);
}

// Qt's slider actions as scroll codes; the value Qt was about to set is put
// back, since only the parent positions the thumb.
void OnAction(HWND bar, QScrollBar *sb, int action)
{
    uintptr_t code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderMove: SendScroll(bar, SB_THUMBTRACK, sb->sliderPosition()); return;
    default: return;
    }
    // At this point Qt has moved the slider position but not yet the value, so writing the value
    // back cancels the step.
    sb->setSliderPosition(sb->value());
    SendScroll(bar, code, 0);
}

QWidget *MakeBar(HWND hwnd, QWidget *parent, const PlatCreateParams &cp)
{
    auto *sb = new QScrollBar(cp.style & SBS_VERT ? Qt::Vertical : Qt::Horizontal, parent);
    sb->setFocusPolicy(Qt::NoFocus);
    sb->setRange(0, 100);
    sb->setPageStep(10);
    uint64_t serial = hwnd->serial;
    QObject::connect(sb, &QAbstractSlider::actionTriggered, sb, [hwnd, serial, sb](int action) {
        // The handle is used only while it still means the window the bar was made for.
        if (PlatIsSameWindow(hwnd, serial))
            OnAction(hwnd, sb, action);
    });
    QObject::connect(sb, &QAbstractSlider::sliderReleased, sb, [hwnd, serial, sb]() {
        if (PlatIsSameWindow(hwnd, serial))
            SendScroll(hwnd, SB_ENDSCROLL, sb->sliderPosition());
    });
    return sb;
}

intptr_t BarProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    QScrollBar *sb = BarOf(hwnd);
    if (!sb)
        return PlatDefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case SBM_SETPOS: {
        int old = sb->value();
        sb->setValue((int)wParam);
        return old;
    }
    case SBM_GETPOS: return sb->value();
    case SBM_SETRANGE: sb->setRange((int)wParam, (int)lParam); return 0;
    default: return PlatDefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void PlatScrollRegister()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    PlatRegisterControlClass("SCROLLBAR", BarProc, 0, MakeBar);
}

int PlatSetScrollRange(HWND bar, int min, int max)
{
    if (!BarOf(bar))
        return -1;
    PlatSendMessage(bar, SBM_SETRANGE, (uintptr_t)min, max);
    return 0;
}

int PlatSetScrollPos(HWND bar, int pos, bool)
{
    if (!BarOf(bar))
        return -1;
    PlatSendMessage(bar, SBM_SETPOS, (uintptr_t)pos, 0);
    return 0;
}

int PlatSetScrollThumb(HWND bar, int32_t shown, int32_t total)
{
    QScrollBar *sb = BarOf(bar);
    if (!sb)
        return -1;
    // Qt draws the thumb as pageStep / (range + pageStep) of the groove.
    constexpr int kWhole = 1 << 24;
    // Wanted is page / (range + page) = shown / total, which gives page = range * shown / (total -
    // shown). With range 100 and 20 of 100 shown, 2000 / 80 = 25, and 25 / 125 is again one fifth.
    // When everything is shown, or nothing, the page stays kWhole and the thumb about fills the
    // groove. The page depends on the range, so the range has to be set first.
    int range = sb->maximum() - sb->minimum();
    int page = kWhole;
    if (shown < total && shown > 0)
        page = int(std::min<int64_t>(kWhole, std::max<int64_t>(1, int64_t(range) * shown / (total - shown))));
    // Qt repaints the bar on every new page step, even an equal one; the thumb is set after
    // each step of the cursor, and mostly keeps its size.
    if (page != sb->pageStep())
        sb->setPageStep(page);
    return 0;
}

int PlatGetScrollThumb(HWND bar)
{
    QScrollBar *sb = BarOf(bar);
    if (!sb)
        return 0;
    int64_t page = sb->pageStep(), range = sb->maximum() - sb->minimum();
    // Thousandths of the groove: page 25 on range 100 gives 25000 / 125 = 200.
    return int(page * 1000 / (range + page));
}

int PlatGetScrollPos(HWND bar)
{
    return BarOf(bar) ? (int)PlatSendMessage(bar, SBM_GETPOS, 0, 0) : 0;
}

void PlatScrollAction(HWND bar, uintptr_t code, int thumbPos)
{
    QScrollBar *sb = BarOf(bar);
    if (!sb)
        return;
    if (code == SB_THUMBTRACK) {
        sb->setSliderDown(true);
        sb->setSliderPosition(thumbPos); // Qt reports the move as SliderMove
        // Releasing makes Qt signal sliderReleased, so the parent also gets SB_ENDSCROLL, as after
        // a real drag.
        sb->setSliderDown(false);
        return;
    }
    // Indexed by the code itself, so the order has to follow SB_LINEUP, SB_LINEDOWN, SB_PAGEUP,
    // SB_PAGEDOWN; higher codes are ignored.
    static const QAbstractSlider::SliderAction actions[] = {
        QAbstractSlider::SliderSingleStepSub, QAbstractSlider::SliderSingleStepAdd,
        QAbstractSlider::SliderPageStepSub, QAbstractSlider::SliderPageStepAdd};
    if (code <= SB_PAGEDOWN)
        sb->triggerAction(actions[code]);
}
