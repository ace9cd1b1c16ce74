// Macro lexer: turns the block's source lines into its token list.
#include "macro/XmacLex.h"

#include <cctype>
#include <cstring>
#include <string>
#include "core/RouteTable.h"
#include "macro/CompBlk.h"

namespace {

// Turns the source lines of a CompBlk into tokens: XmacLex looks up the class of the current
// character and calls that class's scanner, which consumes input and adds at most one token
// through TokenAt. The scanners share their position in the block (curLine, bufPtr, col), and a
// null bufPtr or a nonzero errorCode ends the loop. A scanner that makes a token takes its Mark
// before the first Step, so the token carries the place where it began. The values below also
// index kScanners, so both orders must change together.
enum CharClass : uint8_t {
    CC_SKIP, CC_DIGIT, CC_IDSTART, CC_BLANK, CC_LINEEND, CC_EOT, CC_SINGLE, CC_PAIR, CC_SLASH, CC_QUOTE, CC_REFUSED
};

// Where a token began: its source line and column.
struct LexMark {
    // Kept with the column because Step can move curLine on before the token is made; TokenAt
    // takes the file and line number from here.
    const SourceLine *line;
    int32_t col;
};

struct CharClassTable {
    CharClass cls[256];
    CharClassTable()
    {
        // Characters not named below, such as other control characters and bytes from 0x80 up,
        // stay CC_SKIP and separate tokens without making one.
        memset(cls, CC_SKIP, sizeof cls);
        for (int c = '0'; c <= '9'; c++)
            cls[c] = CC_DIGIT;
        for (int c = 'A'; c <= 'Z'; c++)
            cls[c] = cls[c + 32] = CC_IDSTART;
        // These may start a word as well as continue it. The dot is among them, so "a.b" is one
        // identifier, and "1.5" gives the literal 1 followed by the identifier ".5".
        for (unsigned char c : std::string("$.@_"))
            cls[c] = CC_IDSTART;
        cls[' '] = cls['\t'] = CC_BLANK;
        cls['\n'] = cls['\r'] = CC_LINEEND;
        cls[0x1A] = CC_EOT;
        for (unsigned char c : std::string("(){}[]:;,"))
            cls[c] = CC_SINGLE;
        // Each character here needs a row in kPairs, because ScanPair searches that table without
        // an end test.
        for (unsigned char c : std::string("+-=><!*%&|"))
            cls[c] = CC_PAIR;
        cls['/'] = CC_SLASH;
        cls['"'] = cls['\''] = CC_QUOTE;
        for (unsigned char c : std::string("`\\^?~#"))
            cls[c] = CC_REFUSED;
    }
};

const CharClassTable kClasses;

struct SingleTok {
    char c;
    int32_t code;
};
const SingleTok kSingles[] = {{'(', OP_LPAREN}, {')', OP_RPAREN}, {'{', OP_LBRACE}, {'}', OP_RBRACE},
                              {'[', OP_LBRACKET}, {']', OP_RBRACKET}, {':', OP_COLON}, {';', OP_SEMI},
                              {',', OP_COMMA}};

// Operators of one or two characters: first, then up to two seconds with their codes, else alone.
struct PairTok {
    char first;
    char second1;
    int32_t code1;
    // 0 when the first character has just one two-character form.
    char second2;
    int32_t code2;
    int32_t alone; // 0: the first character may not stand alone
};
// "=>" and ">=" both give OP_GE. The bar has no code of its own, so a single one is reported as an
// error.
const PairTok kPairs[] = {
    {'+', '=', OP_ADDEQ, '+', OP_INC, OP_PLUS},   {'-', '=', OP_SUBEQ, '-', OP_DEC, OP_MINUS},
    {'=', '=', OP_EQ, '>', OP_GE, OP_ASSIGN},     {'>', '=', OP_GE, 0, 0, OP_GT},
    {'<', '=', OP_LE, 0, 0, OP_LT},               {'!', '=', OP_NE, 0, 0, OP_NOT},
    {'*', '=', OP_MULEQ, 0, 0, OP_STAR},          {'%', '=', OP_MODEQ, 0, 0, OP_PERCENT},
    {'&', '&', OP_ANDAND, 0, 0, OP_AMP},          {'|', '|', OP_OROR, 0, 0, 0},
};

struct RefusedChar {
    char c;
    const char *text;
};
const RefusedChar kRefused[] = {
    {'`', "APOSTROPHE not allowed outside literal."},
    {'\\', "BACKSLASH not allowed outside literal."},
    {'^', "CARET operator (bitwise XOR) not supported in this implementation."},
    {'?', "QUESTION-MARK operator (trinary 'if' EXP2) not supported in this implementation."},
    {'~', "TILDE operator (one's complement) not supported in this implementation."},
    {'#', "HASHMARK operator (preprocessor escape) not supported in this implementation."},
};

// Reserved words in byte order (the search stops at the first greater word).
struct ReservedWord {
    const char *word;
    int32_t code;
};
// Matching is case-sensitive: "TRUE" is reserved, "true" is an ordinary identifier. RW_LITWORD
// marks the words that ScanWord turns into literals with their text kept.
const ReservedWord kReserved[] = {
    {"BOOL", RW_BOOL},    {"BYTE", RW_CHAR},    {"FALSE", RW_LITWORD}, {"NULL", RW_LITWORD},
    {"TRUE", RW_LITWORD}, {"bool", RW_BOOL},    {"break", RW_BREAK},   {"case", RW_CASE},
    {"char", RW_CHAR},    {"const", RW_CONST},  {"default", RW_DEFAULT}, {"do", RW_DO},
    {"else", RW_ELSE},    {"for", RW_FOR},      {"if", RW_IF},         {"int", RW_INT},
    {"return", RW_RETURN}, {"switch", RW_SWITCH}, {"void", RW_VOID},   {"while", RW_WHILE},
};

// The cast keeps byte 0xFF (255) distinct from the -1 that means end of source.
int Cur(const CompBlk *blk)
{
    return blk->bufPtr ? static_cast<unsigned char>(*blk->bufPtr) : -1;
}

// The character after the current one, possibly on the next source line; -1 at the end.
int Peek(const CompBlk *blk)
{
    if (!blk->bufPtr)
        return -1;
    if (blk->bufPtr[1])
        return static_cast<unsigned char>(blk->bufPtr[1]);
    // The current line is used up, so the look-ahead passes over empty lines to the next one that
    // has text.
    for (auto *n = reinterpret_cast<const SourceLine *>(blk->curLine->link.next); n;
         n = reinterpret_cast<const SourceLine *>(n->link.next))
        if (n->text[0])
            return static_cast<unsigned char>(n->text[0]);
    return -1;
}

// Counts a column for whatever it passes, line feeds included, so code that crosses a line end
// must set col back to 1 itself.
void Step(CompBlk *blk)
{
    blk->col++;
    CompBlkStepBufPtr(blk);
}

LexMark Mark(const CompBlk *blk)
{
    return {blk->curLine, blk->col};
}

// Appends a token placed at the mark. A positive len reserves len + 1 bytes, filled only when text
// is given; with len 0, as for operators or an empty string literal, no buffer is allocated. The
// token joins the list last, so a failed allocation leaves no half-made entry there.
MacroToken *TokenAt(CompBlk *blk, const LexMark &m, int32_t type, int32_t code, const char *text, int32_t len)
{
    auto *tok = static_cast<MacroToken *>(CompBlkAlloc(blk, XPOOL_TOKENS, sizeof(MacroToken)));
    if (!tok) {
        XmacErrorAtLexer(blk, "out of memory making a token");
        return nullptr;
    }
    tok->type = type;
    tok->code = code;
    tok->line = m.line->line;
    tok->col = m.col;
    strcpy(tok->file, m.line->file);
    if (len > 0) {
        tok->text = static_cast<char *>(CompBlkAlloc(blk, XPOOL_TEXTS, len + 1));
        if (!tok->text) {
            XmacErrorAtLexer(blk, "out of memory making a token");
            return nullptr;
        }
        tok->textCap = len + 1;
        if (text)
            memcpy(tok->text, text, len);
    }
    ListAppend(&blk->tokens, &tok->link);
    return tok;
}

void ScanBlanks(CompBlk *blk)
{
    while (Cur(blk) == ' ' || Cur(blk) == '\t')
        Step(blk);
}

// A carriage return goes together with a line feed behind it, else alone.
void ScanLineEnd(CompBlk *blk)
{
    // Decided before stepping, since the pair can no longer be recognised once the carriage return
    // is passed.
    bool crlf = Cur(blk) == '\r' && Peek(blk) == '\n';
    Step(blk);
    if (crlf)
        Step(blk);
    blk->col = 1;
}

// Moves on without counting a column, unlike Step, so skipped characters do not shift the reported
// positions.
void ScanSkip(CompBlk *blk)
{
    CompBlkStepBufPtr(blk);
}

// Ends the whole scan, not just the line: text behind the 0x1A is never read. Inside a literal or
// comment that character is ordinary.
void ScanEndOfText(CompBlk *blk)
{
    blk->bufPtr = nullptr;
}

void ScanSingle(CompBlk *blk)
{
    int c = Cur(blk);
    for (const SingleTok &s : kSingles)
        if (s.c == c)
            TokenAt(blk, Mark(blk), TT_OPERATOR, s.code, nullptr, 0);
    Step(blk);
}

void ScanPair(CompBlk *blk)
{
    LexMark m = Mark(blk);
    int c = Cur(blk);
    const PairTok *p = kPairs;
    while (p->first != c)
        p++;
    // Read before the Step, which makes the second character the current one.
    int next = Peek(blk);
    Step(blk);
    if (next == p->second1 || (p->second2 && next == p->second2)) {
        Step(blk);
        TokenAt(blk, m, TT_OPERATOR, next == p->second1 ? p->code1 : p->code2, nullptr, 0);
    } else if (p->alone) {
        TokenAt(blk, m, TT_OPERATOR, p->alone, nullptr, 0);
    } else {
        // Step has already moved the column, so it is put back to that of the bar before the
        // report.
        blk->col = m.col;
        XmacErrorAtLexer(blk, "unary VERTICAL-BAR operator (bitwise OR) not supported in this implementation.");
    }
}

// A comment /* ... */ whose inner /* need their own */.
void ScanBlockComment(CompBlk *blk)
{
    LexMark m = Mark(blk);
    Step(blk);
    Step(blk);
    int depth = 1;
    while (depth > 0 && blk->errorCode == 0) {
        int c = Cur(blk);
        if (c < 0) {
            // Reported at the opening of the comment, as the end of the source would not show
            // which one was left open.
            XmacErrorOut(blk, m.line->file, m.line->line, m.col, "unexpected end of file");
            return;
        }
        int n = Peek(blk);
        if ((c == '/' && n == '*') || (c == '*' && n == '/')) {
            depth += c == '/' ? 1 : -1;
            Step(blk);
            Step(blk);
        } else if (c == '\n') {
            Step(blk);
            blk->col = 1;
        } else {
            Step(blk);
        }
    }
}

void ScanSlash(CompBlk *blk)
{
    int next = Peek(blk);
    if (next == '/') {
        // Stops in front of the line feed, leaving it to ScanLineEnd, which resets the column.
        while (Cur(blk) >= 0 && Cur(blk) != '\n')
            Step(blk);
    } else if (next == '*') {
        ScanBlockComment(blk);
    } else {
        LexMark m = Mark(blk);
        Step(blk);
        if (next == '=')
            Step(blk);
        TokenAt(blk, m, TT_OPERATOR, next == '=' ? OP_DIVEQ : OP_SLASH, nullptr, 0);
    }
}

// Refuses -1 first, as it would index before the table.
bool IsIdentChar(int c)
{
    return c >= 0 && (kClasses.cls[c] == CC_IDSTART || kClasses.cls[c] == CC_DIGIT);
}

// Collects characters while the test holds; reports the end of the source.
template <class Test> bool Collect(CompBlk *blk, std::string &out, size_t cap, Test test)
{
    while (test(Cur(blk))) {
        // Characters beyond the cap are consumed but dropped, so an overlong word is cut silently
        // rather than split into two tokens.
        if (out.size() < cap)
            out += static_cast<char>(Cur(blk));
        Step(blk);
    }
    // A word or number that touches the end of the source is an error even if complete; something,
    // such as a line feed, must follow it.
    if (Cur(blk) < 0) {
        XmacErrorAtLexer(blk, "unexpected end of file");
        return false;
    }
    return true;
}

// Keeps the digits as text and converts nothing. A sign is a separate operator, and "12AB" gives
// the literal 12 and then the identifier AB.
void ScanNumber(CompBlk *blk)
{
    LexMark m = Mark(blk);
    std::string digits;
    if (Collect(blk, digits, 1 << 20, [](int c) { return c >= '0' && c <= '9'; }))
        TokenAt(blk, m, TT_LITERAL, 0, digits.data(), static_cast<int32_t>(digits.size()));
}

const ReservedWord *FindReserved(const std::string &word)
{
    for (const ReservedWord &r : kReserved) {
        int cmp = strcmp(r.word, word.c_str());
        if (cmp == 0)
            return &r;
        // For "IF" the search passes BOOL, BYTE and FALSE and stops at NULL. A row out of order
        // could hide the words behind it.
        if (cmp > 0)
            break;
    }
    return nullptr;
}

void ScanWord(CompBlk *blk)
{
    LexMark m = Mark(blk);
    std::string word;
    if (!Collect(blk, word, XMAC_TEXT_MAX, IsIdentChar))
        return;
    const ReservedWord *r = FindReserved(word);
    auto len = static_cast<int32_t>(word.size());
    if (!r)
        TokenAt(blk, m, TT_IDENT, 0, word.data(), len);
    else if (r->code == RW_LITWORD)
        TokenAt(blk, m, TT_LITERAL, 0, word.data(), len);
    else
        TokenAt(blk, m, TT_RESERVED, r->code, nullptr, 0);
}

int HexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct SimpleEscape {
    char c;
    char value;
};
const SimpleEscape kEscapes[] = {{'"', '"'}, {'\'', '\''}, {'?', '?'}, {'\\', '\\'}, {'a', 7}, {'b', 8},
                                 {'f', 12},  {'n', 10},    {'r', 13},  {'t', 9},     {'v', 11}};

// The escape behind a backslash (current character); -1 after a report.
int ScanEscape(CompBlk *blk)
{
    Step(blk);
    int c = Cur(blk);
    for (const SimpleEscape &e : kEscapes) {
        if (e.c == c) {
            Step(blk);
            return static_cast<unsigned char>(e.value);
        }
    }
    if (c >= '0' && c <= '9') {
        XmacErrorAtLexer(blk, "octal form of escape sequence in string is not currently supported.");
        return -1;
    }
    if (c != 'x') {
        XmacErrorAtLexer(blk, "unknown form of escape sequence in string.");
        return -1;
    }
    Step(blk);
    int hi = HexValue(Cur(blk));
    // Exactly two digits are taken: "\x41" gives 4 * 16 + 1 = 65, and in "\x414" the last 4 is
    // ordinary text.
    int lo = hi < 0 ? -1 : HexValue(Peek(blk));
    if (hi < 0 || lo < 0) {
        XmacErrorAtLexer(blk, "hex digit must be in set 0-9 or A-F.");
        return -1;
    }
    if (hi == 0 && lo == 0) {
        XmacErrorAtLexer(blk, "character x'00' not allowed in string");
        return -1;
    }
    Step(blk);
    Step(blk);
    return hi * 16 + lo;
}

// One quoted part (current character the opening quote); false after a report.
bool ScanQuotedPart(CompBlk *blk, int quote, std::string &text)
{
    Step(blk);
    for (;;) {
        int c = Cur(blk);
        if (c < 0) {
            XmacErrorAtLexer(blk, "unexpected end of file");
            return false;
        }
        if (c == quote) {
            Step(blk);
            return true;
        }
        if (c == '\n' || c == '\r') {
            XmacErrorAtLexer(blk, "unexpected end of line parsing literal.");
            return false;
        }
        if (c == '\\') {
            c = ScanEscape(blk);
            if (c < 0)
                return false;
        } else {
            Step(blk);
        }
        if (text.size() >= XMAC_LITERAL_MAX) {
            XmacErrorAtLexer(blk, "quoted string length exceeds max internal buffer size");
            return false;
        }
        text += static_cast<char>(c);
    }
}

// Skips blanks and line ends behind a literal; false at the end of the source.
bool SkipAfterLiteral(CompBlk *blk)
{
    for (;;) {
        int c = Cur(blk);
        if (c == ' ' || c == '\t') {
            Step(blk);
        } else if (c == '\n' || c == '\r') {
            ScanLineEnd(blk);
        } else if (c < 0) {
            XmacErrorAtLexer(blk, "unexpected end of file");
            return false;
        } else {
            return true;
        }
    }
}

void ScanLiteral(CompBlk *blk)
{
    LexMark m = Mark(blk);
    int quote = Cur(blk);
    std::string text;
    do {
        if (!ScanQuotedPart(blk, quote, text) || !SkipAfterLiteral(blk))
            return;
    } while (Cur(blk) == quote);
    // Tested after the skipping, so a letter or digit is refused even when blanks or line ends
    // separate it from the literal.
    if (isalnum(Cur(blk))) {
        XmacErrorAtLexer(blk, "unexpected alphanumeric following quoted string.");
        return;
    }
    TokenAt(blk, m, TT_LITERAL, 0, text.data(), static_cast<int32_t>(text.size()));
}

// Does not consume the character; the loop in XmacLex ends because the report sets errorCode.
void ScanRefused(CompBlk *blk)
{
    int c = Cur(blk);
    for (const RefusedChar &r : kRefused)
        if (r.c == c)
            XmacErrorAtLexer(blk, "%s", r.text);
}

using Scanner = void (*)(CompBlk *);
// The code serves the compile-time order check; XmacLex uses only the function.
struct ScanRoute {
    CharClass code;
    Scanner run;
};

// One scanner per character class, in class order, so that a class indexes its own row.
constexpr ScanRoute kScanners[] = {
    {CC_SKIP, ScanSkip},     {CC_DIGIT, ScanNumber},   {CC_IDSTART, ScanWord},   {CC_BLANK, ScanBlanks},
    {CC_LINEEND, ScanLineEnd}, {CC_EOT, ScanEndOfText}, {CC_SINGLE, ScanSingle}, {CC_PAIR, ScanPair},
    {CC_SLASH, ScanSlash},   {CC_QUOTE, ScanLiteral},  {CC_REFUSED, ScanRefused},
};
// CC_REFUSED must stay the last class for this count to hold.
static_assert(sizeof kScanners / sizeof kScanners[0] == CC_REFUSED + 1, "one scanner per character class");
static_assert(RouteRowsFollowCodes(kScanners), "the scanners follow the character classes' order");

} // namespace

// Places the token at the current position and appends it to the list, with room for textLen
// characters that are left unfilled here.
MacroToken *TokenNew(CompBlk *blk, int32_t type, int32_t code, int32_t textLen)
{
    return TokenAt(blk, Mark(blk), type, code, nullptr, textLen);
}

void XmacLex(CompBlk *blk)
{
    blk->curLine = reinterpret_cast<SourceLine *>(SListFirst(&blk->lines));
    // Leading empty lines are passed over so that bufPtr starts on a real character; with no text
    // at all it is null and no token is made.
    while (blk->curLine && !blk->curLine->text[0])
        blk->curLine = reinterpret_cast<SourceLine *>(blk->curLine->link.next);
    blk->col = 1;
    blk->bufPtr = blk->curLine ? blk->curLine->text : nullptr;
    while (blk->bufPtr && blk->errorCode == 0)
        kScanners[kClasses.cls[static_cast<unsigned char>(*blk->bufPtr)]].run(blk);
}
