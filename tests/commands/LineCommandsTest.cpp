// LOCATE, DELETE, RESET, MATCH and the numbering of inserted lines, driven through the edit dispatcher.
#include <string>
#include <vector>

#include "CmdTestFixture.h"
#include "commands/Epcmd.h"
#include "commands/LineLocate.h"
#include "commands/TaskMatch.h"
#include "commands/TaskReset.h"
#include "files/FileSave.h"

namespace {

const char kCobolIncr[] = "Recfm=VARIABLE\nMaxRecLen=80\nNumberType=COBOL\nNumberAuto=Incr\nNumberStart=100\n"
                          "NumberIncrement=100\nNumberColStart=1\nNumberColEnd=6\n";
const char kStdIncr[] = "Recfm=VARIABLE\nMaxRecLen=80\nNumberType=STANDARD\nNumberAuto=Incr\nNumberStart=100\n"
                        "NumberIncrement=100\nNumberColStart=73\nNumberColEnd=80\n";
const char kOther4[] = "Recfm=VARIABLE\nMaxRecLen=80\nNumberType=OTHER\nNumberAuto=Incr\nNumberStart=100\n"
                       "NumberIncrement=100\nNumberColStart=1\nNumberColEnd=4\n";
const char kSix[] = "a1\nb2\na3\nb4\na5\nb6\n";

class LineCommandsTest : public CmdFixture {
protected:
    TaskRec *OpenWith(const std::string &prof, const std::string &bytes)
    {
        Profile("T", prof);
        return Open("f.txt", bytes);
    }
    void Run(const std::string &text) { EpcmdDispatch(sess, text.c_str()); }
    std::string Saved(TaskRec *task)
    {
        EXPECT_EQ(FileSave(task, 0), 0);
        return ReadFile(Data("f.txt"));
    }
    // A line padded to the STANDARD number field with its number.
    static std::string Std(const std::string &text, const std::string &number)
    {
        return text + std::string(72 - text.size(), ' ') + number;
    }
};

struct ChainCase {
    const char *name;
    const char *profile;
    std::string file;
    std::string chain;
    std::string saved;
    const char *message; // an ID that must show, or null
};

// Each case opens the file, runs the command chain and saves: the bytes are the file afterwards.
TEST_F(LineCommandsTest, CommandChainsGiveTheseSavedBytes)
{
    const ChainCase cases[] = {
        {"DELETE between labels", kProfV80, kSix, "LOCATE 2;:.A;LOCATE 5;:.B;DELETE .A .B", "a1\nb6\n", nullptr},
        {"DELETE labels in reverse order", kProfV80, kSix, "LOCATE 5;:.B;LOCATE 2;:.A;delete .b .a", "a1\nb6\n",
         nullptr},
        {"DELETE from one label to the end", kProfV80, kSix, "LOCATE 4;:.A;DELETE .A", "a1\nb2\na3\n", nullptr},
        {"DELETE ALL", kProfV80, kSix, "DELETE ALL", "", nullptr},
        {"DELETE X", kProfV80, kSix, "EXCLUDE a ALL;DELETE X", "b2\nb4\nb6\n", nullptr},
        {"DELETE NX", kProfV80, kSix, "EXCLUDE a ALL;DELETE NX", "a1\na3\na5\n", nullptr},
        {"DELETE X in a label range", kProfV80, kSix, "LOCATE 2;:.A;LOCATE 6;:.B;EXCLUDE a ALL;DELETE X .B .A",
         "a1\nb2\nb4\nb6\n", nullptr},
        {"DELETE .ZF .ZL", kProfV80, kSix, "DELETE .zf .zl", "", nullptr},
        {"DELETE with three labels", kProfV80, kSix, "LOCATE 2;:.A;DELETE .A .A .A", kSix, "LINE20"},
        {"DELETE with an unknown first label", kProfV80, kSix, "DELETE .Q", kSix, "LINE10"},
        {"DELETE with an unknown second label", kProfV80, kSix, "LOCATE 2;:.A;DELETE .A .Q", kSix, "LINE15"},
        {"DELETE with an unknown word", kProfV80, kSix, "DELETE NOW", kSix, "LINE25"},
        {"DELETE with a word too long", kProfV80, kSix, "DELETE " + std::string(128, 'X'), kSix, "LINE25"},
        {"LOCATE of an unknown label", kProfV80, kSix, "LOCATE .NOPE", kSix, "LINE100"},
        {"LOCATE then a line command", kProfV80, kSix, "LOCATE 3;:D", "a1\nb2\nb4\na5\nb6\n", nullptr},
        {"RESET shows excluded lines", kProfV80, kSix, "EXCLUDE a ALL;RESET;DELETE X", kSix, nullptr},
        {"RESET X in a label range", kProfV80, kSix, "LOCATE 2;:.A;LOCATE 4;:.B;EXCLUDE a ALL;RESET .B X .A;DELETE X",
         "b2\na3\nb4\nb6\n", nullptr},
        {"RESET LABEL", kProfV80, kSix, "LOCATE 2;:.A;RESET LABEL;DELETE .A", kSix, "LINE10"},
        {"RESET LABEL in a range keeps the others", kProfV80, kSix,
         "LOCATE 2;:.A;LOCATE 4;:.B;LOCATE 6;:.C;RESET LAB .A .B;DELETE .C", "a1\nb2\na3\nb4\na5\n", nullptr},
        {"RESET with an unknown word changes nothing", kProfV80, kSix,
         "LOCATE 2;:.A;EXCLUDE a ALL;RESET LABELS X BOGUS;DELETE X .A", "a1\nb2\nb4\nb6\n", "TASK15"},
        {"RESET with an unknown label changes nothing", kProfV80, kSix,
         "LOCATE 2;:.A;RESET LABELS .Q;DELETE .A .A", "a1\na3\nb4\na5\nb6\n", "TASK20"},
        {"RESET with a third label", kProfV80, kSix, "LOCATE 2;:.A;RESET .A .A .A LABEL;DELETE .A .A",
         "a1\na3\nb4\na5\nb6\n", "TASK10"},
        {"COBOL: a repeated line gets a number between", kCobolIncr, "000100aaa\n000200bbb\n", "LOCATE 1;:R",
         "000100aaa\n000110aaa\n000200bbb\n", nullptr},
        {"COBOL: no free number renumbers below", kCobolIncr, "000100aaa\n000101bbb\n000200ccc\n", "LOCATE 1;:R",
         "000100aaa\n000101aaa\n000111bbb\n000200ccc\n", nullptr},
        {"COBOL: after the last line", kCobolIncr, "000100aaa\n000200bbb\n", "LOCATE 2;:R",
         "000100aaa\n000200bbb\n000300bbb\n", nullptr},
        {"STANDARD: a repeated line gets a number between", kStdIncr,
         Std("aaa", "00000100") + "\n" + Std("bbb", "00000105") + "\n", "LOCATE 1;:R",
         Std("aaa", "00000100") + "\n" + Std("aaa", "00000101") + "\n" + Std("bbb", "00000105") + "\n", nullptr},
        {"width 4 near the largest number steps by 2", kOther4, "9997a\n", "LOCATE 1;:R", "9997a\n9999a\n", "LINE35"},
        {"no number fits: the whole file is renumbered", kOther4, "9998a\n", "LOCATE 1;:R", "0100a\n0200a\n",
         "LINE30"},
    };
    for (const ChainCase &c : cases) {
        SCOPED_TRACE(c.name);
        TaskRec *task = OpenWith(c.profile, c.file);
        ASSERT_NE(task, nullptr);
        ClearMessages();
        Run(c.chain);
        EXPECT_EQ(Saved(task), c.saved);
        if (c.message) {
            EXPECT_TRUE(Shown(c.message)) << c.message;
        }
        TaskFree(task);
        SessDropAllActivities(sess);
    }
}

} // namespace
