// Packed lines: records of a loaded file kept as places in the block they
// were read into, without a line record each, until something reaches them.
//
// A large file holds a million records, and most of them are never looked
// at one by one: a line record for each would cost more memory than the
// file's own bytes allow. The loader therefore appends the records that lie
// whole in a read block to a packed run, one node in the task's line list that
// stands for many lines. Walking the list (ListNextAs, ListPrevAs, ListFirstAs
// and ListLastAs on LineRec, or LineNextOf and LinePrevOf) makes the packed
// record it reaches a line of its own before handing it out, exactly the line
// the loader would have made. No caller ever sees a run: every line pointer
// handed out is an ordinary line that stays where it is.
#pragma once

#include <cstdint>
#include "core/Line.h"

struct TaskRec;

// Appends a record of len bytes (0 for an empty one) that lies whole in a
// block from TaskAllocFileText at the end of the task's lines, as the text
// line LineNewShared would make of it with the record number and EBCDIC
// flag given. It joins the run at the end of the list when it follows that
// run's last record in the same block. 0, or -1 when memory ran out.
int LinePackAppend(TaskRec *task, char *text, int32_t len, int32_t recNum, int ebcdic);
// Loading adds no more records for now: a run left holding a single record
// becomes that record's line (a run costs more than one line).
void LinePackEnd(TaskRec *task);

// A run's first (last) packed record made a line, linked just before (after)
// the run; an emptied run leaves the list. Null when no memory was left for
// the line: the task then refuses to be saved, as its walks may have ended
// short.
LineRec *LinePackTakeFirst(LineRec *run);
LineRec *LinePackTakeLast(LineRec *run);
// The packed record holding the byte at `at` (or, when `at` lies between two
// records, the record after it) made a line. The records before it go to a
// new run before the line; those after it stay packed in the run, after the
// line. Null when no memory was left (as LinePackTakeFirst).
LineRec *LinePackTakeAt(LineRec *run, const char *at);
// The run's packed record i (0 .. LinePackCount - 1) made a line, the
// records before it and after it kept as LinePackTakeAt keeps them. Null
// when no memory was left (as LinePackTakeFirst).
LineRec *LinePackTakeIndex(LineRec *run, int32_t i);
// Every record of a run made a line, in place of the run. The first of
// them, or null when no memory was left (as LinePackTakeFirst).
LineRec *LinePackTakeAll(LineRec *run);
// The bytes a save writes for the run's packed records: each record's text
// followed by the endLen bytes at end (0..2). LinePackCopySize tells how
// many; LinePackCopyOut puts them at out and returns that count, or -1 when
// a record must be shaped first (shorter than minLen, or ending with the
// byte strip; -1 for none): out then holds nothing of use.
int32_t LinePackCopySize(const LineRec *run, int32_t endLen);
int32_t LinePackCopyOut(const LineRec *run, char *out, const uint8_t *end, int32_t endLen, int32_t minLen,
                        int strip);
// Gives a run's packed records new texts: record i becomes a copy of the
// lens[i] bytes at texts[i] (LinePackCount of them), laid one after another
// in new file-text blocks, each followed by a NUL as the loader leaves them.
// The run becomes as many runs, in its place, as those blocks need; record
// numbers and the EBCDIC flag stay with the places. 0, or -1 when memory ran
// out: the run then keeps its old texts and the task refuses to be saved.
int LinePackRefill(LineRec *run, const char *const *texts, const int32_t *lens);
// Numbers the run's packed records from first on.
void LinePackSetRecNum(LineRec *run, int32_t first);
// Records still packed in a run.
int32_t LinePackCount(const LineRec *run);
// Whether a run's records are excluded: a run's records are all shown or all
// hidden, and a record made a line takes the run's visibility. Hiding or
// showing a run hides or shows its records without making them lines; loading
// never adds records to a hidden run.
int LinePackIsHidden(const LineRec *run);
void LinePackSetHidden(LineRec *run, int hidden);
// The record number of the last record still packed in a run.
int32_t LinePackLastRecNum(const LineRec *run);
// The length of the longest record still packed in a run (0 for none).
int32_t LinePackLongest(const LineRec *run);
// The text of the run's packed record i (0 .. LinePackCount - 1): *len bytes.
const char *LinePackRecord(const LineRec *run, int32_t i, int32_t *len);
// The bytes from the text of a run's first packed record to the end of its
// last one's, the line ends between them included: every packed text lies
// within them. *n receives their number.
const char *LinePackBytes(const LineRec *run, int32_t *n);

inline bool LineIsPacked(const LineRec *node) { return node->type == LINE_PACKED; }

// The node after (before) a node of a line list, runs included as they are:
// for walks that handle a run's records together without making them lines.
inline LineRec *LineNodeAfter(const LineRec *node) { return reinterpret_cast<LineRec *>(node->links.next); }
inline LineRec *LineNodeBefore(const LineRec *node) { return reinterpret_cast<LineRec *>(node->links.prev); }

// The line after (before) a line, as LineNextOf (LinePrevOf) gives it, but
// hidden runs of packed records passed over whole, none of their records made
// a line: for walks that look for shown lines only. Null at the end.
LineRec *LineNextPastHidden(const LineRec *line);
LineRec *LinePrevPastHidden(const LineRec *line);

// The line after (before) the line in its list, a packed record made a line
// first; null at the end. What ListNextAs (ListPrevAs) does on lines, inline
// for the long walks of the search commands.
inline LineRec *LineNextOf(const LineRec *line)
{
    LineRec *next = reinterpret_cast<LineRec *>(line->links.next);
    return next && LineIsPacked(next) ? LinePackTakeFirst(next) : next;
}

inline LineRec *LinePrevOf(const LineRec *line)
{
    LineRec *prev = reinterpret_cast<LineRec *>(line->links.prev);
    return prev && LineIsPacked(prev) ? LinePackTakeLast(prev) : prev;
}
