// The small services the session layer offers its neighbours, and the stand-ins that report what is not built.
#include <cstring>
#include <string>

#include "VeTest.h"
#include "core/Sess.h"
#include "dialogs/Dlg.h"
#include "filelists/Flist.h"

namespace {

// Runs small conversion, parsing, formatting and key helpers, mostly by passing tables of inputs
// and expected results through them. Helpers that need no session use plain TEST; the rest use the
// fixture, which takes `sess` and the recorded messages from VeTest. The last two tests cover
// calls that have nothing to deliver and expect an empty name, null, 0 or -1 rather than a
// message.
class SessServicesTest : public VeTest {};

} // namespace

TEST(SessServices, DialogUnitsToPixels)
{
    // X is units * measure / 4 and Y is units * measure / 8, rounded to nearest with halves going
    // up: 10 and 6 give 60 / 4 = 15 and 60 / 8 = 7.5, so 8.
    const struct {
        int32_t units, measure, x, y;
    } cases[] = {{0, 8, 0, 0}, {4, 8, 8, 4}, {1, 7, 2, 1}, {10, 6, 15, 8}, {3, 13, 10, 5}};
    for (const auto &c : cases) {
        EXPECT_EQ(DlgUnitsToPixelsX(c.units, c.measure), c.x) << c.units << " " << c.measure;
        EXPECT_EQ(DlgUnitsToPixelsY(c.units, c.measure), c.y) << c.units << " " << c.measure;
    }
}

TEST(SessServices, FontSpecSplit)
{
    // A missing charset becomes DEFAULT, while a missing size or style stays empty.
    const struct {
        const char *input, *face, *size, *style, *charset;
    } cases[] = {
        {"Courier New,10,Bold,ANSI", "Courier New", "10", "Bold", "ANSI"},
        {"Fixedsys,9", "Fixedsys", "9", "", "DEFAULT"},
        {"Lucida,,Normal,OEM", "Lucida", "", "Normal", "OEM"},
        {"", "", "", "", "DEFAULT"},
        {nullptr, "", "", "", "DEFAULT"},
    };
    for (const auto &c : cases) {
        // The "x" filling shows that all four outputs are written, even for null input.
        char face[64] = "x", size[64] = "x", style[64] = "x", charset[64] = "x";
        FontSpecSplit(c.input, face, size, style, charset);
        EXPECT_STREQ(face, c.face);
        EXPECT_STREQ(size, c.size);
        EXPECT_STREQ(style, c.style);
        EXPECT_STREQ(charset, c.charset);
    }
}

TEST_F(SessServicesTest, FileSpecSplitMask)
{
    // Only the last dot after the last slash makes the mask, so the dot in /home/u.d is ignored.
    // Without a slash the folder is "/".
    const struct {
        const char *input, *dir, *mask;
    } cases[] = {
        {"/home/u/src/a.cbl", "/home/u/src", "*.cbl"},
        {"/home/u/src/noext", "/home/u/src", "*.*"},
        {"/a.txt", "/", "*.txt"},
        {"/home/u.d/file", "/home/u.d", "*.*"},
        {"name.tar.gz", "/", "*.gz"},
        {"", "/", "*.*"},
        {nullptr, "/", "*.*"},
    };
    for (const auto &c : cases) {
        char dir[260], mask[260];
        FileSpecSplitMask(sess, dir, mask, c.input);
        EXPECT_STREQ(dir, c.dir) << (c.input ? c.input : "null");
        EXPECT_STREQ(mask, c.mask) << (c.input ? c.input : "null");
    }
}

TEST(SessServices, NumberWithCommas)
{
    const struct {
        uint64_t n;
        const char *text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1200000, "1,200,000"}, {4294967295u, "4,294,967,295"},
                 {4831838208u, "4,831,838,208"}, {UINT64_MAX, "18,446,744,073,709,551,615"}};
    for (const auto &c : cases) {
        // The largest value needs 20 digits, 6 commas and the terminator, 27 bytes in all.
        char out[FMT_NUMBER_BUF];
        FmtNumberWithCommas(out, c.n);
        EXPECT_STREQ(out, c.text);
    }
}

TEST(SessServices, KeyPredicates)
{
    // A key message holds the scan code from bit 16 up and the extended-key flag in bit 24. Right
    // Ctrl shares code 29 with the left one, so both parts matter.
    const intptr_t rightCtrl = (29 << 16) | (1 << 24);
    EXPECT_EQ(KeyIsRightCtrl(17, rightCtrl), 1);
    EXPECT_EQ(KeyIsRightCtrl(17, 29 << 16), 0);       // left Ctrl: not extended
    EXPECT_EQ(KeyIsRightCtrl(16, rightCtrl), 0);
    EXPECT_EQ(KeyIsRightCtrl(17, (30 << 16) | (1 << 24)), 0);
    EXPECT_EQ(KeyIsKeypadEnter(13, intptr_t(0x01) << 24), 1);
    // Bit 30, the repeat count and the scan code are set too, and must not disturb the test of bit
    // 24.
    EXPECT_EQ(KeyIsKeypadEnter(13, (intptr_t(0x41) << 24) | 0x1C0001), 1);
    EXPECT_EQ(KeyIsKeypadEnter(13, 0x001C0001), 0);   // the main Enter key
    EXPECT_EQ(KeyIsKeypadEnter(10, intptr_t(0x01) << 24), 0);
}

TEST_F(SessServicesTest, TheFileChooserAnsweredWithCancelLeavesNoName)
{
    char out[256] = "stale";
    CodSelectFile(sess, out, "/", "*.*");
    EXPECT_STREQ(out, "");
}

TEST_F(SessServicesTest, FileListStandIns)
{
    // Without a current file list these have nothing to do and say nothing.
    EXPECT_EQ(FlistFindEntryByPath(sess, "/a"), nullptr);
    EXPECT_EQ(FlistNoteNewPath(sess, "/a", 0), 0);
    DirListFree(nullptr);
    EXPECT_TRUE(Messages().empty());
    // REFRESH without a current file list re-reads nothing and says nothing.
    EXPECT_EQ(FlistCmdRefresh(sess), -1);
    EXPECT_TRUE(Messages().empty());
}
