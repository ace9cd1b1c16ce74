// Message display: routing by message ID, the message box and short message texts, sounds and the progress window.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "VeTest.h"
#include "core/Mem.h"
#include "core/Options.h"
#include "core/Profile.h"
#include "core/Sess.h"
#include "core/SessRec.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "platform/PlatMsgBox.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"

namespace {

class SessMsgTest : public VeTest {
protected:
    void TearDown() override
    {
        // The message window is reached through the task, so it must be destroyed before the task
        // is freed. The base class comes last because the calls above still use the session.
        if (task) {
            SessActivateTask(sess, task);
            PlatDestroyWindow(TaskGetMsgWnd(task));
            TaskFree(task);
        }
        PlatDestroyWindow(mainWnd);
        VeTest::TearDown();
    }

    void Setting(const char *id, const char *action)
    {
        // The record itself is linked into the list, not a copy. Whoever removes it must release
        // it with MemFree, as the tests that empty the list do.
        MsgSettingRec *rec = static_cast<MsgSettingRec *>(MemAlloc(sizeof(MsgSettingRec)));
        snprintf(rec->MsgID, sizeof rec->MsgID, "%s", id);
        snprintf(rec->Action, sizeof rec->Action, "%s", action);
        SListAppend(SessGetMsgSettings(sess), AsSListNode(rec));
    }

    // A task on top of the stack whose message field is a real static control.
    PlatWnd *TaskOnTop()
    {
        // Call this once per test: a second call would overwrite the pointer, and TearDown would
        // then release only the newer task.
        task = TaskCreate(sess, "/m/a.txt", 0);
        // All other window slots stay null; the short-message tests need only the message field.
        PlatWnd *wnds[TW_COUNT] = {};
        wnds[TW_MSG] = PlatCreateWindow("STATIC", "", WS_CHILD, 0, 0, 400, 20, nullptr, 9);
        TaskSetWindows(task, wnds);
        // Creating the task is not enough. Short messages go to its field only while a task is the
        // top activity.
        SessPushActivity(sess, "task", "a.txt");
        return wnds[TW_MSG];
    }

    // The message-box line the platform logged: caption, text.
    std::vector<std::pair<std::string, std::string>> Boxes()
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (const std::string &line : PlatTestLogLines()) {
            // A box is logged as caption, kind, text and a last field, separated by tabs. The text
            // is taken between the second and the last tab.
            size_t t1 = line.find('\t');
            size_t t2 = line.find('\t', t1 + 1);
            size_t t3 = line.rfind('\t');
            // A line with only two tabs has its last tab equal to the second, so it holds no text
            // field and is skipped.
            if (t1 == std::string::npos || t2 == std::string::npos || t3 == t2)
                continue;
            if (line.substr(t1 + 1, t2 - t1 - 1) == "ok")
                out.push_back({line.substr(0, t1), line.substr(t2 + 1, t3 - t2 - 1)});
        }
        return out;
    }

    // Held as members so that TearDown can release them even when a failed ASSERT leaves the test
    // early.
    TaskRec *task = nullptr;
    PlatWnd *mainWnd = nullptr;
};

} // namespace

TEST_F(SessMsgTest, UnsetIdShowsBoxWithCaptionAndFiftyBlanks)
{
    SessMsg(sess, "X5", "abc");
    ASSERT_EQ(Messages().size(), 1u);
    // The recorded message keeps the plain text, while the log has what the box really got, with
    // the caption and the added blanks.
    EXPECT_EQ(Messages()[0].how, "box");
    EXPECT_EQ(Messages()[0].text, "abc");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, "LYM MessageID:  X5");
    EXPECT_EQ(Boxes()[0].second, "abc" + std::string(50, ' '));
}

TEST_F(SessMsgTest, EmptyOrNullIdHasPlainCaptionAndNoBlanks)
{
    SessMsg(sess, "", "abc");
    // A null ID and a null text are treated like empty strings.
    SessMsg(sess, nullptr, nullptr);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0], std::make_pair(std::string("LYM"), std::string("abc")));
    EXPECT_EQ(Boxes()[1], std::make_pair(std::string("LYM"), std::string("")));
}

TEST_F(SessMsgTest, BlanksDependOnTheLastLine)
{
    // Blanks are added when the last line has fewer than 50 characters. Counting starts after the
    // line feed that ends the last earlier line with text; further line feeds count. So "ab", two
    // line feeds and 49 characters count as 1 + 49 = 50 and get none, while one leading line feed
    // and 48 characters make 49 and do.
    const struct {
        std::string text;
        bool padded;
    } cases[] = {
        {"", true},
        {std::string(50, 'x'), false},
        {std::string(49, 'x'), true},
        {std::string(60, 'x') + "\nab", true},
        {"ab\n" + std::string(50, 'x'), false},
        {"\n\n" + std::string(48, 'x'), false}, // leading line feeds count as characters
        {"\n" + std::string(48, 'x'), true},
        {"ab\n\n" + std::string(49, 'x'), false}, // the second line feed counts
    };
    for (const auto &c : cases) {
        // Clears the platform's log too; otherwise the number of boxes would grow with each case.
        ClearMessages();
        SessMsg(sess, "T1", c.text.c_str());
        ASSERT_EQ(Boxes().size(), 1u);
        std::string expect = c.padded ? c.text + std::string(50, ' ') : c.text;
        // Turns each line feed into the two characters the log writes. The extra step passes over
        // the inserted "n".
        for (size_t i = 0; i < expect.size(); i++)
            if (expect[i] == '\n')
                expect.replace(i, 1, "\\n"), i++;
        EXPECT_EQ(Boxes()[0].second, expect) << c.text;
    }
}

TEST_F(SessMsgTest, TextIsCutAt1023AndBlanksStayWithin)
{
    std::string longText(1100, 'a');
    SessMsg(sess, "T2", longText.c_str());
    EXPECT_EQ(Messages()[0].text.size(), 1023u);
    ClearMessages();
    // The last line has one character, so blanks are due: 1002 characters plus 50 would be 1052,
    // and the result is cut at 1023.
    std::string nearFull = std::string(1000, 'a') + "\nb";
    SessMsg(sess, "T3", nearFull.c_str());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].second.size(), 1023u + 1); // the line feed is logged as two characters
}

TEST_F(SessMsgTest, SuppressShowsNothing)
{
    Setting("X5", "Suppress");
    VarStorePut(sess, "ZMSGSOUND", "Sound3");
    SessMsg(sess, "X5", "quiet");
    ASSERT_EQ(Messages().size(), 1u);
    // A suppressed message is still recorded, which sets it apart from a muted one.
    EXPECT_EQ(Messages()[0].how, "suppressed");
    EXPECT_TRUE(Boxes().empty());
}

// Muted, a message is counted and neither shown nor logged, and a
// once-per-run message stays unshown: unmuted, it shows once.
TEST_F(SessMsgTest, MutedMessagesAreOnlyCounted)
{
    // The count is compared with its starting value, so messages from the set-up don't matter.
    const uint32_t start = SessMsgCount(sess);
    // Muting nests: two calls need two releases, so M2 is still muted after the first one.
    SessMsgMute(sess, 1);
    SessMsgMute(sess, 1);
    SessMsg(sess, "M1", "muted");
    // While muted, the question is answered with 1 but not used up. That is why the first call
    // after the release gives 1 again and only the next gives 0.
    EXPECT_EQ(SessFirstTime(sess, SESS_ONCE_PRN_ALIAS), 1);
    SessMsgMute(sess, 0);
    SessMsg(sess, "M2", "still muted");
    SessMsgMute(sess, 0);
    EXPECT_EQ(SessMsgCount(sess), start + 2);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(SessFirstTime(sess, SESS_ONCE_PRN_ALIAS), 1);
    EXPECT_EQ(SessFirstTime(sess, SESS_ONCE_PRN_ALIAS), 0);
    Setting("X6", "Suppress");
    SessMsg(sess, "X6", "suppressed");
    SessMsg(sess, "M3", "shown");
    // M1, M2, X6 and M3 are all counted, but only X6 and M3 are recorded, because muted messages
    // leave no record.
    EXPECT_EQ(SessMsgCount(sess), start + 4);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1].id, "M3");
}

TEST_F(SessMsgTest, SettingsMatchTheIdExactly)
{
    // One setting differs in case and the other is longer, so a match ignoring case or by prefix
    // would wrongly suppress X5.
    Setting("x5", "Suppress");
    Setting("X5X", "Suppress");
    SessMsg(sess, "X5", "loud");
    EXPECT_EQ(Messages()[0].how, "box");
}

TEST_F(SessMsgTest, UnknownActionShowsBox)
{
    Setting("X5", "ShowSomething");
    // With a task on top a short message would be possible, so the box comes from the unknown
    // action alone.
    PlatWnd *field = TaskOnTop();
    SessMsg(sess, "X5", "t");
    EXPECT_EQ(Messages()[0].how, "box");
    EXPECT_EQ(PlatGetWindowTextString(field), "");
}

TEST_F(SessMsgTest, ShortMessageGoesToTheTaskField)
{
    Setting("X5", "ShowShortMsg");
    PlatWnd *field = TaskOnTop();
    SessMsg(sess, "X5", "a&b");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].how, "short");
    // A static control takes a single "&" as the mark of an access key, so it is doubled in the
    // window text and shows as one.
    EXPECT_EQ(PlatGetWindowTextString(field), " X5: a&&b");
    EXPECT_EQ(PlatTestShownText(field), " X5: a&b");
    EXPECT_TRUE(SessIsShortMsgShown(sess));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SessMsgTest, ShortMessageIsCutAt256)
{
    Setting("X5", "ShowShortMsg");
    PlatWnd *field = TaskOnTop();
    std::string text(400, 'z');
    SessMsg(sess, "X5", text.c_str());
    std::string shown = PlatGetWindowTextString(field);
    // The limit includes the prefix: 5 characters of " X5: " leave room for 251 of the 400.
    EXPECT_EQ(shown.size(), 256u);
    EXPECT_EQ(shown.substr(0, 5), " X5: ");
}

TEST_F(SessMsgTest, ShortMessageWithOtherTopGoesToBox)
{
    Setting("X5", "ShowShortMsg");
    PlatWnd *field = TaskOnTop();
    // The task still exists but is covered by another activity, so its field must not be used.
    SessPushActivity(sess, "filelist", "FLIST");
    SessMsg(sess, "X5", "covered");
    EXPECT_EQ(Messages()[0].how, "box");
    // The two drops remove the file list and the task. With an empty stack the message goes to a
    // box as well.
    SessDropActivity(sess);
    SessDropActivity(sess);
    SessMsg(sess, "X5", "idle");
    EXPECT_EQ(Messages()[1].how, "box");
    EXPECT_EQ(PlatGetWindowTextString(field), "");
}

// The installed data folder: VE_BUILD_DIR, else the folder above this test's bin/.
std::string InstalledDataDir()
{
    if (const char *build = std::getenv("VE_BUILD_DIR"))
        return build;
    // The first parent of the test program is bin and the second is the folder above it.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string();
}

// The shipped message settings send the results of finding, changing, saving,
// sorting, the repeat-search wrap and the notices of keys with nothing to do to
// the short-message field; errors and questions stay boxes.
TEST_F(SessMsgTest, ShippedSettingsShowInformationAsShortMessages)
{
    std::string shipped = ReadFile(InstalledDataDir() + "/Profiles/OptionsMessages.txt");
    // An empty text would leave no settings, and the "short" cases below would then fail for a
    // misleading reason.
    ASSERT_FALSE(shipped.empty());
    WriteFile(instDir + "/Profiles/OptionsMessages.txt", shipped);
    // Settings are looked up in the session's list, so the file has no effect until it is read.
    OptionsReadMessages(sess);
    TaskOnTop();
    static const struct {
        const char *id;
        const char *how;
    } kCases[] = {
        {"FIND35", "short"},  {"FIND50", "short"},  {"FIND10", "short"}, {"FIND200", "short"},
        {"FIND70", "short"},  {"FIND40", "short"},  {"FIND45", "short"}, {"FIND215", "short"},
        {"FILE90", "short"},  {"SORT40", "short"}, {"LCMDDISP115", "short"}, {"SESSION7", "short"},
        {"SESSION15", "short"}, {"CTRLKEY5", "short"}, {"PFKEY5", "short"}, {"LCMD5", "box"},
        {"FIND30", "box"},    {"FIND205", "box"},  {"FIND90", "box"},
        {"FILE70", "box"},    {"FILE85", "box"},    {"LINE135", "box"},  {"XMAC10", "box"},
    };
    for (const auto &c : kCases) {
        ClearMessages();
        SessMsg(sess, c.id, "text");
        ASSERT_EQ(Messages().size(), 1u) << c.id;
        EXPECT_EQ(Messages()[0].how, c.how) << c.id;
    }
}

TEST_F(SessMsgTest, RestoringDefaultMessageSettingsBringsBackTheShippedOnes)
{
    WriteFile(instDir + "/Profiles/OptionsMessages.txt",
              ReadFile(InstalledDataDir() + "/Profiles/OptionsMessages.txt"));
    char user[USER_DIR_BUF];
    SessUserDir(sess, user, "System");
    // The user's own file asks for a box for FILE90; after the restore this line must no longer
    // win.
    WriteFile(std::string(user) + "/OptionsMessages.txt", "MsgID=FILE90  Action=ShowPopupMsg\n");
    OptionsRestoreMessages(sess);
    EXPECT_TRUE(Shown("OPTIONS85"));
    // The list in memory is emptied before reading again, so the result shows what the restore
    // left on disk and not settings loaded earlier.
    while (SListNode *n = SListRemoveFront(SessGetMsgSettings(sess)))
        MemFree(n);
    OptionsReadMessages(sess);
    TaskOnTop();
    ClearMessages();
    SessMsg(sess, "FILE90", "File saved");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].how, "short");
}

TEST_F(SessMsgTest, FormattedMessage)
{
    SessMsgf(sess, "F5", "%s has %d lines", "a.txt", 12);
    EXPECT_EQ(Messages()[0].text, "a.txt has 12 lines");
    EXPECT_TRUE(Shown("F5"));
    EXPECT_FALSE(Shown("F6"));
}

TEST_F(SessMsgTest, SoundSettingNamesTheSystemSound)
{
    // "Sound" must match in case and be followed by a digit from 1 to 4. Text after the digit is
    // ignored, so "Sound4x" gives 4; anything else, null included, gives 0 for no sound.
    const struct {
        const char *setting;
        int sound;
    } cases[] = {{"Sound1", 1}, {"Sound3", 3}, {"Sound4x", 4}, {"sound3", 0}, {"SOUND3", 0},
                 {"Sound5", 0}, {"Sound0", 0}, {"Sound", 0}, {"", 0}, {nullptr, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(SessMsgSoundIndex(c.setting), c.sound) << (c.setting ? c.setting : "null");
}

TEST_F(SessMsgTest, EachShownMessagePlaysTheChosenSound)
{
    const struct {
        const char *action; // the ID's setting, null for none
        bool taskOnTop;
        const char *sound;  // ZMSGSOUND
        std::vector<uint32_t> played;
    } cases[] = {
        {nullptr, false, "Sound3", {MB_ICONHAND}},
        {nullptr, false, "Sound1", {MB_ICONASTERISK}},
        {nullptr, false, "Sound2", {MB_ICONEXCLAMATION}},
        {"ShowShortMsg", true, "Sound4", {MB_ICONQUESTION}},
        {"Suppress", false, "Sound3", {}},
        {nullptr, false, "sound3", {}},
        {nullptr, false, "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.action ? c.action : "box") + " " + c.sound);
        if (c.action)
            Setting("X5", c.action);
        // Only one case asks for a task, and it stays on top for the later ones. Those still don't
        // use its field, because their ID has no short-message setting.
        if (c.taskOnTop)
            TaskOnTop();
        VarStorePut(sess, "ZMSGSOUND", c.sound);
        PlatTestSoundsClear();
        SessMsg(sess, "X5", "t");
        EXPECT_EQ(PlatTestSounds(), c.played);
        // Without this the "ShowShortMsg" setting would still be in the list when the next case
        // adds "Suppress" for the same ID.
        while (SListNode *n = SListRemoveFront(SessGetMsgSettings(sess)))
            MemFree(n);
    }
}

TEST_F(SessMsgTest, ProgressWindowLifecycle)
{
    // The window class has to be registered before the first show can create the window.
    ASSERT_EQ(SessRegisterProgressClass(), 0);
    mainWnd = PlatCreateWindow("STATIC", "LYM", 0, 0, 0, 800, 600, nullptr, 0);
    SessSetMainWnd(sess, mainWnd);
    // The progress window is sized from these values: with a main width of 800 and 8 left free on
    // both sides it is 784 wide.
    SessSetMainWidth(sess, 800);
    SessSetDlgCharWidth(sess, 8);
    SessSetDlgCharHeight(sess, 16);

    // Text set before the first show is ignored and creates no window; hiding at this point does
    // nothing either.
    SessProgressText(sess, "early");
    EXPECT_EQ(sess->progressWnd, nullptr);
    SessProgressHide(sess);
    EXPECT_FALSE(SessIsProgressShown(sess));

    SessProgressShow(sess, "Reading");
    PlatWnd *wnd = sess->progressWnd;
    ASSERT_NE(wnd, nullptr);
    EXPECT_TRUE(SessIsProgressShown(sess));
    EXPECT_EQ(PlatGetWindowWord(wnd, 0), PLAT_WINDOW_TAG);
    // The second window word holds the session, so the window can find its session without a
    // global.
    EXPECT_EQ(PlatGetWindowWord(wnd, 1), reinterpret_cast<intptr_t>(sess));
    int f = PlatGetSystemMetrics(SM_CXSIZEFRAME);
    int x, y, w, h;
    PlatGetWindowRect(wnd, &x, &y, &w, &h);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(w, 784);
    EXPECT_EQ(h, 2 * (f + 32));
    EXPECT_EQ(PlatGetWindowTextString(wnd), "Reading");
    PlatWnd *text = PlatGetDlgItem(wnd, 500);
    ASSERT_NE(text, nullptr);
    PlatGetWindowRect(text, &x, &y, &w, &h);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 4);
    // The text control is 4 in from each side of the inner area: 784 less the frame on both sides,
    // less 8.
    EXPECT_EQ(w, 784 - 2 * f - 8);
    EXPECT_EQ(h, 22);

    SessProgressText(sess, "file 1 of 3");
    EXPECT_EQ(PlatGetWindowTextString(text), "file 1 of 3");
    // A close request is ignored: the window goes away only through the session, which keeps a
    // pointer to it.
    PlatSendMessage(wnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PlatIsWindow(wnd));

    // Hiding shrinks the window to nothing instead of destroying it, so the next show reuses the
    // same window and the stored pointer stays valid.
    SessProgressHide(sess);
    EXPECT_FALSE(SessIsProgressShown(sess));
    PlatGetWindowRect(wnd, &x, &y, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    SessProgressShow(sess, "Again");
    EXPECT_EQ(sess->progressWnd, wnd);
    EXPECT_TRUE(Messages().empty());
}
