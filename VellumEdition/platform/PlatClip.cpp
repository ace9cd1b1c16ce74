// The system clipboard through Qt: the editor's exact bytes in a format of its own, plain text beside them.
#include "platform/PlatClip.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/PlatWinImpl.h"

namespace {

// The editor's own format carries the bytes unchanged (EBCDIC data, NUL-free ANSI text).
constexpr const char *kBytesFormat = "application/x-vellum-bytes";

QClipboard *Clipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// Text from another program: lines end with carriage return and line feed.
std::string BytesOfForeignText(const QString &text)
{
    std::string ansi = PlatAnsiFromQString(text, '?');
    std::string out;
    out.reserve(ansi.size() + ansi.size() / 16);
    for (size_t i = 0; i < ansi.size(); i++) {
        char c = ansi[i];
        if (c == '\n' && (i == 0 || ansi[i - 1] != '\r'))
            out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

} // namespace

bool PlatClipboardSetBytes(const char *bytes, size_t length)
{
    QClipboard *cb = Clipboard();
    if (!cb)
        return false;
    auto *mime = new QMimeData;
    QByteArray raw(bytes, (qsizetype)length);
    mime->setData(kBytesFormat, raw);
    mime->setText(PlatQStringFromAnsi(bytes, (int)length));
    cb->setMimeData(mime);
    return true;
}

bool PlatClipboardGetBytes(std::string *out)
{
    QClipboard *cb = Clipboard();
    const QMimeData *mime = cb ? cb->mimeData() : nullptr;
    if (!mime)
        return false;
    if (mime->hasFormat(kBytesFormat)) {
        QByteArray raw = mime->data(kBytesFormat);
        out->assign(raw.constData(), (size_t)raw.size());
        return true;
    }
    if (!mime->hasText() || mime->text().isEmpty())
        return false;
    *out = BytesOfForeignText(mime->text());
    return true;
}
