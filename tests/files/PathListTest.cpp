// Tests of finding and opening files along ";"-separated folder lists.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "VeTest.h"
#include "core/VarStore.h"
#include "core/PathList.h"
#include "platform/OS.h"

// Works with real folders below tmpDir and the installation folder instDir, joined into lists
// through ZPATH variables.
class PathListTest : public VeTest {
protected:
    std::string Find(const char *var, const char *name)
    {
        // The buffer starts with "junk", so a search without a hit must actively empty it to pass.
        char out[PATHLIST_OUT] = "junk";
        PathListFind(sess, var, name, out);
        return out;
    }
    // The small .keep file makes the folder exist without adding a name that a test looks for.
    std::string Folder(const std::string &name)
    {
        std::string path = tmpDir + "/" + name;
        WriteFile(path + "/.keep", "");
        return path;
    }
};

TEST_F(PathListTest, FirstFolderThatHasTheFileWins)
{
    std::string one = Folder("one"), two = Folder("two"), three = Folder("three");
    WriteFile(two + "/x.fp", "2");
    WriteFile(three + "/x.fp", "3");
    // The second folder ends in a slash, yet the path found must contain only one.
    VarStorePut(sess, "ZPATH.FILEPROFILES", (one + ";" + two + "/;" + three).c_str());
    EXPECT_EQ(Find("ZPATH.FILEPROFILES", "x.fp"), two + "/x.fp");
    EXPECT_EQ(Find("ZPATH.FILEPROFILES", "y.fp"), "");
    WriteFile(three + "/sub/z", "");
    EXPECT_EQ(Find("ZPATH.FILEPROFILES", "sub"), three + "/sub");  // a folder counts too
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PathListTest, InstallationFoldersAreTheLastResort)
{
    WriteFile(instDir + "/Dialogs/FIND.dlg", "d");
    WriteFile(instDir + "/Macros/hello.c", "m");
    WriteFile(instDir + "/OptionsEditor.txt", "o");
    // With an empty list only the installation is left. Each variable has its own place there:
    // Dialogs, Macros, or the installation folder itself for the options. That is why
    // OptionsEditor.txt is not found as a dialog.
    VarStorePut(sess, "ZPATH.DIALOGS", "");
    EXPECT_EQ(Find("ZPATH.DIALOGS", "FIND.dlg"), instDir + "/Dialogs/FIND.dlg");
    VarStorePut(sess, "ZPATH.MACROS", Folder("macros").c_str());
    EXPECT_EQ(Find("ZPATH.MACROS", "hello.c"), instDir + "/Macros/hello.c");
    EXPECT_EQ(Find("ZPATH.OPTIONS", "OptionsEditor.txt"), instDir + "/OptionsEditor.txt");
    EXPECT_EQ(Find("ZPATH.DIALOGS", "OptionsEditor.txt"), "");
}

TEST_F(PathListTest, ExactNameFirstThenAnyCaseInEachFolder)
{
    std::string one = Folder("one"), two = Folder("two");
    WriteFile(one + "/DEFAULT.FP", "upper");
    WriteFile(two + "/DEFAULT.fp", "exact");
    VarStorePut(sess, "ZPATH.FILEPROFILES", (one + ";" + two).c_str());
    // The first folder holds the file under another case: it is still the first hit.
    EXPECT_EQ(Find("ZPATH.FILEPROFILES", "DEFAULT.fp"), one + "/DEFAULT.FP");
    // With both spellings in one folder the exact one wins. This needs a file system that tells
    // capitals from small letters, as the two names must be two files.
    WriteFile(one + "/DEFAULT.fp", "exact one");
    EXPECT_EQ(Find("ZPATH.FILEPROFILES", "DEFAULT.fp"), one + "/DEFAULT.fp");
    EXPECT_EQ(Find("ZPATH.FILEPROFILES", "default.FP"), one + "/DEFAULT.FP");
}

// Help files and other data named with a folder ("Help/Find.help") are found in any case too.
TEST_F(PathListTest, NamesWithFoldersAreFoundInAnyCase)
{
    std::string one = Folder("one"), two = Folder("two");
    WriteFile(two + "/Help/FIND.HELP", "h");
    VarStorePut(sess, "ZPATH.HELP", (one + ";" + two).c_str());
    // The folder part is matched without regard to case as well, and the result carries the
    // spelling found on disk.
    EXPECT_EQ(Find("ZPATH.HELP", "help/find.help"), two + "/Help/FIND.HELP");
    EXPECT_EQ(Find("ZPATH.HELP", "Help/FIND.HELP"), two + "/Help/FIND.HELP");
    EXPECT_EQ(Find("ZPATH.HELP", "nohelp/find.help"), "");
}

TEST_F(PathListTest, OpenForReadingAndWriting)
{
    std::string one = Folder("one"), two = Folder("two"), three = Folder("three");
    WriteFile(two + "/a.txt", "in two");
    VarStorePut(sess, "ZPATH.TEST", (one + ";" + two + ";" + three).c_str());

    FILE *fp = FileOpenByPath(sess, "ZPATH.TEST", "a.txt", "rb");
    ASSERT_NE(fp, nullptr);
    char buf[16] = {};
    // Six bytes is the whole of "in two". One byte of the zeroed buffer is left free, so it stays
    // a terminated string.
    EXPECT_EQ(fread(buf, 1, sizeof buf - 1, fp), 6u);
    fclose(fp);
    EXPECT_STREQ(buf, "in two");
    EXPECT_EQ(FileOpenByPath(sess, "ZPATH.TEST", "none.txt", "r"), nullptr);

    // Reading searches the whole list, but writing goes straight to the first folder. A new file
    // appears in one, and the one found in two keeps its text.
    fp = FileOpenByPath(sess, "ZPATH.TEST", "a.txt", "w");
    ASSERT_NE(fp, nullptr);
    fputs("written", fp);
    fclose(fp);
    EXPECT_EQ(ReadFile(one + "/a.txt"), "written");
    EXPECT_EQ(ReadFile(two + "/a.txt"), "in two");

    // The mode letter is accepted as a capital too.
    fp = FileOpenByPath(sess, "ZPATH.TEST", "a.txt", "R");
    ASSERT_NE(fp, nullptr);
    fclose(fp);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PathListTest, OtherModesAndMissingFoldersOpenNothing)
{
    // Appending is refused with a message and before anything is created.
    VarStorePut(sess, "ZPATH.TEST", Folder("one").c_str());
    EXPECT_EQ(FileOpenByPath(sess, "ZPATH.TEST", "a.txt", "a"), nullptr);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].id, "FILESERV155");
    EXPECT_EQ(Messages()[0].text, "FileOpenByPath: invalid open mode specified, must be 'r' or 'w'.");
    EXPECT_EQ(OS_file_exists(sess, (tmpDir + "/one/a.txt").c_str()), 0);

    // An empty list or a missing folder is no misuse: the caller gets a null pointer without a
    // message.
    ClearMessages();
    VarStorePut(sess, "ZPATH.EMPTY", "");
    EXPECT_EQ(FileOpenByPath(sess, "ZPATH.EMPTY", "a.txt", "w"), nullptr);
    VarStorePut(sess, "ZPATH.GONE", (tmpDir + "/gone").c_str());
    EXPECT_EQ(FileOpenByPath(sess, "ZPATH.GONE", "a.txt", "w"), nullptr);
    EXPECT_TRUE(Messages().empty());
}

namespace {
// Replacement write call that stores nothing and reports a full disk through errno.
long DiskFullWrite(int, const void *, size_t)
{
    errno = ENOSPC;
    return -1;
}
} // namespace

TEST_F(PathListTest, WritingReplacesTheFileInTheFirstFolderWholeOrNotAtAll)
{
    std::string one = Folder("one"), two = Folder("two");
    VarStorePut(sess, "ZPATH.FILEPROFILES", (one + ";" + two).c_str());
    std::string old = WriteFile(one + "/TXT.fp", "Recfm=V\n");
    ASSERT_EQ(FileWriteByPath(sess, "ZPATH.FILEPROFILES", "TXT.fp", "Recfm=F\n", 8), 0);
    EXPECT_EQ(ReadFile(old), "Recfm=F\n");

    // The failed write must leave the earlier Recfm=F in place, so the old file cannot have been
    // truncated first.
    OS_write_calls()->writeFn = DiskFullWrite;
    EXPECT_EQ(FileWriteByPath(sess, "ZPATH.FILEPROFILES", "TXT.fp", "Recfm=R\n", 8), -1);
    // Reset at once, because the replaced call is not tied to this session and would break later
    // writes.
    OS_write_calls_reset();
    EXPECT_EQ(ReadFile(old), "Recfm=F\n");

    // Without a folder in the list there is nowhere to write. The installation folder, a last
    // resort for finding, is not used as a target.
    VarStorePut(sess, "ZPATH.FILEPROFILES", "");
    EXPECT_EQ(FileWriteByPath(sess, "ZPATH.FILEPROFILES", "TXT.fp", "x", 1), -1);
}
