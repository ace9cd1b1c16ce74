// Printing's header and footer texts: the date and time by the session's date form, and the &-codes.
#include "commands/Print.h"

#include <cctype>
#include <cstdio>

#include "core/Sess.h"
#include "core/VarStore.h"
#include "platform/OS.h"

namespace {

// The buffer holds 63 characters and a longer result is cut, not overrun. fmt must take exactly
// three int conversions, since a, b and c are passed whatever it says.
std::string Format(const char *fmt, int a, int b, int c)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

// Hour 15 with minute 7 gives "3:07PM"; hour 12 is not reduced and counts as PM.
std::string TwelveHour(const OsLocalTime &c)
{
    char buf[64];
    int hour = c.hour > 12 ? c.hour - 12 : c.hour;
    std::snprintf(buf, sizeof buf, "%d:%02d%s", hour, c.minute, c.hour < 12 ? "AM" : "PM");
    return buf;
}

} // namespace

void PrintFormatDateTime(SessionRec *sess, int64_t t, std::string *date, std::string *time)
{
    OsLocalTime c{};
    // A negative t is caught first, so the system is not asked to convert it.
    if (t < 0 || OS_local_time(t, &c) != 0) {
        *date = "00/00/0000";
        *time = "00:00:00";
        return;
    }
    std::string form = VarStoreGet(sess, "ZFLIST.FORMAT.DATE");
    if (form == "USA") {
        *date = Format("%d/%d/%04d", c.month, c.day, c.year);
        *time = TwelveHour(c);
    } else if (form == "EUR") {
        *date = Format("%d.%d.%04d", c.day, c.month, c.year);
        *time = Format("%d.%02d.%02d", c.hour, c.minute, c.second);
    } else if (form == "ISO" || form == "JIS") {
        *date = Format("%04d-%02d-%02d", c.year, c.month, c.day);
        *time = Format(form == "ISO" ? "%02d.%02d.%02d" : "%02d:%02d:%02d", c.hour, c.minute, c.second);
    } else {
        *date = "?" "?/?" "?/?" "???"; // split so no trigraph forms
        *time = "??:??:??";
        SessMsg(sess, "PRINTLINES10", "Unknown date form.");
    }
}

// One pass from left to right: an inserted value is not scanned again, so a "&D" inside the path
// stays as it is.
std::string PrintExpandCodes(const std::string &text, const std::string &date, const std::string &time,
                             const std::string &path)
{
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        // The code is 0 for a "&" at the very end, which is then copied like any other character.
        // In "&&D" the first "&" finds no code and is copied, and the second one starts the date.
        char code = i + 1 < text.size() && text[i] == '&' ? (char)std::toupper((unsigned char)text[i + 1]) : 0;
        const std::string *value = code == 'D' ? &date : code == 'F' ? &path : code == 'N' ? &name
                                 : code == 'T' ? &time : nullptr;
        if (value) {
            out += *value;
            // Steps over the code letter, which the value has replaced along with its "&".
            i++;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Fills in what PrintExpandCodes leaves standing, as the number differs from page to page: "&P/&p"
// on page 3 becomes "3/3".
std::string PrintPageCode(const std::string &text, int32_t page)
{
    std::string number = std::to_string(page);
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '&' && i + 1 < text.size() && (text[i + 1] == 'P' || text[i + 1] == 'p')) {
            out += number;
            i++;
        } else {
            out += text[i];
        }
    }
    return out;
}
