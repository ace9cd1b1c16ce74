// Stand-ins for the dialogs, help and common dialogs that this build does not have yet: each says so.
#include "dialogs/Dlg.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Path.h"
#include "core/Sess.h"

namespace {

// Splits a font setting into four text fields and converts dialog units to pixels. FontSpecSplit
// fetches each field by index through SettingPart and writes it with CopyOut, which cuts text that
// does not fit and still terminates it.
void CopyOut(char *out, size_t size, const std::string &text)
{
    snprintf(out, size, "%s", text.c_str());
}

// The part of a comma-separated setting at index, without surrounding blanks.
std::string SettingPart(const char *setting, int index)
{
    std::string s = setting ? setting : "";
    size_t start = 0;
    for (int i = 0; i < index; i++) {
        size_t comma = s.find(',', start);
        if (comma == std::string::npos)
            return "";
        start = comma + 1;
    }
    size_t end = s.find(',', start);
    std::string part = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t first = part.find_first_not_of(' ');
    size_t last = part.find_last_not_of(' ');
    return first == std::string::npos ? "" : part.substr(first, last - first + 1);
}

int CountParts(const char *setting)
{
    if (!setting || !*setting)
        return 0;
    int n = 1;
    for (const char *p = setting; *p; p++)
        n += *p == ',';
    return n;
}

} // namespace


// Adding half the divisor rounds to the nearest pixel for units of zero or more: 5 units at width
// 7 give (35 + 2) / 4 = 9, where 35 / 4 would give 8.
int32_t DlgUnitsToPixelsX(int32_t units, int32_t avgCharWidth) { return (units * avgCharWidth + 2) / 4; }
int32_t DlgUnitsToPixelsY(int32_t units, int32_t charHeight) { return (units * charHeight + 4) / 8; }

// Each output buffer must hold 64 bytes; missing parts come back empty.
void FontSpecSplit(const char *setting, char *face, char *size, char *style, char *charset)
{
    char *outs[4] = {face, size, style, charset};
    for (int i = 0; i < 4; i++)
        CopyOut(outs[i], 64, SettingPart(setting, i));
    // "Courier,10" counts two parts and gets DEFAULT, while "Courier,10,Bold," counts four and
    // keeps its empty charset.
    if (CountParts(setting) < 4)
        CopyOut(charset, 64, "DEFAULT");
}
