// Colorization types: loading, writing and building the word sets of ".clr" files.
#include "files/ClrSpec.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Mem.h"
#include "core/Sess.h"
#include "core/PathList.h"
#include "platform/OS.h"

// A spec is one block of the allocator.
static_assert(sizeof(ClrSpec) <= 65000, "ClrSpec must fit one allocator block");

namespace {

constexpr const char *kPathVar = "ZPATH.COLORIZATION";
// The line limit given to the reader in ClrSpecLoad; it also sizes the buffer in Appendf.
constexpr int kLineMax = 255;


enum Keyword {
    KW_ALIAS, KW_DELIMITERS, KW_BLANK_IS_DELIM, KW_CASE_SENSE, KW_LITERALS, KW_BEGEND,
    KW_TO_END, KW_COL_TO_END, KW_INTEGERS, KW_WORD_SET, KW_FIELD, KW_WORD, KW_NONE
};

// Tested in this order, each upper and lower case; the first a line begins with wins.
struct KeywordRow {
    Keyword kw;
    const char *upper;
    const char *lower;
};
// COLOR_WORD must stay behind COLOR_WORD_SET. The test is on the beginning of the line, so in the
// other order "COLOR_WORD_SET 4,0" would be taken as a COLOR_WORD statement.
const KeywordRow kKeywords[] = {
    {KW_ALIAS, "COLOR_ALIAS", "color_alias"},
    {KW_DELIMITERS, "COLOR_DELIMITERS", "color_delimiters"},
    {KW_BLANK_IS_DELIM, "COLOR_BLANK_IS_DELIMITER", "color_blank_is_delimiter"},
    {KW_CASE_SENSE, "COLOR_CASE_SENSE", "color_case_sense"},
    {KW_LITERALS, "COLOR_LITERALS", "color_literals"},
    {KW_BEGEND, "COLOR_BEGEND", "color_begend"},
    {KW_TO_END, "COLOR_TO_END", "color_to_end"},
    {KW_COL_TO_END, "COLOR_COL_TO_END", "color_col_to_end"},
    {KW_INTEGERS, "COLOR_INTEGERS", "color_integers"},
    {KW_WORD_SET, "COLOR_WORD_SET", "color_word_set"},
    {KW_FIELD, "COLOR_FIELD", "color_field"},
    {KW_WORD, "COLOR_WORD", "color_word"},
};

bool StartsWith(const char *s, const char *prefix)
{
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// A keyword in mixed case, such as "Color_Word", matches neither spelling and gives KW_NONE.
Keyword KeywordOf(const char *line)
{
    for (const KeywordRow &r : kKeywords)
        if (StartsWith(line, r.upper) || StartsWith(line, r.lower))
            return r.kw;
    return KW_NONE;
}

// Copies src into a field of cap bytes (cap - 1 characters), cutting it.
void CopyCut(char *dst, size_t cap, const char *src, size_t len)
{
    // cap must be at least 1, since cap - 1 is unsigned and would wrap at 0.
    if (len > cap - 1)
        len = cap - 1;
    std::memcpy(dst, src, len);
    dst[len] = '\0';
}

// Operands of one statement: a cursor over the text after the first blank.
struct Operands {
    // Points into the caller's line, so it is valid only as long as that line is. Once the
    // operands run out it rests on the terminator, where further numbers read as 0 and texts as
    // empty.
    const char *p;

    // A decimal number up to the next comma (a missing one reads as 0).
    int32_t Number()
    {
        // strtol skips leading blanks and stops at the first non-digit, and the rest up to the
        // comma is ignored: "12x,3" gives 12 and leaves the cursor on 3.
        int32_t v = (int32_t)std::strtol(p, nullptr, 10);
        SkipPastComma();
        return v;
    }
    // The text up to the next comma, which is passed.
    std::string UpToComma()
    {
        const char *c = std::strchr(p, ',');
        std::string s = c ? std::string(p, c) : std::string(p);
        p = c ? c + 1 : p + std::strlen(p);
        return s;
    }
    // Takes commas along, so the last operand of a statement may contain them, unlike one read by
    // UpToComma.
    std::string Rest()
    {
        std::string s(p);
        p += s.size();
        return s;
    }
    void SkipPastComma()
    {
        const char *c = std::strchr(p, ',');
        p = c ? c + 1 : p + std::strlen(p);
    }
};

const char *OperandsOf(const char *line)
{
    // Without a blank the result is the line's terminator, so callers get empty operands rather
    // than null.
    const char *blank = std::strchr(line, ' ');
    return blank ? blank + 1 : line + std::strlen(line);
}

// State of one load.
struct Loader {
    SessionRec *sess;
    ClrSpec *spec;
    std::string fileName;
    // The set that COLOR_WORD lines add to. It stays null until the first COLOR_WORD_SET, a case
    // ClrSpecAddWords reports.
    ClrSpecWordSet *curSet = nullptr;
    // Counts each COLOR_WORD_SET statement, including those beyond the limit.
    int32_t setCount = 0;
    // Counts COLOR_WORD lines so that DoYesNo can refuse a setting that comes too late.
    int32_t wordLines = 0;
};

// dst must hold CLR_STRING_MAX + 1 bytes. The length is measured after the cut, so it agrees with
// what was stored.
void SetString(char *dst, int32_t *len, const std::string &s)
{
    CopyCut(dst, CLR_STRING_MAX + 1, s.data(), s.size());
    *len = (int32_t)std::strlen(dst);
}

int DoDelimiters(Loader &ld, const char *ops)
{
    char *out = ld.spec->delimiters;
    char *end = out + CLR_DELIM_MAX;
    // One decoding step writes exactly one byte, so testing out < end before it is enough,
    // provided the array has one more byte for the terminator.
    while (*ops && out < end) {
        // Blanks merely separate the delimiters. The escape \d32 still gets one in, because it is
        // decoded after this test.
        if (*ops == ' ') {
            ops++;
            continue;
        }
        ClrSpecDecodeEscape(&out, &ops);
    }
    *out = '\0';
    if (out == ld.spec->delimiters) {
        SessMsgf(ld.sess, "CLRSPEC10", "Colorization file %s, COLOR_DELIMITERS, no delimiter specified.",
                 ld.fileName.c_str());
        return -1;
    }
    return 0;
}

// COLOR_BLANK_IS_DELIMITER and COLOR_CASE_SENSE: YES or NO before the first word.
int DoYesNo(Loader &ld, const char *ops, int32_t *flag, bool caseSense)
{
    const char *kw = caseSense ? "COLOR_CASE_SENSE" : "COLOR_BLANK_IS_DELIMITER";
    // AddOneWord folds words by the case setting as it stores them. A change after that would
    // leave the stored words in the old form.
    if (ld.wordLines > 0) {
        SessMsgf(ld.sess, caseSense ? "CLRSPEC30" : "CLRSPEC20",
                 "Colorization file %s, %s, must precede words.", ld.fileName.c_str(), kw);
        return -1;
    }
    // Only the beginning is compared, in all upper or all lower case: "YES," passes while "Yes" is
    // refused.
    if (StartsWith(ops, "YES") || StartsWith(ops, "yes"))
        *flag = 1;
    else if (StartsWith(ops, "NO") || StartsWith(ops, "no"))
        *flag = 0;
    else {
        SessMsgf(ld.sess, caseSense ? "CLRSPEC25" : "CLRSPEC15",
                 "Colorization file %s, %s, must be YES or NO.", ld.fileName.c_str(), kw);
        return -1;
    }
    return 0;
}

void DoWordSet(Loader &ld, Operands op)
{
    // The two numbers are read left to right, as separate declarators are evaluated in order.
    int32_t fg = op.Number(), bg = op.Number();
    ld.setCount++;
    if (ld.setCount > CLR_WORD_SETS)
        return; // a ninth set keeps adding to the eighth
    ld.curSet = &ld.spec->wordSets[ld.setCount - 1];
    ld.curSet->fg = fg;
    ld.curSet->bg = bg;
}

// More than eight fields: the extra ones are ignored.
void DoField(Loader &ld, Operands op)
{
    ClrSpec *s = ld.spec;
    if (s->fieldCount >= CLR_FIELDS)
        return;
    ClrSpecField &f = s->fields[s->fieldCount++];
    f.fg = op.Number();
    f.bg = op.Number();
    f.from = op.Number();
    f.to = op.Number();
    // The name is the last operand and may contain commas. CopyCut shortens it to the field's
    // size.
    std::string name = op.Rest();
    CopyCut(f.name, sizeof f.name, name.data(), name.size());
}

// Handles one statement line (blanks skipped); -1 ends the load.
int DoStatement(Loader &ld, const char *line)
{
    ClrSpec *s = ld.spec;
    const char *ops = OperandsOf(line);
    // op and ops start at the same place; a statement uses one or the other, depending on whether
    // commas separate its operands.
    Operands op{ops};
    switch (KeywordOf(line)) {
    case KW_ALIAS:
        SessMsg(ld.sess, "CLRSPEC5", "COLOR_ALIAS no longer supported.");
        return -1;
    case KW_DELIMITERS: return DoDelimiters(ld, ops);
    case KW_BLANK_IS_DELIM: return DoYesNo(ld, ops, &s->blankIsDelim, false);
    case KW_CASE_SENSE: return DoYesNo(ld, ops, &s->caseSense, true);
    case KW_LITERALS:
        s->litFg = op.Number();
        s->litBg = op.Number();
        return 0;
    case KW_INTEGERS:
        s->intFg = op.Number();
        s->intBg = op.Number();
        return 0;
    case KW_BEGEND:
        s->begEndFg = op.Number();
        s->begEndBg = op.Number();
        SetString(s->beginStr, &s->beginLen, op.UpToComma());
        SetString(s->endStr, &s->endLen, op.Rest());
        return 0;
    case KW_TO_END:
        s->toEndFg = op.Number();
        s->toEndBg = op.Number();
        SetString(s->toEndStr, &s->toEndLen, op.Rest());
        return 0;
    case KW_COL_TO_END:
        s->colToEndFg = op.Number();
        s->colToEndBg = op.Number();
        SetString(s->colToEndStr, &s->colToEndLen, op.UpToComma());
        s->colToEndCol = op.Number();
        return 0;
    case KW_WORD_SET: DoWordSet(ld, op); return 0;
    case KW_FIELD: DoField(ld, op); return 0;
    case KW_WORD:
        // Counted even when no word gets stored, so the order rule in DoYesNo depends on the
        // statements alone.
        ld.wordLines++;
        ClrSpecAddWords(ld.sess, s, ld.curSet, ops, s->caseSense);
        return 0;
    case KW_NONE: return 0;
    }
    return 0;
}

bool AllDigits(const char *w, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (w[i] < '0' || w[i] > '9')
            return false;
    // An empty word doesn't count as digits.
    return n > 0;
}

bool IsLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool HasWord(const ListHead &bucket, const char *w, int32_t len)
{
    for (auto *n = ListFirstAs<ClrSpecWord>(&bucket); n; n = ListNextAs(n))
        if (n->length == len && std::memcmp(n->text, w, (size_t)len) == 0)
            return true;
    return false;
}

// Looks through each set in use, since a word may belong to one set only. The word must not be
// empty and must already be folded the way the stored ones are.
bool IsDuplicate(const ClrSpec *spec, const char *w, int32_t len)
{
    for (const ClrSpecWordSet &set : spec->wordSets)
        if (set.used && HasWord(set.buckets[(unsigned char)w[0]], w, len))
            return true;
    return false;
}

// Inserts before the first longer word of the bucket, else at its end.
void InsertByLength(ListHead *bucket, ClrSpecWord *word)
{
    // The scanner relies on this ascending order to stop early and to find one-character words at
    // the head. Words of equal length keep their order of arrival: a new 4 in 2, 4, 6 goes just
    // before the 6.
    for (auto *n = ListFirstAs<ClrSpecWord>(bucket); n; n = ListNextAs(n))
        if (n->length > word->length) {
            ListInsertBefore(bucket, AsListNode(n), AsListNode(word));
            return;
        }
    ListAppend(bucket, AsListNode(word));
}

// Adds one decoded word (steps after decoding).
void AddOneWord(SessionRec *sess, ClrSpec *spec, ClrSpecWordSet *set, std::string w, int32_t caseSense)
{
    if (w.empty())
        return;
    // TokenAttr tests digits before words, so such a word would be hidden whenever integers have
    // colours of their own.
    if (AllDigits(w.data(), w.size())) {
        SessMsg(sess, "CLRSPEC40", "Colorization word consisting of all digits is not allowed.");
        return;
    }
    // Makes OneCharSet skip letters, so that the word "a" doesn't break "cat" into pieces. It then
    // matches as a whole token.
    if (w.size() == 1 && IsLetter((unsigned char)w[0]))
        spec->letterWords = 1;
    if (w.size() > CLR_WORD_MAX)
        w.resize(CLR_WORD_MAX);
    // Set before the word is linked, because ClrSpecFree and IsDuplicate pass over sets that are
    // not marked.
    set->used = 1;
    auto *word = static_cast<ClrSpecWord *>(MemAlloc((int32_t)sizeof(ClrSpecWord)));
    if (!word)
        return;
    word->length = (int32_t)w.size();
    for (int32_t i = 0; i < word->length; i++)
        word->text[i] = caseSense ? w[i] : (char)ClrUpperByte((unsigned char)w[i]);
    // The compare uses the folded text, so without case sense "If" and "IF" are duplicates. The
    // load goes on after the message.
    if (IsDuplicate(spec, word->text, word->length)) {
        SessMsgf(sess, "CLRSPEC45", "Word '%s' is a duplicate, please delete from colorization file %s.CLR.",
                 word->text, spec->name);
        // The word is not in a bucket yet, so it has to be freed here.
        MemFree(word);
        return;
    }
    InsertByLength(&set->buckets[(unsigned char)word->text[0]], word);
}

std::string DecodeWord(const std::string &raw)
{
    if (raw.find('\\') == std::string::npos)
        return raw;
    // The raw size is enough, since a decoding step writes one byte and consumes at least one: the
    // eight characters \d65\d66 become "AB".
    std::string out(raw.size(), '\0');
    char *o = out.data();
    const char *in = raw.c_str();
    while (*in)
        ClrSpecDecodeEscape(&o, &in);
    out.resize((size_t)(o - out.data()));
    return out;
}

// Appends printf-style text to the file image.
void Appendf(std::string &out, const char *fmt, ...)
{
    char buf[kLineMax + 64];
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    // vsnprintf returns the length the full text needs, which may exceed buf. The minimum keeps
    // the append within the bytes written, and a negative result adds nothing.
    if (n > 0)
        out.append(buf, std::min((size_t)n, sizeof buf - 1));
}

void WriteWordSet(std::string &out, const ClrSpecWordSet &set)
{
    Appendf(out, "\n//**** WORD SET ****\n");
    Appendf(out, "COLOR_WORD_SET %d,%d\n", (int)set.fg, (int)set.bg);
    for (const ListHead &bucket : set.buckets)
        for (auto *n = ListFirstAs<ClrSpecWord>(&bucket); n; n = ListNextAs(n)) {
            out += "COLOR_WORD ";
            // Appended by its stored length, without going through the limited buffer of Appendf.
            // Words come out by first byte and then by length, not in the order they were loaded.
            out.append(n->text, (size_t)n->length);
            out += '\n';
        }
}

void WriteFields(std::string &out, const ClrSpec *s)
{
    for (int32_t i = 0; i < s->fieldCount && i < CLR_FIELDS; i++) {
        const ClrSpecField &fd = s->fields[i];
        Appendf(out, "COLOR_FIELD %d,%d,%d,%d,%s\n", (int)fd.fg, (int)fd.bg, (int)fd.from, (int)fd.to,
                fd.name);
    }
}

void WriteWordSpec(std::string &out, const ClrSpec *s)
{
    if (s->delimiters[0])
        Appendf(out, "COLOR_DELIMITERS %s\n", s->delimiters);
    // These two settings are written ahead of the word sets, because DoYesNo refuses them once a
    // COLOR_WORD line has been read.
    Appendf(out, "COLOR_BLANK_IS_DELIMITER %s\n", s->blankIsDelim ? "YES" : "NO");
    Appendf(out, "COLOR_CASE_SENSE %s\n", s->caseSense ? "YES" : "NO");
    Appendf(out, "COLOR_LITERALS %d,%d\n", (int)s->litFg, (int)s->litBg);
    if (s->beginStr[0])
        Appendf(out, "COLOR_BEGEND %d,%d,%s,%s\n", (int)s->begEndFg, (int)s->begEndBg, s->beginStr, s->endStr);
    if (s->toEndStr[0])
        Appendf(out, "COLOR_TO_END %d,%d,%s\n", (int)s->toEndFg, (int)s->toEndBg, s->toEndStr);
    if (s->colToEndStr[0])
        Appendf(out, "COLOR_COL_TO_END %d,%d,%s,%d\n", (int)s->colToEndFg, (int)s->colToEndBg, s->colToEndStr,
                (int)s->colToEndCol);
    if (s->intFg != s->intBg)
        Appendf(out, "COLOR_INTEGERS %d,%d\n", (int)s->intFg, (int)s->intBg);
    // Sets without words and sets with equal colours are left out of the file.
    for (const ClrSpecWordSet &set : s->wordSets)
        if (set.used && set.fg != set.bg)
            WriteWordSet(out, set);
}

} // namespace

// Folds the letters a to z and leaves other bytes as they are, whatever the locale. Stored words
// and scanned text both go through it, so they stay comparable.
unsigned char ClrUpperByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? (unsigned char)(c - 'a' + 'A') : c;
}

ClrSpec *ClrSpecNew(SessionRec *, const char *typeName)
{
    auto *spec = static_cast<ClrSpec *>(MemAlloc((int32_t)sizeof(ClrSpec)));
    if (!spec)
        return nullptr;
    const char *name = typeName ? typeName : "";
    CopyCut(spec->name, sizeof spec->name, name, std::strlen(name));
    // Folded after the cut, so spec->name may differ from typeName in both length and case.
    for (char *c = spec->name; *c; c++)
        *c = (char)ClrUpperByte((unsigned char)*c);
    // A blank separates words unless the file says otherwise.
    spec->blankIsDelim = 1;
    return spec;
}

// The caller owns the result and releases it with ClrSpecFree. Null comes back for an empty name,
// a file that can't be opened, a failed allocation or a statement that returns -1.
ClrSpec *ClrSpecLoad(SessionRec *sess, const char *typeName)
{
    if (!typeName || !*typeName)
        return nullptr;
    std::string fileName = std::string(typeName) + ".clr";
    FILE *f = FileOpenByPath(sess, kPathVar, fileName.c_str(), "r");
    if (!f)
        return nullptr;
    Loader ld{sess, ClrSpecNew(sess, typeName), fileName};
    int rc = ld.spec ? 0 : -1;
    std::string line;
    // rc is tested before the read, so the first failing statement ends the load.
    while (rc == 0 && OS_read_text_line(f, line, kLineMax)) {
        const char *p = line.c_str();
        while (*p == ' ')
            p++;
        if (*p)
            rc = DoStatement(ld, p);
    }
    std::fclose(f);
    if (rc != 0) {
        // A partly filled type is dropped whole, words included. If the allocation failed, the
        // pointer is null and ClrSpecFree returns at once.
        ClrSpecFree(ld.spec);
        return nullptr;
    }
    return ld.spec;
}

int ClrSpecWrite(SessionRec *sess, const ClrSpec *spec)
{
    if (!spec)
        return -1;
    std::string text;
    // One kind of statement is written, by the same test LineColorize uses to choose between
    // fields and words.
    if (spec->fieldCount > 0)
        WriteFields(text, spec);
    else
        WriteWordSpec(text, spec);
    // Written whole beside the old file and renamed over it, so a failed
    // write leaves the previous colorization as it was.
    std::string fileName = std::string(spec->name) + ".clr";
    if (FileWriteByPath(sess, kPathVar, fileName.c_str(), text.data(), text.size()) != 0) {
        SessMsgf(sess, "CLRSPEC35", "Unable to open '%s' for write.", fileName.c_str());
        return -1;
    }
    return 0;
}

void ClrSpecFree(ClrSpec *spec)
{
    if (!spec)
        return;
    for (ClrSpecWordSet &set : spec->wordSets) {
        if (!set.used)
            continue;
        // Words are taken off their bucket before they are freed, and the spec goes last because
        // the list heads lie inside it.
        for (ListHead &bucket : set.buckets)
            while (ListNode *n = ListPopFirst(&bucket))
                MemFree(n);
    }
    MemFree(spec);
}

void ClrSpecAddWords(SessionRec *sess, ClrSpec *spec, ClrSpecWordSet *wordSet, const char *text,
                     int32_t caseSense)
{
    if (!spec || !text)
        return;
    if (!wordSet) {
        // The session remembers that this was said, so a file full of misplaced words gives one
        // message.
        if (SessFirstTime(sess, SESS_ONCE_NO_WORD_SET))
            SessMsg(sess, "CLRSPEC50", "COLOR_WORD_SET must be specified before COLOR_WORD.");
        return;
    }
    const char *p = text;
    while (*p) {
        while (*p == ' ')
            p++;
        const char *start = p;
        // Words are split before they are decoded, so an escaped blank stays inside its word:
        // END\d32IF is the single word "END IF".
        while (*p && *p != ' ')
            p++;
        // Trailing blanks leave p at start on the last pass, and no word is added.
        if (p > start)
            AddOneWord(sess, spec, wordSet, DecodeWord(std::string(start, p)), caseSense);
    }
}

// Writes one byte to *out and moves *in on by at least one. The caller must make sure that *in
// isn't at the terminator, which would otherwise be copied and passed.
void ClrSpecDecodeEscape(char **out, const char **in)
{
    const char *s = *in;
    if (s[0] == '\\' && (s[1] == 'd' || s[1] == 'D')) {
        const char *d = s + 2;
        int value = 0, digits = 0;
        // Stops once the value exceeds 255, so a long run of digits can't overflow the int. Digits
        // are taken greedily: \d651 reads as 651, not as 65 followed by a 1.
        while (*d >= '0' && *d <= '9' && value <= 255) {
            value = value * 10 + (*d - '0');
            d++;
            digits++;
        }
        while (*d >= '0' && *d <= '9')
            d++;
        // A value of 0 would end the string early, so it is refused like a missing number or one
        // above 255. In those cases the backslash is copied as it stands and the following
        // characters are taken by later calls.
        if (digits > 0 && value >= 1 && value <= 255) {
            *(*out)++ = (char)value;
            *in = d;
            return;
        }
    }
    *(*out)++ = *s;
    (*in)++;
}
