// LYMSERVICE QUERY: the editor's state (task, session, clock, environment) answered as texts.
#include "macro/XmacEnv.h"

#include <cstdio>
#include <cstring>
#include <string>
#include "core/Charset.h"
#include "core/FileProfRec.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"
#include "macro/XmacService.h"
#include "platform/OS.h"

namespace {

const char NO_TASK[] = "NO TASK ACTIVE";
const char *const CHARSET_NAMES[] = {"ASCII-ISO8859", "ASCII-IBMPC", "EBCDIC"};
constexpr int CHARSET_EBCDIC = 2;

// One query: the session, its current task (null for none), the operand (null
// when absent) and the answer buffer (XMAC_SERVICE_BUF bytes).
struct Query {
    SessionRec *sess;
    TaskRec *task;
    const char *operand;
    char *out;
};

void Answer(Query &q, const std::string &text) { XmacServiceAnswer(q.out, text.data(), text.size()); }
void AnswerNumber(Query &q, long long n) { Answer(q, std::to_string(n)); }
void AnswerBool(Query &q, bool on) { Answer(q, on ? "TRUE" : "FALSE"); }

const char *CharsetName(int32_t set) { return set >= 0 && set <= CHARSET_EBCDIC ? CHARSET_NAMES[set] : ""; }

// The cursor line, else the frame's top line when the cursor row shows none.
LineRec *CursorOrTopLine(TaskRec *task)
{
    LineRec *line = TaskGetCursorLine(task);
    return line ? line : TaskGetTopLine(task);
}

bool IsData(const LineRec *line) { return line && LineGetType(line) == LINE_TEXT; }

// The length of the line's text without its trailing charset blanks.
int32_t TrimmedLength(TaskRec *task, const LineRec *line)
{
    const char *text = LineGetText(line);
    int32_t n = LineGetLength(line);
    char blank = TaskBlankChar(task);
    while (n > 0 && text[n - 1] == blank)
        n--;
    return n;
}

// Paths are answered without a trailing "/" (the root stays "/").
std::string NoTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

void QueryBoundsLeft(Query &q) { AnswerNumber(q, TaskGetBoundLeft(q.task)); }
void QueryBoundsRight(Query &q) { AnswerNumber(q, TaskGetBoundRight(q.task)); }

void QueryCaps(Query &q)
{
    FileProf *prof = TaskGetProfile(q.task);
    AnswerBool(q, prof && prof->CapsInEffect);
}

void QueryCharsetFile(Query &q) { Answer(q, q.task ? CharsetName(TaskGetCharsetFile(q.task)) : CHARSET_NAMES[0]); }
void QueryCharsetDisplay(Query &q)
{
    Answer(q, q.task ? CharsetName(TaskGetCharsetDisplay(q.task)) : CHARSET_NAMES[0]);
}

// The data column under the cursor; 0 while the cursor is in the prefix area.
void QueryColNumber(Query &q)
{
    int32_t col = TaskGetCursorCol(q.task), prefix = TaskGetLcmdCols(q.task);
    AnswerNumber(q, col > prefix ? static_cast<long long>(col) - prefix + TaskGetLeftCol(q.task) : 0);
}

// The data columns the screen shows, "first,last", each at most the record length.
void QueryCols(Query &q)
{
    long long maxLen = TaskGetMaxRecLen(q.task);
    long long first = static_cast<long long>(TaskGetLeftCol(q.task)) + 1;
    long long last = SessGetScreenCols(q.sess) - 1 + first - TaskGetLcmdCols(q.task);
    Answer(q, std::to_string(first < maxLen ? first : maxLen) + "," + std::to_string(last < maxLen ? last : maxLen));
}

void QueryContext(Query &q)
{
    ActivityRec *top = SessGetTopActivity(q.sess);
    if (!top) {
        Answer(q, "IDLE");
        return;
    }
    std::string kind = top->kind;
    for (char &c : kind)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (kind == "TASK" && q.task)
        kind = TaskIsBrowse(q.task) ? "BROWSE" : "EDIT";
    Answer(q, kind);
}

void QueryCursorRow(Query &q) { AnswerNumber(q, TaskGetCursorRow(q.task)); }

void QueryDateUsa(Query &q) { EnvFormatDate(q.sess, "USA", q.out); }
void QueryDateEur(Query &q) { EnvFormatDate(q.sess, "EUR", q.out); }
void QueryDateIso(Query &q) { EnvFormatDate(q.sess, "ISO", q.out); }
void QueryDateJis(Query &q) { EnvFormatDate(q.sess, "JIS", q.out); }

// The environment variable named exactly as given; empty when it is not set.
void QueryEnvVar(Query &q)
{
    if (!q.operand || !*q.operand) {
        SessMsg(q.sess, "XMAC-ENVQRY5", "LYMservice, QUERY, ENVVAR, requires var name.");
        return;
    }
    const char *value = OS_env_get(q.operand);
    Answer(q, value ? value : "");
}

void QueryFileModified(Query &q) { AnswerBool(q, q.task && TaskIsModified(q.task)); }
void QueryFileSpec(Query &q) { Answer(q, NoTrailingSlash(TaskGetPath(q.task))); }
void QueryFindStrCount(Query &q) { AnswerNumber(q, TaskGetFindStrCount(q.task)); }
void QueryFindLineCount(Query &q) { AnswerNumber(q, TaskGetFindLineCount(q.task)); }

// ZFONT.EDIT is "face,size[,style...]": the face, and everything behind the first comma.
void QueryFontFace(Query &q)
{
    std::string font = VarStoreGet(q.sess, "ZFONT.EDIT");
    Answer(q, font.substr(0, font.find(',')));
}

void QueryFontSize(Query &q)
{
    std::string font = VarStoreGet(q.sess, "ZFONT.EDIT");
    size_t comma = font.find(',');
    Answer(q, comma == std::string::npos ? std::string() : font.substr(comma + 1));
}

// The byte at data column n of the cursor line, as stored; "??" outside the line.
void QueryHexCode(Query &q)
{
    LineRec *line = q.task ? TaskGetCursorLine(q.task) : nullptr;
    int32_t n = XmacServiceNumber(q.operand);
    if (!line || n < 1 || n > LineGetLength(line)) {
        Answer(q, "??");
        return;
    }
    char hex[3] = {};
    HexByteText(static_cast<unsigned char>(LineGetText(line)[n - 1]), hex);
    Answer(q, hex);
}

// What Home recorded when it took the focus to the command field; reading resets it.
void QueryLastLineNumber(Query &q)
{
    AnswerNumber(q, TaskGetHomeRecNum(q.task));
    TaskSetHomeRecNum(q.task, 0);
}

void QueryLastColNumber(Query &q)
{
    AnswerNumber(q, TaskGetHomeDataCol(q.task));
    TaskSetHomeDataCol(q.task, 0);
}

// The cursor (or top) line's text without trailing blanks, cut to 1023
// characters with a message; translate: an EBCDIC file's text in the display set.
void AnswerLineData(Query &q, bool translate)
{
    LineRec *line = CursorOrTopLine(q.task);
    if (!line)
        return;
    int32_t n = TrimmedLength(q.task, line);
    if (n > XMAC_LITERAL_MAX) {
        SessMsgf(q.sess, "XMAC-ENVQRY10", "LYMservice: max length allowed for QUERY result is %d characters",
                 XMAC_LITERAL_MAX);
        n = XMAC_LITERAL_MAX;
    }
    XmacServiceAnswer(q.out, LineGetText(line), static_cast<size_t>(n));
    if (!translate || TaskGetCharsetFile(q.task) != CHARSET_EBCDIC)
        return;
    if (TaskGetCharsetDisplay(q.task) == 0)
        CharsetEbcdicToIso8859(q.sess, q.out, q.out, n);
    else if (TaskGetCharsetDisplay(q.task) == 1)
        CharsetEbcdicToIbmpc(q.sess, q.out, q.out, n);
}

void QueryLineData(Query &q) { AnswerLineData(q, true); }
void QueryLineDataRaw(Query &q) { AnswerLineData(q, false); }

// The number of data lines; a file loaded in part is read to its end first.
void QueryLineCount(Query &q)
{
    FileLoadRest(q.task);
    long long n = 0;
    for (LineRec *line = TaskGetFirstLine(q.task); line; line = ListNextAs(line))
        n += IsData(line);
    AnswerNumber(q, n);
}

// The label of the n-th data line, up to its first blank.
void QueryLineLabel(Query &q)
{
    if (!q.operand || !*q.operand) {
        SessMsg(q.sess, "XMAC-ENVQRY15", "LYMservice, QUERY, LINE_LABEL, requires line number.");
        return;
    }
    LineRec *line = TaskGetDataLine(q.task, XmacServiceNumber(q.operand));
    if (!line)
        return;
    const char *label = LineGetLabel(line);
    Answer(q, std::string(label, strcspn(label, " ")));
}

void QueryLineLength(Query &q)
{
    LineRec *line = CursorOrTopLine(q.task);
    AnswerNumber(q, line ? TrimmedLength(q.task, line) : 0);
}

void QueryLineNumber(Query &q)
{
    LineRec *line = CursorOrTopLine(q.task);
    AnswerNumber(q, line ? LineGetRecNum(line) : 0);
}

void QueryLineNumberTop(Query &q)
{
    LineRec *line = TaskGetTopLine(q.task);
    AnswerNumber(q, line ? LineGetRecNum(line) : 0);
}

void QueryRows(Query &q) { AnswerNumber(q, SessGetScreenRows(q.sess)); }

enum { SEL_BLOCK = 1, SEL_STREAM = 2, SEL_WHOLELINE = 3 };

void QuerySelectMode(Query &q)
{
    if (!EnvSelectionActive(q.task)) {
        Answer(q, "NONE");
        return;
    }
    switch (TaskGetSelMode(q.task)) {
    case SEL_BLOCK: Answer(q, "BLOCK"); break;
    case SEL_STREAM: Answer(q, "STREAM"); break;
    case SEL_WHOLELINE: Answer(q, "WHOLELINE"); break;
    default: break;
    }
}

void QuerySelectStartCol(Query &q)
{
    if (!EnvSelectionActive(q.task)) {
        Answer(q, "0");
        return;
    }
    LineRec *first = TaskGetSelFirstLine(q.task);
    bool fromTop = LineGetType(first) == LINE_TOF && TaskGetSelMode(q.task) != SEL_BLOCK;
    AnswerNumber(q, fromTop ? 1 : TaskGetSelStartCol(q.task));
}

void QuerySelectEndCol(Query &q)
{
    AnswerNumber(q, EnvSelectionActive(q.task) ? TaskGetSelEndCol(q.task) - 1 : 0);
}

void QuerySelectStartLine(Query &q)
{
    LineRec *line = EnvSelectionActive(q.task) ? TaskGetSelFirstLine(q.task) : nullptr;
    while (line && !IsData(line))
        line = ListNextAs(line);
    AnswerNumber(q, line ? LineGetRecNum(line) : 0);
}

// The last selected line is the one before the selection's end line (the last
// line of the file when the selection runs to the end).
void QuerySelectEndLine(Query &q)
{
    if (!EnvSelectionActive(q.task)) {
        Answer(q, "0");
        return;
    }
    LineRec *end = TaskGetSelEndLine(q.task);
    LineRec *last = end ? ListPrevAs(end) : TaskGetLastLine(q.task);
    AnswerNumber(q, last ? LineGetRecNum(last) : 0);
}

void QueryInstallDir(Query &q) { Answer(q, NoTrailingSlash(SessGetInstallDir(q.sess))); }
void QueryTaskCount(Query &q) { AnswerNumber(q, SessGetTaskCount(q.sess)); }

// Whether the n-th data line is hidden; FALSE for no such line (an absent operand is 0).
void QueryXstatus(Query &q)
{
    LineRec *line = q.task ? TaskGetDataLine(q.task, XmacServiceNumber(q.operand)) : nullptr;
    AnswerBool(q, line && !LineIsVisible(line));
}

// One query: its selector, its id, the answer without a current task (null:
// the query answers by itself then) and the routine.
struct QueryRow {
    const char *selector;
    int id;
    const char *noTask;
    void (*answer)(Query &q);
};

const QueryRow kQueries[] = {
    {"BOUNDS_LEFT", 1, NO_TASK, QueryBoundsLeft},
    {"BOUNDS_RIGHT", 2, NO_TASK, QueryBoundsRight},
    {"CAPS", 3, NO_TASK, QueryCaps},
    {"CHARSET", 5, nullptr, QueryCharsetFile},
    {"CHARSET_FILE", 5, nullptr, QueryCharsetFile},
    {"CHARSET_DISPLAY", 6, nullptr, QueryCharsetDisplay},
    {"COL_NUMBER", 7, NO_TASK, QueryColNumber},
    {"COLS", 8, NO_TASK, QueryCols},
    {"CONTEXT", 9, nullptr, QueryContext},
    {"CURSOR_ROW", 10, NO_TASK, QueryCursorRow},
    {"DATE", 11, nullptr, QueryDateUsa},
    {"DATE_EUR", 12, nullptr, QueryDateEur},
    {"DATE_ISO", 13, nullptr, QueryDateIso},
    {"DATE_JIS", 14, nullptr, QueryDateJis},
    {"DATE_USA", 15, nullptr, QueryDateUsa},
    {"ENVVAR", 16, nullptr, QueryEnvVar},
    {"FILEMODIFIED", 17, nullptr, QueryFileModified},
    {"FILESPEC", 18, NO_TASK, QueryFileSpec},
    {"FIND_STRING_COUNT", 19, NO_TASK, QueryFindStrCount},
    {"FIND_LINE_COUNT", 20, NO_TASK, QueryFindLineCount},
    {"FONT_FACE", 21, nullptr, QueryFontFace},
    {"FONT_SIZE", 22, nullptr, QueryFontSize},
    {"HEX_CODE", 23, nullptr, QueryHexCode},
    {"LAST_LINE_NUMBER", 24, NO_TASK, QueryLastLineNumber},
    {"LAST_COL_NUMBER", 25, NO_TASK, QueryLastColNumber},
    {"LINE_DATA", 26, NO_TASK, QueryLineData},
    {"LINE_DATA_RAW", 27, NO_TASK, QueryLineDataRaw},
    {"LINE_COUNT", 28, NO_TASK, QueryLineCount},
    {"LINE_LABEL", 29, NO_TASK, QueryLineLabel},
    {"LINE_LENGTH", 30, NO_TASK, QueryLineLength},
    {"LINE_NUMBER", 31, NO_TASK, QueryLineNumber},
    {"LINE_NUMBER_TOP", 32, NO_TASK, QueryLineNumberTop},
    {"ROWS", 33, NO_TASK, QueryRows},
    {"SELECT_MODE", 34, NO_TASK, QuerySelectMode},
    {"SELECT_START_COL", 35, NO_TASK, QuerySelectStartCol},
    {"SELECT_END_COL", 36, NO_TASK, QuerySelectEndCol},
    {"SELECT_START_LINE", 37, NO_TASK, QuerySelectStartLine},
    {"SELECT_END_LINE", 38, NO_TASK, QuerySelectEndLine},
    {"LYM_INSTALL_DIR", 39, nullptr, QueryInstallDir},
    {"TASK_COUNT", 40, nullptr, QueryTaskCount},
    {"XSTATUS", 41, nullptr, QueryXstatus},
};

const QueryRow *FindQuery(const std::string &upper)
{
    for (const QueryRow &row : kQueries)
        if (upper == row.selector)
            return &row;
    return nullptr;
}

// "%2d" style fields of a date form.
std::string Format(const char *fmt, int a, int b, int c)
{
    char buf[64];
    snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

std::string Format12Hour(const OsLocalTime &t)
{
    // Below 12 the hour stands as it is with AM (half past midnight is 0:30AM).
    int hour = t.hour > 12 ? t.hour - 12 : t.hour;
    char buf[64];
    snprintf(buf, sizeof buf, "%d:%02d%s", hour, t.minute, t.hour < 12 ? "AM" : "PM");
    return buf;
}

} // namespace

void EnvQuery(SessionRec *sess, const char *selector, const char *operand, char *out)
{
    out[0] = '\0';
    if (!selector || !*selector) {
        SessMsg(sess, "XMAC-ENVQRY30", "LYMService, QUERY, requires selector.");
        return;
    }
    std::string upper = selector;
    for (char &c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    const QueryRow *row = FindQuery(upper);
    if (!row) {
        SessMsgf(sess, "XMAC-ENVQRY25", "LYMService, QUERY, '%s', is not supported.", selector);
        return;
    }
    Query q{sess, SessGetCurTask(sess), operand, out};
    if (!q.task && row->noTask)
        Answer(q, row->noTask);
    else
        row->answer(q);
}

void EnvFormatDate(SessionRec *sess, const char *form, char *out)
{
    (void)sess;
    OsLocalTime t{};
    auto clock = XmacServiceGetHooks().localNow;
    int ok = (clock ? clock(&t) : OS_local_now(&t)) == 0;
    std::string date, time;
    if (strcmp(form, "USA") == 0) {
        date = Format("%2d/%02d/%04d", t.month, t.day, t.year);
        time = Format12Hour(t);
    } else if (strcmp(form, "EUR") == 0) {
        date = Format("%2d.%02d.%04d", t.day, t.month, t.year);
        time = Format("%2d.%02d.%02d", t.hour, t.minute, t.second);
    } else {
        date = Format("%04d-%02d-%02d", t.year, t.month, t.day);
        time = Format(strcmp(form, "JIS") == 0 ? "%02d:%02d:%02d" : "%02d.%02d.%02d", t.hour, t.minute, t.second);
    }
    if (!ok) {
        date = "00/00/0000";
        time = "00:00:00";
    }
    std::string text = date + " " + time;
    XmacServiceAnswer(out, text.data(), text.size());
}

int EnvSelectionActive(TaskRec *task)
{
    LineRec *line = task ? TaskGetSelFirstLine(task) : nullptr;
    LineRec *end = task ? TaskGetSelEndLine(task) : nullptr;
    for (; line && line != end; line = ListNextAs(line))
        if (IsData(line))
            return 1;
    return 0;
}
