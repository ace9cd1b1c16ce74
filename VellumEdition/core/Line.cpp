// Line record: accessors and the small operations on one line of a task.
#include "core/Line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Arena.h"
#include "core/Charset.h"
#include "core/LinePack.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/TaskRec.h"
#include "core/Undo.h"

namespace {

// Width of the command and label fields. Buffers hold one byte more for the terminator:
// comparisons look at nine bytes, while copies move ten so that the terminator travels with the
// field.
constexpr int32_t kFixedField = 9;
constexpr char kUnsetField[kFixedField + 1] = "         "; // the command or label of a line without one

int HasFlag(const LineRec *line, uint16_t bit) { return line && (line->flags & bit) ? 1 : 0; }

// Sets or clears one bit and leaves the other flags as they are. A null line is ignored here, and
// HasFlag reads it as 0, so the one-line flag accessors built on these two need no null check of
// their own.
void PutFlag(LineRec *line, uint16_t bit, int on)
{
    if (!line)
        return;
    if (on)
        line->flags = static_cast<uint16_t>(line->flags | bit);
    else
        line->flags = static_cast<uint16_t>(line->flags & ~bit);
}

void BlankField(char *field)
{
    std::memcpy(field, kUnsetField, sizeof kUnsetField);
}

bool IsBlankByte(char c) { return c == ' ' || c == '\0'; }

bool FieldIsUnset(const char *field) { return std::memcmp(field, kUnsetField, kFixedField) == 0; }

// The line's side record, made (zero-filled, both fields unset) on first need; null when memory ran out.
LineExtra *ExtraOf(TaskRec *task, LineRec *line)
{
    if (!line->extra) {
        line->extra = reinterpret_cast<LineExtra *>(TaskAllocText(task, sizeof(LineExtra)));
        if (line->extra) {
            BlankField(line->extra->command);
            BlankField(line->extra->label);
        }
    }
    return line->extra;
}

// Frees only the record itself. Colour and display buffers still hanging on it would be lost, so
// callers release those first: TrimExtra checks for them, and LineFree runs LineFreeBuffers
// beforehand.
void DropExtra(TaskRec *task, LineRec *line)
{
    TaskFreeText(task, reinterpret_cast<char *>(line->extra), sizeof(LineExtra));
    line->extra = nullptr;
}

// Drops the side record once it holds nothing.
void TrimExtra(TaskRec *task, LineRec *line)
{
    const LineExtra *x = line->extra;
    if (x && !x->colorBuf && !x->displayBuf && x->excludedCount == 0 && FieldIsUnset(x->command) &&
        FieldIsUnset(x->label))
        DropExtra(task, line);
}

// Puts a nine-character field into the side record; an unset field needs none.
void PutField(TaskRec *task, LineRec *line, char (LineExtra::*field)[kFixedField + 1],
              const char (&value)[kFixedField + 1])
{
    if (!line->extra && FieldIsUnset(value))
        return;
    LineExtra *x = ExtraOf(task, line);
    if (!x)
        return;
    std::memcpy(x->*field, value, kFixedField + 1);
    TrimExtra(task, line);
}

// Zero counts as nothing to store, like a blank field, so the record exists only while the count,
// a buffer or a field needs it.
void PutExcludedCount(TaskRec *task, LineRec *line, int32_t count)
{
    if (!line->extra && count == 0)
        return;
    if (LineExtra *x = ExtraOf(task, line)) {
        x->excludedCount = count;
        TrimExtra(task, line);
    }
}

// The task whose line pool holds the line: the current session's current
// task first, then its others. Null when none does.
TaskRec *OwnerOf(const LineRec *line)
{
    SessionRec *sess = SessGetCurrent();
    if (!sess)
        return nullptr;
    TaskRec *cur = SessGetCurTask(sess);
    if (cur && ArenaHolds(TaskGetLineArena(cur), line))
        return cur;
    for (TaskRec *t = SessGetFirstTask(sess); t; t = ListNextAs(t))
        if (t != cur && ArenaHolds(TaskGetLineArena(t), line))
            return t;
    return nullptr;
}

// A shared colour buffer lies after a count of the lines sharing it.
constexpr int32_t kShareHeader = 8;

int32_t &ShareCount(char *colors) { return *reinterpret_cast<int32_t *>(colors - kShareHeader); }

// Gives up the line's hold on its colour buffer; the fields are the caller's.
void ReleaseColors(TaskRec *task, LineRec *line)
{
    char *colors = line->extra->colorBuf;
    int32_t size = line->extra->colorSize;
    if (!HasFlag(line, LF_SHAREDCOLOR))
        TaskFreeText(task, colors, size);
    else if (--ShareCount(colors) == 0)
        TaskFreeText(task, colors - kShareHeader, size + kShareHeader);
    PutFlag(line, LF_SHAREDCOLOR, 0);
}

// Clears both fields before trimming, because TrimExtra keeps the record as long as it sees a
// colour buffer. The record may be gone on return.
void FreeColor(TaskRec *task, LineRec *line)
{
    if (!line->extra || !line->extra->colorBuf)
        return;
    ReleaseColors(task, line);
    line->extra->colorBuf = nullptr;
    line->extra->colorSize = 0;
    TrimExtra(task, line);
}

void FreeDisplay(TaskRec *task, LineRec *line)
{
    if (!line->extra || !line->extra->displayBuf)
        return;
    TaskFreeText(task, line->extra->displayBuf, line->extra->displaySize);
    line->extra->displayBuf = nullptr;
    line->extra->displaySize = 0;
    TrimExtra(task, line);
}

// Gives the text buffer back, unless it lies in a file-text block (which
// dies with the task); the line has no text afterwards.
void DropText(TaskRec *task, LineRec *line)
{
    if (line->text && !(line->flags & LF_SHAREDTEXT))
        TaskFreeText(task, line->text, line->capacity);
    line->text = nullptr;
    line->flags = static_cast<uint16_t>(line->flags & ~LF_SHAREDTEXT);
}

int IsEbcdicFile(const TaskRec *task) { return TaskGetCharsetFile(task) == CHARSET_EBCDIC; }

// A reserved ".Z" label: the line it stands for, or null.
LineRec *ReservedLabelLine(TaskRec *task, const char *label)
{
    if (!std::strcmp(label, ".ZF") || !std::strcmp(label, ".ZFIRST"))
        return TaskGetDataLine(task, 1);
    if (!std::strcmp(label, ".ZL") || !std::strcmp(label, ".ZLAST")) {
        for (LineRec *l = TaskGetLastLine(task); l; l = ListPrevAs(l))
            if (l->type == LINE_TEXT)
                return l;
        return nullptr;
    }
    if (!std::strcmp(label, ".ZC") || !std::strcmp(label, ".ZCSR")) {
        LineRec *cursor = TaskGetCursorLine(task);
        return cursor ? cursor : TaskGetTopLine(task);
    }
    return nullptr;
}

} // namespace

int32_t LineGetRecNum(const LineRec *line) { return line->recNum; }
void LineSetRecNum(LineRec *line, int32_t n) { line->recNum = n; }
int32_t LineGetExcludedCount(const LineRec *line) { return line->extra ? line->extra->excludedCount : 0; }
int32_t LineGetCapacity(const LineRec *line) { return line->capacity; }
int32_t LineGetLength(const LineRec *line) { return line->length; }
// Clamps to 0..capacity, so with a capacity of 80 a request for 100 gives 80. The text is not
// touched: raising the length exposes whatever bytes the buffer already holds there.
void LineSetLength(LineRec *line, int32_t n)
{
    line->length = static_cast<uint16_t>(std::clamp<int32_t>(n, 0, line->capacity));
}
int32_t LineGetType(const LineRec *line) { return line->type; }
void LineSetType(LineRec *line, int32_t type) { line->type = static_cast<uint8_t>(type); }
int32_t LineGetSelStart(const LineRec *line) { return line->selStart; }
int32_t LineGetSelEnd(const LineRec *line) { return line->selEnd; }

// Begins a new selection: the old end is dropped, so LineSetSelEnd must follow to complete it.
// Column 0 means no selection.
void LineSetSelStart(LineRec *line, int32_t col)
{
    if (!line)
        return;
    line->selStart = static_cast<uint16_t>(std::clamp<int32_t>(col, 0, LINE_SEL_TO_END));
    line->selEnd = 0;
}

void LineSetSelEnd(LineRec *line, int32_t col)
{
    if (!line)
        return;
    // The end counts only after a start and not before it. With a start of 5, an end of 9 gives
    // 5..9 and an end of 5 selects one column, while an end of 3 clears both. Ends beyond
    // LINE_SEL_TO_END are cut to it.
    if (line->selStart > 0 && col >= line->selStart) {
        line->selEnd = static_cast<uint16_t>(std::min<int32_t>(col, LINE_SEL_TO_END));
    } else {
        line->selStart = 0;
        line->selEnd = 0;
    }
}

char *LineGetText(const LineRec *line) { return line->text; }
char *LineGetColorBuf(const LineRec *line) { return line->extra ? line->extra->colorBuf : nullptr; }
// The result is not null: a line without a side record yields the common blank field. Otherwise
// the pointer goes into the record and becomes stale once a later call trims it. LineGetLabel
// works the same way.
const char *LineGetCommand(const LineRec *line) { return line->extra ? line->extra->command : kUnsetField; }
const char *LineGetLabel(const LineRec *line) { return line->extra ? line->extra->label : kUnsetField; }

int LineIsVisible(const LineRec *line)
{
    if (!line)
        return 0;
    // Marker lines keep their LF_VISIBLE flag while the current task hides markers; the setting
    // overrides the flag here, so switching it does not require a pass over the lines.
    if (line->type == LINE_EXCLUDED) {
        TaskRec *cur = SessGetCurTask(SessGetCurrent());
        if (cur && TaskHidesMarkers(cur))
            return 0;
    }
    return HasFlag(line, LF_VISIBLE);
}

int LineIsError(const LineRec *line) { return HasFlag(line, LF_ERROR); }
int LineIsFindHit(const LineRec *line) { return HasFlag(line, LF_FINDHIT); }
int LineIsHexRow1(const LineRec *line) { return HasFlag(line, LF_HEXROW1); }
int LineIsHexRow2(const LineRec *line) { return HasFlag(line, LF_HEXROW2); }
// Goes by the line's type, which marks the rows of the hex view themselves, whereas LineIsHexRow1
// and LineIsHexRow2 test flag bits.
int LineIsHexViewRow(const LineRec *line)
{
    return line && (line->type == LINE_HEX1 || line->type == LINE_HEX2 || line->type == LINE_HEXSEP);
}
int LineIsInsertPending(const LineRec *line) { return HasFlag(line, LF_INSPENDING); }
int LineIsChanged(const LineRec *line) { return HasFlag(line, LF_CHANGED); }
int LineIsSeqChecked(const LineRec *line) { return HasFlag(line, LF_SEQNUMERIC); }
int LineIsJournaled(const LineRec *line) { return HasFlag(line, LF_JOURNALED); }
int LineIsEbcdic(const LineRec *line) { return HasFlag(line, LF_EBCDIC); }
int LineIsFromCols(const LineRec *line) { return HasFlag(line, LF_FROMCOLS); }
int LineIsFromNote(const LineRec *line) { return HasFlag(line, LF_FROMNOTE); }
int LineIsHeldByUndo(const LineRec *line) { return HasFlag(line, LF_HELDBYUNDO); }
void LineSetVisible(LineRec *line, int on)
{
    // The session's generation moves only when visibility really changes, so setting the same
    // state again leaves it alone. The argument is reduced to 0 or 1 because HasFlag returns just
    // these. The comparison must come before PutFlag, which would make both sides equal.
    if (line && HasFlag(line, LF_VISIBLE) != (on ? 1 : 0))
        SessBumpVisibleGen(SessGetCurrent());
    PutFlag(line, LF_VISIBLE, on);
}
void LineSetError(LineRec *line, int on) { PutFlag(line, LF_ERROR, on); }
void LineSetFindHit(LineRec *line, int on) { PutFlag(line, LF_FINDHIT, on); }
void LineSetHexRow1(LineRec *line, int on) { PutFlag(line, LF_HEXROW1, on); }
void LineSetHexRow2(LineRec *line, int on) { PutFlag(line, LF_HEXROW2, on); }
void LineSetInsertPending(LineRec *line, int on) { PutFlag(line, LF_INSPENDING, on); }
void LineSetChanged(LineRec *line, int on) { PutFlag(line, LF_CHANGED, on); }
void LineSetSeqChecked(LineRec *line, int on) { PutFlag(line, LF_SEQNUMERIC, on); }
void LineSetJournaled(LineRec *line, int on) { PutFlag(line, LF_JOURNALED, on); }
void LineSetEbcdic(LineRec *line, int on) { PutFlag(line, LF_EBCDIC, on); }
void LineSetFromCols(LineRec *line, int on) { PutFlag(line, LF_FROMCOLS, on); }
void LineSetFromNote(LineRec *line, int on) { PutFlag(line, LF_FROMNOTE, on); }

// With a null text and a positive len the line gets a buffer of that capacity but length 0. With
// len below 1 it has no buffer at all. A failed text allocation gives the record back, so the
// caller gets a whole line or null.
LineRec *LineNew(TaskRec *task, const char *text, int32_t len)
{
    LineRec *line = TaskAllocLineRec(task);
    if (!line)
        return nullptr;
    line->flags = LF_VISIBLE;
    if (len > 0 && LineInitText(task, line, text, len) != 0) {
        TaskFreeLineRec(task, line);
        return nullptr;
    }
    return line;
}

// The line points straight into the caller's file-text block instead of copying, and LF_SHAREDTEXT
// keeps DropText from freeing a piece of that block. The block must therefore outlive the line's
// use of it. A null text or a len outside 1..MAX_REC_LEN gives an empty line rather than a
// failure.
LineRec *LineNewShared(TaskRec *task, char *text, int32_t len)
{
    if (len < 1 || len > MAX_REC_LEN || !text)
        return LineNew(task, nullptr, 0);
    LineRec *line = TaskAllocLineRec(task);
    if (!line)
        return nullptr;
    line->flags = LF_VISIBLE | LF_SHAREDTEXT;
    line->text = text;
    line->capacity = static_cast<uint16_t>(len);
    line->length = static_cast<uint16_t>(len);
    return line;
}

// Overwrites the text pointer without freeing what was there, so the line must have no text of its
// own when this is called. On -1 the line is unchanged.
int LineInitText(TaskRec *task, LineRec *line, const char *text, int32_t len)
{
    if (len < 1) {
        line->text = nullptr;
        line->capacity = 0;
        line->length = 0;
        return 0;
    }
    char *buf = TaskAllocText(task, len);
    if (!buf)
        return -1;
    line->text = buf;
    line->capacity = static_cast<uint16_t>(len);
    line->length = text ? static_cast<uint16_t>(len) : 0;
    if (text)
        std::memcpy(buf, text, len);
    return 0;
}

// Colours and display copy go before the text, each of which may trim the side record away; the
// helpers check for that. A label, command or excluded count keeps the record alive, so LineFree
// drops it separately.
void LineFreeBuffers(TaskRec *task, LineRec *line)
{
    if (!line)
        return;
    FreeColor(task, line);
    FreeDisplay(task, line);
    DropText(task, line);
    line->capacity = 0;
    line->length = 0;
}

void LineFree(TaskRec *task, LineRec *line)
{
    if (!line)
        return;
    LineFreeBuffers(task, line);
    if (line->extra)
        DropExtra(task, line);
    TaskFreeLineRec(task, line);
}

// Copies text, type, excluded count and colours, but of the flags only LF_EBCDIC and LF_FINDHIT,
// and neither label nor command. The copy's capacity is the source's length, not its capacity, so
// spare room is lost. Colours are always copied into a private buffer, even when the source shares
// its own; if that allocation fails the copy just has none.
LineRec *LineCopy(TaskRec *task, const LineRec *line)
{
    LineRec *copy = LineNew(task, line->text, line->length);
    if (!copy)
        return nullptr;
    copy->type = line->type;
    PutFlag(copy, LF_EBCDIC, HasFlag(line, LF_EBCDIC));
    PutFlag(copy, LF_FINDHIT, HasFlag(line, LF_FINDHIT));
    if (HasFlag(line, LF_FINDHIT))
        task->findHits++; // one more highlighted line for the search commands to clear
    PutExcludedCount(task, copy, LineGetExcludedCount(line));
    const char *colors = LineGetColorBuf(line);
    if (colors && copy->capacity > 0) {
        LineAllocColorBuf(task, copy);
        char *dst = LineGetColorBuf(copy);
        if (dst)
            std::memcpy(dst, colors, std::min<int32_t>(copy->capacity, line->extra->colorSize));
    }
    return copy;
}

// Grows the capacity to n and leaves the length as it is; a line already large enough is
// untouched. Text from a file-text block moves into a buffer of the line's own, and shared colours
// become private. Pointers to the old text or colours are stale after a successful growth.
int LineIncreaseLength(TaskRec *task, LineRec *line, int32_t n)
{
    if (!line) {
        SessMsg(TaskGetSession(task), "LINE70", "LineIncreaseLength(), NULL line pointer");
        return -1;
    }
    if (line->capacity >= n)
        return 0;
    // The new buffers are had before anything is given up, so a failure
    // leaves the line exactly as it was.
    char *text = TaskAllocText(task, n);
    if (!text)
        return -1;
    char *oldColors = LineGetColorBuf(line);
    char *colors = nullptr;
    if (oldColors) {
        colors = TaskAllocText(task, n);
        if (!colors) {
            TaskFreeText(task, text, n);
            return -1;
        }
    }
    int32_t keep = line->length;
    if (keep > 0) {
        std::memcpy(text, line->text, keep);
        if (colors)
            std::memcpy(colors, oldColors, std::min<int32_t>(keep, line->extra->colorSize));
    }
    DropText(task, line);
    line->text = text;
    line->capacity = static_cast<uint16_t>(n);
    if (colors) {
        ReleaseColors(task, line);
        line->extra->colorBuf = colors;
        line->extra->colorSize = n;
    }
    return 0;
}

// Makes a buffer as large as the capacity, unless the line has no capacity or already has colours.
// Failure is not reported, so callers look at LineGetColorBuf afterwards, as LineCopy does.
void LineAllocColorBuf(TaskRec *task, LineRec *line)
{
    if (!line || line->capacity == 0 || LineGetColorBuf(line))
        return;
    char *colors = TaskAllocText(task, line->capacity);
    if (!colors)
        return;
    LineExtra *extra = ExtraOf(task, line);
    if (!extra) {
        TaskFreeText(task, colors, line->capacity);
        return;
    }
    extra->colorBuf = colors;
    extra->colorSize = line->capacity;
}

void LineFreeColorBuf(TaskRec *task, LineRec *line)
{
    if (line)
        FreeColor(task, line);
}

// To be called before writing colours, since a shared buffer would change for the other lines too.
// A null result means either that the line has no colours or that memory ran out; in the second
// case it still holds the shared buffer.
char *LineOwnColorBuf(TaskRec *task, LineRec *line)
{
    char *colors = LineGetColorBuf(line);
    if (!colors || !HasFlag(line, LF_SHAREDCOLOR))
        return colors;
    int32_t size = line->extra->colorSize;
    char *own = TaskAllocText(task, size);
    if (!own)
        return nullptr;
    std::memcpy(own, colors, static_cast<size_t>(size));
    ReleaseColors(task, line);
    line->extra->colorBuf = own;
    return own;
}

int LineShareColorBuf(TaskRec *task, LineRec *line, LineRec *from)
{
    char *colors = LineGetColorBuf(from);
    int32_t size = line->capacity;
    // Sharing needs a line without colours whose capacity equals the size of the source's buffer,
    // because each holder later frees the block using its own colorSize. The size limit leaves
    // room for the 8-byte header within MAX_REC_LEN.
    if (line == from || LineGetColorBuf(line) || !colors || size == 0 || from->extra->colorSize != size ||
        size > MAX_REC_LEN - kShareHeader)
        return -1;
    if (!HasFlag(from, LF_SHAREDCOLOR)) {
        char *block = TaskAllocText(task, size + kShareHeader);
        if (!block)
            return -1;
        std::memcpy(block + kShareHeader, colors, static_cast<size_t>(size));
        TaskFreeText(task, colors, size);
        colors = block + kShareHeader;
        ShareCount(colors) = 1;
        from->extra->colorBuf = colors;
        PutFlag(from, LF_SHAREDCOLOR, 1);
    }
    LineExtra *extra = ExtraOf(task, line);
    if (!extra)
        return -1;
    ShareCount(colors)++;
    extra->colorBuf = colors;
    extra->colorSize = size;
    PutFlag(line, LF_SHAREDCOLOR, 1);
    return 0;
}

// Fills from the old length to n with the task's pad character for this line: length 3 and n 8
// write five bytes from offset 3. A longer line is not cut. On -1 the line is unchanged.
int LinePadToLength(TaskRec *task, LineRec *line, int32_t n)
{
    if (!line || line->length >= n)
        return 0;
    if (LineIncreaseLength(task, line, n) != 0)
        return -1;
    std::memset(line->text + line->length, TaskPadCharFor(task, line), n - line->length);
    line->length = static_cast<uint16_t>(n);
    return 0;
}

void LinePadToMaxRecLen(TaskRec *task, LineRec *line)
{
    if (!line || line->type != LINE_TEXT) {
        SessMsg(TaskGetSession(task), "LINE72",
                "ERROR: function 'LinePadToMaxRecLen()' can only be applied to line type TEXT.");
        return;
    }
    LinePadToLength(task, line, TaskGetMaxRecLen(task));
}

// Applies only to text lines of tasks with record format V. The capacity stays, so the line can be
// padded again without a new buffer; a line of nothing but blanks ends with length 0.
void LineStripTrailingPad(TaskRec *task, LineRec *line)
{
    if (!line || line->type != LINE_TEXT || TaskGetRecfm(task) != 'V')
        return;
    char blank = TaskBlankChar(task);
    while (line->length > 0 && line->text[line->length - 1] == blank)
        line->length--;
}

void LineSetCommand(TaskRec *task, LineRec *line, const char *command)
{
    if (!line || !command)
        return;
    char field[kFixedField + 1];
    BlankField(field);
    // A configured width of 0 stands for 7, and other values are held within 0..9 so the copy fits
    // the field. With a width of 6, an eight-character command keeps its first six, the rest of
    // the field stays blank, and LINE135 is reported.
    int32_t width = TaskGetLcmdCols(task);
    if (width == 0)
        width = 7;
    width = std::clamp<int32_t>(width, 0, kFixedField);
    int32_t len = static_cast<int32_t>(std::strlen(command));
    std::memcpy(field, command, std::min(len, width));
    PutField(task, line, &LineExtra::command, field);
    if (len > width)
        SessMsgf(TaskGetSession(task), "LINE135",
                 "Line command '%s' truncated to max width for line command field.", command);
}

// A null or blank label removes the label, and a longer one is cut to nine characters without a
// message. No task is passed in, so the owner is looked up; for a line no task of the session
// holds, the label is stored only if a side record already exists.
void LineSetLabel(LineRec *line, const char *label)
{
    if (!line)
        return;
    char field[kFixedField + 1];
    BlankField(field);
    if (label)
        std::memcpy(field, label, std::min<size_t>(std::strlen(label), kFixedField));
    if (!line->extra && FieldIsUnset(field))
        return;
    if (TaskRec *owner = OwnerOf(line))
        PutField(owner, line, &LineExtra::label, field);
    else if (line->extra) // no pool to give the side record back to: it stays
        std::memcpy(line->extra->label, field, sizeof field);
}

int LineHasCommand(const LineRec *line)
{
    const char *command = LineGetCommand(line);
    for (int i = 0; i < kFixedField; i++)
        if (!IsBlankByte(command[i]))
            return 1;
    return 0;
}

int LineHasLabel(const LineRec *line) { return IsBlankByte(LineGetLabel(line)[0]) ? 0 : 1; }

// The whole label must match: .A does not equal a stored .AB, because the byte after the match is
// not blank. Lengths over nine are refused first, so own[len] reaches at most the terminator at
// index 9.
int LineLabelEquals(const LineRec *line, const char *label)
{
    if (!line || !label)
        return 0;
    const char *own = LineGetLabel(line);
    if (own[0] == '\0')
        return 0;
    size_t len = std::strlen(label);
    if (len > kFixedField || std::strncmp(own, label, len) != 0)
        return 0;
    return IsBlankByte(own[len]) ? 1 : 0;
}

// A changed count makes the old marker text wrong, so the buffers are freed before the new count
// is stored. An unchanged count keeps them.
void LineSetExcludedCount(TaskRec *task, LineRec *line, int32_t count)
{
    if (!line || LineGetExcludedCount(line) == count)
        return;
    LineFreeBuffers(task, line);
    PutExcludedCount(task, line, count);
}

void LineSetExcludedText(TaskRec *task, LineRec *line, int32_t width, int32_t count)
{
    if (!line || LineIncreaseLength(task, line, 256) != 0)
        return;
    char marker[64];
    int32_t tlen = std::snprintf(marker, sizeof(marker), " %d lines excluded ", count);
    int32_t w = std::min<int32_t>(width, 256);
    int32_t spare = w - tlen;
    // Dashes are used only when at least one fits on each side. For 12 lines and a width of 72 the
    // marker takes 19 characters, spare is 53 and half is 26, which leaves 26 dashes before it and
    // 27 after.
    if (spare >= 2) {
        int32_t half = spare / 2;
        std::memset(line->text, '-', w);
        std::memcpy(line->text + half, marker, tlen);
        line->length = static_cast<uint16_t>(w);
    } else {
        std::memcpy(line->text, marker, tlen);
        line->length = static_cast<uint16_t>(tlen);
    }
    // Stored directly, since LineSetExcludedCount would free the text just built.
    PutExcludedCount(task, line, count);
}

// Returns the line's own text when no translation is needed, and also when memory runs out, in
// which case it is still EBCDIC. Otherwise the result is a fresh copy owned by the side record,
// valid until the next call for this line or until its buffers are freed. Only length bytes are
// translated, so callers must go by the length.
char *LineGetDisplayText(TaskRec *task, LineRec *line)
{
    if (line->length == 0 || (line->type != LINE_TEXT && line->type != LINE_MASK) ||
        !IsEbcdicFile(task))
        return line->text;
    FreeDisplay(task, line);
    char *display = TaskAllocText(task, line->capacity);
    if (!display)
        return line->text;
    LineExtra *extra = ExtraOf(task, line);
    if (!extra) {
        TaskFreeText(task, display, line->capacity);
        return line->text;
    }
    extra->displayBuf = display;
    extra->displaySize = line->capacity;
    SessionRec *sess = TaskGetSession(task);
    if (TaskGetCharsetDisplay(task) == CHARSET_IBMPC)
        CharsetEbcdicToIbmpc(sess, line->text, display, line->length);
    else
        CharsetEbcdicToIso8859(sess, line->text, display, line->length);
    return display;
}

void LineCaseConvert(TaskRec *task, LineRec *line, int mode)
{
    if (!line || line->length == 0)
        return;
    if (SessIsUndoOn(TaskGetSession(task)))
        UndoSaveLine(task, line);
    // The bounds are 1-based columns and are cut to the text: bounds 3..80 on a line of length 5
    // convert columns 3 to 5. A left bound below 1 counts as 1.
    int32_t left = TaskGetBoundLeft(task);
    int32_t right = std::min<int32_t>(TaskGetBoundRight(task), line->length);
    if (left > line->length)
        return;
    bool ebcdic = IsEbcdicFile(task);
    for (int32_t col = std::max(left, 1); col <= right; col++) {
        unsigned char c = static_cast<unsigned char>(line->text[col - 1]);
        if (ebcdic)
            c = mode == LineToUpper ? EbcToUpper(c) : EbcToLower(c);
        else if (mode == LineToUpper && c >= 'a' && c <= 'z')
            c = static_cast<unsigned char>(c - 'a' + 'A');
        else if (mode == LineToLower && c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        line->text[col - 1] = static_cast<char>(c);
    }
}

LineRec *LineFindLabel(TaskRec *task, const char *label)
{
    if (!label || label[0] != '.')
        return nullptr;
    // Labels beginning with .Z are answered without searching the lines, so one stored on a line
    // under such a name is not found here.
    if (label[1] == 'Z')
        return ReservedLabelLine(task, label);
    // Packed records carry no label: the walk passes their runs without
    // making them lines.
    for (ListNode *n = TaskGetLineList(task)->first; n; n = n->next) {
        LineRec *l = reinterpret_cast<LineRec *>(n);
        if (!LineIsPacked(l) && LineLabelEquals(l, label))
            return l;
    }
    return nullptr;
}

// Gives to[i] the text of from[i]; the records stay in place with their labels, commands and other
// flags. Both arrays must hold the same lines, each once, or a buffer would end up with two owners
// or none.
void LinesPermuteText(TaskRec *task, LineRec *const *to, LineRec *const *from, int32_t n)
{
    if (n <= 0)
        return;
    constexpr int32_t kAhead = 16; // records read ahead: the sources lie anywhere in memory
    struct Text {
        char *text;
        uint16_t capacity, length;
        uint16_t shared; // LF_SHAREDTEXT goes with the text
    };
    // The texts are gathered before any is written, because the same lines are source and target.
    // With to A, B, C and from C, A, B, a single pass would overwrite A before B had read it.
    std::vector<Text> texts(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; i++) {
        if (i + kAhead < n)
            __builtin_prefetch(from[i + kAhead]);
        LineRec *line = from[i];
        texts[i] = {line->text, line->capacity, line->length, static_cast<uint16_t>(line->flags & LF_SHAREDTEXT)};
        // Colours and display copies are made again for the new texts.
        if (line->extra) {
            FreeColor(task, line);
            FreeDisplay(task, line);
        }
    }
    for (int32_t i = 0; i < n; i++) {
        LineRec *line = to[i];
        line->text = texts[i].text;
        line->capacity = texts[i].capacity;
        line->length = texts[i].length;
        // LF_SEQNUMERIC is cleared because it was set for the text that has left, while
        // LF_SHAREDTEXT must follow its buffer so that DropText later treats it rightly.
        line->flags = static_cast<uint16_t>((line->flags & ~(LF_SEQNUMERIC | LF_SHAREDTEXT)) | texts[i].shared);
    }
}
