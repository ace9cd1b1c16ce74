// TAGFIND: lookups in a tags file that ctags wrote for a fixture source, in this task and in a new instance.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CmdTestFixture.h"
#include "commands/TagFind.h"
#include "core/Frame.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "platform/OS.h"

namespace {

const char kSource[] =
    "int count;\n"
    "int count(int a) /* a/b \\\\ 'q' ; */\n"
    "{\n"
    "    return a;\n"
    "}\n"
    "int main(void)\n"
    "{\n"
    "    return count(1) + helper_function_with_a_very_long_name_that_goes_on_and_on_and_on_x(2);\n"
    "}\n";

// A test writes a source and a tags file, puts the cursor on a word and calls TagFindCommand. A
// hit in the same file is checked by the last found line. For a hit in another file, a shell
// script takes the place of the program and records the arguments it was started with. Tests that
// need odd entries write the tags file by hand instead of calling ctags.
class TagFindTest : public CmdFixture {
protected:
    void SetUp() override {
        CmdFixture::SetUp();
        // The default for these tests; "browse" adds "-B" to the start of a new instance, "edit"
        // does not.
        VarStorePut(sess, "ZCTAGSACTION", "browse");
    }
    // Writes the fixture source and has ctags index it; returns the task editing it.
    TaskRec *OpenIndexed(const std::string &name = "prog.c", const std::string &body = kSource) {
        // Opening comes first because it writes the source that ctags then reads.
        TaskRec *task = Open(name, body);
        std::string tags = Data("tags");
        // With relative tags the entries name files from the folder of the tags file, which is
        // also the folder of the source.
        int rc = OS_proc_run({"ctags", "--tag-relative=yes", "-o", tags, Data(name)}, nullptr);
        // This cannot be an ASSERT, which needs a function that returns void.
        EXPECT_EQ(rc, 0) << "ctags (Debian package universal-ctags) is needed";
        VarStorePut(sess, "ZCTAGSFILE", tags.c_str());
        return task;
    }
    // Puts the cursor on text line n, data column col.
    static void CursorAt(TaskRec *task, int n, int col) {
        // Scrolls to the top left first, so that the row and column worked out below belong to
        // what the screen shows.
        TaskSetTopLine(task, TaskGetFirstLine(task));
        TaskSetLeftCol(task, 0);
        int32_t row = TaskRowOfLine(task, TextLine(task, n));
        TaskPlaceCursor(task, row, TaskScreenColFromDataCol(task, col));
    }
    static std::string Text(LineRec *line) {
        // A lookup that found nothing gives a null line, which becomes an empty string, so failure
        // messages can print it directly.
        return line ? std::string(LineGetText(line), LineGetLength(line)) : "";
    }
    // A stand-in for the program's executable that writes its arguments,
    // NUL-separated, to <tmp>/launched, and then signals that it is ready, as
    // the editor does once its window is shown and its command line ran.
    std::string FakeProgram() {
        std::string out = tmpDir + "/launched";
        // The argument file is renamed into place so that it is never seen half written. The
        // .ready file is made before the R is sent, so a caller that waited for the R is sure to
        // find it. The test on LYMREADYFD skips the signal when no descriptor was passed.
        std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + out +
                             ".tmp'\nmv '" + out + ".tmp' '" + out + "'\n"
                             "[ -n \"$LYMREADYFD\" ] && touch '" + out +
                             ".ready' && printf R > /proc/self/fd/$LYMREADYFD\n";
        std::string path = WriteFile(instDir + "/bin/VellumEdition60", script);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        // Returns the path of the recorded arguments, not that of the script.
        return out;
    }
    static std::string Hex(const std::string &text) {
        std::string hex;
        // The unsigned type matters: a negative char would be widened and print more than two
        // digits. As an example, "st" gives "7374".
        for (unsigned char c : text) {
            char two[3];
            std::snprintf(two, sizeof two, "%02X", c);
            hex += two;
        }
        return hex;
    }
    static std::vector<std::string> WaitForArgs(const std::string &path) {
        // Gives up after about five seconds. The script renames its finished file into place, so a
        // file that exists is complete.
        for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string bytes = ReadFile(path);
        std::vector<std::string> args;
        size_t start = 0, nul;
        // Splits at the NUL that ends each argument, which keeps blanks, quotes and line breaks
        // inside an argument intact.
        while ((nul = bytes.find('\0', start)) != std::string::npos) {
            args.push_back(bytes.substr(start, nul - start));
            start = nul + 1;
        }
        return args;
    }
};

TEST_F(TagFindTest, SelectorChoosesTheFunctionEntryInThisFile)
{
    TaskRec *task = OpenIndexed();
    CursorAt(task, 8, 14); // "count" in main's return line
    TagFindCommand(task, "f");
    EXPECT_EQ(TaskGetLastFoundLine(task), TextLine(task, 2)) << Text(TaskGetLastFoundLine(task));
    EXPECT_TRUE(Shown("TAGFIND65"));
    ClearMessages();
    // Column 16 is the last letter of count, so the whole word is found from its end as well as
    // from its middle.
    CursorAt(task, 8, 16);
    // Blanks around the selector and upper case are accepted.
    TagFindCommand(task, "  V ");
    EXPECT_EQ(TaskGetLastFoundLine(task), TextLine(task, 1));
    EXPECT_TRUE(Shown("TAGFIND65"));
}

TEST_F(TagFindTest, AnotherFileStartsAnInstanceWithAnArgumentVector)
{
    OpenIndexed("lib.c", "static int helper(int x)\n{\n    return x;\n}\n");
    TaskRec *task = Open("main.c", "int main(void) { return helper(1); }\n");
    std::string launched = FakeProgram();
    // helper fills columns 25 to 30 here, so the cursor is inside the word.
    CursorAt(task, 1, 27);
    TagFindCommand(task, "f");
    std::vector<std::string> args = WaitForArgs(launched);
    std::string hex = Hex("static int helper(int x)");
    // The size has to be right before the elements are read, so this stops the test when it is
    // not.
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], "-B");
    // The pattern travels as a hex literal, without its ^ and $ marks, so no character of the
    // source line can end the FIND operand.
    EXPECT_EQ(args[1], "-SFIND X'" + hex + "';.ctags;locate .ctags;reset;reset label;cursor");
    // "--" ends the options, so a file name that begins with a dash is still read as a file.
    EXPECT_EQ(args[2], "--");
    EXPECT_EQ(args[3], Data("lib.c"));
    EXPECT_FALSE(Shown("TAGFIND70"));
}

// The instance has started and said it is ready by the time TAGFIND returns.
TEST_F(TagFindTest, TheNewInstanceIsReadyWhenTagfindReturns)
{
    OpenIndexed("lib.c", "static int helper(int x)\n{\n    return x;\n}\n");
    TaskRec *task = Open("main.c", "int main(void) { return helper(1); }\n");
    std::string launched = FakeProgram();
    CursorAt(task, 1, 27);
    TagFindCommand(task, "f");
    // Looked up without waiting, unlike in the test above: the script makes this file before it
    // signals, so it must exist once the command has returned.
    EXPECT_TRUE(std::filesystem::exists(launched + ".ready"));
    EXPECT_TRUE(std::filesystem::exists(launched));
    EXPECT_FALSE(Shown("TAGFIND70"));
}

// The instance reads the profile when it starts: it is written first, with what this
// instance keeps now.
TEST_F(TagFindTest, TheProfileIsWrittenBeforeTheInstanceStarts)
{
    OpenIndexed("lib.c", "static int helper(int x)\n{\n    return x;\n}\n");
    TaskRec *task = Open("main.c", "int main(void) { return helper(1); }\n");
    const std::string profile = rwDir + "/System/" + userName + "/lymqm.prf";
    const std::string seen = tmpDir + "/seen.prf";
    // This program copies the profile as its first step, so the copy shows what an instance would
    // read at its start.
    std::string path = WriteFile(instDir + "/bin/VellumEdition60",
                                 "#!/bin/sh\ncp '" + profile + "' '" + seen + "'\n"
                                 "[ -n \"$LYMREADYFD\" ] && printf R > /proc/self/fd/$LYMREADYFD\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    SessSetProfileLoaded(sess, 1);
    // The variable is set just before the launch and marked to persist, so finding it in the copy
    // proves that the profile was written between this point and the start.
    VarStorePut(sess, "ZENTERKEYFIRSTTIME", "TRUE");
    VarStoreSetPersist(sess, "ZENTERKEYFIRSTTIME", 1);
    CursorAt(task, 1, 27);
    TagFindCommand(task, "f");
    EXPECT_NE(ReadFile(seen).find("ZENTERKEYFIRSTTIME=TRUE\n"), std::string::npos) << ReadFile(seen);
}

// An entry's file name is taken against the edited file's folder and may not lead out of it.
TEST_F(TagFindTest, FileNamesThatLeaveTheFolderAreRefused)
{
    std::filesystem::create_directories(Data("sub"));
    WriteFile(Data("sub/lib.c"), "int helper;\n");
    TaskRec *task = Open("main.c", "helper\n");
    VarStorePut(sess, "ZCTAGSFILE", Data("tags").c_str());
    // Named strings, because the cases below keep only pointers into them.
    const std::string abs = Data("sub/lib.c"), absOut = Data("sub/../../lib.c");
    // A name is followed step by step and refused as soon as it climbs above the folder.
    // "sub/../lib.c" goes one down and one up and stays inside. "sub/../sub/../../data/lib.c" is
    // refused although it comes back in, because its third ".." leads out. An absolute name is
    // accepted when it lies inside the folder.
    struct Case {
        const char *file;
        const char *target; // "" when refused
    } cases[] = {
        {"/etc/passwd", ""},
        {absOut.c_str(), ""},
        {abs.c_str(), "sub/lib.c"},
        {"../lib.c", ""},
        {"sub/../../lib.c", ""},
        {"./../lib.c", ""},
        {"sub/../sub/../../data/lib.c", ""},
        {"sub/lib.c", "sub/lib.c"},
        {"sub/../lib.c", "sub/../lib.c"},
        {"./sub/lib.c", "./sub/lib.c"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // An entry is the tag name, the file, the search pattern and the kind, separated by tabs.
        WriteFile(Data("tags"), std::string("helper\t") + c.file + "\t/^int helper;$/;\"\tv\n");
        std::string launched = FakeProgram();
        // Removes the record of the previous case, so that its existence speaks for this case
        // alone.
        std::filesystem::remove(launched);
        ClearMessages();
        CursorAt(task, 1, 2);
        TagFindCommand(task, "v");
        if (!*c.target) {
            EXPECT_EQ(MsgText("TAGFIND75"),
                      std::string("file name '") + c.file + "' of the CTAGS entry leaves the folder of the edited file.");
            EXPECT_FALSE(std::filesystem::exists(launched));
            continue;
        }
        EXPECT_FALSE(Shown("TAGFIND75"));
        // No wait is needed, since the command returns only after the instance has signalled.
        ASSERT_TRUE(std::filesystem::exists(launched));
        std::vector<std::string> args = WaitForArgs(launched);
        ASSERT_EQ(args.size(), 4u);
        // The name is joined to the folder as written, so "sub/../lib.c" arrives with its ".."
        // still in it.
        EXPECT_EQ(args[3], Data(c.target));
    }
}

TEST_F(TagFindTest, CraftedPatternStaysDataInTheStartCommand)
{
    TaskRec *task = Open("main.c", "call evil here\n");
    // As plain text, the quote in this pattern would close the FIND string and the semicolon would
    // begin a SYSTEM command.
    WriteFile(Data("tags"), "evil\tother.c\t/^x'; SYSTEM nointerp touch pwned; FIND '$/;\"\tf\n");
    VarStorePut(sess, "ZCTAGSFILE", Data("tags").c_str());
    VarStorePut(sess, "ZCTAGSACTION", "edit");
    std::string launched = FakeProgram();
    CursorAt(task, 1, 7);
    TagFindCommand(task, "f");
    std::vector<std::string> args = WaitForArgs(launched);
    ASSERT_EQ(args.size(), 3u); // no "-B" for edit
    // Only hex digits stand between the quotes, so the whole pattern stays one search string.
    EXPECT_EQ(args[0], "-SFIND X'" + Hex("x'; SYSTEM nointerp touch pwned; FIND '") +
                           "';.ctags;locate .ctags;reset;reset label;cursor");
}

TEST_F(TagFindTest, EscapedSlashesAndBackslashesAreUnescaped)
{
    TaskRec *task = OpenIndexed();
    CursorAt(task, 2, 6);
    TagFindCommand(task, "F");
    // ctags puts a backslash before each slash and backslash in a pattern; the line is found only
    // when these are taken out again.
    EXPECT_EQ(TaskGetLastFoundLine(task), TextLine(task, 2));
    EXPECT_FALSE(Shown("FIND5")) << (Ids().empty() ? "" : Ids().back());
}

TEST_F(TagFindTest, KeyIsAWholeTagNameAndCutTo64Characters)
{
    // The long name has 66 characters. Cut to 64 it ends in "and_on", which equals the third tag;
    // the second tag is one character shorter and must not match.
    TaskRec *task = Open("prog.c", "cou helper_function_with_a_very_long_name_that_goes_on_and_on_and_on_x\n");
    WriteFile(Data("tags"), "count\tprog.c\t/^cou$/;\"\tf\n"
                            "helper_function_with_a_very_long_name_that_goes_on_and_on_and_o\tprog.c\t/^x$/;\"\tf\n"
                            "helper_function_with_a_very_long_name_that_goes_on_and_on_and_on\tprog.c\t/^cou $/;\"\tf\n");
    VarStorePut(sess, "ZCTAGSFILE", Data("tags").c_str());
    CursorAt(task, 1, 2);
    TagFindCommand(task, "f");
    // "cou" is only the beginning of the tag count, and a beginning is not enough.
    EXPECT_EQ(MsgText("TAGFIND50"), "key 'cou' not found.");
    CursorAt(task, 1, 10);
    TagFindCommand(task, "f");
    EXPECT_TRUE(Shown("TAGFIND65"));
}

TEST_F(TagFindTest, GarbageLinesAreSkippedAndReportedWhenNothingFits)
{
    TaskRec *task = Open("prog.c", "alpha beta\n");
    // Control bytes, a blank line and 400 letters must not stop the reading. alpha has one entry
    // without fields and one with a line number in place of a pattern, while beta has a usable
    // entry of kind v.
    WriteFile(Data("tags"), std::string("\x01\x02garbage\n\n") + std::string(400, 'z') + "\n" +
                                "alpha\n" "alpha\tprog.c\t42;\"\tf\n" "beta\tprog.c\t/^alpha beta$/;\"\tv\n");
    VarStorePut(sess, "ZCTAGSFILE", Data("tags").c_str());
    std::vector<std::string> before = Lines(task);
    CursorAt(task, 1, 1);
    TagFindCommand(task, "f");
    // The key occurs, but none of its entries can be used.
    EXPECT_EQ(Ids().back(), "TAGFIND55");
    CursorAt(task, 1, 7);
    TagFindCommand(task, "f");
    // beta has a good entry, but "f" asks for another kind, so the message is a different one.
    EXPECT_EQ(Ids().back(), "TAGFIND60");
    // A failed lookup leaves the text and the modified flag alone.
    EXPECT_EQ(Lines(task), before);
    EXPECT_FALSE(TaskIsModified(task));
}

TEST_F(TagFindTest, ChecksComeInOrderWithTheirMessages)
{
    TaskRec *task = OpenIndexed();
    // Most rows name an index "x" that does not exist and still expect another message, because
    // the index is opened only after the other checks have passed. Column 40 lies beyond the ten
    // characters of "int count;".
    struct Case {
        const char *name;
        const char *action, *file, *operand;
        int textLine, col; // 0: the top-of-data line; col 0: the prefix area
        const char *id;
    } cases[] = {
        {"no action", "", "x", "f", 1, 1, "TAGFIND5"},
        {"no file", "edit", "", "f", 1, 1, "TAGFIND10"},
        {"no operand", "edit", "x", "", 1, 1, "TAGFIND20"},
        {"blank operand", "edit", "x", "   ", 1, 1, "TAGFIND18"},
        {"two words", "edit", "x", "f v", 1, 1, "TAGFIND15"},
        {"prefix area", "edit", "x", "f", 1, 0, "TAGFIND40"},
        {"top of data", "edit", "x", "f", 0, 1, "TAGFIND30"},
        {"beyond the end", "edit", "x", "f", 1, 40, "TAGFIND25"},
        {"index missing", "edit", "/nonexistent/tags", "f", 1, 1, "TAGFIND45"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VarStorePut(sess, "ZCTAGSACTION", c.action);
        VarStorePut(sess, "ZCTAGSFILE", c.file);
        TaskSetTopLine(task, TaskGetFirstLine(task));
        // Gives the prefix area a width, so that screen column 1, used for col 0, falls inside it.
        TaskSetLcmdCols(task, 6);
        LineRec *line = c.textLine ? TextLine(task, c.textLine) : TaskGetFirstLine(task);
        TaskPlaceCursor(task, TaskRowOfLine(task, line), c.col ? TaskScreenColFromDataCol(task, c.col) : 1);
        ClearMessages();
        TagFindCommand(task, c.operand);
        ASSERT_FALSE(Ids().empty());
        // The last message counts, and the list was cleared just before the call, so it belongs to
        // this case.
        EXPECT_EQ(Ids().back(), c.id);
    }
}

} // namespace
