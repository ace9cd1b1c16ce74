// Line colorizer: column fields, or words, literals, integers and comments, into a line's colour buffer.
#include "files/ClrLine.h"

#include <cstring>
#include <vector>

#include "core/Line.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "files/ClrSpec.h"

namespace {

// The upper-cased copy of the line being colorized, owned by the colorizing
// call: short lines stay in the record, longer ones take the heap.
struct UpperText {
    // A line of exactly 256 bytes still fits, because no terminator is stored. Readers of the copy
    // must go by its length.
    char small[256];
    std::vector<char> big;

    // The returned pointer leads into this object, so the object has to outlive each use of the
    // text.
    const char *Of(const char *text, int32_t len)
    {
        char *out = small;
        if (len > (int32_t)sizeof small) {
            big.resize((size_t)len);
            out = big.data();
        }
        for (int32_t i = 0; i < len; i++)
            out[i] = (char)ClrUpperByte((unsigned char)text[i]);
        return out;
    }
};

// Packs two colour numbers into one byte, foreground in the high half: 12 on 1 gives 12 * 16 + 1 =
// 193. The masks keep a number above 15 from spilling into the other half, so 18 counts as 2.
char Attr(int32_t fg, int32_t bg)
{
    return (char)((fg & 15) * 16 + (bg & 15));
}

bool IsLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The work of one word-type line.
struct WordScan {
    TaskRec *task;
    LineRec *line;
    const ClrSpec *spec;
    // May be the upper-cased copy, which has no terminator, so reads are bounded by n.
    const char *text;
    int32_t n;
    char *attrs;
    // The attribute for text that no rule colours.
    char def;
    // Indexed by byte value and filled by InitDelims before the scan starts.
    bool delim[256];

    bool At(int32_t p, const char *s, int32_t len) const
    {
        // An unset marker has length 0 and so never matches. The range test comes before memcmp,
        // which keeps the compare inside the text even when p equals n.
        return len > 0 && p + len <= n && std::memcmp(text + p, s, (size_t)len) == 0;
    }
    bool IsDelim(unsigned char c) const { return delim[c]; }
    // Equal literal colours switch literals off, and a quote is then handled like an ordinary
    // character.
    bool IsQuote(unsigned char c) const { return spec->litFg != spec->litBg && (c == '"' || c == '\''); }
    bool ColToEndAt(int32_t p) const
    {
        // The column counts from 1 while p counts from 0: column 7 matches at p = 6.
        return At(p, spec->colToEndStr, spec->colToEndLen) && p + 1 == spec->colToEndCol;
    }
    bool ToEndAt(int32_t p) const { return At(p, spec->toEndStr, spec->toEndLen); }
    bool BeginAt(int32_t p) const { return At(p, spec->beginStr, spec->beginLen); }
    bool EndAt(int32_t p) const { return At(p, spec->endStr, spec->endLen); }

    // The set (0..7) having the character alone as a word; -1 when none, or for
    // a letter while one-letter words only match whole tokens.
    int OneCharSet(unsigned char c) const
    {
        if (spec->letterWords && IsLetter(c))
            return -1;
        for (int s = 0; s < CLR_WORD_SETS; s++) {
            // Looking at the first word is enough. A bucket is kept in ascending length and is
            // chosen by the first byte, so a one-byte word stands at its head and is c itself.
            auto *w = ListFirstAs<ClrSpecWord>(&spec->wordSets[s].buckets[c]);
            if (w && w->length == 1)
                return s;
        }
        return -1;
    }
    // Tells where a token must stop. The comment end marker is not among the tests, since it has
    // meaning only inside an open comment.
    bool EndsToken(int32_t p) const
    {
        unsigned char c = (unsigned char)text[p];
        return IsDelim(c) || IsQuote(c) || BeginAt(p) || ToEndAt(p) || ColToEndAt(p) || OneCharSet(c) >= 0;
    }
    void Fill(int32_t from, int32_t to, char a)
    {
        for (int32_t i = from; i < to; i++)
            attrs[i] = a;
    }
    // A word set with equal colours does not colour its words.
    char SetAttr(int s) const
    {
        const ClrSpecWordSet &set = spec->wordSets[s];
        return set.fg == set.bg ? def : Attr(set.fg, set.bg);
    }
    char CommentAttr() const
    {
        // The colours come from the task, where BeginComment stored them, so a comment that runs
        // over several lines keeps the colours it was opened with.
        return Attr((int32_t)TaskGetClrCommentColor(task, 0), (int32_t)TaskGetClrCommentColor(task, 1));
    }

    void InitDelims()
    {
        std::memset(delim, 0, sizeof delim);
        delim[(unsigned char)' '] = spec->blankIsDelim != 0;
        // Runs after the blank is set, so a blank listed through an escape such as \d32 is a
        // delimiter even when blankIsDelim is 0.
        for (const char *d = spec->delimiters; *d; d++)
            delim[(unsigned char)*d] = true;
    }
    int32_t Delimiters(int32_t p)
    {
        while (p < n && IsDelim((unsigned char)text[p]))
            attrs[p++] = def;
        return p;
    }
    int32_t BeginComment(int32_t p)
    {
        TaskSetClrInComment(task, 1);
        // Remembers the line that opened the comment; LineColorize uses it to drop the open state
        // when that same line is colorized again.
        TaskSetClrCommentLine(task, line);
        TaskSetClrCommentColor(task, 0, (uint32_t)spec->begEndFg);
        TaskSetClrCommentColor(task, 1, (uint32_t)spec->begEndBg);
        Fill(p, p + spec->beginLen, CommentAttr());
        return p + spec->beginLen;
    }
    int32_t InComment(int32_t p)
    {
        // With no comment open this does nothing, so Run can call it on each pass without a test
        // of its own.
        if (!TaskIsClrInComment(task))
            return p;
        char a = CommentAttr(); // the comment stays open until EndAt finds its end
        while (p < n) {
            if (EndAt(p)) {
                Fill(p, p + spec->endLen, a);
                TaskSetClrInComment(task, 0);
                TaskSetClrCommentLine(task, nullptr);
                return p + spec->endLen;
            }
            attrs[p++] = a;
        }
        return p;
    }
    // A literal runs to the next same quote, or to the end of the text.
    int32_t Literal(int32_t p)
    {
        char a = Attr(spec->litFg, spec->litBg);
        char q = text[p];
        // The opening quote is passed before the loop, or it would be taken for the closing one.
        // No state is saved, so an unclosed literal doesn't run on into the next line.
        attrs[p++] = a;
        while (p < n) {
            attrs[p] = a;
            if (text[p++] == q)
                break;
        }
        return p;
    }
    char TokenAttr(int32_t p, int32_t e) const
    {
        int32_t len = e - p;
        // AddOneWord cuts stored words to CLR_WORD_MAX, so a longer token can't match. This comes
        // before the digit test, so an overlong run of digits gets the default too.
        if (len > CLR_WORD_MAX)
            return def;
        // For an empty token, digits stays true and the result is meaningless, but Run then fills
        // no bytes with it.
        bool digits = true;
        for (int32_t i = p; i < e && digits; i++)
            digits = text[i] >= '0' && text[i] <= '9';
        if (digits && spec->intFg != spec->intBg)
            return Attr(spec->intFg, spec->intBg);
        for (int s = 0; s < CLR_WORD_SETS; s++) {
            auto *w = ListFirstAs<ClrSpecWord>(&spec->wordSets[s].buckets[(unsigned char)text[p]]);
            // Ascending length lets the search stop at the first word longer than the token. Sets
            // are tried in index order and the first match decides.
            for (; w && w->length <= len; w = ListNextAs(w))
                if (w->length == len && std::memcmp(w->text, text + p, (size_t)len) == 0)
                    return SetAttr(s);
        }
        return def;
    }

    void Run()
    {
        InitDelims();
        int32_t p = 0;
        while (p < n) {
            int32_t start = p;
            if (!TaskIsClrInComment(task)) {
                // May return n. The marker tests then fail on their range check, and the p >= n
                // test below ends the scan.
                p = Delimiters(p);
                if (ColToEndAt(p)) {
                    Fill(p, n, Attr(spec->colToEndFg, spec->colToEndBg));
                    return;
                }
                if (ToEndAt(p)) {
                    Fill(p, n, Attr(spec->toEndFg, spec->toEndBg));
                    return;
                }
            }
            if (BeginAt(p))
                p = BeginComment(p);
            // Covers both a comment opened just above and one carried in from an earlier line.
            p = InComment(p);
            if (p < n && IsQuote((unsigned char)text[p]))
                p = Literal(p);
            if (p >= n)
                return;
            // One-character words are handled before the token loop, because EndsToken stops at
            // them and the token would come out empty.
            int s = OneCharSet((unsigned char)text[p]);
            if (s >= 0) {
                attrs[p++] = SetAttr(s);
                continue;
            }
            // The token can be empty after a literal or comment. In the text "a" b, the literal
            // ends at p = 3 on the blank; no byte is filled here and the next pass takes the blank
            // as a delimiter.
            int32_t e = p;
            while (e < n && !EndsToken(e))
                e++;
            Fill(p, e, TokenAttr(p, e));
            p = e;
            // Makes sure each pass moves p forward, so the loop ends even if EndsToken stops at
            // the first byte.
            if (p == start) // nothing consumed: the byte stands alone
                attrs[p++] = def;
        }
    }
};

void ColorizeFields(const ClrSpec *spec, char *attrs, int32_t capacity, char def)
{
    // Works over the buffer's capacity rather than the text length, so columns behind the text get
    // their field colour too.
    std::memset(attrs, (unsigned char)def, (size_t)capacity);
    for (int32_t i = 0; i < spec->fieldCount && i < CLR_FIELDS; i++) {
        const ClrSpecField &f = spec->fields[i];
        if (std::strcmp(f.name, "Undefined") == 0)
            continue;
        // attrs holds capacity bytes, so this test keeps the loop below within the buffer.
        if (f.to > capacity)
            break;
        // Columns count from 1 and both ends are included: 3 to 5 sets attrs[2] to attrs[4]. A
        // start below 1 is raised to 1. Where fields overlap, the later one wins.
        for (int32_t c = f.from < 1 ? 1 : f.from; c <= f.to; c++)
            attrs[c - 1] = Attr(f.fg, f.bg);
    }
}

char DefaultAttr(TaskRec *task)
{
    int32_t fg = 0, bg = 0;
    SessGetColorPair(TaskGetSession(task), TaskIsBrowse(task) ? 1 : 0, &fg, &bg);
    return Attr(fg, bg);
}

} // namespace

void LineColorize(TaskRec *task, LineRec *line)
{
    if (!task || !line)
        return;
    const ClrSpec *spec = TaskGetColorSpec(task);
    int32_t len = LineGetLength(line);
    // Such a line gives up its buffer but leaves the task's comment state alone, so an open
    // comment carries on past it.
    if (SessIsNoWindowMode(TaskGetSession(task)) || !spec || LineGetType(line) != LINE_TEXT || len == 0) {
        if (LineGetColorBuf(line))
            LineFreeColorBuf(task, line);
        return;
    }
    // This line opened the comment, so its own start lies outside it. Without the reset,
    // colorizing it a second time would treat the text before the marker as comment.
    if (line == TaskGetClrCommentLine(task))
        TaskSetClrInComment(task, 0);
    char def = DefaultAttr(task);
    if (!LineGetColorBuf(line))
        LineAllocColorBuf(task, line);
    char *attrs = LineOwnColorBuf(task, line);
    const char *text = LineGetDisplayText(task, line);
    if (!attrs || !text)
        return;
    // Declared outside the if because text may point into it until the scan is done.
    UpperText upper;
    // AddOneWord folded the stored words with the same ClrUpperByte when case doesn't matter, so a
    // plain byte compare finds them.
    if (!spec->caseSense)
        text = upper.Of(text, len);
    if (std::memchr(text, 0, (size_t)len)) {
        std::memset(attrs, (unsigned char)def, (size_t)LineGetCapacity(line));
        if (!TaskIsNulColorWarned(task)) {
            TaskSetNulColorWarned(task, 1);
            SessMsg(TaskGetSession(task), "LINECLR5", "Lines with x'00' character will not be colorized.");
        }
        return;
    }
    // A type with fields is coloured by column alone; its word rules are not used.
    if (spec->fieldCount > 0) {
        ColorizeFields(spec, attrs, LineGetCapacity(line), def);
        return;
    }
    WordScan scan{task, line, spec, text, len, attrs, def, {}};
    scan.Run();
}
