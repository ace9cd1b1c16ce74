// The file-profile type dialogs: the list of profiles (FPType) with its New,
// Copy, Rename, Delete and Edit, a new profile (fpnew), the question which
// profile a file without one gets (NoMatchOnFP), and the start of an edit.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/FileProfRec.h"
#include "core/PathList.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgDef.h"
#include "dialogs/DlgFileProf.h"
#include "filelists/DirList.h"
#include "files/FileProf.h"
#include "platform/OS.h"

namespace {

// Only this many folder lists are kept for comparison. Files of further folders are still listed,
// but they hide nothing in the folders after them.
constexpr int REMEMBERED_LISTS = 4;
const char kProfilePath[] = "ZPATH.FILEPROFILES";

// Slots are filled in folder order while the rows are written, so any other list found here comes
// from an earlier folder. The first folder along the path wins.
bool HiddenByEarlier(DirListHeader *const (&lists)[REMEMBERED_LISTS], DirListHeader *own, DirEntry *entry)
{
    for (DirListHeader *other : lists)
        if (other && other != own && DirListHasName(own, other, entry))
            return true;
    return false;
}

// The first "." ends the type name.
std::string TypeName(const char *fileName)
{
    std::string name = fileName;
    // "cpp.fp" gives "CPP" and "a.b.fp" gives "A"; a name without a dot is kept whole.
    name = name.substr(0, name.find('.'));
    return DlgUpper(name);
}

// A profile row's name: the row as listed.
bool InUse(SessionRec *sess, const std::string &name) { return SessFindTaskByProfile(sess, name.c_str()) != 0; }

void ShowListAgain(SessionRec *sess) { DlgShowAgain(sess, "FPTYPE"); }

// Delete: the profile file found first along the folder list, without asking.
void DeleteProfile(SessionRec *sess, const std::string &name)
{
    char found[PATHLIST_OUT];
    PathListFind(sess, kProfilePath, (name + ".fp").c_str(), found);
    // Only the first match goes. A profile of the same name in a later folder stays.
    if (found[0])
        OS_file_delete(sess, found);
    ShowListAgain(sess);
}

bool Alphanumeric(const std::string &text)
{
    // Read as unsigned char because isalnum is undefined for negative values. An empty text
    // passes, so DlgFpNewApply tests for that first.
    for (unsigned char c : text)
        if (!std::isalnum(c))
            return false;
    return true;
}

// Presets of a new profile of record format F or R; other letters keep the read settings.
void NewRecordFormat(FileProf *prof, char recfm)
{
    if (recfm == 'F') {
        prof->Recfm = 'F';
        prof->MaxRecLen = 80;
    } else if (recfm == 'R') {
        prof->Recfm = 'R';
        prof->MaxRecLen = 4096;
        prof->BoundLeft = 1;
        prof->BoundRight = 4096;
        prof->RDPAddToReclen = 0;
        std::snprintf(prof->RDPReclenByteOrder, sizeof prof->RDPReclenByteOrder, "Intel");
        std::snprintf(prof->RDPStaticBefore, sizeof prof->RDPStaticBefore, "NONE");
        std::snprintf(prof->RDPStaticAfter, sizeof prof->RDPStaticAfter, "NONE");
    } else {
        return;
    }
    // Reached only for F and R: tab handling is switched off both ways, and a 0 in the first entry
    // empties the list of stops.
    prof->TabsIn = 0;
    prof->TabsOut = 0;
    prof->TabStops[0] = 0;
}

// A type that has a profile file is overwritten only when the user agrees,
// and never while a task uses it. False when the new profile is not made
// (the dialog has been posted again).
bool MayReplaceExisting(SessionRec *sess, const std::string &type)
{
    char found[PATHLIST_OUT];
    PathListFind(sess, kProfilePath, (type + ".fp").c_str(), found);
    if (!found[0])
        return true;
    // Tested before the question, so the user is not asked about a replacement that would be
    // refused anyway.
    if (InUse(sess, type)) {
        SessMsgf(sess, "DLGFILEPROF45", "File Profile '%s' can not be modified while in use.", type.c_str());
        DlgShowAgain(sess, "FPNEW");
        return false;
    }
    // The answer is taken from ZYESNOANSWER; anything but YES brings the fpnew dialog back.
    OS_msg_yes_no(sess, ("OK to overwrite existing File Profile '" + type + "'?").c_str());
    if (DlgGet(sess, "ZYESNOANSWER") == "YES")
        return true;
    DlgShowAgain(sess, "FPNEW");
    return false;
}

} // namespace

void ObjTypeList(SessionRec *sess, const char *zpathVar, const char *mask, const char *listVar)
{
    auto typeRow = [](SessionRec *, const std::string &fileName) { return TypeName(fileName.c_str()); };
    // Folder names are shown as they are: on a case-sensitive file system an
    // upper-cased path names another folder.
    auto folderRow = [](const std::string &folder) {
        // "/a/b" becomes "<In: /a/b/>". Calling back() needs a folder that is not empty, which
        // ObjTypeListRows ensures by skipping empty ones. The leading "<" is how DlgFpTypeApply
        // tells these rows from profiles.
        return "<In: " + (folder.back() == '/' ? folder : folder + "/") + ">";
    };
    ObjTypeListRows(sess, zpathVar, mask, listVar, typeRow, folderRow);
}

// Splits the path variable at ";" and writes the rows to listVar.1, listVar.2 and so on, with
// their number in listVar.0.
void ObjTypeListRows(SessionRec *sess, const char *zpathVar, const char *mask, const char *listVar,
                     ObjTypeRowFn rowOf, ObjTypeFolderFn folderRow)
{
    DirListHeader *lists[REMEMBERED_LISTS] = {};
    const std::string value = DlgGet(sess, zpathVar);
    const std::string prefix = std::string(listVar) + ".";
    int rows = 0, folders = 1;
    size_t start = 0;
    while (start <= value.size()) {
        const size_t semi = value.find(';', start);
        const std::string folder = value.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        // One past the end stops the loop after the last folder; the <= in its condition still
        // lets an empty last part through once.
        start = semi == std::string::npos ? value.size() + 1 : semi + 1;
        // Counted before the folder is listed, so with "a;b" the first folder already sees 2 and
        // gets its heading row. A path without ";" shows no heading.
        if (semi != std::string::npos)
            ++folders;
        // An empty part, or a folder for which no list comes back, adds no rows and takes no slot.
        DirListHeader *list = folder.empty() ? nullptr : DirList(sess, nullptr, folder.c_str(), mask, "", 0, 1, 0);
        if (!list)
            continue;
        DirListSort(sess, list, "NAME");
        // The list goes into the first free slot, and kept stops it from filling the others too.
        // HiddenByEarlier leaves a list out of its own comparison, so storing it before its rows
        // are written does no harm.
        bool kept = false;
        for (DirListHeader *&slot : lists)
            if (!kept && !slot)
                slot = list, kept = true;
        if (folders > 1)
            DlgPut(sess, prefix + std::to_string(++rows), folderRow(folder));
        for (DirEntry *e = ListFirstAs<DirEntry>(&list->files); e; e = ListNextAs(e))
            if (!HiddenByEarlier(lists, list, e))
                DlgPut(sess, prefix + std::to_string(++rows), rowOf(sess, e->name));
        // A list without a slot is freed as soon as its rows are out. The remembered ones must
        // live until the loop ends, because later folders are compared with them.
        if (!kept)
            DirListFree(list);
    }
    for (DirListHeader *list : lists)
        DirListFree(list);
    // Rows left beyond this number by an earlier, longer list are not cleared, so readers must go
    // by the count.
    DlgPut(sess, prefix + "0", std::to_string(rows));
}

FileProf *DlgFpEditProfile(SessionRec *sess)
{
    DlgCache *cache = DlgCacheGet(sess, 0);
    // Null both when there is no cache and when no profile is being edited.
    return cache ? cache->fpEditProfile : nullptr;
}

void DlgFpEditEnd(SessionRec *sess)
{
    DlgCache *cache = DlgCacheGet(sess, 0);
    if (!cache || !cache->fpEditProfile)
        return;
    FileProfFree(sess, cache->fpEditProfile);
    // Clearing the pointer keeps a second call from freeing the profile again and lets the next
    // edit start.
    cache->fpEditProfile = nullptr;
}

// One profile can be edited at a time, and the pointer in the cache is the lock. It stays set
// after this returns, until DlgFpEditEnd frees the profile.
void DlgFpEditStart(SessionRec *sess, const char *profileName)
{
    if (FileProf *busy = DlgFpEditProfile(sess)) {
        SessMsgf(sess, "DLGFILEPROF40", "File profile '%s' is currently being edited, can not continue.", busy->Name);
        SessPopActivity(sess);
        return;
    }
    DlgCache *cache = DlgCacheGet(sess, 1);
    if (!cache)
        return;
    // When the read fails the pointer stays null, so a later edit is not locked out.
    cache->fpEditProfile = FileProfRead(sess, profileName);
    if (!cache->fpEditProfile)
        return;
    const char recfm = cache->fpEditProfile->Recfm;
    std::string command = "DIALOG FPRECFM";
    // The record format picks the sheet: F posts "DIALOG FPRECFMF", and a letter other than F, R
    // or V posts plain "DIALOG FPRECFM".
    if (recfm == 'F' || recfm == 'R' || recfm == 'V')
        command += recfm;
    SessPostCmd(sess, command.c_str());
}

void DlgFpTypeOpen(SessionRec *sess)
{
    // Ends an edit left open; otherwise the next Edit from this list would be refused as busy.
    DlgFpEditEnd(sess);
    ObjTypeList(sess, kProfilePath, "*.FP", "FPType.Type");
    DlgPut(sess, "FPType.Type.Select", "1");
    DlgPut(sess, "FPType.Type.Top", "0");
    // The replies of an earlier run are cleared, so that an old selection or popup choice is not
    // taken for a new one.
    DlgPut(sess, "FPType.Type.Reply.0", "0");
    DlgPut(sess, "FPType.Popup.Reply", "");
    DlgFinishRun(sess, DlgRun(sess, "FPType"), DlgFpTypeApply);
}

void DlgFpTypeApply(SessionRec *sess)
{
    // A choice from the popup menu goes before the button. Only its first letter counts, so the
    // captions must keep distinct initials.
    std::string choice = DlgGet(sess, "FPType.Popup.Reply");
    if (choice.empty())
        choice = DlgGet(sess, "FPType.BtnPushed");
    const char action = choice.empty() ? '\0' : choice[0];
    // New comes ahead of the selection test because it needs no row.
    if (action == 'N') {
        DlgPut(sess, "FPNew.Type", "");
        SessPostCmd(sess, "DIALOG FPNEW");
        return;
    }
    // An empty or non-numeric count reads as 0 and is refused like no selection.
    if (std::strtol(VarStoreGet(sess, "FPType.Type.Reply.0"), nullptr, 10) < 1)
        return DlgRefuse(sess, "FPTYPE", "DLGFILEPROF25", "Must select file type before requesting operation.");
    const std::string row = DlgGet(sess, "FPType.Type.Reply.1");
    if (!row.empty() && row[0] == '<')
        return DlgRefuse(sess, "FPTYPE", "DLGFILEPROF5", "Not allowed to apply operation to path entry: <...>");
    switch (action) {
    // Copy and Rename only fill in the fields of the next dialog and post it. Unlike Rename and
    // Delete, Copy is allowed while the profile is in use.
    case 'C':
        DlgPut(sess, "ZCOPYOBJ.TITLE", "Copy File Profile");
        DlgPut(sess, "COPYOBJ.FROM", row);
        DlgPut(sess, "COPYOBJ.TO", "");
        SessPostCmd(sess, "DIALOG COPYOBJ");
        break;
    case 'R':
        if (InUse(sess, row)) {
            SessMsgf(sess, "DLGFILEPROF20", "File Profile '%s' is in use, can not be renamed.", row.c_str());
            return SessPopActivity(sess);
        }
        DlgPut(sess, "ZRENAMEOBJ.TITLE", "Rename File Profile");
        DlgPut(sess, "RENAMEOBJ.FROM", row);
        DlgPut(sess, "RENAMEOBJ.TO", "");
        SessPostCmd(sess, "DIALOG RENAMEOBJ");
        break;
    case 'D':
        if (InUse(sess, row)) {
            SessMsgf(sess, "DLGFILEPROF10", "File Profile '%s' is in use, can not be deleted.", row.c_str());
            return SessPopActivity(sess);
        }
        DeleteProfile(sess, row);
        break;
    case 'E':
        // The message does not stop the edit. DlgFpRecfmApply looks up the use again and refuses
        // changed properties there.
        if (InUse(sess, row))
            SessMsgf(sess, "DLGFILEPROF15", "File Profile '%s' is in use, you can view it but you can not modify it.",
                     row.c_str());
        DlgFpEditStart(sess, row.c_str());
        break;
    default: break;
    }
}

void DlgFpNewOpen(SessionRec *sess) { DlgFinishRun(sess, DlgRun(sess, "fpnew"), DlgFpNewApply); }

void DlgFpNewApply(SessionRec *sess)
{
    std::string type = DlgGet(sess, "FPNew.Type");
    const std::string recfm = DlgGet(sess, "FPNew.Recfm");
    if (type.empty())
        return DlgRefuse(sess, "FPNEW", "DLGFILEPROF35", "Specify file type for new file profile");
    // This also keeps dots and slashes out of the file name built from the type; TypeName would
    // cut the listed name at a dot.
    if (!Alphanumeric(type))
        return DlgRefuse(sess, "FPNEW", "DLGFILEPROF28",
                         "'Type' field has illegal character(s).\nCharacters in 'Type' field must be alphanumeric "
                         "only:\n\n    A to Z\n    0 to 9");
    // Folded before the comparison, so "prn" is refused as well.
    type = DlgUpper(type);
    if (type == "PRN")
        return DlgRefuse(sess, "FPNEW", "DLGFILEPROF30",
                         "Not allowed to create profile PRN.\n\nClick on menu OPTIONS, item ALIAS PROFILES, alias to "
                         "any other name.");
    if (!MayReplaceExisting(sess, type))
        return;
    FileProf *prof = FileProfRead(sess, type.c_str());
    if (!prof)
        return;
    // The profile takes the new type as its name, whatever name the read settings carried.
    std::snprintf(prof->Name, sizeof prof->Name, "%s", type.c_str());
    // An empty format is passed as a null character, which leaves the read settings as they are.
    NewRecordFormat(prof, recfm.empty() ? '\0' : recfm[0]);
    FileProfWrite(sess, prof, 0);
    FileProfFree(sess, prof);
    // The new-profile dialog leaves the stack before the edit starts. DlgFpEditStart then reads
    // the profile again by name, since the copy made here is already freed.
    SessDropActivity(sess);
    DlgFpEditStart(sess, type.c_str());
}

void DlgNoMatchOnFpOpen(SessionRec *sess)
{
    // The results are handled here and not through DlgFinishRun: done, cancelled and failed all
    // drop the activity, while help keeps it and posts HELP.
    switch (DlgRun(sess, "NoMatchOnFP")) {
    case DLG_DONE: DlgNoMatchOnFpApply(sess); break;
    case DLG_HELP: SessPostCmd(sess, "HELP"); break;
    case DLG_CANCELLED:
    case DLG_FAILED: SessDropActivity(sess); break;
    default: break;
    }
}

void DlgNoMatchOnFpApply(SessionRec *sess)
{
    const std::string answer = DlgGet(sess, "NoMatchOnFP.FileProf");
    // An empty answer leaves ZNOMATCHRESPONSE as it was.
    if (!answer.empty())
        DlgPut(sess, "ZNOMATCHRESPONSE", answer);
    // Dropped, not popped: loading the file goes on in the caller.
    SessDropActivity(sess);
}
