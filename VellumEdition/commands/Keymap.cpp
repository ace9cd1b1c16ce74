// PF, Alt and Ctrl key bindings: finding the bound command and running it for the top activity.
#include "commands/Keymap.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "commands/Epcmd.h"
#include "commands/Gpcmd.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "commands/CmdHooks.h"
#include "filelists/Flist.h"
#include "platform/PlatInput.h"
#include "platform/PlatWin.h"

namespace {

// Turns a key press into a command text held in a session variable and runs it for the activity on
// top. PF and Alt keys give a variable name (ZPFnn.MAP, ZALT.name); the text found there may be
// extended by what stands in the command field and goes to the file list, the task or the general
// dispatcher. Ctrl letters stop one step earlier: KeymapGetCtrlCmd returns the text and the caller
// runs it. KeymapKeyNameFor searches the same variables the other way, from command to key name.
// Bindings are read afresh at each key press, so a changed variable takes effect at once.
constexpr size_t kPfCmdMax = 511;
constexpr size_t kKeyCmdMax = 255;

// Commands that take no operands from the command field.
const char *const kNoFieldText[] = {"CLOSEALL", "END", "HELP", "KEYS", "RETRIEVE", "RETURN",
                                    "SPLITF", "SPLITH", "SPLITV", "SWAP"};

// Alt-key names of punctuation keys by scan code.
struct ScanName {
    int scan;
    const char *name;
};
// Consulted for keys that are neither letters nor digits. The name becomes the end of the variable
// name: scan code 0x35 leads to ZALT.SLASH.
const ScanName kPunct[] = {{0x0C, "HYPHEN"}, {0x0D, "EQUAL"}, {0x27, "SEMICOLON"}, {0x29, "APOSTROPHE"},
                           {0x33, "COMMA"}, {0x34, "PERIOD"}, {0x35, "SLASH"}, {0x1A, "BRACKETLEFT"},
                           {0x1B, "BRACKETRIGHT"}, {0x28, "QUOTESINGLE"}, {0x2B, "SLASHBACK"}};
// Letters of the US layout by scan code.
const char kRowQ[] = "QWERTYUIOP"; // 0x10..0x19
const char kRowA[] = "ASDFGHJKL";  // 0x1E..0x26
const char kRowZ[] = "ZXCVBNM";    // 0x2C..0x32

// A blank is what ends the word, so a text with a leading blank gives an empty word.
std::string FirstWordUpper(const std::string &cmd)
{
    std::string w;
    for (char c : cmd) {
        if (c == ' ')
            break;
        w.push_back((char)std::toupper((unsigned char)c));
    }
    return w;
}

// Compares the whole first word: with "END" bound to the key the typed text is not appended, with
// "FIND" it is.
bool TakesFieldText(const std::string &cmd)
{
    std::string w = FirstWordUpper(cmd);
    for (const char *n : kNoFieldText)
        if (w == n)
            return false;
    return true;
}

std::string Cut(std::string s, size_t max)
{
    if (s.size() > max)
        s.resize(max);
    return s;
}

std::string FieldText(PlatWnd *field)
{
    char buf[256];
    PlatGetWindowText(field, buf, sizeof buf);
    return buf;
}

// Appends the field's text to cmd when asked and empties the field.
std::string WithField(std::string cmd, PlatWnd *field, bool append, size_t max)
{
    // A null field means the typed text is to be left alone; the command then comes back as it is,
    // without the cut.
    if (!field)
        return cmd;
    std::string text = FieldText(field);
    if (append && !text.empty())
        cmd += " " + text;
    // Emptied even when nothing was appended, so text typed before a key bound to END is dropped.
    // The text has to be read before this: "FIND" with "abc" in the field gives "FIND abc".
    PlatSetWindowText(field, "");
    return Cut(cmd, max);
}

std::string AltKeyName(uint32_t vk, int scan)
{
    // Letters go by key position, not by the active layout: on a German keyboard the key with scan
    // code 0x15 reports 'Z', but kRowQ[5] makes it "Y".
    if (vk >= 'A' && vk <= 'Z') {
        if (scan >= 0x10 && scan <= 0x19)
            return std::string(1, kRowQ[scan - 0x10]);
        if (scan >= 0x1E && scan <= 0x26)
            return std::string(1, kRowA[scan - 0x1E]);
        if (scan >= 0x2C && scan <= 0x32)
            return std::string(1, kRowZ[scan - 0x2C]);
        // A letter key outside the three US rows, such as one at scan code 0x27, keeps its own
        // letter. This comes before the punctuation table, which would call it SEMICOLON.
        return std::string(1, (char)vk);
    }
    if (vk >= '0' && vk <= '9')
        return std::string(1, (char)vk);
    for (const ScanName &p : kPunct)
        if (p.scan == scan)
            return p.name;
    return std::string();
}

} // namespace

int PfKeyFromVk(uint32_t vk)
{
    if (vk < VK_F1 || vk > VK_F12)
        return 0;
    // F3 is 3, with Shift 15, with Ctrl 27, with Alt 39. The first modifier found decides, so
    // Ctrl+Shift+F3 is 15 as well.
    int n = (int)(vk - VK_F1) + 1;
    if (PlatIsKeyDown(VK_SHIFT))
        return n + 12;
    if (PlatIsKeyDown(VK_CONTROL))
        return n + 24;
    if (PlatIsKeyDown(VK_MENU))
        return n + 36;
    return n;
}

std::string PfKeyGetMap(SessionRec *sess, int n)
{
    if (n < 1 || n > 48) {
        SessMsgf(sess, "PFKEY10", "Invalid function key number: %d", n);
        return std::string();
    }
    char name[32];
    std::snprintf(name, sizeof name, "ZPF%02d.MAP", n);
    return VarStoreGet(sess, name);
}

void PfKeyExecute(SessionRec *sess, int n)
{
    // PfKeyFromVk gives 0 for other keys; they end here silently, before PfKeyGetMap could report
    // PFKEY10.
    if (!sess || n < 1 || n > 48)
        return;
    std::string cmd = PfKeyGetMap(sess, n);
    if (cmd.empty()) {
        SessMsgf(sess, "PFKEY5", "F%d has no mapping value, see OPTIONS, item KEYS, item PF Keys", n);
        return;
    }
    bool append = TakesFieldText(cmd);
    if (SessTopIs(sess, "filelist") && SessGetCurFlist(sess)) {
        cmd = WithField(cmd, SessGetCurFlist(sess)->wnd[FW_CMD], append, kPfCmdMax);
        FlistExecPrimaryCmds(sess, cmd.c_str());
    } else if (SessTopIs(sess, "task") && SessGetCurTask(sess)) {
        TaskRec *task = SessGetCurTask(sess);
        cmd = WithField(cmd, TaskGetCmdWnd(task), append, kPfCmdMax);
        CmdRunCommandText(TaskGetCmdWnd(task), task, cmd.c_str());
    } else {
        // Also reached when the top activity is a file list or task but has no current record; no
        // field text is added here.
        GpcmdDispatch(sess, cmd.c_str());
    }
}

void PfKeyDown(PlatWnd *, uint32_t vk)
{
    PfKeyExecute(SessGetCurrent(), PfKeyFromVk(vk));
}

int PfKeySysKeyDown(PlatWnd *wnd, uint32_t vk, intptr_t keyData)
{
    bool fkey = vk >= VK_F1 && vk <= VK_F12;
    bool plainF10 = vk == VK_F10 && PlatKeyRepeat(keyData) == 1 && PlatKeyScanCode(keyData) == 0x44 &&
                    !PlatKeyIsExtended(keyData) && !(keyData & KF_ALTDOWN_BIT);
    // The key-down is posted without a PF number, so the modifiers are tested again when it
    // arrives. Alt+F4 is taken here too, before Windows can use it to close the window.
    if ((fkey && PlatIsKeyDown(VK_MENU)) || plainF10) {
        PlatPostMessage(wnd, WM_KEYDOWN, vk, keyData);
        return 0;
    }
    return 1;
}

std::string KeymapGetAltCmd(SessionRec *sess, const char *name)
{
    std::string var = "ZALT.";
    for (const char *p = name; p && *p; p++)
        var.push_back((char)std::toupper((unsigned char)*p));
    return VarStoreGet(sess, var.c_str());
}

int KeymapHandleAltKey(PlatWnd *wnd, uint32_t vk, intptr_t keyData)
{
    SessionRec *sess = SessGetCurrent();
    // The extended test keeps out the divide key of the numeric pad, which shares scan code 0x35
    // with the slash key and would otherwise run the SLASH binding.
    if (!sess || PlatKeyRepeat(keyData) != 1 || PlatKeyIsExtended(keyData) || !PlatIsKeyDown(VK_MENU))
        return 1;
    std::string name = AltKeyName(vk, PlatKeyScanCode(keyData));
    if (name.empty())
        return 1;
    std::string cmd = KeymapGetAltCmd(sess, name.c_str());
    if (cmd.empty())
        return 1;
    if (SessTopIs(sess, "filelist") && SessGetCurFlist(sess)) {
        PlatWnd *field = SessGetCurFlist(sess)->wnd[FW_CMD];
        // Field text joins in when the key was pressed in the command field itself; elsewhere the
        // field keeps its text. Unlike the PF keys, kNoFieldText is not consulted.
        cmd = WithField(cmd, wnd == field ? field : nullptr, true, kKeyCmdMax);
        FlistExecPrimaryCmds(sess, cmd.c_str());
    } else if (SessTopIs(sess, "task") && SessGetCurTask(sess)) {
        PlatWnd *field = TaskGetCmdWnd(SessGetCurTask(sess));
        cmd = WithField(cmd, wnd == field ? field : nullptr, true, kKeyCmdMax);
        EpcmdDispatch(sess, cmd.c_str());
    } else {
        GpcmdDispatch(sess, Cut(cmd, kKeyCmdMax).c_str());
    }
    return 0;
}

std::string KeymapGetCtrlCmd(SessionRec *sess, PlatWnd *field, int code)
{
    // Code 1 becomes 'A' and 19 becomes 'S'; 27 gives '[' and leaves without a message.
    char letter = (char)(code + 64);
    if (letter < 'A' || letter > 'Z')
        return std::string();
    char var[16];
    std::snprintf(var, sizeof var, "ZCTRL.%c", letter);
    std::string cmd = VarStoreGet(sess, var);
    if (cmd.empty()) {
        SessMsgf(sess, "CTRLKEY5", "CTRL + %c  has no mapping value", letter);
        return cmd;
    }
    std::string w = FirstWordUpper(cmd);
    bool clipboard = w == "COPY" || w == "CUT" || w == "PASTE" || w == "DELETE";
    if (field && !clipboard && !FieldText(field).empty())
        cmd = WithField(cmd, field, true, kKeyCmdMax);
    return Cut(cmd, kKeyCmdMax);
}

namespace {

// Neither pointer may be null, as both are made into strings. Whole texts are compared, so "FIND
// X" does not match "FIND", and an unbound key does not match an empty command.
bool SameCommand(const char *bound, const char *command)
{
    std::string a = bound, b = command;
    auto trim = [](std::string &t) {
        // For a text of blanks alone the search gives npos, which erases everything; the next line
        // then erases from position 0 of an empty string.
        t.erase(0, t.find_first_not_of(' '));
        t.erase(t.find_last_not_of(' ') + 1);
        for (char &c : t)
            c = char(std::toupper(static_cast<unsigned char>(c)));
    };
    trim(a);
    trim(b);
    return !a.empty() && a == b;
}

std::string PfKeyName(int n)
{
    static const char *const kBanks[] = {"", "Shift+", "Ctrl+", "Alt+"};
    // For n = 15, 14 / 12 picks "Shift+" and 14 % 12 + 1 gives 3: "Shift+F3". Outside 1..48 the
    // bank index would leave the table.
    return std::string(kBanks[(n - 1) / 12]) + "F" + std::to_string((n - 1) % 12 + 1);
}

} // namespace

std::string KeymapKeyNameFor(SessionRec *sess, const char *command)
{
    char var[16];
    for (int n = 1; n <= 12; n++) {
        std::snprintf(var, sizeof var, "ZPF%02d.MAP", n);
        if (SameCommand(VarStoreGet(sess, var), command))
            return PfKeyName(n);
    }
    for (char letter = 'A'; letter <= 'Z'; letter++) {
        std::snprintf(var, sizeof var, "ZCTRL.%c", letter);
        if (SameCommand(VarStoreGet(sess, var), command))
            return std::string("Ctrl+") + letter;
    }
    for (int n = 13; n <= 48; n++) {
        std::snprintf(var, sizeof var, "ZPF%02d.MAP", n);
        if (SameCommand(VarStoreGet(sess, var), command))
            return PfKeyName(n);
    }
    return std::string();
}
