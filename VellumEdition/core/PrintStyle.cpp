// Print styles: reading and writing a style's control file, and the settings printing takes from its slots.
#include "core/PrintStyle.h"

#include <cstring>

namespace {

// Reading searches this list and then the installation directory, while writing goes to the first
// folder only. A style found further along is therefore saved as a copy in the first folder, which
// later reads find first.
constexpr const char *PATH_VAR = "ZPATH.PRINTSTYLES";
constexpr const char *EXT = ".pstl";
// Numbers of a style are margins and row counts: anything larger only makes
// the page too small, which printing reports, so larger values are held here.
constexpr int32_t MAX_NUMBER = 1000000;

// The name becomes part of a path, so a "/" in it would lead out of the style folder. Callers
// return -1 for a refused name without a message.
bool NameIsSafe(const char *name) { return name && !std::strchr(name, '/'); }

// A null source counts as "", which is why the copy is skipped when the length is 0.
void CopyCut(char *dst, size_t size, const char *src)
{
    size_t len = src ? std::strlen(src) : 0;
    if (len > size - 1)
        len = size - 1;
    if (len)
        std::memcpy(dst, src, len);
    dst[len] = '\0';
}

// The two arrays of buffer pointers PObjRead and PObjWrite take.
struct SlotPointers {
    char *keywords[PRINT_STYLE_SLOTS];
    char *values[PRINT_STYLE_SLOTS];
    // Points into the caller's slots without copying, so what PObjRead stores lands there
    // directly; the slots must outlive this object.
    explicit SlotPointers(PrintStyleSlots *slots)
    {
        for (int32_t i = 0; i < PRINT_STYLE_SLOTS; i++) {
            keywords[i] = slots->keyword[i];
            values[i] = slots->value[i];
        }
    }
};

// Stops at the first character that is not a digit: "12pt" gives 12, while "" and "-3" give 0.
int32_t LeadingNumber(const char *text)
{
    int32_t n = 0;
    // The limit is tested before multiplying, so n * 10 + 9 is at most 9999999 and cannot
    // overflow.
    for (const char *p = text; *p >= '0' && *p <= '9'; p++)
        n = n >= MAX_NUMBER ? MAX_NUMBER : n * 10 + (*p - '0');
    // Needed when the last digit passes the limit: "1234567" leaves the loop as 1234567 and is
    // held to 1000000 here.
    return n > MAX_NUMBER ? MAX_NUMBER : n;
}

// Only the first letter counts, in upper case: "L" and "Left" are the same, while "left" and ""
// give no alignment.
PrintAlign AlignOf(const char *text)
{
    switch (text[0]) {
    case 'L': return PRINT_ALIGN_LEFT;
    case 'C': return PRINT_ALIGN_CENTER;
    case 'R': return PRINT_ALIGN_RIGHT;
    case 'S': return PRINT_ALIGN_SPREAD;
    default: return PRINT_ALIGN_NONE;
    }
}

// Each setting takes its slot's value when the key is there.
void TakeNumber(const PrintStyleSlots *slots, const char *key, int32_t *out)
{
    // A missing key keeps the default already in the style, but a key with an empty value sets 0.
    if (const char *v = PrintStyleSlotValue(slots, key))
        *out = LeadingNumber(v);
}

void TakeBool(const PrintStyleSlots *slots, const char *key, bool *out)
{
    // Only the exact text "TRUE" is true; "true" or "1" sets false.
    if (const char *v = PrintStyleSlotValue(slots, key))
        *out = std::strcmp(v, "TRUE") == 0;
}

void TakeText(const PrintStyleSlots *slots, const char *key, std::string *out)
{
    if (const char *v = PrintStyleSlotValue(slots, key))
        *out = v;
}

void TakeAlign(const PrintStyleSlots *slots, const char *key, PrintAlign *out)
{
    if (const char *v = PrintStyleSlotValue(slots, key))
        *out = AlignOf(v);
}

} // namespace

// This order is the line order of a written style and the order in which PrintStyleWrite expects
// its values. Reading goes by keyword, so lines in another order are still understood.
const char *const PrintStyleKeys[PRINT_STYLE_KEYS] = {
    "Name",     "Describe",   "TopMarg",  "BotMarg",  "LeftMarg", "RightMarg",    "HdrShow",
    "RulerInHdr", "HdrText",  "HdrAlign", "HdrSpace", "FtrShow",  "RulerInFtr",   "FtrText",
    "FtrAlign", "FtrSpace",   "FoldAtColumn", "Fold", "FormFeed", "Color",        "LineNumbers",
};

void PrintStyleSlotsClear(PrintStyleSlots *slots)
{
    std::memset(slots, 0, sizeof *slots);
}

int PrintStyleRead(SessionRec *sess, const char *name, PrintStyleSlots *slots)
{
    // Cleared before the name is checked, so a refused name does not leave the previous style in
    // the slots.
    PrintStyleSlotsClear(slots);
    if (!NameIsSafe(name))
        return -1;
    SlotPointers p(slots);
    return PObjRead(sess, PATH_VAR, name, EXT, PRINT_STYLE_SLOTS, p.keywords, p.values);
}

// The result points into the slots and lasts only as long as they do. Null means the key is
// absent, "" that its value is empty; for a repeated key the first slot wins.
const char *PrintStyleSlotValue(const PrintStyleSlots *slots, const char *key)
{
    for (int32_t i = 0; i < PRINT_STYLE_SLOTS; i++)
        if (slots->keyword[i][0] && std::strcmp(slots->keyword[i], key) == 0)
            return slots->value[i];
    return nullptr;
}

// Starts from a fresh PrintStyle, so nothing from an earlier use of the same object survives for
// keys the slots lack.
void PrintStyleFromSlots(const PrintStyleSlots *slots, PrintStyle *style)
{
    *style = PrintStyle{};
    TakeNumber(slots, "TopMarg", &style->topMarg);
    TakeNumber(slots, "BotMarg", &style->botMarg);
    TakeNumber(slots, "LeftMarg", &style->leftMarg);
    TakeNumber(slots, "RightMarg", &style->rightMarg);
    TakeBool(slots, "HdrShow", &style->hdrShow);
    TakeBool(slots, "RulerInHdr", &style->rulerInHdr);
    TakeText(slots, "HdrText", &style->hdrText);
    TakeAlign(slots, "HdrAlign", &style->hdrAlign);
    TakeNumber(slots, "HdrSpace", &style->hdrSpace);
    TakeBool(slots, "FtrShow", &style->ftrShow);
    TakeBool(slots, "RulerInFtr", &style->rulerInFtr);
    TakeText(slots, "FtrText", &style->ftrText);
    TakeAlign(slots, "FtrAlign", &style->ftrAlign);
    TakeNumber(slots, "FtrSpace", &style->ftrSpace);
    TakeNumber(slots, "FoldAtColumn", &style->foldAtColumn);
    TakeBool(slots, "Fold", &style->fold);
    TakeBool(slots, "FormFeed", &style->formFeed);
    TakeBool(slots, "Color", &style->color);
    TakeBool(slots, "LineNumbers", &style->lineNumbers);
}

int PrintStyleWrite(SessionRec *sess, const char *name, PrintStyleSlots *slots,
                    const char *const values[PRINT_STYLE_KEYS])
{
    // Checked before the slots are changed, so a refused name leaves them as they were.
    if (!NameIsSafe(name))
        return -1;
    // Slot i takes key i whatever it held before. Any slots past the last key are kept and still
    // written out.
    for (int32_t i = 0; i < PRINT_STYLE_KEYS; i++) {
        CopyCut(slots->keyword[i], POBJ_KEYWORD_BUF, PrintStyleKeys[i]);
        // Cutting to 199 characters keeps the line within what PObjRead accepts. A null array
        // empties every value.
        CopyCut(slots->value[i], POBJ_VALUE_BUF, values ? values[i] : "");
    }
    SlotPointers p(slots);
    return PObjWrite(sess, PATH_VAR, name, EXT, PRINT_STYLE_SLOTS, p.keywords, p.values);
}
