// The built-in library run end to end: a table of macro sources, the files
// each writes (compared byte for byte), the variables it leaves and the line
// of the error file that ends it.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include "MacroTestSupport.h"
#include "Unprivileged.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "platform/PlatDraw.h"
#include "platform/PlatPrint.h"
#include "macro/CompBlk.h"
#include "macro/Xmac.h"
#include "macro/XmacTypes.h"
#include "platform/PlatTest.h"

namespace {

// One row of the tables below. The last three members have defaults, so a row for a run that
// succeeds can stop after its variables, while a row that only needs input files has to fill in
// error and files first.
struct LibCase {
    const char *title;
    const char *decls;   // global declarations, one per line (line 1 on)
    const char *body;    // statements of main; main's "{" is the line after the declarations
    // Values are compared as text, so an int of three is "3". Elements such as "w[0]" and the name
    // RESULT can be listed like plain variables. The list is checked after a failed run too.
    std::vector<std::pair<std::string, std::string>> vars;  // variable, value after the run
    const char *error = nullptr;                            // "(line,col) text" of the report; null: none
    std::vector<std::pair<std::string, std::string>> files = {}; // file in the macro folder, its bytes
    // A name with a folder in it, such as "sub/keep", is how a row gets a subfolder to work on.
    std::vector<std::pair<std::string, std::string>> given = {}; // files written there before the run
};

// GoogleTest finds this overload by the type of its argument and uses it to describe a row in its
// output. Without it a failing row would be shown as raw bytes instead of its title.
void PrintTo(const LibCase &c, std::ostream *os)
{
    *os << c.title;
}

// The macro of a case; "$DIR" in it stands for the macro folder.
std::string Source(const LibCase &c, const std::string &dir)
{
    // The last brace is added here, so a body may close main itself and leave a second function
    // open, as the row with the user function f does; this brace then ends that function.
    std::string src = std::string(c.decls) + "void main(void)\n{\n" + c.body + "}\n";
    // The search starts from the beginning after each replacement, so all occurrences are found,
    // but the loop ends only if the folder's path does not contain "$DIR" itself. The 4 is the
    // length of that mark.
    for (size_t at; (at = src.find("$DIR")) != std::string::npos;)
        src.replace(at, 4, dir);
    return src;
}

// Serves two kinds of test. TEST_P runs the rows of the tables, and the TEST_F tests below reuse
// RunHere for sources of their own; those have no row, so they must not call GetParam.
class MacroLibTest : public MacroTest, public ::testing::WithParamInterface<LibCase> {
protected:
    // Runs the source as lib.c typed with its folder, so the macro folder is the run's macro directory.
    int RunHere(const std::string &source)
    {
        WriteFile(macroDir + "/lib.c", source);
        // The error file of an earlier run has to go first. A test takes the absence of report
        // lines as success, and a leftover report would look like a failure of this run.
        std::remove(ErrorPath().c_str());
        // Values of an earlier run must not satisfy a check on this one, so Var can only find what
        // is stored from here on.
        g_macroVars.clear();
        // The name is passed without ".c" but with its folder. Bare file names in the macro, such
        // as "out.txt", then land in macroDir, where the tests look for them.
        return XmacRun(sess, (macroDir + "/lib").c_str());
    }
};

TEST_P(MacroLibTest, RunsAsTabled)
{
    const LibCase &c = GetParam();
    // Input files must exist before the macro runs, since a row may open, copy, rename or delete
    // them in its first statement.
    for (const auto &[name, bytes] : c.given)
        WriteFile(macroDir + "/" + name, bytes);
    int rc = RunHere(Source(c, macroDir));
    std::vector<std::string> err = ErrorLines();
    if (c.error) {
        EXPECT_NE(rc, 0);
        // This must be an ASSERT, because the next line reads the second element and would go out
        // of bounds if no report had been written.
        ASSERT_EQ(err.size(), 2u);
        // The whole line is compared, path included, so the position is checked as strictly as the
        // text.
        EXPECT_EQ(err[1], macroDir + "/lib.c" + c.error);
    } else {
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(err.empty()) << (err.size() > 1 ? err[1] : "");
    }
    // This also runs after an expected error. The row where STRCAT would overflow depends on it:
    // 1000 characters plus 24 do not fit, the run ends, and the variable must still hold its 1000.
    for (const auto &[name, value] : c.vars)
        EXPECT_EQ(Var(name), value) << name;
    // Files are checked after an error as well: a record written before the failing statement must
    // be on disk once the run has ended, as the row that keeps "kept" demands.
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
    {"number answers and a global's number are read as their texts",
     "char *a;\nchar *b;\nint i = 41;\nchar *c;\n",
     "a = STRLEN(\"abcd\");\ni = i + 1;\nb = STRCOMPOSE(STRFINDSUBSTR(\"xyz\", \"z\", 1), \"-\", i, a);\n"
     "c = STRGETSUBSTR(\"abcdef\", \"0000000002\", STRLEN(\"ab\"));\n",
     {{"a", "4"}, {"b", "3-424"}, {"c", "bc"}, {"RESULT", "bc"}}},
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

// 2500 characters, which FILERECREAD hands back in pieces of 1022, 1022 and 456; the row that uses
// it checks these lengths and then expects EOF. It has to be defined above kFileCases, because
// that table copies it while it is being initialized, and objects of one source file are
// initialized in the order of their definition.
const std::string kLong = std::string(1022, 'a') + std::string(1022, 'b') + std::string(456, 'c');

// clang-format off
const LibCase kFileCases[] = {
    {"records written with line feeds, in the macro folder", "int h;\nchar *r;\n",
     "h = FILEOPEN(\"out.txt\", \"w\");\nr = FILERECWRITE(h, \"a\");\nFILERECWRITE(h, \"\");\nFILERECWRITE(h, \"b\\r\");\n"
     "FILECLOSE(h);\n",
     {{"h", "1"}, {"r", "OK"}}, nullptr, {{"out.txt", "a\n\nb\r\n"}}},
    {"records read: a carriage return goes, a last line without line feed counts, then EOF",
     "int h;\nchar *r1;\nchar *a;\nchar *r2;\nchar *b;\nchar *r3;\nchar *c;\n",
     "h = FILEOPEN(\"in.txt\", \"r\");\nr1 = FILERECREAD(h, a);\nr2 = FILERECREAD(h, b);\nc = \"x\";\n"
     "r3 = FILERECREAD(h, c);\n",
     {{"r1", "OK"}, {"a", "one"}, {"r2", "OK"}, {"b", "two"}, {"r3", "EOF"}, {"c", ""}}, nullptr, {},
     {{"in.txt", "one\r\ntwo"}}},
    {"a binary stream keeps the carriage return", "int h;\nchar *a;\n",
     "h = FILEOPEN(\"in.txt\", \"rb\");\nFILERECREAD(h, a);\n", {{"a", "one\r"}}, nullptr, {}, {{"in.txt", "one\r\n"}}},
    {"a long line comes back in pieces", "int h;\nint n1;\nint n2;\nint n3;\nchar *r;\nchar *a;\nchar *b;\n",
     "h = FILEOPEN(\"in.txt\", \"r\");\nFILERECREAD(h, a);\nn1 = STRLEN(a);\nFILERECREAD(h, a);\nn2 = STRLEN(a);\n"
     "FILERECREAD(h, a);\nn3 = STRLEN(a);\nr = FILERECREAD(h, b);\n",
     {{"n1", "1022"}, {"n2", "1022"}, {"n3", "456"}, {"r", "EOF"}}, nullptr, {}, {{"in.txt", kLong + "\n"}}},
    {"a file copied record by record is the same", "int i;\nint o;\nchar *rec;\n",
     "i = FILEOPEN(\"in.txt\", \"r\");\no = FILEOPEN(\"out.txt\", \"w\");\n"
     "while (FILERECREAD(i, rec) == \"OK\")\n    FILERECWRITE(o, rec);\n",
     {{"i", "1"}, {"o", "2"}}, nullptr, {{"out.txt", "x\n\ny  \n\xff\xfe\n"}}, {{"in.txt", "x\n\ny  \n\xff\xfe\n"}}},
    {"32 handles, the 33rd refused with no file made, the lowest free one reused",
     "int h;\nint k;\nchar *last;\nchar *again;\nchar *made;\n",
     "k = 1;\nwhile (k <= 33)\n{\n    h = FILEOPEN(STRCOMPOSE(\"f\", k), \"w\");\n    if (k == 32) last = h;\n    k++;\n}\n"
     "made = FILEEXIST(\"f33\");\nFILECLOSE(5);\nagain = FILEOPEN(\"f33\", \"w\");\n",
     {{"h", "0"}, {"last", "32"}, {"made", "FALSE"}, {"again", "5"}}},
    {"handle 32 is valid", "int k;\nchar *r;\n",
     "k = 1;\nwhile (k <= 32)\n{\n    FILEOPEN(STRCOMPOSE(\"f\", k), \"w\");\n    k++;\n}\nr = FILERECWRITE(32, \"x\");\n",
     {{"r", "OK"}}, nullptr, {{"f32", "x\n"}}},
    {"handle 0 is not valid", "char *r;\n", "r = FILERECWRITE(0, \"x\");\n", {},
     "(4,5) RUNTIME: P1 is not a valid file handle"},
    {"handle 33 is not valid for reading", "char *r;\nchar *a;\n", "r = FILERECREAD(33, a);\n", {},
     "(5,5) RUNTIME: P1 is not a valid file handle"},
    {"a closed handle is not valid", "int h;\nchar *a;\n", "h = FILEOPEN(\"in.txt\", \"r\");\nFILECLOSE(h);\nFILERECREAD(h, a);\n",
     {}, "(7,1) RUNTIME: P1 is not a valid file handle", {}, {{"in.txt", "x\n"}}},
    {"what was written before an error stays", "int h;\n",
     "h = FILEOPEN(\"out.txt\", \"w\");\nFILERECWRITE(h, \"kept\");\nFILERECWRITE(h + 1, \"lost\");\n", {},
     "(6,1) RUNTIME: P1 is not a valid file handle", {{"out.txt", "kept\n"}}},
    {"FILERECREAD into a literal", "int h;\n", "h = FILEOPEN(\"in.txt\", \"r\");\nFILERECREAD(h, \"a\");\n", {},
     "(5,1) RUNTIME: P2 must be a VAR", {}, {{"in.txt", "x\n"}}},
    {"FILERECREAD with one argument", "int h;\n", "FILERECREAD(1);\n", {},
     "(4,1) RUNTIME: two parameters required, P1=file-handle, P2=record-receiver-buf"},
    {"FILERECWRITE with three arguments", "int h;\n", "FILERECWRITE(1, \"a\", \"b\");\n", {},
     "(4,1) RUNTIME: two parameters required, P1=file-handle, P2=record"},
    {"FILEOPEN with one argument", "int h;\n", "h = FILEOPEN(\"a\");\n", {},
     "(4,5) RUNTIME: two parameters required, P1=file-name, P2=open-mode"},
    {"FILECLOSE without argument", "int h;\n", "FILECLOSE();\n", {}, "(4,1) RUNTIME: one parameter required, P1=file-handle"},
    {"FILECLOSE of a handle that holds nothing does nothing", "int h;\n", "FILECLOSE(7);\nFILECLOSE(99);\nh = 1;\n",
     {{"h", "1"}}},
    {"open modes: r, w, a with +, t, b only", "int a;\nint b;\nint c;\nint d;\nint e;\nint f;\nint g;\nint i;\nint j;\n",
     "a = FILEOPEN(\"in.txt\", \"rt\");\nb = FILEOPEN(\"in.txt\", \"a+b\");\nc = FILEOPEN(\"in.txt\", \"r,ccs=UTF-8\");\n"
     "d = FILEOPEN(\"in.txt\", \"re\");\ne = FILEOPEN(\"new.txt\", \"wx\");\nf = FILEOPEN(\"in.txt\", \"x\");\n"
     "g = FILEOPEN(\"in.txt\", \"rbb\");\ni = FILEOPEN(\"\", \"r\");\nj = FILEOPEN(\"in.txt\", \"\");\n",
     {{"a", "1"}, {"b", "2"}, {"c", "0"}, {"d", "0"}, {"e", "0"}, {"f", "0"}, {"g", "0"}, {"i", "0"}, {"j", "0"}},
     nullptr, {}, {{"in.txt", "x\n"}}},
    {"a missing file opens as 0", "int h;\n", "h = FILEOPEN(\"none.txt\", \"r\");\n", {{"h", "0"}}},
    {"a path longer than 255 characters is refused, not cut", "int h;\n",
     "h = FILEOPEN(STRCOMPOSE(\"$DIR/\", STRGENSTR(\"n\", 255)), \"w\");\n", {{"h", "0"}}},
    {"reading a stream opened for writing is an error", "int h;\nchar *r;\nchar *a = \"x\";\n",
     "h = FILEOPEN(\"out.txt\", \"w\");\nr = FILERECREAD(h, a);\n", {{"r", "ERROR"}, {"a", ""}}},
    {"writing a stream opened for reading is an error", "int h;\nchar *r;\n",
     "h = FILEOPEN(\"in.txt\", \"r\");\nr = FILERECWRITE(h, \"x\");\n", {{"r", "ERROR"}}, nullptr, {{"in.txt", "x\n"}},
     {{"in.txt", "x\n"}}},
    {"names with colons and backslashes are ordinary names in the macro folder", "int h;\n",
     "h = FILEOPEN(\"c:\\\\x.txt\", \"w\");\nFILERECWRITE(h, \"y\");\n", {{"h", "1"}}, nullptr, {{"c:\\x.txt", "y\n"}}},
    {"a name with a slash is used as given", "int h;\n",
     "h = FILEOPEN(\"$DIR/sub/x.txt\", \"w\");\nFILERECWRITE(h, \"y\");\n", {{"h", "1"}}, nullptr, {{"sub/x.txt", "y\n"}},
     {{"sub/keep", ""}}},
    // Deleting, renaming, testing.
    {"FILEDELETE", "char *a;\nchar *b;\nchar *c;\nchar *d;\nchar *e;\n",
     "a = FILEDELETE(\"gone.txt\");\nb = FILEEXIST(\"gone.txt\");\nc = FILEDELETE(\"never.txt\");\nd = FILEDELETE(\"sub\");\n"
     "e = FILEDELETE(\"\");\n",
     {{"a", "OK"}, {"b", "FALSE"}, {"c", "OK"}, {"d", "ERROR"}, {"e", "ERROR"}}, nullptr, {},
     {{"gone.txt", "x"}, {"sub/keep", ""}}},
    {"FILEDELETE with two arguments", "char *a;\n", "a = FILEDELETE(\"a\", \"b\");\n", {},
     "(4,5) RUNTIME: one parameter required, P1=file-spec"},
    {"FILERENAME never replaces", "char *a;\nchar *b;\nchar *c;\n",
     "a = FILERENAME(\"one.txt\", \"two.txt\");\nb = FILERENAME(\"two.txt\", \"three.txt\");\nc = FILERENAME(\"\", \"x\");\n",
     {{"a", "OK"}, {"b", "ERROR"}, {"c", "ERROR"}}, nullptr, {{"two.txt", "1"}, {"three.txt", "3"}},
     {{"one.txt", "1"}, {"three.txt", "3"}}},
    {"FILERENAME with one argument", "char *a;\n", "a = FILERENAME(\"a\");\n", {},
     "(4,5) RUNTIME: two parameters required, P1=old-file-name  P2=new-file-name"},
    {"FILEEXIST and FILEISDIR", "char *a;\nchar *b;\nchar *c;\nchar *d;\nchar *e;\nchar *f;\n",
     "a = FILEEXIST(\"x.txt\");\nb = FILEEXIST(\"sub\");\nc = FILEEXIST(\"\");\nd = FILEISDIR(\"$DIR/sub\");\n"
     "e = FILEISDIR(\"$DIR/x.txt\");\nf = FILEISDIR(\"\");\n",
     {{"a", "TRUE"}, {"b", "TRUE"}, {"c", "FALSE"}, {"d", "TRUE"}, {"e", "FALSE"}, {"f", "FALSE"}}, nullptr, {},
     {{"x.txt", ""}, {"sub/keep", ""}}},
    {"FILEISDIR without argument", "char *a;\n", "a = FILEISDIR();\n", {},
     "(4,5) RUNTIME: one parameter required, P1=file-spec"},
    {"FILESTATUS of a folder, a file and nothing", "char *a;\nchar *b;\nchar *c;\nchar *d;\n",
     "a = STRGETSUBSTR(FILESTATUS(\"sub\"), 1, 14);\nb = STRGETSUBSTR(FILESTATUS(\"x.txt\"), 1, 16);\n"
     "c = FILESTATUS(\"none\");\nd = STRGETSUBSTR(FILESTATUS(\"\"), 1, 14);\n",
     {{"a", "Type=Directory"}, {"b", "Type=File Size=3"}, {"c", ""}, {"d", "Type=Directory"}}, nullptr, {},
     {{"x.txt", "abc"}, {"sub/keep", ""}}},
    {"FILESTATUS without argument", "char *a;\n", "a = FILESTATUS();\n", {},
     "(4,5) RUNTIME: one parameters required, P1=fully-qualified-file-name"},
    // Copying.
    {"FILECOPY of a file, onto a file and into a folder", "char *a;\nchar *b;\nchar *c;\n",
     "a = FILECOPY(\"$DIR/x.txt\", \"$DIR/y.txt\");\nb = FILECOPY(\"$DIR/x.txt\", \"$DIR/sub\");\n"
     "c = FILECOPY(\"$DIR/none\", \"$DIR/z.txt\");\n",
     {{"a", "OK"}, {"b", "OK"}, {"c", "ERROR"}}, nullptr, {{"y.txt", "abc"}, {"sub/x.txt", "abc"}},
     {{"x.txt", "abc"}, {"y.txt", "old"}, {"sub/keep", ""}}},
    {"FILECOPY of a pattern into a folder copies the matching files", "char *a;\nchar *b;\n",
     "a = FILECOPY(\"$DIR/src/*.txt\", \"$DIR/dst\");\nb = FILEEXIST(\"dst/c.log\");\n",
     {{"a", "OK"}, {"b", "FALSE"}}, nullptr, {{"dst/a.txt", "A"}, {"dst/b.txt", "B"}},
     {{"src/a.txt", "A"}, {"src/b.txt", "B"}, {"src/c.log", "C"}, {"dst/keep", ""}}},
    {"FILECOPY of a folder into a folder", "char *a;\n", "a = FILECOPY(\"$DIR/src\", \"$DIR/dst\");\n", {{"a", "OK"}},
     nullptr, {{"dst/a.txt", "A"}, {"dst/in/b.txt", "B"}}, {{"src/a.txt", "A"}, {"src/in/b.txt", "B"}, {"dst/keep", ""}}},
    {"FILECOPY of a pattern onto a file", "char *a;\n", "a = FILECOPY(\"$DIR/*.txt\", \"$DIR/x.txt\");\n", {},
     "(4,5) RUNTIME: not allowed to copy directory to file", {}, {{"x.txt", ""}}},
    {"FILECOPY of a bare name with nothing edited", "char *a;\n", "a = FILECOPY(\"x.txt\", \"$DIR/y.txt\");\n", {},
     "(4,5) RUNTIME: source-file-name must be fully qualified when edit/browse not active."},
    {"FILECOPY to a bare name with nothing edited", "char *a;\n", "a = FILECOPY(\"$DIR/x.txt\", \"y.txt\");\n", {},
     "(4,5) RUNTIME: target-file-name must be fully qualified when edit/browse not active."},
    {"FILECOPY with empty names", "char *a;\n", "a = FILECOPY(\"\", \"y\");\n", {{"a", "ERROR"}}},
    {"FILECOPY with one argument", "char *a;\n", "a = FILECOPY(\"x\");\n", {},
     "(4,5) RUNTIME: two parameters required, P1=source-file-name, P2=target-file-name"},
    {"FILEPRINT with two arguments", "char *a;\n", "FILEPRINT(\"x\", \"y\");\n", {},
     "(4,1) RUNTIME: one parameter required, P1=file-name"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Files, MacroLibTest, ::testing::ValuesIn(kFileCases));

// Prints a real file into a PDF, so the session needs a print style, a printer and, afterwards, a
// clean-up of what printing left in it. The counterpart for a file that cannot be opened is
// further down.
TEST_F(MacroLibTest, FilePrintPrintsTheFileAndAnswersNothing)
{
    WriteFile(macroDir + "/x.txt", "abc\n");
    // An empty style file is enough for the print to go through; what counts is that the name in
    // ZPRNSTYLE can be found in the folder named by ZPATH.PRINTSTYLES.
    WriteFile(tmpDir + "/styles/DEFAULT.pstl", "");
    VarStorePut(sess, "ZPATH.PRINTSTYLES", (tmpDir + "/styles").c_str());
    VarStorePut(sess, "ZPRNSTYLE", "DEFAULT");
    std::string pdf = tmpDir + "/x.pdf";
    // The printer writes to the given path instead of a device. The session only carries the
    // pointer, so the test has to free it again below.
    SessSetPrintSetup(sess, PlatPrinterNew(pdf.c_str(), 1));
    // Drops messages from the set-up, so that the check for an empty list below speaks of the two
    // FILEPRINT calls alone.
    ClearMessages();
    // The second call, with an empty name, must neither end the run nor show a message.
    EXPECT_EQ(RunHere("void main(void)\n{\n    FILEPRINT(\"x.txt\");\n    FILEPRINT(\"\");\n}\n"), 0);
    EXPECT_TRUE(Messages().empty());
    // Each PDF file starts with these five characters, so this shows that a document was really
    // produced without depending on its layout.
    EXPECT_EQ(ReadFile(pdf).substr(0, 5), "%PDF-");
    PlatPrinterFree(static_cast<PlatPrinter *>(SessGetPrintSetup(sess)));
    // The pointer has just been freed; clearing it keeps the session from handing out a dead
    // printer later. The font below is treated the same way.
    SessSetPrintSetup(sess, nullptr);
    // The font is released through the session as well, since the test has no pointer of its own
    // to it.
    PlatDeleteFont(SessGetPrintFont(sess));
    SessSetPrintFont(sess, nullptr);
}

// clang-format off
const LibCase kGeneralCases[] = {
    {"NEGATE", "char *a;\nchar *b;\n", "a = NEGATE(\"TRUE\");\nb = NEGATE(\"FALSE\");\n", {{"a", "FALSE"}, {"b", "TRUE"}}},
    {"NEGATE of lower case", "char *a;\n", "a = NEGATE(\"true\");\n", {}, "(4,5) RUNTIME: not a valid boolean value"},
    {"NEGATE without argument", "char *a;\n", "a = NEGATE();\n", {}, "(4,5) RUNTIME: one parameter required, P1=boolean-state"},
    {"PUTENV and GETENV, exact case, an empty value removes",
     "char *a;\nchar *b;\nchar *c;\nchar *d;\nchar *e;\nchar *f;\n",
     "a = PUTENV(\"XMACLIB_T1\", \"v 1\");\nb = GETENV(\"XMACLIB_T1\");\nc = GETENV(\"xmaclib_t1\");\n"
     "d = PUTENV(\"XMACLIB_T1\", \"\");\ne = GETENV(\"XMACLIB_T1\", \"ignored\");\nf = GETENV(\"\");\n",
     {{"a", "OK"}, {"b", "v 1"}, {"c", ""}, {"d", "OK"}, {"e", ""}, {"f", ""}}},
    {"PUTENV refuses an empty name and one holding =", "char *a;\nchar *b;\nchar *c;\n",
     "a = PUTENV(\"\", \"x\");\nb = PUTENV(\"XMACLIB_T2=X\", \"y\");\nc = GETENV(\"XMACLIB_T2\");\n",
     {{"a", "ERROR"}, {"b", "ERROR"}, {"c", ""}}},
    {"PUTENV with one argument", "char *a;\n", "a = PUTENV(\"X\");\n", {},
     "(4,5) RUNTIME: two parameters required,  P1=environment-variable-name  P2=value"},
    {"GETENV without argument", "char *a;\n", "a = GETENV();\n", {},
     "(4,5) RUNTIME: one parameter required, P1=environment-variable-name"},
    {"MSG with two arguments", "char *a;\n", "MSG(\"a\", \"b\");\n", {}, "(4,1) RUNTIME: one parameter required, P1=message-text"},
    {"MSGWITHID with one argument", "char *a;\n", "MSGWITHID(\"a\");\n", {},
     "(4,1) RUNTIME: two parameters required, P1=message-ID, P2=message-text"},
    {"TRACE 0", "char *a;\n", "TRACE(0);\n", {}, "(4,1) RUNTIME: one parameter required, P1=number, or 'on', or 'off'"},
    {"TRACE of another word", "char *a;\n", "TRACE(\"maybe\");\n", {},
     "(4,1) RUNTIME: one parameter required, P1=number, or 'on', or 'off'"},
    {"TRACE of an empty text", "char *a;\n", "TRACE(\"\");\n", {},
     "(4,1) RUNTIME: one parameter required, P1=number, or 'on', or 'off'"},
    {"TRACE with two arguments", "char *a;\n", "TRACE(1, 2);\n", {},
     "(4,1) RUNTIME: one parameter required, P1=number, or 'on', or 'off'"},
    {"TRACE off in lower case", "char *a;\n", "TRACE(\"off\");\n", {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(General, MacroLibTest, ::testing::ValuesIn(kGeneralCases));

// Covers both calls in one run: they show a message only if none of their arguments is empty, and
// an empty one is skipped without ending the run.
TEST_F(MacroLibTest, MsgAndMsgWithIdShowTheirTextsAndNothingWhenEmpty)
{
    ClearMessages();
    EXPECT_EQ(RunHere("void main(void)\n{\n    MSG(\"hello\");\n    MSG(\"\");\n    MSGWITHID(\"MINE10\", \"with id\");\n"
                      "    MSGWITHID(\"\", \"x\");\n    MSGWITHID(\"MINE20\", \"\");\n}\n"),
              0);
    std::vector<ShownMsg> shown = Messages();
    // Five calls are made but only the first and the third have all their texts. The ASSERT
    // protects the element reads that follow.
    ASSERT_EQ(shown.size(), 2u);
    // MSG takes no ID, so its message arrives with an empty one, while MSGWITHID passes its first
    // argument on.
    EXPECT_EQ(shown[0].id, "");
    EXPECT_EQ(shown[0].text, "hello");
    EXPECT_EQ(shown[1].id, "MINE10");
    EXPECT_EQ(shown[1].text, "with id");
}

// Checks TIME against the clock read before and after the run, then uses the answer of TIME to
// work out what DATE should have said.
TEST_F(MacroLibTest, TimeCountsUtcSecondsAndDateGivesTheLocalFields)
{
    // A zone that is away from UTC all year makes the local hour differ from the UTC hour, so a
    // DATE that gave UTC fields would fail here.
    setenv("TZ", "America/Los_Angeles", 1);
    // The C library takes over a changed TZ for certain only after this call; localtime_r is not
    // required to look at the variable by itself.
    tzset();
    long long before = static_cast<long long>(time(nullptr));
    EXPECT_EQ(RunHere("char *t;\nchar *d;\nvoid main(void)\n{\n    t = TIME();\n    d = DATE(\"ignored\");\n}\n"), 0);
    long long after = static_cast<long long>(time(nullptr));
    // Var gives the text of the variable. If TIME had answered something that is not a number,
    // this conversion would throw and fail the test.
    long long t = std::stoll(Var("t"));
    // The macro ran between the two readings, so its seconds must lie between them, both ends
    // included because the whole run can fit into one second.
    EXPECT_GE(t, before);
    EXPECT_LE(t, after);
    // The expected fields come from the macro's own TIME answer rather than a new reading of the
    // clock, which keeps the gap between the two sides small.
    time_t now = static_cast<time_t>(t);
    struct tm local;
    localtime_r(&now, &local);
    char expect[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. The text has a
    // four-digit year and three two-digit fields with blanks between them, 4 + 3 * 3 = 13
    // characters, which is the length cut from DATE below.
    snprintf(expect, sizeof expect, "%d %02d %02d %02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
             local.tm_hour);
    // Only the part up to the hour is compared, because TIME and DATE are two calls and the second
    // can change between them.
    EXPECT_EQ(Var("d").substr(0, 13), expect);
    // The full answer is longer than the compared part by 6 characters, which is room for two more
    // two-digit fields with a separator each: 13 + 2 * 3 = 19.
    EXPECT_EQ(Var("d").size(), 19u);
    // Both steps are needed to give later tests in this process the zone they started with: the
    // variable goes, then the C library is told.
    unsetenv("TZ");
    tzset();
}

// Trace prompts: the boxes an unattended run logs, one line each.
class MacroTraceTest : public MacroLibTest {
protected:
    // The log and the queue of answers are not members of the fixture, so whatever an earlier test
    // left there is cleared before each test. Otherwise old boxes would be counted and old answers
    // would be used up here.
    void SetUp() override
    {
        MacroLibTest::SetUp();
        PlatTestLogClear();
        PlatTestAnswersClear();
    }
    void TearDown() override
    {
        // A run may end before it has used all the pushed answers; the rest must not reach the
        // prompts of the next test.
        PlatTestAnswersClear();
        MacroLibTest::TearDown();
    }
    // The texts of the trace boxes shown, with their answers.
    static std::vector<std::string> Boxes()
    {
        std::vector<std::string> out;
        // A logged box is one line of caption, kind, text and answer, separated by tabs. Lines
        // that do not start with this caption and kind belong to other boxes and are left out; of
        // the others, the text and the answer remain.
        const std::string prefix = std::string(kTraceCaption) + "\tquestion\t";
        for (const std::string &line : PlatTestLogLines())
            if (line.compare(0, prefix.size(), prefix) == 0)
                out.push_back(line.substr(prefix.size()));
        // The entries look like "text, tab, answer". Line breaks inside the text are logged as a
        // backslash and an n, which is why the expected strings below write "\\n".
        return out;
    }
    // Must be the same, blanks included, as the caption of the trace box; if the two differ, Boxes
    // finds nothing and the tests fail on their counts.
    static constexpr const char *kTraceCaption = "YES=step,  NO=trace-off,  CANCEL=end-macro";
};

// TRACE with a number shows that many of the statements that follow it. The trace box comes before
// its statement runs, so the values in it are the old ones.
TEST_F(MacroTraceTest, TraceTwoShowsTwoStatementsWithTheirVariables)
{
    std::string logPath = tmpDir + "/trace.log";
    // While this variable is set, the log also goes to the named file, which is read back below.
    // It is removed again right after the run so that later tests do not write there.
    setenv("LYMTESTLOG", logPath.c_str(), 1);
    EXPECT_EQ(RunHere("int x;\nint y;\nvoid main(void)\n{\n    y = 4;\n    TRACE(2);\n    x = y + 1;\n    x = x + 1;\n"
                      "    y = 0;\n}\n"),
              0);
    unsetenv("LYMTESTLOG");
    std::vector<std::string> boxes = Boxes();
    // Three statements follow TRACE(2), but the count is used up after two, so "y = 0" runs
    // without a box.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "MAIN(7):  x  =   y  +  1\\n\\nVars used in this statement and values prior to execution:\\n\\n"
                        "x = 0\\ny = 4\tYES default");
    // x is listed once for each place where it occurs in the statement, here twice. Its value 5 is
    // 4 + 1 from the statement before, which shows that this one had run by now.
    EXPECT_EQ(boxes[1], "MAIN(8):  x  =   x  +  1\\n\\nVars used in this statement and values prior to execution:\\n\\n"
                        "x = 5\\nx = 5\tYES default");
    // Finds the first box in the file, caption included, so the file and the list in memory are
    // shown to agree in their form.
    EXPECT_NE(ReadFile(logPath).find(std::string(kTraceCaption) + "\tquestion\tMAIN(7):  x  =   y  +  1\\n\\nVars"),
              std::string::npos);
    EXPECT_EQ(Var("x"), "6");
    // The last statement has no box but must still be executed: 4 became 0.
    EXPECT_EQ(Var("y"), "0");
}

// A loop whose condition and statements contain no calls must still stop at each statement of each
// turn, with the values of that turn, not run through as one step.
TEST_F(MacroTraceTest, ALoopThatCallsNothingIsTracedTurnByTurn)
{
    EXPECT_EQ(RunHere("int i;\nint s;\nvoid main(void)\n{\n    i = 0;\n    s = 5;\n    TRACE(5);\n"
                      "    while (i < 2)\n    {\n        s = s + i;\n        i = i + 1;\n    }\n}\n"),
              0);
    std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 5u);
    // Only the part before the tab is compared, which leaves the answer out. s stands on both
    // sides of the assignment and so appears twice. In the first turn i is 0.
    EXPECT_EQ(boxes[1].substr(0, boxes[1].find('\t')),
              "MAIN(10):  s  =   s  +  i\\n\\nVars used in this statement and values prior to execution:\\n\\n"
              "s = 5\\ns = 5\\ni = 0");
    // Second turn: s is still 5, because the first turn added 0, and i has become 1. A box built
    // from values kept from the first turn would show i = 0.
    EXPECT_EQ(boxes[4].substr(0, boxes[4].find('\t')),
              "MAIN(10):  s  =   s  +  i\\n\\nVars used in this statement and values prior to execution:\\n\\n"
              "s = 5\\ns = 5\\ni = 1");
    // 5 + 0 + 1 gives 6. The loop has finished although tracing ran out before its end.
    EXPECT_EQ(Var("s"), "6");
    EXPECT_EQ(Var("i"), "2");
}

// The same demand for an if: the condition gets a box of its own, and then each statement inside
// the braces gets one.
TEST_F(MacroTraceTest, TheStatementsOfAnIfThatCallNothingAreTracedOneByOne)
{
    EXPECT_EQ(RunHere("int x;\nint y;\nint z;\nvoid main(void)\n{\n    x = 1;\n    TRACE(3);\n    if (x == 1)\n    {\n"
                      "        y = x + 1;\n        z = y + 1;\n    }\n}\n"),
              0);
    std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].substr(0, 8), "MAIN(8):");
    EXPECT_EQ(boxes[1].substr(0, boxes[1].find('\t')),
              "MAIN(10):  y  =   x  +  1\\n\\nVars used in this statement and values prior to execution:\\n\\n"
              "y = 0\\nx = 1");
    // y is shown as 2 here and was 0 in the box before, so the first assignment had taken effect
    // before the second one was shown.
    EXPECT_EQ(boxes[2].substr(0, boxes[2].find('\t')),
              "MAIN(11):  z  =   y  +  1\\n\\nVars used in this statement and values prior to execution:\\n\\n"
              "z = 0\\ny = 2");
    EXPECT_EQ(Var("z"), "3");
}

// Here tracing starts while the loop is already running, so the change has to be noticed inside
// the loop and not only when a loop is entered.
TEST_F(MacroTraceTest, TraceTurnedOnInALoopShowsTheLoopStatementNext)
{
    EXPECT_EQ(RunHere("int i;\nvoid main(void)\n{\n    i = 0;\n    while (i < 3)\n    {\n        i = i + 1;\n"
                      "        if (i == 2)\n            TRACE(2);\n    }\n}\n"),
              0);
    std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].substr(0, 8), "MAIN(5):");
    EXPECT_EQ(boxes[1].substr(0, 8), "MAIN(7):");
    // The rest of the third turn runs untraced, and the loop ends as usual when i reaches 3.
    EXPECT_EQ(Var("i"), "3");
}

// CANCEL is the user's own wish to stop, so the run ends with 0 and without a report, unlike an
// error found at run time.
TEST_F(MacroTraceTest, CancelEndsTheMacroInALoopWithoutAnError)
{
    // Answers are used in the order in which they are pushed, one for each box: YES for the while,
    // YES for i++, CANCEL for the second test of the while.
    PlatTestAnswerPush("YES");
    PlatTestAnswerPush("YES");
    PlatTestAnswerPush("CANCEL");
    EXPECT_EQ(RunHere("int i = 0;\nvoid main(void)\n{\n    TRACE(\"on\");\n    while (i < 5)\n        i++;\n    i = 99;\n}\n"),
              0);
    // TRACE("on") has no count, so boxes would go on coming; the third one is the last because the
    // macro ends there.
    EXPECT_EQ(Boxes().size(), 3u);
    EXPECT_TRUE(ErrorLines().empty());
    // One turn was completed before the cancel. A value of 99 would mean that only the loop had
    // been left and the statement behind it had still run.
    EXPECT_EQ(Var("i"), "1");
}

// NO differs from CANCEL in that the macro runs on to its end, only without further boxes.
TEST_F(MacroTraceTest, NoSwitchesTracingOff)
{
    // One answer is enough. Were tracing still on after it, the next statement would show a box
    // with the default answer, and the count below would be 2.
    PlatTestAnswerPush("NO");
    EXPECT_EQ(RunHere("int i;\nvoid main(void)\n{\n    TRACE(\"ON\");\n    i = 1;\n    i = 2;\n}\n"), 0);
    EXPECT_EQ(Boxes().size(), 1u);
    // Both assignments have run, the one that was asked about and the one after it.
    EXPECT_EQ(Var("i"), "2");
}

// Checks how statements are turned back into text. Two runs are needed, because the call traced in
// the first one also ends that run with an error.
TEST_F(MacroTraceTest, StatementTextsOfCallsConditionsReturnsAndTheFunctionEnd)
{
    EXPECT_EQ(RunHere("char *s;\nint n;\nbool b;\nchar *w[];\nvoid main(void)\n{\n    f();\n    g();\n}\n"
                      "void f(void)\n{\n    TRACE(\"on\");\n    n = STRLEN(\"ab\", s);\n}\n"
                      "int g(void)\n{\n    TRACE(\"on\");\n    if (b && n >= 2 || !s) w[0] = \"a\";\n"
                      "    switch (n) { case 2: n = 3; break; }\n    return (-5);\n}\n"),
              -1); // STRLEN with two arguments ends the run, after its prompt
    // f is called first and its STRLEN has one argument too many. The box is shown before the call
    // is carried out, so it appears although the statement then fails, and g is not reached.
    std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The text is rebuilt with spacing of its own and the function name in capitals. Numbers are
    // listed plainly, while the empty text s is shown as two quotes.
    EXPECT_EQ(boxes[0], "F(13):  n  =   STRLEN( \"ab\" , s )\\n\\nVars used in this statement and values prior to "
                        "execution:\\n\\nn = 0\\ns = \"\"\tYES default");
    // Boxes reads the whole log, so the box of the first run has to be removed before the second
    // run is counted.
    PlatTestLogClear();
    // Now n starts as 2, so that the switch finds its case, and main calls only g. Function h has
    // no caller; it just follows g in the source.
    EXPECT_EQ(RunHere("char *s;\nint n = 2;\nbool b;\nchar *w[];\nvoid main(void)\n{\n    g();\n}\n"
                      "int g(void)\n{\n    TRACE(\"on\");\n    if (b && n >= 2 || !s) w[0] = \"a\";\n"
                      "    switch (n) { case 2: n = 3; break; }\n    return (-5);\n}\n"
                      "void h(void)\n{\n}\n"),
              0);
    boxes = Boxes();
    // The if, the switch, the case that matched, the assignment in it and the return, in this
    // order.
    ASSERT_EQ(boxes.size(), 5u);
    // A bare bool is written out as a comparison with TRUE, and "!s" as a comparison with the
    // empty text. The part from the first line break on, the list of variables, is cut off.
    EXPECT_EQ(boxes[0].substr(0, boxes[0].find("\\n")), "G(12):  IF (  b == TRUE  &&   n  >=  2  ||   s == \"\" )");
    EXPECT_EQ(boxes[1].substr(0, boxes[1].find("\\n")), "G(13):  SWITCH ( n )");
    // A case has a box with neither function name, line number nor variables, so the whole entry
    // including the answer can be compared.
    EXPECT_EQ(boxes[2], "case 2:\tYES default");
    // The assignment stands on the same source line as its switch, so both boxes say 13 and only
    // their texts tell them apart.
    EXPECT_EQ(boxes[3].substr(0, boxes[3].find("\\n")), "G(13):  n  =  3");
    // The expression returned holds a constant and no variable, and the box then has no heading
    // for variables either.
    EXPECT_EQ(boxes[4], "G(14): return (-5 )\tYES default");
}

// A function that ends at its closing brace, without a return statement, gets a last box, which
// lets the user still answer before control leaves it.
TEST_F(MacroTraceTest, TheEndOfATracedFunctionShowsExitFunction)
{
    EXPECT_EQ(RunHere("int n;\nvoid main(void)\n{\n    TRACE(\"on\");\n    n = 1;\n}\n"), 0);
    std::vector<std::string> boxes = Boxes();
    // One box for "n = 1" and one for the end of main; the TRACE statement that switches tracing
    // on is not shown itself.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "Exit function: MAIN\tYES default");
}

// A file that cannot be opened for printing is reported to the user as a message. It is not an
// error of the macro, so the run goes on and returns 0.
TEST_F(MacroLibTest, FilePrintHandsTheFileInTheMacroFolderToFlatFilePrint)
{
    ClearMessages();
    EXPECT_EQ(RunHere("void main(void)\n{\n    FILEPRINT(\"none.txt\");\n    FILEPRINT(\"\");\n}\n"), 0);
    std::vector<ShownMsg> shown = Messages();
    // One message for two calls: the empty name is skipped before any attempt to open a file.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].id, "FLATFILEPRINT20");
    // The bare name has been completed with the macro folder, which the path in the message makes
    // visible.
    EXPECT_EQ(shown[0].text, "Unable to open file '" + macroDir + "/none.txt' for print.");
}

// On POSIX systems the right to delete a file depends on its folder and not on the mode of the
// file, so a plain unlink would succeed here. The test therefore demands that FILEDELETE respects
// the file's own write permission.
TEST_F(MacroLibTest, FileDeleteKeepsAFileTheUserMayNotWrite)
{
    std::string path = WriteFile(macroDir + "/x.txt", "keep");
    // Read-only for everybody, the owner included; the folder around it keeps its mode.
    chmod(path.c_str(), 0444);
    // Root is not held back by mode bits, so under root the file would seem writable. The run is
    // therefore made without those rights, and tmpDir is passed along as the place it works in.
    EXPECT_TRUE(RunUnprivileged(tmpDir, [&] {
        int rc = RunHere("char *r;\nvoid main(void)\n{\n    r = FILEDELETE(\"x.txt\");\n}\n");
        // The answer, the return code and the content are folded into one truth value, because
        // that is all the function hands back for the check outside. The content is read last and
        // shows that the file has survived.
        return rc == 0 && Var("r") == "ERROR" && ReadFile(path) == "keep";
    }));
}

// A run started while another is going on (as a macro started through a
// command is) shares the caller's streams; its end closes only its own.
CompBlk *g_outer = nullptr;
// The observer below captures nothing, so the path of the inner macro reaches it through this
// variable and the mark of the outer run through the one above.
std::string g_innerSource;

// Starts an inner run from the observer of the outer one, at a moment when the outer stream is
// still open, and looks at the table of streams in between. Handle n is element n - 1 of files, so
// slot1 is the outer stream and slot2 the one opened by the inner run.
TEST_F(MacroLibTest, ANestedRunClosesOnlyTheStreamsItOpened)
{
    // The inner macro writes to handle 1 without opening it, which can only work if it sees the
    // caller's streams. Its own FILEOPEN then gets the next free handle, 2, and is left open on
    // purpose.
    WriteFile(macroDir + "/inner.c",
              "void main(void)\n{\n    FILERECWRITE(1, \"inner\");\n    FILEOPEN(\"own.txt\", \"w\");\n}\n");
    std::string innerRun = macroDir + "/inner";
    XmacSetRunObserver([](CompBlk *blk) {
        // The outer run's statements are done, its streams still open: run the inner macro now.
        if (g_outer == nullptr) {
            // The inner run calls this observer as well. Setting the mark before starting it makes
            // that second call do nothing; otherwise the runs would nest without end.
            g_outer = blk;
            XmacRun(SessGetCurrent(), g_innerSource.c_str());
            // Read after the inner run has returned and before the outer one closes its streams,
            // the only time at which the difference between the two slots can be seen.
            MacroEnv *env = SessGetMacroCtx(SessGetCurrent());
            // The findings are stored like macro variables, so that the test can read them with
            // Var once the outer run is over.
            g_macroVars["slot1"] = env->files[0] ? "open" : "closed";
            g_macroVars["slot2"] = env->files[1] ? "open" : "closed";
        }
    });
    // Must be null before the run, since the observer takes the first block it is given as the
    // outer one.
    g_outer = nullptr;
    g_innerSource = innerRun;
    // The observer starts the inner macro in the current session, so this has to be the same
    // session that the outer run uses.
    SessSetCurrent(sess);
    WriteFile(macroDir + "/lib.c",
              "int h;\nvoid main(void)\n{\n    h = FILEOPEN(\"out.txt\", \"w\");\n    FILERECWRITE(h, \"outer\");\n}\n");
    // Cleared before the run and not after it, because the observer fills in its two entries while
    // the run is going on.
    g_macroVars.clear();
    EXPECT_EQ(XmacRun(sess, (macroDir + "/lib").c_str()), 0);
    // The observer would otherwise stay in place and be called by the runs of later tests.
    XmacSetRunObserver(nullptr);
    // The end of the inner run must leave the caller's stream alone, or later writes of the outer
    // macro would fail.
    EXPECT_EQ(Var("slot1"), "open");
    // The inner macro did not close own.txt itself, so its end must have done so.
    EXPECT_EQ(Var("slot2"), "closed");
    // Both records are in one file and in the order in which they were written, which proves that
    // the inner run used the very same stream rather than opening the file anew.
    EXPECT_EQ(ReadFile(macroDir + "/out.txt"), "outer\ninner\n");
    // Once the outer run has ended too, its slot is empty again and the handle is free for the
    // next run.
    EXPECT_EQ(SessGetMacroCtx(sess)->files[0], nullptr); // the outer run's end closed it
}

} // namespace
