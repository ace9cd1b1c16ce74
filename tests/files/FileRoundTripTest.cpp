// Large files of each record format, character set and line end, with and
// without the line end of the last record: loaded whole, edited (in place,
// grown, shrunk, deleted, inserted, undone) and saved, the saved bytes are
// exactly the records after the edits; freed and opened again, the lines are
// those records, and sorted and saved, the bytes are the sorted records. The files are large enough that
// the task's lines fill its pool blocks and go on into system slabs, and that
// the lines of most records point into the blocks the file was read into.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "FileLoadTestUtil.h"
#include "commands/Sort.h"
#include "core/TaskHooks.h"
#include "core/TaskLine.h"
#include "core/Undo.h"
#include "files/FileSave.h"

namespace {

constexpr int kRecords = 60000;

enum class Format { Variable, Fixed, Rdp };

struct RoundTripCase {
    const char *name;
    const char *profile;
    Format format;
    int32_t longest;        // the longest record the format keeps as it is
    const char *terminator; // RECFM V: the line end written after each record
    bool ebcdic;            // the records are EBCDIC bytes
    bool cutLast = false;   // the file ends without the last line end (V), or in a short record (F)
};

// The bytes the file lacks at its end when the case cuts its last record: the
// line end of a V record, or most of the padding of an F one (its loaded line
// is padded again, and a save writes it whole).
size_t CutBytes(const RoundTripCase &c)
{
    if (!c.cutLast)
        return 0;
    return c.format == Format::Fixed ? 20 : std::string(c.terminator).size();
}

// The records sorted as SORT 3 8 D sorts them: by the bytes in columns 3 to 8
// (a blank for each past a record's end), descending, equal keys in reverse
// order of the file.
std::vector<std::string> SortedDescending(const RoundTripCase &c, std::vector<std::string> records)
{
    const char blank = c.ebcdic ? char(0x40) : ' ';
    auto key = [&](const std::string &r) {
        std::string k;
        for (size_t col = 2; col < 8; col++)
            k += col < r.size() ? r[col] : blank;
        return k;
    };
    std::stable_sort(records.begin(), records.end(), [&](const std::string &a, const std::string &b) {
        std::string ka = key(a), kb = key(b);
        return std::lexicographical_compare(ka.begin(), ka.end(), kb.begin(), kb.end(),
                                            [](char x, char y) { return uint8_t(x) < uint8_t(y); });
    });
    std::reverse(records.begin(), records.end());
    return records;
}

// ASCII record text as the file's bytes: EBCDIC digits, letters and blanks
// for an EBCDIC file (none of them a line end or a tab there).
std::string InCharset(const RoundTripCase &c, const std::string &ascii)
{
    if (!c.ebcdic)
        return ascii;
    std::string out;
    for (char ch : ascii) {
        if (ch >= '0' && ch <= '9')
            out += char(0xF0 + (ch - '0'));
        else if (ch >= 'A' && ch <= 'Z')
            out += char(0xC1 + (ch - 'A') % 9);
        else if (ch >= 'a' && ch <= 'z')
            out += char(0x81 + (ch - 'a') % 9);
        else
            out += char(0x40);
    }
    return out;
}

// Record n; fixed records are padded to their length, as their lines are.
std::string Record(const RoundTripCase &c, int n)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%08d  KEY%05d  filler text of record", n, n % 99991);
    std::string r = InCharset(c, buf);
    if (c.format == Format::Fixed)
        r.resize(size_t(c.longest), c.ebcdic ? char(0x40) : ' ');
    return r;
}

// The file bytes of the records in the case's format.
std::string Encode(const RoundTripCase &c, const std::vector<std::string> &records)
{
    std::string out;
    for (const std::string &r : records) {
        if (c.format == Format::Variable) {
            out += r + c.terminator;
        } else if (c.format == Format::Fixed) {
            out += r + std::string(size_t(c.longest) - r.size(), c.ebcdic ? char(0x40) : ' ');
        } else {
            out += char(r.size() >> 8);
            out += char(r.size() & 0xFF);
            out += r;
        }
    }
    return out;
}

std::string TextOf(const LineRec *line)
{
    return LineGetLength(line) ? std::string(LineGetText(line), size_t(LineGetLength(line))) : std::string();
}

// The lines a file of these records loads into: fixed records padded.
std::vector<std::string> Loaded(const RoundTripCase &c, std::vector<std::string> records)
{
    if (c.format == Format::Fixed)
        for (std::string &r : records)
            r.resize(size_t(c.longest), c.ebcdic ? char(0x40) : ' ');
    return records;
}

// The texts of the task's TEXT lines.
std::vector<std::string> Texts(TaskRec *task)
{
    std::vector<std::string> out;
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
        if (LineGetType(l) == LINE_TEXT)
            out.push_back(TextOf(l));
    return out;
}

class RoundTrip : public FileFixture, public ::testing::WithParamInterface<RoundTripCase> {
protected:
    // Replaces the line's text in place, as an overtype does: same length,
    // the line's own bytes.
    static void Overwrite(LineRec *line, const std::string &text)
    {
        ASSERT_EQ(LineGetLength(line), int32_t(text.size()));
        std::copy(text.begin(), text.end(), LineGetText(line));
    }
    void Close(TaskRec *task)
    {
        tasks.erase(std::find(tasks.begin(), tasks.end(), task));
        TaskFree(task);
    }
};

TEST_P(RoundTrip, LoadEditSaveGivesTheEditedRecords)
{
    const RoundTripCase &c = GetParam();
    std::vector<std::string> records;
    for (int n = 1; n <= kRecords; n++)
        records.push_back(Record(c, n));
    Profile("T", c.profile);
    std::string file = Encode(c, records);
    file.resize(file.size() - CutBytes(c));
    std::string path = WriteFile(Data("big.dat"), file);
    TaskRec *task = Open(path, "T");
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(loadRc, 0);
    TaskLoadRest(task);
    ASSERT_EQ(TaskGetLineCount(task), kRecords + 2);
    ASSERT_TRUE(Texts(task) == records) << "the lines are not the file's records";
    UndoNew(task);

    // A shorter text, a text grown past the line's buffer, a deleted line
    // and an inserted one, in the first blocks and far into the file.
    SetText(task, TextLine(task, 2), "short");
    records[1] = "short";
    std::string longest(size_t(c.longest), 'Z');
    SetText(task, TextLine(task, 50000), longest);
    records[49999] = longest;
    ASSERT_EQ(TaskDeleteLine(task, TextLine(task, 30000), 1, 1, 0), 1);
    records.erase(records.begin() + 29999);
    LineRec *added = LineNew(task, "inserted", 8);
    ASSERT_NE(added, nullptr);
    LineSetType(added, LINE_TEXT);
    TaskInsertLine(task, TextLine(task, 40000), added);
    records.insert(records.begin() + 39999, "inserted");
    // Changed in place, between two untouched neighbours; and a line grown
    // by one byte: its neighbours' bytes must stay as they were.
    std::string same = records[9];
    std::reverse(same.begin(), same.end());
    Overwrite(TextLine(task, 10), same);
    records[9] = same;
    if (c.format != Format::Fixed) { // a fixed record has no room to grow
        SetText(task, TextLine(task, 1000), records[999] + "+");
        records[999] += "+";
    }

    // Undo of a change on a loaded line, once grown and once in place.
    UndoSaveLine(task, TextLine(task, 20000));
    SetText(task, TextLine(task, 20000), "undone soon, a longer text than the record had");
    UndoSaveLine(task, TextLine(task, 20001));
    Overwrite(TextLine(task, 20001), std::string(records[20000].size(), 'U'));
    ASSERT_EQ(UndoRun(task), 0);
    ASSERT_EQ(TextOf(TextLine(task, 20000)), records[19999]);
    ASSERT_EQ(TextOf(TextLine(task, 20001)), records[20000]);

    ASSERT_EQ(FileSave(task, 0), 0);
    std::string expected = Encode(c, records);
    EXPECT_TRUE(ReadFile(path) == expected) << "the saved file differs from the edited records";

    // Freed and opened again: the same records, and a second save of them
    // gives the same bytes.
    Close(task);
    task = Open(path, "T");
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(loadRc, 0);
    TaskLoadRest(task);
    ASSERT_TRUE(Texts(task) == Loaded(c, records)) << "the reopened lines differ";
    records[2].back() = '!';
    SetText(task, TextLine(task, 3), records[2]);
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_TRUE(ReadFile(path) == Encode(c, records)) << "the second save differs";

    // Opened again and sorted, the records the load keeps packed staying
    // packed: the records in their new order.
    Close(task);
    task = Open(path, "T");
    ASSERT_NE(task, nullptr);
    TaskLoadRest(task);
    int32_t nodes = TaskGetLineList(task)->count;
    ASSERT_EQ(TaskSort(task, "3 8 D"), 0);
    EXPECT_LT(TaskGetLineList(task)->count, nodes + kRecords / 10) << "the sort made the records lines";
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_TRUE(ReadFile(path) == Encode(c, SortedDescending(c, Loaded(c, records)))) << "the sorted save differs";
}

// Line ends at the edge of a read block (64,000 bytes): a record ending at
// the last byte of a block, a CR+LF cut between two blocks, a lone CR whose
// read-ahead byte begins the next block, and a last record without a line
// end that fills its block. Each loads into its records and saves back byte
// for byte (a last record gets its line end).
struct EdgeCase {
    const char *name;
    std::string input;
    std::vector<std::string> lines;
    std::string saved;
};

class BlockEdge : public FileFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(BlockEdge, RecordsAtTheEdgeOfAReadBlockLoadAndSaveExactly)
{
    const EdgeCase &c = GetParam();
    Profile("T", "Recfm=VARIABLE\nMaxRecLen=64000\nTabsIn=0\nNewFileRecordTerminator=LF\n");
    std::string path = WriteFile(Data("edge.dat"), c.input);
    TaskRec *task = Open(path, "T");
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(loadRc, 0);
    TaskLoadRest(task);
    ASSERT_TRUE(Texts(task) == c.lines);
    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_TRUE(ReadFile(path) == c.saved);
}

std::vector<EdgeCase> EdgeCases()
{
    std::string a(63999, 'a'), b(64000, 'b');
    return {
        {"lf_last_in_block", a + "\nnext\n", {a, "next"}, a + "\nnext\n"},
        {"crlf_across_blocks", a + "\r\nnext\r\n", {a, "next"}, a + "\r\nnext\r\n"},
        {"cr_last_in_block", a + "\rnext\r", {a, "next"}, a + "\rnext\r"},
        {"cr_then_cr_across_blocks", a + "\r\rnext\r", {a, "", "next"}, a + "\r\rnext\r"},
        {"unended_record_fills_the_block", b, {b}, b + "\n"},
        {"unended_short_record", "one\ntwo", {"one", "two"}, "one\ntwo\n"},
    };
}

INSTANTIATE_TEST_SUITE_P(Edges, BlockEdge, ::testing::ValuesIn(EdgeCases()),
                         [](const auto &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Formats, RoundTrip,
    ::testing::Values(
        RoundTripCase{"variable_lf", "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\n", Format::Variable, 100, "\n", false},
        RoundTripCase{"variable_crlf", "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\n", Format::Variable, 100, "\r\n",
                      false},
        RoundTripCase{"variable_cr", "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\n", Format::Variable, 100, "\r", false},
        RoundTripCase{"variable_ebcdic_lf",
                      "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\nCharsetFile=EBCDIC\nNewFileRecordTerminator=LF\n",
                      Format::Variable, 100, "\x25", true},
        RoundTripCase{"variable_ebcdic_crlf",
                      "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\nCharsetFile=EBCDIC\nNewFileRecordTerminator=CR+LF\n",
                      Format::Variable, 100, "\x0D\x25", true},
        RoundTripCase{"fixed", "Recfm=FIXED\nMaxRecLen=80\n", Format::Fixed, 80, "", false},
        RoundTripCase{"fixed_ebcdic", "Recfm=FIXED\nMaxRecLen=80\nCharsetFile=EBCDIC\n", Format::Fixed, 80, "", true},
        RoundTripCase{"rdp", "Recfm=RDP\nMaxRecLen=100\nRDPReclenByteOrder=IBM\n", Format::Rdp, 100, "", false},
        RoundTripCase{"variable_lf_no_final", "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\n", Format::Variable, 100,
                      "\n", false, true},
        RoundTripCase{"variable_crlf_no_final", "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\n", Format::Variable,
                      100, "\r\n", false, true},
        RoundTripCase{"variable_cr_no_final", "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\n", Format::Variable, 100,
                      "\r", false, true},
        RoundTripCase{"variable_ebcdic_cr",
                      "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\nCharsetFile=EBCDIC\nNewFileRecordTerminator=CR\n",
                      Format::Variable, 100, "\x0D", true},
        RoundTripCase{"variable_ebcdic_lf_no_final",
                      "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\nCharsetFile=EBCDIC\nNewFileRecordTerminator=LF\n",
                      Format::Variable, 100, "\x25", true, true},
        RoundTripCase{"fixed_short_last", "Recfm=FIXED\nMaxRecLen=80\n", Format::Fixed, 80, "", false, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
