// Dialogs from the keyboard: real key presses move through a shipped dialog's
// fields, press its default button and cancel it, as a dialog manager does.
#include "EditViewTestUtil.h"

#include <filesystem>
#include <functional>

#include "commands/Epcmd.h"
#include "commands/Gpcmd.h"
#include "core/Mem.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgDef.h"
#include "platform/PlatDialog.h"

namespace {

// A window whose timers act inside a dialog's modal loop: timer 1 types the
// keys one by one into whatever has the focus then, timer 2 ends a dialog still
// open after five seconds, so a fault fails the test instead of hanging it.
struct Typist {
    std::vector<std::pair<uint32_t, unsigned>> keys;
    size_t next = 0;
    SessionRec *sess = nullptr;
    bool stuck = false;
};

intptr_t TypistProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (msg != WM_TIMER)
        return PlatDefWindowProc(wnd, msg, wParam, lParam);
    PlatKillTimer(wnd, wParam);
    auto *t = reinterpret_cast<Typist *>(PlatGetWindowWord(wnd, 0));
    if (wParam == 1) {
        // One key a tick: each goes to the focus of its moment, as typing does.
        if (t->next < t->keys.size()) {
            PlatTestQueueKeyEx(nullptr, t->keys[t->next].first, t->keys[t->next].second);
            t->next++;
            PlatSetTimer(wnd, 1, 1);
        }
    } else if (DlgCache *cache = DlgCacheGet(t->sess, 0); cache && cache->shown && cache->shown->window) {
        t->stuck = true;
        PlatEndDialog(cache->shown->window, 3);
    }
    return 0;
}

class DialogKeyboardTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        std::error_code ec;
        std::string shipped = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path().string();
        for (const char *name : {"/Dialogs/CHANGE.dlg", "/Dialogs/TASKLIST.dlg"})
            WriteFile(instDir + name, ReadFile(shipped + name));
        task = Open("names.txt", "smith\nsmith and smith\n");
        ASSERT_NE(task, nullptr);
        PlatRegisterClass("DlgTypist", TypistProc, 1);
        typist.sess = sess;
        actor = PlatCreateWindow("DlgTypist", "", 0, 0, 0, 0, 0, nullptr, 0);
        PlatSetWindowWord(actor, 0, (intptr_t)&typist);
    }
    void TearDown() override
    {
        PlatProcessEvents();
        PlatDestroyWindow(actor);
        DlgCacheFreeAll(sess);
        MemFree(SessGetCurDialog(sess));
        SessSetCurDialog(sess, nullptr);
        ViewTest::TearDown();
    }
    // Keys as typed: letters and digits as they stand (the keyboard gives
    // capitals), '\t' Tab, '\b' Shift+Tab, '\n' Enter, '\x1b' Esc.
    void Type(const std::string &keys)
    {
        for (char c : keys) {
            if (c == '\t')
                typist.keys.push_back({VK_TAB, 0});
            else if (c == '\b')
                typist.keys.push_back({VK_TAB, PLAT_TEST_SHIFT});
            else if (c == '\n')
                typist.keys.push_back({VK_RETURN, 0});
            else if (c == '\x1b')
                typist.keys.push_back({VK_ESCAPE, 0});
            else
                typist.keys.push_back({(uint32_t)std::toupper((unsigned char)c), 0});
        }
    }
    void AltKey(char c) { typist.keys.push_back({(uint32_t)c, PLAT_TEST_ALT}); }
    // Opens the Change dialog as Search > Change does, the keys typed into it.
    void ChangeDialog() { RunTyping([this] { WmCmdDispatch(sess, ID_CHANGE, 0); }); }
    // Runs what opens a dialog, the keys typed into the dialog.
    void RunTyping(const std::function<void()> &open)
    {
        PlatSetTimer(actor, 1, 0);
        PlatSetTimer(actor, 2, 5000);
        open();
        PlatProcessEvents();
        EXPECT_FALSE(typist.stuck) << "the keys did not end the dialog";
        typist.keys.clear();
        typist.next = 0;
    }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> out;
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
            if (LineGetType(l) == LINE_TEXT)
                out.emplace_back(LineGetText(l), LineGetLength(l));
        return out;
    }
    TaskRec *task = nullptr;
    PlatWnd *actor = nullptr;
    Typist typist;
};

// Search > Change with "smith", Tab, "Smythe", Tab to the case box and back,
// Enter: the two fields hold what was typed into each, and the change runs.
TEST_F(DialogKeyboardTest, TabMovesBetweenFieldsAndEnterPressesOk)
{
    Type("smith\tjones\t\b\n");
    ChangeDialog();
    EXPECT_FALSE(Shown("FIND65"));
    EXPECT_STREQ(VarStoreGet(sess, "Change.FindStr"), "SMITH");
    EXPECT_STREQ(VarStoreGet(sess, "Change.ChangeStr"), "JONES");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"JONES", "smith and smith"}));
}

// Shift+Tab from the first field goes round to the last control (Help), and
// Esc cancels: nothing changes.
TEST_F(DialogKeyboardTest, ShiftTabWrapsAndEscCancels)
{
    Type("abc\b\x1b");
    ChangeDialog();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"smith", "smith and smith"}));
}

// The buttons' captions mark their first letter: Alt+O presses OK from a
// field, as Enter does; Alt+C presses Cancel.
TEST_F(DialogKeyboardTest, AltLetterPressesTheButtonItMarks)
{
    Type("smith\tjones");
    AltKey('O');
    ChangeDialog();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"JONES", "smith and smith"}));
    Type("and\tor");
    AltKey('C');
    ChangeDialog();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"JONES", "smith and smith"}));
}

// A list dialog opens with its first row current and selected: Enter in the
// task list switches to the task of that row instead of answering that no
// row was chosen.
TEST_F(DialogKeyboardTest, AListOpensWithItsFirstRowSelected)
{
    TaskRec *second = Open("second.txt", "x\n");
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(SessGetCurTask(sess), second);
    Type("\n");
    RunTyping([this] { GpcmdDispatch(sess, "TASKLIST"); });
    EXPECT_FALSE(Shown("TASKLIST20"));
    EXPECT_STREQ(VarStoreGet(sess, "TASKLIST.LIST.REPLY.0"), "1");
    EXPECT_NE(std::string(VarStoreGet(sess, "TASKLIST.LIST.REPLY.1")).find("second.txt"), std::string::npos);
}

} // namespace
