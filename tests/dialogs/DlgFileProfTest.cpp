// File profiles in dialogs: the type list, a new profile, the FILEPROFILE
// sheet's properties and setters, and applying, checking and writing a profile.
#include <gtest/gtest.h>

#include "DlgShowFixture.h"
#include "commands/Epcmd.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgFileProf.h"
#include "dialogs/PropSheet.h"

namespace fs = std::filesystem;

namespace {

// The bounds 1,80 span the whole 80-byte record. The expected numbers below build on that: a right
// bound equal to the record length follows a new length, and numbering columns are cut off from
// these bounds.
const char kVarProfile[] = "Recfm=VARIABLE\nMaxRecLen=80\nBounds=1,80\nTabsIn=0\nTabsOut=0\n";

// The helpers read results back in two ways: the sheet's items as text while a profile is in
// memory, and single lines of the .fp file after a write. The session, the profile folder and the
// message capture come from the base fixture.
class DlgFileProfTest : public DlgShowTest {
protected:
    void TearDown() override
    {
        // Some tests end with a profile still under edit, and a failed ASSERT can leave a sheet
        // behind. Both are released while the session still exists, so this has to come before the
        // base TearDown. It also runs in tests that never started an edit.
        DlgFpEditEnd(sess);
        // After a completed apply the session has no sheet, so null is the usual case here.
        if (PropSheet *sheet = SessGetPropSheet(sess))
            PropSheetFree(sess, sheet);
        DlgShowTest::TearDown();
    }
    std::string Fp(const std::string &type) const { return profDir + "/" + type + ".fp"; }
    // The property names of the sheet for the profile of that type and letter.
    std::vector<std::string> SheetItems(FileProf *prof, char recfm)
    {
        // The sheet is built, copied into strings and freed within one call, so a test can call
        // this repeatedly with different letters or after changing the profile.
        PropSheet *sheet = PropSheetNew(sess, "File Profile Options", "FILEPROFILE");
        EXPECT_EQ(DlgFpSheetFill(sess, sheet, prof, recfm), 0);
        std::vector<std::string> items;
        // Item numbers start at 1 and an empty item marks the end. The vector index is therefore
        // one lower: items[24] is sheet item 25.
        for (int32_t n = 1;; ++n) {
            char item[PROPSHEET_ITEM_BUF];
            PropSheetGetItem(sess, sheet, item, sizeof item, n);
            if (!item[0])
                break;
            items.push_back(item);
        }
        PropSheetFree(sess, sheet);
        return items;
    }
    static std::vector<std::string> Names(const std::vector<std::string> &items)
    {
        std::vector<std::string> out;
        // An item without "=" would be kept whole, because find then gives npos and substr takes
        // the full string.
        for (const std::string &i : items)
            out.push_back(i.substr(0, i.find('=')));
        return out;
    }
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> out;
        for (const ShownMsg &m : Messages())
            out.push_back(m.id);
        return out;
    }
    // A line "key=..." of the written profile file.
    std::string Key(const std::string &type, const std::string &key)
    {
        const std::string text = ReadFile(Fp(type));
        // The leading newline and the trailing "=" force a match on the whole key, so "Tabs" finds
        // "Tabs=10,20" but not "TabsIn=0".
        size_t at = text.find("\n" + key + "=");
        // The first line of the file has no newline before it, so it is tested separately: rfind
        // with position 0 can match only at the very start. For later lines, at + 1 steps over the
        // newline that was part of the search text.
        at = text.rfind(key + "=", 0) == 0 ? 0 : at == std::string::npos ? at : at + 1;
        if (at == std::string::npos)
            return "";
        // On a last line without a newline the count becomes huge, and substr cuts it at the end
        // of the text.
        return text.substr(at, text.find('\n', at) - at);
    }
};

// ---- the sheet ----

TEST_F(DlgFileProfTest, EachRecordFormatHasItsPropertiesInTableOrder)
{
    Profile("T", kVarProfile);
    FileProf *prof = FileProfRead(sess, "T");
    // These 16 names appear in the same order for all three formats. The totals checked below
    // follow from that: 3+16+4 = 23 for F, 7+16+4 = 27 for R, and 6+16+2+4+3 = 31 for V.
    const std::vector<std::string> common = {
        "Bounds",          "CharsetFile",       "CharsetDisplay",          "Caps",
        "ColorType",       "LanguageTemplate",  "Imacro",                  "Xmacro",
        "NumberType",      "NumberAuto",        "NumberStart",             "NumberIncrement",
        "NumberStepdownIncrement", "NumberColumnStart", "NumberColumnEnd", "PromptAfterKeystrokes"};
    const std::vector<std::string> tail = {"TabKeyStopsAt", "Backup", "BackupAlternatePath", "Lock"};
    std::vector<std::string> f = {"FileType", "RecordFormat", "RecordLength"};
    f.insert(f.end(), common.begin(), common.end());
    f.insert(f.end(), tail.begin(), tail.end());
    std::vector<std::string> r = {"FileType",        "RecordFormat",   "MaxRecordLength", "RDPAddToReclen",
                                  "RDPReclenByteOrder", "RDPStaticBefore", "RDPStaticAfter"};
    r.insert(r.end(), common.begin(), common.end());
    r.insert(r.end(), tail.begin(), tail.end());
    std::vector<std::string> v = {"FileType", "RecordFormat", "MaxRecordLength", "LongRecordOption",
                                  "TrailingBlanksOption", "NewFileRecordTerminator"};
    v.insert(v.end(), common.begin(), common.end());
    v.insert(v.end(), {"TabsExpandOnRead", "TabsInsertOnWrite"});
    v.insert(v.end(), tail.begin(), tail.end());
    v.insert(v.end(), {"EndOfFileCharRead", "EndOfFileCharWrite", "ReadEORStrict"});
    // One VARIABLE profile serves all three letters, which shows that the letter passed in selects
    // the property table and not the profile's own record format.
    EXPECT_EQ(Names(SheetItems(prof, 'F')), f);
    EXPECT_EQ(f.size(), 23u);
    EXPECT_EQ(Names(SheetItems(prof, 'R')), r);
    EXPECT_EQ(r.size(), 27u);
    EXPECT_EQ(Names(SheetItems(prof, 'V')), v);
    EXPECT_EQ(v.size(), 31u);
    PropSheet *sheet = PropSheetNew(sess, "x", "FILEPROFILE");
    // An unknown letter comes back as the result, while success is 0. The sheet still belongs to
    // the caller and must be freed.
    EXPECT_EQ(DlgFpSheetFill(sess, sheet, prof, 'X'), 'X');
    PropSheetFree(sess, sheet);
    FileProfFree(sess, prof);
}

TEST_F(DlgFileProfTest, ShownValues)
{
    Profile("T", kVarProfile);
    FileProf *prof = FileProfRead(sess, "T");
    std::vector<std::string> items = SheetItems(prof, 'V');
    EXPECT_EQ(items[0], "FileType=T");
    EXPECT_EQ(items[1], "RecordFormat=VARIABLE");
    EXPECT_EQ(items[2], "MaxRecordLength=80");
    EXPECT_EQ(items[6], "Bounds=1,80");
    // Without tab stops the sheet shows a single 0. Index 24 is the position after 6 leading
    // properties, 16 common ones and the 2 tab options.
    EXPECT_EQ(items[24], "TabKeyStopsAt=0");
    // The stops are set directly in the profile, then a new sheet is filled from it. The list ends
    // at the first zero entry, so only these three are shown.
    prof->TabStops[0] = 8;
    prof->TabStops[1] = 16;
    prof->TabStops[2] = 24;
    items = SheetItems(prof, 'V');
    EXPECT_EQ(items[24], "TabKeyStopsAt=8,16,24");
    FileProfFree(sess, prof);
}

// One row of the setter table: the "name=value" text, the return code, a check on the profile
// afterwards and the exact messages expected.
struct SetCase {
    const char *item;
    int result;
    // A plain function pointer, so the lambdas in the table can't capture anything and see only
    // the profile they are given.
    void (*check)(const FileProf *p);
    std::vector<const char *> ids;
};

TEST_F(DlgFileProfTest, Setters)
{
    Profile("T", kVarProfile);
    // The return code tells whether the property can be set, not whether its value was good: "abc"
    // (odd number of digits) and "zz" (not hex) give a message but still 0, while FileType and
    // Bounds give -1 and leave the profile alone. Values are case-sensitive in places: "AUTO"
    // gives caps mode 2, "auto" gives 0.
    const SetCase cases[] = {
        {"CharsetFile=EBCDIC", 0,
         [](const FileProf *p) {
             // Choosing EBCDIC has side effects on two other fields: strict end-of-record reading
             // is switched on and new files get LF as their terminator.
             EXPECT_EQ(p->CharsetFile, 2);
             EXPECT_EQ(p->BOOLreadeorstrict, 1);
             EXPECT_STREQ(p->NewFileRecordTerminator, "LF");
         },
         {}},
        {"MaxRecordLength=255", 0,
         [](const FileProf *p) {
             EXPECT_EQ(p->MaxRecLen, 255);
             // The right bound was 80, equal to the old record length, so it moves to 255 along
             // with it.
             EXPECT_EQ(p->BoundRight, 255);
         },
         {}},
        {"Caps=auto", 0, [](const FileProf *p) { EXPECT_EQ(p->CapsMode, 0); }, {}},
        {"Caps=AUTO", 0, [](const FileProf *p) { EXPECT_EQ(p->CapsMode, 2); }, {}},
        {"RDPStaticBefore=abc", 0, [](const FileProf *p) { EXPECT_STREQ(p->RDPStaticBefore, ""); }, {"DLGFILEPROF82"}},
        {"RDPStaticBefore=zz", 0, [](const FileProf *p) { EXPECT_STREQ(p->RDPStaticBefore, ""); }, {"DLGFILEPROF83"}},
        {"RDPStaticBefore=0a1b", 0, [](const FileProf *p) { EXPECT_STREQ(p->RDPStaticBefore, "0a1b"); }, {}},
        {"RDPStaticAfter=", 0, [](const FileProf *p) { EXPECT_STREQ(p->RDPStaticAfter, "NONE"); }, {}},
        {"RDPStaticAfter=none", 0, [](const FileProf *p) { EXPECT_STREQ(p->RDPStaticAfter, "none"); }, {}},
        {"TabKeyStopsAt=8, 16,24", 0,
         [](const FileProf *p) {
             // A blank is accepted after a comma but not at the start of the list, where " 8"
             // gives no stop at all. Parsing ends at a semicolon or at a zero, so "8;16" keeps no
             // second stop and "0,8" keeps none.
             EXPECT_EQ(p->TabStops[0], 8);
             EXPECT_EQ(p->TabStops[1], 16);
             EXPECT_EQ(p->TabStops[2], 24);
             EXPECT_EQ(p->TabStops[3], 0);
         },
         {}},
        {"TabKeyStopsAt=8;16", 0, [](const FileProf *p) { EXPECT_EQ(p->TabStops[1], 0); }, {}},
        {"TabKeyStopsAt= 8", 0, [](const FileProf *p) { EXPECT_EQ(p->TabStops[0], 0); }, {}},
        {"TabKeyStopsAt=08", 0, [](const FileProf *p) { EXPECT_EQ(p->TabStops[0], 8); }, {}},
        {"TabKeyStopsAt=0,8", 0, [](const FileProf *p) { EXPECT_EQ(p->TabStops[0], 0); }, {}},
        {"LanguageTemplate=cob", 0, [](const FileProf *p) { EXPECT_STREQ(p->Template, "COB"); }, {}},
        {"ColorType=c", 0,
         [](const FileProf *p) {
             // The color name is stored in capitals, and no ColorSpec is attached to the profile
             // after the change.
             EXPECT_STREQ(p->Color, "C");
             EXPECT_EQ(p->ColorSpec, nullptr);
         },
         {}},
        {"Lock=TRUE", 0, [](const FileProf *p) { EXPECT_EQ(p->BOOLlock, 1); }, {}},
        {"Backup=yes", 0, [](const FileProf *p) { EXPECT_EQ(p->BOOLbackup, 0); }, {}},
        {"NumberStart=x", 0, [](const FileProf *p) { EXPECT_EQ(p->NumberStart, 0); }, {}},
        {"FileType=X", -1, [](const FileProf *p) { EXPECT_STREQ(p->Name, "T"); }, {}},
        {"Bounds=1,2", -1, [](const FileProf *p) { EXPECT_EQ(p->BoundRight, 80); }, {}},
        {"filetype=X", -1, [](const FileProf *) {}, {}},
        {"NoEquals", -1, [](const FileProf *) {}, {}},
    };
    for (const SetCase &c : cases) {
        SCOPED_TRACE(c.item);
        ClearMessages();
        // Each row gets a freshly read profile, since a setter may change more than one field and
        // would otherwise affect later rows.
        FileProf *prof = FileProfRead(sess, "T");
        // Starting from an empty text makes the rejection rows meaningful: if it is still empty
        // afterwards, nothing of the bad value was stored.
        prof->RDPStaticBefore[0] = '\0';
        EXPECT_EQ(DlgFpSetProperty(sess, prof, c.item), c.result);
        c.check(prof);
        // The whole list is compared, so a row without ids also requires that no message was
        // shown.
        EXPECT_EQ(Ids(), std::vector<std::string>(c.ids.begin(), c.ids.end()));
        FileProfFree(sess, prof);
    }
    // Bounds that are narrower than the record stay when the length grows.
    FileProf *prof = FileProfRead(sess, "T");
    prof->BoundRight = 72;
    DlgFpSetProperty(sess, prof, "MaxRecordLength=255");
    EXPECT_EQ(prof->BoundRight, 72);
    // STANDARD numbering makes a 133-column record 80 long, numbered in 73-80.
    prof->MaxRecLen = 133;
    DlgFpSetProperty(sess, prof, "NumberType=STANDARD");
    EXPECT_EQ(prof->MaxRecLen, 80);
    EXPECT_EQ(prof->NumberColStart, 73);
    EXPECT_EQ(prof->NumberColEnd, 80);
    FileProfFree(sess, prof);
}

// ---- applying ----

struct ApplyCase {
    // Becomes the suffix of the test name, so it must be unique and made of letters and digits, as
    // googletest requires for parameterized names.
    const char *name;
    const char *profile;                    // the profile file before
    // Each name must be in the sheet for the profile's record format, or the test stops.
    // RDPStaticBefore, for example, needs a profile with Recfm=RDP.
    std::vector<std::pair<const char *, const char *>> changes; // properties changed in the sheet
    // Compared in order and in full. A refusal ends with DLGFILEPROF80 after the specific reasons;
    // messages such as 70, 75 and 82 appear without it and the profile is still written.
    std::vector<const char *> ids;          // messages shown
    // Lines of the written file ("-Key": no line of that key, as a 0 is
    // written); empty: the file is untouched.
    std::vector<const char *> written;
};

// The numbers follow from the numbered columns of an 80-byte record. COBOL takes 1-6, giving
// Offset 6 and bounds 7,80; STANDARD takes 73-80, giving bounds 1,72; COB+STD takes both, giving
// 7,72. OTHER at 75-80 leaves 1,74. Widths count both ends: 1-8 passes, 1-9 is too wide and 1-3
// too narrow. A step-down increment equal to the increment, 100 and 100, is reset to zero with a
// message.
const ApplyCase kApplyCases[] = {
    {"NoChangeWritesNothing", kVarProfile, {}, {}, {}},
    {"Cobol", kVarProfile, {{"NumberType", "COBOL"}}, {}, {"NumberType=COBOL", "Offset=6", "Bounds=7,80"}},
    {"Standard", kVarProfile, {{"NumberType", "STANDARD"}}, {}, {"NumberType=STANDARD", "Offset=0", "Bounds=1,72"}},
    {"CobStd", kVarProfile, {{"NumberType", "COB+STD"}}, {}, {"Offset=6", "Bounds=7,72"}},
    {"Other1to8", kVarProfile,
     {{"NumberType", "OTHER"}, {"NumberColumnStart", "1"}, {"NumberColumnEnd", "8"}}, {},
     {"Offset=8", "Bounds=9,80"}},
    {"Other75to80", kVarProfile,
     {{"NumberType", "OTHER"}, {"NumberColumnStart", "75"}, {"NumberColumnEnd", "80"}}, {},
     {"Offset=0", "Bounds=1,74"}},
    {"OtherTooWide", kVarProfile,
     {{"NumberType", "OTHER"}, {"NumberColumnStart", "1"}, {"NumberColumnEnd", "9"}},
     {"DLGFILEPROF115", "DLGFILEPROF80"}, {}},
    {"OtherTooNarrow", kVarProfile,
     {{"NumberType", "OTHER"}, {"NumberColumnStart", "1"}, {"NumberColumnEnd", "3"}},
     {"DLGFILEPROF100", "DLGFILEPROF80"}, {}},
    {"TabsNotAscending", kVarProfile, {{"TabKeyStopsAt", "10,5"}}, {"DLGFILEPROF65", "DLGFILEPROF80"}, {}},
    {"TabsPastRecord", kVarProfile, {{"TabKeyStopsAt", "10,90"}}, {"DLGFILEPROF60", "DLGFILEPROF80"}, {}},
    {"Tabs", kVarProfile, {{"TabKeyStopsAt", "10,20"}}, {}, {"Tabs=10,20"}},
    {"EofWriteSetsEofRead", kVarProfile, {{"EndOfFileCharWrite", "TRUE"}, {"EndOfFileCharRead", "FALSE"}},
     {"DLGFILEPROF70"}, {"BOOLeofread=TRUE", "BOOLeofwrite=TRUE"}},
    {"StepDown", kVarProfile,
     {{"NumberType", "COBOL"}, {"NumberIncrement", "100"}, {"NumberStepdownIncrement", "100"}},
     {"DLGFILEPROF75"}, {"NumberIncrement=100", "-NumberStepdownIncrement"}},
    {"PadBlanksLongRecords", kVarProfile,
     {{"MaxRecordLength", "2000"}, {"TrailingBlanksOption", "PadBlanksOnWrite"}},
     {"DLGFILEPROF55", "DLGFILEPROF80"}, {}},
    {"BadBackupPath", kVarProfile, {{"BackupAlternatePath", "/no/such/folder"}}, {"DLGFILEPROF50", "DLGFILEPROF80"}, {}},
    {"BadBackupAndNumbering", kVarProfile,
     {{"BackupAlternatePath", "/no/such/folder"}, {"NumberType", "OTHER"}, {"NumberColumnStart", "1"},
      {"NumberColumnEnd", "3"}},
     {"DLGFILEPROF50", "DLGFILEPROF100", "DLGFILEPROF80"}, {}},
    {"LockedStillWritten", "Recfm=VARIABLE\nMaxRecLen=80\nBOOLlock=TRUE\n", {{"Imacro", "GO"}}, {},
     {"BOOLlock=TRUE", "Imacro=GO"}},
    {"ZeroBoundsNormalised", "Recfm=VARIABLE\nMaxRecLen=80\nBounds=0,0\n", {{"Xmacro", "X1"}}, {}, {"Bounds=1,80"}},
    {"BadHexKeepsOldText", "Recfm=RDP\nMaxRecLen=100\nRDPStaticBefore=0A0B\n", {{"RDPStaticBefore", "ABC"}},
     {"DLGFILEPROF82"}, {"RDPStaticBefore=0A0B"}},
};

// Deriving from the fixture keeps its helpers and TearDown; the parameter interface runs the body
// once for each row of the table.
class DlgFpApplyTest : public DlgFileProfTest, public ::testing::WithParamInterface<ApplyCase> {};

// Runs the sheet of the profile under edit with the changes made and OK pressed.
TEST_P(DlgFpApplyTest, WritesOrRefuses)
{
    const ApplyCase &c = GetParam();
    Profile("T", c.profile);
    const std::string before = ReadFile(Fp("T"));
    // The text alone would not reveal a rewrite with identical content, so the file time is kept
    // too.
    const int64_t mtimeBefore = fs::last_write_time(Fp("T")).time_since_epoch().count();
    DlgFpEditStart(sess, "T");
    FileProf *prof = DlgFpEditProfile(sess);
    ASSERT_NE(prof, nullptr);
    PropSheet *sheet = PropSheetNew(sess, "File Profile Options", "FILEPROFILE");
    // The letter comes from the profile just read, so each row gets the property table of its own
    // record format.
    ASSERT_EQ(DlgFpSheetFill(sess, sheet, prof, prof->Recfm), 0);
    for (const auto &change : c.changes) {
        bool found = false;
        for (SListNode *n = SListFirst(&sheet->properties); n; n = n->next) {
            // The cast relies on Property starting with its list node, so a pointer to the node is
            // also a pointer to the property.
            Property *p = reinterpret_cast<Property *>(n);
            if (std::string(p->name) == change.first) {
                snprintf(p->value, sizeof p->value, "%s", change.second);
                // Marks the property as changed by the user, because the value is written straight
                // into the sheet here. In the row without changes no flag is set, and nothing may
                // be written.
                p->changed = 1;
                found = true;
            }
        }
        ASSERT_TRUE(found) << change.first;
    }
    ClearMessages();
    int32_t depth = SessGetActivityCount(sess);
    // The answer must be queued before the apply call, which shows the sheet and takes it.
    PlatTestAnswerPush("OK");
    DlgFpRecfmApply(sess, sheet, prof);
    EXPECT_EQ(Ids(), std::vector<std::string>(c.ids.begin(), c.ids.end()));
    // Written or refused, the outcome for the session is the same: the edit has ended, the sheet
    // is gone and the activity count is back where it was. So prof and sheet must not be used
    // after the apply.
    EXPECT_EQ(DlgFpEditProfile(sess), nullptr);
    EXPECT_EQ(SessGetPropSheet(sess), nullptr);
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    if (c.written.empty()) {
        EXPECT_EQ(ReadFile(Fp("T")), before);
        EXPECT_EQ(fs::last_write_time(Fp("T")).time_since_epoch().count(), mtimeBefore);
    } else {
        for (const char *line : c.written) {
            // A leading dash turns the check around: for "-NumberStepdownIncrement" the dash is
            // skipped and the key must have no line in the file.
            if (line[0] == '-') {
                EXPECT_EQ(Key("T", line + 1), "") << ReadFile(Fp("T"));
                continue;
            }
            // The key is cut from the expected line, then the complete line is compared, so
            // "Bounds=7,80" looks up "Bounds" and must match both numbers.
            const std::string key = std::string(line).substr(0, std::string(line).find('='));
            EXPECT_EQ(Key("T", key), line) << ReadFile(Fp("T"));
        }
    }
}

// The generator puts the row's name into the test name, so a failure names the case and not just
// its index.
INSTANTIATE_TEST_SUITE_P(Profiles, DlgFpApplyTest, ::testing::ValuesIn(kApplyCases),
                         [](const ::testing::TestParamInfo<ApplyCase> &info) { return std::string(info.param.name); });

TEST_F(DlgFileProfTest, AProfileInUseIsRefusedOnceAndNotWritten)
{
    Profile("T", kVarProfile);
    const std::string before = ReadFile(Fp("T"));
    // An open file of type T keeps its profile in use, which is the condition for the refusal.
    ASSERT_NE(Open("f.txt", "a\n", "T"), nullptr);
    DlgFpEditStart(sess, "T");
    FileProf *prof = DlgFpEditProfile(sess);
    PropSheet *sheet = PropSheetNew(sess, "File Profile Options", "FILEPROFILE");
    ASSERT_EQ(DlgFpSheetFill(sess, sheet, prof, 'V'), 0);
    for (SListNode *n = SListFirst(&sheet->properties); n; n = n->next) {
        Property *p = reinterpret_cast<Property *>(n);
        // Two properties are changed on purpose: the refusal must be shown once for the sheet, not
        // once for each change.
        if (std::string(p->name) == "Imacro" || std::string(p->name) == "Xmacro") {
            snprintf(p->value, sizeof p->value, "M");
            p->changed = 1;
        }
    }
    PlatTestAnswerPush("OK");
    DlgFpRecfmApply(sess, sheet, prof);
    // Messages are not cleared before the apply, so this also shows that opening the file and
    // starting the edit gave none.
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGFILEPROF45"});
    EXPECT_EQ(ReadFile(Fp("T")), before);
}

TEST_F(DlgFileProfTest, CheckNumberingFirstFailureOnly)
{
    Profile("T", kVarProfile);
    FileProf *prof = FileProfRead(sess, "T");
    prof->NumberType = 4;
    // Columns 0 to 2 break two rules, a start below 1 and a width of only 3. Just the first is
    // reported, as DLGFILEPROF95 and not the width message DLGFILEPROF100.
    prof->NumberColStart = 0;
    prof->NumberColEnd = 2;
    EXPECT_EQ(DlgFpCheckNumbering(sess, prof), 1);
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGFILEPROF95"});
    // A failed check also repairs the profile in memory: numbering is switched off, and the start
    // and increment go to 100.
    EXPECT_EQ(prof->NumberType, 0);
    EXPECT_EQ(prof->NumberIncrement, 100);
    EXPECT_EQ(prof->NumberStart, 100);
    ClearMessages();
    prof->NumberType = 0;
    // A leftover offset without numbering is not an error. It is cleared, and the bounds open up
    // to the whole record, 1 to 80.
    prof->Offset = 6;
    EXPECT_EQ(DlgFpCheckNumbering(sess, prof), 0);
    EXPECT_EQ(prof->Offset, 0);
    EXPECT_EQ(prof->BoundLeft, 1);
    EXPECT_EQ(prof->BoundRight, 80);
    FileProfFree(sess, prof);
}

// ---- edit start, type list and new profile ----

TEST_F(DlgFileProfTest, EditStartPostsTheSheetOfTheRecordFormatAndRefusesASecondEdit)
{
    Profile("T", "Recfm=FIXED\nMaxRecLen=80\n");
    Profile("U", kVarProfile);
    DlgFpEditStart(sess, "T");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG FPRECFMF");
    // Stands for the type list from which the second edit is started. The refusal ends that
    // dialog, hence one activity less below.
    SessPushActivity(sess, "dialog", "FPTYPE");
    int32_t depth = SessGetActivityCount(sess);
    DlgFpEditStart(sess, "U");
    EXPECT_EQ(MsgText("DLGFILEPROF40"), "File profile 'T' is currently being edited, can not continue.");
    EXPECT_EQ(SessGetActivityCount(sess), depth - 1);
    // The first profile stays under edit; the refused one does not replace it.
    EXPECT_STREQ(DlgFpEditProfile(sess)->Name, "T");
}

TEST_F(DlgFileProfTest, ProfilesListsTypesAndOkWithoutASelectionShowsItAgain)
{
    Profile("TXT", kVarProfile);
    Profile("COB", kVarProfile);
    DlgFpEditStart(sess, "TXT"); // the list empties the slot
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "PROFILES");
    EXPECT_EQ(DlgFpEditProfile(sess), nullptr);
    EXPECT_FALSE(Shown("DLG350")) << "FPTYPE.dlg not found";
    // OK counts as the Edit button. As no row is selected, the message follows and the list is
    // posted again.
    EXPECT_EQ(Get("FPType.BtnPushed"), "Edit");
    EXPECT_TRUE(Shown("DLGFILEPROF25"));
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG FPTYPE");
}

TEST_F(DlgFileProfTest, TheTypeListShowsFolderRowsAndHidesLaterNamesOfTheSameType)
{
    Profile("TXT", kVarProfile);
    Profile("cob", kVarProfile);
    WriteFile(profDir + "/notes.txt", "not a profile\n");
    ObjTypeList(sess, "ZPATH.FILEPROFILES", "*.FP", "FPType.Type");
    // Element 0 holds the number of rows. The file cob.fp is listed as COB, the rows are in
    // alphabetical order, and notes.txt does not match the pattern.
    EXPECT_EQ(Get("FPType.Type.0"), "2");
    EXPECT_EQ(Get("FPType.Type.1"), "COB");
    EXPECT_EQ(Get("FPType.Type.2"), "TXT");
    const std::string shared = tmpDir + "/shared", empty = tmpDir + "/empty";
    fs::create_directories(shared);
    fs::create_directories(empty);
    WriteFile(shared + "/Txt.FP", kVarProfile);
    WriteFile(shared + "/C.fp", kVarProfile);
    // Folders are separated by semicolons, and a trailing slash is optional: the rows below show
    // exactly one slash either way.
    Put("ZPATH.FILEPROFILES", profDir + ";" + shared + "/;" + empty);
    ObjTypeList(sess, "ZPATH.FILEPROFILES", "*.FP", "FPType.Type");
    // With several folders each gets a heading row, even an empty one: 3 headings plus COB, TXT
    // and C make 6. Txt.FP in the second folder is hidden, because TXT was already found in the
    // first and case does not count.
    EXPECT_EQ(Get("FPType.Type.0"), "6");
    EXPECT_EQ(Get("FPType.Type.1"), "<In: " + profDir + "/>");
    EXPECT_EQ(Get("FPType.Type.2"), "COB");
    EXPECT_EQ(Get("FPType.Type.3"), "TXT");
    EXPECT_EQ(Get("FPType.Type.4"), "<In: " + shared + "/>");
    EXPECT_EQ(Get("FPType.Type.5"), "C");
    EXPECT_EQ(Get("FPType.Type.6"), "<In: " + empty + "/>");
}

TEST_F(DlgFileProfTest, ProfilesCancelEndsTheList)
{
    Profile("TXT", kVarProfile);
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG FPTYPE");
    EXPECT_FALSE(Shown("DLG350")) << "FPTYPE.dlg not found";
    // Cancel must take the dialog's activity off again, or the count would stay one higher.
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgFileProfTest, TypeListActions)
{
    Profile("TXT", kVarProfile);
    Profile("COB", kVarProfile);
    // Sets the variables that the list dialog would have left behind and pushes its activity, then
    // calls the apply step directly. Reply.0 is the number of selected rows and Reply.1 the text
    // of the row.
    auto apply = [&](const char *button, const char *row) {
        ClearMessages();
        Put("FPType.Popup.Reply", "");
        Put("FPType.BtnPushed", button);
        Put("FPType.Type.Reply.0", row ? "1" : "0");
        Put("FPType.Type.Reply.1", row ? row : "");
        SessPushActivity(sess, "dialog", "FPTYPE");
        DlgFpTypeApply(sess);
    };
    apply("New", nullptr);
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG FPNEW");
    apply("Edit", nullptr);
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGFILEPROF25"});
    // A folder heading can be selected like any row but names no type, so the action is refused.
    apply("Copy", "<In: /X/>");
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGFILEPROF5"});
    apply("Copy", "COB");
    // Copy and Rename do no work themselves here: they fill the variables of a general dialog and
    // post it.
    EXPECT_EQ(Get("ZCOPYOBJ.TITLE"), "Copy File Profile");
    EXPECT_EQ(Get("COPYOBJ.FROM"), "COB");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG COPYOBJ");
    apply("Rename", "COB");
    EXPECT_EQ(Get("RENAMEOBJ.FROM"), "COB");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG RENAMEOBJ");
    apply("Delete", "COB");
    EXPECT_FALSE(fs::exists(Fp("COB")));
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG FPTYPE");
    // From here on TXT is in use. Delete and Rename are refused and the file stays, while Edit
    // only shows a message and still posts the sheet.
    ASSERT_NE(Open("f.txt", "a\n", "TXT"), nullptr);
    apply("Delete", "TXT");
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGFILEPROF10"});
    EXPECT_TRUE(fs::exists(Fp("TXT")));
    apply("Rename", "TXT");
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGFILEPROF20"});
    apply("Edit", "TXT");
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGFILEPROF15"});
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG FPRECFMV");
}

TEST_F(DlgFileProfTest, NewProfileChecksTheTypeAndAsksBeforeOverwriting)
{
    struct Case {
        const char *type, *id;
    };
    // An empty type, a character that is not allowed and a reserved name each have their own
    // message. PRN is a device name on Windows, and it is caught in lower case too.
    for (const Case &c : {Case{"", "DLGFILEPROF35"}, Case{"A-B", "DLGFILEPROF28"}, Case{"prn", "DLGFILEPROF30"}}) {
        ClearMessages();
        Put("FPNew.Type", c.type);
        SessPushActivity(sess, "dialog", "FPNEW");
        DlgFpNewApply(sess);
        EXPECT_EQ(Ids(), std::vector<std::string>{c.id});
        EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG FPNEW");
    }
    // A type with a profile file: No keeps the file and shows the dialog again.
    Profile("TXT", "Recfm=VARIABLE\nMaxRecLen=133\nTabs=8,16\n");
    const std::string before = ReadFile(Fp("TXT"));
    // The lower-case name must meet the existing TXT.fp, since types are stored in capitals.
    Put("FPNew.Type", "txt");
    Put("FPNew.Recfm", "FIXED");
    PlatTestAnswerPush("NO");
    SessPushActivity(sess, "dialog", "FPNEW");
    DlgFpNewApply(sess);
    EXPECT_EQ(ReadFile(Fp("TXT")), before);
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG FPNEW");
    // Yes: written as a fixed profile of 80 without tab stops, and edited.
    PlatTestAnswerPush("YES");
    // The earlier apply ended its activity, so another is pushed before each call. The type and
    // record format variables still hold "txt" and FIXED.
    SessPushActivity(sess, "dialog", "FPNEW");
    DlgFpNewApply(sess);
    EXPECT_EQ(Key("TXT", "Recfm"), "Recfm=FIXED");
    // The new profile starts from the defaults of its format: the 133 and the tab stops of the old
    // file are not carried over.
    EXPECT_EQ(Key("TXT", "MaxRecLen"), "MaxRecLen=80");
    EXPECT_EQ(Key("TXT", "Tabs"), "Tabs=0");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG FPRECFMF");
    // Accepting the new profile left it under edit. Ending that here keeps the next steps from
    // meeting the one-edit limit.
    DlgFpEditEnd(sess);
    // In use: refused before asking.
    ASSERT_NE(Open("f.txt", "a\n", "TXT"), nullptr);
    ClearMessages();
    SessPushActivity(sess, "dialog", "FPNEW");
    DlgFpNewApply(sess);
    EXPECT_EQ(Ids(), std::vector<std::string>{"DLGFILEPROF45"});
    // A new type is written at once.
    Put("FPNew.Type", "Abc1");
    Put("FPNew.Recfm", "RDP");
    SessPushActivity(sess, "dialog", "FPNEW");
    DlgFpNewApply(sess);
    // "Abc1" is written as ABC1.fp. An RDP profile starts with a record length of 4096, against 80
    // for FIXED.
    EXPECT_EQ(Key("ABC1", "Recfm"), "Recfm=RDP");
    EXPECT_EQ(Key("ABC1", "MaxRecLen"), "MaxRecLen=4096");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG FPRECFMR");
}

TEST_F(DlgFileProfTest, FpNewOkAndCancel)
{
    Put("FPNew.Type", "NEW1");
    Put("FPNew.Recfm", "VARIABLE");
    // Each queued answer serves one dialog. Cancel must leave no file, so that the file found
    // after OK can only come from the second run.
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG FPNEW");
    EXPECT_FALSE(Shown("DLG350")) << "FPNEW.dlg not found";
    EXPECT_FALSE(fs::exists(Fp("NEW1")));
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG FPNEW");
    EXPECT_TRUE(fs::exists(Fp("NEW1")));
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG FPRECFMV");
}

TEST_F(DlgFileProfTest, SheetOkAndCancelThroughTheDialogCommand)
{
    Profile("T", kVarProfile);
    const std::string before = ReadFile(Fp("T"));
    // Both answers must give the same result: OK without a change writes nothing, and either one
    // ends the edit, so the next round can start a new one.
    for (const char *answer : {"OK", "CANCEL"}) {
        DlgFpEditStart(sess, "T");
        int32_t depth = SessGetActivityCount(sess);
        PlatTestAnswerPush(answer);
        GpcmdDispatch(sess, "DIALOG FPRECFMV");
        EXPECT_FALSE(Shown("DLG350")) << "PROPSHEET.dlg not found";
        EXPECT_EQ(DlgFpEditProfile(sess), nullptr) << answer;
        EXPECT_EQ(SessGetActivityCount(sess), depth) << answer;
        EXPECT_EQ(ReadFile(Fp("T")), before) << answer;
    }
}

TEST_F(DlgFileProfTest, NoMatchOnFpStoresTheAnswer)
{
    Put("ZNOMATCHRESPONSE", "");
    // The type is filled in before both runs. Cancel must not pass it on, so the response stays
    // empty until OK is given.
    Put("NoMatchOnFP.FileProf", "TXT");
    int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("CANCEL");
    GpcmdDispatch(sess, "DIALOG NOMATCHONFP");
    EXPECT_FALSE(Shown("DLG350")) << "NOMATCHONFP.dlg not found";
    EXPECT_EQ(Get("ZNOMATCHRESPONSE"), "");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
    PlatTestAnswerPush("OK");
    GpcmdDispatch(sess, "DIALOG NOMATCHONFP");
    EXPECT_EQ(Get("ZNOMATCHRESPONSE"), "TXT");
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgFileProfTest, Pictures)
{
    Profile("TXT", kVarProfile);
    Put("FPNew.Type", "COB");
    RunAndPicture("DIALOG FPNEW", "FPNEW");
    EXPECT_EQ(shownTitle, "New File Profile");
    // These two variables feed the dialog with the file name and the extension for which no
    // profile was found.
    Put("ZNOMATCHFILENAME", "/home/user/report.xyz");
    Put("ZNOMATCHEXT", "XYZ");
    RunAndPicture("DIALOG NOMATCHONFP", "NOMATCHONFP");
    RunAndPicture("DIALOG FPTYPE", "FPTYPE");
    EXPECT_EQ(shownTitle, "File Profiles");
    // The edit has to start after the type list was shown, because that list empties the edit
    // slot, and the sheet needs a profile under edit.
    DlgFpEditStart(sess, "TXT");
    RunAndPicture("DIALOG FPRECFMV", "FILEPROFILE");
}

} // namespace
