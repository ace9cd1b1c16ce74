// File profiles: reading keys and values, defaults, normalisation, writing and choosing a profile.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FileLoadTestUtil.h"
#include "commands/CmdTable.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "platform/PlatTest.h"

namespace {

// Checks the file profile code from text to record and back. Most tests hand a few profile lines
// to ReadText, which stores them as a profile, reads it with FileProfRead and notes the record for
// TearDown to free. They then compare the record's fields, the messages shown and, for
// FileProfWrite, the text left in the profile folder. The later tests turn to FileProfSelect,
// where session variables, aliases and the profiles present decide which name a path gets.
// Messages pile up within a test, so loops that look for one clear them before the next profile is
// read.
class FileProfTest : public FileFixture {
protected:
    // Reads a profile made of the text; the record is freed at teardown.
    FileProf *ReadText(const std::string &text, const char *type = "T") {
        // The loops call this again and again with the same type and rely on the new text
        // replacing the old one; records read earlier are separate and stay valid.
        Profile(type, text);
        FileProf *p = FileProfRead(sess, type);
        // Noted before the caller checks anything, so an ASSERT that leaves the test early still
        // gets the record freed. A null is harmless here, because FileProfFree ignores it.
        read.push_back(p);
        return p;
    }
    void TearDown() override {
        for (FileProf *p : read) FileProfFree(sess, p);
        FileFixture::TearDown();
    }
    // The records TearDown frees. A test that calls FileProfRead itself must add the result here,
    // and only once, or it leaks or is freed twice.
    std::vector<FileProf *> read;
};

// One line of a profile and what it must give (or that it is a bad value).
struct ValueCase {
    // Borrowed, not copied: a string built at run time must outlive the table. It may hold more
    // than one profile line, as NumberAuto needs a NumberType before it.
    const char *line;
    // Compared with whether FILEPROF5 was shown, so a good case also proves that its line was
    // accepted without that message.
    bool bad;
    // Null for the refused lines, which are judged by the message alone.
    std::function<bool(const FileProf *)> check;
};

TEST_F(FileProfTest, ValuesTable) {
    auto stops = [](std::vector<int> want) {
        // The wanted stops are captured by copy, because the returned check runs long after this
        // call has ended.
        return [want](const FileProf *p) {
            for (size_t i = 0; i < want.size(); ++i)
                if (p->TabStops[i] != want[i]) return false;
            // A zero ends the stop list, so the entry after the last wanted stop must be 0. For
            // {3, 6, 9} that is TabStops[3]; for an empty list it is TabStops[0].
            return p->TabStops[want.size()] == 0;
        };
    };
    // Builds "Tabs=1,2,...,31", the longest list accepted: the stops take indexes 0 to 30 and the
    // ending zero index 31. One more stop, 32, must be refused.
    std::string stops31 = "Tabs=", stops32;
    for (int i = 1; i <= 31; ++i) stops31 += (i > 1 ? "," : "") + std::to_string(i);
    stops32 = stops31 + ",32";
    // Some rows look alike but differ on purpose. Reading of Tabs ends at a 0, so "4,0,junk" is
    // good, while a trailing comma or blank is not. Numbers are read up to the first other
    // character, so 80abc gives 80. CharsetFile=ebcdic is neither refused nor recognised and
    // leaves 0. The first character of a MaskLine value is dropped as its quote whatever it is, so
    // AB gives B. An unknown key is passed over silently.
    const ValueCase cases[] = {
        {"Tabs=3,6,9", false, stops({3, 6, 9})},
        {"Tabs= 3 , 6", false, stops({3, 6})},
        {"Tabs=0,5", false, stops({})},
        {"Tabs=4,0,junk", false, stops({4})},
        {"Tabs=2,4,", true, nullptr},
        {"Tabs=2,4 ", true, nullptr},
        {"Tabs=4,2", true, nullptr},
        {"Tabs=4001", true, nullptr},
        {stops31.c_str(), false, [](const FileProf *p) { return p->TabStops[30] == 31 && !p->TabStops[31]; }},
        {stops32.c_str(), true, nullptr},
        {"Bounds=10 80", false, [](const FileProf *p) { return p->BoundLeft == 10 && p->BoundRight == 80; }},
        {"Bounds=10,80", false, [](const FileProf *p) { return p->BoundLeft == 10 && p->BoundRight == 80; }},
        {"Bounds=10, 80", false, [](const FileProf *p) { return p->BoundLeft == 10 && p->BoundRight == 80; }},
        {"Bounds=80,10", true, nullptr},
        {"Bounds=0,10", true, nullptr},
        {"Recfm=fixed", false, [](const FileProf *p) { return p->Recfm == 'F'; }},
        {"Recfm=Rdp", false, [](const FileProf *p) { return p->Recfm == 'R'; }},
        {"Recfm=F", true, nullptr},
        {"NumberType=COBOL\nNumberAuto=Full", false, [](const FileProf *p) { return p->NumberAuto == 1; }},
        {"NumberAuto=full", true, nullptr},
        {"CharsetFile=ebcdic", false, [](const FileProf *p) { return p->CharsetFile == 0; }},
        {"CharsetFile=EBCDIC", false, [](const FileProf *p) { return p->CharsetFile == 2; }},
        {"Charset=ASCII-IBMPC", false, [](const FileProf *p) { return p->CharsetFile == 1; }},
        {"CharsetDisplay=ASCII-IBMPC", false, [](const FileProf *p) { return p->CharsetDisplay == 1; }},
        {"CapsMode=AUTO", false, [](const FileProf *p) { return p->CapsMode == 2; }},
        {"CapsMode=auto", true, nullptr},
        {"MaskLine='AB'", false, [](const FileProf *p) { return !std::strcmp(p->MaskLine, "AB"); }},
        {"MaskLine=AB", false, [](const FileProf *p) { return !std::strcmp(p->MaskLine, "B"); }},
        {"MaxRecLen=7", true, nullptr},
        {"MaxRecLen=64001", true, nullptr},
        {"MaxRecLen=80abc", false, [](const FileProf *p) { return p->MaxRecLen == 80; }},
        {"TabsIn=10", true, nullptr},
        {"TabsOut=3", false, [](const FileProf *p) { return p->TabsOut == 3; }},
        {"NumberIncrement=10001", true, nullptr},
        {"NumberStart=0", true, nullptr},
        {"Offset=64000", true, nullptr},
        {"NewFileRecordTerminator=CRLF", true, nullptr},
        {"NewFileRecordTerminator=LF", false,
         [](const FileProf *p) { return !std::strcmp(p->NewFileRecordTerminator, "LF"); }},
        {"BOOLbackup=FALSE", false, [](const FileProf *p) { return p->BOOLbackup == 0; }},
        {"BOOLbackup=false", true, nullptr},
        {"RDPAddToReclen=-2", false, [](const FileProf *p) { return p->RDPAddToReclen == -2; }},
        {"NumberType=cob+std", false, [](const FileProf *p) { return p->NumberType == 3; }},
        {"NumberType=DECIMAL", true, nullptr},
        {"Unknown=1", false, [](const FileProf *p) { return p->MaxRecLen == 64000; }},
        {"  // Tabs=x", false, [](const FileProf *p) { return p->TabStops[0] == 0; }},
        {"Xmacro = MYEXIT", false, [](const FileProf *p) { return !std::strcmp(p->Xmacro, "MYEXIT"); }},
        {"Template TPL  ", false, [](const FileProf *p) { return !std::strcmp(p->Template, "TPL  "); }},
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.line);
        // Without this, the FILEPROF5 of a refused line would still count as shown for the good
        // line after it.
        ClearMessages();
        FileProf *p = ReadText(std::string(c.line) + "\n");
        // A refused line must still yield a record, never a null.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Shown("FILEPROF5"), c.bad);
        if (c.check) {
            EXPECT_TRUE(c.check(p));
        }
    }
}

// A refused line changes nothing: its key keeps its default, and the lines
// after it are read as usual, so the file is not misread by a half-read profile.
TEST_F(FileProfTest, BadValueMessageAndFallback) {
    // Only Bounds=9,1 is wrong, its left bound lying right of its right one; the good lines on
    // both sides of it must take effect.
    FileProf *p = ReadText("MaxRecLen=80\nTabsIn=4\nBounds=9,1\nTabsOut=3\n");
    EXPECT_EQ(MsgText("FILEPROF5"), "Invalid file profile keyword or value:   Bounds=9,1");
    EXPECT_EQ(p->MaxRecLen, 80);
    EXPECT_EQ(p->TabsIn, 4);
    EXPECT_EQ(p->TabsOut, 3);                        // after the bad line: read
    EXPECT_EQ(p->BoundLeft, 1);                      // the refused key's default
    EXPECT_EQ(p->BoundRight, 80);                    // normalised like any profile
    // A profile that was read but lacks this key gets CR+LF, whereas the built-in profile leaves
    // the field empty.
    EXPECT_STREQ(p->NewFileRecordTerminator, "CR+LF");
    EXPECT_STREQ(p->LongRecordOption, "Notify");
    EXPECT_STREQ(p->TrailingBlanksOption, "StripBlanksOnWrite");
    EXPECT_STREQ(p->Name, "T");
    EXPECT_EQ(p->RecordKeyRefused, 0);               // bounds do not decide the records
}

TEST_F(FileProfTest, EveryRefusedLineIsNamedAndTheRestIsRead) {
    // 1OO is written with two letters O. Only its leading 1 counts as a number, which is below the
    // smallest accepted length: 7 is refused elsewhere in these tests and 8 is accepted.
    FileProf *p = ReadText("Recfm=RDP\nMaxRecLen=1OO\nRDPReclenByteOrder=Intel\nTabsIn=12\n"
                           "RDPAddToReclen=2\n");
    std::vector<std::string> refused;
    for (const ShownMsg &m : Messages())
        if (m.id == "FILEPROF5") refused.push_back(m.text);
    // Comparing the whole list proves the order of the messages too, and that the three good lines
    // caused none.
    EXPECT_EQ(refused, (std::vector<std::string>{
                           "Invalid file profile keyword or value:   MaxRecLen=1OO",
                           "Invalid file profile keyword or value:   TabsIn=12"}));
    EXPECT_EQ(p->Recfm, 'R');
    EXPECT_EQ(p->MaxRecLen, 64000);
    EXPECT_STREQ(p->RDPReclenByteOrder, "Intel");
    EXPECT_EQ(p->RDPAddToReclen, 2);
    // The refused MaxRecLen is enough to set this mark, even though Recfm and the RDP keys around
    // it were read well.
    EXPECT_EQ(FileProfGetRecordKeyRefused(p), 1);
}

// Which refused keys make the settings a guess about the file's records.
TEST_F(FileProfTest, RefusedRecordKeysAreMarked) {
    struct Case {
        const char *line;
        int32_t refused;
    };
    // The rows expecting 0 are of two kinds: Bounds, NumberAuto and Color are refused but say
    // nothing about how records are laid out, and the last row is simply valid.
    const Case cases[] = {
        {"Recfm=F", 1},
        {"MaxRecLen=7", 1},
        {"RDPAddToReclen=2147483647", 1},
        {"RDPStaticBefore=C1C", 1},
        {"RDPStaticAfter=XY", 1},
        {"RDPReclenByteOrder=LittleEndian", 1},
        {"NewFileRecordTerminator=CRLF", 1},
        {"TrailingBlanksOption=StripBlanksOnWriteAndRead", 1},
        {"TabsOut=10", 1},
        {"BOOLeofread=yes", 1},
        {"BOOLeofwrite=yes", 1},
        {"BOOLreadeorstrict=yes", 1},
        {"Bounds=0,10", 0},
        {"NumberAuto=full", 0},
        {"Color=TOOLONGNAME", 0},
        {"MaxRecLen=80", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        FileProf *p = ReadText(std::string(c.line) + "\n");
        // No clearing of messages is needed in this loop, since the mark belongs to the record
        // just read and not to the session.
        EXPECT_EQ(p->RecordKeyRefused, c.refused);
    }
}

// A value is stored whole or refused: a cut value would be a guess.
TEST_F(FileProfTest, NoValueIsCutToItsField) {
    // Sixteen hex digits are the longest value shown to fit these two fields; the table below
    // tries eighteen.
    FileProf *p = ReadText("Recfm=RDP\nRDPStaticBefore=0102030405060708\nRDPStaticAfter=F1F2F3F4F5F6F7F8\n");
    EXPECT_STREQ(p->RDPStaticBefore, "0102030405060708");
    EXPECT_STREQ(p->RDPStaticAfter, "F1F2F3F4F5F6F7F8");
    EXPECT_FALSE(Shown("FILEPROF5"));
    const char *refused[] = {
        "RDPStaticBefore=010203040506070809", "Color=ABCDEFGH", "Imacro=ABCDEFGHIJKLMNOP",
        "Template=ABCDEFGH", "LongRecordOption=NotifyAndStopLoad",
    };
    for (const char *line : refused) {
        SCOPED_TRACE(line);
        ClearMessages();
        FileProf *q = ReadText(std::string(line) + "\nMaxRecLen=90\n");
        // The message must quote the refused line in full, not the part that would have fitted.
        EXPECT_EQ(MsgText("FILEPROF5"), std::string("Invalid file profile keyword or value:   ") + line);
        // The same fields are checked on each pass: the refused one must not hold a cut value, and
        // the others were never named, so they hold their defaults.
        EXPECT_STREQ(q->Color, "");
        EXPECT_STREQ(q->Imacro, "");
        EXPECT_STREQ(q->Template, "");
        EXPECT_STREQ(q->RDPStaticBefore, "");
        EXPECT_STREQ(q->LongRecordOption, "Notify");
        EXPECT_EQ(q->MaxRecLen, 90);
    }
    ClearMessages();
    FileProf *mask = ReadText("MaskLine='" + std::string(130, 'm') + "'\n");
    EXPECT_TRUE(Shown("FILEPROF5"));
    EXPECT_STREQ(mask->MaskLine, "");
    ClearMessages();
    // A line far longer than the others. Its tail must not be taken for a line of its own, and
    // MaxRecLen after it must still be found.
    FileProf *longLine = ReadText("BackupPath=/" + std::string(600, 'b') + "\nMaxRecLen=90\n");
    EXPECT_TRUE(Shown("FILEPROF5"));
    EXPECT_STREQ(longLine->BackupPath, "");
    EXPECT_EQ(longLine->MaxRecLen, 90);
}

// An out-of-range ZMAXRECLEN (the /M option) is named itself, not the
// profile's valid line.
TEST_F(FileProfTest, BadMaxRecLenOverrideIsNamed) {
    // The override is applied on top of a good profile, so the message has to blame the variable,
    // while the record keeps the profile's 100.
    VarStorePut(sess, "ZMAXRECLEN", "0");
    FileProf *p = ReadText("MaxRecLen=100\n");
    EXPECT_EQ(MsgText("FILEPROF5"), "Invalid file profile keyword or value:   ZMAXRECLEN=0");
    EXPECT_EQ(p->MaxRecLen, 100);
    // The mark is set even though the profile text itself was fine, since the record length asked
    // for could not be used.
    EXPECT_EQ(p->RecordKeyRefused, 1);
}

TEST_F(FileProfTest, NumberColumnsClampToRecordLength) {
    // NumberType=OTHER is needed here, because STANDARD and COBOL set the columns themselves.
    // Columns beyond the record are pulled back to 80 silently, not refused.
    FileProf *p = ReadText("MaxRecLen=80\nNumberType=OTHER\nNumberColStart=70000\nNumberColEnd=99999\n");
    EXPECT_EQ(p->NumberColStart, 80);
    EXPECT_EQ(p->NumberColEnd, 80);
    EXPECT_FALSE(Shown("FILEPROF5"));
}

TEST_F(FileProfTest, MissingKeysGetUsableDefaults) {
    // One unrelated key is enough to make this a profile that was read, so the defaults for
    // missing keys apply and not the built-in profile.
    FileProf *p = ReadText("CharsetFile=EBCDIC\n");
    EXPECT_EQ(p->MaxRecLen, 64000);
    EXPECT_EQ(p->Recfm, 'V');
    EXPECT_EQ(p->BoundLeft, 1);
    // The default right bound is 255 but never beyond the record: with MaxRecLen=80 it comes out
    // as 80.
    EXPECT_EQ(p->BoundRight, 255);
    EXPECT_EQ(p->TabsIn, 0);
    EXPECT_STREQ(p->NewFileRecordTerminator, "CR+LF");
}

TEST_F(FileProfTest, BuiltInDefaultsWithoutAnyFile) {
    // Neither this name nor DEFAULT has a profile here, so the built-in values are used, under the
    // requested name in upper case.
    FileProf *p = FileProfRead(sess, "nothing");
    read.push_back(p);
    EXPECT_STREQ(p->Tag, "FILEPROF");
    EXPECT_STREQ(p->Name, "NOTHING");
    EXPECT_EQ(p->MaxRecLen, 64000);
    EXPECT_EQ(p->Recfm, 'V');
    EXPECT_EQ(p->BoundLeft, 1);
    EXPECT_EQ(p->BoundRight, 255);
    // Differs from a profile that was read without this key, which gets 0.
    EXPECT_EQ(p->TabsIn, 2);
    EXPECT_EQ(p->TabStops[0], 2);
    EXPECT_EQ(p->TabStops[9], 20);
    // The built-in list has ten stops, the last at column 20, and then the ending zero.
    EXPECT_EQ(p->TabStops[10], 0);
    EXPECT_EQ(p->BOOLbackup, 1);
    EXPECT_STREQ(p->NewFileRecordTerminator, "");
    EXPECT_STREQ(p->LongRecordOption, "Notify");
    // Having no profile at all is a normal case and must not show a message.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FileProfTest, DefaultProfileStandsInButKeepsTheName) {
    Profile("DEFAULT", "MaxRecLen=132\n");
    FileProf *p = FileProfRead(sess, "cbl");
    read.push_back(p);
    EXPECT_EQ(p->MaxRecLen, 132);
    // The record goes by the type that was asked for, although its values come from DEFAULT.
    EXPECT_STREQ(p->Name, "CBL");
}

TEST_F(FileProfTest, ProfileFoundByCaseInsensitiveName) {
    // Made in lower case and asked for in upper case, so a plain lookup by exact name would miss
    // it on a case-sensitive file system.
    Profile("abc", "MaxRecLen=90\n");
    FileProf *p = FileProfRead(sess, "ABC");
    read.push_back(p);
    EXPECT_EQ(p->MaxRecLen, 90);
}

TEST_F(FileProfTest, LineSyntax) {
    // Covers leading blanks, blanks around the equals sign, a CR before the LF, an empty line, a
    // comment, a doubled equals sign and a blank used in place of one.
    FileProf *p = ReadText("   MaxRecLen = 90\r\n\r\n// comment\nTabsIn==3\nTabsIn 4\nBackupPath=/b/ \n");
    EXPECT_EQ(p->MaxRecLen, 90);
    EXPECT_EQ(p->TabsIn, 4);                        // the later line wins
    EXPECT_STREQ(p->BackupPath, "/b/ ");           // trailing blanks kept
    EXPECT_FALSE(Shown("FILEPROF5"));
}

TEST_F(FileProfTest, MaxRecLenOverride) {
    VarStorePut(sess, "ZMAXRECLEN", "100");
    EXPECT_EQ(ReadText("MaxRecLen=200\n")->MaxRecLen, 100);
    FileProf *builtin = FileProfRead(sess, "none");
    read.push_back(builtin);
    // The override replaces the length of a profile that was read; the built-in profile keeps its
    // own.
    EXPECT_EQ(builtin->MaxRecLen, 64000);
}

TEST_F(FileProfTest, NumberingNormalisation) {
    // The start number defaults to the increment, 100 here and 10 in the COBOL case. The STANDARD
    // columns are the last eight of the record, 73 to 80, and the COBOL ones the first six.
    FileProf *std_ = ReadText("MaxRecLen=80\nNumberType=STANDARD\n");
    EXPECT_EQ(std_->NumberIncrement, 100);
    EXPECT_EQ(std_->NumberStart, 100);
    EXPECT_EQ(std_->NumberColStart, 73);
    EXPECT_EQ(std_->NumberColEnd, 80);
    FileProf *cob = ReadText("MaxRecLen=80\nNumberType=COBOL\nNumberIncrement=10\n");
    EXPECT_EQ(cob->NumberStart, 10);
    EXPECT_EQ(cob->NumberColStart, 1);
    EXPECT_EQ(cob->NumberColEnd, 6);
    // Without a NumberType the other numbering keys have no meaning, so their values are reset to
    // 0 instead of being kept.
    FileProf *none = ReadText("MaxRecLen=80\nNumberStart=5\nOffset=6\nNumberColEnd=9\n");
    EXPECT_EQ(none->NumberStart, 0);
    EXPECT_EQ(none->Offset, 0);
    EXPECT_EQ(none->NumberColEnd, 0);
}

TEST_F(FileProfTest, BoundsAndColumnsClampToRecordLength) {
    FileProf *p = ReadText("MaxRecLen=8\nBounds=9,200\nTabs=3,20\nTabsIn=9\nNumberType=OTHER\nOffset=4\n");
    EXPECT_EQ(p->BoundLeft, 5);   // above MaxRecLen gives 1, then right of Offset
    EXPECT_EQ(p->BoundRight, 8);
    // Tabs are limited to one less than the record length: with MaxRecLen=8, both the stop at 20
    // and TabsIn=9 become 7.
    EXPECT_EQ(p->TabStops[1], 7);
    EXPECT_EQ(p->TabsIn, 7);
}

TEST_F(FileProfTest, WriteThenReadBack) {
    // A key that the writer dropped would come back as its default, so values such as TabsIn=3 and
    // BOOLbackup=FALSE are what give the comparison its force.
    FileProf *p = ReadText("Recfm=VARIABLE\nMaxRecLen=120\nBounds=2,100\nTabs=5,10\nTabsIn=3\nTabsOut=4\n"
                           "CharsetFile=EBCDIC\nCharsetDisplay=ASCII-IBMPC\nNumberType=COBOL\nNumberAuto=Full\n"
                           "CapsMode=ON\nColor=CBL\nImacro=IN\nXmacro=OUT\nTemplate=T1\nMaskLine='* mask'\n"
                           "BackupPath=/bk\nBOOLbackup=FALSE\nBOOLlock=TRUE\nNewFileRecordTerminator=LF\n"
                           "LongRecordOption=Fold\nTrailingBlanksOption=PadBlanks\nBOOLeofread=TRUE\n"
                           "BOOLeofwrite=TRUE\nBOOLreadeorstrict=TRUE\nPromptKeystrokeLimit=50\n"
                           "RDPReclenByteOrder=Intel\nRDPAddToReclen=2\n",
                           "W");
    // The 0 matters because this profile has BOOLlock=TRUE: with 1 a locked profile is left as it
    // is on disk, and the read below would only see the original text.
    FileProfWrite(sess, p, 0);
    FileProf *q = FileProfRead(sess, "W");
    read.push_back(q);
    // Works on copies because the comparison covers the raw bytes of the record. ColorSpec is a
    // pointer of each record's own, so it is cleared in the copies, while the originals keep
    // theirs for FileProfFree.
    FileProf a = *p, b = *q;
    a.ColorSpec = b.ColorSpec = nullptr;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(ReadFile(profDir + "/W.fp").rfind("Recfm=VARIABLE\nMaxRecLen=120\n", 0), 0u);
}

TEST_F(FileProfTest, FixedProfileWritesNoVariableOptions) {
    FileProf *p = ReadText("Recfm=FIXED\nMaxRecLen=80\nTabsIn=5\n", "F");
    FileProfWrite(sess, p, 0);
    std::string text = ReadFile(profDir + "/F.fp");
    EXPECT_EQ(text.find("TabsIn"), std::string::npos);
    EXPECT_EQ(text.find("LongRecordOption"), std::string::npos);
    // An empty stop list is written as an explicit zero, which reads back as no stops. The equals
    // sign in the pattern keeps TabsIn from matching.
    EXPECT_NE(text.find("Tabs=0\n"), std::string::npos) << text;
    FileProf *q = FileProfRead(sess, "F");
    read.push_back(q);
    EXPECT_EQ(q->TabsIn, 0);
}

TEST_F(FileProfTest, LockAndQuoteRules) {
    FileProf *p = ReadText("MaxRecLen=80\nBOOLlock=TRUE\n", "L");
    std::string before = ReadFile(profDir + "/L.fp");
    p->MaxRecLen = 90;
    // With 1 the lock is respected: the changed length stays in memory and the file keeps its
    // bytes.
    FileProfWrite(sess, p, 1);
    EXPECT_EQ(ReadFile(profDir + "/L.fp"), before);
    // The mask is written between quotes, so one that contains a quote cannot be stored. The key
    // is left out with a message, and the rest of the profile is still written.
    std::strcpy(p->MaskLine, "it's");
    FileProfWrite(sess, p, 0);
    EXPECT_TRUE(Shown("FILEPROF10"));
    std::string text = ReadFile(profDir + "/L.fp");
    EXPECT_NE(text.find("MaxRecLen=90"), std::string::npos);
    EXPECT_EQ(text.find("MaskLine"), std::string::npos);
    // Writing past the lock must not remove it from the file.
    EXPECT_NE(text.find("BOOLlock=TRUE"), std::string::npos);
}

TEST_F(FileProfTest, FreeIgnoresNullAndUntagged) {
    FileProfFree(sess, nullptr);
    // Memory from MemAlloc starts zeroed, so the record carries no FILEPROF tag and FileProfFree
    // must not touch it; the test then frees it itself.
    FileProf *fake = static_cast<FileProf *>(MemAlloc(sizeof(FileProf)));
    FileProfFree(sess, fake);   // no tag: left alone
    EXPECT_EQ(fake->Tag[0], 0);
    MemFree(fake);
}

TEST_F(FileProfTest, AccessorsWithoutProfile) {
    // Without a profile the length is 128, not the 64000 of a profile that lacks the key, so the
    // two cases cannot stand in for each other.
    EXPECT_EQ(FileProfGetMaxRecLen(nullptr), 128);
    EXPECT_EQ(FileProfGetBoundRight(nullptr), 255);
    EXPECT_EQ(FileProfGetRecfm(nullptr), 'V');
    EXPECT_EQ(FileProfGetEofRead(nullptr), 1);
    EXPECT_EQ(FileProfGetBackup(nullptr), 1);
    EXPECT_EQ(FileProfGetTabStops(nullptr), nullptr);
    EXPECT_EQ(FileProfGetName(nullptr), nullptr);
}

TEST_F(FileProfTest, AddTabStop) {
    FileProf *p = ReadText("Tabs=0\n");
    EXPECT_EQ(FileProfAddTabStop(p, 10), 0);
    // The result is the index the stop was stored at. Stops are appended and not sorted: 5 may
    // follow 10 here, although Tabs=4,2 is refused in profile text.
    EXPECT_EQ(FileProfAddTabStop(p, 5), 1);
    EXPECT_EQ(p->TabStops[1], 5);
    // Fills indexes 2 to 29, which makes 30 stops. The next call then returns 30 and stores
    // nothing, so the ending zero stays in place.
    for (int i = 2; i < 30; ++i) FileProfAddTabStop(p, 100 + i);
    EXPECT_EQ(FileProfAddTabStop(p, 999), 30);
    EXPECT_EQ(p->TabStops[30], 0);
    // Adding 0 empties the whole list.
    EXPECT_EQ(FileProfAddTabStop(p, 0), 0);
    EXPECT_EQ(p->TabStops[0], 0);
}

// ---- Choosing the profile ---------------------------------------------------

std::string Select(SessionRec *sess, const std::string &path) {
    // FileProfSelect gets no size for this buffer, so it must be large enough for the longest
    // name.
    char name[64];
    FileProfSelect(sess, path.c_str(), name);
    return name;
}

TEST_F(FileProfTest, SelectByExtensionAndFallbacks) {
    VarStorePut(sess, "ZNOMATCHONFILEPROF", "SYSTEM");
    Profile("CBL", "MaxRecLen=80\n");
    EXPECT_EQ(Select(sess, "/src/prog.cbl"), "CBL");
    // The dot belongs to a folder, so the file itself has no extension.
    EXPECT_EQ(Select(sess, "/src/dir.cbl/prog"), "NOTYPE");
    EXPECT_EQ(Select(sess, "/src/x.123"), "NUMBER");
    EXPECT_EQ(Select(sess, "/src/x.xyz"), "TXT");
    EXPECT_EQ(Select(sess, "/src/a.b.CBL"), "CBL");
    // A profile named here wins over the extension, and the name comes back in upper case.
    VarStorePut(sess, "ZPROFILE", "forced");
    EXPECT_EQ(Select(sess, "/src/prog.cbl"), "FORCED");
    VarStorePut(sess, "ZPROFILE", "");
    VarStorePut(sess, "ZNOMATCHONFILEPROF", "");
    EXPECT_EQ(Select(sess, "/src/x.xyz"), "");
    // Another word in this variable is taken as the name of the profile to use; no JCL profile is
    // made in this test.
    VarStorePut(sess, "ZNOMATCHONFILEPROF", "JCL");
    EXPECT_EQ(Select(sess, "/src/x.xyz"), "JCL");
}

TEST_F(FileProfTest, PrnBecomesTxtWithOneMessage) {
    VarStorePut(sess, "ZNOMATCHONFILEPROF", "SYSTEM");
    EXPECT_EQ(Select(sess, "/a/list.prn"), "TXT");
    // The second file is mapped to TXT as well, but silently: the notice is shown once, not per
    // file.
    EXPECT_EQ(Select(sess, "/a/other.PRN"), "TXT");
    int shown = 0;
    for (const ShownMsg &m : Messages()) shown += m.id == "FILEPROF15";
    EXPECT_EQ(shown, 1);
}

TEST_F(FileProfTest, ProfileAliasReplacesTheExtension) {
    VarStorePut(sess, "ZNOMATCHONFILEPROF", "SYSTEM");
    Profile("COBOL", "MaxRecLen=80\n");
    AliasEntry *a = static_cast<AliasEntry *>(MemAlloc(sizeof(AliasEntry)));
    std::strcpy(a->alias, "CBL");
    std::strcpy(a->actual, "COBOL");
    // The list links this very node and not a copy, so it has to be taken out again before its
    // memory is freed.
    SListAppend(SessGetAliasProfList(sess), AsSListNode(a));
    EXPECT_EQ(Select(sess, "/src/p.cbl"), "COBOL");
    SListRemove(SessGetAliasProfList(sess), AsSListNode(a));
    MemFree(a);
}

TEST_F(FileProfTest, PromptWithoutExtensionAsksEvenWhenNotypeExists) {
    VarStorePut(sess, "ZNOMATCHONFILEPROF", "PROMPT");
    Profile("NOTYPE", "MaxRecLen=80\n");
    // The name alone would not show that the prompt ran, since NOTYPE exists. The two variables
    // set for the prompt and the message about no alternative do.
    EXPECT_EQ(Select(sess, "/src/Makefile"), "NOTYPE");
    EXPECT_STREQ(VarStoreGet(sess, "ZNOMATCHEXT"), "NONE");
    EXPECT_STREQ(VarStoreGet(sess, "ZNOMATCHFILENAME"), "/src/Makefile");
    EXPECT_NE(MsgText("FILEPROF17").find("You did not specify an alternate File Profile."),
              std::string::npos);
}

TEST_F(FileProfTest, CreateAnsweredNo) {
    VarStorePut(sess, "ZNOMATCHONFILEPROF", "CREATE");
    // The answer must be queued first, because the question is asked inside the call to
    // FileProfSelect.
    PlatTestAnswerPush("NO");
    EXPECT_EQ(Select(sess, "/src/x.qqq"), "TXT");
    EXPECT_EQ(MsgText("FILEPROF20"),
              "You did not create a new File Profile.\n\nFile Profile 'TXT' will be used.");
}

} // namespace

TEST_F(FileProfTest, TheNamedColorizationIsLoadedUnlessAValueWasBad) {
    std::string clrDir = tmpDir + "/clr";
    // Tells the loader where to look, so that Color=C finds C.clr in this folder.
    VarStorePut(sess, "ZPATH.COLORIZATION", clrDir.c_str());
    WriteFile(clrDir + "/C.clr", "COLOR_INTEGERS 14,3\n");
    FileProf *good = ReadText("Color=C\n");
    ASSERT_NE(good->ColorSpec, nullptr);
    EXPECT_EQ(FileProfGetColorSpec(good), good->ColorSpec);

    // Names the same existing colorization as above, so only the refused Bounds line can be why it
    // is not loaded.
    FileProf *bad = ReadText("Color=C\nBounds=9,1\n", "U");
    EXPECT_EQ(bad->ColorSpec, nullptr);
    FileProf *missing = ReadText("Color=NOSUCH\n", "V");
    EXPECT_EQ(missing->ColorSpec, nullptr);
}
