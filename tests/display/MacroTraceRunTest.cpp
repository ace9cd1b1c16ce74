// The macro trace in the real program: scripted answers step through the
// traced statements and the log keeps each box's text.
#include <string>
#include <vector>

#include "ChildRunTestUtil.h"

namespace {

class MacroTraceRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ProgramRunTest::SetUp();
        PresetFirstRunSeen();
    }
    // The log lines of the trace boxes.
    std::vector<std::string> TraceLines() const
    {
        return LogLinesAfter("YES=step,  NO=trace-off,  CANCEL=end-macro\tquestion\t");
    }
};

TEST_F(MacroTraceRunTest, ScriptedAnswersStepThroughTwoTracedStatements)
{
    WriteFile(tmpDir + "/data.txt", "alpha\n");
    WriteFile(tmpDir + "/t1.c", "int x;\nint y;\nvoid main(void)\n{\n    y = 4;\n    TRACE(2);\n    x = y + 1;\n"
                                "    LYMSERVICE(\"CMD\", \"END\");\n    y = 0;\n}\n");
    std::vector<std::string> env = Env();
    env.push_back("LYMTESTANSWERS=YES,YES");
    ChildRun run(tmpDir, env, {"-S\"t1\"", "data.txt"});
    ASSERT_TRUE(run.Wait(timeout)) << "the program did not end by itself";
    EXPECT_TRUE(run.ExitedWith(0));
    std::vector<std::string> boxes = TraceLines();
    ASSERT_EQ(boxes.size(), 2u) << ReadFile(logPath);
    EXPECT_EQ(boxes[0], "MAIN(7):  x  =   y  +  1\\n\\nVars used in this statement and values prior to execution:"
                        "\\n\\nx = 0\\ny = 4\tYES");
    EXPECT_EQ(boxes[1], "MAIN(8):  LYMSERVICE( \"CMD\" , \"END\" )\tYES");
}

} // namespace
