// The "STATIC" control class: a label whose text is kept exactly as set.
#include "platform/PlatWinImpl.h"

#include <QFrame>
#include <QLabel>

namespace {

// The text a person sees: "&&" shows one "&", a single "&" marks the mnemonic
// and is not shown, unless the style asks for the text as it stands.
std::string ShownText(const std::string &text, uint32_t style)
{
    if (style & SS_NOPREFIX)
        return text;
    std::string out;
    out.reserve(text.size());
    // "A&&B &C" becomes "A&B C"; a lone "&" at the end of the text is dropped too.
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '&') {
            out.push_back(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == '&') {
            out.push_back('&');
            i++;
        }
    }
    return out;
}

Qt::Alignment AlignmentOf(uint32_t style)
{
    // The two low bits form one number, not separate flags; a value other than centre or right
    // falls back to left.
    switch (style & 0x3) {
    case SS_CENTER: return Qt::AlignHCenter | Qt::AlignTop;
    case SS_RIGHT: return Qt::AlignRight | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

void ApplyFrame(QLabel *label, uint32_t style)
{
    // The sunken edge wins when WS_BORDER is set as well.
    if (style & SS_SUNKEN) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
    } else if (style & WS_BORDER) {
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
    } else {
        label->setFrameStyle(QFrame::NoFrame);
    }
}

QLabel *LabelOf(HWND hwnd)
{
    return qobject_cast<QLabel *>(PlatWidgetOf(hwnd));
}

void ShowText(HWND hwnd)
{
    QLabel *label = LabelOf(hwnd);
    if (label)
        label->setText(PlatQStringFromAnsi(ShownText(hwnd->text, hwnd->style)));
}

QWidget *MakeLabel(HWND, QWidget *parent, const PlatCreateParams &cp)
{
    auto *label = new QLabel(parent);
    // Without this Qt guesses the format and could show a text such as "<b>x</b>" as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(AlignmentOf(cp.style));
    ApplyFrame(label, cp.style);
    return label;
}

intptr_t StaticProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    switch (msg) {
    case WM_CREATE:
        // MakeLabel sets no text, so the title in the record first reaches the label here; the
        // widget is already attached when WM_CREATE arrives.
        ShowText(hwnd);
        return 0;
    case WM_SETTEXT: {
        // The default handling must store the text first, because ShowText reads it back from the
        // record. The record keeps its "&" marks, so WM_GETTEXT returns the text as it was set.
        intptr_t r = PlatDefWindowProc(hwnd, msg, wParam, lParam);
        ShowText(hwnd);
        return r;
    }
    default:
        return PlatDefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void PlatStaticRegister()
{
    PlatRegisterControlClass("STATIC", StaticProc, 0, MakeLabel);
}
