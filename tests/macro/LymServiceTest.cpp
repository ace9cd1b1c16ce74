// LYMSERVICE: the services, their answers and messages, and whole macros run over files.
#include <chrono>
#include <functional>
#include <string>

#include "LymServiceTestSupport.h"
#include "commands/Epcmd.h"
#include "core/CmdHist.h"
#include "core/Undo.h"
#include "platform/PlatTest.h"

namespace {

class LymServiceTest : public LymServiceFixture {
protected:
    // Runs r = LYMSERVICE(args) as a macro; the answer, or "<none>" when the run failed.
    std::string Call(const std::string &args)
    {
        // Clearing here makes Shown answer for this run alone; messages from opening the file or
        // preparing the case are gone by then.
        ClearMessages();
        Run("svc", Body("    r = LYMSERVICE(" + args + ");"));
        return Var("r");
    }
    // The IDs shown by the last call, "" for none, joined by blanks.
    std::string Shown() const
    {
        std::string out;
        for (const std::string &id : Ids())
            out += (out.empty() ? "" : " ") + id;
        return out;
    }
};

// ---- Whole macros over files: saved bytes and the values the macro left ----

struct FileCase {
    const char *label;
    std::string bytes;
    // Profile settings text handed to Open, which decides how the bytes are cut into records and
    // which character sets apply.
    std::string profile;
    std::string macro; // statements of main
    std::string saved;
    // The values are compared after the macro has ended, so a macro has to VPUT what it wants
    // checked.
    std::vector<std::pair<std::string, std::string>> vars; // VPUT values the macro left
    std::string shown; // message IDs of the services, in order ("" none)
};

// Builds a byte string from (byte, count) runs: {0xC1, 10}, {0xC2, 10} gives 20 bytes. The values
// are ints so that bytes above 0x7F can be written without a narrowing error; the cast makes them
// chars.
std::string Bytes(std::initializer_list<std::pair<int, int>> runs)
{
    std::string out;
    for (auto [byte, count] : runs)
        out.append(static_cast<size_t>(count), static_cast<char>(byte));
    return out;
}

const std::string kProfV = "Recfm=VARIABLE\nMaxRecLen=255\nTabsIn=0\nTabsOut=0\n";
// Fixed records of 10 bytes have no terminators, so a 20-byte file is two records and a shorter
// text set into a line has to be filled up to 10.
const std::string kProfF10Ebcdic = "Recfm=FIXED\nMaxRecLen=10\nCharsetFile=EBCDIC\nCharsetDisplay=ASCII-ISO8859\n";

// Both queries come before SAVE, so T.MODIFIED tells the state that the change left and not the
// state after the file was written.
const std::string kChangeAndSave = R"(    LYMSERVICE("CMD", "CHANGE beta zeta ALL");
    LYMSERVICE("VPUT", "T.COUNT", LYMSERVICE("QUERY", "FIND_STRING_COUNT"));
    LYMSERVICE("VPUT", "T.MODIFIED", LYMSERVICE("QUERY", "FILEMODIFIED"));
    LYMSERVICE("CMD", "SAVE");)";

const std::string kSetEbcdicLine = R"(    LYMSERVICE("SET", "CURSOR_ROW", "2");
    LYMSERVICE("VPUT", "T.DATA", LYMSERVICE("QUERY", "LINE_DATA"));
    LYMSERVICE("VPUT", "T.HEX", LYMSERVICE("QUERY", "HEX_CODE", "1"));
    LYMSERVICE("SET", "%s", "HELLO");
    LYMSERVICE("VPUT", "T.MODIFIED", LYMSERVICE("QUERY", "FILEMODIFIED"));
    LYMSERVICE("CMD", "SAVE");)";

// Works on a copy, so one macro text serves several cases. The text must contain %s: without it
// find returns npos and replace throws.
std::string WithSetting(const std::string &macro, const std::string &setting)
{
    std::string out = macro;
    out.replace(out.find("%s"), 2, setting);
    return out;
}

const FileCase kFileCases[] = {
    {"change and save", "alpha\nbeta\ngamma\n", kProfV, kChangeAndSave, "alpha\nzeta\ngamma\n",
     {{"T.COUNT", "1"}, {"T.MODIFIED", "TRUE"}}, ""},
    {"CR+LF kept", "alpha\r\nbeta\r\ngamma\r\n", kProfV, kChangeAndSave, "alpha\r\nzeta\r\ngamma\r\n",
     {{"T.COUNT", "1"}, {"T.MODIFIED", "TRUE"}}, ""},
    {"EBCDIC line set through the display set", Bytes({{0xC1, 10}, {0xC2, 10}}), kProfF10Ebcdic,
     WithSetting(kSetEbcdicLine, "LINE_DATA"), Bytes({{0xC8, 1}, {0xC5, 1}, {0xD3, 2}, {0xD6, 1}, {0x40, 5}, {0xC2, 10}}),
     {{"T.DATA", "AAAAAAAAAA"}, {"T.HEX", "C1"}, {"T.MODIFIED", "TRUE"}}, ""},
    {"EBCDIC line set raw", Bytes({{0xC1, 10}, {0xC2, 10}}), kProfF10Ebcdic,
     WithSetting(kSetEbcdicLine, "LINE_DATA_RAW"),
     Bytes({{0x48, 1}, {0x45, 1}, {0x4C, 2}, {0x4F, 1}, {0x40, 5}, {0xC2, 10}}),
     {{"T.DATA", "AAAAAAAAAA"}, {"T.HEX", "C1"}, {"T.MODIFIED", "TRUE"}}, ""},
    {"a special line is not set", "alpha\nbeta\n", kProfV, R"(    LYMSERVICE("SET", "CURSOR_ROW", "1");
    LYMSERVICE("SET", "LINE_DATA", "oops");
    LYMSERVICE("VPUT", "T.MODIFIED", LYMSERVICE("QUERY", "FILEMODIFIED"));
    LYMSERVICE("CMD", "SAVE");)",
     "alpha\nbeta\n", {{"T.MODIFIED", "FALSE"}}, "XMAC-ENVSET45"},
    {"the macro goes on after a service error", "alpha\nbeta\n", kProfV, R"(    LYMSERVICE("QUERY", "LINE_LABEL");
    LYMSERVICE("BOGUS");
    LYMSERVICE("SET", "CURSOR_ROW", "3");
    LYMSERVICE("SET", "LINE_DATA_RAW", "omega");
    LYMSERVICE("VPUT", "T.LINE", LYMSERVICE("QUERY", "LINE_NUMBER"));
    LYMSERVICE("CMD", "SAVE");)",
     "alpha\nomega\n", {{"T.LINE", "2"}}, "XMAC-ENVQRY15 XMAC-LYMSERV50"},
};

TEST_F(LymServiceTest, MacrosOverFilesLeaveTheseBytesAndValues)
{
    for (const FileCase &c : kFileCases) {
        SCOPED_TRACE(c.label);
        // Freeing the current task has to make another one current, or none, for this loop to end.
        while (TaskRec *task = SessGetCurTask(sess))
            TaskFree(task);
        SessDropAllActivities(sess);
        // Opened after the clean-up, so the macro's commands and queries meet this file and no
        // task of the case before.
        ASSERT_NE(Open("f.txt", c.bytes, c.profile), nullptr);
        ClearMessages();
        RunAsCommand("filemac", Body(c.macro));
        std::string shown;
        // The editor commands a macro runs can show messages of their own; only the IDs that start
        // with XMAC are compared.
        for (const std::string &id : Ids())
            if (id.rfind("XMAC", 0) == 0)
                shown += (shown.empty() ? "" : " ") + id;
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(ReadFile(path), c.saved);
        // Nothing in this loop clears the variables, so a name listed in vars must be put by that
        // case's own macro, or the value of an earlier case could be read.
        for (const auto &[name, value] : c.vars)
            EXPECT_STREQ(VarStoreGet(sess, name.c_str()), value.c_str()) << name;
    }
}

// ---- The services, case by case ----

// The state a case starts from.
enum class State { NoTask, Text };

struct ServiceCase {
    // Pasted between the parentheses of the call as it stands, so it carries its own quotes and
    // commas.
    std::string args;
    State state;
    std::string answer;
    std::string shown; // message IDs, "" for none
    // Runs after the file is opened and before the service call. Its task pointer is null in a
    // NoTask case, so such a case may use the session only.
    std::function<void(SessionRec *, TaskRec *)> prepare = nullptr;
};

// The file of the cases with a task: data line 1 "abc  ", 2 blanks, 3 "hello world".
const char kText[] = "abc  \n   \nhello world\n";

// A free function cannot reach the protected Call and Shown of the fixture, so the test hands them
// in as callbacks, along with the one that opens the file.
void TestCases(LymServiceTest &t, SessionRec *sess, const std::vector<ServiceCase> &cases,
               const std::function<TaskRec *()> &open, const std::function<std::string(const std::string &)> &call,
               const std::function<std::string()> &shown)
{
    for (const ServiceCase &c : cases) {
        SCOPED_TRACE("LYMSERVICE(" + c.args + ")");
        while (TaskRec *task = SessGetCurTask(sess))
            TaskFree(task);
        SessDropAllActivities(sess);
        // The task is opened before prepare runs, because prepare changes its profile, cursor,
        // lines or selection state.
        TaskRec *task = c.state == State::Text ? open() : nullptr;
        if (c.prepare)
            c.prepare(sess, task);
        // This must come before the check of the messages: call clears the old ones and produces
        // those that shown lists.
        EXPECT_EQ(call(c.args), c.answer);
        EXPECT_EQ(shown(), c.shown);
    }
    (void)t;
}

// Expands to code that uses this and sess, so it works only inside a test body of the fixture. The
// cases have to be a named vector: the commas of a braced list would be taken as separate macro
// arguments.
#define RUN_CASES(cases)                                                                                   \
    TestCases(*this, sess, cases, [this] { return Open("t.txt", kText); },                                \
              [this](const std::string &a) { return Call(a); }, [this] { return Shown(); })

TEST_F(LymServiceTest, DispatcherSelectorsAndTheirMessages)
{
    // The length limit is tested from both sides: 32 characters are too long, 31 are looked up and
    // not found. SLEEP reads x and -5 as not greater than 0, and a number too big for 64 bits
    // still gets the upper-limit message. ISIMACRO and ISXMACRO compare without regard to case,
    // but answer FALSE without a task even when the variable matches. Variables put by one case
    // remain for the next, so the cases that depend on one put it themselves.
    const std::vector<ServiceCase> cases = {
        {R"("")", State::Text, "", ""},
        {R"("ABCDEFGHIJKLMNOPQRSTUVWXYZ123456")", State::Text, "", "XMAC-LYMSERV55"},
        {R"("ABCDEFGHIJKLMNOPQRSTUVWXYZ12345")", State::Text, "", "XMAC-LYMSERV50"},
        {R"("query", "cursor_row")", State::Text, "2", ""},
        {R"("Query", "Cursor_Row")", State::Text, "2", ""},
        {R"("QUERYX", "CURSOR_ROW")", State::Text, "", "XMAC-LYMSERV50"},
        {R"("CMD")", State::Text, "", "XMAC-LYMSERV5"},
        {R"("CMD", "")", State::Text, "", "XMAC-LYMSERV5"},
        {R"("DIALOG")", State::Text, "", "XMAC-LYMSERV10"},
        {R"("SLEEP")", State::NoTask, "", "XMAC-LYMSERV25"},
        {R"("SLEEP", "0")", State::NoTask, "", "XMAC-LYMSERV15"},
        {R"("SLEEP", "x")", State::NoTask, "", "XMAC-LYMSERV15"},
        {R"("SLEEP", "-5")", State::NoTask, "", "XMAC-LYMSERV15"},
        {R"("SLEEP", "15001")", State::NoTask, "", "XMAC-LYMSERV20"},
        {R"("SLEEP", "99999999999999999999")", State::NoTask, "", "XMAC-LYMSERV20"},
        {R"("SLEEP", "1")", State::NoTask, "", ""},
        {R"("VGET")", State::NoTask, "", "XMAC-LYMSERV30"},
        {R"("VPUT", "T.X")", State::NoTask, "", "XMAC-LYMSERV35"},
        {R"("VPUT", "", "v")", State::NoTask, "", "XMAC-LYMSERV35"},
        {R"("VDELETE")", State::NoTask, "", "XMAC-LYMSERV40"},
        {R"("VPERSIST")", State::NoTask, "", "XMAC-LYMSERV45"},
        {R"("VGET", "T.SET")", State::NoTask, "value",
         "", [](SessionRec *s, TaskRec *) { VarStorePut(s, "T.SET", "value"); }},
        {R"("VGET", "T.UNSET")", State::NoTask, "", ""},
        {R"("ISIMACRO", "mymac")", State::NoTask, "FALSE", "",
         [](SessionRec *s, TaskRec *) { VarStorePut(s, "ZIMACRO", "MYMAC"); }},
        {R"("ISIMACRO", "mymac")", State::Text, "TRUE", "",
         [](SessionRec *s, TaskRec *) { VarStorePut(s, "ZIMACRO", "MyMac"); }},
        {R"("ISIMACRO", "other")", State::Text, "FALSE", "",
         [](SessionRec *s, TaskRec *) { VarStorePut(s, "ZIMACRO", "MyMac"); }},
        {R"("ISIMACRO")", State::Text, "FALSE", "",
         [](SessionRec *s, TaskRec *) { VarStorePut(s, "ZIMACRO", "MyMac"); }},
        {R"("ISXMACRO", "MYEXIT")", State::Text, "TRUE", "",
         [](SessionRec *s, TaskRec *) { VarStorePut(s, "ZXMACRO", "myexit"); }},
        {R"("ISXMACRO", "MYEXIT")", State::Text, "FALSE", "",
         [](SessionRec *s, TaskRec *) { VarStorePut(s, "ZXMACRO", ""); }},
        {R"("isxmacro", "myexit")", State::NoTask, "FALSE", "",
         [](SessionRec *s, TaskRec *) { VarStorePut(s, "ZXMACRO", "myexit"); }},
    };
    RUN_CASES(cases);
}

TEST_F(LymServiceTest, FailureTextsAreExact)
{
    // The dispatcher shows an unknown selector in upper case, NOSUCH for nosuch, while QUERY and
    // SET show theirs as typed. The texts are compared whole, so spelling, case and punctuation
    // all count.
    struct Row {
        std::string args;
        const char *id;
        const char *text;
    } rows[] = {
        {R"("ABCDEFGHIJKLMNOPQRSTUVWXYZ123456")", "XMAC-LYMSERV55", "'ABCDEFGHIJKLMNOPQRSTUVWXYZ123456', selector too long"},
        {R"("nosuch")", "XMAC-LYMSERV50", "'NOSUCH', is not supported."},
        {R"("CMD")", "XMAC-LYMSERV5", "CMD, requres one parameter"},
        {R"("DIALOG")", "XMAC-LYMSERV10", "DIALOG, requires one parameter"},
        {R"("SLEEP", "0")", "XMAC-LYMSERV15", "SLEEP duration must be greater than 0 milliseconds."},
        {R"("SLEEP", "15001")", "XMAC-LYMSERV20", "SLEEP duration greater than 15000 milliseconds not allowed."},
        {R"("SLEEP")", "XMAC-LYMSERV25", "SLEEP, requires one parameter"},
        {R"("VGET")", "XMAC-LYMSERV30", "VGET, requires one parameter"},
        {R"("VPUT", "A")", "XMAC-LYMSERV35", "VPUT, requires two parameters"},
        {R"("VDELETE")", "XMAC-LYMSERV40", "VDELETE, requires one parameter"},
        {R"("VPERSIST")", "XMAC-LYMSERV45", "VPERSIST, requires one parameter"},
        {R"("QUERY")", "XMAC-ENVQRY30", "LYMService, QUERY, requires selector."},
        {R"("QUERY", "Nosuch")", "XMAC-ENVQRY25", "LYMService, QUERY, 'Nosuch', is not supported."},
        {R"("QUERY", "ENVVAR")", "XMAC-ENVQRY5", "LYMservice, QUERY, ENVVAR, requires var name."},
        {R"("QUERY", "LINE_LABEL")", "XMAC-ENVQRY15", "LYMservice, QUERY, LINE_LABEL, requires line number."},
        {R"("SET")", "XMAC-ENVSET40", "LYMservice, SET, requires selector"},
        {R"("SET", "Title")", "XMAC-ENVSET35", "LYMservice, SET, 'Title', requires value"},
        {R"("SET", "Nosuch", "1")", "XMAC-ENVSET30", "LYMservice, SET, 'Nosuch' not supported."},
        {R"("SET", "COL_NUMBER", "0")", "XMAC-ENVSET10", "LYMSERVICE, SET, COL_NUMBER, can not set data column to 0"},
        {R"("SET", "CURSOR_ROW", "x")", "XMAC-ENVSET15", "LYMSERVICE, SET, CURSOR_ROW, can not set cursor row to 0"},
        {R"("SET", "LINE_DATA", "x")", "XMAC-ENVSET45",
         "LYMSERVICE, SET, LINE_DATA, can not set contents of non-data line."},
    };
    // One task serves all the rows, which works because these calls fail and leave it unchanged.
    ASSERT_NE(Open("t.txt", kText), nullptr);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.args);
        // Set again for each row, because the LINE_DATA row gets its message only with the cursor
        // on a line that is not data.
        TaskSetCursorRow(SessGetCurTask(sess), 1); // the top of data: not a data line
        EXPECT_EQ(Call(row.args), "");
        EXPECT_EQ(Text(row.id), row.text);
    }
    // Row 0 gives COL_NUMBER a different failure from the table's: there the value 0 was refused,
    // here the value is good but the cursor is on no data line.
    TaskSetCursorRow(SessGetCurTask(sess), 0); // the command field: the cursor row shows no line
    Call(R"("SET", "COL_NUMBER", "3")");
    EXPECT_EQ(Text("XMAC-ENVSET5"), "LYMSERVICE, SET, COL_NUMBER, must be on data line when setting data column.");
    // Freed last, since the table and the call above need a task; without one the same LINE_DATA
    // call gives ENVSET50 in place of ENVSET45.
    TaskFree(SessGetCurTask(sess));
    Call(R"("SET", "LINE_DATA", "x")");
    EXPECT_EQ(Text("XMAC-ENVSET50"), "LYMSERVICE, SET, LINE_DATA, can not set line contents when no task active.");
}

TEST_F(LymServiceTest, QueriesWithoutATask)
{
    const std::vector<ServiceCase> cases = {
        {R"("QUERY", "BOUNDS_LEFT")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "BOUNDS_RIGHT")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "CAPS")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "CHARSET")", State::NoTask, "ASCII-ISO8859", ""},
        {R"("QUERY", "CHARSET_FILE")", State::NoTask, "ASCII-ISO8859", ""},
        {R"("QUERY", "CHARSET_DISPLAY")", State::NoTask, "ASCII-ISO8859", ""},
        {R"("QUERY", "COL_NUMBER")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "COLS")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "CONTEXT")", State::NoTask, "IDLE", ""},
        {R"("QUERY", "CURSOR_ROW")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "FILEMODIFIED")", State::NoTask, "FALSE", ""},
        {R"("QUERY", "FILESPEC")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "FIND_STRING_COUNT")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "FIND_LINE_COUNT")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "HEX_CODE", "1")", State::NoTask, "??", ""},
        {R"("QUERY", "LAST_LINE_NUMBER")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "LAST_COL_NUMBER")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "LINE_DATA")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "LINE_DATA_RAW")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "LINE_COUNT")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "LINE_LABEL", "1")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "LINE_LENGTH")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "LINE_NUMBER")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "LINE_NUMBER_TOP")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "ROWS")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "SELECT_MODE")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "SELECT_START_COL")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "SELECT_END_COL")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "SELECT_START_LINE")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "SELECT_END_LINE")", State::NoTask, "NO TASK ACTIVE", ""},
        {R"("QUERY", "TASK_COUNT")", State::NoTask, "0", ""},
        {R"("QUERY", "XSTATUS", "1")", State::NoTask, "FALSE", ""},
        {R"("QUERY", "FONT_FACE")", State::NoTask, "Courier New", "",
         [](SessionRec *s, TaskRec *) { VarStorePut(s, "ZFONT.EDIT", "Courier New,10,Bold"); }},
        {R"("QUERY", "FONT_SIZE")", State::NoTask, "10,Bold", "",
         [](SessionRec *s, TaskRec *) { VarStorePut(s, "ZFONT.EDIT", "Courier New,10,Bold"); }},
        {R"("QUERY", "FONT_SIZE")", State::NoTask, "", "",
         [](SessionRec *s, TaskRec *) { VarStorePut(s, "ZFONT.EDIT", "Courier New"); }},
        {R"("QUERY", "ENVVAR", "LYMSERV_TEST_VAR")", State::NoTask, "exact", ""},
        {R"("QUERY", "ENVVAR", "lymserv_test_var")", State::NoTask, "", ""},
        {R"("SET", "COL_NUMBER", "3")", State::NoTask, "", ""},
        {R"("SET", "CURSOR_ROW", "3")", State::NoTask, "", ""},
        {R"("SET", "LINE_DATA", "x")", State::NoTask, "", "XMAC-ENVSET50"},
        {R"("SET", "LINE_DATA_RAW", "x")", State::NoTask, "", "XMAC-ENVSET50"},
    };
    // The environment belongs to the whole process, so the variable is set just for these cases
    // and removed after them. The lower-case name must not find it.
    OS_env_set("LYMSERV_TEST_VAR", "exact");
    RUN_CASES(cases);
    OS_env_set("LYMSERV_TEST_VAR", nullptr);
}

TEST_F(LymServiceTest, QueriesOfATask)
{
    // Turns a data column into a screen column: the line command columns come first, and the
    // columns scrolled off at the left are subtracted. Data column 0 is therefore the screen
    // column just before the data, for which COL_NUMBER answers 0.
    auto cursorAt = [](int row, int dataCol) {
        return [row, dataCol](SessionRec *, TaskRec *task) {
            TaskSetCursorRow(task, row);
            TaskSetCursorCol(task, TaskGetLcmdCols(task) + dataCol - TaskGetLeftCol(task));
        };
    };
    const std::vector<ServiceCase> cases = {
        {R"("QUERY", "BOUNDS_LEFT")", State::Text, "1", ""},
        {R"("QUERY", "BOUNDS_RIGHT")", State::Text, "255", ""},
        {R"("QUERY", "CAPS")", State::Text, "FALSE", ""},
        {R"("QUERY", "CHARSET")", State::Text, "ASCII-ISO8859", ""},
        {R"("QUERY", "CHARSET_FILE")", State::Text, "EBCDIC", "",
         [](SessionRec *, TaskRec *t) { TaskGetProfile(t)->CharsetFile = 2; }},
        {R"("QUERY", "CHARSET")", State::Text, "ASCII-IBMPC", "",
         [](SessionRec *, TaskRec *t) { TaskGetProfile(t)->CharsetFile = 1; }},
        {R"("QUERY", "CHARSET_DISPLAY")", State::Text, "ASCII-IBMPC", "",
         [](SessionRec *, TaskRec *t) { TaskGetProfile(t)->CharsetDisplay = 1; }},
        {R"("QUERY", "CAPS")", State::Text, "TRUE", "", [](SessionRec *, TaskRec *t) { TaskGetProfile(t)->CapsInEffect = 1; }},
        {R"("QUERY", "CONTEXT")", State::Text, "EDIT", ""},
        {R"("QUERY", "CONTEXT")", State::Text, "BROWSE", "", [](SessionRec *, TaskRec *t) { TaskSetBrowse(t, 1); }},
        {R"("QUERY", "CONTEXT")", State::Text, "DIALOG", "",
         [](SessionRec *s, TaskRec *) { SessPushActivity(s, "dialog", "X"); }},
        {R"("QUERY", "COL_NUMBER")", State::Text, "5", "", cursorAt(4, 5)},
        {R"("QUERY", "COL_NUMBER")", State::Text, "0", "", cursorAt(4, 0)},
        {R"("QUERY", "COLS")", State::Text, "1,72", ""},
        {R"("QUERY", "COLS")", State::Text, "11,82", "", [](SessionRec *, TaskRec *t) { TaskSetLeftCol(t, 10); }},
        {R"("QUERY", "COLS")", State::Text, "1,50", "",
         [](SessionRec *, TaskRec *t) { TaskGetProfile(t)->MaxRecLen = 50; }},
        {R"("QUERY", "CURSOR_ROW")", State::Text, "4", "", cursorAt(4, 1)},
        {R"("QUERY", "FILEMODIFIED")", State::Text, "FALSE", ""},
        {R"("QUERY", "HEX_CODE", "1")", State::Text, "61", ""},
        {R"("QUERY", "HEX_CODE", "11")", State::Text, "64", "", cursorAt(4, 1)},
        {R"("QUERY", "HEX_CODE", "12")", State::Text, "??", "", cursorAt(4, 1)},
        {R"("QUERY", "HEX_CODE", "0")", State::Text, "??", ""},
        {R"("QUERY", "HEX_CODE", "x")", State::Text, "??", ""},
        {R"("QUERY", "HEX_CODE", "1")", State::Text, "??", "", cursorAt(0, 1)},
        {R"("QUERY", "LINE_DATA")", State::Text, "abc", ""},
        {R"("QUERY", "LINE_DATA")", State::Text, "", "", cursorAt(3, 1)},
        {R"("QUERY", "LINE_DATA_RAW")", State::Text, "hello world", "", cursorAt(4, 1)},
        {R"("QUERY", "LINE_LENGTH")", State::Text, "3", ""},
        {R"("QUERY", "LINE_LENGTH")", State::Text, "0", "", cursorAt(3, 1)},
        {R"("QUERY", "LINE_NUMBER")", State::Text, "3", "", cursorAt(4, 1)},
        {R"("QUERY", "LINE_NUMBER")", State::Text, "0", "", cursorAt(0, 1)}, // the top line: top of data
        {R"("QUERY", "LINE_NUMBER_TOP")", State::Text, "0", ""},
        {R"("QUERY", "LINE_COUNT")", State::Text, "3", ""},
        {R"("QUERY", "LINE_LABEL", "2")", State::Text, ".HERE", "",
         [](SessionRec *, TaskRec *t) { LineSetLabel(TaskGetDataLine(t, 2), ".HERE"); }},
        {R"("QUERY", "LINE_LABEL", "1")", State::Text, "", ""},
        {R"("QUERY", "LINE_LABEL", "9")", State::Text, "", ""},
        {R"("QUERY", "ROWS")", State::Text, "20", ""},
        {R"("QUERY", "TASK_COUNT")", State::Text, "1", ""},
        {R"("QUERY", "XSTATUS")", State::Text, "FALSE", ""},
        {R"("QUERY", "XSTATUS", "2")", State::Text, "TRUE", "",
         [](SessionRec *, TaskRec *t) { LineSetVisible(TaskGetDataLine(t, 2), 0); }},
        {R"("QUERY", "XSTATUS", "2abc")", State::Text, "FALSE", ""},
        {R"("QUERY", "XSTATUS", "2abc")", State::Text, "TRUE", "",
         [](SessionRec *, TaskRec *t) { LineSetVisible(TaskGetDataLine(t, 2), 0); }},
        {R"("QUERY", "XSTATUS", "x")", State::Text, "FALSE", "",
         [](SessionRec *, TaskRec *t) { LineSetVisible(TaskGetDataLine(t, 1), 0); }},
        {R"("QUERY", "XSTATUS", "4")", State::Text, "FALSE", ""},
        {R"("QUERY", "FIND_STRING_COUNT")", State::Text, "3", "",
         [](SessionRec *s, TaskRec *) { EpcmdDispatch(s, "FIND l ALL"); }},
        {R"("QUERY", "FIND_LINE_COUNT")", State::Text, "1", "",
         [](SessionRec *s, TaskRec *) { EpcmdDispatch(s, "FIND l ALL"); }},
        {R"("QUERY", "LAST_LINE_NUMBER")", State::Text, "3", "",
         [](SessionRec *, TaskRec *t) { TaskSetHomeRecNum(t, 3); }},
        {R"("QUERY", "LAST_COL_NUMBER")", State::Text, "7", "",
         [](SessionRec *, TaskRec *t) { TaskSetHomeDataCol(t, 7); }},
        {R"("QUERY", "SELECT_MODE")", State::Text, "NONE", ""},
        {R"("QUERY", "SELECT_START_LINE")", State::Text, "0", ""},
    };
    RUN_CASES(cases);
}

// A file loaded in batches is first read to its end: every data line is counted.
TEST_F(LymServiceTest, LineCountLoadsAPartlyLoadedFileToItsEnd)
{
    // Has to be in the store before Open, because the file is loaded there.
    VarStorePut(sess, "ZEDITVIRTUALLOAD", "TRUE");
    std::string text;
    for (int i = 1; i <= 1000; i++)
        text += std::to_string(i) + "\n";
    ASSERT_NE(Open("big.txt", text), nullptr);
    EXPECT_EQ(Call(R"("QUERY", "LINE_COUNT")"), "1000");
}

TEST_F(LymServiceTest, QueryResultsAreCutAt1023Characters)
{
    std::string line(1100, 'x');
    // The record length of 2000 keeps the 1100 characters in one line, so the cut seen below is
    // that of the query result and not of the load.
    ASSERT_NE(Open("long.txt", line + "\n", "Recfm=VARIABLE\nMaxRecLen=2000\n"), nullptr);
    EXPECT_EQ(Call(R"("QUERY", "LINE_DATA")"), std::string(1023, 'x'));
    EXPECT_EQ(Text("XMAC-ENVQRY10"), "LYMservice: max length allowed for QUERY result is 1023 characters");
    // The length is that of the whole line, 1100, even though its data was cut to 1023.
    EXPECT_EQ(Call(R"("QUERY", "LINE_LENGTH")"), "1100");
    OS_env_set("LYMSERV_LONG", std::string(1500, 'e').c_str());
    EXPECT_EQ(Call(R"("QUERY", "ENVVAR", "LYMSERV_LONG")"), std::string(1023, 'e'));
    OS_env_set("LYMSERV_LONG", nullptr);
    // VGET is held to the same 1023 characters as QUERY, though its value comes from the variable
    // store.
    VarStorePut(sess, "T.LONG", std::string(2000, 'v').c_str());
    EXPECT_EQ(Call(R"("VGET", "T.LONG")"), std::string(1023, 'v'));
}

TEST_F(LymServiceTest, PathsHaveNoTrailingSlash)
{
    ASSERT_NE(Open("t.txt", kText), nullptr);
    EXPECT_EQ(Call(R"("QUERY", "FILESPEC")"), path);
    // Compared with the directory as the fixture holds it, so an added slash at the end would make
    // the strings differ.
    EXPECT_EQ(Call(R"("QUERY", "LYM_INSTALL_DIR")"), instDir);
}

TEST_F(LymServiceTest, LastLineNumberReadsWhatHomeRecordedOnce)
{
    TaskRec *task = Open("t.txt", kText);
    ASSERT_NE(task, nullptr);
    TaskSetHomeRecNum(task, 2);
    TaskSetHomeDataCol(task, 4);
    // Reading a value sets it back to 0, so both reads have to happen in one run. The macro adds
    // the two columns as numbers, 4 + 0 = 4; a value that was not reset would give 8.
    Run("svc", Body(R"(    r = LYMSERVICE("QUERY", "LAST_LINE_NUMBER");
    s = LYMSERVICE("QUERY", "LAST_LINE_NUMBER");
    t = LYMSERVICE("QUERY", "LAST_COL_NUMBER") + LYMSERVICE("QUERY", "LAST_COL_NUMBER");)"));
    EXPECT_EQ(Var("r"), "2");
    EXPECT_EQ(Var("s"), "0");
    EXPECT_EQ(Var("t"), "4");
}

TEST_F(LymServiceTest, SelectionQueries)
{
    TaskRec *task = Open("t.txt", kText);
    ASSERT_NE(task, nullptr);
    LineRec *top = TaskGetFirstLine(task);
    // Only the top-of-data line is selected: no data line, so no selection.
    TaskSetSelection(task, top, ListNextAs(top), 2, 1, 5);
    EXPECT_EQ(Call(R"("QUERY", "SELECT_MODE")"), "NONE");
    EXPECT_EQ(Call(R"("QUERY", "SELECT_START_COL")"), "0");
    EXPECT_EQ(Call(R"("QUERY", "SELECT_END_LINE")"), "0");
    // From the top of data into data line 2, as a stream.
    TaskSetSelection(task, top, TaskGetDataLine(task, 3), 2, 4, 3);
    EXPECT_EQ(Call(R"("QUERY", "SELECT_MODE")"), "STREAM");
    EXPECT_EQ(Call(R"("QUERY", "SELECT_START_COL")"), "1");
    EXPECT_EQ(Call(R"("QUERY", "SELECT_END_COL")"), "2");
    EXPECT_EQ(Call(R"("QUERY", "SELECT_START_LINE")"), "1");
    EXPECT_EQ(Call(R"("QUERY", "SELECT_END_LINE")"), "2");
    // A block over data lines 1 to 3.
    TaskSetSelection(task, TaskGetDataLine(task, 1), ListNextAs(TaskGetDataLine(task, 3)), 1, 2, 4);
    EXPECT_EQ(Call(R"("QUERY", "SELECT_MODE")"), "BLOCK");
    EXPECT_EQ(Call(R"("QUERY", "SELECT_START_COL")"), "2");
    EXPECT_EQ(Call(R"("QUERY", "SELECT_END_COL")"), "3");
    EXPECT_EQ(Call(R"("QUERY", "SELECT_START_LINE")"), "1");
    EXPECT_EQ(Call(R"("QUERY", "SELECT_END_LINE")"), "3");
    TaskSetSelection(task, TaskGetDataLine(task, 2), TaskGetDataLine(task, 3), 3, 1, LINE_SEL_TO_END);
    EXPECT_EQ(Call(R"("QUERY", "SELECT_MODE")"), "WHOLELINE");
}

// A selection made by the SELECT command through CMD reads back through the
// queries: mode, columns and record numbers as the command gave them.
TEST_F(LymServiceTest, SelectionsOfTheSelectCommandReadBack)
{
    struct Row {
        const char *select;
        const char *answers; // mode, start col, end col, start line, end line
    } rows[] = {
        {"SELECT STREAM 1 2 2 3", "STREAM 2 3 1 2"},
        {"SELECT BLOCK 2 3 3 5", "BLOCK 3 5 2 3"},
        {"SELECT WHOLELINE 3 1 3 1", "WHOLELINE 1 1 3 3"},
        {"SELECT STREAM 1 1 3 11", "STREAM 1 11 1 3"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.select);
        while (TaskRec *task = SessGetCurTask(sess))
            TaskFree(task);
        SessDropAllActivities(sess);
        ASSERT_NE(Open("t.txt", kText), nullptr);
        // The selection is made and queried in one macro run, so the five answers also show that
        // CMD has finished before the next service starts.
        Run("svc", Body(std::string(R"(    LYMSERVICE("CMD", ")") + row.select + R"(");
    LYMSERVICE("VPUT", "T.1", LYMSERVICE("QUERY", "SELECT_MODE"));
    LYMSERVICE("VPUT", "T.2", LYMSERVICE("QUERY", "SELECT_START_COL"));
    LYMSERVICE("VPUT", "T.3", LYMSERVICE("QUERY", "SELECT_END_COL"));
    LYMSERVICE("VPUT", "T.4", LYMSERVICE("QUERY", "SELECT_START_LINE"));
    LYMSERVICE("VPUT", "T.5", LYMSERVICE("QUERY", "SELECT_END_LINE"));)"));
        std::string answers;
        for (const char *name : {"T.1", "T.2", "T.3", "T.4", "T.5"})
            answers += (answers.empty() ? "" : " ") + std::string(VarStoreGet(sess, name));
        EXPECT_EQ(answers, row.answers);
        EXPECT_EQ(Shown(), "");
    }
}

// ---- Dates through a clock the test sets ----

struct FixedClock {
    // Returns a reference to the one stored time, so a test sets the clock by assigning to Now().
    // The clock functions are static and have no object to hold it.
    static OsLocalTime &Now()
    {
        static OsLocalTime t{};
        return t;
    }
    // The return value tells the service whether the time can be used: 0 here, -1 from Fail.
    static int Read(OsLocalTime *out)
    {
        *out = Now();
        return 0;
    }
    static int Fail(OsLocalTime *out)
    {
        *out = OsLocalTime{};
        return -1;
    }
};

TEST_F(LymServiceTest, DateFormsThroughTheClock)
{
    // Starts from the hooks in force and replaces the clock alone, so the others go on working.
    XmacServiceHooks hooks = XmacServiceGetHooks();
    hooks.localNow = FixedClock::Read;
    XmacServiceSetHooks(hooks);
    // DATE gives the same form as DATE_USA. That form fills the month with a blank but not the
    // hour, and takes 12 off from 13 o'clock on: 14:05 is 2:05PM, 12:00 stays 12:00PM, and half
    // past midnight is 0:30AM. DATE_EUR fills both day and hour with a blank, as in " 2.01.2026
    // 3.04.05"; ISO and JIS use zeros and differ in the time separator.
    struct Row {
        OsLocalTime when;
        const char *selector;
        const char *answer;
    } rows[] = {
        {{2025, 3, 7, 14, 5, 9}, "DATE", " 3/07/2025 2:05PM"},
        {{2025, 3, 7, 14, 5, 9}, "DATE_USA", " 3/07/2025 2:05PM"},
        {{2025, 3, 7, 14, 5, 9}, "DATE_EUR", " 7.03.2025 14.05.09"},
        {{2025, 3, 7, 14, 5, 9}, "DATE_ISO", "2025-03-07 14.05.09"},
        {{2025, 3, 7, 14, 5, 9}, "DATE_JIS", "2025-03-07 14:05:09"},
        {{2025, 12, 31, 0, 30, 0}, "DATE_USA", "12/31/2025 0:30AM"},
        {{2025, 12, 31, 12, 0, 59}, "DATE_USA", "12/31/2025 12:00PM"},
        {{2025, 12, 31, 11, 59, 59}, "DATE_USA", "12/31/2025 11:59AM"},
        {{2025, 12, 31, 23, 59, 59}, "DATE_USA", "12/31/2025 11:59PM"},
        {{2026, 1, 2, 3, 4, 5}, "DATE_EUR", " 2.01.2026  3.04.05"},
    };
    for (const Row &row : rows) {
        // The clock has to be set before the call, since the service reads it while the macro
        // runs.
        FixedClock::Now() = row.when;
        EXPECT_EQ(Call(std::string("\"QUERY\", \"") + row.selector + "\""), row.answer) << row.selector;
    }
    hooks.localNow = FixedClock::Fail;
    XmacServiceSetHooks(hooks);
    // When the clock fails, the answer is a fixed text of zeros in a layout of its own, not zeros
    // in the ISO form.
    EXPECT_EQ(Call(R"("QUERY", "DATE_ISO")"), "00/00/0000 00:00:00");
}

// ---- Settings ----

TEST_F(LymServiceTest, CursorRowIsCutToTheScreenAndFocusesTheEditArea)
{
    // Sets the limit that the row is cut to: 999 becomes 40, although the file has just three
    // lines.
    SessSetScreenRows(sess, 40);
    TaskRec *task = Open("t.txt", kText);
    ASSERT_NE(task, nullptr);
    // Starts with the focus in the command field, so the value 3 checked below must come from
    // setting the row.
    TaskSetFocusMode(task, 1);
    Call(R"("SET", "CURSOR_ROW", "999")");
    EXPECT_EQ(TaskGetCursorRow(task), 40);
    EXPECT_EQ(TaskGetFocusMode(task), 3);
    EXPECT_EQ(Call(R"("QUERY", "CURSOR_ROW")"), "40");
    // The number is read up to the first character that is not a digit, so 3x is row 3.
    Call(R"("SET", "cursor_row", "3x")");
    EXPECT_EQ(TaskGetCursorRow(task), 3);
}

TEST_F(LymServiceTest, ColNumberMovesLikeTheArrowKeyAndScrolls)
{
    std::string longLine(300, 'a');
    TaskRec *task = Open("w.txt", longLine + "\n", "Recfm=VARIABLE\nMaxRecLen=300\n");
    ASSERT_NE(task, nullptr);
    TaskSetFocusMode(task, 1); // the command field, where the macro was typed
    // Starts scrolled to the right, so reaching column 1 also needs the frame to move back.
    TaskSetLeftCol(task, 40);
    Call(R"("SET", "COL_NUMBER", "1")");
    EXPECT_EQ(TaskGetLeftCol(task), 0);
    // Data column 1 is screen column 9 when nothing is scrolled off, so eight columns stand before
    // the data.
    EXPECT_EQ(TaskGetCursorCol(task), 9);
    EXPECT_EQ(Call(R"("QUERY", "COL_NUMBER")"), "1");
    Call(R"("SET", "COL_NUMBER", "100")");
    EXPECT_EQ(Call(R"("QUERY", "COL_NUMBER")"), "100");
    EXPECT_GT(TaskGetLeftCol(task), 0); // the frame scrolled at the right edge
    // The cursor stops at the right edge and the frame moves instead: data column 100 at screen
    // column 80 means that 28 columns are scrolled off, as 8 + 100 - 28 = 80.
    EXPECT_EQ(TaskGetCursorCol(task), 80);
    // The value is larger than 32 bits can hold and must still end at the last column, 300.
    Call(R"("SET", "COL_NUMBER", "99999999999")"); // no key press goes past the record
    EXPECT_EQ(Call(R"("QUERY", "COL_NUMBER")"), "300");
    EXPECT_EQ(TaskGetCursorRow(task), 2);
    EXPECT_EQ(TaskGetFocusMode(task), 1); // the focus stays where the macro was typed
}

TEST_F(LymServiceTest, TitleIsSet)
{
    Call(R"("SET", "TITLE", "my title")");
    EXPECT_EQ(Shown(), "");
    // An empty value counts as a missing one for SET, so it gets the message of a call without a
    // value.
    Call(R"("SET", "TITLE", "")");
    EXPECT_EQ(Shown(), "XMAC-ENVSET35");
}

TEST_F(LymServiceTest, LineDataChangesTheLineAndMarksTheFileModified)
{
    TaskRec *task = Open("t.txt", kText);
    ASSERT_NE(task, nullptr);
    Run("svc", Body(R"(    LYMSERVICE("SET", "CURSOR_ROW", "4");
    LYMSERVICE("SET", "line_data", "short");
    r = LYMSERVICE("QUERY", "FILEMODIFIED");
    s = LYMSERVICE("QUERY", "LINE_DATA");
    LYMSERVICE("SET", "LINE_DATA", "a much longer text than the line had before");
    t = LYMSERVICE("QUERY", "LINE_LENGTH");)"));
    EXPECT_EQ(Var("r"), "TRUE");
    EXPECT_EQ(Var("s"), "short");
    EXPECT_EQ(Var("t"), "43");
    EXPECT_EQ(LineText(task, 3), "a much longer text than the line had before");
    // A neighbouring line is checked too, since growing a line must not touch the others.
    EXPECT_EQ(LineText(task, 1), "abc");
}

// SET LINE_DATA journals the old text in the undo group of the command that
// ran the macro: UNDO takes the macro back, and only the macro.
TEST_F(LymServiceTest, UndoAfterTheMacroTakesBackItsLines)
{
    // Undo is switched on before the file is opened and the task's undo data is made, so the first
    // change below is already journalled.
    SessSetUndoOn(sess, 1);
    TaskRec *task = Open("t.txt", "one\ntwo\nthree\n");
    ASSERT_NE(task, nullptr);
    UndoNew(task);
    // A step of its own before the macro, which shows how far the first UNDO goes back.
    EpcmdDispatch(sess, "CHANGE one ONE");
    ASSERT_EQ(LineText(task, 1), "ONE");
    // RunAsCommand runs the macro inside a command's undo group. Its three rewritten lines, one of
    // them set twice, and the CHANGE it issues therefore form a single step.
    RunAsCommand("setlines", Body(R"(    LYMSERVICE("SET", "CURSOR_ROW", "3");
    LYMSERVICE("SET", "LINE_DATA", "2nd");
    LYMSERVICE("SET", "LINE_DATA", "second");
    LYMSERVICE("SET", "CURSOR_ROW", "4");
    LYMSERVICE("SET", "LINE_DATA_RAW", "third");
    LYMSERVICE("CMD", "CHANGE ONE uno ALL");)"));
    ASSERT_EQ(LineText(task, 1), "uno");
    ASSERT_EQ(LineText(task, 2), "second");
    ASSERT_EQ(LineText(task, 3), "third");
    EpcmdDispatch(sess, "UNDO");
    EXPECT_EQ(LineText(task, 1), "ONE");
    EXPECT_EQ(LineText(task, 2), "two");
    EXPECT_EQ(LineText(task, 3), "three");
    EpcmdDispatch(sess, "UNDO");
    EXPECT_EQ(LineText(task, 1), "one");
}

// Set outside any command's undo group, the line is an undo step of its own:
// a later command does not join it.
TEST_F(LymServiceTest, ALineSetOutsideACommandIsItsOwnUndoStep)
{
    SessSetUndoOn(sess, 1);
    TaskRec *task = Open("t.txt", "one\ntwo\nthree\n");
    ASSERT_NE(task, nullptr);
    UndoNew(task);
    // Run, unlike RunAsCommand, opens no command group, so SET LINE_DATA has to make a group and
    // also end it. If it stayed open, the CHANGE below would join it.
    Run("svc", Body(R"(    LYMSERVICE("SET", "CURSOR_ROW", "3");
    LYMSERVICE("SET", "LINE_DATA", "second");)"));
    EpcmdDispatch(sess, "CHANGE three drei ALL");
    ASSERT_EQ(LineText(task, 2), "second");
    ASSERT_EQ(LineText(task, 3), "drei");
    EpcmdDispatch(sess, "UNDO");
    EXPECT_EQ(LineText(task, 2), "second");
    EXPECT_EQ(LineText(task, 3), "three");
    EpcmdDispatch(sess, "UNDO");
    EXPECT_EQ(LineText(task, 2), "two");
}

// ---- Arguments, history, variables ----

TEST_F(LymServiceTest, EachArgumentKeepsItsOwnValue)
{
    // Given as full source without Body, because it needs functions of its own. f and g run while
    // the argument list is being built, so the result of g must not overwrite that of f. The sum 1
    // + 2 shows that a number arrives as the text 3.
    Run("svc", R"(char *r;
void main(void)
{
    LYMSERVICE("VPUT", f(), g());
    LYMSERVICE("VPUT", "T.SUM", 1 + 2);
    r = LYMSERVICE("VGET", f());
}
char *f(void) { return "T.NAME"; }
char *g(void) { return "v1"; }
)");
    EXPECT_STREQ(VarStoreGet(sess, "T.NAME"), "v1");
    EXPECT_STREQ(VarStoreGet(sess, "T.SUM"), "3");
    EXPECT_EQ(Var("r"), "v1");
}

TEST_F(LymServiceTest, VputVdeleteAndVpersist)
{
    VarStorePut(sess, "T.V", "old");
    // VPUT accepts an empty value and stores it without a message; a missing one is an error. The
    // old value is there to show that it is replaced.
    Call(R"("VPUT", "T.V", "")");
    EXPECT_STREQ(VarStoreGet(sess, "T.V"), "");
    EXPECT_EQ(Shown(), "");
    Call(R"("VPUT", "T.P", "keep")");
    // The name is given in lower case and must still reach the variable T.P.
    Call(R"("VPERSIST", "t.p")");
    EXPECT_EQ(VarStoreFind(sess, "T.P")->persist, 1);
    Call(R"("VDELETE", "T.P")");
    EXPECT_STREQ(VarStoreGet(sess, "T.P"), "");
    // The variable is still found after VDELETE: its value is empty and its persist flag is off
    // again, so the flag does not carry over to a later value.
    EXPECT_EQ(VarStoreFind(sess, "T.P")->persist, 0);
}

TEST_F(LymServiceTest, VgetReadsTheCommandHistory)
{
    // Slot 1 is the newest command and slot 32 the oldest. The same number follows the dot in the
    // variable name.
    strcpy(SessGetCmdHist(sess, 1), "find newest");
    strcpy(SessGetCmdHist(sess, 32), "find oldest");
    // A stored variable of the same name shows which source wins: the upper-case name is answered
    // from the history.
    VarStorePut(sess, "ZPCMDHISTORY.1", "from the store");
    EXPECT_EQ(Call(R"("VGET", "ZPCMDHISTORY.1")"), "find newest");
    EXPECT_EQ(Call(R"("VGET", "ZPCMDHISTORY.32")"), "find oldest");
    // Numbers outside 1 to 32 and a missing number answer an empty text.
    EXPECT_EQ(Call(R"("VGET", "ZPCMDHISTORY.33")"), "");
    EXPECT_EQ(Call(R"("VGET", "ZPCMDHISTORY.0")"), "");
    EXPECT_EQ(Call(R"("VGET", "ZPCMDHISTORY.")"), "");
    // The history prefix is matched in upper case only. In lower case the name goes to the
    // variable store, which ignores case and finds the value put above.
    EXPECT_EQ(Call(R"("VGET", "zpcmdhistory.1")"), "from the store");
}

TEST_F(LymServiceTest, AMissingSelectorEndsTheRun)
{
    // Missing arguments are a run-time error of the macro and not a service message, so the last
    // assignment is not reached and r keeps its first value.
    Run("svc", Body(R"(    r = "before";
    LYMSERVICE();
    r = "after";)"));
    EXPECT_EQ(Var("r"), "before");
    auto lines = ErrorLines();
    // The error takes two lines, and the reason stands in the second.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("RUNTIME: one parm required: P1=service-selector, P2=optional, P3=optional"),
              std::string::npos);
}

TEST_F(LymServiceTest, AStatementCallLeavesResultAlone)
{
    // The assignment to r leaves "kept" in RESULT. A call whose answer is not used must not
    // replace it, or s would get the answer of VPUT.
    Run("svc", Body(R"(    r = "kept";
    LYMSERVICE("VPUT", "T.X", "1");
    s = RESULT;)"));
    EXPECT_EQ(Var("s"), "kept");
}

TEST_F(LymServiceTest, SleepBlocksForItsDuration)
{
    // The time measured includes building and running the macro, so only a lower limit is checked.
    // The steady clock is not moved by changes of the system time.
    auto start = std::chrono::steady_clock::now();
    Call(R"("SLEEP", "60")");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
    EXPECT_EQ(Shown(), "");
}

// ---- CMD and DIALOG ----

TEST_F(LymServiceTest, CmdRunsInTheDispatcherOfTheTopActivity)
{
    // No activity: a general command (SETNAME names the session).
    Call(R"("CMD", "SETNAME viamacro")");
    EXPECT_STREQ(SessGetName(sess), "viamacro");
    // A task on top: an edit command, run to its end before the service returns.
    TaskRec *task = Open("t.txt", "one\ntwo\n");
    ASSERT_NE(task, nullptr);
    // The count is read in the same run right after CMD, so the answer 1 proves that the change
    // was already done.
    Run("svc", Body(R"(    LYMSERVICE("CMD", "CHANGE two deux");
    r = LYMSERVICE("QUERY", "FIND_STRING_COUNT");)"));
    EXPECT_EQ(Var("r"), "1");
    EXPECT_EQ(LineText(task, 2), "deux");
    // A dialog on top: a general command again.
    SessPushActivity(sess, "dialog", "X");
    Call(R"("CMD", "CHANGE one uno")");
    EXPECT_EQ(LineText(task, 1), "one");
}

class LymServiceDialogTest : public LymServiceTest {
protected:
    void SetUp() override
    {
        // The base set-up must run first, because the lines below use its session and its
        // temporary directory.
        LymServiceTest::SetUp();
        // Points the dialog search at the directory where the panel is written, so the service
        // finds it by name.
        VarStorePut(sess, "ZPATH.DIALOGS", (tmpDir + "/dialogs").c_str());
        WriteFile(tmpDir + "/dialogs/MTEST.dlg",
                  "dialog { TITLE='Macro test' }\n"
                  "obj { TYPE=INPUT ROW=1 COL=2 WIDTH=20 LABEL='Name:' VAR=&MTEST.NAME FOCUS=YES }\n"
                  "obj { TYPE=BUTTON ROW=2 COL=2 TEXT=OK DEFAULT=YES }\n"
                  "obj { TYPE=BUTTON ROW=2 COL=14 TEXT=Cancel }\n");
    }
};

TEST_F(LymServiceDialogTest, DialogAnswersAndEndsItsActivity)
{
    TaskRec *task = Open("t.txt", "one\ntwo\n");
    ASSERT_NE(task, nullptr);
    // The answers of the dialog come back as the service's result. The lower-case name mtest finds
    // MTEST.dlg, and the last row names a panel that does not exist, so the result is ERROR
    // whatever answer is waiting.
    struct Row {
        const char *answer; // scripted answer
        const char *name;
        const char *result;
    } rows[] = {{"OK", "mtest", "OK"}, {"CANCEL", "MTEST", "CANCEL"}, {"HELP", "mtest", "HELP"},
                {"OK", "NOSUCHDLG", "ERROR"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name + std::string(" ") + row.answer);
        // Removes an answer that an earlier row left unused, so that the one pushed next is the
        // one this dialog gets.
        PlatTestAnswersClear();
        PlatTestAnswerPush(row.answer);
        VarStorePut(sess, "MTEST.NAME", "preset");
        EXPECT_EQ(Call(std::string("\"DIALOG\", \"") + row.name + "\""), row.result);
        // The dialog's activity must be gone again, also after a failure. Otherwise later commands
        // would go to the dialog instead of the task.
        ActivityRec *top = SessGetTopActivity(sess);
        ASSERT_NE(top, nullptr);
        EXPECT_STREQ(top->kind, "task");
        EXPECT_EQ(SessGetActivityCount(sess), 1);
    }
    // Call clears the messages at its start, so these are the messages of the last row, the
    // missing panel.
    EXPECT_TRUE(LymServiceTest::Shown().find("DLG350") != std::string::npos);
    PlatTestAnswersClear();
}

// A failed dialog leaves the task on top, so the macro's later commands reach it.
TEST_F(LymServiceDialogTest, CommandsAfterAFailedDialogReachTheTask)
{
    TaskRec *task = Open("t.txt", "one\ntwo\n");
    ASSERT_NE(task, nullptr);
    // The failed dialog, the command and the query share one run. ERROR does not stop the macro,
    // the CHANGE reaches the task, and CONTEXT is EDIT and not DIALOG.
    Run("svc", Body(R"(    r = LYMSERVICE("DIALOG", "NOSUCHDLG");
    LYMSERVICE("CMD", "CHANGE two deux");
    s = LYMSERVICE("QUERY", "CONTEXT");)"));
    EXPECT_EQ(Var("r"), "ERROR");
    EXPECT_EQ(Var("s"), "EDIT");
    EXPECT_EQ(LineText(task, 2), "deux");
}

TEST_F(LymServiceDialogTest, TheMacroReadsTheDialogVariables)
{
    // The answer is queued before the run, because the macro waits inside the DIALOG service until
    // the dialog ends.
    PlatTestAnswerPush("OK");
    // The panel's input field is bound to this variable, so the value goes into the field and must
    // come back unchanged after OK.
    VarStorePut(sess, "MTEST.NAME", "typed");
    Run("svc", Body(R"(    r = LYMSERVICE("DIALOG", "MTEST");
    s = LYMSERVICE("VGET", "MTEST.NAME");)"));
    EXPECT_EQ(Var("r"), "OK");
    EXPECT_EQ(Var("s"), "typed");
    // No task was opened, so the stack must be empty once the dialog has ended.
    EXPECT_EQ(SessGetActivityCount(sess), 0);
    PlatTestAnswersClear();
}

} // namespace
