// The built-in library run end to end: a table of macro sources, the files
// each writes (compared byte for byte), the variables it leaves and the line
// of the error file that ends it.
#include <ostream>
#include <string>
#include <utility>
#include <vector>
#include "MacroTestSupport.h"

namespace {

struct LibCase {
    const char *title;
    const char *decls;   // global declarations, one per line (line 1 on)
    const char *body;    // statements of main; main's "{" is the line after the declarations
    std::vector<std::pair<std::string, std::string>> vars;  // variable, value after the run
    const char *error = nullptr;                            // "(line,col) text" of the report; null: none
    std::vector<std::pair<std::string, std::string>> files = {}; // file in the macro folder, its bytes
};

void PrintTo(const LibCase &c, std::ostream *os)
{
    *os << c.title;
}

std::string Source(const LibCase &c)
{
    return std::string(c.decls) + "void main(void)\n{\n" + c.body + "}\n";
}

class MacroLibTest : public MacroTest, public ::testing::WithParamInterface<LibCase> {};

TEST_P(MacroLibTest, RunsAsTabled)
{
    const LibCase &c = GetParam();
    int rc = Run("lib", Source(c));
    std::vector<std::string> err = ErrorLines();
    if (c.error) {
        EXPECT_NE(rc, 0);
        ASSERT_EQ(err.size(), 2u);
        EXPECT_EQ(err[1], macroDir + "/lib.c" + c.error);
    } else {
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(err.empty()) << (err.size() > 1 ? err[1] : "");
    }
    for (const auto &[name, value] : c.vars)
        EXPECT_EQ(Var(name), value) << name;
    for (const auto &[name, bytes] : c.files)
        EXPECT_EQ(ReadFile(macroDir + "/" + name), bytes) << name;
}

// clang-format off
const LibCase kStringCases[] = {
    // Compare and measure.
    {"STRCMP equal, below, above, unsigned", "char *a;\nchar *b;\nchar *c;\nchar *d;\n",
     "a = STRCMP(\"abc\", \"abc\");\nb = STRCMP(\"a\", \"b\");\nc = STRCMP(\"b\", \"a\");\nd = STRCMP(\"\xe9\", \"z\");\n",
     {{"a", "0"}, {"b", "-1"}, {"c", "1"}, {"d", "1"}}},
    {"STRCMP is exact case and a prefix is below", "char *a;\nchar *b;\n",
     "a = STRCMP(\"ab\", \"abc\");\nb = STRCMP(\"a\", \"A\");\n", {{"a", "-1"}, {"b", "1"}}},
    {"STRCMP with three arguments", "char *a;\n", "a = STRCMP(\"a\", \"b\", \"c\");\n", {},
     "(4,5) RUNTIME: two parameters required, P1=string1, P2=string2"},
    {"STRCMP of two user-function values compares both", "char *a;\nchar *b;\n",
     "a = STRCMP(f(\"x\"), f(\"y\"));\nb = STRCMP(f(\"x\") + 1, f(\"x\") + 2);\n}\nchar *f(char *v)\n{\n    return v;\n",
     {{"a", "-1"}, {"b", "-1"}}},
    {"STRNCMP within a count, whole texts for a negative count", "char *a;\nchar *b;\nchar *c;\nchar *d;\nchar *e;\n",
     "a = STRNCMP(\"abcx\", \"abdy\", 2);\nb = STRNCMP(\"abcx\", \"abdy\", 3);\nc = STRNCMP(\"abc\", \"abd\", -1);\n"
     "d = STRNCMP(\"abc\", \"xyz\", 0);\ne = STRNCMP(\"ab\", \"abc\", 9);\n",
     {{"a", "0"}, {"b", "-1"}, {"c", "-1"}, {"d", "0"}, {"e", "-99"}}},
    {"STRNCMP with two arguments", "char *a;\n", "a = STRNCMP(\"a\", \"b\");\n", {},
     "(4,5) RUNTIME: three parameters required, P1=string1, P2=string2, P3=count"},
    {"STRLEN counts bytes", "int a;\nint b;\n", "a = STRLEN(\"h\xc3\xa9llo\");\nb = STRLEN(\"\");\n",
     {{"a", "6"}, {"b", "0"}}},
    {"STRLEN without argument", "int a;\n", "a = STRLEN();\n", {}, "(4,5) RUNTIME: one parameter required, P1=string"},
    {"a statement call leaves RESULT alone", "char *a;\n", "a = \"before\";\nSTRLEN(\"abc\");\n",
     {{"RESULT", "before"}}},
    {"STRCOMPOSE joins and skips empty arguments", "char *a;\nint i = 7;\n",
     "a = STRCOMPOSE(\"abc\", \"\", i, \"-\", \"z\");\n", {{"a", "abc7-z"}}},
    {"STRCOMPOSE with one argument", "char *a;\n", "a = STRCOMPOSE(\"x\");\n", {},
     "(4,5) RUNTIME: two or more parameters required, P1=string, P2=string [, P3...]"},
    {"STRCOMPOSE stops before the argument that would overflow", "char *a;\nchar *b;\nint n;\n",
     "a = STRGENSTR(\"x\", 1000);\nb = STRCOMPOSE(a, \"yy\", STRGENSTR(\"z\", 30));\n", {},
     "(7,5) RUNTIME: composed string exceeds max buffer size"},
    {"STRGENSTR repeats and cuts", "char *a;\nchar *b;\nint n;\n",
     "a = STRGENSTR(\"abc\", 7);\nb = STRGENSTR(\"ab\", -3);\nn = STRLEN(STRGENSTR(\"ab\", 5000));\n",
     {{"a", "abcabca"}, {"b", ""}, {"n", "1023"}}},
    {"STRGENSTR of length 0", "char *a;\n", "a = STRGENSTR(\"abc\", 0);\n", {},
     "(4,5) RUNTIME: StrGenStr null pattern string or target length 0"},
    // Cut and search.
    {"STRGETSUBSTR", "char *a;\nchar *b;\n", "a = STRGETSUBSTR(\"abcdef\", 2, 3);\nb = STRGETSUBSTR(\"abc\", 3, 1);\n",
     {{"a", "bcd"}, {"b", "c"}}},
    {"STRGETSUBSTR start 0", "char *a;\n", "a = STRGETSUBSTR(\"abc\", 0, 1);\n", {},
     "(4,5) RUNTIME: parm2, start column is less or equal 0"},
    {"STRGETSUBSTR count 0", "char *a;\n", "a = STRGETSUBSTR(\"abc\", 1, 0);\n", {},
     "(4,5) RUNTIME: parm3, count is less or equal 0"},
    {"STRGETSUBSTR past the end", "char *a;\n", "a = STRGETSUBSTR(\"abc\", 2, 3);\n", {},
     "(4,5) RUNTIME: parm2, parm3, start column plus count exceeds string length"},
    {"STRGETSUBSTR with the largest count does not wrap", "char *a;\n", "a = STRGETSUBSTR(\"abc\", 2, 2147483647);\n", {},
     "(4,5) RUNTIME: parm2, parm3, start column plus count exceeds string length"},
    {"STRFINDSUBSTR from a start column", "int a;\nint b;\nint c;\n",
     "a = STRFINDSUBSTR(\"abcabc\", \"bc\", 3);\nb = STRFINDSUBSTR(\"abc\", \"bc\", 3);\nc = STRFINDSUBSTR(\"abc\", \"x\", 1);\n",
     {{"a", "5"}, {"b", "0"}, {"c", "0"}}},
    {"STRFINDSUBSTR with the largest start gives 0", "int a;\n", "a = STRFINDSUBSTR(\"abc\", \"c\", 2147483647);\n",
     {{"a", "0"}}},
    {"STRFINDSUBSTR of an empty text", "int a;\n", "a = STRFINDSUBSTR(\"abc\", \"\", 1);\n", {},
     "(4,5) RUNTIME: parm2, string is null"},
    {"STRFINDSUBSTR start 0", "int a;\n", "a = STRFINDSUBSTR(\"abc\", \"a\", 0);\n", {},
     "(4,5) RUNTIME: parm2, start column is less or equal 0"},
    {"STRFINDLAST finds overlapping occurrences", "int a;\nint b;\nint c;\n",
     "a = STRFINDLAST(\"aaaa\", \"aa\");\nb = STRFINDLAST(\"\", \"a\");\nc = STRFINDLAST(\"a\", \"aa\");\n",
     {{"a", "3"}, {"b", "0"}, {"c", "0"}}},
    {"STRFINDLAST of an empty text", "int a;\n", "a = STRFINDLAST(\"abc\", \"\");\n", {},
     "(4,5) RUNTIME: parm2, string is null"},
    // Words.
    {"STRPARSE with a quoted word", "char *w[];\nint n;\n",
     "n = STRPARSE(w, \"one, two, \\\"three, four\\\"\", \",\");\n",
     {{"n", "3"}, {"w[0]", "one"}, {"w[1]", "two"}, {"w[2]", "three, four"}}},
    {"STRPARSEX treats quotes as characters", "char *w[];\nint n;\n",
     "n = STRPARSEX(w, \"one, two, \\\"three, four\\\"\", \",\");\n",
     {{"n", "4"}, {"w[2]", "\"three"}, {"w[3]", "four\""}}},
    {"STRPARSE skips empty words and keeps later elements", "char *w[];\nint n;\n",
     "w[3] = \"old\";\nn = STRPARSE(w, \"a,,b \", \",\");\n",
     {{"n", "2"}, {"w[0]", "a"}, {"w[1]", "b"}, {"w[3]", "old"}}},
    {"STRPARSE with an empty delimiter set and an open quote", "char *w[];\nint n;\nint m;\n",
     "n = STRPARSE(w, \"  a b  \", \"\");\nm = STRPARSE(w, \"'x y\", \",\");\n",
     {{"n", "1"}, {"m", "1"}, {"w[0]", "x y"}}},
    {"STRPARSE into a literal", "int n;\n", "n = STRPARSE(\"w\", \"a\", \",\");\n", {},
     "(4,5) RUNTIME: parm1 must be a variable"},
    {"STRPARSE into a plain variable", "int n;\nchar *w;\n", "n = STRPARSE(w, \"a\", \",\");\n", {},
     "(5,5) RUNTIME: parm1 must be an array variable"},
    {"STRPARSE with two arguments", "int n;\nchar *w[];\n", "n = STRPARSE(w, \"a\");\n", {},
     "(5,5) RUNTIME: three parameters required, P1=array-receiver, P2=source-string, P3=parse-pattern-string"},
    {"STRPARSEWORD", "char *a;\nchar *b;\nchar *c;\nchar *d;\n",
     "a = STRPARSEWORD(\" abc de\", 3);\nb = STRPARSEWORD(\"abc de\", 0);\nc = STRPARSEWORD(\"abc de\", 4);\n"
     "d = STRPARSEWORD(\"abc\", 9);\n",
     {{"a", "abc"}, {"b", "abc"}, {"c", ""}, {"d", ""}}},
    // Classes.
    {"STRIS classes are the C locale's", "char *a;\nchar *b;\nchar *c;\nchar *d;\nchar *e;\nchar *f;\n",
     "a = STRISALNUM(\"ab1\");\nb = STRISALPHA(\"ab\xe9\");\nc = STRISDIGIT(\"\");\nd = STRISLOWER(\"abc\");\n"
     "e = STRISUPPER(\"ABc\");\nf = STRISDIGIT(\"0129\");\n",
     {{"a", "TRUE"}, {"b", "FALSE"}, {"c", "FALSE"}, {"d", "TRUE"}, {"e", "FALSE"}, {"f", "TRUE"}}},
    {"STRISINSET", "char *a;\nchar *b;\nchar *c;\n",
     "a = STRISINSET(\"b\", \"abc\");\nb = STRISINSET(\"ac\", \"abc\");\nc = STRISINSET(\"\", \"abc\");\n",
     {{"a", "TRUE"}, {"b", "FALSE"}, {"c", "FALSE"}}},
    {"STRISALPHA with two arguments", "char *a;\n", "a = STRISALPHA(\"a\", \"b\");\n", {},
     "(4,5) RUNTIME: one parameter required, P1=string"},
    // Changing the first argument.
    {"STRCAT appends", "char *a = \"ab\";\n", "STRCAT(a, \"cd\");\nSTRCAT(a, a);\n", {{"a", "abcdabcd"}}},
    {"STRCAT into a literal", "char *a;\n", "STRCAT(\"a\", \"b\");\n", {}, "(4,1) RUNTIME: parm1 must be a variable"},
    {"STRCAT that would overflow changes nothing", "char *a;\n",
     "a = STRGENSTR(\"x\", 1000);\nSTRCAT(a, STRGENSTR(\"y\", 24));\n", {{"a", std::string(1000, 'x')}},
     "(5,1) RUNTIME: catenated strings would overflow buffer"},
    {"STRCPY and STRNCPY", "char *a = \"x\";\nchar *b = \"x\";\nchar *c = \"x\";\nchar *d = \"x\";\n",
     "STRCPY(a, \"copy\");\nSTRNCPY(b, \"copy\", 2);\nSTRNCPY(c, \"copy\", 0);\nSTRNCPY(d, \"ab\", 9);\n",
     {{"a", "copy"}, {"b", "co"}, {"c", ""}, {"d", "ab"}}},
    {"STRCPY of an empty text empties", "char *a = \"x\";\n", "STRCPY(a, \"\");\n", {{"a", ""}}},
    {"STRCENTER puts the odd pad behind", "char *a = \"ab\";\nchar *b = \"abcdef\";\n",
     "STRCENTER(a, \"*\", 5);\nSTRCENTER(b, \"*\", 3);\n", {{"a", "*ab**"}, {"b", "abcdef"}}},
    {"STRCENTER with an empty pad", "char *a = \"ab\";\n", "STRCENTER(a, \"\", 5);\n", {},
     "(4,1) RUNTIME: CENTER pad string too long."},
    {"STRSTRIPLEADING and STRSTRIPTRAILING", "char *a = \"xxaxx\";\nchar *b = \"xxaxx\";\nchar *c = \"xx\";\n",
     "STRSTRIPLEADING(a, \"x\");\nSTRSTRIPTRAILING(b, \"x\");\nSTRSTRIPTRAILING(c, \"x\");\n",
     {{"a", "axx"}, {"b", "xxa"}, {"c", ""}}},
    {"STRSTRIPTRAILING with two characters", "char *a = \"ab\";\n", "STRSTRIPTRAILING(a, \"xy\");\n", {},
     "(4,1) RUNTIME: StrStripTrail strip pattern string too long."},
    {"STRSTRIPLEADING with one argument", "char *a = \"ab\";\n", "STRSTRIPLEADING(a);\n", {},
     "(4,1) RUNTIME: two parameters required, P1=target-string, P2=strip-pattern-string"},
    {"STRINSSUBSTR", "char *a = \"abc\";\nchar *b = \"abc\";\n", "STRINSSUBSTR(a, \"X\", 4);\nSTRINSSUBSTR(b, \"X\", 1);\n",
     {{"a", "abcX"}, {"b", "Xabc"}}},
    {"STRINSSUBSTR behind the end", "char *a = \"abc\";\n", "STRINSSUBSTR(a, \"X\", 5);\n", {{"a", "abc"}},
     "(4,1) RUNTIME: parm3, insert column greater than base string length"},
    {"STRINSSUBSTR of an empty text", "char *a = \"abc\";\n", "STRINSSUBSTR(a, \"\", 1);\n", {},
     "(4,1) RUNTIME: parm2, string is null"},
    {"STRINSSUBSTR column 0", "char *a = \"abc\";\n", "STRINSSUBSTR(a, \"X\", 0);\n", {},
     "(4,1) RUNTIME: parm3, insert column is less or equal 0"},
    {"STRINSSUBSTR with the largest column does not wrap", "char *a = \"abc\";\n",
     "STRINSSUBSTR(a, \"X\", 2147483647);\n", {{"a", "abc"}},
     "(4,1) RUNTIME: parm3, insert column greater than base string length"},
    {"STRINSSUBSTR beyond the buffer", "char *a;\n", "a = STRGENSTR(\"x\", 1023);\nSTRINSSUBSTR(a, \"X\", 1);\n", {},
     "(5,1) RUNTIME: parm2, parm3, base string length plus insert length exceeds maximum buffer size"},
    {"STROVLSUBSTR overlays and extends", "char *a = \"abc\";\nchar *b = \"abcdef\";\n",
     "STROVLSUBSTR(a, \"XYZ\", 3);\nSTROVLSUBSTR(b, \"X\", 2);\n", {{"a", "abXYZ"}, {"b", "aXcdef"}}},
    {"STROVLSUBSTR behind the end", "char *a = \"abc\";\n", "STROVLSUBSTR(a, \"X\", 5);\n", {},
     "(4,1) RUNTIME: parm3, overlay column greater than base string length"},
    {"STROVLSUBSTR column 0", "char *a = \"abc\";\n", "STROVLSUBSTR(a, \"X\", -1);\n", {},
     "(4,1) RUNTIME: parm3, overlay column is less or equal 0"},
    {"STROVLSUBSTR beyond the buffer", "char *a;\n", "a = STRGENSTR(\"x\", 1020);\nSTROVLSUBSTR(a, \"XYZ\", 1021);\n", {},
     "(5,1) RUNTIME: parm2, parm3, overlay column plus overlay length exceeds maximum buffer size"},
    {"STROVLSUBSTR with the largest column does not wrap", "char *a = \"abc\";\n",
     "STROVLSUBSTR(a, \"X\", 2147483647);\n", {},
     "(4,1) RUNTIME: parm3, overlay column greater than base string length"},
    {"STRDELSUBSTR", "char *a = \"abcdef\";\nchar *b = \"abc\";\nchar *c = \"abc\";\n",
     "STRDELSUBSTR(a, 2, 3);\nSTRDELSUBSTR(b, 1, 0);\nSTRDELSUBSTR(c, 2, -5);\n",
     {{"a", "aef"}, {"b", "abc"}, {"c", "abc"}}},
    {"STRDELSUBSTR past the end", "char *a = \"abc\";\n", "STRDELSUBSTR(a, 2, 3);\n", {{"a", "abc"}},
     "(4,1) RUNTIME: parm2, parm3, delete column plus delete length exceeds string length"},
    {"STRDELSUBSTR with the largest count does not wrap", "char *a = \"abc\";\n", "STRDELSUBSTR(a, 2, 2147483647);\n",
     {{"a", "abc"}}, "(4,1) RUNTIME: parm2, parm3, delete column plus delete length exceeds string length"},
    {"STRDELSUBSTR column 0", "char *a = \"abc\";\n", "STRDELSUBSTR(a, 0, 1);\n", {},
     "(4,1) RUNTIME: parm2, delete column is less or equal 0"},
    {"STRLWR, STRUPR and STRREV", "char *a = \"AbC\xc9\";\nchar *b = \"aBc\xe9\";\nchar *c = \"abc\";\nchar *d;\n",
     "STRLWR(a);\nSTRUPR(b);\nSTRREV(c);\nSTRREV(d);\n",
     {{"a", "abc\xc9"}, {"b", "ABC\xe9"}, {"c", "cba"}, {"d", ""}}},
    {"STRUPR of an element", "char *w[];\n", "w[1] = \"ab\";\nSTRUPR(w[1]);\n", {{"w[1]", "AB"}}},
    {"STRREV with two arguments", "char *a;\n", "STRREV(a, a);\n", {}, "(4,1) RUNTIME: one parameter required, P1=string"},
    {"call names are found in any case", "int a;\n", "a = strlen(\"abc\");\n", {{"a", "3"}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Strings, MacroLibTest, ::testing::ValuesIn(kStringCases));

} // namespace
