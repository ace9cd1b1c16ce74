// FIND, CHANGE and EXCLUDE operands: the parser that fills a task's FindParms, hex and picture helpers.
#include "commands/Find.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/CmdStubs.h"
#include "core/Charset.h"
#include "core/Line.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/FileProf.h"

namespace {

// Longest operand text in characters, checked on the text as typed and again after each splice, so
// exactly 255 passes and 256 fails.
constexpr size_t kMaxOperands = 255;

// Codes start at 1 because KeywordOf returns 0 for a word that is not in the table.
enum KeywordCode {
    KW_ALL = 1, KW_DUPLINES, KW_EOL, KW_FIRST, KW_LAST, KW_NEXT, KW_NX, KW_PREFIX, KW_PREV, KW_QUIET,
    KW_SELECTION, KW_SUFFIX, KW_WORD, KW_X, KW_STAR
};

struct Keyword {
    const char *word;
    int code;
};

// The entry with the empty word ends the table; KeywordOf stops there, so new keywords must go
// before it. Words are stored in upper case because the caller uppercases the token before the
// lookup.
const Keyword kKeywords[] = {
    {"ALL", KW_ALL}, {"DUPLINES", KW_DUPLINES}, {"EOL", KW_EOL}, {"FIRST", KW_FIRST}, {"LAST", KW_LAST},
    {"NEXT", KW_NEXT}, {"NX", KW_NX}, {"PREFIX", KW_PREFIX}, {"PREV", KW_PREV}, {"QUIET", KW_QUIET},
    {"SELECTION", KW_SELECTION}, {"SUFFIX", KW_SUFFIX}, {"WORD", KW_WORD}, {"X", KW_X}, {"*", KW_STAR},
    {"", 0},
};

// How a keyword sets the block: the field it writes and the value.
struct KeywordEffect {
    int code;
    int32_t FindParms::*field;
    int32_t value;
};

// Keywords that write the same field override one another, so the last one typed wins: "FIRST
// LAST" leaves FIND_LAST in occurrence. "*" and SELECTION have no row here because they replace
// text instead of setting a field.
const KeywordEffect kEffects[] = {
    {KW_ALL, &FindParms::occurrence, FIND_ALL},     {KW_DUPLINES, &FindParms::match, FIND_DUPLINES},
    {KW_EOL, &FindParms::match, FIND_EOL},          {KW_FIRST, &FindParms::occurrence, FIND_FIRST},
    {KW_LAST, &FindParms::occurrence, FIND_LAST},   {KW_NEXT, &FindParms::occurrence, FIND_NEXT},
    {KW_NX, &FindParms::filter, FIND_NX_ONLY},      {KW_PREFIX, &FindParms::match, FIND_PREFIX},
    {KW_PREV, &FindParms::occurrence, FIND_PREV},   {KW_QUIET, &FindParms::quiet, 1},
    {KW_SUFFIX, &FindParms::match, FIND_SUFFIX},    {KW_WORD, &FindParms::match, FIND_WORD},
    {KW_X, &FindParms::filter, FIND_X_ONLY},
};

// The parse state beside the block: the working text and what was seen.
struct ParseState {
    TaskRec *task;
    SessionRec *sess;
    FindParms *fp;
    std::string work;   // the text being parsed (substitutions are spliced in)
    std::string saved;  // the text as typed, kept for a repeat
    size_t pos = 0;
    bool set1 = false, set2 = false;
    int labels = 0;
    // Digit tokens wait here until the other tokens are read, because whether a number is a string
    // or a column depends on how many strings were given.
    std::vector<std::string> numbers;
};

bool IsBlank(char c) { return c == ' '; }
bool IsQuote(char c) { return c == '\'' || c == '"'; }

std::string Upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Besides showing the message it sets the block's error flag, which ends the token loop and tells
// the caller that the parse failed. It does not unwind, so callers must return false themselves.
void Fail(ParseState &st, const char *id, const char *text)
{
    SessMsg(st.sess, id, text);
    st.fp->error = 1;
}

// Only a blank ends a token. Quotes have no effect here, which is why quoted forms are cut out by
// QuotedText instead.
size_t TokenEnd(const ParseState &st)
{
    size_t e = st.pos;
    while (e < st.work.size() && !IsBlank(st.work[e]))
        e++;
    return e;
}

int KeywordOf(const std::string &word)
{
    for (const Keyword *k = kKeywords; k->word[0]; k++)
        if (word == k->word)
            return k->code;
    return 0;
}

// Replaces work[pos, end) by text and parses on from pos.
bool Splice(ParseState &st, size_t end, const std::string &text)
{
    std::string next = st.work.substr(0, st.pos) + text + st.work.substr(end);
    if (next.size() > kMaxOperands) {
        Fail(st, "FIND95", "parameter string too long, must be <= 255 characters.");
        return false;
    }
    st.work = next;
    return true;
}

// The slot that would be filled next decides which string is recalled: with nothing set, "*"
// brings back string 1; with string 1 set, it brings back string 2.
bool SubstituteStar(ParseState &st, size_t end)
{
    if (st.set2) {
        Fail(st, "FIND100", "too many '*' specified.");
        return false;
    }
    return Splice(st, end, TaskGetFindStr(st.task, st.set1 ? 2 : 1));
}

// The saved copy names "*" for the selection, so that a repeat uses the previous string.
void MaskSelectionInSaved(ParseState &st)
{
    // Just these two spellings are looked for, and the first hit ends the search. The word has 9
    // letters and is replaced by "*" and 8 blanks, so the saved text keeps its length and its
    // other operands stay in place.
    for (const char *word : {"selection", "SELECTION"}) {
        size_t at = st.saved.find(word);
        if (at != std::string::npos) {
            st.saved.replace(at, 9, "*        ");
            return;
        }
    }
}

bool SubstituteSelection(ParseState &st, size_t end)
{
    if (st.set1) {
        Fail(st, "FIND105", "string one already set, can not set to current text selection.");
        return false;
    }
    TaskRec *t = st.task;
    LineRec *first = TaskGetSelFirstLine(t);
    // The selection's end line is exclusive: one selected line means that the end line is the one
    // following the first. Equal start and end columns would select nothing and are refused too.
    bool oneLine = first && TaskGetSelMode(t) == 2 && TaskGetSelEndLine(t) == ListNextAs(first) &&
                   TaskGetSelStartCol(t) != TaskGetSelEndCol(t);
    if (!oneLine) {
        Fail(st, "FIND110", "text selection must be single line (or subset), command ignored.");
        return false;
    }
    // A selection may have been made from right to left, so the columns are put in order before
    // copying.
    int32_t from = TaskGetSelStartCol(t), to = TaskGetSelEndCol(t);
    if (from > to)
        std::swap(from, to);
    std::string text;
    // Columns count from 1 and the end column is exclusive: from 3 to 6 copies columns 3, 4 and 5,
    // at indexes 2 to 4. The length test stops the copy where the selection reaches past the end
    // of the line.
    for (int32_t c = from; c < to && c <= LineGetLength(first); c++)
        text += LineGetText(first)[c - 1];
    // Both texts are settled before the selection is cleared, since the columns and line above are
    // read from it.
    MaskSelectionInSaved(st);
    SelectClear(t);
    return Splice(st, end, text);
}

// Tries the token at pos as a keyword; true when it was one (or failed).
bool TryKeyword(ParseState &st, bool *handled)
{
    *handled = false;
    // Quoted text is left for the string branches, so 'ALL' in quotes is searched for as a word
    // while a bare ALL is the keyword.
    if (IsQuote(st.work[st.pos]))
        return true;
    size_t end = TokenEnd(st);
    int code = KeywordOf(Upper(st.work.substr(st.pos, end - st.pos)));
    if (!code)
        return true;
    *handled = true;
    // The two substitutions return without moving the position, because the text they splice in
    // still has to be parsed. The table keywords below step past their token.
    if (code == KW_STAR)
        return SubstituteStar(st, end);
    if (code == KW_SELECTION)
        return SubstituteSelection(st, end);
    for (const KeywordEffect &e : kEffects)
        if (e.code == code)
            st.fp->*e.field = e.value;
    st.pos = end;
    return true;
}

// The first label goes to the start, the second to the end. It is stored with its period and in
// the case typed; Complete uppercases it later.
bool TakeLabel(ParseState &st)
{
    size_t end = TokenEnd(st);
    std::string label = st.work.substr(st.pos, end - st.pos);
    st.pos = end;
    if (st.labels >= 2) {
        Fail(st, "FIND115", "too many labels.");
        return false;
    }
    // The period counts towards the 7 characters: ".ABCDEF" fits, ".ABCDEFG" is refused.
    if (label.size() > 7) {
        Fail(st, "FIND120", "Label too long.");
        return false;
    }
    std::snprintf(st.labels == 0 ? st.fp->lblStart : st.fp->lblEnd, FIND_LABEL_SIZE, "%s", label.c_str());
    st.labels++;
    return true;
}

// The quoted text starting at work[at] (a quote); pos moves past the closing quote.
std::string QuotedText(ParseState &st, size_t at)
{
    char quote = st.work[at];
    size_t close = st.work.find(quote, at + 1);
    std::string text = st.work.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
    st.pos = close == std::string::npos ? st.work.size() : close + 1;
    return text;
}

// Stores a string in the first free slot; false after the slot's "too many strings".
bool StoreString(ParseState &st, const std::string &text, const char *tooManyId)
{
    if (st.set1 && st.set2) {
        Fail(st, tooManyId, "too many strings.");
        return false;
    }
    char *slot = st.set1 ? st.fp->str2 : st.fp->str1;
    // Text longer than the slot is cut so that the terminating zero still fits.
    size_t n = std::min(text.size(), static_cast<size_t>(FIND_STR_SIZE - 1));
    std::memcpy(slot, text.data(), n);
    slot[n] = '\0';
    (st.set1 ? st.set2 : st.set1) = true;
    return true;
}

bool TakeExact(ParseState &st)
{
    // Read before StoreString, which sets the flag and would make the first string look like the
    // second. The other string forms do the same.
    bool second = st.set1;
    if (!StoreString(st, QuotedText(st, st.pos + 1), "FIND125"))
        return false;
    if (second)
        st.fp->exact2 = st.fp->quoted2 = 1;
    else
        st.fp->exact1 = 1;
    return true;
}

// Fills the slot itself instead of calling StoreString, because the value may contain zero bytes
// and needs its length recorded from the byte count.
bool TakeHex(ParseState &st)
{
    std::string digits = QuotedText(st, st.pos + 1);
    if (st.set1 && st.set2) {
        Fail(st, "FIND130", "too many strings.");
        return false;
    }
    char bytes[FIND_STR_SIZE];
    int32_t count = 0;
    // The size test must come first, since FindHexToBytes does not know the size of its output.
    // Fewer than 2 * FIND_STR_SIZE digits, taken in pairs, give at most FIND_STR_SIZE - 1 bytes,
    // which leaves room for the zero written below.
    if (digits.size() >= 2 * FIND_STR_SIZE || FindHexToBytes(digits.c_str(), bytes, &count) != 0) {
        Fail(st, "FIND135", "bad or unpaired hex digit, valid range 0..F.");
        return false;
    }
    bool second = st.set1;
    char *slot = second ? st.fp->str2 : st.fp->str1;
    std::memcpy(slot, bytes, static_cast<size_t>(count));
    slot[count] = '\0';
    (second ? st.fp->len2 : st.fp->len1) = count;
    (second ? st.set2 : st.set1) = true;
    st.fp->exact1 = 1;
    (second ? st.fp->hex2 : st.fp->hex1) = 1;
    return true;
}

bool TakePicture(ParseState &st)
{
    std::string text = QuotedText(st, st.pos + 1);
    bool second = st.set1;
    // These picture characters stand for a class of characters and give no definite character to
    // put in a replacement; "=", "<" and ">" are accepted. When both slots are taken the check is
    // skipped and StoreString reports the error.
    if (second && !st.set2) {
        for (char c : text) {
            if (c && std::strchr("#$-.@^", c)) {
                SessMsgf(st.sess, "FIND145", "'%c' not allowed in picture STRING2", c);
                st.fp->error = 1;
                return false;
            }
        }
    }
    if (!StoreString(st, text, "FIND140"))
        return false;
    (second ? st.fp->picture2 : st.fp->picture1) = 1;
    return true;
}

bool TakeQuoted(ParseState &st)
{
    bool second = st.set1;
    if (!StoreString(st, QuotedText(st, st.pos), "FIND150"))
        return false;
    if (second)
        st.fp->quoted2 = 1;
    return true;
}

// An empty text is not a number. Signs are not accepted, so "-5" is taken as a string.
bool IsDigits(const std::string &s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// One token at pos (blanks skipped already); false after an error.
bool ParseToken(ParseState &st)
{
    bool handled = false;
    // A handled keyword ends this step, and the loop comes back for the next token. After a
    // substitution that next token starts at the same position.
    if (!TryKeyword(st, &handled) || handled)
        return !st.fp->error;
    const std::string &w = st.work;
    char c0 = w[st.pos];
    char c1 = st.pos + 1 < w.size() ? w[st.pos + 1] : '\0';
    char lead = static_cast<char>(std::toupper(static_cast<unsigned char>(c0)));
    // A lone period is an ordinary string; it takes a following character to make a label.
    if (c0 == '.' && c1 && !IsBlank(c1))
        return TakeLabel(st);
    if (IsQuote(c1) && lead == 'C')
        return TakeExact(st);
    if (IsQuote(c1) && lead == 'X')
        return TakeHex(st);
    if (IsQuote(c1) && lead == 'P')
        return TakePicture(st);
    if (IsQuote(c0))
        return TakeQuoted(st);
    size_t end = TokenEnd(st);
    std::string token = w.substr(st.pos, end - st.pos);
    st.pos = end;
    if (IsDigits(token)) {
        st.numbers.push_back(token);
        return true;
    }
    return StoreString(st, token, "FIND155");
}

// Runs once all tokens are read. For "abc 5 20" with a kind other than 2, the string is abc and
// the columns are 5 to 20. For kind 2, which needs a second string, "abc 5 20" makes "5" the
// second string and 20 the start column. With no string at all, "5 10" searches for "5" from
// column 10.
bool ApplyNumbers(ParseState &st, int kind)
{
    int columns = 0;
    for (const std::string &n : st.numbers) {
        if (!st.set1) {
            StoreString(st, n, "FIND155");
            continue;
        }
        if (kind == 2 && !st.set2) {
            StoreString(st, n, "FIND155");
            continue;
        }
        // Very long digit strings are harmless to the conversion: strtol saturates and the value
        // is then capped at 999999, which fits the 32-bit field.
        int32_t value = static_cast<int32_t>(std::min(std::strtol(n.c_str(), nullptr, 10), 999999L));
        if (value == 0) {
            Fail(st, "FIND165", "can't specify column 0.");
            return false;
        }
        if (columns == 2) {
            Fail(st, "FIND160", "too many columns specified.");
            return false;
        }
        (columns == 0 ? st.fp->colStart : st.fp->colEnd) = value;
        columns++;
    }
    return true;
}

// Each character is read before either output is written, so the input may also be one of the
// outputs. Only A to Z and a to z change, independent of the locale, and no terminating zero is
// written.
void AsciiCase(const char *in, char *lower, char *upper, int32_t len)
{
    for (int32_t i = 0; i < len; i++) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        lower[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        upper[i] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
}

bool CapsOn(const TaskRec *task)
{
    const FileProf *p = TaskGetProfile(task);
    return p && p->CapsInEffect;
}

void MeasureStrings(ParseState &st)
{
    FindParms *fp = st.fp;
    // A hex string keeps the length set by TakeHex, since strlen would stop at a zero byte. The
    // two case forms are made only for a first string that may match in either case.
    if (!fp->hex1) {
        fp->len1 = static_cast<int32_t>(std::strlen(fp->str1));
        if (!fp->exact1)
            AsciiCase(fp->str1, fp->lower1, fp->upper1, fp->len1);
    }
    if (!fp->hex2) {
        fp->len2 = static_cast<int32_t>(std::strlen(fp->str2));
        // With caps in effect the second string is uppercased in place; the lower-case form is
        // discarded. A hex string is exempt because its bytes are meant literally.
        if (CapsOn(st.task)) {
            char lower[FIND_STR_SIZE];
            AsciiCase(fp->str2, lower, fp->str2, fp->len2);
        }
    }
}

// An empty string does not count as blank.
bool AllBlank(const char *s, int32_t len, char blank)
{
    for (int32_t i = 0; i < len; i++)
        if (s[i] != blank)
            return false;
    return len > 0;
}

bool SetColumns(ParseState &st)
{
    FindParms *fp = st.fp;
    const FileProf *prof = TaskGetProfile(st.task);
    // Without columns the task's bounds apply, or 1 to 128 when there is no profile. A start
    // column alone leaves room for just the string: for "abc" at 10 the end is 10 + 3 - 1 = 12.
    // The maximum keeps the end from falling before the start when the length is 0. MeasureStrings
    // must have run first.
    if (fp->colStart == 0) {
        fp->colStart = prof ? TaskGetBoundLeft(st.task) : 1;
        fp->colEnd = prof ? TaskGetBoundRight(st.task) : 128;
    } else if (fp->colEnd == 0) {
        fp->colEnd = std::max(fp->colStart, fp->colStart + fp->len1 - 1);
    }
    int32_t maxRec = TaskGetMaxRecLen(st.task);
    if (fp->colStart > maxRec || fp->colEnd > maxRec) {
        SessMsgf(st.sess, "FIND177",
                 "Col range for FIND/CHANGE, start %d, end %d, exceeds max rec length.\n\nInvoke PROF command "
                 "to see active File Profile, see field 'MaxRecordLength'",
                 static_cast<int>(fp->colStart), static_cast<int>(fp->colEnd));
        fp->error = 1;
        return false;
    }
    return true;
}

void ToEbcdic(TaskRec *task, char *s, int32_t len)
{
    if (TaskGetCharsetDisplay(task) == CHARSET_IBMPC)
        CharsetIbmpcToEbcdic(TaskGetSession(task), s, s, len);
    else
        CharsetIso8859ToEbcdic(TaskGetSession(task), s, s, len);
}

// Must follow MeasureStrings, whose case folding works on ASCII letters. The two case forms are
// translated along with the string itself. Hex bytes already are file bytes, and picture
// characters stay as typed because FindPictureMatch compares them with character literals.
void TranslateForFile(ParseState &st)
{
    FindParms *fp = st.fp;
    if (TaskGetCharsetFile(st.task) != CHARSET_EBCDIC)
        return;
    if (!fp->hex1 && !fp->picture1) {
        ToEbcdic(st.task, fp->str1, fp->len1);
        if (!fp->exact1) {
            ToEbcdic(st.task, fp->lower1, fp->len1);
            ToEbcdic(st.task, fp->upper1, fp->len1);
        }
    }
    if (!fp->hex2 && !fp->picture2)
        ToEbcdic(st.task, fp->str2, fp->len2);
}

void SavePrevious(ParseState &st, int kind)
{
    TaskSaveLastStrings(st.task, 1);
    if (kind == 2)
        TaskSaveLastStrings(st.task, 2);
    // The strings above are remembered for each command that gets this far; the operand text is
    // remembered only when the variable asks for it. ParseInto clears the variable afterwards, so
    // the request covers one parse.
    if (std::strcmp(VarStoreGet(st.sess, "ZFIND.SAVE"), "TRUE") != 0)
        return;
    TaskSaveLastFind(st.task, st.saved.c_str());
    if (kind == 2)
        TaskSaveLastChange(st.task, st.saved.c_str());
}

// Checks that the labels exist and puts them in line order, so that a range typed backwards, such
// as ".B .A" with .A higher up, is searched the same way. The names are swapped, not the line
// pointers, because the block holds names.
bool ResolveLabels(ParseState &st)
{
    FindParms *fp = st.fp;
    LineRec *a = fp->lblStart[0] ? LineFindLabel(st.task, fp->lblStart) : nullptr;
    if (fp->lblStart[0] && !a) {
        SessMsgf(st.sess, "FIND185", "Label '%s' not found.", fp->lblStart);
        fp->error = 1;
        return false;
    }
    LineRec *b = fp->lblEnd[0] ? LineFindLabel(st.task, fp->lblEnd) : nullptr;
    if (fp->lblEnd[0] && !b) {
        SessMsgf(st.sess, "FIND190", "Label '%s' not found.", fp->lblEnd);
        fp->error = 1;
        return false;
    }
    if (a && b && !FindLineIsAtOrBefore(a, b)) {
        char keep[FIND_LABEL_SIZE];
        std::memcpy(keep, fp->lblStart, sizeof keep);
        std::memcpy(fp->lblStart, fp->lblEnd, sizeof keep);
        std::memcpy(fp->lblEnd, keep, sizeof keep);
    }
    return true;
}

// The steps after the token loop; false after an error.
bool Complete(ParseState &st, int expectedStrings, int kind, int stringRequired)
{
    FindParms *fp = st.fp;
    if (!ApplyNumbers(st, kind) || fp->error)
        return false;
    // DUPLINES compares lines with each other and needs no string.
    bool duplines = fp->match == FIND_DUPLINES;
    int given = (st.set1 ? 1 : 0) + (st.set2 ? 1 : 0);
    // A slot counts as given even when its text is empty, so '' passes here and is caught by the
    // length test further down when a string is required.
    if (given < expectedStrings && !duplines) {
        SessMsgf(st.sess, "FIND170",
                 "Expected %d string parameters, got %d string parameters.\n\nIf you specified a string "
                 "starting with a period, put it in quotes.",
                 expectedStrings, given);
        fp->error = 1;
        return false;
    }
    MeasureStrings(st);
    if (fp->picture1 && fp->picture2 && fp->len1 != fp->len2) {
        Fail(st, "FIND175", "picture STRING2 must be same length as picture STRING1");
        return false;
    }
    if (!SetColumns(st))
        return false;
    // Labels are looked up in upper case, so ".aa" finds the line labelled ".AA".
    for (char *l : {fp->lblStart, fp->lblEnd})
        for (; *l; l++)
            *l = static_cast<char>(std::toupper(static_cast<unsigned char>(*l)));
    if (stringRequired && fp->len1 == 0 && !duplines) {
        Fail(st, "FIND180", "string length 0, may need to be enclosed in quotes");
        return false;
    }
    TranslateForFile(st);
    // Tested after translation, so the bytes are compared in the form in which the search will use
    // them.
    char blank = TaskBlankChar(st.task);
    fp->blank1 = AllBlank(fp->str1, fp->len1, blank);
    fp->blank2 = AllBlank(fp->str2, fp->len2, blank);
    SavePrevious(st, kind);
    if (!ResolveLabels(st))
        return false;
    int32_t running = TaskGetFindKind(st.task);
    // Uses the kind of command the task is running, not the kind argument. An empty second string
    // is let through because the lengths are tested, not the flags.
    if ((running == FIND_KIND_FIND || running == FIND_KIND_EXCLUDE) && fp->len1 > 0 && fp->len2 > 0) {
        Fail(st, "FIND195", "FIND, too many strings.");
        return false;
    }
    return true;
}

// Resets the block, reads tokens until the text ends or one fails, then lets Complete finish the
// job. There is no return value: callers look at the block's error flag. Empty or null text gives
// an all-zero block without an error, and Complete is not run.
void ParseInto(TaskRec *task, const char *text, int expectedStrings, int kind, int stringRequired)
{
    SessionRec *sess = TaskGetSession(task);
    FindParms *fp = TaskGetFindBlock(task);
    if (!fp)
        return;
    // The pool must go before the memset, which wipes the only pointer to it held in this block.
    MemPoolDelete(fp->hitPool);
    std::memset(fp, 0, sizeof *fp);
    ParseState st;
    st.task = task;
    st.sess = sess;
    st.fp = fp;
    st.work = st.saved = text ? text : "";
    if (st.work.size() > kMaxOperands) {
        Fail(st, "FIND95", "parameter string too long, must be <= 255 characters.");
        // Emptying the text skips both the token loop and Complete, so the error just set is the
        // sole result.
        st.work.clear();
    }
    if (!st.work.empty()) {
        // The default direction, set before the loop so that a keyword can replace it.
        fp->occurrence = FIND_NEXT;
        while (!fp->error) {
            while (st.pos < st.work.size() && IsBlank(st.work[st.pos]))
                st.pos++;
            if (st.pos >= st.work.size() || !ParseToken(st))
                break;
        }
        if (!fp->error)
            Complete(st, expectedStrings, kind, stringRequired);
    }
    // Reached after success and failure alike, so a request to save does not carry over to the
    // next command.
    VarStorePut(sess, "ZFIND.SAVE", "");
}

} // namespace

// The parser of a given task; FindParseParms is its form for the current task.
void FindParseTaskParms(TaskRec *task, const char *text, int expectedStrings, int kind, int stringRequired)
{
    ParseInto(task, text, expectedStrings, kind, stringRequired);
}

void FindParseParms(SessionRec *sess, const char *text, int expectedStrings, int kind, int stringRequired)
{
    TaskRec *task = SessGetCurTask(sess);
    if (task)
        ParseInto(task, text, expectedStrings, kind, stringRequired);
    else
        VarStorePut(sess, "ZFIND.SAVE", "");
}

// Accepts operands that are one plain string of letters and digits: abc, 'abc' or C'abc'. Anything
// else returns false and leaves str untouched, though exact may already have been written.
bool FindPlainStringOperand(const char *text, std::string *str, int *exact)
{
    std::string t = text ? text : "";
    size_t first = t.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    t = t.substr(first, t.find_last_not_of(' ') - first + 1);
    *exact = 0;
    std::string body;
    // Three characters are the least for a prefix and two quotes; C'' passes this test with an
    // empty body and is turned down below.
    bool exactForm = t.size() >= 3 && (t[0] == 'C' || t[0] == 'c') && IsQuote(t[1]) && t.back() == t[1];
    if (exactForm) {
        body = t.substr(2, t.size() - 3);
        *exact = 1;
    } else if (t.size() >= 2 && IsQuote(t[0]) && t.back() == t[0]) {
        body = t.substr(1, t.size() - 2);
    } else {
        // A bare number is a column and a keyword is no string.
        if (IsDigits(t) || KeywordOf(Upper(t)))
            return false;
        body = t;
    }
    if (body.empty() || body.size() >= FIND_STR_SIZE - 1)
        return false;
    // This also turns down inner blanks and quotes, so an operand with several parts, such as 'a'
    // 'b', does not pass as one string.
    for (char c : body) {
        bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum)
            return false;
    }
    *str = body;
    return true;
}

// Turns digit pairs into bytes: "4a" gives 4 * 16 + 10 = 74. Returns 0, or -1 for an odd number of
// digits or a bad digit; count is then 0, though earlier pairs may already be in out. Empty text
// succeeds with 0 bytes. The caller provides room for half the digits, and no zero is appended.
int FindHexToBytes(const char *hexText, char *out, int32_t *count)
{
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    *count = 0;
    size_t len = std::strlen(hexText);
    if (len % 2)
        return -1;
    for (size_t i = 0; i < len; i += 2) {
        int hi = value(hexText[i]), lo = value(hexText[i + 1]);
        if (hi < 0 || lo < 0)
            return -1;
        out[i / 2] = static_cast<char>(hi * 16 + lo);
    }
    *count = static_cast<int32_t>(len / 2);
    return 0;
}

namespace {

// Compares as unsigned because char may be signed, and characters above 127 would then sort below
// the others. Both ends belong to the range.
bool InRange(unsigned char c, char lo, char hi)
{
    return c >= static_cast<unsigned char>(lo) && c <= static_cast<unsigned char>(hi);
}

// Both bytes must be letters, so two different characters that are not letters do not match here.
// The file's character set decides how letters are recognised and folded.
bool SameLetterIgnoringCase(const TaskRec *task, unsigned char a, unsigned char b)
{
    if (TaskGetCharsetFile(task) == CHARSET_EBCDIC)
        return EbcIsAlpha(a) && EbcIsAlpha(b) && EbcToUpper(a) == EbcToUpper(b);
    auto isAlpha = [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto up = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    return isAlpha(a) && isAlpha(b) && up(a) == up(b);
}

} // namespace

// Tests one text character against one picture character and returns 1 or 0. The class limits come
// from the task, while the picture character is compared as typed: "#" accepts 7 but not x, and
// "=" accepts anything.
int FindPictureMatch(const TaskRec *task, const char *textChar, const char *pictureChar)
{
    unsigned char c = static_cast<unsigned char>(*textChar);
    bool digit = InRange(c, TaskDigit0Char(task), TaskDigit9Char(task));
    bool lower = InRange(c, TaskLowerAChar(task), TaskLowerZChar(task));
    bool upper = InRange(c, TaskUpperAChar(task), TaskUpperZChar(task));
    bool blank = c == static_cast<unsigned char>(TaskBlankChar(task));
    switch (*pictureChar) {
    case '#': return digit;
    // Special characters: whatever is left after blanks, letters and digits are excluded.
    case '$': return !blank && !lower && !upper && !digit;
    case '-': return !digit;
    case '.': return c < 32 || c >= 127;
    case '<': return lower;
    case '=': return 1;
    case '>': return upper;
    case '@': return lower || upper;
    case '^': return !blank;
    default: break;
    }
    // A character without a class meaning stands for itself, and a letter matches in either case.
    unsigned char p = static_cast<unsigned char>(*pictureChar);
    return c == p || SameLetterIgnoringCase(task, c, p);
}
