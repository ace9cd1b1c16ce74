// Projects: the session's one open named list of files, kept in a ".prj" file
// along ZPATH.PROJECTS ("FileProf=" line, then one "File=" line per file).
// Names, profile names and paths are kept whole, never cut.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/PathList.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "filelists/FlistOps.h"
#include "platform/OS.h"

namespace {

// The open project hangs on the session, where the functions that work on it fetch it. ProjectOpen
// closes the one before, reads the file into entries through ProjectAddFile and posts the dialog
// command. ProjectListFill turns the entries into text rows that end in the entry number, and
// ProjectGetEntry reads that number back from a row to find the path. Adding and removing set
// modified, which makes ProjectClose write the file before it frees the project. ProjectFileText
// builds the file's text both here and for SAVEPROJ.
constexpr size_t kLineMax = 65535; // a project line is a path; longer ones are not cut into two entries
constexpr size_t kNumberColumn = 80; // the entry number starts after this many columns

// The casts here and in FreeProject turn a list node into its entry, so link must stay the first
// member of ProjectEntry.
ProjectEntry *First(Project *p) { return reinterpret_cast<ProjectEntry *>(SListFirst(&p->entries)); }
ProjectEntry *Next(ProjectEntry *e) { return reinterpret_cast<ProjectEntry *>(SListNext(&e->link)); }

void FreeProject(Project *p)
{
    // Each node is taken off the list before it is deleted, so the list never leads to freed
    // memory.
    while (SListNode *n = SListRemoveFront(&p->entries))
        delete reinterpret_cast<ProjectEntry *>(n);
    delete p;
}

// The part of a path after its last "/" (the whole path without one).
std::string DisplayText(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder of an entry for its row: without the trailing "/" unless it is the root.
std::string RowFolder(const ProjectEntry *e)
{
    // The display text is the tail of the path, so cutting off its length leaves the folder:
    // "/a/b.c" gives "/a/" and then "/a", "/b.c" gives "/", and "b.c" gives an empty folder.
    std::string folder = e->path.substr(0, e->path.size() - e->displayText.size());
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

std::string ProjectFileText(const std::string &fileProf, const std::vector<std::string> &paths)
{
    std::string text;
    if (!fileProf.empty())
        text += "FileProf=" + fileProf + "\n";
    for (const std::string &path : paths)
        text += "File=" + path + "\n";
    return text;
}

void ProjectOpen(SessionRec *sess, const char *name)
{
    // The former project is closed before the new file is tried, so when that cannot be opened no
    // project is open.
    ProjectClose(sess);
    const std::string projName = name ? name : "";
    FILE *f = FileOpenByPath(sess, "ZPATH.PROJECTS", (projName + ".prj").c_str(), "r");
    if (!f)
        return;
    auto *p = new Project{};
    p->name = projName;
    // The session must know the project before the loop, as ProjectAddFile finds it there.
    SessSetProject(sess, p);
    VarStorePut(sess, "ZPROJ.TITLE", ("File List for " + projName).c_str());
    int added = 0;
    std::string line;
    while (OS_read_text_line(f, line, kLineMax)) {
        // Either line end is read: no CR stays in a path.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("FileProf=", 0) == 0) {
            p->fileProf = line.substr(9);
            VarStorePut(sess, "Project.FileProf", p->fileProf.c_str());
            continue;
        }
        // A line without the "File=" prefix is taken whole as a path.
        const std::string path = line.rfind("File=", 0) == 0 ? line.substr(5) : line;
        // Duplicates are not checked while loading, so a path listed twice gives two entries.
        if (ProjectAddFile(sess, path.c_str(), 0) != 0) {
            std::fclose(f);
            ProjectClose(sess);
            return;
        }
        added++;
    }
    std::fclose(f);
    if (added == 0)
        SessMsg(sess, "PROJECT5", "Click on 'AddFile' button to add files to this project.");
    SessPostCmd(sess, "DIALOG PROJECT");
}

void ProjectClose(SessionRec *sess)
{
    Project *p = SessGetProject(sess);
    if (!p)
        return;
    if (p->modified) {
        std::vector<std::string> paths;
        for (ProjectEntry *e = First(p); e; e = Next(e))
            paths.push_back(e->path);
        // The profile read by ProjectOpen is written back with the paths, so saving does not lose
        // it.
        const std::string text = ProjectFileText(p->fileProf, paths);
        // Written whole through a new file renamed into place: a failure keeps the old file.
        if (FileWriteByPath(sess, "ZPATH.PROJECTS", (p->name + ".prj").c_str(), text.data(), text.size()) != 0)
            SessMsgf(sess, "PROJECT25", "Unable to save project '%s'.", p->name.c_str());
    }
    FreeProject(p);
    // The session's pointer is cleared right after the project is freed; later calls then find no
    // project and return early.
    SessSetProject(sess, nullptr);
    VarStorePut(sess, "ZPROJ.NAME", "");
    VarStorePut(sess, "ZPROFILE", "");
}

int ProjectAddFile(SessionRec *sess, const char *path, int checkDuplicates)
{
    Project *p = SessGetProject(sess);
    if (!p || !path)
        return -1;
    // The paths are compared exactly, so two spellings of one file count as different.
    if (checkDuplicates)
        for (ProjectEntry *e = First(p); e; e = Next(e))
            if (e->path == path) {
                SessMsgf(sess, "PROJECT20", "'%s' already in project.", path);
                return -1;
            }
    p->modified = 1;
    auto *e = new ProjectEntry{};
    // The number identifies the entry in the dialog's rows; ProjectGetEntry searches by it, not by
    // position.
    e->number = OS_serial_next();
    e->path = path;
    e->displayText = DisplayText(e->path);
    SListAppend(&p->entries, &e->link);
    // The width only grows: removing the longest name does not narrow the column.
    if ((int32_t)e->displayText.size() > p->displayWidth)
        p->displayWidth = (int32_t)e->displayText.size();
    return 0;
}

int ProjectRemoveFile(SessionRec *sess, const char *path)
{
    Project *p = SessGetProject(sess);
    if (!p || !path)
        return -1;
    for (ProjectEntry *e = First(p); e; e = Next(e))
        if (e->path == path) {
            // The entry is unlinked before it is deleted, and the loop is left at once because
            // Next may not be called on it any more. Of two equal paths only the first goes.
            SListRemove(&p->entries, &e->link);
            delete e;
            p->modified = 1;
            return 0;
        }
    return -1;
}

// The returned text belongs to the entry and is valid only until that entry is removed or the
// project closed.
const char *ProjectGetEntry(SessionRec *sess, const char *rowText)
{
    Project *p = SessGetProject(sess);
    if (!p || !rowText)
        return nullptr;
    // The number is the run of digits at the very end: "a.c --> /src  12" gives 12. A row that
    // ends in anything else gives null.
    size_t end = std::strlen(rowText), start = end;
    while (start > 0 && rowText[start - 1] >= '0' && rowText[start - 1] <= '9')
        start--;
    const long number = start < end ? std::strtol(rowText + start, nullptr, 10) : 0;
    if (number <= 0)
        return nullptr;
    for (ProjectEntry *e = First(p); e; e = Next(e))
        if (e->number == number)
            return e->path.c_str();
    return nullptr;
}

void ProjectListFill(SessionRec *sess)
{
    Project *p = SessGetProject(sess);
    if (!p)
        return;
    VarStorePut(sess, "ZPROJ.NAME", p->name.c_str());
    int32_t rows = 0;
    for (ProjectEntry *e = First(p); e; e = Next(e)) {
        std::string row = e->displayText;
        // Names are padded to the widest one so that the arrows line up; a name is never
        // shortened.
        row.resize((size_t)p->displayWidth > row.size() ? (size_t)p->displayWidth : row.size(), ' ');
        row += " --> " + RowFolder(e) + "  ";
        // A short row is padded so that its number starts in one column. A longer one relies on
        // the two blanks after the folder: "/x/2024" with entry 17 ends in "2024  17", which reads
        // back as 17 and not as 202417.
        if (row.size() < kNumberColumn)
            row.resize(kNumberColumn, ' ');
        row += std::to_string(e->number);
        VarStorePut(sess, ("Project.List." + std::to_string(++rows)).c_str(), row.c_str());
    }
    // Row 0 holds the count, so it is stored once the rows have been numbered from 1.
    VarStorePut(sess, "Project.List.0", std::to_string(rows).c_str());
    VarStorePut(sess, "Project.List.Top", "0");
    VarStorePut(sess, "Project.List.Reply.0", "0");
}
