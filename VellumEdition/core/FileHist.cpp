// The file history kept in the session's slots and the user's history file, and the recent-files menu.
#include "core/FileHist.h"

#include <cstring>
#include <string>

#include "core/CmdHist.h"
#include "core/Sess.h"
#include "platform/OS.h"
#include "platform/PlatMenu.h"
#include "platform/PlatWin.h"

namespace {

const char FILE_HIST_FILE[] = "LYMFileHistory.txt";

bool HasSlots(SessionRec *sess)
{
    return sess && SessGetFileHist(sess, 0) && SessGetFileHist(sess, SESS_FILE_HIST - 1);
}

void Store(char *buf, const char *text)
{
    std::strncpy(buf, text ? text : "", SESS_HIST_BUF - 1);
    buf[SESS_HIST_BUF - 1] = '\0';
}

void FileSlots(SessionRec *sess, char **slots)
{
    for (int i = 0; i < SESS_FILE_HIST; i++)
        slots[i] = SessGetFileHist(sess, i);
}

// File names are case-sensitive here: two entries name the same file when
// they are spelled alike or lead to the same existing file.
bool SameFile(const char *a, const char *b)
{
    return std::strcmp(a, b) == 0 || OS_same_file(a, b) == 1;
}

void RemoveSlot(SessionRec *sess, int slot)
{
    for (int i = slot; i < SESS_FILE_HIST - 1; i++)
        Store(SessGetFileHist(sess, i), SessGetFileHist(sess, i + 1));
    Store(SessGetFileHist(sess, SESS_FILE_HIST - 1), "");
}

void PushDown(SessionRec *sess)
{
    for (int i = SESS_FILE_HIST - 1; i > 0; i--)
        Store(SessGetFileHist(sess, i), SessGetFileHist(sess, i - 1));
}

// "&n  path" with every "&" of the path doubled, so it shows as itself.
std::string RecentItemText(int n, const char *path)
{
    std::string text = "&" + std::to_string(n) + "  ";
    for (const char *p = path; *p; p++) {
        text.push_back(*p);
        if (*p == '&')
            text.push_back('&');
    }
    return text;
}

} // namespace

void FileHistLoad(SessionRec *sess)
{
    if (!HasSlots(sess))
        return;
    char *slots[SESS_FILE_HIST];
    FileSlots(sess, slots);
    CmdHistLoadFile(sess, FILE_HIST_FILE, slots, SESS_FILE_HIST);
}

void FileHistSave(SessionRec *sess)
{
    if (!HasSlots(sess))
        return;
    char *slots[SESS_FILE_HIST];
    FileSlots(sess, slots);
    CmdHistSaveFile(sess, FILE_HIST_FILE, slots, SESS_FILE_HIST);
}

void FileHistAdd(SessionRec *sess, const char *path)
{
    if (!HasSlots(sess) || !path || !*path)
        return;
    FileHistLoad(sess);
    for (int i = 0; i < SESS_FILE_HIST; i++) {
        if (!SameFile(path, SessGetFileHist(sess, i)))
            continue;
        if (i == 0)
            return;
        RemoveSlot(sess, i);
        break;
    }
    PushDown(sess);
    Store(SessGetFileHist(sess, 0), path);
    SessBuildRecentMenu(sess);
    FileHistSave(sess);
}

void SessBuildRecentMenu(SessionRec *sess)
{
    if (!sess)
        return;
    PlatWnd *main = SessGetMainWnd(sess);
    PlatMenu *file = PlatMenuGetSub(PlatGetMenu(main), 0);
    if (!file)
        return;
    // The File menu gets the separator before the recent-file items once.
    if (SessGetRecentSeparatorMenu(sess) != file) {
        PlatMenuAppend(file, 0, nullptr);
        SessSetRecentSeparatorMenu(sess, file);
    }
    for (int slot = 0; slot < RECENT_MENU_SLOTS; slot++)
        while (PlatMenuRemoveItem(file, RECENT_MENU_FIRST_ID + 2 * slot) == 0) {
        }
    int n = 0;
    for (int slot = 0; slot < RECENT_MENU_SLOTS; slot++) {
        const char *path = SessGetFileHist(sess, slot);
        if (!path || !std::strchr(path, '/'))
            continue; // placeholders and empty slots
        uintptr_t id = RECENT_MENU_FIRST_ID + 2 * slot;
        PlatMenuAppend(file, id, RecentItemText(++n, path).c_str());
        PlatMenuEnableItem(file, id, true);
    }
    PlatDrawMenuBar(main);
}
