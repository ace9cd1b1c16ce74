// The directory compare: the files of two folders that match a file type,
// paired by name without regard to case, compared byte by byte and reported
// in "compdir.txt", which is then browsed.
#include "dialogs/DlgCompDir.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Path.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "files/FileComp.h"
#include "files/FileServ.h"
#include "platform/OS.h"

namespace {

const char kAgain[] = "DIALOG COMPDIR";

// Status of a listed file while the folders are compared.
enum Mark : int32_t { MARK_UNMATCHED = 0, MARK_ONLY_A = 1, MARK_SAME = 2, MARK_DIFFERENT = 3 };

struct FileEntry {
    std::string name; // as the folder holds it
    std::string key;  // upper-cased, the order and the match
    int64_t size;
    int32_t mark;
};
using FileList = std::vector<FileEntry>;

std::string Upper(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A mask of "*" and "?" against an upper-cased name; "*.*" takes every name,
// one without a dot too.
bool MaskMatches(const std::string &mask, const std::string &name)
{
    if (mask == "*.*")
        return true;
    size_t m = 0, n = 0, starM = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (starM != std::string::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

struct ListCtx {
    const std::string *mask;
    FileList *files;
};

// The files (not folders) of the folder that match the mask, sorted by name
// without regard to case (ties in byte order). False when it cannot be read.
bool ListFiles(SessionRec *sess, const std::string &folder, const std::string &mask, FileList &files)
{
    const std::string upperMask = Upper(mask);
    ListCtx ctx{&upperMask, &files};
    int rc = OS_dir_list(sess, folder.c_str(), [](void *p, const OsDirEntry *e) -> int {
        ListCtx *c = static_cast<ListCtx *>(p);
        if (e->isDir)
            return 0;
        std::string key = Upper(e->name);
        if (MaskMatches(*c->mask, key))
            c->files->push_back({e->name, std::move(key), e->size, MARK_UNMATCHED});
        return 0;
    }, &ctx);
    if (rc != 0)
        return false;
    std::sort(files.begin(), files.end(), [](const FileEntry &a, const FileEntry &b) {
        return a.key != b.key ? a.key < b.key : a.name < b.name;
    });
    return true;
}

std::string Join(const std::string &dir, const std::string &name)
{
    return dir.empty() || dir.back() != '/' ? dir + "/" + name : dir + name;
}

struct Folders {
    std::string a, b;
};

// Gives each file of A its mark, and its partner in B the same: both lists
// are in the same order, so one pass pairs them. False when a compare failed
// (its message was shown).
bool MatchLists(SessionRec *sess, const Folders &dirs, FileList &listA, FileList &listB)
{
    size_t j = 0;
    for (FileEntry &a : listA) {
        while (j < listB.size() && listB[j].key < a.key)
            ++j;
        if (j == listB.size() || listB[j].key != a.key) {
            a.mark = MARK_ONLY_A;
            continue;
        }
        FileEntry &b = listB[j++];
        int32_t mark = MARK_DIFFERENT;
        if (a.size == b.size) {
            const std::string pathA = Join(dirs.a, a.name), pathB = Join(dirs.b, b.name);
            const int same = FileCompareBytes(sess, pathA.c_str(), pathB.c_str());
            if (same < 0)
                return false;
            mark = same == 0 ? MARK_SAME : MARK_DIFFERENT;
        }
        a.mark = b.mark = mark;
    }
    return true;
}

std::string Pad(const std::string &name, size_t width)
{
    return name.size() < width ? name + std::string(width - name.size(), ' ') : name;
}

std::string Row(const char *status, const std::string &name, size_t width, const std::string &dir)
{
    return std::string("  ") + status + "  " + Pad(name, width) + "  " + dir + "\n";
}

// Rows of one status: those of the list with that mark, then an empty line
// when there was one.
void AddRows(std::string &out, const FileList &files, int32_t mark, const char *status, size_t width,
             const std::string &dir)
{
    bool any = false;
    for (const FileEntry &f : files) {
        if (f.mark != mark)
            continue;
        out += Row(status, f.name, width, dir);
        any = true;
    }
    if (any)
        out += "\n";
}

std::string Report(const Folders &dirs, const FileList &listA, const FileList &listB)
{
    size_t width = 8;
    for (const FileList *l : {&listA, &listB})
        for (const FileEntry &f : *l)
            width = std::max(width, f.name.size());
    std::string out = "\n  ------------------------\n  Directory Compare Report\n  ------------------------\n\n";
    out += "  Status" + std::string(13, ' ') + "  FileName" + std::string(width - 8, ' ') + "  Path\n";
    out += "  " + std::string(72, '-') + "\n\n";
    AddRows(out, listA, MARK_ONLY_A, "In path A, not in B", width, dirs.a);
    AddRows(out, listB, MARK_UNMATCHED, "In path B, not in A", width, dirs.b);
    for (const FileEntry &f : listA) {
        if (f.mark != MARK_DIFFERENT)
            continue;
        out += Row("In A & B, no match ", f.name, width, dirs.a);
        out += Row("                   ", f.name, width, dirs.b);
        out += "\n";
    }
    out += "  -------------\n  End of Report\n  -------------\n";
    return out;
}

void ShowAgain(SessionRec *sess)
{
    SessDropActivity(sess);
    SessPostCmd(sess, kAgain);
}

// Checks a folder: 0 when it is one, else shows its message and answers -1.
int CheckFolder(SessionRec *sess, const std::string &path, const char *accessId, const char *accessText,
                const char *dirId, const char *dirText)
{
    OsFileStat st{};
    if (OS_file_stat(sess, path.c_str(), &st) != 0) {
        SessMsg(sess, accessId, accessText);
        return -1;
    }
    if (!st.isDir) {
        SessMsg(sess, dirId, dirText);
        return -1;
    }
    return 0;
}

// The fields' checks, each shown; false when any failed.
bool FieldsValid(SessionRec *sess, const Folders &dirs, const std::string &fileType)
{
    bool ok = true;
    if (dirs.a.empty() || dirs.a[0] != '/') {
        SessMsg(sess, "DLGCMPD5", "Directory A is required and must be a path");
        ok = false;
    }
    if (dirs.b.empty() || dirs.b[0] != '/') {
        SessMsg(sess, "DLGCMPD10", "Directory B is required and must be a path");
        ok = false;
    }
    if (fileType.find('.') == std::string::npos) {
        SessMsg(sess, "DLGCMPD15", "File type must contain dot character");
        ok = false;
    } else if (fileType.find_first_of("*?") == std::string::npos) {
        SessMsg(sess, "DLGCMPD20", "File type must contain wild card character");
        ok = false;
    }
    return ok;
}

// The compare after the checks; false when it ended without a report.
bool CompareAndReport(SessionRec *sess, const Folders &dirs, const std::string &fileType,
                      const std::string &reportDir)
{
    const int badA = CheckFolder(sess, dirs.a, "DLGCMPD30", "unable to access PathA", "DLGCMPD25",
                                 "PathA is not a directory");
    const int badB = CheckFolder(sess, dirs.b, "DLGCMPD40", "unable to access PathB", "DLGCMPD35",
                                 "PathB is not a directory");
    if (badA || badB)
        return false;
    FileList listA, listB;
    if (!ListFiles(sess, dirs.a, fileType, listA)) {
        SessMsg(sess, "DLGCMPD45", "unable to create directory list for PathA");
        return false;
    }
    if (!ListFiles(sess, dirs.b, fileType, listB)) {
        SessMsg(sess, "DLGCMPD50", "unable to create directory list for PathB");
        return false;
    }
    if (!MatchLists(sess, dirs, listA, listB))
        return false;
    const std::string report = Join(reportDir, "compdir.txt");
    const std::string text = Report(dirs, listA, listB);
    if (OS_file_replace(sess, report.c_str(), text.data(), text.size()) != 0) {
        SessMsgf(sess, "DLGCMPD65", "unable to open report file %s'", report.c_str());
        return false;
    }
    listA.clear();
    listB.clear();
    FileBrowse(sess, report.c_str());
    return true;
}

void CopyVar(SessionRec *sess, const char *to, const char *from)
{
    const std::string value = VarStoreGet(sess, from);
    VarStorePut(sess, to, value.c_str());
}

} // namespace

void DlgCompDirOpen(SessionRec *sess)
{
    CopyVar(sess, "CompDir.PathA", "ZCOMPDIR.PATHA");
    CopyVar(sess, "CompDir.PathB", "ZCOMPDIR.PATHB");
    CopyVar(sess, "CompDir.PathReport", "ZCOMPDIR.PATHREPORT");
    const std::string type = VarStoreGet(sess, "ZCOMPDIR.FILETYPE");
    VarStorePut(sess, "CompDir.FileType", type.empty() ? "*.*" : type.c_str());
    switch (DlgRun(sess, "compdir")) {
    case DLG_DONE: DlgCompDirApply(sess); break;
    case DLG_HELP: SessPostCmd(sess, "HELP"); break;
    case DLG_CANCELLED:
    case DLG_FAILED: SessPopActivity(sess); break;
    default: break;
    }
}

void DlgCompDirApply(SessionRec *sess)
{
    const Folders dirs{VarStoreGet(sess, "CompDir.PathA"), VarStoreGet(sess, "CompDir.PathB")};
    const std::string fileType = VarStoreGet(sess, "CompDir.FileType");
    std::string reportDir = VarStoreGet(sess, "CompDir.PathReport");
    if (reportDir.empty())
        reportDir = dirs.a;
    if (!FieldsValid(sess, dirs, fileType))
        return ShowAgain(sess);
    VarStorePut(sess, "ZCOMPDIR.PATHA", dirs.a.c_str());
    VarStorePut(sess, "ZCOMPDIR.PATHB", dirs.b.c_str());
    VarStorePut(sess, "ZCOMPDIR.PATHREPORT", reportDir.c_str());
    VarStorePut(sess, "ZCOMPDIR.FILETYPE", fileType.c_str());
    if (!CompareAndReport(sess, dirs, fileType, reportDir))
        ShowAgain(sess);
}
