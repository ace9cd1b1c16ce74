// Fuzz target: tags files (a ctags index), looked up by TAGFIND for the word
// under the cursor in a small C source. The first byte picks the selector,
// browse or edit and the word; the rest is the index. An entry of the edited
// file runs the search in it; an entry of another file launches a stand-in
// for the program (which does nothing) in place of a second instance.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>

#include "FuzzSession.h"
#include "commands/TagFind.h"
#include "core/Frame.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"

namespace {

const char kSource[] = "int count;\n"
                       "int count(int a) /* a/b \\\\ 'q' ; */\n"
                       "{\n"
                       "    return a;\n"
                       "}\n"
                       "int main(void)\n"
                       "{\n"
                       "    return count(1) + helper(2);\n"
                       "}\n";

// Where the cursor may stand: text line and data column.
struct Spot {
    int line, col;
};
const Spot kSpots[] = {{1, 5}, {2, 6}, {6, 5}, {8, 12}, {8, 24}, {4, 1}, {3, 1}, {8, 40}};
const char kSelectors[] = "FVMPCDST";

LineRec *TextLine(TaskRec *task, int n)
{
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        if (LineGetType(l) == LINE_TEXT && --n == 0)
            return l;
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInit(argc, argv);
    FuzzSession::Write("data/prog.c", kSource);
    FuzzSession::Write("prof/T.fp", "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nTabsOut=0\n");
    std::string stand = FuzzSession::Write("inst/bin/VellumEdition60", "#!/bin/true\n");
    std::filesystem::permissions(stand, std::filesystem::perms::owner_all);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    FuzzSession fs;
    SessionRec *sess = fs.Sess();
    SessSetScreenRows(sess, 20);
    SessSetScreenCols(sess, 86);
    SessSetRowHeight(sess, 10);
    VarStorePut(sess, "ZEDITVIRTUALLOAD", "FALSE");
    VarStorePut(sess, "ZCTAGSACTION", (data[0] & 8) ? "edit" : "browse");
    VarStorePut(sess, "ZCTAGSFILE", FuzzSession::Write("data/tags", data + 1, size - 1).c_str());
    std::string path = FuzzSession::Path("data/prog.c");
    TaskRec *task = TaskCreate(sess, path.c_str(), 0);
    if (!task)
        return 0;
    TaskSetProfile(task, FileProfRead(sess, "T"));
    if (TaskLoad(task) == 0) {
        SessPushActivity(sess, "task", "prog.c");
        const Spot &spot = kSpots[(data[0] >> 4) % std::size(kSpots)];
        TaskSetTopLine(task, TaskGetFirstLine(task));
        TaskSetLeftCol(task, 0);
        TaskPlaceCursor(task, TaskRowOfLine(task, TextLine(task, spot.line)), TaskScreenColFromDataCol(task, spot.col));
        const char selector[2] = {kSelectors[data[0] % 8], '\0'};
        TagFindCommand(task, selector);
    }
    TaskFree(task);
    return 0;
}
