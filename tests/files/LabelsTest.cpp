// Label files: LABELSSAVE writes "label = n" lines, LABELSRESTORE puts well-formed entries back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FileLoadTestUtil.h"
#include "core/Frame.h"
#include "core/Sess.h"
#include "files/Labels.h"

namespace fs = std::filesystem;

namespace {

const char V_PROF[] = "Recfm=VARIABLE\nMaxRecLen=100\n";

// Runs the label functions on a small real file; the label file lies beside it under the same name
// with ".lyml" added.
class LabelsTest : public FileFixture {
protected:
    // Writes lines "l1" to "ln", so the file has exactly n data lines and a test can tell which
    // line numbers lie outside it. `path` is kept for reaching the label file.
    TaskRec *OpenLines(int n) {
        SessSetScreenRows(sess, 20);
        Profile("T", V_PROF);
        std::string text;
        for (int i = 1; i <= n; i++)
            text += "l" + std::to_string(i) + "\n";
        path = WriteFile(Data("a.txt"), text);
        return Open(path, "T");
    }
    // A label is a dot and up to 8 characters, read as a field of 9 padded with blanks. The text
    // is cut at the first blank, so an unlabelled line gives "".
    static std::string LabelAt(TaskRec *task, int n) {
        std::string label(LineGetLabel(TaskGetDataLine(task, n)), 9);
        return label.substr(0, label.find(' '));
    }
    std::string path;
};

TEST_F(LabelsTest, SaveWritesLabelsAndLineNumbersAndRestorePutsThemBack) {
    TaskRec *task = OpenLines(12);
    LineSetLabel(TaskGetDataLine(task, 1), ".A");
    LineSetLabel(TaskGetDataLine(task, 10), ".B");
    LabelsSave(task);
    EXPECT_EQ(ReadFile(path + ".lyml"), ".A = 1\n.B = 10\n");
    EXPECT_EQ(LabelsFileName(task), path + ".lyml");

    // Both labels are wiped and the top line moved away, so the checks below can only pass through
    // what LabelsRestore reads from the file. It also brings the first labelled line to the top.
    LineSetLabel(TaskGetDataLine(task, 1), "");
    LineSetLabel(TaskGetDataLine(task, 10), "");
    TaskSetTopLine(task, TaskGetDataLine(task, 5));
    LabelsRestore(task);
    EXPECT_EQ(LabelAt(task, 1), ".A");
    EXPECT_EQ(LabelAt(task, 10), ".B");
    EXPECT_EQ(TaskGetTopLine(task), TaskGetDataLine(task, 1));
}

TEST_F(LabelsTest, SaveWithoutLabelsLeavesAnOlderFile) {
    TaskRec *task = OpenLines(3);
    WriteFile(path + ".lyml", ".OLD = 2\n");
    LabelsSave(task);
    EXPECT_EQ(ReadFile(path + ".lyml"), ".OLD = 2\n");
}

TEST_F(LabelsTest, RestoreWithoutALabelFileSaysSo) {
    TaskRec *task = OpenLines(3);
    LabelsRestore(task);
    EXPECT_TRUE(Shown("LABELS10"));
    EXPECT_EQ(LabelAt(task, 1), "");
}

// Only "." and 1 to 8 letters or digits with a line number of the file are
// taken; a command text in the file never runs.
TEST_F(LabelsTest, RestoreTakesOnlyWellFormedEntries) {
    TaskRec *task = OpenLines(5);
    WriteFile(path + ".lyml",
              "garbage\n"
              ".TOOLONGLABEL = 1\n"
              ".X = 99\n"
              ".Y = 2;DELETE ALL\n"
              ".Q = 4;:.R\n"
              "A = 3\n"
              ".ZF = 1\n"
              ".C = -1\n"
              ".B2 = 3 .c = 5\n"
              ".D ==== 4\r\n");
    LabelsRestore(task);
    // Still 5 lines, so the DELETE ALL behind the semicolon was not carried out.
    EXPECT_EQ(Count(task, LINE_TEXT), 5);
    EXPECT_EQ(LabelAt(task, 1), "");
    EXPECT_EQ(LabelAt(task, 2), "");
    EXPECT_EQ(LabelAt(task, 3), ".B2");
    EXPECT_EQ(LabelAt(task, 4), ".D");
    EXPECT_EQ(LabelAt(task, 5), ".C");
    EXPECT_EQ(TaskGetTopLine(task), TaskGetDataLine(task, 3));
}

TEST_F(LabelsTest, RestoreMovesALabelThatIsElsewhere) {
    TaskRec *task = OpenLines(3);
    LineSetLabel(TaskGetDataLine(task, 1), ".A");
    WriteFile(path + ".lyml", ".A = 3\n");
    LabelsRestore(task);
    EXPECT_EQ(LabelAt(task, 1), "");
    EXPECT_EQ(LabelAt(task, 3), ".A");
}

TEST_F(LabelsTest, DeleteRemovesTheLabelFile) {
    TaskRec *task = OpenLines(2);
    WriteFile(path + ".lyml", ".A = 1\n");
    LabelsDelete(task);
    EXPECT_FALSE(fs::exists(path + ".lyml"));
    LabelsDelete(task); // none left: nothing happens
}

TEST_F(LabelsTest, AFailedWriteSaysSoAndKeepsTheOldFile) {
    TaskRec *task = OpenLines(2);
    WriteFile(path + ".lyml", ".OLD = 1\n");
    LineSetLabel(TaskGetDataLine(task, 2), ".A");
    OS_write_calls()->writeFn = [](int, const void *, size_t) -> long {
        errno = ENOSPC;
        return -1;
    };
    LabelsSave(task);
    EXPECT_TRUE(Shown("LABELS05"));
    // The old content survives a write that fails from its first byte.
    EXPECT_EQ(ReadFile(path + ".lyml"), ".OLD = 1\n");
}

} // namespace
