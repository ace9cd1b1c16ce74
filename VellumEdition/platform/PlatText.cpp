// Windows-1252 conversion between the editor's bytes and Qt strings.
#include "platform/PlatText.h"
#include "platform/PlatWinImpl.h"

#include <cstring>

namespace {

// Code points of x'80'..x'9F'; the undefined five keep their C1 value.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

uint32_t PlatAnsiToUnicode(unsigned char byte)
{
    // x'80' becomes 0x20AC, while x'41' and x'E9' already equal their code points.
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80];
    return byte;
}

int PlatUnicodeToAnsi(uint32_t codePoint)
{
    // 0x80 to 0x9F are left to the table: 0x81 is found there and returns 0x81, but 0x80 is not
    // and returns -1.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return (int)codePoint;
    for (int i = 0; i < 32; i++) {
        if (kHighControls[i] == codePoint)
            return 0x80 + i;
    }
    return -1;
}

QString PlatQStringFromAnsi(const char *s, int len)
{
    if (!s)
        return QString();
    // A negative length means the text ends at its first zero byte.
    if (len < 0)
        len = (int)strlen(s);
    QString out;
    out.reserve(len);
    for (int i = 0; i < len; i++)
        out.append(QChar((char16_t)PlatAnsiToUnicode((unsigned char)s[i])));
    return out;
}

QString PlatQStringFromAnsi(const std::string &s)
{
    // Passing the size keeps zero bytes inside the string.
    return PlatQStringFromAnsi(s.data(), (int)s.size());
}

std::string PlatAnsiFromQString(const QString &s, char subst)
{
    std::string out;
    out.reserve(s.size());
    // UCS-4 joins surrogate pairs, so a character beyond 0xFFFF yields one substitute byte, not
    // two.
    for (char32_t cp : s.toUcs4()) {
        int b = PlatUnicodeToAnsi(cp);
        out.push_back(b < 0 ? subst : (char)b);
    }
    return out;
}
