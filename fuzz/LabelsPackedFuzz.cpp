// Fuzz target: label files (".lyml") restored onto a file of 1,500 records
// whose records still wait packed, compared with the same file restored with
// every record made a line first: the same lines must carry the same labels
// and save the same label file; anything else aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSession.h"
#include "core/Line.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "files/Labels.h"

namespace {

// About 130,000 bytes: long records over three read blocks, runs of many sizes.
std::string FileText()
{
    std::string text;
    for (int i = 1; i <= 1500; ++i)
        text += i % 101 == 0 ? "\n" : "record " + std::to_string(i) + " filler" + std::string(70, '.') + "\n";
    return text;
}

TaskRec *Open(SessionRec *sess, const char *name, const uint8_t *labels, size_t size)
{
    std::string path = FuzzSession::Path(std::string("data/") + name);
    FuzzSession::Write(std::string("data/") + name + ".lyml", labels, size);
    TaskRec *task = TaskCreate(sess, path.c_str(), 0);
    if (!task)
        abort();
    TaskSetProfile(task, FileProfRead(sess, "V"));
    if (TaskLoad(task) != 0)
        abort();
    return task;
}

// Every labelled line as "n label", n counting text lines from 1.
std::string Labelled(TaskRec *task)
{
    std::string out;
    int n = 0;
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        if (LineGetType(l) == LINE_TEXT && (++n, LineHasLabel(l)))
            out += std::to_string(n) + " " + LineGetLabel(l) + "\n";
    return out;
}

void Differ(const char *what)
{
    fprintf(stderr, "packed and made tasks differ in %s\n", what);
    abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInit(argc, argv);
    FuzzSession::Write("prof/V.fp", "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\nTabsOut=0\n");
    const std::string text = FileText();
    FuzzSession::Write("data/made.txt", text);
    FuzzSession::Write("data/packed.txt", text);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSession fs;
    SessionRec *sess = fs.Sess();
    VarStorePut(sess, "ZEDITVIRTUALLOAD", "FALSE");
    TaskRec *made = Open(sess, "made.txt", data, size);
    for (LineRec *l = TaskGetFirstLine(made); l; l = ListNextAs(l)) {
    }
    TaskRec *packed = Open(sess, "packed.txt", data, size);
    LabelsRestore(made);
    LabelsRestore(packed);
    if (Labelled(packed) != Labelled(made))
        Differ("labels");
    LabelsSave(made);
    LabelsSave(packed);
    if (FuzzSession::Read(FuzzSession::Path("data/packed.txt.lyml")) != FuzzSession::Read(FuzzSession::Path("data/made.txt.lyml")))
        Differ("saved label files");
    TaskFree(packed);
    TaskFree(made);
    return 0;
}
