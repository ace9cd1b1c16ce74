// The command history kept in the session's slots and in the user's history file.
#include "core/CmdHist.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Profile.h"
#include "core/Sess.h"
#include "platform/OS.h"

namespace {

const char CMD_HIST_FILE[] = "LYMPcmdHistory.txt";
const int MAX_TEXT = SESS_HIST_BUF - 1;

// Command words that are never recorded: moves, repeats and the commands that
// bring back or end things.
const char *const EXCLUDED_WORDS[] = {
    "COPY", "CUT", "DELETE", "DOWN", "END", "HELP", "LEFT", "PASTE", "RCHANGE",
    "RETRIEVE", "RETURN", "RFIND", "RIGHT", "RPCMD", "SPLITH", "SWAP", "UP",
};

char *Slot(SessionRec *sess, int n) { return SessGetCmdHist(sess, n); }

// Cuts the text to the slot's size; a null text empties the slot. `text` must not overlap `buf`,
// as strncpy does not allow it.
void Store(char *buf, const char *text)
{
    if (!buf)
        return;
    std::strncpy(buf, text ? text : "", SESS_HIST_BUF - 1);
    buf[SESS_HIST_BUF - 1] = '\0';
}

// The first and last slots stand for all: when both exist, the others are used without a test.
bool HasSlots(SessionRec *sess) { return sess && Slot(sess, 1) && Slot(sess, SESS_CMD_HIST); }

// A semicolon ends the word too, so "down;x" gives "DOWN". The cast to unsigned char is needed
// because toupper is undefined for negative values.
std::string FirstWordUpper(const char *text)
{
    std::string word;
    for (const char *p = text; *p && *p != ' ' && *p != ';'; p++)
        word.push_back((char)std::toupper((unsigned char)*p));
    return word;
}

bool IsExcluded(const char *text)
{
    std::string word = FirstWordUpper(text);
    for (const char *excluded : EXCLUDED_WORDS)
        if (word == excluded)
            return true;
    return false;
}

std::string HistPath(SessionRec *sess, const char *fileName)
{
    char dir[USER_DIR_BUF];
    SessUserDir(sess, dir, "System");
    return std::string(dir) + "/" + fileName;
}

// Slot pointers 1..32 as an array for the file helpers.
void CmdSlots(SessionRec *sess, char **slots)
{
    for (int i = 0; i < SESS_CMD_HIST; i++)
        slots[i] = Slot(sess, i + 1);
}

} // namespace

void CmdHistLoadFile(SessionRec *sess, const char *fileName, char **slots, int count)
{
    FILE *f = OS_fopen(HistPath(sess, fileName).c_str(), "r");
    if (!f)
        return;
    char line[SESS_HIST_BUF];
    // The count is tested before the read, so slots[i] stays within the array.
    for (int i = 0; i < count && std::fgets(line, sizeof line, f); i++) {
        line[std::strcspn(line, "\n")] = '\0';
        size_t n = std::strlen(line);
        if (n > 0 && line[n - 1] == '\r')
            line[n - 1] = '\0'; // written with CR+LF elsewhere
        Store(slots[i], line);
    }
    std::fclose(f);
}

void CmdHistSaveFile(SessionRec *sess, const char *fileName, char *const *slots, int count)
{
    std::string text;
    for (int i = 0; i < count; i++) {
        if (slots[i] && slots[i][0]) {
            text += slots[i];
            text += '\n';
        }
    }
    OS_file_replace(sess, HistPath(sess, fileName).c_str(), text.data(), text.size());
}

void CmdHistLoad(SessionRec *sess)
{
    if (!HasSlots(sess))
        return;
    char *slots[SESS_CMD_HIST];
    CmdSlots(sess, slots);
    CmdHistLoadFile(sess, CMD_HIST_FILE, slots, SESS_CMD_HIST);
}

void CmdHistSave(SessionRec *sess)
{
    if (!HasSlots(sess))
        return;
    char *slots[SESS_CMD_HIST];
    CmdSlots(sess, slots);
    CmdHistSaveFile(sess, CMD_HIST_FILE, slots, SESS_CMD_HIST);
}

void CmdHistRemove(SessionRec *sess, int slot)
{
    if (!HasSlots(sess) || slot < 1 || slot > SESS_CMD_HIST)
        return;
    // Goes upwards so that each slot is read before it is overwritten: removing 30 copies 31 to
    // 30, then 32 to 31, and empties 32.
    for (int i = slot; i < SESS_CMD_HIST; i++)
        Store(Slot(sess, i), Slot(sess, i + 1));
    Store(Slot(sess, SESS_CMD_HIST), "");
}

void CmdHistPushSlot(SessionRec *sess)
{
    if (!HasSlots(sess))
        return;
    // Goes downwards from the last slot; the other direction would spread slot 1's text over all
    // of them.
    for (int i = SESS_CMD_HIST; i > 1; i--)
        Store(Slot(sess, i), Slot(sess, i - 1));
    Store(Slot(sess, 1), "");
}

void CmdHistAdd(SessionRec *sess, const char *text)
{
    if (!HasSlots(sess) || !text)
        return;
    size_t len = std::strlen(text);
    if (len < 2 || len > (size_t)MAX_TEXT || IsExcluded(text))
        return;
    // Loading first takes in what other instances have saved, which the save below would otherwise
    // overwrite.
    CmdHistLoad(sess);
    for (int i = 1; i <= SESS_CMD_HIST; i++) {
        if (std::strcmp(Slot(sess, i), text) == 0) {
            // Removing the equal entry before the push leaves slot 32 empty, so the push costs no
            // other entry of a full history.
            CmdHistRemove(sess, i);
            break;
        }
    }
    CmdHistPushSlot(sess);
    Store(Slot(sess, 1), text);
    CmdHistSave(sess);
}

const char *CmdHistGetFirst(SessionRec *sess)
{
    if (!HasSlots(sess))
        return "";
    CmdHistLoad(sess);
    // Copied because the removal overwrites slot 1.
    std::string first = Slot(sess, 1);
    CmdHistRemove(sess, 1);
    // With a full history c1 to c32 the order becomes c2 to c32, c1, so the next call returns c2.
    Store(Slot(sess, SESS_CMD_HIST), first.c_str());
    CmdHistSave(sess);
    // Points into the slot itself, so a later change of the history changes the text the caller
    // sees.
    return Slot(sess, SESS_CMD_HIST);
}

const char *CmdHistRotate(SessionRec *sess)
{
    if (!HasSlots(sess))
        return "";
    CmdHistLoad(sess);
    // Copied before the push, which drops slot 32's text. This turns the order the opposite way to
    // CmdHistGetFirst: c1 to c32 becomes c32, c1 to c31.
    std::string last = Slot(sess, SESS_CMD_HIST);
    CmdHistPushSlot(sess);
    Store(Slot(sess, 1), last.c_str());
    CmdHistSave(sess);
    return Slot(sess, 1);
}
