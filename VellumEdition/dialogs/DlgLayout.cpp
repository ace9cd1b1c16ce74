// Dialog layout: runtime properties, the character grid in dialog units and the in-memory template.
#include "dialogs/DlgLayout.h"

#include <algorithm>

#include <cstring>
#include <string>
#include "core/IntText.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgDef.h"
#include "dialogs/DlgText.h"
#include "platform/PlatControls.h"
#include "platform/PlatText.h"

namespace {

// Rows are 16 units apart in all, this height plus ROW_GAP: row 1 starts at y 4, row 2 at y 20.
constexpr int32_t ROW_UNITS = 12;      // one grid row: 8 units of text and 4 of spacing
constexpr int32_t ROW_GAP = 4;
constexpr uint32_t DIALOG_STYLE = 0x10C80000;  // visible, caption, system menu
constexpr uint32_t CHILD_VISIBLE = 0x50000000; // WS_CHILD | WS_VISIBLE

// Class, style, extended style and caption of one object's control.
struct ItemSpec {
    // Written into the template as text, so it must name a registered window class.
    const char *cls;
    uint32_t style;
    uint32_t exStyle;
    // Null is allowed and becomes an empty caption, which still takes two bytes in the template.
    const char *caption;
};

// Lets optional style bits be joined with "|"; any nonzero property counts as set.
uint32_t Flag(int32_t on, uint32_t bits) { return on ? bits : 0; }

ItemSpec ButtonSpec(const DlgObj *o) { return {"BUTTON", 0x50010000 | Flag(o->isDefault, BS_DEFPUSHBUTTON), 0, nullptr}; }
ItemSpec CheckSpec(const DlgObj *o) { return {"BUTTON", 0x50010003, 0, o->text}; }

// A modifiable combo lets the user type a value of his own, while CBS_DROPDOWNLIST restricts him
// to the choices.
ItemSpec ComboSpec(const DlgObj *o)
{
    uint32_t style = o->vscroll ? 0x50210000 : 0x50010000;
    style |= Flag(o->hscroll, CBS_AUTOHSCROLL) | Flag(o->upcase, CBS_UPPERCASE) | Flag(o->lowcase, CBS_LOWERCASE);
    style |= o->modifiable ? CBS_DROPDOWN : CBS_DROPDOWNLIST;
    return {"COMBOBOX", style, 0, nullptr};
}

ItemSpec EditSpec(const DlgObj *o)
{
    uint32_t style = 0x50810000 | Flag(o->password, ES_PASSWORD) | Flag(o->hscroll, ES_AUTOHSCROLL) |
                     Flag(o->upcase, ES_UPPERCASE) | Flag(o->lowcase, ES_LOWERCASE);
    return {"EDIT", style, WS_EX_CLIENTEDGE, nullptr};
}

// Multi-column wins over vertical scrolling when both are set. LBS_NOTIFY is added in every case,
// since without it the list box would not report selection changes or double clicks to the dialog.
ItemSpec ListSpec(const DlgObj *o)
{
    uint32_t style = o->multicol ? 0x50910200 : o->vscroll ? 0x50A10000 : 0x50810000;
    style |= LBS_NOTIFY | Flag(o->multiselect, LBS_EXTENDEDSEL) | Flag(o->sort, LBS_SORT);
    return {"LISTBOX", style, WS_EX_CLIENTEDGE, nullptr};
}

// Serves every type without a case of its own in SpecOf. Only a static object gets its text here;
// for the others the caption stays empty.
ItemSpec TextSpec(const DlgObj *o)
{
    return {"STATIC", CHILD_VISIBLE, 0, o->type == DLGOBJ_STATIC ? o->text : nullptr};
}

// Used both for measuring (ItemSize) and for writing (DlgBuildTemplate), so that the two agree on
// class and caption lengths.
ItemSpec SpecOf(const DlgObj *o)
{
    switch (o->type) {
    case DLGOBJ_BUTTON: return ButtonSpec(o);
    case DLGOBJ_CHECKBOX: return CheckSpec(o);
    case DLGOBJ_COMBO: return ComboSpec(o);
    case DLGOBJ_INPUT_NUMBER:
    case DLGOBJ_INPUT: return EditSpec(o);
    case DLGOBJ_LIST: return ListSpec(o);
    default: return TextSpec(o);
    }
}

// Bytes of a zero-terminated UTF-16 string made from ANSI bytes.
size_t WideSize(const char *s) { return 2 * ((s ? strlen(s) : 0) + 1); }

size_t Align4(size_t n) { return (n + 3) & ~size_t(3); }

// Writes the low byte first and one byte at a time, so p needs no alignment. Bits above the lowest
// 16 are dropped; a coordinate of -1 is stored as FFFF.
uint8_t *Put16(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    return p + 2;
}

uint8_t *Put32(uint8_t *p, uint32_t v) { return Put16(Put16(p, v & 0xFFFF), v >> 16); }

// One 16-bit unit per ANSI byte plus the terminator, exactly what WideSize counts: "OK" takes 6
// bytes. Null is written as an empty string.
uint8_t *PutWide(uint8_t *p, const char *s)
{
    for (; s && *s; s++)
        p = Put16(p, PlatAnsiToUnicode(static_cast<unsigned char>(*s)));
    return Put16(p, 0);
}

// Windows expects each item of a template on a 4-byte boundary. This aligns the address, whereas
// Align4 rounds a length; the two match as long as the block itself starts on such a boundary.
uint8_t *AlignPtr(uint8_t *p)
{
    while (reinterpret_cast<uintptr_t>(p) & 3)
        *p++ = 0;
    return p;
}

// Font of the template: face, point size text and whether DS_SETFONT applies.
struct TmplFont {
    std::string face = "Courier", size = "10";
    // An empty face or a size below 6 turns the font off. HeaderSize and DlgBuildTemplate both ask
    // this, so the font bytes are counted exactly when they are written.
    bool use() const { return !face.empty() && DlgTextToInt(size) >= 6; }
};

TmplFont FontOf(SessionRec *sess, const DlgDef *def)
{
    TmplFont f;
    // The HEXIN dialog follows the edit font, all others the dialog font. An empty variable leaves
    // the defaults, Courier 10.
    const char *spec = VarStoreGet(sess, strcmp(def->name, "HEXIN") == 0 ? "ZFONT.EDIT" : "ZFONT.DIALOG");
    if (*spec) {
        char face[256], size[256], style[256], charset[256];
        FontSpecSplit(spec, face, size, style, charset);
        f.face = face;
        f.size = size;
    }
    return f;
}

size_t HeaderSize(const DlgDef *def, const TmplFont &f)
{
    // The 18 bytes are style and extended style (4 each), the item count and four coordinates (2
    // each); the further 4 are the empty menu and class. Must be kept in step with
    // DlgTemplateWriteHeader.
    size_t n = 18 + 4 + WideSize(def->title);
    if (f.use())
        n += 2 + WideSize(f.face.c_str());
    return Align4(n);
}

size_t ItemSize(const DlgObj *o)
{
    ItemSpec s = SpecOf(o);
    // Here the 18 bytes are the two styles, four coordinates and the control id; the closing 2 are
    // the creation data length. Must be kept in step with DlgTemplateWriteItem.
    return Align4(18 + WideSize(s.cls) + WideSize(s.caption) + 2);
}

// COLOR=&var: both indexes 0..15 and different, else "DLG5" and black on white.
void ResolveColor(SessionRec *sess, const DlgDef *def, DlgObj *o)
{
    std::string value = VarStoreGet(sess, o->var[DLGVAR_COLOR]);
    int32_t fg = DlgTextToInt(value);
    size_t comma = value.find(',');
    // Without a comma the background is 0, so "4" means colour 4 on colour 0.
    int32_t bg = comma == std::string::npos ? 0 : DlgTextToInt(std::string_view(value).substr(comma + 1));
    bool fgBad = fg < 0 || fg > 15, bgBad = bg < 0 || bg > 15;
    const char *fmt = nullptr;
    if (fgBad)
        fmt = bg > 15 ? "Dialog %s,  BG color must be in range 0..15." : "Dialog %s,  FG color must be in range 0..15.";
    else if (bgBad)
        fmt = "Dialog %s,  BG color must be in range 0..15.";
    else if (fg == bg)
        fmt = "Dialog %s,  FG color must be different than BG color.";
    // Set on both paths: a rejected value still leaves the object with a colour, the default one.
    o->hasColor = 1;
    if (!fmt) {
        o->fg = fg;
        o->bg = bg;
        return;
    }
    std::string text = std::string(fmt) + "\n\nDefault color set to BLACK text on WHITE background.";
    SessMsgf(sess, "DLG5", text.c_str(), def->name);
    // The default is written back to the variable, so the next run reads a valid pair and does not
    // repeat the message.
    VarStorePut(sess, o->var[DLGVAR_COLOR], "0,3");
    o->fg = 0;
    o->bg = 3;
}

void ResolveName(SessionRec *sess, const DlgDef *def, DlgObj *o)
{
    std::string value = VarStoreGet(sess, o->var[DLGVAR_NAME]);
    // A name as long as the buffer is already too long, because one byte is needed for the
    // terminator. The shortened name goes back to the variable as well.
    if (value.size() >= sizeof o->name) {
        SessMsgf(sess, "DLG20", "Dialog %s: diagnostic name '%s' too long", def->name, value.c_str());
        value.resize(sizeof o->name - 1);
        VarStorePut(sess, o->var[DLGVAR_NAME], value.c_str());
    }
    snprintf(o->name, sizeof o->name, "%s", value.c_str());
}

int CopyVarText(SessionRec *sess, const DlgDef *def, const char *var, char **slot)
{
    // The copy is made before the old text is released, so on failure the object keeps its
    // previous text. Releasing the old one matters because a definition can be resolved more than
    // once.
    char *copy = DlgTextDup(VarStoreGet(sess, var));
    if (!copy) {
        SessMsgf(sess, "DLG25", "Unable to allocate global memory for dialog %s", def->name);
        return -1;
    }
    MemFree(*slot);
    *slot = copy;
    return 0;
}

// An empty variable name means the property was fixed in the definition and is left alone. Only
// CHOICES and POPUP can fail, as they alone copy text to allocated memory; bad numbers, colours
// and names are replaced and the run goes on.
int ResolveObject(SessionRec *sess, const DlgDef *def, DlgObj *o)
{
    struct NumRef {
        int slot;
        int32_t DlgObj::*field;
        int32_t max;
    };
    static const NumRef NUMS[] = {{DLGVAR_COL, &DlgObj::col, DLG_GRID_MAX_COLS},
                                  {DLGVAR_ROW, &DlgObj::row, DLG_GRID_MAX_ROWS},
                                  {DLGVAR_DEPTH, &DlgObj::depth, DLG_GRID_MAX_ROWS},
                                  {DLGVAR_WIDTH, &DlgObj::width, DLG_GRID_MAX_COLS}};
    if (o->var[DLGVAR_CHOICES][0] && CopyVarText(sess, def, o->var[DLGVAR_CHOICES], &o->choices))
        return -1;
    // A runtime value off the grid (negative, or too large for the 16-bit
    // template) counts as 1, as the property did before it was read; the
    // layout below then never overflows nor makes a negative size.
    for (const NumRef &n : NUMS)
        if (o->var[n.slot][0])
            o->*n.field = IntTextOr(VarStoreGet(sess, o->var[n.slot]), 0, n.max, 1);
    if (o->var[DLGVAR_COLOR][0])
        ResolveColor(sess, def, o);
    if (o->var[DLGVAR_NAME][0])
        ResolveName(sess, def, o);
    if (o->var[DLGVAR_POPUP][0] && CopyVarText(sess, def, o->var[DLGVAR_POPUP], &o->popup))
        return -1;
    return 0;
}

// Places one object from its grid position and widens the running right and bottom edges. For
// column 5 and width 10, x is 4 * 4 + 3 = 19 and cx is 40, so the right edge is 58.
void LayoutObject(DlgObj *o, int32_t w, int32_t *right, int32_t *bottom)
{
    // A separator must not widen the dialog; its real width is filled in by DlgLayoutObjects once
    // the dialog's width is known.
    if (o->type == DLGOBJ_SEPARATOR) {
        o->x = 0;
        o->cx = 0;
    } else {
        o->x = DlgPixelsToUnitsX((o->col - 1) * w, w) + 3;
        o->cx = DlgPixelsToUnitsX(o->width * w, w);
    }
    o->y = (o->row - 1) * ROW_UNITS + ROW_GAP * o->row;
    // Only the closed height counts for the layout; the room for the drop-down list is added when
    // the template is written.
    if (o->type == DLGOBJ_COMBO)
        o->cy = ROW_UNITS;
    else if (o->type == DLGOBJ_LIST)
        o->cy = o->depth * ROW_UNITS + ROW_GAP * o->depth - ROW_GAP;
    else
        o->cy = o->depth * ROW_UNITS;
    if (o->x + o->cx - 1 > *right)
        *right = o->x + o->cx - 1;
    if (o->y + o->cy - 1 > *bottom)
        *bottom = o->y + o->cy - 1;
    // Fine placement that does not move the dialog's edges.
    if (o->type == DLGOBJ_BUTTON)
        o->y += 1;
    else if (o->type == DLGOBJ_LIST)
        o->cy += 4;
    else if (o->type == DLGOBJ_OUTPUT || o->type == DLGOBJ_STATIC)
        o->y += 2;
}

} // namespace

// A dialog unit is a quarter of the average character width. Adding w / 2 rounds to the nearest
// unit: 10 pixels at width 7 give 43 / 7 = 6. Width 0 yields 0 instead of a division by zero.
int32_t DlgPixelsToUnitsX(int32_t px, int32_t w) { return w ? (px * 4 + w / 2) / w : 0; }
int32_t DlgPixelsToUnitsY(int32_t px, int32_t h) { return h ? (px * 8 + h / 2) / h : 0; }

uint8_t *DlgTemplateWriteHeader(uint8_t *mem, const char *title, uint32_t exStyle, uint32_t style,
                                int count, int x, int y, int cx, int cy, const char *face,
                                const char *sizeText)
{
    uint8_t *p = Put32(mem, style);
    p = Put32(p, exStyle);
    // Must equal the number of items written afterwards, since Windows reads that many from the
    // template.
    p = Put16(p, static_cast<uint32_t>(count));
    for (int v : {x, y, cx, cy})
        p = Put16(p, static_cast<uint32_t>(v));
    p = Put16(p, 0); // no menu
    p = Put16(p, 0); // default class
    p = PutWide(p, title);
    // Size and face may be present only with DS_SETFONT; without the flag Windows would take these
    // bytes for the first item.
    if (style & DS_SETFONT) {
        p = Put16(p, static_cast<uint32_t>(DlgTextToInt(sizeText ? sizeText : "")));
        p = PutWide(p, face);
    }
    return AlignPtr(p);
}

// Expects mem to be the aligned position returned by the header or by the previous item, so calls
// are chained. No size check is made here; the caller provides a block large enough, as
// DlgTemplateSize computes it.
uint8_t *DlgTemplateWriteItem(uint8_t *mem, const char *className, const char *caption, uint32_t exStyle,
                              uint32_t style, int x, int y, int cx, int cy, int id)
{
    uint8_t *p = Put32(mem, style);
    p = Put32(p, exStyle);
    for (int v : {x, y, cx, cy, id})
        p = Put16(p, static_cast<uint32_t>(v));
    p = PutWide(p, className);
    p = PutWide(p, caption);
    p = Put16(p, 0); // no creation data
    return AlignPtr(p);
}

int DlgResolveRuntime(SessionRec *sess, DlgDef *def)
{
    // Ids run on from 32 in list order, so the third object gets 34 and a repeated run gives the
    // same ids.
    int32_t id = 32;
    for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o)) {
        o->ctlId = id++;
        if (ResolveObject(sess, def, o))
            return -1;
    }
    return 0;
}

void DlgLayoutObjects(DlgDef *def, int32_t w, int32_t /*h*/)
{
    // The edges start at 0, so a definition without objects still gets a size of 7 by 8, the
    // margins alone.
    int32_t right = 0, bottom = 0;
    for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o))
        LayoutObject(o, w, &right, &bottom);
    def->cx = right + 7;
    def->cy = bottom + 8;
    // Needs a second pass, because the width is not final until the last object has been placed.
    for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o))
        if (o->type == DLGOBJ_SEPARATOR)
            o->cx = def->cx;
}

namespace {
// The largest block the allocator gives, rounded down to 64.
constexpr size_t kLargestTemplate = 65000 & ~size_t(63);
} // namespace

int32_t DlgTemplateSize(SessionRec *sess, const DlgDef *def)
{
    int32_t n = def->objects.count;
    // Ten objects give 2881, rounded down to 2880; 257 objects give 65088, which the limit below
    // cuts to 64960.
    size_t usual = static_cast<size_t>(n * 252 + 361) & ~size_t(63);
    // The usual size of a dialog of more than 256 objects (such as the 256
    // display-code boxes with their buttons) is more than one block can hold;
    // what the items really need still decides.
    usual = std::min(usual, kLargestTemplate);
    size_t needed = HeaderSize(def, FontOf(sess, def));
    for (const DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o))
        needed += ItemSize(o);
    return static_cast<int32_t>(needed > usual ? needed : usual);
}

int DlgBuildTemplate(SessionRec *sess, DlgDef *def)
{
    int32_t size = DlgTemplateSize(sess, def);
    // Drops the template of an earlier run, whose texts and sizes may no longer fit the
    // definition.
    MemFree(def->tmpl);
    def->tmpl = static_cast<uint8_t *>(MemAlloc(size));
    // Pointer and size change together, so a failed allocation leaves no size without a block.
    def->tmplSize = def->tmpl ? size : 0;
    if (!def->tmpl) {
        SessMsgf(sess, "DLG25", "Unable to allocate global memory for dialog %s", def->name);
        return -1;
    }
    TmplFont f = FontOf(sess, def);
    uint32_t style = DIALOG_STYLE | (f.use() ? DS_SETFONT : 0);
    uint8_t *p = DlgTemplateWriteHeader(def->tmpl, def->title, 0, style, def->objects.count, 2, 3, def->cx, def->cy,
                                        f.face.c_str(), f.size.c_str());
    for (const DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o)) {
        ItemSpec s = SpecOf(o);
        // For a combo box Windows takes the height in the template to include the drop-down list,
        // hence the full depth here instead of the single row in o->cy.
        int32_t cy = o->type == DLGOBJ_COMBO ? o->depth * ROW_UNITS : o->cy;
        p = DlgTemplateWriteItem(p, s.cls, s.caption, s.exStyle, s.style, o->x, o->y, o->cx, cy, o->ctlId);
    }
    return 0;
}

// The order is fixed: layout needs the resolved columns, rows and sizes, and the template needs
// the coordinates that layout computes.
int DlgPrepare(SessionRec *sess, DlgDef *def)
{
    if (DlgResolveRuntime(sess, def))
        return -1;
    int32_t w = SessGetDlgCharWidth(sess), h = SessGetDlgCharHeight(sess);
    DlgLayoutObjects(def, w > 0 ? w : 1, h > 0 ? h : 1); // the grid does not depend on the font size
    return DlgBuildTemplate(sess, def);
}
