// Fuzz target: label files (".lyml"), restored onto a loaded file of 40 lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSession.h"
#include "core/Task.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "files/Labels.h"

namespace {

// Restores each input's label file onto the same short text, which is written once per process;
// only the label file beside it changes between inputs.
std::string FortyLines()
{
    std::string text;
    for (int i = 1; i <= 40; i++)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInit(argc, argv);
    FuzzSession::Write("data/labelled.txt", FortyLines());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSession fs;
    std::string path = FuzzSession::Path("data/labelled.txt");
    // The label file's name is the text file's full name with .lyml appended, and it must exist
    // before LabelsRestore runs.
    FuzzSession::Write("data/labelled.txt.lyml", data, size);
    TaskRec *task = TaskCreate(fs.Sess(), path.c_str(), 0);
    if (!task)
        return 0;
    TaskSetProfile(task, FileProfRead(fs.Sess(), "DEFAULT"));
    if (TaskLoad(task) == 0)
        LabelsRestore(task);
    TaskFree(task);
    return 0;
}
