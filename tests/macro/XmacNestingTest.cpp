// Deep sources: nesting past the limit is a compile error, long operator chains run without deep recursion.
#include <string>
#include <vector>
#include "MacroTestSupport.h"
#include "macro/XmacTypes.h"

namespace {

const char kTooDeep[] = "nesting too deep: more than 256 levels of statements and parentheses";

// Repeats the piece n times, broken into source lines the preprocessor takes whole.
std::string Lines(const std::string &piece, int n)
{
    std::string out;
    size_t lineLen = 0;
    for (int i = 0; i < n; i++) {
        out += piece;
        lineLen += piece.size();
        if (lineLen > 180) {
            out += '\n';
            lineLen = 0;
        }
    }
    return out + "\n";
}

std::string Main(const std::string &decls, const std::string &body)
{
    return decls + "void main(void)\n{\n" + body + "}\n";
}

struct DeepCase {
    const char *name;
    std::string source;
};

// Sources whose nesting each goes far past the limit; before the limit they overflowed the stack.
std::vector<DeepCase> DeepCases()
{
    const int n = 200000; // one-character levels
    const int m = 50000;  // levels of a statement each
    return {
        {"parentheses", Main("int x;\n", "x = " + Lines("(", n) + "1" + Lines(")", n) + ";\n")},
        {"blocks of if", Main("int x;\n", Lines("if (x == 0) {", m) + "x = 1;\n" + Lines("}", m))},
        {"statements of while without braces", Main("int x;\n", Lines("while (x == 1) ", m) + "x = 1;\n")},
        {"switches in case groups", Main("int x;\n", Lines("switch (x) { case 0: ", m) + "x = 1;\n" +
                                                         Lines("break; }", m))},
        {"subscripts", Main("int a[];\n", "a[0] = " + Lines("a[", n) + "0" + Lines("]", n) + ";\n")},
        {"call arguments", Main("int x;\n", "x = " + Lines("f(", n) + "1" + Lines(")", n) + ";\n") +
                               "int f(int v)\n{\n    return (v);\n}\n"},
        {"a condition's operand", Main("int x;\n", "if (" + Lines("(", n) + "x" + Lines(")", n) + " == 0) x = 1;\n")},
    };
}

class MacroNestingTest : public MacroTest {};

TEST_F(MacroNestingTest, NestingPastTheLimitIsACompileError)
{
    for (const DeepCase &c : DeepCases()) {
        EXPECT_EQ(Run("deep", c.source), -1) << c.name;
        std::vector<std::string> err = ErrorLines();
        ASSERT_EQ(err.size(), 2u) << c.name;
        EXPECT_NE(err[1].find(kTooDeep), std::string::npos) << c.name << ": " << err[1];
    }
}

TEST_F(MacroNestingTest, NestingUpToTheLimitCompilesAndRuns)
{
    // One level is the assignment statement, one its expression: the rest are parentheses.
    const int parens = XMAC_NEST_MAX - 2;
    EXPECT_EQ(Run("deep", Main("int x;\n", "x = " + Lines("(", parens) + "2" + Lines(" + 1)", parens) + ";\n")), 0);
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_EQ(Var("x"), std::to_string(2 + parens));

    EXPECT_EQ(Run("deep", Main("int x;\n", "x = " + Lines("(", parens + 1) + "2" + Lines(")", parens + 1) + ";\n")),
              -1);
    std::vector<std::string> err = ErrorLines();
    ASSERT_EQ(err.size(), 2u);
    EXPECT_NE(err[1].find(kTooDeep), std::string::npos) << err[1];
}

TEST_F(MacroNestingTest, NestedBlocksWithinTheLimitRun)
{
    // Each if is one level of statements, and its condition one more while it is compiled.
    const int depth = 60;
    EXPECT_EQ(Run("deep", Main("int x;\nint y;\n", "x = 0;\n" + Lines("if (x == 0) {", depth) + "y = 7;\n" +
                                                       Lines("}", depth))),
              0);
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_EQ(Var("y"), "7");
}

TEST_F(MacroNestingTest, ALongOperatorChainRuns)
{
    const int n = 200000;
    EXPECT_EQ(Run("chain", Main("int x;\n", "x = 0" + Lines(" + 1", n) + ";\n")), 0);
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_EQ(Var("x"), std::to_string(n));
    // Left to right without precedence, every operator kind, and a parenthesised right operand.
    EXPECT_EQ(Run("chain", Main("int x;\nint y;\n", "y = 3;\nx = 1" + Lines(" + 2 * y - (y - 1) / 2 % 50", 1000) +
                                                         ";\n")),
              0);
    int expect = 1;
    for (int i = 0; i < 1000; i++)
        expect = ((expect + 2) * 3 - 2) / 2 % 50;
    EXPECT_EQ(Var("x"), std::to_string(expect));
}

TEST_F(MacroNestingTest, AnErrorInsideALongChainStopsIt)
{
    EXPECT_EQ(Run("chain", Main("int x;\nint z;\n", "z = 0;\nx = 1" + Lines(" + 1", 100) + " / z" +
                                                         Lines(" + 1", 100) + ";\n")),
              -1);
    std::vector<std::string> err = ErrorLines();
    ASSERT_EQ(err.size(), 2u);
    EXPECT_NE(err[1].find("RUNTIME: can not divide by zero"), std::string::npos) << err[1];
}

} // namespace
