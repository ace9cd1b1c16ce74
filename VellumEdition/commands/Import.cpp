// IMPORT and COPYL: records of another file inserted into the edited file.
#include "commands/Import.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/Cursor.h"
#include "commands/Gpcmd.h"
#include "core/Charset.h"
#include "core/Line.h"
#include "core/Path.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/TaskHooks.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "platform/OS.h"
#include "platform/PlatWin.h"

namespace {

const int32_t kReadBlock = 64000;
const int32_t kLastRecord = 9999999;

// ---- Operands -------------------------------------------------------------------

struct ImportRequest {
    std::string file;
    bool asNotes = false;
    int32_t start = 1, end = kLastRecord;
    int32_t numbers = 0; // numbers given
};

bool AllDigits(const std::string &w)
{
    if (w.empty())
        return false;
    for (char c : w)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

int32_t NumberOf(const std::string &w)
{
    int64_t v = 0;
    for (char c : w)
        if (v < 100000000)
            v = v * 10 + (c - '0');
    return static_cast<int32_t>(v);
}

// Words separated by blanks; a word opened by an apostrophe or a double quote
// runs to the same quote (blanks included) and loses its quotes.
std::vector<std::string> Words(const char *text)
{
    std::vector<std::string> words;
    const char *p = text ? text : "";
    while (*p) {
        if (*p == ' ') {
            p++;
            continue;
        }
        if (*p == '\'' || *p == '"') {
            char quote = *p++;
            const char *close = std::strchr(p, quote);
            size_t n = close ? static_cast<size_t>(close - p) : std::strlen(p);
            words.emplace_back(p, n);
            p += n + (close ? 1 : 0);
            continue;
        }
        const char *start = p;
        while (*p && *p != ' ')
            p++;
        words.emplace_back(start, p);
    }
    return words;
}

// Reads the operand; false after a message.
bool ParseRequest(SessionRec *sess, const char *operand, ImportRequest &req)
{
    for (const std::string &w : Words(operand)) {
        if (w == "ASNOTES" || w == "asnotes") {
            req.asNotes = true;
        } else if (AllDigits(w)) {
            int32_t n = NumberOf(w);
            if (n == 0) {
                SessMsg(sess, "TASK60", "Start/end line number must be >= 1.");
                return false;
            }
            if (req.numbers == 0)
                req.start = n;
            else if (req.numbers == 1)
                req.end = n;
            req.numbers++;
        } else {
            req.file = w;
        }
    }
    if (req.end < req.start) {
        SessMsg(sess, "TASK55", "End line number must be >= start line number.");
        return false;
    }
    return true;
}

// ---- Reading the other file -----------------------------------------------------------

// The imported file, read through a block buffer.
struct Source {
    int fd = -1;
    std::vector<uint8_t> buf;
    int32_t pos = 0, len = 0;
    bool error = false;
    char recfm = 'V';
    int32_t maxRecLen = 0, tabsIn = 0;
    uint8_t blank = 0x20, lf = 0x0A, tab = 0x09;
    bool ebcdic = false;
    int32_t charset = CHARSET_ISO8859;
};

int NextByte(Source &s)
{
    if (s.pos >= s.len) {
        long n = OS_read_full(s.fd, s.buf.data(), s.buf.size());
        if (n < 0)
            s.error = true;
        if (n <= 0)
            return -1;
        s.len = static_cast<int32_t>(n);
        s.pos = 0;
    }
    return s.buf[s.pos++];
}

void PushBack(Source &s) { s.pos--; }

// One RECFM F record; false at the end of the file.
bool ReadFixed(Source &s, std::vector<uint8_t> &rec)
{
    rec.clear();
    while (static_cast<int32_t>(rec.size()) < s.maxRecLen) {
        int c = NextByte(s);
        if (c < 0)
            break;
        rec.push_back(static_cast<uint8_t>(c));
    }
    if (rec.empty())
        return false;
    rec.resize(static_cast<size_t>(s.maxRecLen), s.blank);
    return true;
}

// How the previous RECFM V record ended.
enum VEnd { V_START, V_CR, V_OTHER };

// One RECFM V record; false at the end of the file. *folded: the record was
// cut after MaxRecLen bytes and its rest comes as the next record. A record of
// exactly MaxRecLen bytes ends at its line end, without an empty record.
bool ReadVariable(Source &s, std::vector<uint8_t> &rec, VEnd &prevEnd, bool *folded)
{
    rec.clear();
    *folded = false;
    int c = NextByte(s);
    if (c == s.lf && prevEnd == V_CR)
        c = NextByte(s);
    for (;; c = NextByte(s)) {
        if (c < 0) {
            prevEnd = V_OTHER;
            return !rec.empty();
        }
        if (c == 0x0D || c == s.lf) {
            prevEnd = c == 0x0D ? V_CR : V_OTHER;
            return true;
        }
        if (static_cast<int32_t>(rec.size()) == s.maxRecLen) {
            PushBack(s);
            prevEnd = V_OTHER;
            *folded = true;
            return true;
        }
        rec.push_back(static_cast<uint8_t>(c));
    }
}

// Tabs become blanks up to the next multiple of TabsIn; cut at MaxRecLen.
void ExpandTabs(const Source &s, std::vector<uint8_t> &rec)
{
    if (s.tabsIn <= 0 || std::find(rec.begin(), rec.end(), s.tab) == rec.end())
        return;
    std::vector<uint8_t> out;
    for (uint8_t b : rec) {
        if (b != s.tab) {
            out.push_back(b);
            continue;
        }
        size_t n = static_cast<size_t>(s.tabsIn) - out.size() % static_cast<size_t>(s.tabsIn);
        out.insert(out.end(), n, s.blank);
    }
    if (static_cast<int32_t>(out.size()) > s.maxRecLen)
        out.resize(static_cast<size_t>(s.maxRecLen));
    rec.swap(out);
}

// The bytes in the task's character set: EBCDIC and ASCII are translated
// into each other; the two ASCII sets are left as they are.
void Translate(const Source &s, TaskRec *task, std::vector<uint8_t> &rec)
{
    int32_t target = TaskGetCharsetFile(task);
    bool targetEbcdic = target == CHARSET_EBCDIC;
    if (rec.empty() || s.ebcdic == targetEbcdic)
        return;
    char *bytes = reinterpret_cast<char *>(rec.data());
    int32_t n = static_cast<int32_t>(rec.size());
    if (s.ebcdic && target == CHARSET_IBMPC)
        CharsetEbcdicToIbmpc(nullptr, bytes, bytes, n);
    else if (s.ebcdic)
        CharsetEbcdicToIso8859(nullptr, bytes, bytes, n);
    else if (s.charset == CHARSET_IBMPC)
        CharsetIbmpcToEbcdic(nullptr, bytes, bytes, n);
    else
        CharsetIso8859ToEbcdic(nullptr, bytes, bytes, n);
}

// ---- Inserting ------------------------------------------------------------------

// Inserts one record before the insertion line; the new line, or null.
LineRec *InsertRecord(TaskRec *task, LineRec *before, const std::vector<uint8_t> &rec, bool asNotes)
{
    int32_t len = static_cast<int32_t>(rec.size());
    LineRec *line = LineNew(task, reinterpret_cast<const char *>(rec.data()), len);
    if (!line)
        return nullptr;
    LineSetType(line, asNotes ? LINE_NOTE : LINE_TEXT);
    LineSetEbcdic(line, TaskGetCharsetFile(task) == CHARSET_EBCDIC);
    if (!asNotes && TaskGetRecfm(task) == 'V') {
        char option = static_cast<char>(std::toupper(static_cast<unsigned char>(TaskGetTrailBlanksOption(task)[0])));
        if (option == 'P')
            LinePadToMaxRecLen(task, line);
        else if (option == 'S')
            LineStripTrailingPad(task, line);
    }
    TaskInsertLine(task, before, line);
    if (!asNotes)
        TaskColorizeLine(task, line);
    if (TaskIsHexView(task))
        TaskInsertHexRows(task, before, 1);
    return line;
}

struct ImportResult {
    int32_t recordsRead = 0;
    LineRec *firstLine = nullptr;
};

ImportResult ReadAndInsert(TaskRec *task, Source &s, const ImportRequest &req, LineRec *before)
{
    SessionRec *sess = TaskGetSession(task);
    ImportResult r;
    std::vector<uint8_t> rec;
    VEnd prevEnd = V_START;
    while (r.recordsRead < req.end) {
        bool folded = false;
        bool got = s.recfm == 'F' ? ReadFixed(s, rec) : ReadVariable(s, rec, prevEnd, &folded);
        if (!got)
            break;
        r.recordsRead++;
        if (folded)
            SessMsgf(sess, "TASK80", "Import record %d folded at max max record length.",
                     static_cast<int>(r.recordsRead));
        if (r.recordsRead < req.start)
            continue;
        if (s.recfm == 'V')
            ExpandTabs(s, rec);
        Translate(s, task, rec);
        LineRec *line = InsertRecord(task, before, rec, req.asNotes);
        if (!line)
            break;
        if (!r.firstLine)
            r.firstLine = line;
    }
    return r;
}

// The file's settings from its own profile.
void SourceFromProfile(const FileProf *prof, Source &s)
{
    s.recfm = FileProfGetRecfm(prof);
    s.maxRecLen = FileProfGetMaxRecLen(prof);
    s.tabsIn = FileProfGetTabsIn(prof);
    s.charset = FileProfGetCharsetFile(prof);
    s.ebcdic = s.charset == CHARSET_EBCDIC;
    s.blank = s.ebcdic ? 0x40 : 0x20;
    s.lf = s.ebcdic ? 0x25 : 0x0A;
    s.tab = s.ebcdic ? 0x05 : 0x09;
}

// The full name of the file; false after a message.
bool CheckFile(SessionRec *sess, const std::string &file, char *full)
{
    if (PathResolve(sess, VarStoreGet(sess, "ZDSNPATH"), file.c_str(), full) != 0 || !OS_file_exists(sess, full)) {
        SessMsgf(sess, "TASK75", "'%s' does not exist or is not accessible.", full[0] ? full : file.c_str());
        return false;
    }
    OsFileStat st;
    if (OS_file_stat(sess, full, &st) != 0) {
        SessMsgf(sess, "TASK70", "Unable to get status for '%s'", full);
        return false;
    }
    if (st.isDir) {
        SessMsgf(sess, "TASK65", "Not allowed to specify directory only.");
        return false;
    }
    return true;
}

// Reads the file into lines before the insertion line; -1 after a message.
int ImportFile(TaskRec *task, const ImportRequest &req, LineRec *before, bool top)
{
    SessionRec *sess = TaskGetSession(task);
    char full[PATH_BUF] = "";
    if (!CheckFile(sess, req.file, full))
        return -1;
    char type[64] = "";
    FileProfSelect(sess, full, type);
    FileProf *prof = FileProfRead(sess, type);
    Source s;
    SourceFromProfile(prof, s);
    FileProfFree(sess, prof);
    if (s.recfm == 'R') {
        SessMsg(sess, "TASK79", "Not allowed to import RECFM=RDW file.");
        return -1;
    }
    s.fd = OS_read_open(full);
    if (s.fd < 0) {
        SessMsgf(sess, "TASK90", "Unable to open for read '%s'", full);
        return -1;
    }
    s.buf.resize(kReadBlock);
    ImportResult r = ReadAndInsert(task, s, req, before);
    OS_read_close(s.fd);
    if (r.recordsRead < req.start) {
        SessMsg(sess, "TASK85", "Start line number is not in file.");
        return -1;
    }
    if (top && r.firstLine)
        TaskSetTopLine(task, r.firstLine);
    TaskBuildFrame(task);
    TaskSetRepaint(task, 1);
    return 0;
}

// An empty file shows only the top and bottom of data.
bool FileIsEmpty(const TaskRec *task)
{
    LineRec *first = TaskGetFirstLine(task);
    return first && ListNextAs(first) == TaskGetLastLine(task);
}

// Runs the "IMPORT" dialog; its operand text afterwards.
std::string OperandFromDialog(SessionRec *sess)
{
    const char text[] = "DIALOG IMPORT";
    PlatWnd *main = SessGetMainWnd(sess);
    if (main && PlatIsWindow(main))
        PlatSendMessage(main, WM_COMMAND, 0, reinterpret_cast<intptr_t>(text));
    else
        GpcmdDispatch(sess, text);
    return VarStoreGet(sess, "ZIMPORTPARMS");
}

bool IsBlank(const char *s)
{
    while (s && *s == ' ')
        s++;
    return !s || !*s;
}

// The line records are inserted before: the cursor line moved off the top of
// data and off hex rows; null after TASK95.
LineRec *InsertionLine(TaskRec *task)
{
    LineRec *onCursor = TaskGetCursorLine(task);
    if (onCursor && LineGetType(onCursor) == LINE_TOF)
        CursorDown(task, CURSOR_SEL_NONE);
    LineRec *cursor = TaskGetCursorLine(task);
    LineRec *line = TaskLineOfHexRow(cursor);
    if (line && line != cursor) {
        int32_t row = TaskRowOfLine(task, line);
        if (row > 0)
            TaskSetCursorRow(task, row);
    }
    return line;
}

// The line COPYL inserts before: after a pending A line (past hex rows and
// hidden lines), or a pending B line; the destination is used up. The bottom
// of data of an empty file without either; null when there is none.
LineRec *CopyDestination(TaskRec *task)
{
    LineRec *a = TaskGetDestA(task), *b = TaskGetDestB(task);
    if (a) {
        LineSetCommand(task, a, "");
        TaskSetDestA(task, nullptr);
        TaskSetCountA(task, 0);
        LineRec *l = ListNextAs(a);
        while (l && (LineIsHexViewRow(l) || !LineIsVisible(l)))
            l = ListNextAs(l);
        return l;
    }
    if (b) {
        LineSetCommand(task, b, "");
        TaskSetDestB(task, nullptr);
        TaskSetCountB(task, 0);
        return b;
    }
    return FileIsEmpty(task) ? TaskGetLastLine(task) : nullptr;
}

} // namespace

int TaskImport(TaskRec *task, const char *operand)
{
    if (!task)
        return -1;
    SessionRec *sess = TaskGetSession(task);
    if (TaskIsBrowse(task)) {
        SessMsg(sess, "TASK50", "In BROWSE, no modify allowed");
        return -1;
    }
    FileLoadRest(task);
    bool onLine = TaskGetCursorLine(task) != nullptr;
    if (!onLine && !FileIsEmpty(task)) {
        SessMsg(sess, "TASK95", "Put cursor on data line where lines are to be inserted.");
        return -1;
    }
    std::string ops = operand ? operand : "";
    if (IsBlank(ops.c_str())) {
        ops = OperandFromDialog(sess);
        if (IsBlank(ops.c_str()))
            return -1;
    }
    LineRec *before = onLine ? InsertionLine(task) : TaskGetLastLine(task);
    if (!before)
        return -1;
    bool top = before == TaskGetTopLine(task);
    ImportRequest req;
    if (!ParseRequest(sess, ops.c_str(), req))
        return -1;
    return ImportFile(task, req, before, top);
}

int TaskCopyLines(TaskRec *task, const char *operand)
{
    if (!task)
        return -1;
    LineRec *dest = CopyDestination(task);
    if (!dest) {
        SessMsg(TaskGetSession(task), "TASK45", "Use A or B line command to set destination for COPYL.");
        return -1;
    }
    int32_t row = TaskRowOfLine(task, dest);
    if (row > 0) {
        TaskSetCursorRow(task, row);
    } else {
        TaskSetTopLine(task, dest);
        TaskSetCursorRow(task, 1);
    }
    TaskSetRefresh(task, 1);
    return TaskImport(task, operand);
}
