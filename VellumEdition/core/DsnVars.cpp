// File-name variables (ZDSN and family) and &-substitution of them in command texts.
#include "core/DsnVars.h"

#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/Path.h"
#include "core/VarStore.h"
#include "platform/OS.h"

namespace {

// What a reference stands for, and whether it names a file (kept apart from a shell text).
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

// Where a character of a shell text stands. Command substitutions ($(...)
// and `...`) start a context of their own, bare again even inside "...".
enum class Quote { None, Single, Double, Subst, Backtick };

// Follows the shell's quoting over the text written so far.
struct QuoteTracker {
    std::vector<Quote> stack{Quote::None};
    std::vector<int> parens{0}; // "(" still open inside each $(...)
    bool escaped = false;
    char prev = '\0';

    Quote Top() const { return stack.back(); }
    void Push(Quote q)
    {
        stack.push_back(q);
        parens.push_back(0);
    }
    void Pop()
    {
        if (stack.size() > 1) {
            stack.pop_back();
            parens.pop_back();
        }
    }
    void Feed(char c)
    {
        char before = prev;
        prev = c;
        if (escaped) {
            escaped = false;
            prev = '\0';
            return;
        }
        if (Top() == Quote::Single) {
            if (c == '\'')
                Pop();
            return;
        }
        if (c == '\\')
            escaped = true;
        else if (c == '(' && before == '$')
            Push(Quote::Subst);
        else if (c == '`' && Top() == Quote::Backtick)
            Pop();
        else if (c == '`')
            Push(Quote::Backtick);
        else if (Top() == Quote::Double)
            FeedInDouble(c);
        else
            FeedBare(c);
    }
    void FeedInDouble(char c)
    {
        if (c == '"')
            Pop();
    }
    void FeedBare(char c)
    {
        if (c == '\'')
            Push(Quote::Single);
        else if (c == '"')
            Push(Quote::Double);
        else if (Top() == Quote::Subst && c == '(')
            parens.back()++;
        else if (Top() == Quote::Subst && c == ')' && parens.back()-- == 0)
            Pop();
    }
};

// Positional parameter n written where the tracker stands, so that the shell
// takes its value as one word (or as part of the word around it) and never
// parses it.
std::string PositionalFor(const QuoteTracker &at, size_t n, char firstChar)
{
    std::string param = "${" + std::to_string(n) + "}";
    if (at.Top() == Quote::Single)
        return "'\"" + param + "\"'"; // closes '...', puts the value, reopens
    if (at.Top() == Quote::Double) {
        if (!at.escaped)
            return param;
        // A backslash just before would escape the "$": a line continuation
        // takes it instead, and where it escaped nothing special (it stood for
        // itself) an escaped backslash is written in its place.
        bool special = std::strchr("$`\"\\\n", firstChar) != nullptr;
        return "\n" + std::string(special ? "" : "\\\\") + param;
    }
    // Bare: a backslash just before only escaped the value's first character.
    return std::string(at.escaped ? "\n" : "") + "\"" + param + "\"";
}

struct Expansion {
    DsnText out;

    void Put(const char *s, bool fromValue)
    {
        for (; *s != '\0'; s++) {
            out.text += *s;
            out.fromValue.push_back(fromValue);
        }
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
            out.Put(";", false);
        else
            out.Put(VarStoreGet(sess, ref.varName), ref.isFileName);
        return std::strlen(ref.upper);
    }
    if (!MatchesRef(text, kUserRef))
        return 0;
    size_t len = std::strlen(kUserRef);
    std::string name = "ZUSER";
    while (std::isalnum(static_cast<unsigned char>(text[len])))
        name += text[len++];
    out.Put(VarStoreGet(sess, name.c_str()), false);
    return len;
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

void DsnVarsExpand(SessionRec *sess, const char *input, DsnText *out)
{
    Expansion exp;
    const char *p = input != nullptr ? input : "";
    while (*p != '\0') {
        size_t used = *p == '&' ? ExpandRef(sess, p, exp) : 0;
        if (used > 0) {
            p += used;
            continue;
        }
        char one[2] = {*p++, '\0'};
        exp.Put(one, false);
    }
    *out = std::move(exp.out);
}

int DsnVarsSubstitute(SessionRec *sess, const char *input, char *output, size_t outSize)
{
    DsnText expanded;
    DsnVarsExpand(sess, input, &expanded);
    if (outSize == 0)
        return -1;
    size_t n = expanded.text.size() < outSize ? expanded.text.size() : outSize - 1;
    std::memcpy(output, expanded.text.data(), n);
    output[n] = '\0';
    return n == expanded.text.size() ? 0 : -1;
}

void DsnVarsShellText(const DsnText &in, std::string *text, std::vector<std::string> *values)
{
    text->clear();
    values->clear();
    QuoteTracker tracker;
    for (size_t i = 0; i < in.text.size();) {
        if (!in.fromValue[i]) {
            *text += in.text[i];
            tracker.Feed(in.text[i++]);
            continue;
        }
        size_t end = i;
        while (end < in.text.size() && in.fromValue[end])
            end++;
        values->push_back(in.text.substr(i, end - i));
        *text += PositionalFor(tracker, values->size(), in.text[i]);
        tracker.escaped = false;
        tracker.prev = '\0';
        i = end;
    }
}

int DsnVarsSplitWords(const DsnText &in, std::vector<std::string> *words)
{
    return OS_split_words_marked(in.text, in.fromValue, words);
}

int DsnVarsShellQuote(const char *value, char *output, size_t outSize)
{
    std::string quoted = "'";
    for (const char *p = value != nullptr ? value : ""; *p != '\0'; p++)
        quoted += *p == '\'' ? std::string("'\\''") : std::string(1, *p);
    quoted += "'";
    if (quoted.size() >= outSize) {
        if (outSize > 0)
            output[0] = '\0';
        return -1;
    }
    std::memcpy(output, quoted.c_str(), quoted.size() + 1);
    return 0;
}
