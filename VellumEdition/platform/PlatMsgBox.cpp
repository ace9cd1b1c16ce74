// Message boxes: a Qt message box for a person, scripted answers otherwise.
#include "platform/PlatMsgBox.h"
#include "platform/PlatTest.h"
#include "platform/PlatWinImpl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <strings.h>

#include <cctype>
#include <cstring>

namespace {

// Asks a question in a modal box and turns the reply into one of the ID answers. PlatMessageBox
// picks a row of kBoxKinds from the low flag bits, then hands it to AskPerson, or to
// AnswerUnattended in an unattended run or when there is no application object. Both paths take
// the buttons and the default from that row, so they agree on what a box can answer. A second
// table ties an answer to its log name and its Qt button.
struct BoxKind {
    uint32_t type;
    int count;
    int buttons[3];
    int escape; // the answer of Esc and the close box, 0 when they do nothing
};

constexpr BoxKind kBoxKinds[] = {
    {MB_OK, 1, {IDOK, 0, 0}, IDOK},
    {MB_OKCANCEL, 2, {IDOK, IDCANCEL, 0}, IDCANCEL},
    {MB_ABORTRETRYIGNORE, 3, {IDABORT, IDRETRY, IDIGNORE}, 0},
    {MB_YESNOCANCEL, 3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
    {MB_YESNO, 2, {IDYES, IDNO, 0}, 0},
    {MB_RETRYCANCEL, 2, {IDRETRY, IDCANCEL, 0}, IDCANCEL},
};

struct AnswerName {
    int id;
    const char *name;
    QMessageBox::StandardButton button;
};

constexpr AnswerName kAnswers[] = {
    {IDOK, "OK", QMessageBox::Ok},           {IDCANCEL, "CANCEL", QMessageBox::Cancel},
    {IDABORT, "ABORT", QMessageBox::Abort},  {IDRETRY, "RETRY", QMessageBox::Retry},
    {IDIGNORE, "IGNORE", QMessageBox::Ignore}, {IDYES, "YES", QMessageBox::Yes},
    {IDNO, "NO", QMessageBox::No},
};

// A type value with no row, such as 7, falls back to the first row, so that row has to stay the
// OK-only box. Flags 0x0124 mask to 4 and find MB_YESNO.
const BoxKind &KindOf(uint32_t flags)
{
    for (const BoxKind &k : kBoxKinds) {
        if (k.type == (flags & MB_TYPEMASK))
            return k;
    }
    return kBoxKinds[0];
}

const AnswerName &NameOf(int id)
{
    for (const AnswerName &a : kAnswers) {
        if (a.id == id)
            return a;
    }
    return kAnswers[0];
}

// The default-button bits shifted down give an index: 0x0100 gives 1, which is IDNO in a Yes/No
// box. An index past the box's buttons, such as 2 there, falls back to the first button.
int DefaultAnswer(const BoxKind &kind, uint32_t flags)
{
    int index = (int)((flags & MB_DEFMASK) >> 8);
    return kind.buttons[index < kind.count ? index : 0];
}

// The box's button named by a scripted answer (any case), or 0 when it has none.
int ButtonOfAnswer(const BoxKind &kind, const std::string &answer)
{
    for (int i = 0; i < kind.count; i++) {
        if (strcasecmp(NameOf(kind.buttons[i]).name, answer.c_str()) == 0)
            return kind.buttons[i];
    }
    return 0;
}

void LogAnswer(const char *caption, const char *how, const char *text, int id, bool byDefault)
{
    std::string line = std::string(text) + "\t" + NameOf(id).name;
    if (byDefault)
        line += " default";
    PlatTestLog(caption, how, line.c_str());
}

int AnswerUnattended(const BoxKind &kind, const char *text, const char *caption, uint32_t flags)
{
    // An OK-only box does not look at the scripted answers, so a script lists answers for
    // questions alone.
    if (kind.count == 1) {
        LogAnswer(caption, "ok", text, IDOK, false);
        return IDOK;
    }
    std::string answer;
    int id = PlatTestAnswerTake(&answer) ? ButtonOfAnswer(kind, answer) : 0;
    // 0 is no answer id, so it can stand both for no scripted answer and for one that names no
    // button of this box.
    bool byDefault = id == 0;
    if (byDefault)
        id = DefaultAnswer(kind, flags);
    LogAnswer(caption, "question", text, id, byDefault);
    return id;
}

QMessageBox::Icon IconOf(uint32_t flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int AskPerson(const BoxKind &kind, HWND owner, const char *text, const char *caption, uint32_t flags)
{
    QWidget *ownerWidget = PlatWidgetOf(owner);
    QMessageBox box(IconOf(flags), PlatQStringFromAnsi(caption), PlatQStringFromAnsi(text),
                    QMessageBox::NoButton, ownerWidget ? ownerWidget->window() : nullptr);
    // Without this Qt guesses the format, and a text that looks like HTML would be shown as
    // markup.
    box.setTextFormat(Qt::PlainText);
    QAbstractButton *buttons[3] = {};
    for (int i = 0; i < kind.count; i++)
        buttons[i] = box.addButton(NameOf(kind.buttons[i]).button);
    int def = DefaultAnswer(kind, flags);
    for (int i = 0; i < kind.count; i++) {
        if (kind.buttons[i] == def)
            box.setDefaultButton(static_cast<QPushButton *>(buttons[i]));
        if (kind.buttons[i] == kind.escape)
            box.setEscapeButton(buttons[i]);
    }
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    for (int i = 0; i < kind.count; i++) {
        if (clicked == buttons[i])
            return kind.buttons[i];
    }
    // Reached when the box closed with none of these buttons clicked; the caller still gets an id
    // this kind of box can return.
    return kind.escape ? kind.escape : def;
}

} // namespace

int PlatMessageBox(HWND owner, const char *text, const char *caption, uint32_t flags)
{
    // The unattended path builds a std::string from text, which must not be null.
    if (!text)
        text = "";
    if (!caption)
        caption = "";
    const BoxKind &kind = KindOf(flags);
    if (PlatIsUnattended() || !QApplication::instance())
        return AnswerUnattended(kind, text, caption, flags);
    return AskPerson(kind, owner, text, caption, flags);
}

void PlatMessageBeep(uint32_t iconType)
{
    PlatTestNoteSound(iconType);
    if (QApplication::instance())
        QApplication::beep();
}
