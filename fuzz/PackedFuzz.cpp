// Fuzz target: random chains of steps (searches, changes, exclusions,
// deletions, insertions, undo) on a loaded file whose records still wait
// packed, compared after every step with the same chain on the file loaded
// with every record made a line. Five bytes make a step: its kind, the line
// it acts on (two bytes), the cursor row and column. A difference in the
// answers, the lines or the saved bytes aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzSession.h"
#include "PackedSteps.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "files/FileSave.h"

namespace {

constexpr int kRecords = 1500;
constexpr int kMaxSteps = 32;

// About 130,000 bytes: long records over three read blocks, runs of many sizes.
std::string FileText()
{
    std::string text;
    for (int i = 1; i <= kRecords; ++i) {
        if (i % 101 == 0) {
            text += "\n";
            continue;
        }
        text += "record " + std::to_string(i) + " filler";
        if (i % 37 == 0)
            text += " abc";
        if (i == 1250)
            text += " Quokka";
        text += std::string(70, '.') + "\n";
    }
    return text;
}

const std::string &Text()
{
    static const std::string text = FileText();
    return text;
}

TaskRec *Open(SessionRec *sess, const std::string &relPath)
{
    std::string path = FuzzSession::Write(relPath, Text());
    TaskRec *task = TaskCreate(sess, path.c_str(), 0);
    if (!task)
        abort();
    UndoNew(task);
    TaskSetProfile(task, FileProfRead(sess, "V"));
    if (TaskLoad(task) != 0)
        abort();
    TaskSetLcmdCols(task, 6);
    TaskSetCursorRow(task, 0);
    TaskSetCursorCol(task, 0);
    return task;
}

// The text lines, each with its line end, as a save writes them.
std::string Lines(TaskRec *task)
{
    std::string text;
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        if (LineGetType(l) == LINE_TEXT)
            text += std::string(LineGetText(l), LineGetLength(l)) + "\n";
    return text;
}

// Every line as a short picture: "T:text" for data (lower-case t when
// hidden), "X:n" for an excluded-lines marker.
std::string Shape(TaskRec *task)
{
    std::string out;
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l)) {
        if (LineGetType(l) == LINE_TEXT)
            out += std::string((l->flags & LF_VISIBLE) ? "T:" : "t:") + std::string(LineGetText(l), LineGetLength(l)) +
                   "\n";
        else if (LineGetType(l) == LINE_EXCLUDED)
            out += "X:" + std::to_string(LineGetExcludedCount(l)) + "\n";
    }
    return out;
}

void Differ(const char *what, int step)
{
    fprintf(stderr, "packed and made tasks differ in %s after step %d\n", what, step);
    abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInit(argc, argv);
    FuzzSession::Write("prof/V.fp",
                       "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\nTabsOut=0\nNewFileRecordTerminator=LF\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSession fs;
    SessionRec *sess = fs.Sess();
    SessSetScreenRows(sess, 20);
    SessSetScreenCols(sess, 86);
    SessSetRowHeight(sess, 10);
    VarStorePut(sess, "ZFIND.GLOBAL", "TRUE");
    VarStorePut(sess, "ZFIND.VERBOSE", "TRUE");
    VarStorePut(sess, "ZEDITVIRTUALLOAD", "FALSE");
    SessSetUndoOn(sess, 1);
    TaskRec *made = Open(sess, "data/made.txt");
    for (LineRec *l = TaskGetFirstLine(made); l; l = ListNextAs(l)) {
    }
    TaskRec *packed = Open(sess, "data/packed.txt");
    int steps = 0;
    for (size_t at = 0; at + 5 <= size && steps < kMaxSteps; at += 5, ++steps) {
        int kind = data[at] % kPackedStepKinds;
        int arg = (data[at + 1] << 8 | data[at + 2]) % kRecords + 1;
        int row = data[at + 3] % 16, col = data[at + 4] % 40;
        PackedStepRun(packed, kind, arg, row, col);
        PackedStepRun(made, kind, arg, row, col);
        if (PackedStepAnswers(packed) != PackedStepAnswers(made))
            Differ("answers", steps);
    }
    if (Shape(packed) != Shape(made))
        Differ("lines", steps);
    if (FileSave(packed, 0) != 0 || FuzzSession::Read(FuzzSession::Path("data/packed.txt")) != Lines(made))
        Differ("saved bytes", steps);
    TaskFree(packed);
    TaskFree(made);
    return 0;
}
