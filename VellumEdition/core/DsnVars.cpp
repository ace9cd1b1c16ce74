// File-name variables (ZDSN and family) and &-substitution of them in command texts.
#include "core/DsnVars.h"

#include <cctype>
#include <cstring>
#include <string>

#include "core/Path.h"
#include "core/VarStore.h"

namespace {

// What a reference stands for, and whether it names a file (quoted for the shell).
struct DsnRef {
    const char *upper;   // "&ZDSNPATH"; the lower-case spelling is derived
    const char *varName; // variable read; null for &ZSEMI
    bool isFileName;
};

// Tried in this order: the longer ZDSN references before &ZDSN, a prefix of them.
constexpr DsnRef kRefs[] = {
    {"&ZDSNPATH", "ZDSNPATH", true}, {"&ZDSNNAME", "ZDSNNAME", true},
    {"&ZDSNBASE", "ZDSNBASE", true}, {"&ZDSNEXT", "ZDSNEXT", true},
    {"&ZDSN", "ZDSN", true},         {"&ZHOME", "ZHOME", true},
    {"&ZSEMI", nullptr, false},
};
constexpr const char *kUserRef = "&ZUSER";

// 1 when text starts with ref spelled all upper case or all lower case.
bool MatchesRef(const char *text, const char *ref)
{
    size_t n = std::strlen(ref);
    if (std::strncmp(text, ref, n) == 0)
        return true;
    for (size_t i = 0; i < n; i++)
        if (text[i] != std::tolower(static_cast<unsigned char>(ref[i])))
            return false;
    return true;
}

// Where a character of a shell text stands: bare, inside '...' or inside "...".
enum class Quote { None, Single, Double };

// Follows the shell's quoting over the text written so far.
struct QuoteTracker {
    Quote state = Quote::None;
    bool escaped = false;
    void Feed(char c)
    {
        if (escaped) {
            escaped = false;
            return;
        }
        switch (state) {
        case Quote::None:
            if (c == '\\')
                escaped = true;
            else if (c == '\'')
                state = Quote::Single;
            else if (c == '"')
                state = Quote::Double;
            break;
        case Quote::Single:
            if (c == '\'')
                state = Quote::None;
            break;
        case Quote::Double:
            if (c == '\\')
                escaped = true;
            else if (c == '"')
                state = Quote::None;
            break;
        }
    }
};

std::string SingleQuoteBody(const char *value)
{
    std::string out;
    for (const char *p = value; *p != '\0'; p++) {
        if (*p == '\'')
            out += "'\\''";
        else
            out += *p;
    }
    return out;
}

std::string DoubleQuoteBody(const char *value)
{
    std::string out;
    for (const char *p = value; *p != '\0'; p++) {
        if (std::strchr("$`\"\\", *p) != nullptr)
            out += '\\';
        out += *p;
    }
    return out;
}

// Bare text right after a backslash: that backslash escapes the first
// character (a newline there is only a line continuation, which drops it);
// every further character is escaped on its own, a newline by quoting it.
std::string EscapedAfterBackslash(const char *value)
{
    std::string out(1, value[0]);
    for (const char *p = value + 1; *p != '\0'; p++) {
        if (*p == '\n')
            out += "'\n'";
        else
            out += std::string("\\") + *p;
    }
    return out;
}

// Inside "..." right after a backslash: that backslash already escapes the
// first character when it is special there, so it is written as it stands;
// an escape of ours would instead make the pair a literal backslash and leave
// the character bare.
std::string DoubleQuotedAfterBackslash(const char *value)
{
    return std::string(1, value[0]) + DoubleQuoteBody(value + 1);
}

// The value as it must be written where the tracker stands.
std::string QuotedForShell(const char *value, Quote state, bool escaped)
{
    if (escaped && state == Quote::None)
        return EscapedAfterBackslash(value);
    if (escaped && state == Quote::Double)
        return DoubleQuotedAfterBackslash(value);
    switch (state) {
    case Quote::Single:
        return SingleQuoteBody(value);
    case Quote::Double:
        return DoubleQuoteBody(value);
    case Quote::None:
        break;
    }
    return "'" + SingleQuoteBody(value) + "'";
}

struct Expansion {
    std::string text;
    QuoteTracker tracker;
    bool forShell = false;

    void PutRaw(const char *s)
    {
        for (; *s != '\0'; s++) {
            text += *s;
            tracker.Feed(*s);
        }
    }
    void PutValue(const char *value, bool isFileName)
    {
        if (value[0] == '\0')
            return;
        if (forShell && isFileName) {
            text += QuotedForShell(value, tracker.state, tracker.escaped);
            tracker.escaped = false;
        }
        else
            PutRaw(value);
    }
};

// Expands one reference at text (which begins with "&"); returns the number of
// input characters it used, 0 when no reference starts there.
size_t ExpandRef(SessionRec *sess, const char *text, Expansion &out)
{
    for (const DsnRef &ref : kRefs) {
        if (!MatchesRef(text, ref.upper))
            continue;
        if (ref.varName == nullptr)
            out.PutRaw(";");
        else
            out.PutValue(VarStoreGet(sess, ref.varName), ref.isFileName);
        return std::strlen(ref.upper);
    }
    if (!MatchesRef(text, kUserRef))
        return 0;
    size_t len = std::strlen(kUserRef);
    std::string name = "ZUSER";
    while (std::isalnum(static_cast<unsigned char>(text[len])))
        name += text[len++];
    out.PutValue(VarStoreGet(sess, name.c_str()), false);
    return len;
}

int Expand(SessionRec *sess, const char *input, char *output, size_t outSize, bool forShell)
{
    Expansion out;
    out.forShell = forShell;
    const char *p = input != nullptr ? input : "";
    while (*p != '\0') {
        size_t used = *p == '&' ? ExpandRef(sess, p, out) : 0;
        if (used > 0) {
            p += used;
            continue;
        }
        char one[2] = {*p++, '\0'};
        out.PutRaw(one);
    }
    if (outSize == 0)
        return -1;
    size_t n = out.text.size() < outSize ? out.text.size() : outSize - 1;
    std::memcpy(output, out.text.data(), n);
    output[n] = '\0';
    return n == out.text.size() ? 0 : -1;
}

} // namespace

void DsnVarsSet(SessionRec *sess, const char *path)
{
    std::string full = path != nullptr ? path : "";
    VarStorePut(sess, "ZDSN", full.c_str());

    size_t sep = full.rfind('/');
    std::string name = sep == std::string::npos ? full : full.substr(sep + 1);
    std::string folder;
    if (sep != std::string::npos)
        folder = full.substr(0, PathIsRootPos(full.c_str(), sep) ? sep + 1 : sep);
    VarStorePut(sess, "ZDSNNAME", name.c_str());
    VarStorePut(sess, "ZDSNPATH", folder.c_str());

    size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    VarStorePut(sess, "ZDSNEXT", ext.c_str());
    VarStorePut(sess, "ZDSNBASE", base.c_str());
    VarStorePut(sess, "ZDSNTYPE", ext.empty() ? "*" : ("*." + ext).c_str());
}

int DsnVarsSubstitute(SessionRec *sess, const char *input, char *output, size_t outSize)
{
    return Expand(sess, input, output, outSize, false);
}

int DsnVarsSubstituteShell(SessionRec *sess, const char *input, char *output, size_t outSize)
{
    return Expand(sess, input, output, outSize, true);
}

int DsnVarsShellQuote(const char *value, char *output, size_t outSize)
{
    std::string quoted = QuotedForShell(value != nullptr ? value : "", Quote::None, false);
    if (quoted.size() >= outSize) {
        if (outSize > 0)
            output[0] = '\0';
        return -1;
    }
    std::memcpy(output, quoted.c_str(), quoted.size() + 1);
    return 0;
}
