// SORT: reorders the data lines of a task, or of a label range, by column fields.
//
// The sort is stable and O(n * key length): keys are read eight bytes at a
// time into 64-bit words and ordered by a least-significant-byte radix sort;
// runs of equal words are refined by the next eight bytes. A descending field
// is the ascending order walked backwards, so equal keys come out in reverse
// relative order. Lines are never padded: a key byte past the end of a line
// reads as the blank, so every line keeps its own length and trailing blanks.
// Whole records move between lines as text buffers (no bytes are copied) and
// the undo journal follows them, so earlier changes stay undoable. Records
// still packed as the file was read stay packed: a sort of whole records by
// one field reads their texts where they lie, and each run gets the copies of
// its new records laid one after another, so that a large file sorts without
// a line record for each of its records and saves from memory read in order;
// the memory of the texts the runs held before is given back.
#include "commands/Sort.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "core/Line.h"
#include "core/LinePack.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/TaskHooks.h"
#include "core/Undo.h"
#include "files/FileLoad.h"
#include "platform/OS.h"
#include "platform/PlatWin.h"

namespace {

const int32_t kProgressStep = 5000; // records between progress titles and Esc checks

// NOT_PACKED: the range is left to the line-by-line sort.
enum LinesSortResult { SORTED = 0, TOO_FEW = 1, STOPPED = 2, NOT_PACKED = 3 };

// Gives a vector's memory back (assigning {} to it keeps its memory).
template <typename T> void GiveBack(std::vector<T> &v) { std::vector<T>().swap(v); }

// ---- Keys ---------------------------------------------------------------------

// The text of a record taking part: a line's, or a packed record's where it lies.
struct SortText {
    const char *text;
    int32_t len;
    int32_t slot; // a sort of packed records: the index of its line, -1 for a packed record
};

SortText TextOf(const LineRec *line) { return {LineGetText(line), LineGetLength(line), -1}; }

// Byte col (0-based) of the text's key view: the blank past its end.
inline uint8_t KeyByte(const SortText &t, int32_t col, uint8_t blank)
{
    return col < t.len ? static_cast<uint8_t>(t.text[col]) : blank;
}

inline uint8_t KeyByte(const LineRec *line, int32_t col, uint8_t blank) { return KeyByte(TextOf(line), col, blank); }

// count (1..8) key bytes from column col, big-endian in a word, zeros after them.
uint64_t KeyWord(const SortText &t, int32_t col, int32_t count, uint8_t blank)
{
    const uint8_t *text = reinterpret_cast<const uint8_t *>(t.text);
    uint64_t word = 0;
    if (count == 8 && col + 8 <= t.len) {
        for (int32_t i = 0; i < 8; i++)
            word = word << 8 | text[col + i];
        return word;
    }
    for (int32_t i = 0; i < 8; i++)
        word = word << 8 | (i < count ? KeyByte(t, col + i, blank) : 0u);
    return word;
}

// Whether two lines hold the same key in the field's columns.
bool SameKey(const LineRec *a, const LineRec *b, const SortField &f, uint8_t blank)
{
    for (int32_t col = f.start - 1; col < f.end; col++)
        if (KeyByte(a, col, blank) != KeyByte(b, col, blank))
            return false;
    return true;
}

// ---- Stable ordering ----------------------------------------------------------

struct Item {
    uint64_t key;
    uint32_t index; // into the group's lines
};

void InsertionSort(Item *items, size_t n)
{
    for (size_t i = 1; i < n; i++) {
        Item cur = items[i];
        size_t j = i;
        while (j > 0 && items[j - 1].key > cur.key) {
            items[j] = items[j - 1];
            j--;
        }
        items[j] = cur;
    }
}

// Stable sort of items[0..n) by key, one byte a pass from the lowest; a byte
// that is the same in every key costs no pass.
void RadixSort(Item *items, Item *tmp, size_t n)
{
    if (n < 48) {
        InsertionSort(items, n);
        return;
    }
    static_assert(sizeof(size_t) >= 4, "counts hold the item count");
    std::vector<size_t> counts(8 * 256, 0);
    for (size_t i = 0; i < n; i++)
        for (int b = 0; b < 8; b++)
            counts[b * 256 + ((items[i].key >> (8 * b)) & 0xFF)]++;
    Item *from = items, *to = tmp;
    for (int b = 0; b < 8; b++) {
        size_t *count = &counts[b * 256];
        if (count[(items[0].key >> (8 * b)) & 0xFF] == n)
            continue;
        size_t pos = 0;
        for (int v = 0; v < 256; v++) {
            size_t c = count[v];
            count[v] = pos;
            pos += c;
        }
        for (size_t i = 0; i < n; i++)
            to[count[(from[i].key >> (8 * b)) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != items)
        std::copy(from, from + n, items);
}

// The ascending, stable order of the texts' keys in columns start..end: the
// indexes into texts.
std::vector<uint32_t> AscendingOrder(const std::vector<SortText> &texts, const SortField &f, uint8_t blank)
{
    size_t n = texts.size();
    std::vector<Item> items(n), tmp(n);
    for (size_t i = 0; i < n; i++)
        items[i].index = static_cast<uint32_t>(i);
    int32_t keyLen = f.end - f.start + 1;
    struct Job {
        size_t lo, hi;
        int32_t offset;
    };
    std::vector<Job> jobs{{0, n, 0}};
    while (!jobs.empty()) {
        Job job = jobs.back();
        jobs.pop_back();
        int32_t count = std::min(8, keyLen - job.offset);
        for (size_t i = job.lo; i < job.hi; i++)
            items[i].key = KeyWord(texts[items[i].index], f.start - 1 + job.offset, count, blank);
        RadixSort(&items[job.lo], &tmp[job.lo], job.hi - job.lo);
        if (job.offset + 8 >= keyLen)
            continue;
        for (size_t lo = job.lo; lo < job.hi;) {
            size_t hi = lo + 1;
            while (hi < job.hi && items[hi].key == items[lo].key)
                hi++;
            if (hi - lo > 1)
                jobs.push_back({lo, hi, job.offset + 8});
            lo = hi;
        }
    }
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; i++)
        order[i] = items[i].index;
    return order;
}

// ---- Writing back ---------------------------------------------------------------

// The journal entries of lines whose records moved, as pairs (old line, new
// line) sorted by the old line; none when the journal is empty.
std::vector<std::pair<LineRec *, LineRec *>> JournaledMoves(TaskRec *task, const std::vector<LineRec *> &lines,
                                                           const std::vector<LineRec *> &sources)
{
    std::vector<std::pair<LineRec *, LineRec *>> moved;
    if (!UndoIsEmpty(task))
        for (size_t i = 0; i < lines.size(); i++)
            if (sources[i] != lines[i] && LineIsHeldByUndo(sources[i]))
                moved.emplace_back(sources[i], lines[i]);
    std::sort(moved.begin(), moved.end());
    return moved;
}

// The journal follows the records: its entries name their new lines. The
// new lines, sorted, go to *targets.
void RetargetJournal(TaskRec *task, const std::vector<std::pair<LineRec *, LineRec *>> &moved,
                     std::vector<LineRec *> *targets)
{
    if (moved.empty())
        return;
    std::vector<LineRec *> from, to;
    for (const auto &m : moved) {
        from.push_back(m.first);
        to.push_back(m.second);
    }
    UndoRetargetLines(task, from.data(), to.data(), static_cast<int32_t>(from.size()));
    *targets = to;
    std::sort(targets->begin(), targets->end());
}

// Whole records: each line takes the text of its source line; the journal's
// entries follow the texts they were made for.
void WriteWhole(TaskRec *task, const std::vector<LineRec *> &lines, const std::vector<LineRec *> &sources)
{
    auto moved = JournaledMoves(task, lines, sources);
    LinesPermuteText(task, lines.data(), sources.data(), static_cast<int32_t>(lines.size()));
    std::vector<LineRec *> targets;
    RetargetJournal(task, moved, &targets);
}

// Only columns left..right move; the columns outside stay with their lines.
// A line ends where its own bytes end: the blanks that stand in for a
// missing key byte are never kept beyond them.
void WriteFields(TaskRec *task, const SortBounds &b, const std::vector<LineRec *> &lines,
                 const std::vector<uint32_t> &from, uint8_t blank)
{
    size_t n = lines.size();
    int32_t left = std::max(b.left, 1), right = b.right, width = right - left + 1;
    if (width <= 0)
        return;
    std::vector<LineRec *> sources(n);
    for (size_t i = 0; i < n; i++)
        sources[i] = lines[from[i]];
    auto moved = JournaledMoves(task, lines, sources);
    std::vector<uint8_t> fields(n * static_cast<size_t>(width));
    std::vector<int32_t> lengths(n);
    for (size_t i = 0; i < n; i++) {
        lengths[i] = LineGetLength(lines[i]);
        for (int32_t c = 0; c < width; c++)
            fields[i * width + c] = KeyByte(lines[i], left - 1 + c, blank);
    }
    for (size_t i = 0; i < n; i++) {
        int32_t own = lengths[i], src = lengths[from[i]];
        int32_t fieldEnd = src > left - 1 ? std::min(src, right) : 0;
        int32_t len = own > right ? own : std::max(std::min(own, left - 1), fieldEnd);
        LineRec *line = lines[i];
        if (LineIncreaseLength(task, line, len) != 0)
            continue;
        char *text = LineGetText(line);
        for (int32_t c = own; c < std::min(left - 1, len); c++)
            text[c] = static_cast<char>(blank);
        for (int32_t c = left - 1; c < std::min(right, len); c++)
            text[c] = static_cast<char>(fields[from[i] * width + (c - left + 1)]);
        LineSetLength(line, len);
    }
    // The journal follows the moved columns; what stayed keeps its place.
    std::vector<LineRec *> targets;
    RetargetJournal(task, moved, &targets);
    UndoGraftColumns(task, targets.data(), static_cast<int32_t>(targets.size()), left, right);
}

// ---- One field ----------------------------------------------------------------

struct SortRun {
    TaskRec *task;
    SortBounds b;
    uint8_t blank;
    int32_t recordsSorted;
};

// At a progress point: shows the count and looks for Esc. Other keys typed
// meanwhile wait and are handled after the sort.
bool EscAtProgressPoint(TaskRec *task, int32_t recordsSorted)
{
    SessionRec *sess = TaskGetSession(task);
    char title[64];
    std::snprintf(title, sizeof title, "Records sorted:  %d", static_cast<int>(recordsSorted));
    SessSetTitle(sess, title);
    if (!PlatPollEsc())
        return false;
    SessMsg(sess, "SORT70", "Sort cancelled via ESC key, cancel out of edit to restore original file order.");
    return true;
}

bool TakesPart(const LineRec *line, int32_t filter)
{
    if (LineGetType(line) != LINE_TEXT)
        return false;
    if (filter == SORT_EXCLUDED)
        return !LineIsVisible(line);
    if (filter == SORT_SHOWN)
        return LineIsVisible(line);
    return true;
}

// Counts the n records of a group as they are taken in; every
// kProgressStep-th one (counting on across SORT commands) is a progress
// point. False when Esc stopped the sort at one.
bool TakeInRecords(SortRun &run, size_t n)
{
    int32_t progress = TaskGetSortProgress(run.task);
    for (size_t i = 0; i < n; i++) {
        run.recordsSorted++;
        if (++progress < kProgressStep)
            continue;
        progress = 0;
        if (EscAtProgressPoint(run.task, run.recordsSorted)) {
            TaskSetSortProgress(run.task, progress);
            return false;
        }
    }
    TaskSetSortProgress(run.task, progress);
    return true;
}

// The order of the texts by the field: ascending, or that walked backwards.
std::vector<uint32_t> FieldOrder(const SortRun &run, const std::vector<SortText> &texts, const SortField &f)
{
    std::vector<uint32_t> order = AscendingOrder(texts, f, run.blank);
    if (f.order == SORT_DESCENDING)
        std::reverse(order.begin(), order.end());
    return order;
}

// Whole records move: the bounds hold every data line whole.
bool WholeRecords(const SortBounds &b) { return b.left <= 1 && b.longest <= b.right; }

// Sorts one group of lines by the field and writes it back; false when Esc stopped it.
bool SortGroup(SortRun &run, const std::vector<LineRec *> &lines, const SortField &f)
{
    if (!TakeInRecords(run, lines.size()))
        return false;
    if (lines.size() < 2)
        return true;
    std::vector<SortText> texts(lines.size());
    for (size_t i = 0; i < lines.size(); i++)
        texts[i] = TextOf(lines[i]);
    std::vector<uint32_t> order = FieldOrder(run, texts, f);
    GiveBack(texts);
    if (WholeRecords(run.b)) {
        std::vector<LineRec *> sources(lines.size());
        for (size_t i = 0; i < lines.size(); i++)
            sources[i] = lines[order[i]];
        WriteWhole(run.task, lines, sources);
    } else {
        WriteFields(run.task, run.b, lines, order, run.blank);
    }
    if (TaskGetColorSpec(run.task))
        for (LineRec *line : lines)
            TaskColorizeLine(run.task, line);
    TaskSetModified(run.task, 1);
    return true;
}

bool SameEarlierKeys(const SortRun &run, const std::vector<SortField> &fields, size_t index, const LineRec *a,
                     const LineRec *b)
{
    for (size_t k = 0; k < index; k++)
        if (!SameKey(a, b, fields[k], run.blank))
            return false;
    return true;
}

// ---- Records still packed -------------------------------------------------------

// Calls visit(node) for each node from first to last (lines, never runs),
// runs of packed records included. The next node is found first, so visit
// may put others in place of a run.
template <typename Visit> void EachNode(LineRec *first, LineRec *last, Visit visit)
{
    for (ListNode *n = AsListNode(first); n;) {
        ListNode *next = n->next;
        LineRec *l = reinterpret_cast<LineRec *>(n);
        visit(l);
        if (l == last)
            break;
        n = next;
    }
}

// The records of a range, in line order, read where they lie; the lines
// among them are listed in `lines` (their slots).
struct RangeRecords {
    std::vector<SortText> texts;
    std::vector<LineRec *> lines;
    size_t runs = 0;
};

// Reads the records taking part. False when the range has no packed record
// (the line-by-line sort does the same) or a line that the undo journal
// holds (its entries must follow its text, which only that sort does).
bool CollectRange(LineRec *first, LineRec *last, RangeRecords &r)
{
    bool usable = true;
    EachNode(first, last, [&](LineRec *l) {
        if (!usable)
            return;
        if (LineIsPacked(l)) {
            r.runs++;
            for (int32_t i = 0, n = LinePackCount(l); i < n; i++) {
                SortText t{nullptr, 0, -1};
                t.text = LinePackRecord(l, i, &t.len);
                r.texts.push_back(t);
            }
        } else if (TakesPart(l, SORT_ALL)) {
            usable = !LineIsHeldByUndo(l);
            r.texts.push_back({LineGetText(l), LineGetLength(l), static_cast<int32_t>(r.lines.size())});
            r.lines.push_back(l);
        }
    });
    return usable && r.runs > 0;
}

// A line's own text, taken from it while the records move.
struct HeldText {
    char *text;
    uint16_t capacity, length;
    uint16_t shared; // LF_SHAREDTEXT goes with the text
};

// The line takes the record's text: a line's buffer, or a copy of a packed
// record's bytes (whose memory goes back after the sort). False when no
// copy could be made: the line then points at the bytes where they lie, as
// the loader's lines do, and they must stay.
bool GiveText(TaskRec *task, LineRec *line, const SortText &t, const std::vector<HeldText> &held)
{
    HeldText h{nullptr, 0, 0, 0};
    if (t.slot >= 0)
        h = held[static_cast<size_t>(t.slot)];
    line->text = h.text;
    line->capacity = h.capacity;
    line->length = h.length;
    line->flags = static_cast<uint16_t>((line->flags & ~(LF_SEQNUMERIC | LF_SHAREDTEXT)) | h.shared);
    if (t.slot >= 0 || t.len < 1 || LineInitText(task, line, t.text, t.len) == 0)
        return true;
    line->text = const_cast<char *>(t.text);
    line->capacity = line->length = static_cast<uint16_t>(t.len);
    line->flags = static_cast<uint16_t>(line->flags | LF_SHAREDTEXT);
    return false;
}

// Records in a sorted list piece: 32 MiB, so that each is memory of its own
// that goes back to the system when the piece is dropped.
const size_t kSortedPiece = size_t(1) << 21;

// The records in their new order, in pieces given back as the write-back
// passes them: the copies it makes grow while these shrink.
struct SortedTexts {
    std::vector<std::vector<SortText>> pieces;
    size_t dropped = 0;

    const SortText &At(size_t k) const { return pieces[k / kSortedPiece][k % kSortedPiece]; }
    // Gives back the pieces that lie wholly before record k.
    void DropBefore(size_t k)
    {
        for (; dropped < k / kSortedPiece; dropped++)
            GiveBack(pieces[dropped]);
    }
};

// The records in the order given. They are read from anywhere in the list:
// each is fetched well ahead of its turn.
SortedTexts InOrder(const std::vector<SortText> &texts, const std::vector<uint32_t> &order)
{
    constexpr size_t kAhead = 32;
    size_t n = order.size();
    SortedTexts sorted;
    for (size_t i = 0; i < n; i++) {
        if (i % kSortedPiece == 0)
            sorted.pieces.emplace_back().reserve(std::min(kSortedPiece, n - i));
        if (i + kAhead < n)
            __builtin_prefetch(&texts[order[i + kAhead]]);
        sorted.pieces.back().push_back(texts[order[i]]);
    }
    return sorted;
}

// Refills a run with the records from k on (as many as it holds).
void RefillRun(LineRec *run, const SortedTexts &sorted, size_t k, std::vector<const char *> &texts,
               std::vector<int32_t> &lens)
{
    size_t n = static_cast<size_t>(LinePackCount(run));
    texts.resize(n);
    lens.resize(n);
    for (size_t i = 0; i < n; i++) {
        const SortText &t = sorted.At(k + i);
        texts[i] = t.text;
        lens[i] = t.len;
    }
    LinePackRefill(run, texts.data(), lens.data());
}

// Writes the sorted records back in line order: each line taking part gets
// its record's text (as LinesPermuteText gives it), each run copies of its
// records. Flags, labels and types stay with the places. The buffers of
// lines whose records went into runs are given back, and so is the memory
// of the bytes the runs held before, which nothing reads any more (the
// records taken from a run as lines lie outside its bytes).
void WriteWholePacked(TaskRec *task, LineRec *first, LineRec *last, const RangeRecords &r, SortedTexts &sorted)
{
    std::vector<HeldText> held(r.lines.size());
    for (size_t s = 0; s < r.lines.size(); s++) {
        LineRec *line = r.lines[s];
        held[s] = {line->text, line->capacity, line->length, static_cast<uint16_t>(line->flags & LF_SHAREDTEXT)};
        LineFreeColorBuf(task, line);
    }
    std::vector<char> kept(r.lines.size(), 0);
    std::vector<const char *> texts;
    std::vector<int32_t> lens;
    std::vector<std::pair<const char *, int32_t>> oldBytes;
    bool release = true;
    size_t k = 0;
    EachNode(first, last, [&](LineRec *l) {
        if (LineIsPacked(l)) {
            size_t n = static_cast<size_t>(LinePackCount(l));
            int32_t bytes = 0;
            const char *from = LinePackBytes(l, &bytes);
            oldBytes.emplace_back(from, bytes);
            RefillRun(l, sorted, k, texts, lens);
            k += n;
            sorted.DropBefore(k);
        } else if (TakesPart(l, SORT_ALL)) {
            const SortText &t = sorted.At(k++);
            release = GiveText(task, l, t, held) && release;
            if (t.slot >= 0)
                kept[static_cast<size_t>(t.slot)] = 1;
        }
    });
    for (size_t s = 0; s < held.size(); s++)
        if (!kept[s] && held[s].text && !held[s].shared)
            TaskFreeText(task, held[s].text, held[s].capacity);
    if (release && !TaskLostLines(task))
        for (const auto &[from, bytes] : oldBytes)
            OS_pages_release(const_cast<char *>(from), static_cast<size_t>(bytes));
}

// A sort of whole records by one field over a range holding packed records:
// the records are read where they lie and stay packed. NOT_PACKED when the
// range is for the line-by-line sort.
int SortPackedRange(SortRun &run, const SortField &f, LineRec *first, LineRec *last)
{
    if (f.filter != SORT_ALL || !WholeRecords(run.b) || TaskGetColorSpec(run.task))
        return NOT_PACKED;
    RangeRecords r;
    r.texts.reserve(static_cast<size_t>(TaskGetLineCount(run.task)));
    if (!CollectRange(first, last, r))
        return NOT_PACKED;
    if (r.texts.size() < 2)
        return TOO_FEW;
    if (!TakeInRecords(run, r.texts.size()))
        return STOPPED;
    SortedTexts sorted = InOrder(r.texts, FieldOrder(run, r.texts, f));
    GiveBack(r.texts);
    WriteWholePacked(run.task, first, last, r, sorted);
    TaskSetModified(run.task, 1);
    return SORTED;
}

int SortLines(SortRun &run, const std::vector<SortField> &fields, size_t index, LineRec *first, LineRec *last)
{
    const SortField &f = fields[index];
    if (fields.size() == 1) {
        int rc = SortPackedRange(run, f, first, last);
        if (rc != NOT_PACKED)
            return rc;
    }
    std::vector<LineRec *> lines;
    for (LineRec *l = first; l; l = ListNextAs(l)) {
        if (TakesPart(l, f.filter))
            lines.push_back(l);
        if (l == last)
            break;
    }
    if (lines.size() < 2)
        return TOO_FEW;
    if (index == 0)
        return SortGroup(run, lines, f) ? SORTED : STOPPED;
    std::vector<LineRec *> group;
    for (size_t lo = 0; lo < lines.size();) {
        size_t hi = lo + 1;
        while (hi < lines.size() && SameEarlierKeys(run, fields, index, lines[lo], lines[hi]))
            hi++;
        group.assign(lines.begin() + static_cast<std::ptrdiff_t>(lo), lines.begin() + static_cast<std::ptrdiff_t>(hi));
        if (!SortGroup(run, group, f))
            return STOPPED;
        lo = hi;
    }
    return SORTED;
}

// ---- Operands -----------------------------------------------------------------

struct SortRequest {
    std::vector<SortField> fields;
    int32_t filter = SORT_ALL;
    int32_t loneOrder = SORT_ASCENDING; // the order of the default field
    std::vector<LineRec *> labels;
};

std::vector<std::string> Words(const char *text)
{
    std::vector<std::string> words;
    std::string cur;
    for (const char *p = text ? text : ""; ; p++) {
        if (*p && *p != ' ') {
            cur += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
            continue;
        }
        if (!cur.empty())
            words.push_back(cur);
        cur.clear();
        if (!*p)
            break;
    }
    return words;
}

bool BeginsWithDigit(const std::string &w) { return !w.empty() && std::isdigit(static_cast<unsigned char>(w[0])); }

// The number a word begins with, kept below 10^9.
int32_t LeadingNumber(const std::string &w)
{
    int64_t v = 0;
    for (char c : w) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        if (v < 1000000000)
            v = v * 10 + (c - '0');
    }
    return static_cast<int32_t>(v);
}

bool AddLabel(TaskRec *task, SortRequest &req, const std::string &word)
{
    SessionRec *sess = TaskGetSession(task);
    if (req.labels.size() == 2) {
        SessMsg(sess, "SORT15", "Too many labels.");
        return false;
    }
    LineRec *line = LineFindLabel(task, word.c_str());
    if (!line) {
        SessMsgf(sess, req.labels.empty() ? "SORT5" : "SORT10", "Label '%s' not found", word.c_str());
        return false;
    }
    req.labels.push_back(line);
    return true;
}

bool ParseOperands(TaskRec *task, const SortBounds &b, const char *operands, SortRequest &req)
{
    std::vector<std::string> words = Words(operands);
    int32_t pending = -1; // the order an A or D word gave the next field
    for (size_t i = 0; i < words.size(); i++) {
        const std::string &w = words[i];
        if (BeginsWithDigit(w)) {
            int32_t start = LeadingNumber(w);
            int32_t end = TaskGetBoundRight(task);
            if (i + 1 < words.size() && BeginsWithDigit(words[i + 1]))
                end = LeadingNumber(words[++i]);
            int32_t order = pending < 0 ? SORT_ASCENDING : pending;
            if (pending < 0 && i + 1 < words.size() && (words[i + 1][0] == 'A' || words[i + 1][0] == 'D'))
                order = words[++i][0] == 'A' ? SORT_ASCENDING : SORT_DESCENDING;
            if (SortCheckFields(task, b, req.fields, start, end, order, SORT_ALL) != 0)
                return false;
            pending = -1;
        } else if (w == "A" || w == "D") {
            pending = req.loneOrder = w == "A" ? SORT_ASCENDING : SORT_DESCENDING;
        } else if (w == "X" || w == "EX") {
            req.filter = SORT_EXCLUDED;
        } else if (w == "NX") {
            req.filter = SORT_SHOWN;
        } else if (w[0] == '.') {
            if (!AddLabel(task, req, w))
                return false;
        } else {
            SessMsgf(TaskGetSession(task), "SORT20", "'%s' is not a valid parameter", w.c_str());
            return false;
        }
    }
    return true;
}

// The final checks of the fields: text in each, no column used twice.
bool FieldsUsable(TaskRec *task, const SortBounds &b, std::vector<SortField> &fields)
{
    SessionRec *sess = TaskGetSession(task);
    for (SortField &f : fields) {
        if (f.start > b.longest) {
            SessMsgf(sess, "SORT25", "no text between %d and %d", static_cast<int>(f.start), static_cast<int>(f.end));
            return false;
        }
        f.end = std::min(f.end, b.longest);
    }
    std::vector<char> used(static_cast<size_t>(b.longest) + 1, 0);
    for (const SortField &f : fields)
        for (int32_t col = f.start; col <= f.end; col++) {
            if (used[col]) {
                SessMsg(sess, "SORT30", "fields overlap");
                return false;
            }
            used[col] = 1;
        }
    return true;
}

SortBounds EffectiveBounds(const TaskRec *task)
{
    SortBounds b;
    b.longest = TaskMaxDataLineLen(task);
    b.left = std::min(TaskGetBoundLeft(task), b.longest);
    b.right = std::min(TaskGetBoundRight(task), b.longest);
    return b;
}

// Whether line a comes before line b in the task. Runs of packed records
// between them are passed as they are.
bool Precedes(LineRec *a, LineRec *b)
{
    for (ListNode *n = AsListNode(a); n; n = n->next)
        if (n == AsListNode(b))
            return true;
    return false;
}

// The sort proper, with the task marked active; SORTED when it ran to its end.
int RunSort(TaskRec *task, const char *operands)
{
    SortRun run{task, EffectiveBounds(task), static_cast<uint8_t>(TaskBlankChar(task)), 0};
    SortRequest req;
    if (!ParseOperands(task, run.b, operands, req))
        return STOPPED;
    LineRec *first = req.labels.size() > 0 ? req.labels[0] : TaskGetFirstLine(task);
    LineRec *last = req.labels.size() > 1 ? req.labels[1] : TaskGetLastLine(task);
    if (!Precedes(first, last))
        std::swap(first, last);
    if (req.fields.empty()) {
        if (run.b.longest == 0)
            return TOO_FEW; // no line holds any text: nothing to order
        req.fields.push_back({std::max(run.b.left, 1), run.b.right, SORT_ALL, req.loneOrder});
    }
    for (SortField &f : req.fields)
        f.filter = req.filter;
    if (!FieldsUsable(task, run.b, req.fields))
        return STOPPED;
    for (size_t k = 0; k < req.fields.size(); k++) {
        int rc = SortLines(run, req.fields, k, first, last);
        if (rc != SORTED)
            return rc;
    }
    return SORTED;
}

} // namespace

int SortCheckFields(TaskRec *task, const SortBounds &b, std::vector<SortField> &fields, int32_t start, int32_t end,
                    int32_t order, int32_t filter)
{
    SessionRec *sess = TaskGetSession(task);
    if (start > b.longest) {
        SessMsg(sess, "SORT45", "there is no non-blank text to right of start column.");
        return -1;
    }
    end = std::min(end, b.longest);
    if (end < start) {
        SessMsg(sess, "SORT50", "end column is left of start column.");
        return -1;
    }
    if (start < b.left || start < 1) {
        SessMsg(sess, "SORT55", "start column is left of left bound.");
        return -1;
    }
    if (start > b.right) {
        SessMsg(sess, "SORT60", "start column is right of right bound.");
        return -1;
    }
    if (end > b.right) {
        SessMsg(sess, "SORT65", "end column is right of right bound.");
        return -1;
    }
    fields.push_back({start, end, filter, order});
    return 0;
}

int LinesSort(TaskRec *task, const SortBounds &b, const std::vector<SortField> &fields, size_t index, LineRec *first,
              LineRec *last)
{
    SortRun run{task, b, static_cast<uint8_t>(TaskBlankChar(task)), 0};
    return SortLines(run, fields, index, first, last);
}

int TaskSort(TaskRec *task, const char *operands)
{
    if (!task)
        return -1;
    SessionRec *sess = TaskGetSession(task);
    char title[512];
    SessGetMainText(sess, title, sizeof title);
    bool hex = TaskIsHexView(task);
    if (hex)
        TaskRemoveHexRows(task);
    UndoSuspendGuard unjournaled(task);
    FileLoadRest(task);
    int rc = STOPPED;
    if (TaskIsSortActive(task)) {
        SessMsg(sess, "SORT35", "already active, try again later.");
    } else {
        TaskSetSortActive(task, 1);
        rc = RunSort(task, operands);
        TaskSetSortActive(task, 0);
    }
    if (TaskIsModified(task))
        TaskRenumberData(task);
    if (hex)
        TaskHexAllOn(task);
    TaskBuildFrame(task);
    TaskSetRefresh(task, 1);
    TaskSetRepaint(task, 1);
    if (rc == SORTED)
        SessMsg(sess, "SORT40", "Sort complete.");
    SessSetTitle(sess, title);
    return rc == SORTED ? 0 : -1;
}
