// Control files: reading and writing slots by position.
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "VeTest.h"
#include "core/PObj.h"
#include "core/VarStore.h"
#include "platform/OS.h"

namespace fs = std::filesystem;

namespace {

// A write that finds the disk full.
long FullDiskWrite(int, const void *, size_t)
{
    // As the write system call does on failure: errno holds the reason and the result is -1.
    errno = ENOSPC;
    return -1;
}

// N slots with their own buffers.
struct Slots {
    // The vectors get their final size here and are not resized later, so the pointers taken below
    // stay valid. A copied Slots would still point into the source's buffers. New buffers are
    // zero-filled, so each slot starts as an empty string.
    explicit Slots(int n) : kw(size_t(n), std::vector<char>(POBJ_KEYWORD_BUF)), val(size_t(n), std::vector<char>(POBJ_VALUE_BUF))
    {
        for (int i = 0; i < n; i++) {
            kwp.push_back(kw[size_t(i)].data());
            valp.push_back(val[size_t(i)].data());
        }
    }
    void Set(int i, const char *k, const char *v)
    {
        // Text longer than the buffer is cut, so a slot can't hold an overlong keyword or value;
        // the length tests put those into files instead.
        std::snprintf(kwp[size_t(i)], POBJ_KEYWORD_BUF, "%s", k);
        std::snprintf(valp[size_t(i)], POBJ_VALUE_BUF, "%s", v);
    }
    std::string K(int i) const { return kwp[size_t(i)]; }
    std::string V(int i) const { return valp[size_t(i)]; }
    std::vector<std::vector<char>> kw, val;
    // These pointer tables are what PObjRead and PObjWrite receive. Tests null single entries here
    // to reach the pointer checks, after which K or V must not be called for that slot.
    std::vector<char *> kwp, valp;
};

class PObjTest : public VeTest {
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        first = tmpDir + "/first";
        second = tmpDir + "/second";
        fs::create_directories(first);
        fs::create_directories(second);
        // The order of the list matters: reads look in first, then second, while writes go to
        // first alone. Tests that put a file in second rely on first having none of that name.
        VarStorePut(sess, "ZPATH.PRINTSTYLES", (first + ";" + second).c_str());
    }
    int Read(Slots &s, int n, const char *name = "style")
    {
        return PObjRead(sess, "ZPATH.PRINTSTYLES", name, ".pstl", n, s.kwp.data(), s.valp.data());
    }
    int Write(Slots &s, int n, const char *name = "style")
    {
        return PObjWrite(sess, "ZPATH.PRINTSTYLES", name, ".pstl", n, s.kwp.data(), s.valp.data());
    }
    std::string first, second;
};

TEST_F(PObjTest, ReadsSlotsByPosition)
{
    // Each line fills the slot of its own position. The first "=" splits, so line one gives Font
    // and "Courier=10", and its carriage return is dropped. The blank third line still uses up
    // slot 2, and "=orphan" gives slot 3 an empty keyword.
    WriteFile(second + "/style.pstl", "Font=Courier=10\r\nNoEquals\n\n=orphan\nFifth=5\nSixth=ignored\n");
    Slots s(6);
    s.Set(5, "stale", "stale");
    ASSERT_EQ(Read(s, 5), 0);
    EXPECT_EQ(s.K(0), "Font");
    EXPECT_EQ(s.V(0), "Courier=10");
    EXPECT_EQ(s.K(1), "NoEquals");
    EXPECT_EQ(s.V(1), "");
    EXPECT_EQ(s.K(2), "");
    EXPECT_EQ(s.K(3), "");
    EXPECT_EQ(s.V(3), "orphan");
    EXPECT_EQ(s.V(4), "5");
    EXPECT_EQ(s.K(5), "stale"); // beyond n: untouched
    // Eight slots for six lines: slot 5 now gets Sixth, and slots 6 and 7 have no line.
    Slots more(8);
    more.Set(7, "stale", "stale");
    ASSERT_EQ(Read(more, 8), 0);
    EXPECT_EQ(more.K(5), "Sixth");
    EXPECT_EQ(more.K(7), ""); // past the file's lines: emptied
}

TEST_F(PObjTest, ZeroSlotsTouchNothing)
{
    Slots s(1);
    s.Set(0, "k", "v");
    // With no slots asked for, even a missing file is no error, and the write below creates no
    // file.
    EXPECT_EQ(Read(s, 0, "missing"), 0);
    EXPECT_EQ(Write(s, 0, "new"), 0);
    EXPECT_EQ(s.K(0), "k");
    EXPECT_FALSE(fs::exists(first + "/new.pstl"));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PObjTest, LengthLimits)
{
    // The longest keyword and value that read back whole. One character more of either fails the
    // read instead of being cut.
    std::string k15(15, 'K'), v199(199, 'v');
    WriteFile(first + "/ok.pstl", k15 + "=" + v199 + "\n");
    Slots s(2);
    EXPECT_EQ(Read(s, 2, "ok"), 0);
    EXPECT_EQ(s.K(0), k15);
    EXPECT_EQ(s.V(0), v199);
    // The bad keyword is on line two, so slot 0 already holds A when the read fails. Slots filled
    // before the error are not rolled back.
    WriteFile(first + "/longkey.pstl", "A=1\n" + k15 + "X=1\nB=2\n");
    EXPECT_EQ(Read(s, 2, "longkey"), -1);
    ASSERT_TRUE(Shown("POBJMGR20"));
    EXPECT_EQ(Messages().back().text,
              "PObjRead: control file 'longkey.pstl', keyword '" + k15 + "X' exceeds max length allowed.");
    EXPECT_EQ(s.K(0), "A");
    EXPECT_EQ(s.K(1), "");
    WriteFile(first + "/longval.pstl", "A=" + v199 + "v\n");
    EXPECT_EQ(Read(s, 2, "longval"), -1);
    ASSERT_TRUE(Shown("POBJMGR15"));
    EXPECT_EQ(Messages().back().text,
              "PObjRead: control file 'longval.pstl', keyword 'A' has value which exceeds max length allowed.");
}

TEST_F(PObjTest, ReadErrors)
{
    Slots s(2);
    EXPECT_EQ(Read(s, 2, "missing"), -1);
    ASSERT_TRUE(Shown("POBJMGR25"));
    EXPECT_EQ(Messages().back().text, "PObjRead: unable to open control file 'missing.pstl' for read.");
    // No style file exists in either folder, yet the null pointer is what gets reported: the slots
    // are checked before the file is looked for.
    s.kwp[1] = nullptr;
    EXPECT_EQ(Read(s, 2), -1);
    EXPECT_EQ(Messages().back().id, "POBJMGR5");
    EXPECT_EQ(Messages().back().text, "PobjRead: internal error, null keyword pointer.");
    Slots t(2);
    t.valp[0] = nullptr;
    EXPECT_EQ(Read(t, 2), -1);
    EXPECT_EQ(Messages().back().id, "POBJMGR10");
}

TEST_F(PObjTest, WriteGoesToTheFirstFolderAndShadowsLaterOnes)
{
    WriteFile(second + "/style.pstl", "Old=1\n");
    Slots s(3);
    s.Set(0, "Font", "Courier=10");
    // Slot 1 is left empty and is written as a bare "=". Without that line, slot 2 would come back
    // as slot 1.
    s.Set(2, "", "x");
    ASSERT_EQ(Write(s, 3), 0);
    EXPECT_EQ(ReadFile(first + "/style.pstl"), "Font=Courier=10\n=\n=x\n");
    EXPECT_EQ(ReadFile(second + "/style.pstl"), "Old=1\n");
    Slots back(3);
    ASSERT_EQ(Read(back, 3), 0);
    EXPECT_EQ(back.K(0), "Font");
    EXPECT_EQ(back.K(2), "");
    EXPECT_EQ(back.V(2), "x");
}

TEST_F(PObjTest, WriteErrorsLeaveTheOldFileWhole)
{
    WriteFile(first + "/style.pstl", "Old=1\nOld=2\n");
    Slots s(2);
    s.Set(0, "New", "1");
    // The pointer check fails before the old file is touched, although slot 0 is valid and could
    // have been written.
    s.valp[1] = nullptr;
    EXPECT_EQ(Write(s, 2), -1);
    EXPECT_EQ(Messages().back().id, "POBJMGR30");
    EXPECT_EQ(Messages().back().text, "PObjWrite: internal error, null value pointer.");
    // Both pointers of slot 1 are null now, and the message is the keyword's: it is checked before
    // the value.
    s.kwp[1] = nullptr;
    EXPECT_EQ(Write(s, 2), -1);
    EXPECT_EQ(Messages().back().id, "POBJMGR35");
    EXPECT_EQ(ReadFile(first + "/style.pstl"), "Old=1\nOld=2\n");
    // The first folder of the list does not exist. The write fails rather than falling back to the
    // second one, which does.
    VarStorePut(sess, "ZPATH.PRINTSTYLES", (tmpDir + "/nofolder;" + second).c_str());
    Slots ok(1);
    EXPECT_EQ(Write(ok, 1), -1);
    EXPECT_EQ(Messages().back().id, "POBJMGR40");
    EXPECT_EQ(Messages().back().text, "PObjWrite: unable to open control file 'style.pstl' for write.");
}

TEST_F(PObjTest, AWriteThatFailsMidwayLeavesTheOldFileWhole)
{
    WriteFile(first + "/style.pstl", "Old=1\nOld=2\n");
    Slots s(2);
    s.Set(0, "New", "1");
    OS_write_calls()->writeFn = FullDiskWrite;
    int rc = Write(s, 2);
    // Put back before the checks, so that no later file write meets the full disk.
    OS_write_calls_reset();
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(Messages().back().id, "POBJMGR40");
    EXPECT_EQ(ReadFile(first + "/style.pstl"), "Old=1\nOld=2\n");
    // One entry means style.pstl alone, so a partly written file left under another name would be
    // caught.
    EXPECT_EQ(std::distance(fs::directory_iterator(first), fs::directory_iterator()), 1); // no leftover
}

TEST_F(PObjTest, ReadKeyTakesTheFirstExactMatch)
{
    // The first line begins with the wanted key but is longer, so a prefix match would give "no".
    // Of the two exact matches the earlier one wins, without its carriage return.
    WriteFile(second + "/cmd.ucmd", "Descriptionx=no\r\nDescription=first\nDescription=second\n");
    VarStorePut(sess, "ZPATH.USERCOMMANDS", (first + ";" + second).c_str());
    char value[POBJ_VALUE_BUF] = "stale";
    PObjReadKey(sess, "ZPATH.USERCOMMANDS", "cmd", ".ucmd", "Description", value);
    EXPECT_STREQ(value, "first");
    PObjReadKey(sess, "ZPATH.USERCOMMANDS", "cmd", ".ucmd", "Missing", value);
    EXPECT_STREQ(value, "");
    // Filled again so that the empty result proves the buffer is cleared when no file is found.
    // Unlike PObjRead, a missing file brings no message here.
    std::snprintf(value, sizeof value, "stale");
    PObjReadKey(sess, "ZPATH.USERCOMMANDS", "nofile", ".ucmd", "Description", value);
    EXPECT_STREQ(value, "");
    EXPECT_TRUE(Messages().empty());
}

} // namespace
