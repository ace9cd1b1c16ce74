// Unattended runs: the message log, scripted answers and the unattended switch.
#include "platform/PlatTest.h"
#include "platform/PlatWinImpl.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace {

// The in-process log keeps the newest lines only, so a long interactive
// session cannot grow it without end.
constexpr size_t kMaxLogLines = 10000;

bool unattended = false;
std::deque<std::string> logLines;
std::deque<std::string> answers;
std::deque<uint32_t> sounds;

// A variable set to the empty string counts as not set.
bool EnvSet(const char *name)
{
    const char *v = getenv(name);
    return v && *v;
}

std::string EscapeNewlines(const char *text)
{
    std::string out;
    for (const char *p = text ? text : ""; *p; p++) {
        if (*p == '\n')
            out += "\\n";
        else
            out.push_back(*p);
    }
    return out;
}

// The file is opened, appended to and closed again for each line, so lines already written survive
// if the process ends abruptly. A file that cannot be opened is passed over without an error.
void AppendToLogFile(const std::string &line)
{
    const char *path = getenv("LYMTESTLOG");
    if (!path || !*path)
        return;
    FILE *f = fopen(path, "ab");
    if (!f)
        return;
    fwrite(line.data(), 1, line.size(), f);
    fputc('\n', f);
    fclose(f);
}

std::string Trimmed(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

} // namespace

// The environment is read again on each call, so a change to a variable takes effect at once.
bool PlatIsUnattended()
{
    if (unattended || EnvSet("LYMTESTLOG") || EnvSet("LYMTESTANSWERS"))
        return true;
    const char *qpa = getenv("QT_QPA_PLATFORM");
    return qpa && strcmp(qpa, "offscreen") == 0;
}

void PlatSetUnattended(bool on)
{
    unattended = on;
}

void PlatTestLog(const char *id, const char *how, const char *text)
{
    // Only text has its newlines escaped; id and how go in as they are and must not contain a
    // newline if the entry is to stay one line.
    std::string line = std::string(id ? id : "") + "\t" + (how ? how : "") + "\t" + EscapeNewlines(text);
    // Dropping the oldest line before adding keeps the log at no more than kMaxLogLines entries.
    if (logLines.size() >= kMaxLogLines)
        logLines.pop_front();
    logLines.push_back(line);
    AppendToLogFile(line);
}

std::vector<std::string> PlatTestLogLines()
{
    return std::vector<std::string>(logLines.begin(), logLines.end());
}

void PlatTestLogClear()
{
    logLines.clear();
}

void PlatTestNoteSound(uint32_t iconType)
{
    // Bounded like the log: only the newest sounds are kept.
    if (sounds.size() >= kMaxLogLines)
        sounds.pop_front();
    sounds.push_back(iconType);
}

std::vector<uint32_t> PlatTestSounds()
{
    return std::vector<uint32_t>(sounds.begin(), sounds.end());
}

void PlatTestSoundsClear()
{
    sounds.clear();
}

void PlatTestAnswerPush(const char *answer)
{
    answers.push_back(answer ? answer : "");
}

void PlatTestAnswersClear()
{
    answers.clear();
}

bool PlatTestAnswerTake(std::string *answer)
{
    if (answers.empty())
        return false;
    // A null pointer discards the answer, but it is still used up.
    if (answer)
        *answer = answers.front();
    answers.pop_front();
    return true;
}

bool PlatTestAnswersPending()
{
    return !answers.empty();
}

void PlatTestInitFromEnv()
{
    const char *list = getenv("LYMTESTANSWERS");
    if (!list)
        return;
    std::string all = list;
    size_t start = 0;
    // With "YES, ,NO" the queue gets YES and NO: the blank item is trimmed to nothing and skipped.
    // The last item has no comma, so comma becomes the list's length and start ends one past it,
    // which stops the loop. A start equal to the length is still valid for substr and gives an
    // empty item.
    while (start <= all.size()) {
        size_t comma = all.find(',', start);
        if (comma == std::string::npos)
            comma = all.size();
        std::string item = Trimmed(all.substr(start, comma - start));
        if (!item.empty())
            answers.push_back(item);
        start = comma + 1;
    }
}

bool PlatTestMouseClick(HWND hwnd)
{
    QWidget *w = PlatWidgetOf(hwnd);
    if (!w || w->width() < 1 || w->height() < 1)
        return false;
    QPointF at(w->width() / 2.0, w->height() / 2.0);
    QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers directly, without the event queue, so the press has been handled before
    // the release is built.
    QApplication::sendEvent(w, &press);
    // The button that changed is the left one, but the held buttons are none, since Qt reports the
    // state after the release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    return true;
}

bool PlatTestWheel(HWND hwnd, int delta)
{
    QWidget *w = PlatWidgetOf(hwnd);
    if (!w || w->width() < 1 || w->height() < 1)
        return false;
    QPointF at(w->width() / 2.0, w->height() / 2.0);
    // The delta goes in as the vertical angle, in eighths of a degree; the pixel delta stays null,
    // as for a mouse with a notched wheel.
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
    return true;
}

std::string PlatTestShownText(HWND hwnd)
{
    QWidget *w = PlatWidgetOf(hwnd);
    // A label returns what it displays, so mnemonic marks are already gone; the window's stored
    // text may still hold them.
    if (auto *label = qobject_cast<QLabel *>(w))
        return PlatAnsiFromQString(label->text());
    return w ? PlatAnsiFromQString(w->windowTitle()) : std::string();
}

std::vector<uint32_t> PlatTestGrabClient(HWND hwnd, int *w, int *h)
{
    *w = *h = 0;
    // w and h must not be null: they are set to 0 before the window is checked, so a failed call
    // leaves a size of 0 by 0.
    QWidget *client = PlatClientWidgetOf(hwnd);
    if (!client)
        return {};
    const QImage image = client->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    *w = image.width();
    *h = image.height();
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(*w) * static_cast<size_t>(*h));
    for (int y = 0; y < *h; y++) {
        // In Format_ARGB32 a pixel is one 32-bit 0xAARRGGBB value, so a scan line can be read as
        // an array of uint32_t.
        const auto *row = reinterpret_cast<const uint32_t *>(image.constScanLine(y));
        pixels.insert(pixels.end(), row, row + *w);
    }
    return pixels;
}

bool PlatTestSaveOwnerAndDialogPng(HWND owner, HWND dlg, const char *path)
{
    QWidget *client = PlatClientWidgetOf(owner);
    QWidget *dialog = PlatWidgetOf(dlg);
    if (!client || !dialog || !path)
        return false;
    QPixmap picture = client->grab();
    const QPixmap front = dialog->grab();
    QPainter painter(&picture);
    // Going through screen coordinates gives the dialog's place relative to the client area,
    // whatever the parent links are. Parts of the dialog outside the client area are cut off.
    painter.drawPixmap(client->mapFromGlobal(dialog->mapToGlobal(QPoint(0, 0))), front);
    painter.setPen(Qt::black);
    // A one-pixel pen draws an outline one pixel wider and higher than the rectangle, so a 100 by
    // 50 dialog needs a 99 by 49 rectangle to keep the frame on its own edge.
    painter.drawRect(QRect(client->mapFromGlobal(dialog->mapToGlobal(QPoint(0, 0))), front.size()).adjusted(0, 0, -1, -1));
    // The painter must be finished before the pixmap it draws on is saved.
    painter.end();
    return picture.save(QString::fromLocal8Bit(path), "PNG");
}
