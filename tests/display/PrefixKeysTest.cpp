// Line commands typed into the prefix area with real keys and run by Enter, then UNDO from the
// command field: where the cursor ends, what the prefix fields show, and what UNDO takes back.
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "EditViewTestUtil.h"

#include "core/Undo.h"
#include "platform/PlatDialog.h"
#include "platform/PlatDraw.h"

namespace {

class PrefixKeysTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        SessSetUndoOn(sess, 1);
        ShowInColour();
        Fresh();
    }
    // A fixed font and distinct colours, so the saved pictures show the prefix fields: data
    // black on white, pending line commands black on yellow, inserted lines on olive.
    void ShowInColour()
    {
        SessSetEditFont(sess, PlatGetStockFixedFont());
        static const uint32_t kPalette[16] = {0,       8421504, 12632256, 16777215, 32768,    32896,
                                              65535,   65535,   8388608,  8421440,  16711680, 16776960,
                                              128,     8388736, 255,      16711935};
        for (int i = 0; i < 16; i++)
            SessSetPaletteColor(sess, i, kPalette[i]);
        const int pairs[][3] = {{0, 0, 3},  {4, 3, 1},  {5, 0, 6},  {6, 3, 12},
                                {7, 0, 11}, {8, 0, 5},  {9, 3, 10}, {12, 3, 9}};
        for (const auto &p : pairs)
            SessSetColorPair(sess, p[0], p[1], p[2]);
    }
    // The file of 30 lines loaded anew, with an empty journal.
    void Fresh()
    {
        while (SessGetCurTask(sess))
            TaskFree(SessGetCurTask(sess));
        SessDropAllActivities(sess);
        std::string text;
        for (int i = 1; i <= 30; i++)
            text += "line " + std::to_string(i) + "\n";
        task = Open("p.txt", text);
        ASSERT_NE(task, nullptr);
        edit = TaskGetEditWnd(task);
        field = TaskGetCmdWnd(task);
        PlatSetFocus(edit);
        ClearMessages();
    }
    void Press(HWND to, uint32_t vk)
    {
        PlatTestQueueKeyEx(to, vk, 0);
        PlatProcessEvents();
        PlatProcessEvents();
    }
    void Type(HWND to, const std::string &keys)
    {
        // Letters go as their virtual keys (the upper-case codes).
        for (char c : keys)
            PlatTestQueueKey(to, c == ' ' ? VK_SPACE : (uint32_t)std::toupper((unsigned char)c));
        PlatProcessEvents();
    }
    // Types into the prefix field of a screen row (row 2 shows line 1).
    void Prefix(int row, const std::string &keys)
    {
        PlatSetFocus(edit);
        TaskSetCursorRow(task, row);
        TaskSetCursorCol(task, 1);
        Type(edit, keys);
    }
    void Enter() { Press(edit, VK_RETURN); }
    void Command(const char *text)
    {
        PlatSetFocus(field);
        PlatSetWindowText(field, text);
        Press(field, VK_RETURN);
    }
    std::string MsgText(const std::string &id) const
    {
        for (const ShownMsg &m : Messages())
            if (m.id == id)
                return m.text;
        return "";
    }
    // The texts of the data lines, in file order.
    std::vector<std::string> Data()
    {
        std::vector<std::string> out;
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
            if (LineGetType(l) == LINE_TEXT)
                out.emplace_back(LineGetText(l), (size_t)LineGetLength(l));
        return out;
    }
    std::vector<std::string> Numbered(int from, int to)
    {
        std::vector<std::string> out;
        for (int i = from; i <= to; i++)
            out.push_back("line " + std::to_string(i));
        return out;
    }
    void SavePicture(const std::string &name)
    {
        const char *build = std::getenv("VE_BUILD_DIR");
        std::string dir = std::string(build ? build : "/tmp") + "/test-artifacts/display";
        std::filesystem::create_directories(dir);
        PlatUpdateWindow(edit);
        EXPECT_TRUE(PlatDialogSavePng(main, (dir + "/" + name).c_str()));
    }
    TaskRec *task = nullptr;
    HWND edit = nullptr;
    HWND field = nullptr;
};

// I and D typed before one Enter, in either order: the cursor stands on the inserted line,
// in its data, so what is typed next lands there and not in a prefix field.
TEST_F(PrefixKeysTest, InsertedLineTakesTheCursorWhateverElseRanInTheSameEnter)
{
    struct Case {
        const char *name;
        int insertRow, deleteRow; // deleteRow 0: I alone
        int insertedRow;          // where the new line stands after the Enter
    } cases[] = {
        {"I alone", 3, 0, 4},
        {"I above D", 3, 8, 4},
        {"I below D", 8, 3, 8},
        {"I with D3 below", 3, 6, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Prefix(c.insertRow, "i");
        if (c.deleteRow)
            Prefix(c.deleteRow, c.deleteRow == 6 ? "d3" : "d");
        Enter();
        LineRec *inserted = TaskGetRowLine(task, c.insertedRow);
        ASSERT_NE(inserted, nullptr);
        EXPECT_TRUE(LineIsInsertPending(inserted));
        EXPECT_EQ(TaskGetCursorRow(task), c.insertedRow);
        EXPECT_TRUE(TaskIsCursorInData(task));
        Type(edit, "new");
        EXPECT_EQ(std::string(LineGetText(inserted), (size_t)LineGetLength(inserted)), "NEW");
        EXPECT_FALSE(LineHasCommand(inserted));
        Enter();
        EXPECT_FALSE(Shown("LCMD5"));
        if (std::string(c.name) == "I above D")
            SavePicture("prefix-insert-and-delete.png");
    }
}

// X10 and then S2 on the excluded-lines marker: the lines shown again carry no stale X10.
TEST_F(PrefixKeysTest, LinesShownAgainAfterAnExcludeShowNoOldCommand)
{
    Prefix(3, "x10");
    Enter();
    LineRec *marker = TaskGetRowLine(task, 3);
    ASSERT_NE(marker, nullptr);
    ASSERT_EQ(LineGetType(marker), LINE_EXCLUDED);
    Prefix(3, "s2");
    Enter();
    for (int row = 2; row <= 8; row++) {
        LineRec *line = TaskGetRowLine(task, row);
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(LineHasCommand(line)) << "row " << row << ": " << LineGetCommand(line);
    }
    EXPECT_EQ(LineGetRecNum(TaskGetRowLine(task, 3)), 2); // line 2 is shown again
    SavePicture("prefix-exclude-then-show.png");
}

// An inserted line left empty vanishes at Enter and is no change: UNDO takes back the change
// before it and never brings it back as a data line.
TEST_F(PrefixKeysTest, UndoNeverBringsBackAnUnusedInsertedLine)
{
    // Nothing else in the journal: UNDO has nothing to undo.
    Prefix(3, "i");
    Enter();
    Command("UNDO");
    EXPECT_EQ(Data(), Numbered(1, 30));
    EXPECT_TRUE(Shown("UNDO10"));
    EXPECT_TRUE(UndoIsEmpty(task));
    // After a real change: UNDO takes back that change, and the unused line stays gone.
    ClearMessages();
    Prefix(4, "d");
    Enter();
    Prefix(3, "i");
    Enter();
    Command("UNDO");
    EXPECT_EQ(Data(), Numbered(1, 30));
    EXPECT_EQ(MsgText("UNDO15"), "Undone: 1 line restored.");
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        EXPECT_FALSE(LineGetType(l) == LINE_TEXT && LineGetLength(l) == 0) << "an empty data line came back";
    // Two inserted lines, one typed into: the first UNDO takes back the typing, the second
    // the used line; the unused one never comes back.
    ClearMessages();
    Prefix(3, "i2");
    Enter();
    Type(edit, "kept");
    Command("UNDO");
    std::vector<std::string> want = Numbered(1, 30);
    want.insert(want.begin() + 2, "");
    EXPECT_EQ(Data(), want);
    EXPECT_EQ(MsgText("UNDO15"), "Undone: 1 line changed back.");
    ClearMessages();
    Command("UNDO");
    EXPECT_EQ(Data(), Numbered(1, 30));
    EXPECT_EQ(MsgText("UNDO15"), "Undone: 1 line removed.");
    SavePicture("prefix-undo-unused-insert.png");
}

// Each plain UNDO says what it took back; UNDO n stays silent.
TEST_F(PrefixKeysTest, UndoSaysWhatItUndid)
{
    struct Case {
        const char *name;
        int row;
        const char *prefix; // null: type over the data of the row
        const char *message;
    } cases[] = {
        {"typed over", 3, nullptr, "Undone: 1 line changed back."},
        {"deleted three", 3, "d3", "Undone: 3 lines restored."},
        {"repeated", 3, "r", "Undone: 1 line removed."},
        {"upper-cased two", 3, "uc2", "Undone: 2 lines changed back."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        if (c.prefix) {
            Prefix(c.row, c.prefix);
        } else {
            CursorTo(task, c.row, 1);
            Type(edit, "X");
        }
        Enter();
        ClearMessages();
        Command("UNDO");
        EXPECT_EQ(Data(), Numbered(1, 30));
        EXPECT_EQ(MsgText("UNDO15"), c.message);
    }
    ClearMessages();
    Prefix(3, "d");
    Enter();
    Command("UNDO 5");
    EXPECT_EQ(Data(), Numbered(1, 30));
    EXPECT_TRUE(Messages().empty());
}

// A long run of I with typing, I left unused and D, as a session repeats them: the unused lines
// never enter the journal, and UNDO takes every step back to the file as loaded.
TEST_F(PrefixKeysTest, LongRunOfLineCommandsUndoesBackToTheFile)
{
    for (int cycle = 0; cycle < 40; cycle++) {
        Prefix(3, "i");
        Enter();
        Type(edit, "new");
        Prefix(3, "i");
        Enter();
        Prefix(3, "d");
        Enter();
    }
    std::vector<std::string> want = Numbered(1, 30);
    want[1] = "NEW";
    EXPECT_EQ(Data(), want);
    ClearMessages();
    Command("UNDO");
    EXPECT_EQ(MsgText("UNDO15"), "Undone: 1 line restored.");
    Command("UNDO ALL");
    EXPECT_EQ(Data(), Numbered(1, 30));
    EXPECT_TRUE(UndoIsEmpty(task));
}

} // namespace
