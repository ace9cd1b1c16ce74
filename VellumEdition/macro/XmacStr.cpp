// String built-ins: compare, measure, search, cut, insert, overlay, pad,
// repeat, strip, change case, reverse, test character classes and split into
// words. Texts are bytes: comparisons are by unsigned byte value and the
// character classes are the C locale's, whatever the process locale.
#include "macro/XmacLib.h"

#include <algorithm>
#include <cstring>
#include "macro/CompBlk.h"
#include "macro/MacroVar.h"
#include "macro/XmacArgs.h"
#include "macro/XmacExec.h"

namespace {

// Working buffer for new values, one byte longer than the longest value. ChangeTarget, Strip and
// StrCpy copy a whole argument into it without a length test of their own, so they depend on
// argument lengths staying within XMAC_VALUE_MAX.
constexpr size_t kBuf = XMAC_VALUE_MAX + 1;

// Plain range tests, so bytes above 127 belong to no class and the case changes leave them alone.
// Callers cast to unsigned char first, as plain char may be signed.
bool IsUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool IsAlpha(unsigned char c) { return IsUpper(c) || IsLower(c); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(unsigned char c) { return IsAlpha(c) || IsDigit(c); }

// Stores len bytes as the new value of the target (no target: nothing changes).
void SetTarget(CompBlk *blk, MacroVar *target, const char *text, size_t len)
{
    // The length goes along with the text because the buffers built by the callers carry no ending
    // zero.
    if (target)
        VarSetValueNum(blk, target, text, static_cast<int32_t>(len), NUM_UNKNOWN, 0, 0);
}

// -1, 0 or 1 by unsigned byte comparison.
int Compare(const char *a, int32_t la, const char *b, int32_t lb)
{
    // Only the common length is compared; on a tie the shorter text is the lower one. "ab" against
    // "abc" compares 2 bytes, finds them equal and gives -1. The last line is needed because
    // memcmp promises only the sign of its result.
    int c = memcmp(a, b, static_cast<size_t>(std::min(la, lb)));
    if (c == 0)
        c = la < lb ? -1 : la > lb ? 1 : 0;
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

using ClassFn = bool (*)(unsigned char);

const char *IsAll(CompBlk *blk, MacroFunc *caller, MacroNode *call, ClassFn inClass)
{
    XmacArgs<1> a;
    // An empty string is in no class: without this test the loop would find no offending byte and
    // answer "TRUE". A failed argument check answers "FALSE" too.
    if (!XmacTakeArgs(blk, caller, call, a, "RUNTIME: one parameter required, P1=string") || a.len[0] == 0)
        return "FALSE";
    for (int32_t i = 0; i < a.len[0]; i++)
        if (!inClass(static_cast<unsigned char>(a.text[0][i])))
            return "FALSE";
    return "TRUE";
}

// STRLWR, STRUPR, STRREV: the target's value changed in a copy and stored back.
template <typename Change>
const char *ChangeTarget(CompBlk *blk, MacroFunc *caller, MacroNode *call, Change change)
{
    // The change function works in place on exactly the given number of bytes and has to keep the
    // length, since the old length is used again for storing. An empty value is left as it is,
    // without a store. The built-ins that use this give no value, hence the null on every path.
    XmacArgs<1> a;
    if (!XmacTakeArgs(blk, caller, call, a, "RUNTIME: one parameter required, P1=string") || a.len[0] == 0)
        return nullptr;
    char buf[kBuf];
    memcpy(buf, a.text[0], static_cast<size_t>(a.len[0]));
    change(buf, a.len[0]);
    SetTarget(blk, a.var[0], buf, static_cast<size_t>(a.len[0]));
    return nullptr;
}

const char *Strip(CompBlk *blk, MacroFunc *caller, MacroNode *call, bool leading, const char *tooLong)
{
    XmacArgs<2> a;
    if (!XmacTakeArgs(blk, caller, call, a,
                      "RUNTIME: two parameters required, P1=target-string, P2=strip-pattern-string"))
        return nullptr;
    // The pattern has to be exactly one character: an empty one takes this exit with the same
    // message as a long one, and text[1][0] below relies on it.
    if (a.len[1] != 1) {
        XmacBuiltinError(blk, call, tooLong);
        return nullptr;
    }
    const char *s = a.text[0];
    int32_t begin = 0, end = a.len[0];
    char strip = a.text[1][0];
    // The bounds meet when the whole text consists of the strip character, and the target then
    // becomes empty. Stripping leading '0' from "0070" moves begin to 2 and stores "70"; stripping
    // trailing '0' moves end to 3 and stores "007".
    if (leading)
        while (begin < end && s[begin] == strip)
            begin++;
    else
        while (end > begin && s[end - 1] == strip)
            end--;
    char buf[kBuf];
    memcpy(buf, s + begin, static_cast<size_t>(end - begin));
    SetTarget(blk, a.var[0], buf, static_cast<size_t>(end - begin));
    return nullptr;
}

// One word of STRPARSE: [begin, end) of the source, and where parsing goes on.
struct Word {
    int32_t begin;
    int32_t end;
    int32_t next;
};

// Needs i < len, with i on the first character of the word. The returned next is always beyond i,
// which is what makes the loop in Parse end. The word itself may be empty.
Word NextWord(const char *s, int32_t len, int32_t i, const char *delims, int32_t ndelims, bool quotes)
{
    // A quote counts only at the start of a word, and the word then runs to the next quote of the
    // same kind, delimiters and blanks included. For 'a b',c the result is begin 1, end 4, next 5.
    // The comma at 5 then gives an empty word, which Parse drops. Without a closing quote the word
    // takes the rest of the text.
    if (quotes && (s[i] == '"' || s[i] == '\'')) {
        const void *close = memchr(s + i + 1, s[i], static_cast<size_t>(len - i - 1));
        int32_t end = close ? static_cast<int32_t>(static_cast<const char *>(close) - s) : len;
        return {i + 1, end, close ? end + 1 : len};
    }
    // Any single byte of the pattern ends the word, and next steps over that one byte. An empty
    // pattern makes the rest of the text one word.
    int32_t end = i;
    if (ndelims == 0)
        end = len;
    else
        while (end < len && !memchr(delims, s[end], static_cast<size_t>(ndelims)))
            end++;
    Word w{i, end, end < len ? end + 1 : len};
    // Blanks before the delimiter are not part of an unquoted word: "ab  ,c" ends at 4, is cut
    // back to 2, and parsing still goes on at 5. Quoted words have returned already and keep their
    // blanks.
    while (w.end > w.begin && (s[w.end - 1] == ' ' || s[w.end - 1] == '\t'))
        w.end--;
    return w;
}

const char *Parse(CompBlk *blk, MacroFunc *caller, MacroNode *call, bool quotes)
{
    if (!XmacArgCountIs(
            blk, call, 3,
            "RUNTIME: three parameters required, P1=array-receiver, P2=source-string, P3=parse-pattern-string"))
        return "0";
    MacroNode *p1 = call->second;
    if (!XmacArgIsVarRef(p1)) {
        XmacBuiltinError(blk, call, "RUNTIME: parm1 must be a variable");
        return "0";
    }
    // The receiver is resolved as a variable before the source and the pattern are evaluated. When
    // resolving has set the error code, no second message is added; the later test covers a null
    // result without an error.
    MacroVar *array = XmacResolveVarRef(blk, caller, p1);
    if (blk->errorCode)
        return "0";
    if (!array) {
        XmacBuiltinError(blk, call, "RUNTIME: parm1, unable to resolve var reference");
        return "0";
    }
    if (!array->isArray) {
        XmacBuiltinError(blk, call, "RUNTIME: parm1 must be an array variable");
        return "0";
    }
    XmacArgs<3> a;
    // Evaluation starts at the second argument, because the first is the array itself and its text
    // is not wanted. Slot 0 of the arguments is therefore not used below.
    if (!XmacEvalArgs(blk, caller, call, a, 1))
        return "0";
    const char *s = a.text[1];
    int32_t len = a.len[1];
    int32_t stored = 0;
    for (int32_t i = 0; i < len;) {
        while (i < len && (s[i] == ' ' || s[i] == '\t'))
            i++;
        if (i >= len)
            break;
        Word w = NextWord(s, len, i, a.text[2], a.len[2], quotes);
        i = w.next;
        // Empty words take no element and are not counted, so "a,,b" split at "," stores "a" and
        // "b" and answers 2.
        if (w.end <= w.begin)
            continue;
        // Elements are added only until index stored exists; those already there are overwritten.
        // Elements beyond the last word keep their old values, so a macro has to go by the
        // returned count and not by the size of the array.
        while (array->count <= stored)
            if (!VarAddElement(blk, array)) {
                XmacBuiltinError(blk, call, "RUNTIME: out of memory for the array");
                return "0";
            }
        SetTarget(blk, VarGetElement(blk, array, stored), s + w.begin, static_cast<size_t>(w.end - w.begin));
        stored++;
    }
    return XmacAnswerInt(blk, stored);
}

// The messages of STRINSSUBSTR and STROVLSUBSTR, in the order of their checks.
struct SpliceTexts {
    const char *countMsg;
    const char *columnLow;
    const char *columnHigh;
    const char *tooLong;
};

} // namespace

// ---------------------------------------------------------------------------
// Built-ins that give a value.

const char *StrCmp(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<2> a;
    if (!XmacTakeArgs(blk, caller, call, a, "RUNTIME: two parameters required, P1=string1, P2=string2"))
        return "1";
    // The answer is -1, 0 or 1. When the arguments cannot be taken it is "1", which does not read
    // as equal.
    return XmacAnswerInt(blk, Compare(a.text[0], a.len[0], a.text[1], a.len[1]));
}

const char *StrNCmp(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<3> a;
    if (!XmacTakeArgs(blk, caller, call, a, "RUNTIME: three parameters required, P1=string1, P2=string2, P3=count"))
        return "1";
    int32_t count = XmacArgNumber(a.text[2]);
    // The ending zero takes part, so a text that is a prefix of the other is below it.
    int32_t limit = std::max(a.len[0], a.len[1]) + 1;
    // A negative count means no limit. The cap of the longer length plus one loses nothing, as
    // both texts have reached their ending zero by then, and it keeps a huge count from mattering.
    if (count < 0 || count > limit)
        count = limit;
    const auto *p = reinterpret_cast<const unsigned char *>(a.text[0]);
    const auto *q = reinterpret_cast<const unsigned char *>(a.text[1]);
    for (int32_t i = 0; i < count; i++) {
        // Past its end a text reads as zero bytes. "ab" and "abc" with count 5 use a limit of 4
        // and differ at i = 2, 0 against 99, so the answer is -99; with count 2 it is 0. Unlike
        // StrCmp, the answer is the byte difference and not just its sign.
        unsigned char c1 = i < a.len[0] ? p[i] : 0, c2 = i < a.len[1] ? q[i] : 0;
        if (c1 != c2)
            return XmacAnswerInt(blk, int(c1) - int(c2));
        if (c1 == 0)
            break;
    }
    return "0";
}

const char *StrLen(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<1> a;
    if (!XmacTakeArgs(blk, caller, call, a, "RUNTIME: one parameter required, P1=string"))
        return nullptr;
    return XmacAnswerInt(blk, a.len[0]);
}

namespace {

template <int N>
const char *Compose(CompBlk *blk, MacroFunc *caller, MacroNode *call, int count)
{
    XmacArgs<N> a;
    // All arguments must be evaluated before the first byte is written to the answer buffer, since
    // a nested built-in call may answer in that same buffer.
    if (!XmacEvalArgs(blk, caller, call, a, 0, count))
        return nullptr;
    // Composed in place in the answer buffer: no argument's text lives there.
    char *buf = blk->answer;
    int32_t len = 0;
    for (int i = 0; i < a.count; i++) {
        // Tested before each copy, so a part goes in whole or not at all and len never passes
        // XMAC_VALUE_MAX. After the error, the parts that did fit are still handed to
        // XmacAnswerText.
        if (len + a.len[i] > XMAC_VALUE_MAX) {
            XmacBuiltinError(blk, call, "RUNTIME: composed string exceeds max buffer size");
            break;
        }
        memcpy(buf + len, a.text[i], static_cast<size_t>(a.len[i]));
        len += a.len[i];
    }
    return XmacAnswerText(blk, buf, static_cast<size_t>(len));
}

} // namespace

const char *StrCompose(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    int count = XmacArgCount(call);
    if (count < 2) {
        XmacBuiltinError(blk, call, "RUNTIME: two or more parameters required, P1=string, P2=string [, P3...]");
        return nullptr;
    }
    // The common short calls keep their argument slots small.
    if (count <= 4)
        return Compose<4>(blk, caller, call, count);
    // The count is capped at the number of slots, so evaluation cannot run past the end of the
    // argument arrays.
    return Compose<XMAC_ARG_MAX>(blk, caller, call, std::min(count, XMAC_ARG_MAX));
}

const char *StrGenStr(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<2> a;
    if (!XmacTakeArgs(blk, caller, call, a, "RUNTIME: two parameters required, P1=pattern-string, P2=target-length"))
        return nullptr;
    int32_t n = XmacArgNumber(a.text[1]);
    // A zero length is an error with a message, while a negative one, tested next, quietly gives
    // no value. The pattern must not be empty because its length is the divisor in the fill loop.
    if (a.len[0] == 0 || n == 0) {
        XmacBuiltinError(blk, call, "RUNTIME: StrGenStr null pattern string or target length 0");
        return nullptr;
    }
    if (n < 0)
        return nullptr;
    n = std::min(n, XMAC_VALUE_MAX);
    char buf[kBuf];
    // The pattern is repeated from its start and cut where the length is reached: "ab" with length
    // 5 gives "ababa". Lengths above XMAC_VALUE_MAX have been lowered to it.
    for (int32_t i = 0; i < n; i++)
        buf[i] = a.text[0][i % a.len[0]];
    return XmacAnswerText(blk, buf, static_cast<size_t>(n));
}

const char *StrGetSubstr(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<3> a;
    if (!XmacTakeArgs(blk, caller, call, a,
                      "RUNTIME: three parameters required, P1=source-string, P2=start-col, P3=length"))
        return nullptr;
    // Held in 64 bits so that start plus count cannot overflow in the range test, even when both
    // are near the 32-bit maximum.
    int64_t s = XmacArgNumber(a.text[1]), c = XmacArgNumber(a.text[2]);
    if (s < 1) {
        XmacBuiltinError(blk, call, "RUNTIME: parm2, start column is less or equal 0");
        return nullptr;
    }
    if (c < 1) {
        XmacBuiltinError(blk, call, "RUNTIME: parm3, count is less or equal 0");
        return nullptr;
    }
    // Columns count from 1, so s + c - 1 is the last column wanted. For "abcdef" with start 3 and
    // count 2 that is 4, within 6, and the copy begins at offset 2 and gives "cd". A piece
    // reaching beyond the end is refused, not shortened.
    if (s + c - 1 > a.len[0]) {
        XmacBuiltinError(blk, call, "RUNTIME: parm2, parm3, start column plus count exceeds string length");
        return nullptr;
    }
    return XmacAnswerText(blk, a.text[0] + s - 1, static_cast<size_t>(c));
}

const char *StrFindSubstr(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<3> a;
    if (!XmacTakeArgs(blk, caller, call, a,
                      "RUNTIME: three parameters required, P1=source-string, P2=find-string, P3=start-col"))
        return "0";
    if (a.len[1] == 0) {
        XmacBuiltinError(blk, call, "RUNTIME: parm2, string is null");
        return "0";
    }
    int64_t start = XmacArgNumber(a.text[2]);
    if (start < 1) {
        XmacBuiltinError(blk, call, "RUNTIME: parm2, start column is less or equal 0");
        return "0";
    }
    if (start + a.len[1] - 1 > a.len[0])
        return "0";
    const char *src = a.text[0], *find = a.text[1];
    // The first byte is compared before memcmp to pass over most positions cheaply. Looking for
    // "an" in "banana" from column 3 starts at offset 2 and matches at offset 3, so the answer is
    // 4. As columns start at 1, "0" is free to mean not found.
    for (int64_t i = start - 1; i + a.len[1] <= a.len[0]; i++)
        if (src[i] == find[0] && (a.len[1] == 1 || memcmp(src + i, find, static_cast<size_t>(a.len[1])) == 0))
            return XmacAnswerInt(blk, static_cast<int32_t>(i + 1));
    return "0";
}

const char *StrFindLast(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<2> a;
    if (!XmacTakeArgs(blk, caller, call, a, "RUNTIME: two parameters required, P1=source-string, P2=find-string"))
        return "0";
    if (a.len[1] == 0) {
        XmacBuiltinError(blk, call, "RUNTIME: parm2, string is null");
        return "0";
    }
    // Goes down from the last offset at which the text still fits. For "an" in "banana" that is 4,
    // and the match at 3 answers column 4. A search text longer than the source makes the start
    // negative, so the loop is skipped and the answer is "0".
    for (int32_t i = a.len[0] - a.len[1]; i >= 0; i--)
        if (memcmp(a.text[0] + i, a.text[1], static_cast<size_t>(a.len[1])) == 0)
            return XmacAnswerInt(blk, static_cast<int32_t>(i + 1));
    return "0";
}

const char *StrParse(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    // Quotes group here: a delimiter inside a quoted word does not split it, and the quotes are
    // not stored.
    return Parse(blk, caller, call, true);
}

const char *StrParseX(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    // Quotes are ordinary characters here: they stay in the words, and a delimiter between them
    // splits.
    return Parse(blk, caller, call, false);
}

const char *StrParseWord(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<2> a;
    if (!XmacTakeArgs(blk, caller, call, a, "RUNTIME: two parameters required, P1=string, P2=parse-column"))
        return nullptr;
    const auto *s = reinterpret_cast<const unsigned char *>(a.text[0]);
    // A column below 1 is taken as 1. A column past the end, or on a character that is neither
    // letter nor digit, gives no value and no message.
    int32_t col = std::max(XmacArgNumber(a.text[1]), 1);
    if (col > a.len[0] || !IsAlnum(s[col - 1]))
        return nullptr;
    int32_t begin = col - 1, end = col;
    // The word is widened to both sides of the column, so any column inside it gives the same
    // result. In "foo bar9", column 6 is the 'a'; begin goes down to 4, end goes up to 8, and the
    // answer is "bar9".
    while (begin > 0 && IsAlnum(s[begin - 1]))
        begin--;
    while (end < a.len[0] && IsAlnum(s[end]))
        end++;
    if (end - begin > XMAC_VALUE_MAX) {
        XmacBuiltinError(blk, call, "RUNTIME: parsed word exceeds internal buffer size");
        return nullptr;
    }
    return XmacAnswerText(blk, a.text[0] + begin, static_cast<size_t>(end - begin));
}

const char *StrIsAlnum(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    return IsAll(blk, caller, call, IsAlnum);
}
const char *StrIsAlpha(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    return IsAll(blk, caller, call, IsAlpha);
}
const char *StrIsDigit(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    return IsAll(blk, caller, call, IsDigit);
}
const char *StrIsLower(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    return IsAll(blk, caller, call, IsLower);
}
const char *StrIsUpper(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    return IsAll(blk, caller, call, IsUpper);
}

const char *StrIsInSet(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<2> a;
    if (!XmacTakeArgs(blk, caller, call, a, "RUNTIME: two parameters required, P1=check-string, P2=set-string") ||
        a.len[0] == 0 || a.len[1] == 0)
        return "FALSE";
    const char *set = a.text[1];
    const char *end = set + a.len[1];
    // The check string must occur in the set as one unbroken piece; its characters are not looked
    // up one by one. With the set "xaby", "ab" is "TRUE" and "ba" is "FALSE". Empty strings are
    // sorted out above because std::search finds an empty text at once.
    return XmacTruth(std::search(set, end, a.text[0], a.text[0] + a.len[0]) != end);
}

// ---------------------------------------------------------------------------
// Built-ins that change their first argument.

const char *StrCat(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    if (!XmacArgCountIs(blk, call, 2, "RUNTIME: two parameters required, P1=target-string, P2=catenate-string"))
        return nullptr;
    // Tested before anything is evaluated: a first argument that is no variable is an error here,
    // while SetTarget alone would just store nothing.
    if (!XmacArgIsVarRef(call->second)) {
        XmacBuiltinError(blk, call, "RUNTIME: parm1 must be a variable");
        return nullptr;
    }
    XmacArgs<2> a;
    if (!XmacEvalArgs(blk, caller, call, a))
        return nullptr;
    // A result that is too long leaves the target unchanged; nothing is cut to fit.
    if (a.len[0] + a.len[1] > XMAC_VALUE_MAX) {
        XmacBuiltinError(blk, call, "RUNTIME: catenated strings would overflow buffer");
        return nullptr;
    }
    char buf[kBuf];
    memcpy(buf, a.text[0], static_cast<size_t>(a.len[0]));
    memcpy(buf + a.len[0], a.text[1], static_cast<size_t>(a.len[1]));
    // Both parts are in buf before the target changes, so a variable can be appended to itself:
    // "ab" becomes "abab".
    SetTarget(blk, a.var[0], buf, static_cast<size_t>(a.len[0] + a.len[1]));
    return nullptr;
}

const char *StrCpy(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<2> a;
    if (!XmacTakeArgs(blk, caller, call, a, "RUNTIME: two parameters required, P1=target-string, P2=copy-string"))
        return nullptr;
    char buf[kBuf];
    memcpy(buf, a.text[1], static_cast<size_t>(a.len[1]));
    SetTarget(blk, a.var[0], buf, static_cast<size_t>(a.len[1]));
    return nullptr;
}

const char *StrNCpy(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<3> a;
    if (!XmacTakeArgs(blk, caller, call, a,
                      "RUNTIME: three parameters required, P1=target-string, P2=copy-string, P3=max-copy-length"))
        return nullptr;
    // A count below 0 becomes 0 and empties the target; one above the source length copies the
    // whole source. Nothing is padded: "abcdef" with 3 stores "abc", with 9 all six characters.
    int32_t n = std::clamp(XmacArgNumber(a.text[2]), 0, a.len[1]);
    char buf[kBuf];
    memcpy(buf, a.text[1], static_cast<size_t>(n));
    SetTarget(blk, a.var[0], buf, static_cast<size_t>(n));
    return nullptr;
}

const char *StrCenter(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    if (!XmacArgCountIs(blk, call, 3,
                        "RUNTIME: three parameters required, P1=string-to-center, P2=pad-string, P3=length"))
        return nullptr;
    XmacArgs<3> a;
    // Only the first two arguments are evaluated at this point. The length follows after the pad
    // check, so with a bad pad string its expression is never run and has no side effects.
    if (!XmacEvalArgs(blk, caller, call, a, 0, 2))
        return nullptr;
    if (a.len[1] != 1) {
        XmacBuiltinError(blk, call, "RUNTIME: CENTER pad string too long.");
        return nullptr;
    }
    if (!XmacEvalArgs(blk, caller, call, a, 2, 3))
        return nullptr;
    int32_t width = std::min(XmacArgNumber(a.text[2]), XMAC_VALUE_MAX);
    // A text already as wide as asked, or wider, stays as it is and is not cut. The test also
    // keeps pad from going negative.
    if (a.len[0] >= width)
        return nullptr;
    int32_t pad = width - a.len[0];
    char buf[kBuf];
    memset(buf, a.text[1][0], static_cast<size_t>(width));
    // The buffer is filled with pad characters and the text laid over them. For "abc" in width 8,
    // pad is 5: two go to the left and three to the right, the odd one always landing on the
    // right.
    memcpy(buf + pad / 2, a.text[0], static_cast<size_t>(a.len[0]));
    SetTarget(blk, a.var[0], buf, static_cast<size_t>(width));
    return nullptr;
}

const char *StrStripLead(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    return Strip(blk, caller, call, true, "RUNTIME: StrStripLead strip pattern string too long.");
}

const char *StrStripTrail(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    return Strip(blk, caller, call, false, "RUNTIME: StrStripTrail strip pattern string too long.");
}

namespace {

// STRINSSUBSTR (insert) and STROVLSUBSTR (overlay): checks in the order of
// their messages, then the new value built in a copy.
const char *Splice(CompBlk *blk, MacroFunc *caller, MacroNode *call, bool insert, const SpliceTexts &msg)
{
    XmacArgs<3> a;
    if (!XmacTakeArgs(blk, caller, call, a, msg.countMsg))
        return nullptr;
    int64_t col = XmacArgNumber(a.text[2]);
    int64_t baseLen = a.len[0], addLen = a.len[1];
    // The first failing check gives the message, and the target is then left unchanged. A column
    // one past the end is allowed, so both forms can append. An overlay is not measured by the sum
    // of both lengths, because it replaces base characters where the two overlap.
    const char *error = nullptr;
    if (addLen == 0)
        error = "RUNTIME: parm2, string is null";
    else if (col < 1)
        error = msg.columnLow;
    else if (col - 1 > baseLen)
        error = msg.columnHigh;
    else if (insert ? baseLen + addLen > XMAC_VALUE_MAX : col + addLen > XMAC_VALUE_MAX)
        error = msg.tooLong;
    if (error) {
        XmacBuiltinError(blk, call, error);
        return nullptr;
    }
    char buf[kBuf];
    auto at = static_cast<size_t>(col - 1);
    memcpy(buf, a.text[0], at);
    memcpy(buf + at, a.text[1], static_cast<size_t>(addLen));
    size_t len = at + static_cast<size_t>(addLen);
    // Insert goes on with the base text at the column, overlay behind the characters it covered.
    // With "abcdef", "XY" and column 3, insert gives "abXYcdef" and overlay "abXYef". Overlaying
    // at column 6 would resume at 7; the minimum holds that to 6, so rest is 0 and the value grows
    // to "abcdeXY".
    size_t restFrom = insert ? at : std::min(at + static_cast<size_t>(addLen), static_cast<size_t>(baseLen));
    size_t rest = static_cast<size_t>(baseLen) - restFrom;
    memcpy(buf + len, a.text[0] + restFrom, rest);
    SetTarget(blk, a.var[0], buf, len + rest);
    return nullptr;
}

} // namespace

const char *StrInsSubstr(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    return Splice(blk, caller, call, true,
                  {"RUNTIME: three parameters required, P1=target-string, P2=insert-string, P3=insert-column",
                   "RUNTIME: parm3, insert column is less or equal 0",
                   "RUNTIME: parm3, insert column greater than base string length",
                   "RUNTIME: parm2, parm3, base string length plus insert length exceeds maximum buffer size"});
}

const char *StrOvlSubstr(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    return Splice(blk, caller, call, false,
                  {"RUNTIME: three parameters required, P1=target-string, P2=overlay-string, P3=overlay-column",
                   "RUNTIME: parm3, overlay column is less or equal 0",
                   "RUNTIME: parm3, overlay column greater than base string length",
                   "RUNTIME: parm2, parm3, overlay column plus overlay length exceeds maximum buffer size"});
}

const char *StrDelSubstr(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<3> a;
    if (!XmacTakeArgs(blk, caller, call, a, "RUNTIME: three parameters required, P1=string, P2=start-col, P3=length"))
        return nullptr;
    int64_t s = XmacArgNumber(a.text[1]), c = XmacArgNumber(a.text[2]);
    // The column is checked before the count, so a column below 1 is an error even when there is
    // nothing to delete.
    if (s < 1) {
        XmacBuiltinError(blk, call, "RUNTIME: parm2, delete column is less or equal 0");
        return nullptr;
    }
    // A negative count deletes nothing.
    if (c <= 0)
        return nullptr;
    if (s + c - 1 > a.len[0]) {
        XmacBuiltinError(blk, call, "RUNTIME: parm2, parm3, delete column plus delete length exceeds string length");
        return nullptr;
    }
    char buf[kBuf];
    auto at = static_cast<size_t>(s - 1), n = static_cast<size_t>(c);
    memcpy(buf, a.text[0], at);
    // Closes the gap by copying what follows the deleted piece. For "abcdef" with column 2 and
    // length 3, at is 1 and n is 3, two characters remain behind the gap, and "aef" is stored. The
    // range check above keeps this remaining length from going below zero.
    memcpy(buf + at, a.text[0] + at + n, static_cast<size_t>(a.len[0]) - at - n);
    SetTarget(blk, a.var[0], buf, static_cast<size_t>(a.len[0]) - n);
    return nullptr;
}

const char *StrLwr(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    return ChangeTarget(blk, caller, call, [](char *s, int32_t n) {
        for (int32_t i = 0; i < n; i++)
            if (IsUpper(static_cast<unsigned char>(s[i])))
                s[i] = static_cast<char>(s[i] - 'A' + 'a');
    });
}

const char *StrUpr(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    return ChangeTarget(blk, caller, call, [](char *s, int32_t n) {
        for (int32_t i = 0; i < n; i++)
            if (IsLower(static_cast<unsigned char>(s[i])))
                s[i] = static_cast<char>(s[i] - 'a' + 'A');
    });
}

const char *StrRev(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    // Reverses byte by byte, in place in ChangeTarget's copy, so the length stays the same as that
    // function requires.
    return ChangeTarget(blk, caller, call, [](char *s, int32_t n) { std::reverse(s, s + n); });
}
