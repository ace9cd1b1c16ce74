// The dialog-definition language: reading and checking a ".dlg" file into a DlgDef.
#include "dialogs/DlgDef.h"

#include <cstdio>
#include <cstring>
#include <string>
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/DlgText.h"
#include "core/PathList.h"

namespace {

// The parse moves from BeforeHeader to Header at the dialog keyword and to Between at its "}".
// Each object then goes from Between to Object and back, so objects may follow the header but not
// precede it.
enum class State { BeforeHeader, Header, Between, Object };

// The parse of one definition text. `obj` is the object being read, not yet
// in the definition's list; both are freed when the parse fails.
struct Parser {
    // The line is a view into the text handed to DlgDefParseText, and pos is the read position
    // within it. Values cut from it are views too, so whatever the definition keeps must be
    // copied.
    SessionRec *sess;
    const char *dlgName;
    DlgDef *def = nullptr;
    DlgObj *obj = nullptr;
    State state = State::BeforeHeader;
    std::string_view line;
    size_t pos = 0;
};

constexpr uint32_t Bit(int32_t type) { return 1u << type; }

constexpr uint32_t ALL_TYPES = 0x3FF; // no type yet, and the nine types

// TYPE values and their aliases.
struct TypeName {
    const char *name;
    int32_t type;
};
constexpr TypeName TYPE_NAMES[] = {
    {"BUTTON", DLGOBJ_BUTTON},       {"INPUT_BOOL", DLGOBJ_CHECKBOX},
    {"CHECKBOX", DLGOBJ_CHECKBOX},   {"INPUT_CHOICE", DLGOBJ_COMBO},
    {"COMBO", DLGOBJ_COMBO},         {"INPUT_NUMBER", DLGOBJ_INPUT_NUMBER},
    {"INPUT_TEXT", DLGOBJ_INPUT},    {"INPUT", DLGOBJ_INPUT},
    {"LIST", DLGOBJ_LIST},           {"OUTPUT", DLGOBJ_OUTPUT},
    {"SEPARATOR", DLGOBJ_SEPARATOR}, {"STATIC", DLGOBJ_STATIC},
};

// Changes ASCII letters only, so keyword matching does not depend on the locale.
std::string Upper(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The result is -1 in each case, so a caller can show its message and fail in one return
// statement. The format must take exactly one %s, the dialog name.
int Fail(Parser &p, const char *id, const char *fmt)
{
    SessMsgf(p.sess, id, fmt, p.dlgName);
    return -1;
}

// Here the format takes two %s: the dialog name first, then the argument.
int Fail(Parser &p, const char *id, const char *fmt, const std::string &arg)
{
    SessMsgf(p.sess, id, fmt, p.dlgName, arg.c_str());
    return -1;
}

// Replaces an owned text by a copy of `value`; DLG25 when there is no memory.
int SetText(Parser &p, char **slot, std::string_view value)
{
    // The copy is made before the old text is freed, so a failed allocation leaves the slot as it
    // was. A property given twice keeps its last value without a leak.
    char *copy = DlgTextDup(value);
    if (!copy)
        return Fail(p, "DLG25", "Unable to allocate global memory for dialog %s");
    MemFree(*slot);
    *slot = copy;
    return 0;
}

// 1 yes, 0 no, -1 anything else.
int YesNo(std::string_view value)
{
    std::string up = Upper(value);
    if (up == "YES")
        return 1;
    if (up == "NO")
        return 0;
    return -1;
}

// Stores the variable named by a "&..." value into a slot; DLG365 when too long.
int SetRef(Parser &p, int slot, std::string_view value)
{
    // The "&" is dropped before the name is completed: in dialog COMPARE, "&Mode" gives
    // "COMPARE.Mode", while "&ZCOMP.MODE" gives "ZCOMP.MODE".
    std::string var = DlgRefVarName(p.def, value.substr(1));
    char *dst = p.obj->var[slot];
    snprintf(dst, sizeof p.obj->var[0], "%s", var.c_str());
    // A name as long as the slot is already too long, because the slot must also hold the
    // terminating null.
    if (var.size() >= sizeof p.obj->var[0])
        return Fail(p, "DLG365", "Dialog %s: varname '%s' too long", var);
    return 0;
}

bool IsRef(std::string_view value) { return !value.empty() && value[0] == '&'; }

// An integer property (COL, ROW, DEPTH, WIDTH): a number or a reference.
int SetNumber(Parser &p, std::string_view value, int slot, int32_t DlgObj::*field,
              const char *emptyId, const char *emptyText)
{
    if (value.empty())
        return Fail(p, emptyId, emptyText);
    if (IsRef(value)) {
        // The real number comes from the variable at run time. The 1 is a placeholder that lets
        // the object pass the range checks of CheckObject.
        p.obj->*field = 1;
        return SetRef(p, slot, value);
    }
    // An empty variable name marks the number as fixed, so a number given after a reference
    // replaces that reference.
    p.obj->var[slot][0] = 0;
    p.obj->*field = DlgTextToInt(value);
    return 0;
}

// Property handlers: the object's type has been checked against the row.
int PropChoices(Parser &p, std::string_view v)
{
    if (v.empty())
        return Fail(p, "DLG75", "Dialog %s: CHOICES keyword specified with no value");
    // Only the variable's name is kept here; unlike LABEL and RANGE, the value is not read during
    // the parse.
    if (IsRef(v))
        return SetRef(p, DLGVAR_CHOICES, v);
    return SetText(p, &p.obj->choices, v);
}

int PropCol(Parser &p, std::string_view v)
{
    return SetNumber(p, v, DLGVAR_COL, &DlgObj::col, "DLG115",
                     "Dialog %s: COL keyword specified with no value");
}

int PropRow(Parser &p, std::string_view v)
{
    return SetNumber(p, v, DLGVAR_ROW, &DlgObj::row, "DLG110",
                     "Dialog %s: ROW keyword specified with no value");
}

int PropDepth(Parser &p, std::string_view v)
{
    return SetNumber(p, v, DLGVAR_DEPTH, &DlgObj::depth, "DLG140",
                     "Dialog %s: DEPTH keyword specified with no value");
}

int PropWidth(Parser &p, std::string_view v)
{
    return SetNumber(p, v, DLGVAR_WIDTH, &DlgObj::width, "DLG150",
                     "Dialog %s: WIDTH keyword specified with no value");
}

// COLOR=fg[,bg]: every failing check is shown before the parse fails.
int PropColor(Parser &p, std::string_view v)
{
    if (v.empty())
        return Fail(p, "DLG135", "Dialog %s: COLOR keyword specified with no value");
    if (IsRef(v))
        return SetRef(p, DLGVAR_COLOR, v);
    // The foreground is converted from the whole text, so this counts on DlgTextToInt stopping at
    // the comma. "7,1" gives 7 and 1; "7" alone gives background 0, and "0" alone is refused
    // because both would be 0.
    int32_t fg = DlgTextToInt(v);
    size_t comma = v.find(',');
    int32_t bg = comma == std::string_view::npos ? 0 : DlgTextToInt(v.substr(comma + 1));
    // Collects failures instead of returning at the first: "16,16" shows DLG120, DLG125 and
    // DLG130. The object's colours are set only after the checks have passed.
    int bad = 0;
    if (fg < 0 || fg > 15)
        bad = Fail(p, "DLG120", "Dialog %s: COLOR, foreground must be in range 0..15");
    if (bg < 0 || bg > 15)
        bad = Fail(p, "DLG125", "Dialog %s: COLOR, background must be in range 0..15");
    if (fg == bg)
        bad = Fail(p, "DLG130", "Dialog %s: COLOR, FG must be different than BG");
    if (bad)
        return -1;
    p.obj->fg = fg;
    p.obj->bg = bg;
    p.obj->hasColor = 1;
    return 0;
}

// LABEL: a text, or a variable read now; on a CHECKBOX it is the caption.
int PropLabel(Parser &p, std::string_view v)
{
    std::string text(v);
    if (IsRef(v)) {
        if (SetRef(p, DLGVAR_LABEL, v))
            return -1;
        // The definition keeps the value the variable has at this moment; a later change of the
        // variable does not alter the text.
        text = VarStoreGet(p.sess, p.obj->var[DLGVAR_LABEL]);
    }
    // Tested after the reference is resolved, so a variable that is empty or unset is refused like
    // a missing value.
    if (text.empty())
        return Fail(p, "DLG185", "Dialog %s: LABEL keyword specified with no value");
    // The choice depends on the type known so far. The property table refuses LABEL on an object
    // without a type, so TYPE has to come first.
    if (p.obj->type == DLGOBJ_CHECKBOX)
        return SetText(p, &p.obj->text, text);
    return SetText(p, &p.obj->label, text);
}

int PropMulticol(Parser &p, std::string_view v)
{
    // Any other word counts as off and gives no message, unlike the strict yes/no properties.
    std::string up = Upper(v);
    p.obj->multicol = (up == "TRUE" || up == "YES" || up == "ON") ? 1 : 0;
    return 0;
}

int PropMultiselect(Parser &p, std::string_view v)
{
    int yes = YesNo(v);
    if (yes < 0)
        return Fail(p, "DLG205", "Dialog %s: MULTISELECT must be YES or NO");
    p.obj->multiselect = yes;
    return 0;
}

// NAME: an over-long diagnostic name is cut after a message; parsing goes on.
int PropName(Parser &p, std::string_view v)
{
    if (v.empty())
        return Fail(p, "DLG275", "Dialog %s: NAME keyword specified with no value");
    if (IsRef(v))
        return SetRef(p, DLGVAR_NAME, v);
    // A literal name cancels a reference given earlier for the same object.
    p.obj->var[DLGVAR_NAME][0] = 0;
    if (v.size() >= sizeof p.obj->name)
        SessMsgf(p.sess, "DLG270", "Dialog %s: diagnostic name '%s' too long", p.dlgName,
                 std::string(v).c_str());
    // The value is a view without a terminating null, so its length is passed to the format;
    // snprintf cuts what does not fit.
    snprintf(p.obj->name, sizeof p.obj->name, "%.*s", static_cast<int>(v.size()), v.data());
    return 0;
}

int PropPopup(Parser &p, std::string_view v)
{
    if (v.empty())
        return Fail(p, "DLG65", "Dialog %s: POPUP keyword specified with no value");
    if (IsRef(v))
        return SetRef(p, DLGVAR_POPUP, v);
    return SetText(p, &p.obj->popup, v);
}

// RANGE=min[,max]: a reference is read now.
int PropRange(Parser &p, std::string_view v)
{
    if (v.empty())
        return Fail(p, "DLG95", "Dialog %s: RANGE keyword specified with no value");
    std::string text(v);
    if (IsRef(v)) {
        if (SetRef(p, DLGVAR_RANGE, v))
            return -1;
        text = VarStoreGet(p.sess, p.obj->var[DLGVAR_RANGE]);
    }
    // "1,10" gives 1 and 10. A missing maximum counts as 0, so "0" alone passes while "5" alone
    // ends in DLG85.
    int32_t lo = DlgTextToInt(text);
    size_t comma = text.find(',');
    int32_t hi = comma == std::string::npos ? 0 : DlgTextToInt(std::string_view(text).substr(comma + 1));
    if (lo < 0)
        return Fail(p, "DLG90",
                    "Dialog %s: RANGE, MIN value must be equal or greater than 0 (no negative numbers)");
    if (lo > hi)
        return Fail(p, "DLG85", "Dialog %s: RANGE, MIN value must be less or equal to MAX value");
    p.obj->rangeMin = lo;
    p.obj->rangeMax = hi;
    return 0;
}

int PropText(Parser &p, std::string_view v)
{
    if (v.empty())
        return Fail(p, "DLG160", "Dialog %s: TEXT keyword specified with no value");
    return SetText(p, &p.obj->text, v);
}

int PropType(Parser &p, std::string_view v)
{
    std::string up = Upper(v);
    for (const TypeName &t : TYPE_NAMES) {
        if (up != t.name)
            continue;
        p.obj->type = t.type;
        // A separator gets its column, width and depth here, since WIDTH and DEPTH are not allowed
        // on it. TYPE therefore overwrites a COL given before it.
        if (t.type == DLGOBJ_SEPARATOR)
            p.obj->col = p.obj->width = p.obj->depth = 1;
        return 0;
    }
    return Fail(p, "DLG50", "Dialog %s: invalid value, TYPE=%s", std::string(v));
}

int PropVar(Parser &p, std::string_view v)
{
    if (v.empty())
        return Fail(p, "DLG60", "Dialog %s: VAR keyword specified with no value");
    if (!IsRef(v))
        return Fail(p, "DLG55", "Dialog %s: VAR keyword value must be in form '&varname'");
    return SetRef(p, DLGVAR_VAR, v);
}

// One property of the object table. A yes/no property has no handler but a
// flag and the message for a value other than YES or NO.
struct PropSpec {
    // A row uses either handler or the pair flag and badId. typeId and typeText may be null only
    // where types is ALL_TYPES, because the type test cannot fail there.
    const char *name;
    uint32_t types;                     // types the property is allowed on
    const char *typeId, *typeText;      // message for any other type
    int (*handler)(Parser &, std::string_view);
    int32_t DlgObj::*flag;
    const char *badId;
};

constexpr uint32_t BTN = Bit(DLGOBJ_BUTTON), CHK = Bit(DLGOBJ_CHECKBOX), CMB = Bit(DLGOBJ_COMBO),
                   NUM = Bit(DLGOBJ_INPUT_NUMBER), INP = Bit(DLGOBJ_INPUT), LST = Bit(DLGOBJ_LIST),
                   OUT = Bit(DLGOBJ_OUTPUT), SEP = Bit(DLGOBJ_SEPARATOR), STA = Bit(DLGOBJ_STATIC);

// Names must be in upper case, as ParseProperty looks up the upper-cased word. A row whose mask
// lacks bit 0 is refused until TYPE has been read, so COMMIT ahead of TYPE ends in DLG220.
const PropSpec OBJECT_PROPS[] = {
    {"CANCEL", BTN, "DLG245", "Dialog %s: only valid for BUTTON", nullptr, &DlgObj::cancel, "DLG240"},
    {"CHOICES", CMB, "DLG80", "Dialog %s: CHOICES only allowed on object type INPUT_CHOICE", PropChoices,
     nullptr, nullptr},
    {"COL", ALL_TYPES, nullptr, nullptr, PropCol, nullptr, nullptr},
    {"COLOR", ALL_TYPES, nullptr, nullptr, PropColor, nullptr, nullptr},
    {"COMMIT", LST | CMB | BTN | CHK, "DLG220", "Dialog %s: only valid for LIST, COMBO, BUTTON, or CHECKBOX",
     nullptr, &DlgObj::commit, "DLG215"},
    {"DEFAULT", BTN, "DLG235", "Dialog %s: only valid for BUTTON", nullptr, &DlgObj::isDefault, "DLG230"},
    {"DEPTH", BTN | CMB | LST, "DLG145", "Dialog %s: DEPTH only valid for BUTTON, COMBO, or LIST", PropDepth,
     nullptr, nullptr},
    {"FOCUS", BTN | CHK | CMB | NUM | INP | LST, "DLG255", "Dialog %s: only valid for INPUT_*, LIST, or BUTTON",
     nullptr, &DlgObj::focus, "DLG250"},
    {"HSCROLL", ALL_TYPES, nullptr, nullptr, nullptr, &DlgObj::hscroll, "DLG175"},
    {"LABEL", OUT | CHK | CMB | NUM | INP, "DLG190",
     "Dialog %s: LABEL only allowed on object types\n    OUTPUT\n    INPUT_BOOL\n    INPUT_CHOICE\n"
     "    INPUT_NUMBER\n    INPUT_TEXT",
     PropLabel, nullptr, nullptr},
    {"LOWCASE", ALL_TYPES, nullptr, nullptr, nullptr, &DlgObj::lowcase, "DLG195"},
    {"MODIFIABLE", CMB, "DLG265", "Dialog %s: MODIFIABLE only valid for COMBO", nullptr, &DlgObj::modifiable,
     "DLG260"},
    {"MULTICOL", LST, "DLG200", "Dialog %s: MULTICOL only allowed on object type LIST", PropMulticol, nullptr,
     nullptr},
    {"MULTISELECT", LST, "DLG210", "Dialog %s: MULTISELECT only allowed on object type LIST", PropMultiselect,
     nullptr, nullptr},
    {"NAME", ALL_TYPES, nullptr, nullptr, PropName, nullptr, nullptr},
    {"PASSWORD", ALL_TYPES, nullptr, nullptr, nullptr, &DlgObj::password, "DLG165"},
    {"POPUP", LST, "DLG70", "Dialog %s: POPUP only allowed on object type LIST", PropPopup, nullptr, nullptr},
    {"RANGE", NUM, "DLG100", "Dialog %s: RANGE only allowed on object type INPUT_NUMBER", PropRange, nullptr,
     nullptr},
    {"REQUIRED", ALL_TYPES, nullptr, nullptr, nullptr, &DlgObj::required, "DLG105"},
    {"ROW", ALL_TYPES, nullptr, nullptr, PropRow, nullptr, nullptr},
    {"SORT", ALL_TYPES, nullptr, nullptr, nullptr, &DlgObj::sort, "DLG225"},
    {"TEXT", ALL_TYPES, nullptr, nullptr, PropText, nullptr, nullptr},
    {"TYPE", ALL_TYPES, nullptr, nullptr, PropType, nullptr, nullptr},
    {"UPCASE", ALL_TYPES, nullptr, nullptr, nullptr, &DlgObj::upcase, "DLG180"},
    {"VAR", ALL_TYPES, nullptr, nullptr, PropVar, nullptr, nullptr},
    {"VSCROLL", ALL_TYPES, nullptr, nullptr, nullptr, &DlgObj::vscroll, "DLG170"},
    {"WIDTH", ALL_TYPES & ~(STA | CHK | SEP), "DLG155",
     "Dialog %s: WIDTH not allowed on object type STATIC, CHECKBOX, or SEPARATOR", PropWidth, nullptr, nullptr},
};

int ApplyObjectProp(Parser &p, const PropSpec &row, std::string_view value)
{
    // An object without a type yet has type 0, which matches bit 0 of the mask.
    if (!(row.types & Bit(p.obj->type)))
        return Fail(p, row.typeId, row.typeText);
    if (row.handler)
        return row.handler(p, value);
    int yes = YesNo(value);
    // The property name is built into the format, for example "Dialog %s: invalid value, SORT=%s",
    // leaving the dialog name and the value as the two arguments.
    if (yes < 0)
        return Fail(p, row.badId, (std::string("Dialog %s: invalid value, ") + row.name + "=%s").c_str(),
                    std::string(value));
    p.obj->*row.flag = yes;
    return 0;
}

// Header table: TITLE only; a longer title is cut to the record's 95 characters.
int ApplyHeaderProp(Parser &p, std::string_view value)
{
    snprintf(p.def->title, sizeof p.def->title, "%.*s", static_cast<int>(value.size()), value.data());
    return 0;
}

// Skips blanks, any run of "{", and blanks again: the start of a token.
void SkipToToken(Parser &p)
{
    while (p.pos < p.line.size() && p.line[p.pos] == ' ')
        p.pos++;
    // Braces are skipped like blanks, so "{" is optional and may stand on the keyword's line or on
    // the next one. The "}" is left for ParseToken, which acts on it.
    while (p.pos < p.line.size() && p.line[p.pos] == '{')
        p.pos++;
    while (p.pos < p.line.size() && p.line[p.pos] == ' ')
        p.pos++;
}

// The value behind "=": quoted up to the same quote (consumed), else up to a
// blank, "}" or the end of the line.
std::string_view ScanValue(Parser &p)
{
    while (p.pos < p.line.size() && p.line[p.pos] == ' ')
        p.pos++;
    // A quoted value may hold blanks, "}" and the other kind of quote. There is no escape, and a
    // missing closing quote takes the rest of the line.
    if (p.pos < p.line.size() && (p.line[p.pos] == '"' || p.line[p.pos] == '\'')) {
        char quote = p.line[p.pos++];
        size_t end = p.line.find(quote, p.pos);
        if (end == std::string_view::npos)
            end = p.line.size();
        std::string_view value = p.line.substr(p.pos, end - p.pos);
        // Steps over the closing quote when there is one, so that it is not read as the start of
        // the next property.
        p.pos = end < p.line.size() ? end + 1 : end;
        return value;
    }
    // The blank or "}" itself is not consumed: in "COL=5}" the value is "5", and the "}" then
    // closes the object as a token of its own.
    size_t end = p.line.find_first_of(" }", p.pos);
    if (end == std::string_view::npos)
        end = p.line.size();
    std::string_view value = p.line.substr(p.pos, end - p.pos);
    p.pos = end;
    return value;
}

// One "NAME = value" of the header or of an object.
int ParseProperty(Parser &p)
{
    // The name ends at a blank or "=", so "COL=5" and "COL = 5" read the same.
    size_t end = p.line.find_first_of(" =", p.pos);
    if (end == std::string_view::npos)
        end = p.line.size();
    std::string name = Upper(p.line.substr(p.pos, end - p.pos));
    const PropSpec *row = nullptr;
    if (p.state == State::Object) {
        for (const PropSpec &r : OBJECT_PROPS)
            if (name == r.name)
                row = &r;
        if (!row)
            return Fail(p, "DLG360", "Dialog %s: unknown property %s", name);
    } else if (name != "TITLE") {
        return Fail(p, "DLG360", "Dialog %s: unknown property %s", name);
    }
    // The equal sign and the value have to be on the same line as the name, because only the
    // current line is searched.
    size_t eq = p.line.find('=', end);
    if (eq == std::string_view::npos) {
        SessMsgf(p.sess, "DLG355", "Dialog %s: expected equal sign after %s, got %s", p.dlgName, name.c_str(),
                 "");
        return -1;
    }
    p.pos = eq + 1;
    std::string_view value = ScanValue(p);
    if (p.state == State::Header)
        return ApplyHeaderProp(p, value);
    // ParseToken calls this only in the Header and Object states, so row has been found when this
    // point is reached.
    return ApplyObjectProp(p, *row, value);
}

DlgObj *NewObj(Parser &p)
{
    // No field is set here, so the parser counts on zeroed memory from MemAlloc: FreeObj frees the
    // four text pointers, EndObject tests the width for 0, and an object without TYPE must read as
    // type 0.
    DlgObj *obj = static_cast<DlgObj *>(MemAlloc(sizeof(DlgObj)));
    if (!obj)
        Fail(p, "DLG25", "Unable to allocate global memory for dialog %s");
    return obj;
}

// Frees an object that is not linked in a definition. Properties that were not given leave null
// texts, so MemFree must accept null.
void FreeObj(DlgObj *obj)
{
    if (!obj)
        return;
    MemFree(obj->choices);
    MemFree(obj->label);
    MemFree(obj->popup);
    MemFree(obj->text);
    MemFree(obj);
}

// A LABEL becomes a STATIC object in front of its owner, which moves right.
int AddLabelObject(Parser &p)
{
    DlgObj *obj = p.obj;
    std::string label = obj->label;
    // The label's place and the owner's shift are computed once, during the parse, so a column or
    // width known only at run time cannot be combined with a label.
    if (obj->var[DLGVAR_COL][0])
        return Fail(p, "DLG40", "Dialog %s: Label '%s', label not allowed when COL value is a runtime var.", label);
    if (obj->var[DLGVAR_WIDTH][0])
        return Fail(p, "DLG45", "Dialog %s: Label '%s', label not allowed when WIDTH value is a runtime var.",
                    label);
    DlgObj *st = NewObj(p);
    if (!st)
        return -1;
    st->text = DlgTextDup(label);
    if (!st->text) {
        // The new object is in no list yet, so Abandon could not reach it; it has to be freed
        // here.
        FreeObj(st);
        return Fail(p, "DLG25", "Unable to allocate global memory for dialog %s");
    }
    st->type = DLGOBJ_STATIC;
    st->row = obj->row;
    st->col = obj->col;
    st->width = static_cast<int32_t>(label.size());
    st->depth = 1;
    // EndObject appends the owner afterwards, so the label precedes it in the list and counts as
    // an object of its own in the numbers of the final messages.
    ListAppend(&p.def->objects, AsListNode(st));
    // A label "Name:" at column 2 takes columns 2 to 6, and the field moves to 2 + 5 + 1 = 8,
    // leaving one blank. A column outside the grid is left as it is, which keeps the sum from
    // overflowing and lets the message show the value given.
    if (obj->col > 0 && obj->col <= DLG_GRID_MAX_COLS)  // else the final check refuses it
        obj->col += static_cast<int32_t>(label.size()) + 1;
    return 0;
}

// "}" of an object: defaults, the label object, then the object joins the list.
int EndObject(Parser &p)
{
    DlgObj *obj = p.obj;
    // A missing width is taken from the text: "Ignore case" has 11 characters, so a checkbox gets
    // 11 + 3 = 14 and the other types get 11.
    if (obj->width == 0 && obj->text)
        obj->width = static_cast<int32_t>(strlen(obj->text)) + (obj->type == DLGOBJ_CHECKBOX ? 3 : 0);
    // A depth the grid cannot hold gets the default like a missing one.
    if (obj->depth < 1 || obj->depth > DLG_GRID_MAX_ROWS)
        obj->depth = 1;
    if (obj->label && AddLabelObject(p))
        return -1;
    ListAppend(&p.def->objects, AsListNode(obj));
    // The definition's list owns the object from here on. Without clearing the pointer, a later
    // failure would free it twice, once in Abandon and once with the definition.
    p.obj = nullptr;
    return 0;
}

int StartDialog(Parser &p)
{
    // The keyword is accepted in all lower or all upper case; a mixed "Dialog" is refused.
    if (p.line.substr(p.pos, 6) != "dialog" && p.line.substr(p.pos, 6) != "DIALOG")
        return Fail(p, "DLG285", "Dialog %s: expected DIALOG, got %s", std::string(p.line));
    p.def = static_cast<DlgDef *>(MemAlloc(sizeof(DlgDef)));
    if (!p.def)
        return Fail(p, "DLG25", "Unable to allocate global memory for dialog %s");
    // Set before any property is read, because DlgRefVarName puts this name in front of references
    // that do not begin with Z.
    snprintf(p.def->name, sizeof p.def->name, "%s", p.dlgName);
    p.pos += 6;
    p.state = State::Header;
    return 0;
}

int StartObject(Parser &p)
{
    if (p.line.substr(p.pos, 3) != "obj" && p.line.substr(p.pos, 3) != "OBJ")
        return Fail(p, "DLG280", "Dialog %s: expected OBJECT, got %s", std::string(p.line));
    p.obj = NewObj(p);
    if (!p.obj)
        return -1;
    // Steps over the three letters just compared; what follows on the line is read as "{" or the
    // first property.
    p.pos += 3;
    p.state = State::Object;
    return 0;
}

// One token of the current line.
int ParseToken(Parser &p)
{
    switch (p.state) {
    case State::BeforeHeader:
        return StartDialog(p);
    case State::Between:
        return StartObject(p);
    case State::Header:
    case State::Object:
        // In both states a token is either the closing brace or a property. The two differ at the
        // brace: an object must be completed by EndObject, the header needs no more work.
        if (p.line[p.pos] != '}')
            return ParseProperty(p);
        p.pos++;
        // If this fails, p.obj is still set, so Abandon frees the unfinished object.
        if (p.state == State::Object && EndObject(p))
            return -1;
        p.state = State::Between;
        return 0;
    }
    return -1;
}

int ParseLine(Parser &p)
{
    p.pos = 0;
    for (;;) {
        SkipToToken(p);
        // "//" starts a comment only where a token could begin, so a quoted value such as "a//b"
        // keeps its slashes.
        if (p.pos >= p.line.size() || p.line.substr(p.pos, 2) == "//")
            return 0;
        // A token that succeeds moves pos forward, by the keyword, the brace or the property,
        // which is what ends this loop.
        if (ParseToken(p))
            return -1;
    }
}

// The checks of one object; every failing check is shown. -1 when any failed.
int CheckObject(Parser &p, DlgObj *obj, int n)
{
    // EndObject has already turned a missing depth into 1, so a list or combo without DEPTH gets 8
    // rows here. DEPTH=1 and a depth taken from a variable, whose placeholder is 1, also become 8.
    if ((obj->type == DLGOBJ_COMBO || obj->type == DLGOBJ_LIST) && obj->depth <= 1 && obj->depth >= 0)
        obj->depth = 8;
    const char *nm = p.dlgName;
    bool noVarType = obj->type == DLGOBJ_BUTTON || obj->type == DLGOBJ_STATIC || obj->type == DLGOBJ_SEPARATOR;
    bool hasVar = obj->var[DLGVAR_VAR][0] != 0;
    int bad = 0;
    // The format must take the dialog name and the object number, in that order. Checks that print
    // a third value call SessMsgf directly.
    auto check = [&](bool failed, const char *id, const char *fmt) {
        if (failed) {
            SessMsgf(p.sess, id, fmt, nm, n);
            bad = -1;
        }
    };
    check(obj->type == DLGOBJ_NONE, "DLG295", "Dialog %s: OBJECT %d has no TYPE");
    check(noVarType && hasVar, "DLG300", "Dialog %s: OBJECT %d must not have VAR");
    check(!noVarType && !hasVar, "DLG305", "Dialog %s: OBJECT %d must have VAR");
    // Grid positions count from 1, so 0, the value left by a missing COL or ROW, is refused too.
    auto offGrid = [](int32_t v, int32_t max) { return v < 1 || v > max; };
    if (offGrid(obj->col, DLG_GRID_MAX_COLS))
        bad = -1, SessMsgf(p.sess, "DLG310", "Dialog %s: OBJECT %d column invalid, %d", nm, n, obj->col);
    if (offGrid(obj->row, DLG_GRID_MAX_ROWS))
        bad = -1, SessMsgf(p.sess, "DLG315", "Dialog %s: OBJECT %d row invalid, %d", nm, n, obj->row);
    if (offGrid(obj->width, DLG_GRID_MAX_COLS))
        bad = -1, SessMsgf(p.sess, "DLG320", "Dialog %s: OBJECT %d width invalid, %d", nm, n, obj->width);
    check((obj->type == DLGOBJ_STATIC || obj->type == DLGOBJ_CHECKBOX) && !obj->text, "DLG330",
          "Dialog %s: OBJECT %d must have TEXT");
    check(obj->type == DLGOBJ_BUTTON && !obj->text, "DLG335", "Dialog %s: OBJECT %d must have TEXT or ZVAR");
    check(obj->sort && obj->type != DLGOBJ_LIST, "DLG340", "Dialog %s: OBJECT %d can not have SORT");
    check(obj->hasColor && obj->type != DLGOBJ_STATIC && obj->type != DLGOBJ_OUTPUT, "DLG345",
          "Dialog %s: OBJECT %d can not have COLOR");
    return bad;
}

int FinalChecks(Parser &p)
{
    if (p.def->objects.count == 0)
        return Fail(p, "DLG290", "Dialog %s: has no OBJECTS");
    int n = 0;
    // Stops at the first object with a failure, after that object's messages have been shown.
    // Numbers start at 1 and include the STATIC objects made from labels.
    for (DlgObj *obj = ListFirstAs<DlgObj>(&p.def->objects); obj; obj = ListNextAs(obj))
        if (CheckObject(p, obj, ++n))
            return -1;
    return 0;
}

// Frees whatever the failed parse had built.
DlgDef *Abandon(Parser &p)
{
    // The open object is not in the definition's list, so it is freed separately from the
    // definition, and neither free touches the other's memory.
    FreeObj(p.obj);
    if (p.def)
        DlgFree(p.sess, p.def);
    return nullptr;
}

// The next line of the text: up to the first newline, a CR before it dropped,
// trailing blanks removed.
std::string_view NextLine(std::string_view &text)
{
    size_t nl = text.find('\n');
    // Without a newline, nl is npos and substr takes the whole rest; the text then becomes empty,
    // which ends the caller's loop.
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    // The CR goes before the blanks, so "COL=5 \r" comes out as "COL=5". Tabs are not removed.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    while (!line.empty() && line.back() == ' ')
        line.remove_suffix(1);
    return line;
}

} // namespace

std::string DlgRefVarName(const DlgDef *def, std::string_view ref)
{
    // A name beginning with Z is taken as complete and used unchanged; others belong to the dialog
    // and get its name and a dot in front.
    if (!ref.empty() && (ref[0] == 'Z' || ref[0] == 'z'))
        return std::string(ref);
    return std::string(def ? def->name : "") + "." + std::string(ref);
}

DlgDef *DlgDefParseText(SessionRec *sess, const char *name, std::string_view text)
{
    Parser p;
    p.sess = sess;
    p.dlgName = name;
    while (!text.empty()) {
        p.line = NextLine(text);
        if (ParseLine(p))
            return Abandon(p);
    }
    FreeObj(p.obj); // an object not closed at the end of the file is dropped
    p.obj = nullptr;
    // A text with nothing but blanks and comments starts no dialog; the result is null without a
    // message.
    if (!p.def)
        return nullptr;
    // Runs once the whole text is read, because TYPE, VAR and the positions may stand in any order
    // within an object.
    if (FinalChecks(p))
        return Abandon(p);
    return p.def;
}

namespace {

// The whole file; false on a read error.
bool ReadAll(FILE *f, std::string &out)
{
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    // fread returns 0 both at the end of the file and on an error, so the stream's error flag has
    // to tell them apart.
    return !ferror(f);
}

} // namespace

DlgDef *DlgDefParse(SessionRec *sess, const char *name)
{
    std::string upper = Upper(name);
    // The name is upper-cased but the extension stays lower case, as in "COMPARE.dlg", which
    // matters where file names are case-sensitive.
    std::string fileName = upper + ".dlg";
    FILE *f = FileOpenByPath(sess, "ZPATH.DIALOGS", fileName.c_str(), "r");
    if (!f) {
        SessMsgf(sess, "DLG350", "Dialog definition '%s' not found.", fileName.c_str());
        return nullptr;
    }
    std::string text;
    bool ok = ReadAll(f, text);
    // Closed before the result is looked at, so the read-error return does not leave the file
    // open.
    fclose(f);
    if (!ok) {
        SessMsgf(sess, "DLG352", "Dialog definition '%s' could not be read.", fileName.c_str());
        return nullptr;
    }
    // The cache is fetched before the parse, so when it is missing there is no finished definition
    // left to free.
    DlgCache *cache = DlgCacheGet(sess, 1);
    if (!cache) {
        SessMsgf(sess, "DLG25", "Unable to allocate global memory for dialog %s", upper.c_str());
        return nullptr;
    }
    DlgDef *def = DlgDefParseText(sess, upper.c_str(), text);
    // Only a definition that passed the checks enters the cache, and the returned pointer is that
    // same list entry, not a copy. Nothing here looks for an earlier entry of that name, so
    // parsing again adds a second one.
    if (def)
        ListAppend(&cache->definitions, AsListNode(def));
    return def;
}
