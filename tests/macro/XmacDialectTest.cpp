// Macro sources run end to end: the variables each leaves, or the error file it writes.
#include <ostream>
#include <string>
#include <utility>
#include <vector>
#include "MacroTestSupport.h"

namespace {

// Runs small macro sources through the whole path from file to finished run and compares the
// outcome with a table entry. The tables group the cases by subject, and each is bound to the one
// parametrised test at the end, which writes the source with Run, then reads the error file and
// the captured variables. A null error means the run must succeed; otherwise the report's file,
// position and text must match. The listed variables are checked either way, so a case can also
// pin what a failed run had done before it stopped.
struct MacroCase {
    const char *title;
    const char *source;
    std::vector<std::pair<std::string, std::string>> expect; // variable, value
    const char *error = nullptr; // the first report's text; null when the run must succeed
    // Counted from 1, like the column, and looked at only when error is set.
    int line = 0;
    int col = -1; // -1: any column
    // Trailing fields may be left out. A case that needs arguments but expects success must spell
    // out nullptr, 0 and -1 first to reach this one.
    const char *args = "";
};

// Shows a case by its title in test output.
void PrintTo(const MacroCase &c, std::ostream *os)
{
    *os << c.title;
}

// Splits a text at its line feeds (a report may hold several lines).
std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> out;
    size_t start = 0;
    // Empty lines are kept: the BOOL message with its two line feeds in a row gives three parts,
    // the middle one empty, just as the error file holds them.
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    // The rest after the last line feed is added even when empty, so the result has at least one
    // element and the test may use msg[0] without a check.
    out.push_back(text.substr(start));
    return out;
}

// Operators apply strictly left to right: 2 + 3 * 4 is 5 * 4 = 20. Results keep 32 bits: 65536 *
// 65536 is 2^32, which leaves 0, and + 7 makes 7. Whether an empty operand is allowed depends on
// what ran before: b + 1 fails as the first statement, but after c = 5 has put a text in RESULT, b
// counts as 0 and the sum is 1. Arithmetic errors point at the operator (column 11 in a = a / 0),
// type errors at the target (column 5).
const MacroCase kValueCases[] = {
    {"an INT takes the sum and RESULT keeps it",
     "int a;\nchar *s;\nchar *r;\nvoid main(void)\n{\n    a = 4 + 3;\n    r = RESULT;\n    s = 1 + 1;\n}\n",
     {{"a", "7"}, {"r", "7"}, {"s", "2"}}},
    {"arithmetic has no precedence", "int x;\nvoid main(void)\n{\n    x = 2 + 3 * 4;\n}\n", {{"x", "20"}}},
    {"a leading minus makes a negative literal", "int x;\nvoid main(void)\n{\n    x = -5 + 2;\n}\n", {{"x", "-3"}}},
    {"a minus after an operator is refused", "int x;\nvoid main(void)\n{\n    x = 2 + -5;\n}\n", {},
     "RHS arithmetic operation must be string, variable, function call, or expression", 4, 13},
    {"division and remainder truncate toward zero",
     "int a;\nint b;\nvoid main(void)\n{\n    a = 7 / 2;\n    b = -7 % 2;\n}\n", {{"a", "3"}, {"b", "-1"}}},
    {"32-bit results wrap and INT_MIN / -1 is safe",
     "int a;\nint b;\nint c;\nint m = -1;\nvoid main(void)\n{\n    a = 2147483647 + 1;\n    b = -2147483648 / m;\n"
     "    c = -2147483648 % m;\n}\n",
     {{"a", "-2147483648"}, {"b", "-2147483648"}, {"c", "0"}}},
    {"a product wraps to 32 bits", "int a;\nvoid main(void)\n{\n    a = 65536 * 65536 + 7;\n}\n", {{"a", "7"}}},
    {"a leading plus before a number is dropped", "int x;\nvoid main(void)\n{\n    x = +5 + 1;\n}\n", {{"x", "6"}}},
    {"dividing by zero is a run-time error", "int a;\nvoid main(void)\n{\n    a = 1;\n    a = a / 0;\n}\n", {},
     "RUNTIME: can not divide by zero", 5, 11},
    {"an int keeps its text as typed and compares as a number",
     "int x;\nchar *r;\nvoid main(void)\n{\n    x = 007;\n    if (x == 7) r = \"eq\";\n}\n",
     {{"x", "007"}, {"r", "eq"}}},
    {"a string variable compares as text",
     "char *s;\nchar *r;\nvoid main(void)\n{\n    s = \"05\";\n    if (s == 5) r = \"eq\"; else r = \"ne\";\n}\n",
     {{"r", "ne"}}},
    {"NULL is the text NULL", "char *s;\nvoid main(void)\n{\n    s = NULL;\n}\n", {{"s", "NULL"}}},
    {"arithmetic on an empty value before RESULT held a text", "int a;\nint b;\nvoid main(void)\n{\n    a = b + 1;\n}\n",
     {}, "RUNTIME: can not do arithmetic on null value", 5, 11},
    {"an empty operand is 0 once RESULT held a text",
     "int a;\nint b;\nint c;\nvoid main(void)\n{\n    c = 5;\n    a = b + 1;\n}\n", {{"a", "1"}}},
    {"an assignment leaves its value in RESULT",
     "int x;\nint y = 4;\nchar *r;\nvoid main(void)\n{\n    x = y + 1;\n    r = RESULT;\n}\n",
     {{"x", "5"}, {"r", "5"}, {"RESULT", "5"}}},
    {"a bool takes only TRUE or FALSE", "BOOL b;\nvoid main(void)\n{\n    b = \"true\";\n}\n", {},
     "RUNTIME: BOOL can only be set to TRUE or FALSE\n\n'true' is not allowed", 4, 5},
    {"an int takes only integer texts", "int i;\nvoid main(void)\n{\n    i = \"abc\";\n}\n", {},
     "RUNTIME: type INT may only be set to an integer number", 4, 5},
    {"an int takes the empty text and a lone minus",
     "int i;\nint j;\nvoid main(void)\n{\n    i = \"\";\n    j = \"-\";\n}\n", {{"i", ""}, {"j", "-"}}},
    {"RESULT follows the bool rule", "void main(void)\n{\n    RESULT = 5;\n}\n", {},
     "RUNTIME: BOOL can only be set to TRUE or FALSE\n\n'5' is not allowed", 3, 5},
    {"const takes its literal and refuses changes",
     "int const LIMIT = 10;\nint x;\nvoid main(void)\n{\n    x = LIMIT;\n    LIMIT = 2;\n}\n", {},
     "CONST variable can not be altered", 6, 5},
    {"global initialisers run before the entry function",
     "int count;\nint x = 3;\ncount = 5;\nvoid main(void)\n{\n    x = x + count;\n}\n", {{"x", "8"}, {"count", "5"}}},
    {"a declaration list declares each name", "int a, b, c;\nvoid main(void)\n{\n    a = 1;\n    b = 2;\n    c = 3;\n}\n",
     {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
    {"argc and argv hold the words, quoted ones with their quotes", "void main(void)\n{\n}\n",
     {{"argc", "4"}, {"argv[1]", "a"}, {"argv[2]", "'b c'"}, {"argv[3]", "\"d e\""}}, nullptr, 0, -1,
     "a 'b c' \"d e\""},
};

// The function nosuch exists nowhere, so calling it would end the run with an error; the cases
// that name it pass only if that part is skipped. A true side before || settles the whole
// condition, even the && further on. With a = 0, b = 2 and c = 4 the first test fails, || goes on
// to b == 2, which holds, and && then asks c == 3, which fails: F. The type of the left side picks
// the comparison: INT x = 5 equals "05" and is greater than "abc", which reads as 0.
const MacroCase kConditionCases[] = {
    {"a declared INT compares as a number with whatever stands on the right",
     "int x;\nchar *a;\nchar *b;\nchar *c;\nchar *d;\nvoid main(void)\n{\n    x = 5;\n"
     "    if (x == \"05\") a = \"T\"; else a = \"F\";\n    if (x > \"abc\") b = \"T\"; else b = \"F\";\n"
     "    if (x) c = \"T\"; else c = \"F\";\n    x = 0;\n    if (x != 0 + 0) d = \"T\"; else d = \"F\";\n}\n",
     {{"a", "T"}, {"b", "T"}, {"c", "T"}, {"d", "F"}}},
    {"or decides without looking further",
     "int a;\nchar *r;\nvoid main(void)\n{\n    a = 1;\n"
     "    if (a == 1 || nosuch(1) == 2 && nosuch(2) == 3) r = \"T\"; else r = \"F\";\n}\n",
     {{"r", "T"}}},
    {"and decides without looking further",
     "int a;\nchar *r;\nvoid main(void)\n{\n    a = 0;\n"
     "    if (a == 1 && nosuch(1) == 2) r = \"T\"; else r = \"F\";\n}\n",
     {{"r", "F"}}},
    {"connectors are taken left to right",
     "int a;\nint b;\nint c;\nchar *r;\nvoid main(void)\n{\n    a = 0;\n    b = 2;\n    c = 4;\n"
     "    if (a == 1 || b == 2 && c == 3) r = \"T\"; else r = \"F\";\n}\n",
     {{"r", "F"}}},
    {"! tests the opposite truth",
     "BOOL f;\nchar *r;\nchar *q;\nvoid main(void)\n{\n    f = FALSE;\n    if (!f) r = \"neg\";\n"
     "    if (f) q = \"pos\"; else q = \"no\";\n}\n",
     {{"r", "neg"}, {"q", "no"}}},
    {"bools have no order", "BOOL f;\nvoid main(void)\n{\n    f = TRUE;\n    if (f > FALSE) f = FALSE;\n}\n", {},
     "RUNTIME: can not use '>' to compare boolean values", 5, 9},
    {"an int alone tests for non-zero",
     "int n;\nchar *r;\nvoid main(void)\n{\n    n = 0;\n    if (n) r = \"T\"; else r = \"F\";\n}\n", {{"r", "F"}}},
    {"a string alone tests for non-empty",
     "char *s;\nchar *r;\nvoid main(void)\n{\n    if (s) r = \"T\"; else r = \"F\";\n}\n", {{"r", "F"}}},
    {"x=>y reads as x >= y",
     "int x;\nchar *r;\nvoid main(void)\n{\n    x = 3;\n    if (x=>3) r = \"ge\";\n}\n", {{"r", "ge"}}},
};

// x *= 1 + 1 becomes x = x * 1 + 1, so 2 gives 3 and not 4. The empty while body is special: bump
// returns 1 each time, so an ordinary loop would never end, yet n stays at 1. Using a[2] creates
// elements 0 to 2, and those not set stay empty. The k = 1 before a[2]++ matters, since it puts a
// text in RESULT and so lets the empty element count as 0, then go to 1 and 2. Element 120 makes
// the array grow past two chunks of 50; 70000 is beyond the limit of 65536.
const MacroCase kStatementCases[] = {
    {"while with ++ counts", "int i;\nint n;\nvoid main(void)\n{\n    i = 0;\n    n = 0;\n"
                             "    while (i < 5)\n    {\n        i++;\n        n += 2;\n    }\n}\n",
     {{"i", "5"}, {"n", "10"}}},
    {"a while with an empty body runs its condition once",
     "int n = 0;\nvoid main(void)\n{\n    while (bump() == 1) ;\n}\nint bump(void)\n{\n    n = n + 1;\n"
     "    return (1);\n}\n",
     {{"n", "1"}}},
    {"op= rewrites to x = x op y, left to right",
     "int x;\nint y;\nvoid main(void)\n{\n    x = 2;\n    x *= 1 + 1;\n    y = 10;\n    y %= 4;\n}\n",
     {{"x", "3"}, {"y", "2"}}},
    {"++ and -- before and after", "int i;\nvoid main(void)\n{\n    i = 5;\n    i++;\n    ++i;\n    i--;\n    --i;\n"
                                   "    --i;\n}\n",
     {{"i", "4"}}},
    {"++ on an array element grows the array",
     "int a[];\nint k;\nvoid main(void)\n{\n    k = 1;\n    a[2]++;\n    a[2]++;\n}\n",
     {{"a.count", "3"}, {"a[2]", "2"}, {"a[0]", ""}}},
    {"setting element 120 makes 121 elements", "char *a[];\nvoid main(void)\n{\n    a[120] = \"x\";\n}\n",
     {{"a.count", "121"}, {"a[120]", "x"}, {"a[119]", ""}}},
    {"a negative subscript is a run-time error", "char *a[];\nvoid main(void)\n{\n    a[-1] = \"x\";\n}\n", {},
     "RUNTIME: array subscript '-1' is not a number of 0 or more", 4, 5},
    {"a subscript that is not a number is a run-time error",
     "char *a[];\nvoid main(void)\n{\n    a[\"x\"] = \"y\";\n}\n", {},
     "RUNTIME: array subscript 'x' is not a number of 0 or more", 4, 5},
    {"an array has a size limit", "char *a[];\nvoid main(void)\n{\n    a[70000] = \"x\";\n}\n", {},
     "RUNTIME: array subscript 70000 exceeds the limit of 65536 elements", 4, 5},
    {"return ends a void function early", "int x;\nvoid main(void)\n{\n    x = 1;\n    return;\n    x = 2;\n}\n",
     {{"x", "1"}}},
    {"int main may return nothing", "int main(void)\n{\n    return;\n}\n", {{"RESULT", ""}}},
    {"a lone carriage return does not eat the next character", "int x;\nint y;\nvoid main(void)\n{\n    x = 1;\ry = 2;\n}\n",
     {{"x", "1"}, {"y", "2"}}},
    {"CR LF line ends", "int x;\r\nvoid main(void)\r\n{\r\n    x = 1;\r\n}\r\n", {{"x", "1"}}},
    {"a source may end in } without a line end", "int x;\nvoid main(void)\n{\n    x = 1;\n}", {{"x", "1"}}},
};

// Entries are tried in order and default matches at once, so with x = 2 a case 2 placed after it
// is not reached. The value 02 matches case 2 because both are compared as numbers; as texts they
// would differ. An empty s follows the same rule as in arithmetic: it goes to default while RESULT
// has held no text, but after r = "x" it equals 0 and picks case 0. In the fall-through case q
// must stay empty, which shows that the second group did not run.
const MacroCase kSwitchCases[] = {
    {"entries after a default are never tried",
     "int x;\nchar *r;\nvoid main(void)\n{\n    x = 2;\n    switch (x)\n    {\n    case 1: r = \"one\"; break;\n"
     "    default: r = \"default\"; break;\n    case 2: r = \"two\"; break;\n    }\n}\n",
     {{"r", "default"}}},
    {"no falling through",
     "int x;\nchar *r;\nchar *q;\nvoid main(void)\n{\n    x = 1;\n    switch (x)\n    {\n"
     "    case 1: r = \"one\"; break;\n    case 2: q = \"two\"; break;\n    }\n}\n",
     {{"r", "one"}, {"q", ""}}},
    {"several values, compared as numbers when all digits",
     "int x;\nchar *r;\nvoid main(void)\n{\n    x = 02;\n    switch (x)\n    {\n"
     "    case 1, 2, 3: r = \"small\"; break;\n    default: r = \"big\"; break;\n    }\n}\n",
     {{"r", "small"}}},
    {"an empty value before RESULT held a text runs the default",
     "char *s;\nchar *r;\nvoid main(void)\n{\n    switch (s)\n    {\n    case 0: r = \"zero\"; break;\n"
     "    default: r = \"dflt\"; break;\n    }\n}\n",
     {{"r", "dflt"}}},
    {"an empty value equals 0 once RESULT held a text",
     "char *s;\nchar *r;\nvoid main(void)\n{\n    r = \"x\";\n    switch (s)\n    {\n    case 0: r = \"zero\"; break;\n"
     "    default: r = \"dflt\"; break;\n    }\n}\n",
     {{"r", "zero"}}},
    {"text values and a negative number",
     "char *s;\nchar *r;\nvoid main(void)\n{\n    s = \"-1\";\n    switch (s)\n    {\n"
     "    case \"abc\": r = \"abc\"; break;\n    case -1: r = \"minus\"; break;\n    }\n}\n",
     {{"r", "minus"}}},
};

// The numbers are chosen so that shared storage would show. add(twice(1), twice(2)) must be 2 + 4
// = 6; if both arguments read the last RESULT it would be 8. sub(6, 3) gives 3, and one shared
// temporary would give 0. In walk(3) each call adds its own mine after the inner call returns, 0 +
// 10 + 20 + 30 = 60. Function rec has a parameter, so its 16th activation is refused and count
// stays 15; spin has no variables and meets a different limit. With too few arguments the body
// does not start, so done stays empty.
const MacroCase kFunctionCases[] = {
    {"recursion", "int x;\nvoid main(void)\n{\n    x = fact(5);\n}\nint fact(int n)\n{\n    if (n <= 1) return (1);\n"
                  "    return (n * fact(n - 1));\n}\n",
     {{"x", "120"}}},
    {"two call arguments keep their own values",
     "int x;\nvoid main(void)\n{\n    x = add(twice(1), twice(2));\n}\nint add(int a, int b)\n{\n    return (a + b);\n}\n"
     "int twice(int n)\n{\n    return (n + n);\n}\n",
     {{"x", "6"}}},
    {"arithmetic arguments keep their own values",
     "int x;\nint a = 1;\nvoid main(void)\n{\n    x = sub(a + 5, a + 2);\n}\nint sub(int p, int q)\n{\n"
     "    return (p - q);\n}\n",
     {{"x", "3"}}},
    {"a caller's variables survive its recursive calls",
     "int sum = 0;\nvoid main(void)\n{\n    walk(3);\n}\nvoid walk(int n)\n{\n    int mine;\n    mine = n * 10;\n"
     "    if (n > 0) walk(n - 1);\n    sum = sum + mine;\n}\n",
     {{"sum", "60"}}},
    {"a function with variables is active at most 15 times",
     "int count;\nvoid main(void)\n{\n    rec(1);\n}\nvoid rec(int n)\n{\n    count = n;\n    rec(n + 1);\n}\n",
     {{"count", "15"}}, "RUNTIME: stack overflow, check for recursion or circularity.", 9, 5},
    {"recursion without variables runs out of PSWs", "void main(void)\n{\n    spin();\n}\nvoid spin(void)\n{\n    spin();\n}\n",
     {}, "RUNTIME: out of PSWs, look for infinite recursion or circularity", 7, 5},
    {"one argument too many", "void main(void)\n{\n    f(1, 2);\n}\nvoid f(int a)\n{\n}\n", {},
     "RUNTIME: more parms passed than required", 3, 5},
    {"one argument too few", "int done;\nvoid main(void)\n{\n    f(1);\n}\nvoid f(int a, int b)\n{\n    done = 1;\n}\n",
     {{"done", ""}}, "RUNTIME: fewer parms passed than required", 4, 5},
    {"an unknown function", "void main(void)\n{\n    nosuch();\n}\n", {}, "RUNTIME: unknown function", 3, 5},
    {"arrays pass to STRPARSE only",
     "char *line;\nchar *words[];\nvoid main(void)\n{\n    STRPARSE(line, words);\n    myfunc(words);\n}\n"
     "void myfunc(char *w)\n{\n}\n",
     {}, "Not allowed to pass arrays to user written functions.", 6, 12},
    {"a call as a statement keeps the value in RESULT",
     "char *r;\nvoid main(void)\n{\n    nine();\n    r = RESULT;\n}\nint nine(void)\n{\n    return (9);\n}\n",
     {{"r", "9"}}},
};

const MacroCase kLexerCases[] = {
    {"adjacent literals join across lines", "char *s;\nvoid main(void)\n{\n    s = \"a\"\n        \"b\";\n}\n", {{"s", "ab"}}},
    {"escapes", "char *s;\nvoid main(void)\n{\n    s = \"\\x41\\t\\\\\";\n}\n", {{"s", "A\t\\"}}},
    {"comments nest", "int x;\n/* a /* b */ c */\nvoid main(void)\n{\n    x = 1; // done\n}\n", {{"x", "1"}}},
    {"an open nested comment", "int x;\n/* a /* b */\nvoid main(void)\n{\n}\n", {}, "unexpected end of file", 2, 1},
    {"reserved words count only in their spellings",
     "int If;\nint WHILE;\nvoid main(void)\n{\n    If = 1;\n    WHILE = 2;\n}\n", {{"If", "1"}, {"WHILE", "2"}}},
    {"a tab is one column", "void main(void)\n{\n\tcount = 1;\n}\n", {}, "'count' variable not declared", 3, 2},
    {"a byte from 80 up is skipped without a column", "void main(void)\n{\n\xE9" "count = 1;\n}\n", {},
     "'count' variable not declared", 3, 1},
    {"a word at the very end", "void main(void)\n{\n}\nint", {}, "unexpected end of file", 4, 4},
    {"a literal followed by a word", "char *s;\nvoid main(void)\n{\n    s = \"a\"\n    s = \"b\";\n}\n", {},
     "unexpected alphanumeric following quoted string.", 5, 5},
    {"a literal cut by the line end", "char *s;\nvoid main(void)\n{\n    s = \"ab\n\";\n}\n", {},
     "unexpected end of line parsing literal.", 4, 12},
    {"an octal escape", "char *s;\nvoid main(void)\n{\n    s = \"\\101\";\n}\n", {},
     "octal form of escape sequence in string is not currently supported.", 4, 11},
    {"a bad hex escape", "char *s;\nvoid main(void)\n{\n    s = \"\\xG1\";\n}\n", {}, "hex digit must be in set 0-9 or A-F.",
     4, 12},
    {"a zero byte escape", "char *s;\nvoid main(void)\n{\n    s = \"\\x00\";\n}\n", {}, "character x'00' not allowed in string",
     4, 12},
    {"an unknown escape", "char *s;\nvoid main(void)\n{\n    s = \"\\q\";\n}\n", {}, "unknown form of escape sequence in string.",
     4, 11},
    {"a backquote", "void main(void)\n{\n    `\n}\n", {}, "APOSTROPHE not allowed outside literal.", 3, 5},
    {"a backslash", "void main(void)\n{\n    \\\n}\n", {}, "BACKSLASH not allowed outside literal.", 3, 5},
    {"a caret", "void main(void)\n{\n    ^\n}\n", {}, "CARET operator (bitwise XOR) not supported in this implementation.", 3, 5},
    {"a question mark", "void main(void)\n{\n    ?\n}\n", {},
     "QUESTION-MARK operator (trinary 'if' EXP2) not supported in this implementation.", 3, 5},
    {"a tilde", "void main(void)\n{\n    ~\n}\n", {}, "TILDE operator (one's complement) not supported in this implementation.",
     3, 5},
    {"a hash mark", "#define X 1\nvoid main(void)\n{\n}\n", {},
     "HASHMARK operator (preprocessor escape) not supported in this implementation.", 1, 1},
    {"a single bar", "void main(void)\n{\n    a | b;\n}\n", {},
     "unary VERTICAL-BAR operator (bitwise OR) not supported in this implementation.", 3, 7},
};

const MacroCase kParserCases[] = {
    {"an empty parameter list", "void f()\n{\n}\n", {}, "expected VOID or TYPE and parameter", 1, 8},
    {"for is refused", "int i;\nvoid main(void)\n{\n    for (i = 0; i < 3; i++) ;\n}\n", {},
     "small 'C' does not handle this construction", 4, 5},
    {"an int function without return", "int f(void)\n{\n}\n", {}, "'return(...)' expected but not found", 1, 1},
    {"function names are upper-cased", "void Show(void)\n{\n}\nvoid SHOW(void)\n{\n}\n", {}, "duplicate function name", 4, 6},
    {"a case value must be a literal",
     "int x;\nvoid main(void)\n{\n    switch (x)\n    {\n    case x: break;\n    }\n}\n", {},
     "case value must be constant expression", 6, 10},
    {"too many case values",
     "int x;\nvoid main(void)\n{\n    switch (x)\n    {\n    case 1,2,3,4,5,6,7,8,9,10,11: break;\n    }\n}\n", {},
     "too many CASE values", 6, 31},
    {"a case group must end with break",
     "int x;\nvoid main(void)\n{\n    switch (x)\n    {\n    case 1: x = 2;\n    }\n}\n", {},
     "'break' expected at end of case group", 7, 5},
    {"case outside a switch", "void main(void)\n{\n    case 1: ;\n}\n", {}, "CASE found but no SWITCH pending.", 3, 5},
    {"break outside a switch", "void main(void)\n{\n    break;\n}\n", {}, "'break' found without preceding 'case'", 3, 5},
    {"an undeclared variable", "void main(void)\n{\n    count = 1;\n}\n", {}, "'count' variable not declared", 3, 5},
    {"a missing semicolon", "int x;\nvoid main(void)\n{\n    x = 1\n}\n", {}, "expected element of expression", 5, 1},
    {"a statement without semicolon before a word", "int x;\nvoid main(void)\n{\n    x = 1 return;\n}\n", {},
     "expected semicolon", 4, 11},
    {"a call among the global statements", "int x;\nx = 1;\nf();\nvoid f(void)\n{\n}\n", {},
     "Function call not allowed in global var section.", 3, 1},
    {"a brace where a function should begin", "}\n", {}, "'}' found without matching '{'", 1, 1},
    {"else without if", "void main(void)\n{\n    else ;\n}\n", {}, "missing '}'", 3, 5},
    {"char needs *", "char s;\nvoid main(void)\n{\n}\n", {}, "pointer to ('*') required with this var type", 1, 6},
    {"int refuses *", "int *i;\nvoid main(void)\n{\n}\n", {}, "pointer to ('*') not allowed with this var type", 1, 5},
    {"a void function cannot return a value", "void main(void)\n{\n    return (1);\n}\n", {},
     "function prototype specifies VOID return, but 'return(...)' found", 3, 5},
    {"a local named like a global", "int x;\nvoid main(void)\n{\n    int x;\n}\n", {},
     "Local variable 'x' is duplicate of global variable.", 4, 9},
    {"a parameter named like a global", "int x;\nvoid main(int x)\n{\n}\n", {},
     "Parameter variable 'x' is duplicate of global variable.", 2, 15},
    {"an initialiser cannot call", "void main(void)\n{\n    int n = f();\n}\nint f(void)\n{\n    return (1);\n}\n", {},
     "Not allowed to auto initialize var with function call.", 3, 13},
    {"a leading * in an expression", "int x;\nvoid main(void)\n{\n    x = * 2;\n}\n", {},
     "'*' arithmetic operator must be preceded by left hand side value", 4, 9},
    {"a relational operator without left side", "int x;\nvoid main(void)\n{\n    if (== 1) x = 1;\n}\n", {},
     "expected left hand side of conditional expression", 4, 9},
    {"two operands without relation", "int x;\nvoid main(void)\n{\n    if (x 1) x = 1;\n}\n", {},
     "expected relational operator", 4, 11},
    {"op= needs a subscript of one token", "int a[];\nint k;\nvoid main(void)\n{\n    a[k + 1] += 2;\n}\n", {},
     "variable expected before operation", 5, 5},
};

// Assignments v = a op b, INT comparisons and loops that call nothing run in
// a direct form (numbers held outside the variables for whole turns): each
// case pins what the general way leaves behind.
const MacroCase kDirectFormCases[] = {
    {"a counting loop leaves its variables and RESULT as each statement would",
     "int i;\nint s;\nint k = 3;\nvoid main(void)\n{\n    i = 0;\n    s = 0;\n    while (i < 1000)\n    {\n"
     "        s = s + k;\n        i = i + 1;\n    }\n}\n",
     {{"i", "1000"}, {"s", "3000"}, {"RESULT", "1000"}}},
    {"each relation against a variable, a literal and nothing ends the loop where it should",
     "int i;\nint j;\nint n = 7;\nint m;\nvoid main(void)\n{\n    i = 0;\n    while (i <= n) i = i + 1;\n"
     "    j = 10;\n    while (j != 3) j = j - 1;\n    m = 5;\n    while (m) m = m - 1;\n}\n",
     {{"i", "8"}, {"j", "3"}, {"m", "0"}}},
    {"an INT last written as text by a built-in is read as its number",
     "int n;\nint i;\nvoid main(void)\n{\n    n = 5;\n    i = 0;\n    while (i < 2)\n    {\n        n = n + 1;\n"
     "        i = i + 1;\n    }\n    STRCPY(n, \"40\");\n    i = 0;\n    while (i < 2)\n    {\n        n = n + 1;\n"
     "        i = i + 1;\n    }\n}\n",
     {{"n", "42"}, {"i", "2"}}},
    {"an INT holding 007 counts on from 7",
     "int x;\nvoid main(void)\n{\n    x = 007;\n    while (x < 10) x = x + 1;\n}\n", {{"x", "10"}}},
    {"a char* variable takes the number of v = v + k",
     "char *s;\nchar *t;\nint i;\nvoid main(void)\n{\n    s = \"7\";\n    s = s + 1;\n    t = \"abc\";\n"
     "    i = 0;\n    while (i < 3)\n    {\n        t = t + 2;\n        i = i + 1;\n    }\n}\n",
     {{"s", "8"}, {"t", "6"}}},
    {"a BOOL target of v = a + k keeps its type rule",
     "BOOL b;\nint a;\nvoid main(void)\n{\n    a = 1;\n    b = a + 1;\n}\n", {},
     "RUNTIME: BOOL can only be set to TRUE or FALSE\n\n'2' is not allowed", 6, 5},
    {"2147483647 + 1 wraps in v = v + k and in a loop",
     "int a;\nint b;\nint i;\nvoid main(void)\n{\n    a = 2147483647;\n    a = a + 1;\n    b = 2147483646;\n"
     "    i = 0;\n    while (i < 3)\n    {\n        b = b + 1;\n        i = i + 1;\n    }\n}\n",
     {{"a", "-2147483648"}, {"b", "-2147483647"}}},
    {"dividing by zero on a later turn reports there and keeps the values before it",
     "int i;\nint z;\nint d;\nvoid main(void)\n{\n    i = 0;\n    while (i < 100)\n    {\n        i = i + 1;\n"
     "        z = i - 5;\n        d = i / z;\n    }\n}\n",
     {{"i", "5"}, {"z", "0"}, {"d", "-4"}, {"RESULT", "0"}}, "RUNTIME: can not divide by zero", 11, 15},
    {"an empty operand in a loop before RESULT held a text is refused",
     "int a;\nint b;\nint i;\nvoid main(void)\n{\n    while (i < 3)\n        a = b + 1;\n}\n", {},
     "RUNTIME: can not do arithmetic on null value", 7, 15},
    {"a local in a recursive function is the current call's own",
     "int r;\nvoid main(void)\n{\n    r = f(3);\n}\nint f(int n)\n{\n    int k;\n    int m;\n    k = 0;\n"
     "    while (k < n) k = k + 1;\n    if (n > 0)\n    {\n        m = n - 1;\n        k = k + f(m);\n    }\n"
     "    return (k);\n}\n",
     {{"r", "6"}}},
    {"a return inside a loop that calls ends the function there",
     "int r;\nvoid main(void)\n{\n    r = f();\n}\nint f(void)\n{\n    int k;\n    k = 0;\n    while (k < 10)\n    {\n"
     "        k = k + STRLEN(\"a\");\n        if (k == 3)\n            return (k);\n    }\n    return (0);\n}\n",
     {{"r", "3"}}},
    {"loops inside loops that call run every turn",
     "int i;\nint j;\nint s;\nvoid main(void)\n{\n    i = 0;\n    s = 0;\n    while (i < 3)\n    {\n        j = 0;\n"
     "        while (j < 4)\n        {\n            s = s + STRLEN(\"ab\");\n            j = j + 1;\n        }\n"
     "        while (j < 6)\n            j = j + 1;\n        s = s + j;\n        i = i + 1;\n    }\n}\n",
     {{"s", "42"}, {"j", "6"}, {"i", "3"}}},
    {"a loop with a subscript or a call in it runs the general way",
     "int a[];\nint i;\nint n;\nvoid main(void)\n{\n    i = 0;\n    while (i < 3)\n    {\n        a[i] = i + 10;\n"
     "        n = n + STRLEN(\"ab\");\n        i = i + 1;\n    }\n}\n",
     {{"a[2]", "12"}, {"n", "6"}, {"i", "3"}}},
};

// GoogleTest builds a new fixture object for each case, so SetUp and TearDown run around every
// source and no variables carry over from one case to the next.
class MacroDialectTest : public MacroTest, public ::testing::WithParamInterface<MacroCase> {};

TEST_P(MacroDialectTest, RunsAsTheDialectSays)
{
    const MacroCase &c = GetParam();
    // The name mc comes back in the path below, because the first line of an error file is the
    // full path of the source. The two must change together.
    int rc = Run("mc", c.source, c.args);
    std::vector<std::string> err = ErrorLines();
    std::string where = macroDir + "/mc.c";
    if (!c.error) {
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(err.empty()) << (err.size() > 1 ? err[1] : "");
    } else {
        EXPECT_EQ(rc, -1);
        std::vector<std::string> msg = SplitLines(c.error);
        // This has to stop the test, since the lines below index err directly. The path takes one
        // line and the message the rest: a plain message needs 2 lines, the three-part BOOL
        // message 4. Further lines are allowed and not compared.
        ASSERT_GE(err.size(), 1 + msg.size()) << "no error file";
        EXPECT_EQ(err[0], where);
        std::string head = where + "(" + std::to_string(c.line) + ",";
        if (c.col >= 0)
            head += std::to_string(c.col) + ")";
        EXPECT_EQ(err[1].substr(0, head.size()), head) << err[1];
        // The message starts after the first closing bracket and blank, so the folder's path must
        // not contain that pair. The text is compared whole, not as a prefix.
        EXPECT_EQ(err[1].substr(err[1].find(") ") + 2), msg[0]) << err[1];
        for (size_t i = 1; i < msg.size(); i++)
            EXPECT_EQ(err[1 + i], msg[i]);
    }
    // This also runs for failed macros, which is how the division case can ask for the values of
    // the turns before the error. No expectations means that only the result and the error file
    // were checked.
    for (const auto &[name, value] : c.expect)
        EXPECT_EQ(Var(name), value) << name;
}

// GoogleTest allows only letters, digits and underscores in these names and refuses duplicates
// within a suite. The title "x=>y reads as x >= y" becomes x__y_reads_as_x____y, so two titles in
// one table must differ in more than punctuation.
std::string CaseName(const ::testing::TestParamInfo<MacroCase> &info)
{
    std::string name;
    // isalnum is undefined for negative values other than EOF, and char may be signed, hence the
    // cast.
    for (const char *p = info.param.title; *p; p++)
        name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Values, MacroDialectTest, ::testing::ValuesIn(kValueCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Conditions, MacroDialectTest, ::testing::ValuesIn(kConditionCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Statements, MacroDialectTest, ::testing::ValuesIn(kStatementCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Switch, MacroDialectTest, ::testing::ValuesIn(kSwitchCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Functions, MacroDialectTest, ::testing::ValuesIn(kFunctionCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Lexer, MacroDialectTest, ::testing::ValuesIn(kLexerCases), CaseName);
// The expected values follow from running each statement in turn. In the division case turn 4
// gives z = -1 and d = -4; turn 5 sets i = 5 and z = 0, then fails, so d keeps -4 and RESULT holds
// the 0 just assigned to z. Starting from 2147483646, three additions pass 2147483647 and
// -2147483648 and end at -2147483647. In the nested loops each outer turn adds 4 * 2 for the calls
// and then j = 6, so three turns make 42. The recursive f(3) adds 3 + 2 + 1 + 0 = 6, which needs a
// separate k in each call.
INSTANTIATE_TEST_SUITE_P(DirectForms, MacroDialectTest, ::testing::ValuesIn(kDirectFormCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Parser, MacroDialectTest, ::testing::ValuesIn(kParserCases), CaseName);

} // namespace
