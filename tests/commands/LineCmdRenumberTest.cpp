// Sequence numbers after line commands and Enter in numbered files.
#include <cstring>
#include <string>
#include <vector>

#include "LineCmdTestUtil.h"
#include "commands/Epcmd.h"

namespace {

class LineCmdRenumberTest : public LcmdFixture {
protected:
    // A COBOL-numbered file (numbers in columns 1-6) that renumbers in full.
    void OpenCobol(const std::vector<std::string> &lines) {
        Open(lines, "Recfm=VARIABLE\nMaxRecLen=80\nNumberType=COBOL\nNumberAuto=Full\nNumberStart=100\n"
                    "NumberIncrement=100\nNumberColStart=1\nNumberColEnd=6\nOffset=6\nBounds=7,80\n");
        SessPushActivity(sess, "task", "a.txt");
    }
};

TEST_F(LineCmdRenumberTest, Probe)
{
    OpenCobol({"000100aaa", "000200bbb", "000300ccc"});
    FileProf *p = TaskGetProfile(task);
    printf("type %d auto %d start %d inc %d\n", p->NumberType, p->NumberAuto, p->NumberStart, p->NumberIncrement);
    for (int t : Types()) printf("t%d ", t); printf("\n");
    Type(1, "C");
    Type(3, "A");
    Enter();
    for (auto &s : Lines()) printf("[%s]\n", s.c_str());
    for (auto &m : Messages()) printf("%s %s\n", m.id.c_str(), m.text.c_str());
}

TEST_F(LineCmdRenumberTest, Probe2)
{
    OpenCobol({"000100aaa", "000200bbb", "000300ccc"});
    Type(1, "I");
    Enter();
    LineRec *fresh = L(2);
    printf("cursor row %d line %p fresh %p\n", TaskGetCursorRow(task), (void*)TaskGetCursorLine(task), (void*)fresh);
    LineSetCommand(task, fresh, "");
    std::string t = "      new";
    LineIncreaseLength(task, fresh, 20);
    memcpy(LineGetText(fresh), t.data(), t.size());
    LineSetLength(fresh, (int32_t)t.size());
    int r = Enter();
    printf("enter %d\n", r);
    for (auto &s : Lines()) printf("<%s>\n", s.c_str());
    for (auto &m : Messages()) printf("%s %s\n", m.id.c_str(), m.text.c_str());
    printf("%s", Saved().c_str());
}

} // namespace
