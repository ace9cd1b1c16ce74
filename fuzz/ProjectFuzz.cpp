// Fuzz target: project files (".prj"), opened, listed in the project dialog
// (answered CANCEL, which closes the project and writes it back), and opened
// again. The entries read again must be those read first (values a line can
// hold), and every row of the list must name its own entry; anything else
// aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSession.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "filelists/FlistOps.h"
#include "platform/PlatTest.h"

namespace {

struct Read {
    std::string fileProf;
    std::vector<std::string> paths;
    bool operator==(const Read &) const = default;
};

Read Entries(SessionRec *sess)
{
    Read read;
    Project *p = SessGetProject(sess);
    if (!p)
        return read;
    read.fileProf = p->fileProf;
    for (SListNode *n = SListFirst(&p->entries); n; n = SListNext(n))
        read.paths.push_back(reinterpret_cast<ProjectEntry *>(n)->path);
    return read;
}

bool EndsInCr(const std::string &text) { return !text.empty() && text.back() == '\r'; }

// A value that ends in CR (read from a line of several CRs, or cut there by a
// NUL byte) cannot come back from a line: the reader takes a CR before the
// line end for part of the end.
bool KeptByLines(const Read &read)
{
    if (EndsInCr(read.fileProf))
        return false;
    for (const std::string &path : read.paths)
        if (EndsInCr(path))
            return false;
    return true;
}

void Fail(const char *what)
{
    fprintf(stderr, "project: %s\n", what);
    abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInit(argc, argv);
    FuzzSession::InstallDialogs({"PROJECT"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSession fs;
    SessionRec *sess = fs.Sess();
    VarStorePut(sess, "ZPATH.PROJECTS", FuzzSession::Path("proj").c_str());
    FuzzSession::Write("proj/FUZZ.prj", data, size);
    ProjectOpen(sess, "FUZZ");
    const Read first = Entries(sess);
    ProjectListFill(sess);
    const long rows = std::atol(VarStoreGet(sess, "Project.List.0"));
    if (rows != (long)first.paths.size())
        Fail("row count");
    for (long i = 1; i <= rows; i++) {
        const char *path = ProjectGetEntry(sess, VarStoreGet(sess, ("Project.List." + std::to_string(i)).c_str()));
        if (!path || path != first.paths[size_t(i - 1)])
            Fail("a row names another entry");
    }
    PlatTestAnswerPush("CANCEL");
    DlgProjectOpen(sess);
    if (SessGetProject(sess))
        Fail("still open after CANCEL");
    ProjectOpen(sess, "FUZZ");
    if (SessGetProject(sess) && KeptByLines(first) && !(Entries(sess) == first))
        Fail("entries changed by writing them back");
    ProjectClose(sess);
    return 0;
}
