// Packed runs of loaded records, and the walks of line lists that unpack them.
#include "core/LinePack.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include "core/Arena.h"
#include "core/List.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/TaskRec.h"

namespace {

// A run: records lying one after the other in one read block, each known by
// where its text ends. Record i (head <= i < used) begins where record i - 1
// ends plus the gap between them (its line end, the same throughout a run);
// the record at head begins at `start`. Offsets fit 16 bits because a block
// holds at most TASK_FILE_TEXT_MAX bytes.
struct LinePack {
    LineRec node;      // the run's place in the task's lines: type LINE_PACKED, nothing else set
    TaskRec *task;
    char *base;        // the block the records lie in
    uint16_t *ends;    // per record, the offset just past its text; cap entries
    int32_t firstRec;  // record number of the record at head
    uint16_t head;     // first record still packed
    uint16_t used;     // records appended and not taken from the end
    uint16_t cap;
    uint16_t start;    // offset of the text of the record at head
    uint8_t gap;       // valid once gapKnown
    uint8_t gapKnown;
    uint8_t ebcdic;
    uint8_t hidden;    // every packed record is excluded (hidden), not shown
};

// A walk that has made this many packed records lines is likely to go on
// through the file: the memory for the lines of the rest is then mapped
// ahead in one piece (ArenaReserve), as a load does for its text.
constexpr int32_t LONG_WALK = 65536;

// Runs grow their offsets from a few to a recycled arena piece's worth.
constexpr uint16_t FIRST_CAP = 16;
constexpr uint16_t MAX_CAP = 512;
constexpr int32_t MAX_OFFSET = 0xFFFF;

LinePack *PackOf(LineRec *node) { return reinterpret_cast<LinePack *>(node); }
const LinePack *PackOf(const LineRec *node) { return reinterpret_cast<const LinePack *>(node); }

int32_t Packed(const LinePack *p) { return p->used - p->head; }

int32_t StartOf(const LinePack *p, int32_t i) { return i == p->head ? p->start : p->ends[i - 1] + p->gap; }

// Unpacking moves no line among the shown lines, so the list's generation,
// which tells the shown-line cache that lines came or went, stays.
void LinkBefore(ListHead *lines, LineRec *before, LineRec *line)
{
    uint32_t gen = lines->gen;
    if (before)
        ListInsertBefore(lines, AsListNode(before), AsListNode(line));
    else
        ListAppend(lines, AsListNode(line));
    lines->gen = gen;
}

// Returns the memory of a run that is in no list.
void Discard(Arena *arena, LinePack *p)
{
    ArenaFree(arena, p->ends, p->cap * int32_t(sizeof(uint16_t)));
    ArenaFree(arena, p, int32_t(sizeof(LinePack)));
}

void FreeRun(TaskRec *task, LinePack *p)
{
    uint32_t gen = task->lines.gen;
    ListRemove(&task->lines, AsListNode(&p->node));
    task->lines.gen = gen;
    if (task->packTail == &p->node)
        task->packTail = nullptr;
    Discard(task->lineArena, p);
}

// The line of record i: the text line the loader makes of a record that
// stays where it was read.
LineRec *MakeLine(LinePack *p, int32_t i)
{
    int32_t start = StartOf(p, i);
    LineRec *line = LineNewShared(p->task, p->base + start, p->ends[i] - start);
    if (!line) {
        p->task->linesLost = 1;
        p->task->saveable = 0;
        return nullptr;
    }
    LineSetType(line, LINE_TEXT);
    if (p->ebcdic)
        LineSetEbcdic(line, 1);
    // Born hidden in a hidden run: no line changed its visibility.
    if (p->hidden)
        line->flags = uint16_t(line->flags & ~LF_VISIBLE);
    LineSetRecNum(line, p->firstRec + (i - p->head));
    TaskRec *task = p->task;
    if (++task->packTakes % LONG_WALK == 0)
        ArenaReserve(task->lineArena, int64_t(task->packedExtra) * int64_t(sizeof(LineRec)));
    return line;
}

// One record fewer in the run: the count moves from the run to the list, and
// an emptied run goes.
void Dropped(LinePack *p)
{
    if (Packed(p) > 0)
        p->task->packedExtra--;
    else
        FreeRun(p->task, p);
}

// Whether the record can join the run: the run ends the list, has room, and
// the record is the next one, lying after the run's last record in its block.
bool Joins(const LinePack *p, const char *text, int32_t len, int32_t recNum, int ebcdic)
{
    if (p->task->lines.last != &p->node.links || p->used == MAX_CAP || Packed(p) < 1 || p->hidden)
        return false;
    if (recNum != p->firstRec + Packed(p) || (ebcdic != 0) != (p->ebcdic != 0))
        return false;
    uintptr_t at = reinterpret_cast<uintptr_t>(text), base = reinterpret_cast<uintptr_t>(p->base);
    if (at < base || at - base + uintptr_t(len) > uintptr_t(MAX_OFFSET))
        return false;
    int32_t gap = int32_t(at - base) - p->ends[p->used - 1];
    return gap >= 0 && gap <= 255 && (!p->gapKnown || gap == p->gap);
}

bool Grow(TaskRec *task, LinePack *p)
{
    uint16_t cap = uint16_t(p->cap * 2);
    auto *ends = static_cast<uint16_t *>(ArenaAlloc(task->lineArena, cap * int32_t(sizeof(uint16_t))));
    if (!ends)
        return false;
    std::memcpy(ends, p->ends, p->used * sizeof(uint16_t));
    ArenaFree(task->lineArena, p->ends, p->cap * int32_t(sizeof(uint16_t)));
    p->ends = ends;
    p->cap = cap;
    return true;
}

int Join(TaskRec *task, LinePack *p, char *text, int32_t len)
{
    if (p->used == p->cap && !Grow(task, p))
        return -1;
    int32_t at = int32_t(text - p->base);
    if (!p->gapKnown) {
        p->gap = uint8_t(at - p->ends[p->used - 1]);
        p->gapKnown = 1;
    }
    p->ends[p->used++] = uint16_t(at + len);
    task->packedExtra++;
    // A line more in the task, as an appended line would be: the shown-line
    // cache must count it.
    task->lines.gen++;
    return 0;
}

// A run not yet linked, for records in the block from base on, with room
// for cap of them. Null when no memory was left.
LinePack *NewRun(TaskRec *task, char *base, uint16_t cap, uint8_t ebcdic)
{
    auto *p = static_cast<LinePack *>(ArenaAlloc(task->lineArena, int32_t(sizeof(LinePack))));
    if (!p)
        return nullptr;
    p->ends = static_cast<uint16_t *>(ArenaAlloc(task->lineArena, cap * int32_t(sizeof(uint16_t))));
    if (!p->ends) {
        ArenaFree(task->lineArena, p, int32_t(sizeof(LinePack)));
        return nullptr;
    }
    p->node.type = LINE_PACKED;
    p->task = task;
    p->base = base;
    p->cap = cap;
    p->ebcdic = ebcdic;
    return p;
}

int Begin(TaskRec *task, char *text, int32_t len, int32_t recNum, int ebcdic)
{
    LinePack *p = NewRun(task, text, FIRST_CAP, ebcdic ? 1 : 0);
    if (!p)
        return -1;
    p->ends[0] = uint16_t(len);
    p->used = 1;
    p->firstRec = recNum;
    ListAppend(&task->lines, AsListNode(&p->node));
    task->packTail = &p->node;
    return 0;
}

// A new run, not yet linked, of the run's records before `to` (the run
// keeps them until the caller moves its head). It is never appended to, so
// its offsets get no room to grow. Null when no memory was left.
LinePack *SplitFront(const LinePack *p, int32_t to)
{
    int32_t n = to - p->head;
    LinePack *front = NewRun(p->task, p->base, uint16_t((n + 3) & ~3), p->ebcdic);
    if (!front)
        return nullptr;
    std::memcpy(front->ends, p->ends + p->head, size_t(n) * sizeof(uint16_t));
    front->used = uint16_t(n);
    front->start = p->start;
    front->firstRec = p->firstRec;
    front->gap = p->gap;
    front->gapKnown = p->gapKnown;
    front->hidden = p->hidden;
    return front;
}

} // namespace

int LinePackAppend(TaskRec *task, char *text, int32_t len, int32_t recNum, int ebcdic)
{
    if (len < 0 || len > MAX_REC_LEN || !text)
        return -1;
    if (task->packTail && Joins(PackOf(task->packTail), text, len, recNum, ebcdic))
        return Join(task, PackOf(task->packTail), text, len);
    LinePackEnd(task);
    return Begin(task, text, len, recNum, ebcdic);
}

void LinePackEnd(TaskRec *task)
{
    if (task->packTail && LinePackCount(task->packTail) == 1)
        LinePackTakeFirst(task->packTail);
    task->packTail = nullptr;
}

LineRec *LinePackTakeFirst(LineRec *run)
{
    LinePack *p = PackOf(run);
    LineRec *line = MakeLine(p, p->head);
    if (!line)
        return nullptr;
    LinkBefore(&p->task->lines, run, line);
    int32_t end = p->ends[p->head];
    p->head++;
    p->firstRec++;
    if (Packed(p) > 0)
        p->start = uint16_t(end + p->gap);
    Dropped(p);
    return line;
}

LineRec *LinePackTakeLast(LineRec *run)
{
    LinePack *p = PackOf(run);
    LineRec *line = MakeLine(p, p->used - 1);
    if (!line)
        return nullptr;
    LinkBefore(&p->task->lines, reinterpret_cast<LineRec *>(run->links.next), line);
    p->used--;
    Dropped(p);
    return line;
}

namespace {

// Record i (head <= i, or past the last one for the last) made a line.
LineRec *TakeRecord(LineRec *run, int32_t i)
{
    LinePack *p = PackOf(run);
    if (i <= p->head)
        return LinePackTakeFirst(run);
    if (i >= p->used - 1)
        return LinePackTakeLast(run);
    // The few records before it move to a run of their own; the run, with
    // its room, keeps those after it.
    LinePack *front = SplitFront(p, i);
    if (!front)
        return nullptr;
    LineRec *line = MakeLine(p, i);
    if (!line) {
        Discard(p->task->lineArena, front);
        return nullptr;
    }
    ListHead *lines = &p->task->lines;
    LinkBefore(lines, run, &front->node);
    LinkBefore(lines, run, line);
    int32_t end = p->ends[i];
    p->firstRec += i + 1 - p->head;
    p->head = uint16_t(i + 1);
    p->start = uint16_t(end + p->gap);
    // Three nodes now stand for the run's records: two fewer counted in runs.
    p->task->packedExtra -= 2;
    return line;
}

} // namespace

LineRec *LinePackTakeAt(LineRec *run, const char *at)
{
    LinePack *p = PackOf(run);
    // The first record whose text ends after the byte: the one holding it or,
    // for a byte between records, the next.
    int32_t off = int32_t(at - p->base);
    return TakeRecord(run, int32_t(std::upper_bound(p->ends + p->head, p->ends + p->used, off) - p->ends));
}

LineRec *LinePackTakeIndex(LineRec *run, int32_t i) { return TakeRecord(run, PackOf(run)->head + i); }

LineRec *LinePackTakeAll(LineRec *run)
{
    LineRec *first = nullptr;
    // The last take frees the run: it is not looked at after that.
    for (int32_t n = LinePackCount(run); n > 0; n--) {
        LineRec *line = LinePackTakeFirst(run);
        if (!line)
            return nullptr;
        if (!first)
            first = line;
    }
    return first;
}

namespace {

// A new run, not yet linked, of copies of the n texts, laid one after another
// in a new block of `bytes` bytes, each followed by a NUL where the block has
// room. Null when memory ran out.
LinePack *CopiedRun(const LinePack *old, int32_t firstRec, const char *const *texts, const int32_t *lens, int32_t n,
                    int32_t bytes)
{
    char *block = TaskAllocFileText(old->task, bytes);
    LinePack *p = block ? NewRun(old->task, block, uint16_t((n + 3) & ~3), old->ebcdic) : nullptr;
    if (!p)
        return nullptr;
    // The texts lie anywhere (a sort gathers them): each is fetched a few
    // copies ahead.
    constexpr int32_t kAhead = 8;
    for (int32_t i = 0; i < std::min(n, kAhead); i++)
        __builtin_prefetch(texts[i]);
    int32_t at = 0;
    for (int32_t i = 0; i < n; i++) {
        if (i + kAhead < n)
            __builtin_prefetch(texts[i + kAhead]);
        if (lens[i] > 0)
            std::memcpy(block + at, texts[i], size_t(lens[i]));
        at += lens[i];
        p->ends[i] = uint16_t(at);
        if (at < bytes)
            block[at] = 0;
        at++;
    }
    p->used = uint16_t(n);
    p->firstRec = firstRec;
    p->gap = 1;
    p->gapKnown = 1;
    // The records take the places of the old run's: hidden where it was hidden.
    p->hidden = old->hidden;
    return p;
}

} // namespace

int LinePackRefill(LineRec *run, const char *const *texts, const int32_t *lens)
{
    LinePack *old = PackOf(run);
    TaskRec *task = old->task;
    int32_t n = Packed(old);
    if (n < 1)
        return 0;
    // The copies go to blocks of at most TASK_FILE_TEXT_MAX bytes, as many
    // records each as a run holds; a record as long as a block gets no NUL.
    std::vector<LinePack *> runs;
    for (int32_t i = 0; i < n;) {
        int32_t j = i, bytes = 0;
        while (j < n && j - i < MAX_CAP && (j == i || bytes + lens[j] + 1 <= TASK_FILE_TEXT_MAX))
            bytes += lens[j++] + 1;
        LinePack *p = CopiedRun(old, old->firstRec + i, texts + i, lens + i, j - i,
                                std::min(bytes, TASK_FILE_TEXT_MAX));
        if (!p) {
            for (LinePack *made : runs)
                Discard(task->lineArena, made);
            task->linesLost = 1;
            task->saveable = 0;
            return -1;
        }
        runs.push_back(p);
        i = j;
    }
    for (LinePack *p : runs)
        LinkBefore(&task->lines, run, &p->node);
    // The records are counted in the new runs: one beyond each run's first.
    task->packedExtra += 1 - int32_t(runs.size());
    FreeRun(task, old);
    return 0;
}

int32_t LinePackCopySize(const LineRec *run, int32_t endLen)
{
    const LinePack *p = PackOf(run);
    int32_t n = Packed(p);
    return n > 0 ? p->ends[p->used - 1] - p->start - (n - 1) * p->gap + n * endLen : 0;
}

int32_t LinePackCopyOut(const LineRec *run, char *out, const uint8_t *end, int32_t endLen, int32_t minLen,
                        int strip)
{
    const LinePack *p = PackOf(run);
    int32_t n = Packed(p);
    if (n < 1)
        return 0;
    const char *base = p->base;
    int32_t start = p->start, at = 0;
    // With line ends as long as the gaps between the texts, the texts and
    // gaps go in one copy and only the ends are written over the gaps (the
    // loader leaves a NUL in the first byte of each).
    bool oneCopy = p->gap == endLen || n == 1;
    if (oneCopy) {
        int32_t bytes = p->ends[p->used - 1] - start;
        std::memcpy(out, base + start, size_t(bytes));
    }
    for (int32_t i = p->head; i < p->used; i++) {
        int32_t stop = p->ends[i], len = stop - start;
        if (len < minLen || (strip >= 0 && len > 0 && uint8_t(base[stop - 1]) == strip))
            return -1;
        if (!oneCopy && len > 0)
            std::memcpy(out + at, base + start, size_t(len));
        at += len;
        for (int32_t e = 0; e < endLen; e++)
            out[at++] = char(end[e]);
        start = stop + p->gap;
    }
    return at;
}

void LinePackSetRecNum(LineRec *run, int32_t first) { PackOf(run)->firstRec = first; }

int32_t LinePackCount(const LineRec *run) { return Packed(PackOf(run)); }

int LinePackIsHidden(const LineRec *run) { return PackOf(run)->hidden; }

void LinePackSetHidden(LineRec *run, int hidden)
{
    LinePack *p = PackOf(run);
    if (p->hidden == (hidden ? 1 : 0))
        return;
    p->hidden = hidden ? 1 : 0;
    // As LineSetVisible: the shown-line counts must be made again.
    SessBumpVisibleGen(SessGetCurrent());
}

int32_t LinePackLastRecNum(const LineRec *run)
{
    const LinePack *p = PackOf(run);
    return p->firstRec + Packed(p) - 1;
}

int32_t LinePackLongest(const LineRec *run)
{
    const LinePack *p = PackOf(run);
    int32_t longest = 0;
    for (int32_t i = p->head; i < p->used; i++)
        longest = std::max(longest, int32_t(p->ends[i] - StartOf(p, i)));
    return longest;
}

const char *LinePackRecord(const LineRec *run, int32_t i, int32_t *len)
{
    const LinePack *p = PackOf(run);
    int32_t start = StartOf(p, p->head + i);
    *len = p->ends[p->head + i] - start;
    return p->base + start;
}

const char *LinePackBytes(const LineRec *run, int32_t *n)
{
    const LinePack *p = PackOf(run);
    *n = Packed(p) > 0 ? p->ends[p->used - 1] - p->start : 0;
    return p->base + p->start;
}

LineRec *LineNextPastHidden(const LineRec *line)
{
    LineRec *next = LineNodeAfter(line);
    while (next && LineIsPacked(next) && LinePackIsHidden(next))
        next = LineNodeAfter(next);
    return next && LineIsPacked(next) ? LinePackTakeFirst(next) : next;
}

LineRec *LinePrevPastHidden(const LineRec *line)
{
    LineRec *prev = LineNodeBefore(line);
    while (prev && LineIsPacked(prev) && LinePackIsHidden(prev))
        prev = LineNodeBefore(prev);
    return prev && LineIsPacked(prev) ? LinePackTakeLast(prev) : prev;
}

template <> LineRec *ListFirstAs<LineRec>(const ListHead *list)
{
    auto *first = list ? reinterpret_cast<LineRec *>(list->first) : nullptr;
    return first && LineIsPacked(first) ? LinePackTakeFirst(first) : first;
}

template <> LineRec *ListLastAs<LineRec>(const ListHead *list)
{
    auto *last = list ? reinterpret_cast<LineRec *>(list->last) : nullptr;
    return last && LineIsPacked(last) ? LinePackTakeLast(last) : last;
}

template <> LineRec *ListNextAs<LineRec>(const LineRec *rec) { return rec ? LineNextOf(rec) : nullptr; }
template <> LineRec *ListPrevAs<LineRec>(const LineRec *rec) { return rec ? LinePrevOf(rec) : nullptr; }
