// Line record: one line of a task (data or special) and the small operations on it.
#pragma once

#include <cstdint>
#include "core/List.h"

struct TaskRec;

// Kind of a line. Only LINE_TEXT lines are file data; a new line has type 0
// until its creator sets one.
enum LineType : uint8_t {
    LINE_NONE = 0,
    LINE_TOF = 1,      // top of data, "*** Top of File ***"
    LINE_BOF = 2,      // bottom of data
    LINE_BNDS = 3,
    LINE_COLS = 4,
    LINE_EXCLUDED = 5, // excluded-lines marker
    LINE_HEX1 = 6,     // hex view: high digits
    LINE_HEX2 = 7,     // hex view: low digits
    LINE_HEXSEP = 8,   // hex view: separator
    LINE_MASK = 9,
    LINE_NOTE = 10,
    LINE_TABS = 11,
    LINE_TEXT = 12,
    LINE_PACKED = 13,  // a run of loaded records not yet made lines (core/LinePack.h); never handed out
};

// What few lines have: colour attributes, the display copy of EBCDIC text, a
// typed line command, a label and an excluded-lines count. They live in one
// side record, made on first need and dropped once it holds nothing, so the
// line record of an ordinary line stays small.
struct LineExtra {
    char *colorBuf;   // one attribute byte per text position, capacity bytes
    char *displayBuf; // ASCII copy of EBCDIC text, capacity bytes
    int32_t colorSize;   // bytes of colorBuf (the text capacity)
    int32_t displaySize; // bytes of displayBuf
    int32_t excludedCount;
    char command[10];    // nine characters, blank-padded, NUL
    char label[10];      // nine characters, blank-padded, NUL; blank first = none
};

// Flag bits of LineRec::flags.
enum LineFlag : uint16_t {
    LF_EBCDIC = 1 << 0,
    LF_FINDHIT = 1 << 1,
    LF_VISIBLE = 1 << 2,
    LF_SEQNUMERIC = 1 << 3,
    LF_ERROR = 1 << 4,
    LF_HEXROW1 = 1 << 5,
    LF_HEXROW2 = 1 << 6,
    LF_INSPENDING = 1 << 7,
    LF_CHANGED = 1 << 8,
    LF_JOURNALED = 1 << 9,
    LF_FROMCOLS = 1 << 10,
    LF_FROMNOTE = 1 << 11,
    LF_HELDBYUNDO = 1 << 12, // referenced by an undo entry: never freed while the journal lives
    LF_SHAREDTEXT = 1 << 13, // text lies in a block of the task's file text (LineNewShared): not freed alone
    LF_SHAREDCOLOR = 1 << 14, // colour buffer shared with other lines (LineShareColorBuf): written only once made own
};

// One line, from the task's line pool. Kept compact (48 bytes) because a
// large file holds a million of them. Invariants: length <= capacity; text is
// null exactly when capacity is 0; a colour buffer, when present, has the
// text buffer's capacity; with LF_SHAREDTEXT the text is the line's own bytes
// of a file-text block (writable in place up to capacity, never freed alone:
// growing copies it into a buffer of its own). Reach the fields through the
// accessors below.
struct LineRec {
    ListNode links;
    char *text;          // not NUL-terminated
    LineExtra *extra;    // null while the line has none of the side record's fields
    int32_t recNum;
    uint16_t capacity;   // 0..MAX_REC_LEN
    uint16_t length;     // 0..capacity
    uint16_t selStart;   // 1-based first selected column; 0 none
    uint16_t selEnd;     // column after the last selected one; LINE_SEL_TO_END = to end
    uint8_t type;        // LineType
    uint8_t pad;
    uint16_t flags;      // LineFlag bits
};
static_assert(sizeof(LineRec) == 48, "a million lines: every byte of the record counts");

// The longest record of a file and the longest text of a line, in bytes.
constexpr int32_t MAX_REC_LEN = 64000;
enum { LINE_SEL_TO_END = MAX_REC_LEN }; // a selection end that means "to the end of the line"
enum LineCaseMode { LineToUpper = 1, LineToLower = 2 };

// Plain accessors.
int32_t LineGetRecNum(const LineRec *line);
void LineSetRecNum(LineRec *line, int32_t n);
int32_t LineGetExcludedCount(const LineRec *line);
int32_t LineGetCapacity(const LineRec *line);
int32_t LineGetLength(const LineRec *line);
// Sets the length, clamped to 0..capacity.
void LineSetLength(LineRec *line, int32_t n);
int32_t LineGetType(const LineRec *line);
void LineSetType(LineRec *line, int32_t type);
int32_t LineGetSelStart(const LineRec *line);
int32_t LineGetSelEnd(const LineRec *line);
// Sets the start and clears the end; a null line is ignored.
void LineSetSelStart(LineRec *line, int32_t col);
// Sets the end when a start is set and col >= start, otherwise clears both.
void LineSetSelEnd(LineRec *line, int32_t col);
char *LineGetText(const LineRec *line);
char *LineGetColorBuf(const LineRec *line);
// The nine-character fields, blank-padded and NUL-terminated; nine blanks when unset.
const char *LineGetCommand(const LineRec *line);
const char *LineGetLabel(const LineRec *line);

// The visible flag; an excluded-lines marker also counts as hidden while the
// session's current task hides markers.
int LineIsVisible(const LineRec *line);
int LineIsError(const LineRec *line);
int LineIsFindHit(const LineRec *line);
int LineIsHexRow1(const LineRec *line);
int LineIsHexRow2(const LineRec *line);
// 1 for the rows that follow a line in hex view (LINE_HEX1, LINE_HEX2, LINE_HEXSEP).
int LineIsHexViewRow(const LineRec *line);
int LineIsInsertPending(const LineRec *line);
int LineIsChanged(const LineRec *line);
int LineIsSeqChecked(const LineRec *line);
int LineIsJournaled(const LineRec *line);
int LineIsEbcdic(const LineRec *line);
int LineIsFromCols(const LineRec *line);
int LineIsFromNote(const LineRec *line);
// 1 while an undo entry refers to the line (it is not freed while the journal lives).
int LineIsHeldByUndo(const LineRec *line);
void LineSetVisible(LineRec *line, int on);
void LineSetError(LineRec *line, int on);
void LineSetFindHit(LineRec *line, int on);
void LineSetHexRow1(LineRec *line, int on);
void LineSetHexRow2(LineRec *line, int on);
void LineSetInsertPending(LineRec *line, int on);
void LineSetChanged(LineRec *line, int on);
void LineSetSeqChecked(LineRec *line, int on);
void LineSetJournaled(LineRec *line, int on);
void LineSetEbcdic(LineRec *line, int on);
void LineSetFromCols(LineRec *line, int on);
void LineSetFromNote(LineRec *line, int on);

// A zero-filled line from the task's line pool: both fixed fields nine
// blanks (no side record), visible, type 0; with len > 0 the text is copied in. Null on failure.
LineRec *LineNew(TaskRec *task, const char *text, int32_t len);
// A line (as LineNew) whose text is not copied: text points at len bytes of a
// block from TaskAllocFileText, which the line keeps as its text of capacity
// len. len < 1 gives a line without text. Null on failure.
LineRec *LineNewShared(TaskRec *task, char *text, int32_t len);
// For a line without buffers: len < 1 leaves it empty; otherwise a buffer of
// len bytes, filled from text (or length 0 when text is null). 0 or -1.
int LineInitText(TaskRec *task, LineRec *line, const char *text, int32_t len);
// Frees the line's text, colour and display buffers; capacity and length
// become 0. Command, label and excluded count stay.
void LineFreeBuffers(TaskRec *task, LineRec *line);
// Frees the buffers and the side record and returns the record to the pool;
// null is ignored.
void LineFree(TaskRec *task, LineRec *line);
// A new line with the same text, type, EBCDIC flag, excluded count, find hit
// and colours. Visibility and fixed fields are left to the caller.
LineRec *LineCopy(TaskRec *task, const LineRec *line);
// Grows the text (and colour) buffer to at least n bytes, keeping the text.
// The old text stays untouched when the new buffer cannot be had: -1.
int LineIncreaseLength(TaskRec *task, LineRec *line, int32_t n);
void LineAllocColorBuf(TaskRec *task, LineRec *line);
void LineFreeColorBuf(TaskRec *task, LineRec *line);
// The line's colour buffer, made its own to write into: a buffer it shares
// is copied first. Null when it has none or no memory was left.
char *LineOwnColorBuf(TaskRec *task, LineRec *line);
// A line without a colour buffer takes a share of from's, which holds the
// colours it is to show (the same capacity): many lines highlighted alike
// cost one buffer. 0, or -1 when it cannot (it then still has none).
int LineShareColorBuf(TaskRec *task, LineRec *line, LineRec *from);
// Extends the line to n characters with the charset blank (text and mask
// lines) or " ". 0, or -1 when the buffer cannot grow.
int LinePadToLength(TaskRec *task, LineRec *line, int32_t n);
// Pads a LINE_TEXT line to the profile's MaxRecLen; other types: "LINE72".
void LinePadToMaxRecLen(TaskRec *task, LineRec *line);
// RECFM V text lines only: drops trailing charset blanks.
void LineStripTrailingPad(TaskRec *task, LineRec *line);
// Copies a line command into the prefix field, cut to the prefix width ("LINE135").
void LineSetCommand(TaskRec *task, LineRec *line, const char *command);
// Sets or clears the label. A line does not name its task: the side record
// comes from the pool of the current session's task that holds the line.
void LineSetLabel(LineRec *line, const char *label);
int LineHasCommand(const LineRec *line);
int LineHasLabel(const LineRec *line);
int LineLabelEquals(const LineRec *line, const char *label);
// Makes the text of an excluded-lines marker for count lines in width columns.
void LineSetExcludedText(TaskRec *task, LineRec *line, int32_t width, int32_t count);
// Sets the count of lines a marker stands for, without its text: a text made
// for another count goes. The frame makes a marker's missing text (with
// LineSetExcludedText) when it puts the marker on a screen row.
void LineSetExcludedCount(TaskRec *task, LineRec *line, int32_t count);
// The text to show: for EBCDIC text and mask lines a fresh ASCII copy
// (reallocated on every call), otherwise the text itself.
char *LineGetDisplayText(TaskRec *task, LineRec *line);
// Reorders texts among lines without copying bytes: to[i] receives the text
// buffer that from[i] held (`from` is a permutation of `to`). Colours and
// display copies are dropped for the caller to make again. Labels, commands,
// flags and types stay with their lines.
void LinesPermuteText(TaskRec *task, LineRec *const *to, LineRec *const *from, int32_t n);
// Upper- or lower-cases the text within the bounds (mode LineToUpper/LineToLower).
void LineCaseConvert(TaskRec *task, LineRec *line, int mode);
// The line carrying a label (".ZF", ".ZL", ".ZC" reserved); null when none.
LineRec *LineFindLabel(TaskRec *task, const char *label);
