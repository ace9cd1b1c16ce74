// The system clipboard through Qt: the editor's exact bytes in a format of its own, plain text beside them.
#include "platform/PlatClip.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QVariant>

#include <utility>

#include "platform/PlatText.h"
#include "platform/PlatWinImpl.h"

namespace {

// The editor's own format carries the bytes unchanged (EBCDIC data, NUL-free ANSI text).
constexpr const char *kBytesFormat = "application/x-vellum-bytes";

// The test seam's state (one per process, like the clipboard itself).
bool g_refused = false;

QClipboard *Clipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// The bytes as Windows-1252 text, through a table: a copy of a whole large file stays a single pass.
QString TextOfBytes(const char *bytes, size_t length)
{
    char16_t table[256];
    for (int b = 0; b < 256; b++)
        table[b] = (char16_t)PlatAnsiToUnicode((unsigned char)b);
    QString text((qsizetype)length, Qt::Uninitialized);
    QChar *out = text.data();
    for (size_t i = 0; i < length; i++)
        out[i] = QChar(table[(unsigned char)bytes[i]]);
    return text;
}

// The editor's bytes on the clipboard; the text form for other programs is
// made only when one asks, so a copy costs one pass over the bytes.
class BytesMimeData : public QMimeData {
public:
    explicit BytesMimeData(QByteArray bytes) : bytes_(std::move(bytes)) {}
    QStringList formats() const override { return {QString::fromLatin1(kBytesFormat), QStringLiteral("text/plain")}; }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        if (mimeType == QLatin1String(kBytesFormat))
            return bytes_;
        if (mimeType == QLatin1String("text/plain"))
            return TextOfBytes(bytes_.constData(), (size_t)bytes_.size());
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    QByteArray bytes_;
};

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
    if (!cb || g_refused)
        return false;
    cb->setMimeData(new BytesMimeData(QByteArray(bytes, (qsizetype)length)));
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

void PlatTestSetClipboardRefused(bool refused) { g_refused = refused; }
