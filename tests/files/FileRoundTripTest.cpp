// Large files of each record format: loaded whole, edited and saved, the saved
// bytes are exactly the records after the edits. The files are large enough
// that the task's lines fill its pool blocks and go on into system slabs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FileLoadTestUtil.h"
#include "core/TaskHooks.h"
#include "core/TaskLine.h"
#include "files/FileSave.h"

namespace {

constexpr int kRecords = 60000;

enum class Format { Variable, Fixed, Rdp };

struct RoundTripCase {
    const char *name;
    const char *profile;
    Format format;
    int32_t longest; // the longest record the format keeps as it is
};

std::string Record(int n)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%08d  KEY%05d  filler text of record", n, n % 99991);
    return buf;
}

// The file bytes of the records in the case's format.
std::string Encode(const RoundTripCase &c, const std::vector<std::string> &records)
{
    std::string out;
    for (const std::string &r : records) {
        if (c.format == Format::Variable) {
            out += r + "\n";
        } else if (c.format == Format::Fixed) {
            out += r + std::string(size_t(c.longest) - r.size(), ' ');
        } else {
            out += char(r.size() >> 8);
            out += char(r.size() & 0xFF);
            out += r;
        }
    }
    return out;
}

class RoundTrip : public FileFixture, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, LoadEditSaveGivesTheEditedRecords)
{
    const RoundTripCase &c = GetParam();
    std::vector<std::string> records;
    for (int n = 1; n <= kRecords; n++)
        records.push_back(Record(n));
    Profile("T", c.profile);
    std::string path = WriteFile(Data("big.dat"), Encode(c, records));
    TaskRec *task = Open(path, "T");
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(loadRc, 0);
    TaskLoadRest(task);
    ASSERT_EQ(TaskGetLineCount(task), kRecords + 2);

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

    ASSERT_EQ(FileSave(task, 0), 0);
    EXPECT_TRUE(ReadFile(path) == Encode(c, records)) << "the saved file differs from the edited records";
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip,
                         ::testing::Values(RoundTripCase{"variable", "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\n",
                                                         Format::Variable, 100},
                                           RoundTripCase{"fixed", "Recfm=FIXED\nMaxRecLen=80\n", Format::Fixed, 80},
                                           RoundTripCase{"rdp", "Recfm=RDP\nMaxRecLen=100\nRDPReclenByteOrder=IBM\n",
                                                         Format::Rdp, 100}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
