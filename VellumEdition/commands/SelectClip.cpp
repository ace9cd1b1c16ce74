// COPY, CUT and PASTE: the selection to and from the system clipboard in the editor's text format.
#include "commands/Select.h"

#include <cstring>
#include <string>

#include "commands/CharEdit.h"
#include "commands/CmdStubs.h"
#include "commands/LineCmdBlock.h"
#include "core/Charset.h"
#include "core/Frame.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/TaskLine.h"
#include "core/Undo.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"
#include "files/LineNum.h"
#include "files/FileProf.h"
#include "platform/PlatClip.h"
#include "platform/PlatWin.h"

// Written as it stands in front of EBCDIC data and compared byte for byte by ReadClip. It is not
// converted with the data, so both sides must use exactly this text.
const char kSelectEbcdicMarker[] = "***EBCDIC data, do not paste into ASCII field or file***";

namespace {

// The largest text put on the clipboard. The text of a million 80-byte lines
// must fit, so the limit sits well above that.
constexpr int64_t kClipboardLimit = 1000000000;
// The carriage return has the same value in both character sets; the line feed, blank and tab
// differ and are therefore chosen per clipboard text.
constexpr char kCr = 0x0D;
constexpr char kEbcdicLf = 0x25, kEbcdicBlank = 0x40, kEbcdicTab = 0x05;

// Results of a copy: done, refused with a message, or the clipboard could not be had.
enum CopyResult { COPY_DONE = 0, COPY_REFUSED = -1, COPY_NO_CLIPBOARD = -2 };

SessionRec *Sess(TaskRec *task) { return TaskGetSession(task); }
bool IsText(const LineRec *l) { return l && LineGetType(l) == LINE_TEXT; }
bool IsEbcdicFile(TaskRec *task) { return TaskGetCharsetFile(task) == CHARSET_EBCDIC; }
// Just the exact value TRUE limits a copy to visible lines. SelectCut asks again when it deletes,
// so that hidden lines which were not copied are kept.
bool OnlyVisible(TaskRec *task) { return std::strcmp(VarStoreGet(Sess(task), "ZCOPYCUTONLYVISIBLE"), "TRUE") == 0; }

bool Copied(TaskRec *task, const LineRec *l, bool onlyVisible)
{
    (void)task;
    // Markers, hex rows and the Top and Bottom of Data are not text lines and so never reach the
    // clipboard.
    return IsText(l) && (!onlyVisible || LineIsVisible(l));
}

int32_t SelEndInclusive(const LineRec *line)
{
    // The same rule as in Select.cpp, and the two must agree: if they differed, a cut would delete
    // other columns than it copied.
    int32_t e = LineGetSelEnd(line), len = LineGetLength(line);
    return e == LINE_SEL_TO_END || e - 1 > len ? len : e - 1;
}

void AppendCols(std::string *out, const LineRec *l, int32_t from, int32_t to)
{
    // Both ends are cut to the text, so columns 3 to 8 of a 5-character line give 3 characters. A
    // start behind the text adds nothing.
    from = from < 1 ? 1 : from;
    to = to > LineGetLength(l) ? LineGetLength(l) : to;
    if (to >= from)
        out->append(LineGetText(l) + from - 1, (size_t)(to - from + 1));
}

void AppendLineEnd(TaskRec *task, std::string *out)
{
    out->push_back(kCr);
    out->push_back(TaskLfChar(task));
}

// Before a partly copied first line of a numbered file: zeros for the number
// field and blanks up to the first copied column, so columns keep their place.
void AppendNumberPad(TaskRec *task, std::string *out, int32_t s)
{
    const FileProf *p = TaskGetProfile(task);
    if (!p || TaskGetNumberType(task) == 0)
        return;
    int32_t zeros = 0;
    if (p->NumberColStart == 1) {
        // A selection that begins inside the number field gets no padding at all.
        if (s <= p->NumberColEnd)
            return;
        if (p->NumberColEnd >= 4 && p->NumberColEnd <= 8)
            zeros = p->NumberColEnd;
    }
    // With a number field in columns 1 to 6 and copying from column 12, six zeros and five blanks
    // go first, so the copied text begins in column 12 again. A field that ends outside 4 to 8, or
    // does not start in column 1, gets blanks alone.
    out->append((size_t)zeros, TaskDigit0Char(task));
    if (s - 1 > zeros)
        out->append((size_t)(s - 1 - zeros), TaskBlankChar(task));
}

void AppendFirstLine(TaskRec *task, std::string *out, const LineRec *l, bool single)
{
    int32_t s = LineGetSelStart(l), e = SelEndInclusive(l);
    bool partial = s > 1 || e < LineGetLength(l);
    if (partial && !single)
        AppendNumberPad(task, out, s);
    AppendCols(out, l, s, e);
    // Part of a single line goes out without a line end, so a later "as is" paste finds none and
    // inserts it as a stream. A whole line gets its line end and is pasted back as a line.
    if (!(single && partial))
        AppendLineEnd(task, out);
}

int PutOnClipboard(TaskRec *task, const std::string &text, size_t dataFrom, const char *nulId)
{
    // A zero byte draws a message but does not stop the copy. The warning matters because ReadClip
    // cuts the text at the first zero byte.
    if (std::memchr(text.data() + dataFrom, 0, text.size() - dataFrom))
        SessMsg(Sess(task), nulId,
                "CUT/COPY of data with x'00' will result in premature end at paste time, use MM or CC.");
    // This failure has its own code because no message has been shown yet; SelectCut reports it.
    return PlatClipboardSetBytes(text.data(), text.size()) ? COPY_DONE : COPY_NO_CLIPBOARD;
}

int CopyStream(TaskRec *task, LineRec *first, LineRec *last)
{
    if (!first || !last) {
        SessMsg(Sess(task), "SELECT250", "No selection.");
        return COPY_REFUSED;
    }
    bool onlyVisible = OnlyVisible(task);
    // The first pass adds up the size before any memory is taken. The 64 bytes leave room for the
    // 56-character marker, and 2 per line cover the line end. The sum is 64 bits wide so that a
    // huge selection cannot overflow it before the limit is tested.
    int64_t size = 64;
    for (LineRec *l = first; l; l = ListNextAs(l)) {
        if (Copied(task, l, onlyVisible))
            size += LineGetLength(l) + 2;
        if (l == last)
            break;
    }
    if (size > kClipboardLimit) {
        SessMsg(Sess(task), "SELECT245", "Selection size exceeds available clipboard memory, can not copy.");
        return COPY_REFUSED;
    }
    std::string out;
    out.reserve((size_t)size);
    if (IsEbcdicFile(task))
        out.append(kSelectEbcdicMarker);
    // Remembers where the data begins, so the check for zero bytes leaves out the marker.
    size_t dataFrom = out.size();
    // True when the range is one line. A marker with hidden lines behind it is not single, because
    // SelectMarkerRun has moved the last line.
    bool single = first == last;
    for (LineRec *l = first; l; l = ListNextAs(l)) {
        if (Copied(task, l, onlyVisible)) {
            if (l == first) {
                AppendFirstLine(task, &out, l, single);
            } else if (l == last) {
                // A last line without a mark has no selected columns, so it adds neither text nor
                // a line end.
                if (LineGetSelStart(l) > 0) {
                    AppendCols(&out, l, LineGetSelStart(l) <= 1 ? 1 : LineGetSelStart(l), SelEndInclusive(l));
                    AppendLineEnd(task, &out);
                }
            } else {
                // Lines between the first and the last are copied in full, whatever columns they
                // are marked with. The empty string covers a line whose text pointer is null.
                out.append(LineGetText(l) ? LineGetText(l) : "", (size_t)LineGetLength(l));
                AppendLineEnd(task, &out);
            }
        }
        if (l == last)
            break;
    }
    return PutOnClipboard(task, out, dataFrom, "SELECT240");
}

int CopyBlock(TaskRec *task, LineRec *first, LineRec *last, int32_t sc, int32_t ec)
{
    // Both columns are inclusive here, unlike the end column in the selection record.
    if (sc < 1 || ec < sc || !first || !last) {
        SessMsg(Sess(task), "SELECT265", "No selection.");
        return COPY_REFUSED;
    }
    int64_t size = 64;
    for (LineRec *l = first; l; l = ListNextAs(l)) {
        // Width plus line end: columns 5 to 8 are 4 characters and 2 more, which is 8 - 5 + 3 = 6.
        // Hidden lines count too, as a block copy does not ask OnlyVisible.
        if (IsText(l))
            size += ec - sc + 3;
        if (l == last)
            break;
    }
    if (size > kClipboardLimit) {
        SessMsg(Sess(task), "SELECT260", "Selection size exceeds available clipboard memory, can not copy.");
        return COPY_REFUSED;
    }
    std::string out;
    out.reserve((size_t)size);
    if (IsEbcdicFile(task))
        out.append(kSelectEbcdicMarker);
    size_t dataFrom = out.size();
    for (LineRec *l = first; l; l = ListNextAs(l)) {
        if (IsText(l)) {
            // AppendCols would cut a short line at its end, so the line is padded first. Each
            // copied row then has the same width and the block keeps its shape.
            if (LineGetLength(l) < ec)
                LinePadToLength(task, l, ec);
            AppendCols(&out, l, sc, ec);
            AppendLineEnd(task, &out);
        }
        if (l == last)
            break;
    }
    return PutOnClipboard(task, out, dataFrom, "SELECT255");
}

LineRec *LastSelected(TaskRec *task)
{
    LineRec *end = TaskGetSelEndLine(task);
    return end ? ListPrevAs(end) : nullptr;
}

int CopySelection(TaskRec *task)
{
    if (!TaskHasSelection(task))
        SelectCursorLine(task);
    // Still nothing selected means that the cursor is not on a text line. The copy ends without a
    // message.
    if (!TaskHasSelection(task))
        return COPY_REFUSED;
    LineRec *first = TaskGetSelFirstLine(task), *lastSel = LastSelected(task);
    // The record's end column is one past the block, while CopyBlock wants the last column itself,
    // hence the minus 1.
    if (TaskGetSelMode(task) == SELECT_BLOCK)
        return CopyBlock(task, first, lastSel, TaskGetSelStartCol(task), TaskGetSelEndCol(task) - 1);
    for (LineRec *l : {first, lastSel})
        if (l && LineHasCommand(l))
            LineSetCommand(task, l, "");
    // Extends the range over hidden lines behind a marker and marks them. The selection is left
    // standing after the copy, which SelectCut needs for its deletion.
    int rc = CopyStream(task, first, SelectMarkerRun(task, lastSel));
    TaskSetRepaint(task, 1);
    return rc;
}

// ---- PASTE ----------------------------------------------------------------------

enum PasteKind { PASTE_AS_IS, PASTE_STREAM, PASTE_LINES };

PasteKind ParsePasteMode(TaskRec *task, const char *mode)
{
    std::string m;
    // Blanks are dropped wherever they occur and case is ignored. An unknown mode is reported but
    // does not stop the paste.
    for (const char *p = mode ? mode : ""; *p; p++)
        if (*p != ' ')
            m.push_back((char)std::toupper((unsigned char)*p));
    if (m.empty())
        return PASTE_AS_IS;
    if (m == "STREAM")
        return PASTE_STREAM;
    if (m == "LINE")
        return PASTE_LINES;
    SessMsg(Sess(task), "SELECT122", "Unknown PASTE mode, paste will be done 'as is'.");
    return PASTE_AS_IS;
}

// The clipboard's text read and prepared: marker skipped, tabs turned into blanks.
struct Clip {
    std::string text;
    bool ebcdic = false;
    // These start with the ASCII values; ReadClip replaces the three together when it finds the
    // EBCDIC marker.
    char lf = 0x0A, blank = 0x20, tab = 0x09;
};

bool ReadClip(TaskRec *task, Clip *c)
{
    std::string raw;
    // A clipboard that cannot be read is treated like an empty one and ends in the same message.
    if (!PlatClipboardGetBytes(&raw))
        raw.clear();
    size_t nul = raw.find('\0');
    if (nul != std::string::npos)
        raw.resize(nul);
    size_t markerLen = std::strlen(kSelectEbcdicMarker);
    // Comparing is fine on a text shorter than the marker: it is simply unequal. The marker is
    // removed before the test for empty text, so a marker without data also counts as empty.
    if (raw.compare(0, markerLen, kSelectEbcdicMarker) == 0) {
        c->ebcdic = true;
        c->lf = kEbcdicLf;
        c->blank = kEbcdicBlank;
        c->tab = kEbcdicTab;
        raw.erase(0, markerLen);
    }
    if (raw.empty()) {
        SessMsg(Sess(task), "SELECT155", "Clipboard is empty.");
        return false;
    }
    const FileProf *p = TaskGetProfile(task);
    // Each tab becomes exactly one blank, so the length does not change and text behind a tab is
    // not aligned to tab stops.
    if (p && p->TabsIn > 0)
        for (char &ch : raw)
            if (ch == c->tab)
                ch = c->blank;
    c->text = std::move(raw);
    return true;
}

bool HasLineEnd(const Clip &c)
{
    // Writing i + 1 < size avoids size - 1, which would wrap around for an empty text. A lone CR
    // or LF is not a line end.
    for (size_t i = 0; i + 1 < c.text.size(); i++)
        if (c.text[i] == kCr && c.text[i + 1] == c.lf)
            return true;
    return false;
}

void MakeStream(Clip *c)
{
    // CR and LF each become a blank, so "AB", CR, LF, "CD", CR, LF turns into "AB" and "CD" with
    // two blanks between them; the two at the end are stripped. A text of nothing but blanks ends
    // up empty.
    for (char &ch : c->text)
        if (ch == kCr || ch == c->lf)
            ch = c->blank;
    while (!c->text.empty() && c->text.back() == c->blank)
        c->text.pop_back();
}

bool OnlyTopAndBottom(TaskRec *task)
{
    LineRec *first = TaskGetFirstLine(task);
    return first && ListNextAs(first) == TaskGetLastLine(task);
}

// Where the paste goes, decided before anything changes.
struct Dest {
    // Null means that no line is fixed yet; LinesTarget then works it out from the cursor.
    LineRec *before = nullptr; // lines go before this line
    bool fromAB = false;
};

int CheckDestination(TaskRec *task, bool stream, Dest *d)
{
    SessionRec *sess = Sess(task);
    // An A line wins over a B line when both are set. Neither can take a stream, because a stream
    // goes into an existing line and not between lines.
    if (LineRec *a = TaskGetDestA(task)) {
        if (stream) {
            SessMsg(sess, "SELECT125", "Not allowed to paste stream after 'A' line.");
            return -1;
        }
        d->before = ListNextAs(a);
        d->fromAB = true;
        return 0;
    }
    if (LineRec *b = TaskGetDestB(task)) {
        if (stream) {
            SessMsg(sess, "SELECT130", "Not allowed to paste stream before 'B' line.");
            return -1;
        }
        d->before = b;
        d->fromAB = true;
        return 0;
    }
    if (TaskGetCursorLine(task) || TaskHasSelection(task))
        return 0;
    // With no data lines there is just one place for pasted lines, in front of the list's last
    // line, so no cursor is needed.
    if (!stream && OnlyTopAndBottom(task)) {
        d->before = TaskGetLastLine(task);
        return 0;
    }
    SessMsg(sess, "SELECT135",
            "You must identify the PASTE destination by one of the following actions:\n\n1) Place the cursor on a "
            "line, or\n\n2) Specify an A or B line command.");
    return -1;
}

// Refusals of a stream paste that are known before the selection goes.
int CheckStream(TaskRec *task, const Clip &c)
{
    SessionRec *sess = Sess(task);
    // With a selection the test is put off, because deleting it can move the cursor to another
    // line. PasteStream tests the line again.
    if (!TaskHasSelection(task) && !IsText(TaskGetCursorLine(task))) {
        SessMsg(sess, "SELECT145", "Not allowed to paste stream into non-text line.");
        return -1;
    }
    if (TaskGetRecfm(task) == 'F') {
        SessMsg(sess, "SELECT140", "Not allowed to paste stream into RECFM=F file.");
        return -1;
    }
    // Refuses text that is too long by itself. Whether it fits together with the line's own text
    // is left to CharInsertString.
    if ((int64_t)c.text.size() > TaskGetMaxRecLen(task)) {
        SessMsg(sess, "CHAR75", "Insert would exceed maximum record length.");
        return -1;
    }
    return 0;
}

// A placeholder keeps a visible line between two hidden runs that the deletion would join.
LineRec *InsertPlaceholder(TaskRec *task)
{
    LineRec *first = TaskGetSelFirstLine(task), *end = TaskGetSelEndLine(task);
    LineRec *prev = first ? ListPrevAs(first) : nullptr;
    // Needed just when the lines on both sides of the selection are hidden. A null result, also
    // when no line could be created, means SelectPaste has nothing to remove later.
    if (!prev || !end || LineIsVisible(prev) || LineIsVisible(end))
        return nullptr;
    LineRec *ph = LineNew(task, nullptr, 0);
    if (!ph)
        return nullptr;
    LineSetType(ph, LINE_TEXT);
    // It goes in front of the first selected line and so outside the selection, which is why the
    // deletion does not take it away.
    TaskInsertLine(task, first, ph);
    return ph;
}

bool NeedsConversion(TaskRec *task, const Clip &c) { return IsEbcdicFile(task) != c.ebcdic; }

// A new data line of the bytes, converted in the scratch buffer when the character sets differ.
LineRec *NewDataLine(TaskRec *task, const Clip &c, const char *text, int32_t len, std::string *scratch)
{
    if (NeedsConversion(task, c)) {
        // The conversion works in place, so it runs on a copy and the clipboard text stays
        // unchanged. The buffer is passed in so that its memory can be reused from line to line.
        scratch->assign(text, (size_t)len);
        SelectConvertCharset(task, scratch->data(), len, c.ebcdic);
        text = scratch->data();
    }
    LineRec *l = LineNew(task, text, len);
    if (!l)
        return nullptr;
    LineSetType(l, LINE_TEXT);
    if (IsEbcdicFile(task))
        LineSetEbcdic(l, 1);
    if (len > 0)
        LineColorize(task, l);
    return l;
}

// The line the pasted lines go before: the data line of a hex row, the line below the Top of Data.
LineRec *LinesTarget(TaskRec *task, const Dest &d)
{
    if (d.before)
        return d.before;
    LineRec *t = TaskGetCursorLine(task);
    if (!t)
        return TaskGetLastLine(task);
    if (LineGetType(t) == LINE_TOF)
        return ListNextAs(t);
    // Steps back from a hex row to its data line; inserting at the row itself would separate the
    // line from its hex rows.
    while (t && (LineGetType(t) == LINE_HEX1 || LineGetType(t) == LINE_HEX2 || LineGetType(t) == LINE_HEXSEP))
        t = ListPrevAs(t);
    return t;
}

// The cursor on the line, scrolling so that it is the last row when it is below the frame.
void CursorOnLine(TaskRec *task, LineRec *line)
{
    TaskBuildFrame(task);
    int32_t row = TaskRowOfLine(task, line);
    if (row == 0 && line) {
        int32_t rows = TaskFrameRows(task);
        LineRec *top = line;
        // Walks up counting visible lines, with the target as the first. For 20 rows it passes 19
        // visible lines, which puts the target on row 20, or stops earlier at the start of the
        // list.
        for (int32_t n = 1; n < rows && ListPrevAs(top);) {
            top = ListPrevAs(top);
            if (LineIsVisible(top))
                n++;
        }
        TaskSetTopLine(task, top);
        row = TaskRowOfLine(task, line);
    }
    if (row > 0)
        TaskSetCursorRow(task, row);
}

int PasteLines(TaskRec *task, const Clip &c, const Dest &d)
{
    // The target stays the same for the whole paste. Each new line goes directly before it, so the
    // lines keep their clipboard order.
    LineRec *target = LinesTarget(task, d);
    int32_t savedLeft = TaskGetLeftCol(task);
    TaskSetLeftCol(task, 0);
    TaskSetCursorCol(task, TaskGetLcmdCols(task) + 1);
    int32_t lrecl = TaskGetMaxRecLen(task);
    const FileProf *p = TaskGetProfile(task);
    bool numberNow = p && p->NumberAuto == 2 && p->NumberType != 0;
    bool folded = false;
    const std::string &t = c.text;
    std::string scratch;
    size_t pos = 0;
    while (pos < t.size()) {
        size_t stop = pos;
        // Stops at CR followed by the line feed of the clipboard's character set. A CR alone stays
        // in the text as data.
        while (stop < t.size() && !(t[stop] == kCr && stop + 1 < t.size() && t[stop + 1] == c.lf))
            stop++;
        size_t len = stop - pos;
        // The body runs at least once, so two line ends in a row produce an empty data line. A
        // text of 200 bytes with a maximum record length of 80 becomes pieces of 80, 80 and 40.
        do {
            int32_t piece = (int32_t)(len > (size_t)lrecl ? (size_t)lrecl : len);
            if (len > (size_t)lrecl && !folded) {
                SessMsg(Sess(task), "SELECT150",
                        "Clipboard contains lines longer than max rec length for receiving file, they will be folded.");
                folded = true;
            }
            LineRec *l = NewDataLine(task, c, t.data() + pos, piece, &scratch);
            if (!l)
                return -1;
            TaskInsertLine(task, target, l);
            if (numberNow)
                LineRenumber(task, l);
            // The hex rows are also inserted before the target and so end up right behind the line
            // just added.
            if (TaskIsHexView(task))
                TaskInsertHexRows(task, target, 1);
            pos += (size_t)piece;
            len -= (size_t)piece;
        } while (len > 0);
        // Skips the line end. After a last line without one, the position passes the size and ends
        // the loop; a line end that closes the text adds no extra empty line.
        pos = stop + 2;
    }
    LcmdRenumberIfFull(task);
    TaskSetLeftCol(task, savedLeft);
    CursorOnLine(task, target);
    return 0;
}

int PasteStream(TaskRec *task, Clip *c)
{
    LineRec *line = TaskGetCursorLine(task);
    if (!IsText(line)) {
        SessMsg(Sess(task), "SELECT145", "Not allowed to paste stream into non-text line.");
        return -1;
    }
    // A cursor outside the data, such as in the line command area, inserts at the start of the
    // line.
    int32_t col = TaskIsCursorInData(task) ? TaskGetCursorDataCol(task) : 1;
    int32_t n = (int32_t)c->text.size();
    SelectConvertCharset(task, c->text.data(), n, c->ebcdic);
    if (CharInsertString(task, line, c->text.data(), col, n) != 0)
        return -1;
    // The cursor goes behind the inserted text. If that is screen column 95 of 80, the view moves
    // 15 columns to the right and the cursor stands on column 80.
    int32_t screen = TaskScreenColFromDataCol(task, col + n), cols = SessGetScreenCols(Sess(task));
    if (screen > cols) {
        TaskSetLeftCol(task, TaskGetLeftCol(task) + screen - cols);
        screen = cols;
    }
    TaskSetCursorCol(task, screen);
    return 0;
}

} // namespace

int SelectCopyStream(TaskRec *task, LineRec *first, LineRec *last)
{
    return CopyStream(task, first, last) == COPY_DONE ? 0 : -1;
}

int SelectCopyBlock(TaskRec *task, LineRec *first, LineRec *last, int32_t startCol, int32_t endCol)
{
    return CopyBlock(task, first, last, startCol, endCol) == COPY_DONE ? 0 : -1;
}

int SelectCopy(TaskRec *task)
{
    return CopySelection(task) == COPY_DONE ? 0 : -1;
}

void SelectCut(TaskRec *task)
{
    if (TaskIsBrowse(task)) {
        SessMsg(Sess(task), "SELECT117", "In BROWSE, no modify allowed");
        return;
    }
    // Only what the clipboard took is deleted: a failed copy deletes nothing.
    int rc = CopySelection(task);
    if (rc == COPY_NO_CLIPBOARD)
        SessMsg(Sess(task), "SELECT245", "Selection size exceeds available clipboard memory, can not copy.");
    if (rc != COPY_DONE)
        return;
    // Read before the deletion, which clears the selection mode. A block copy took hidden lines as
    // well, so a block cut may delete from them too.
    bool keepHidden = TaskGetSelMode(task) != SELECT_BLOCK && OnlyVisible(task);
    SelectDeleteKeeping(task, keepHidden);
}

int SelectPaste(TaskRec *task, const char *mode)
{
    if (TaskIsBrowse(task)) {
        SessMsg(Sess(task), "SELECT120", "In BROWSE, no modify allowed");
        return -1;
    }
    FileLoadRest(task);
    PasteKind kind = ParsePasteMode(task, mode);
    Clip c;
    if (!ReadClip(task, &c))
        return -1;
    // Without a mode the text itself decides: one CR LF pair makes it a paste of lines. LINE
    // forces lines even without a line end, and STREAM flattens them in MakeStream.
    bool lines = kind == PASTE_LINES || (kind == PASTE_AS_IS && HasLineEnd(c));
    if (!lines)
        MakeStream(&c);
    Dest d;
    if (CheckDestination(task, !lines, &d) != 0 || (!lines && CheckStream(task, c) != 0))
        return -1;
    // The paste is known to run: only now does the selection go.
    UndoGroupGuard group(task);
    LineRec *placeholder = nullptr;
    if (TaskHasSelection(task)) {
        // Must come before the deletion, because it finds its place through the selection record.
        placeholder = InsertPlaceholder(task);
        SelectDelete(task);
        if (d.fromAB && !TaskGetDestA(task) && !TaskGetDestB(task))
            d.before = nullptr; // the destination line went with the selection
    }
    // The A or B command is used up by this paste: its text, its destination and its count are
    // cleared so that the next paste does not go there again.
    if (LineRec *a = TaskGetDestA(task)) {
        LineSetCommand(task, a, "");
        TaskSetDestA(task, nullptr);
        TaskSetCountA(task, 0);
    } else if (LineRec *b = TaskGetDestB(task)) {
        LineSetCommand(task, b, "");
        TaskSetDestB(task, nullptr);
        TaskSetCountB(task, 0);
    }
    // The result is kept and not returned at once, so the placeholder is removed and the screen
    // redrawn after a failed paste too.
    int rc = lines ? PasteLines(task, c, d) : PasteStream(task, &c);
    if (placeholder) {
        TaskDeleteLine(task, placeholder, 1, 1, 0);
        if (TaskGetCursorRow(task) > 1)
            TaskSetCursorRow(task, TaskGetCursorRow(task) - 1);
    }
    TaskBuildFrame(task);
    TaskSetRefresh(task, 1);
    TaskSetRepaint(task, 1);
    if (TaskGetEditWnd(task))
        PlatSetFocus(TaskGetEditWnd(task));
    return rc;
}

void SelectConvertCharset(TaskRec *task, char *buf, int32_t length, int fromEbcdic)
{
    // Converts just when the file and the bytes differ in character set; otherwise the buffer is
    // left as it is. The display character set chooses between the IBM PC and ISO 8859 tables.
    // Source and target are the same buffer, so the length stays the same.
    bool ebcdicFile = IsEbcdicFile(task);
    bool ibmpc = TaskGetCharsetDisplay(task) == CHARSET_IBMPC;
    if (ebcdicFile && !fromEbcdic) {
        if (ibmpc)
            CharsetIbmpcToEbcdic(nullptr, buf, buf, length);
        else
            CharsetIso8859ToEbcdic(nullptr, buf, buf, length);
    } else if (!ebcdicFile && fromEbcdic) {
        if (ibmpc)
            CharsetEbcdicToIbmpc(nullptr, buf, buf, length);
        else
            CharsetEbcdicToIso8859(nullptr, buf, buf, length);
    }
}
