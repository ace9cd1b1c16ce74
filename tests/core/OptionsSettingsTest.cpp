// Options files of single settings: keyword files, colours, display codes, filters and key maps.
#include <algorithm>
#include <filesystem>
#include <string>

#include "OptionsTestUtil.h"
#include "core/OptionsSettings.h"
#include "core/Sess.h"
#include "core/VarStore.h"

namespace fs = std::filesystem;

namespace {

class OptionsSettingsTest : public OptionsFileTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, and the user's folder is made right after it so that
        // tests can put option files there before reading.
        OptionsFileTest::SetUp();
        fs::create_directories(UserDir());
    }
    // The result is a copy, so it keeps its value when the variable is set again later.
    std::string Get(const char *name) { return VarStoreGet(sess, name); }
    std::string UserFile(const char *name) { return ReadFile(UserDir() + "/" + name); }
    void Pair(int index, int *fg, int *bg) { SessGetColorPair(sess, index, fg, bg); }
};

TEST_F(OptionsSettingsTest, EditorDefaultsFillEveryEmptySetting)
{
    // The lines cover the forms the reader must handle: keys in another case, both kinds of line
    // end, several blanks before a value, a key without a value and a key that is unknown.
    WriteFile(UserDir() + "/OptionsEditor.txt",
              "linePosAfterFind 5\r\nSHOWLINENUMBERS FALSE\nLineLeading\nUndoEnable   TRUE  \nBogus 1\n\nShift 9\n");
    OptionsReadEditor(sess);
    EXPECT_EQ(Get("ZLINEPOSAFTERFIND"), "5");
    EXPECT_EQ(Get("ZSHOWLINENUM"), "FALSE");
    EXPECT_EQ(Get("ZLINELEADING"), "0");     // empty value: default
    EXPECT_EQ(Get("ZUNDO"), "TRUE  ");       // trailing blanks belong to the value
    EXPECT_EQ(Get("ZNEWEDITS"), "KeepInCurrentSession");
    EXPECT_EQ(Get("ZEDIT.POPUP"), "Cut,Copy,Paste,Delete,:I,:TS,:TJ");
    // A setting filled by the reader is stored with persist 0.
    EXPECT_EQ(VarStoreFind(sess, "ZNEWEDITS")->persist, 0);
    // Reading also sets the session's own switches from the text of the variables, so a wrong text
    // has an effect beyond the variable itself.
    EXPECT_EQ(SessIsShowLineNum(sess), 0);
    EXPECT_EQ(SessIsUndoOn(sess), 0);         // "TRUE  " is not exactly TRUE
    EXPECT_EQ(SessIsCursorLineHighlight(sess), 0);
    ASSERT_EQ(OptionsWriteEditor(sess), 0);
    std::string text = UserFile("OptionsEditor.txt");
    // The writer follows its own fixed order. NewEdits comes first although the file that was read
    // never mentioned it.
    EXPECT_EQ(text.rfind("NewEdits KeepInCurrentSession\nNoMatchOnFileProf SYSTEM\n", 0), 0u);
    EXPECT_NE(text.find("\nLinePosAfterFind 5\n"), std::string::npos);
    // The writer gives one line for each setting it knows, so this number has to change when an
    // editor setting is added or removed.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 34);
}

TEST_F(OptionsSettingsTest, ColourKeyMissingFromAnExistingFileGetsItsDefaultPair)
{
    // A single key is enough to make the file exist, so this checks defaults key by key and not
    // just for a missing file.
    WriteFile(UserDir() + "/OptionsDisplayColors.txt", "FIND_TEXT 5,9\r\n");
    OptionsReadDisplayColors(sess);
    int fg = -1, bg = -1;
    // The variable holds the text and the session holds the numbers, and both must agree: pair 20
    // goes with ZCOLOR.FLIST.DIR and pair 3 with FIND_TEXT.
    Pair(20, &fg, &bg);
    EXPECT_EQ(Get("ZCOLOR.FLIST.DIR"), "3,10");
    EXPECT_EQ(fg, 3);
    EXPECT_EQ(bg, 10);
    Pair(3, &fg, &bg);
    EXPECT_EQ(fg, 5);
    EXPECT_EQ(bg, 9);
}

TEST_F(OptionsSettingsTest, FileListAndGeneralDefaults)
{
    OptionsReadFileList(sess);
    OptionsReadGeneral(sess);
    EXPECT_EQ(Get("ZFLIST.MAXENTRIES"), "30000");
    EXPECT_EQ(Get("ZFLIST.OVERWRITE"), "PROMPT");
    EXPECT_EQ(Get("ZMSGSOUND"), "Sound1");
    EXPECT_EQ(Get("ZWANTTASKLIST"), "TRUE");
    // A file that lacks a key still gives that key its default.
    VarStorePut(sess, "ZFLIST.MAXENTRIES", "");
    VarStorePut(sess, "ZFLIST.DISMISS", "");
    WriteFile(UserDir() + "/OptionsFileList.txt", "Dismiss FALSE\n");
    OptionsReadFileList(sess);
    EXPECT_EQ(Get("ZFLIST.DISMISS"), "FALSE");
    EXPECT_EQ(Get("ZFLIST.MAXENTRIES"), "30000");
    ASSERT_EQ(OptionsWriteFileList(sess), 0);
    // Dismiss keeps the value from the file while the rest are defaults, and the order is the
    // writer's own.
    EXPECT_EQ(UserFile("OptionsFileList.txt"), "DateFormat USA\nVscrollMode PAGE\nMaxEntries 30000\nDismiss FALSE\n"
                                               "ReposList TRUE\nConfirmDelete TRUE\nOverwrite PROMPT\n");
    ASSERT_EQ(OptionsWriteGeneral(sess), 0);
    EXPECT_EQ(UserFile("OptionsGeneral.txt"), "MsgSound Sound1\nWantTaskList TRUE\n");
}

TEST_F(OptionsSettingsTest, DisplayColorsSetVariablesAndPairs)
{
    OptionsReadDisplayColors(sess);
    int fg = -1, bg = -1;
    Pair(19, &fg, &bg);
    EXPECT_EQ(Get("ZCOLOR.FLIST.SELECT"), "7,0");
    EXPECT_EQ(fg, 7);
    EXPECT_EQ(bg, 0);
    // The three lines test a blank after the comma, a single number, and a single number whose
    // implied background makes both colours equal.
    WriteFile(UserDir() + "/OptionsDisplayColors.txt", "find_text 5, 9\nEDIT_TEXT 4\nLINE_NUMBERS 0\n");
    OptionsReadDisplayColors(sess);
    Pair(3, &fg, &bg);
    EXPECT_EQ(fg, 5);
    EXPECT_EQ(bg, 9);
    Pair(0, &fg, &bg);
    EXPECT_EQ(fg, 4);
    EXPECT_EQ(bg, 0); // no comma: background 0
    EXPECT_TRUE(Shown("SESSION40")); // "0" is refused: foreground equals background
    // The variable takes the text even though the pair was refused, so the two differ until a
    // valid value is set.
    EXPECT_EQ(Get("ZCOLOR.EDIT.NUMBERS"), "0");
    Pair(4, &fg, &bg);
    EXPECT_EQ(fg, 3); // the refused value left the pair as it was
    VarStorePut(sess, "ZCOLOR.FLIST.FILE", "2,12");
    VarStorePut(sess, "ZCOLOR.EDIT.NUMBERS", "3,0");
    ASSERT_EQ(OptionsWriteDisplayColors(sess), 0);
    // Setting the variable above was the only step that named this colour, so finding 2 and 12
    // here shows that the writer passes the variables on to the pairs as well as to the file.
    Pair(21, &fg, &bg);
    EXPECT_EQ(fg, 2);
    EXPECT_EQ(bg, 12);
    std::string text = UserFile("OptionsDisplayColors.txt");
    // The text is written as the variable holds it, so 4 stays 4 and is not expanded to 4,0.
    EXPECT_EQ(text.rfind("EDIT_TEXT 4\nBROWSE_TEXT 0,3\n", 0), 0u);
    EXPECT_NE(text.find("\nFLIST_FILE 2,12\n"), std::string::npos);
}

TEST_F(OptionsSettingsTest, ColorPairSetParsing)
{
    // Colours run from 0 to 15. "4" means 4,0 and is accepted, "0" means 0,0 and is refused for
    // equal colours, and 16 is out of range. Text that is not a number counts as 0, so "x,3" gives
    // 0,3. For refused rows the loop checks only the result.
    struct Case {
        const char *text;
        int result;
        int fg, bg;
    } cases[] = {
        {" 1 , 2", 0, 1, 2}, {"15,0", 0, 15, 0}, {"4", 0, 4, 0}, {"0", -1, 15, 0}, {"16,1", -1, 15, 0},
        {"x,3", 0, 0, 3},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ColorPairSet(sess, 5, c.text), c.result) << c.text;
        int fg = -1, bg = -1;
        Pair(5, &fg, &bg);
        if (c.result == 0) {
            EXPECT_EQ(fg, c.fg) << c.text;
            EXPECT_EQ(bg, c.bg) << c.text;
        }
    }
    // The index is checked as well, and 22 is refused although the colours are valid.
    EXPECT_EQ(ColorPairSet(sess, 22, "1,2"), -1);
}

TEST_F(OptionsSettingsTest, DisplayCodes)
{
    // This points to the session's own table, so the later reads show up through it without
    // fetching it again.
    unsigned char *codes = SessGetDisplayCodes(sess);
    codes[0x10] = 1;
    OptionsReadDisplayCodes(sess);
    EXPECT_EQ(codes[0x10], 1); // missing file: table unchanged
    // Prefix and digits may be in either case, but the value must be exactly TRUE. Hex4G has a
    // letter that is not a hexadecimal digit, Hex42 has its value in lower case and HEX7F has
    // none, so these set nothing.
    WriteFile(SharedDir() + "/OptionsDisplayCodes.txt", "Hex41 TRUE\nhexff TRUE\r\nHex4G TRUE\nHex42 true\nHEX7F\n");
    OptionsReadDisplayCodes(sess);
    // A file that exists replaces the whole table, so the mark set by hand is gone although no
    // line names that code.
    EXPECT_EQ(codes[0x10], 0);
    EXPECT_EQ(codes[0x41], 1);
    EXPECT_EQ(codes[0xFF], 1);
    EXPECT_EQ(codes[0x42], 0);
    EXPECT_EQ(codes[0x7F], 0);
    ASSERT_EQ(OptionsWriteDisplayCodes(sess), 0);
    // Just the codes that are set get a line, in rising order and with capital digits, whatever
    // the spelling in the file was.
    EXPECT_EQ(UserFile("OptionsDisplayCodes.txt"), "Hex41 TRUE\nHexFF TRUE\n");
}

TEST_F(OptionsSettingsTest, FiltersReadAndWriteEveryNonEmptyFilter)
{
    OptionsReadFilters(sess);
    EXPECT_EQ(Get("ZFILTERS.1"), "COBOL Program Source      *.cbl");
    EXPECT_EQ(Get("ZFILTERS.10"), "All Files                 *.*");
    // Twelve lines go past the ten filters checked from the defaults, and the third has no
    // pattern, so a line is taken as it stands without being split.
    std::string lines;
    for (int i = 1; i <= 12; i++)
        lines += "Filter " + std::to_string(i) + (i == 3 ? "" : " *.x") + "\n";
    WriteFile(UserDir() + "/OptionsFilters.txt", lines);
    OptionsReadFilters(sess);
    EXPECT_EQ(Get("ZFILTERS.12"), "Filter 12 *.x");
    VarStorePut(sess, "ZFILTERS.2", "");
    // The writer must not stop at this index: filter 12 is still expected in the file. Nor may the
    // 4 itself be written as if it were a filter.
    VarStorePut(sess, "ZFILTERS.LASTINDEX", "4");
    ASSERT_EQ(OptionsWriteFilters(sess), 0);
    std::string text = UserFile("OptionsFilters.txt");
    // Filter 2 was emptied and leaves no blank line, so the next read would number filter 3 as 2.
    EXPECT_EQ(text.rfind("Filter 1 *.x\nFilter 3\nFilter 4 *.x\n", 0), 0u);
    EXPECT_NE(text.find("Filter 12 *.x\n"), std::string::npos);
    EXPECT_EQ(text.find("Filter 2 "), std::string::npos);
    EXPECT_EQ(text.find("\n4\n"), std::string::npos);
}

TEST_F(OptionsSettingsTest, PfKeysDefaultsAndAnyVariable)
{
    OptionsReadPFKeys(sess);
    EXPECT_EQ(Get("ZPF01.MAP"), "Help");
    EXPECT_EQ(Get("ZPF24.MAP"), "Retrieve Back");
    EXPECT_EQ(Get("ZPF40.MAP"), "Exit");
    EXPECT_EQ(Get("ZPF01.LABEL"), "");
    // This variable is no function key. It gets a known value first, so the change to FALSE must
    // come from the file.
    VarStorePut(sess, "ZTOOLBAR", "TRUE");
    // Every line sets its variable, whether or not it is one of the file's keys.
    WriteFile(UserDir() + "/OptionsPFKeys.txt",
              "zpf01.map  find abc\r\nZPF01.LABEL Find\nZTOOLBAR FALSE\nZPF49.MAP x\nZPF5.MAP y\nZCTRL.A z\n");
    OptionsReadPFKeys(sess);
    EXPECT_EQ(Get("ZPF01.MAP"), "find abc");
    EXPECT_EQ(Get("ZPF01.LABEL"), "Find");
    EXPECT_EQ(Get("ZTOOLBAR"), "FALSE");
    EXPECT_EQ(Get("ZPF49.MAP"), "x");
    EXPECT_EQ(Get("ZPF5.MAP"), "y");
    EXPECT_EQ(Get("ZCTRL.A"), "z");
    VarStorePut(sess, "ZPF02.MAP", "");
    ASSERT_EQ(OptionsWritePFKeys(sess), 0);
    std::string text = UserFile("OptionsPFKeys.txt");
    // The label follows the map of the same key, and key 2 is missing because its map was emptied.
    EXPECT_EQ(text.rfind("ZPF01.MAP find abc\nZPF01.LABEL Find\nZPF03.MAP End\n", 0), 0u);
    // The compared text has 15 characters with its line end. Since it must be the last line,
    // ZPF49.MAP was not written after it even though reading the file had set that variable.
    EXPECT_EQ(text.substr(text.size() - 15), "ZPF40.MAP Exit\n");
}

TEST_F(OptionsSettingsTest, CtrlAndAltKeys)
{
    OptionsReadCtrlKeys(sess);
    OptionsReadAltKeys(sess);
    EXPECT_EQ(Get("ZCTRL.S"), "SAVE");
    EXPECT_EQ(Get("ZCTRL.A"), "");
    EXPECT_EQ(Get("ZALT.A"), "");
    WriteFile(UserDir() + "/OptionsAltKeys.txt",
              "ZALT.B bottom\nZALT.SLASHBACK help\nZALT.1 top\nzalt.0 rfind\nZALT.9\n\n ZALT.2 x\n");
    // This file also sets an Alt key. The reader accepts the line, because the name at its start
    // decides which variable is set.
    WriteFile(UserDir() + "/OptionsCtrlKeys.txt", "ZCTRL.Q quit\nZALT.C cut\n");
    OptionsReadAltKeys(sess);
    OptionsReadCtrlKeys(sess);
    EXPECT_EQ(Get("ZALT.B"), "bottom");
    EXPECT_EQ(Get("ZALT.SLASHBACK"), "help");
    EXPECT_EQ(Get("ZALT.1"), "top"); // Alt+digit keys are bound from the file
    EXPECT_EQ(Get("ZALT.0"), "rfind");
    EXPECT_EQ(Get("ZALT.9"), "");
    EXPECT_EQ(Get("ZALT.2"), ""); // a line that starts with a blank names no variable
    // The file does not mention this key, so it has its default.
    EXPECT_EQ(Get("ZCTRL.C"), "COPY");
    EXPECT_EQ(Get("ZCTRL.Q"), "quit");
    EXPECT_EQ(Get("ZALT.C"), "cut");
    // The writer keeps the digit keys the file bound, after the named keys.
    ASSERT_EQ(OptionsWriteAltKeys(sess), 0);
    // ZALT.C came from the Ctrl file but is saved here, since the writer goes by the variables and
    // not by where they were read. Keys without a value are left out.
    EXPECT_EQ(UserFile("OptionsAltKeys.txt"), "ZALT.B bottom\nZALT.C cut\nZALT.SLASHBACK help\nZALT.0 rfind\nZALT.1 top\n");
    ASSERT_EQ(OptionsWriteCtrlKeys(sess), 0);
    EXPECT_EQ(UserFile("OptionsCtrlKeys.txt").rfind("ZCTRL.C COPY\nZCTRL.N NEW\n", 0), 0u);
}

TEST_F(OptionsSettingsTest, WriteErrorsUseEachFilesMessageId)
{
    // Each row pairs a writer with its file and the message expected when that file cannot be
    // written. Display colours and display codes share one id, so the file name is needed to tell
    // them apart.
    const WriteCase cases[] = {
        {OptionsWriteEditor, "OptionsEditor.txt", "OPTIONS25"},
        {OptionsWriteFileList, "OptionsFileList.txt", "OPTIONS30"},
        {OptionsWriteGeneral, "OptionsGeneral.txt", "OPTIONS45"},
        {OptionsWriteDisplayColors, "OptionsDisplayColors.txt", "OPTIONS20"},
        {OptionsWriteDisplayCodes, "OptionsDisplayCodes.txt", "OPTIONS20"},
        {OptionsWriteFilters, "OptionsFilters.txt", "OPTIONS35"},
        {OptionsWritePFKeys, "OptionsPFKeys.txt", "OPTIONS55"},
        {OptionsWriteCtrlKeys, "OptionsCtrlKeys.txt", "OPTIONS60"},
        {OptionsWriteAltKeys, "OptionsAltKeys.txt", "OPTIONS62"},
    };
    // The macro ends the loop when the helper stops on a fatal failure, which would otherwise
    // return from the helper alone.
    for (const WriteCase &c : cases)
        ASSERT_NO_FATAL_FAILURE(ExpectWriteFails(c));
}

} // namespace
