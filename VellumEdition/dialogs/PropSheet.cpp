// Property sheets: typed properties, the sheet dialog and its four editors.
#include "dialogs/PropSheet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Mem.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"

namespace {

// Keeps a list of typed properties, shows them as a sheet and lets the user edit one at a time.
// PropSheetNew creates the sheet and registers it in the session, PropertyAdd checks and appends
// properties, and PropSheetRun shows the sheet until it is accepted or left. Editors exchange
// values with their dialogs through session variables and mark what they store as changed.
// Afterwards PropSheetChangedList, PropSheetNextChanged and PropSheetGetItem give the caller the
// changed items by position, and PropSheetFree releases everything.
const char kHint[] = "(dbl-click on item to edit it)";
// The length of the heading "Property", so the heading fits even above shorter names.
constexpr size_t NAME_COLUMN_MIN = 8;

// Null gives "". The length stays the same, so positions in the result also hold for the original,
// which ParseSpec relies on.
std::string Upper(const char *s)
{
    std::string out(s ? s : "");
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// An empty text passes, which is why EditNumber refuses one before it asks. A sign does not pass,
// so negative numbers cannot occur.
bool AllDigits(const std::string &s)
{
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Cuts to size - 1 characters and ends the text with a zero byte. Where a cut would be wrong,
// callers compare the length first.
void CopyField(char *to, size_t size, const std::string &from)
{
    snprintf(to, size, "%s", from.c_str());
}

// The casts in First and Next need link to be the first member of Property, so that a node and its
// property share one address. PropSheetFree depends on the same layout when it frees the nodes.
Property *First(PropSheet *sheet) { return reinterpret_cast<Property *>(SListFirst(&sheet->properties)); }
Property *Next(Property *p) { return reinterpret_cast<Property *>(SListNext(&p->link)); }

// Exact and case-sensitive; PropertyAdd uses it to keep names unique, so at most one property
// matches.
Property *FindByName(PropSheet *sheet, const std::string &name)
{
    for (Property *p = First(sheet); p; p = Next(p))
        if (name == p->name)
            return p;
    return nullptr;
}

// The parameters after "NUMBER," or "CHOICE,": tokens ended by a blank or a
// comma, one comma and then one blank skipped after each. An empty token (two
// separators in a row) is not a parameter.
std::vector<std::string> SpecTokens(const char *params)
{
    std::vector<std::string> tokens;
    const char *p = params;
    while (*p) {
        const char *start = p;
        while (*p && *p != ' ' && *p != ',')
            p++;
        // For "1, 99" the first token ends at the comma, then the comma and the blank are skipped
        // and "99" follows. In "a,,b" the second round finds nothing before the comma but still
        // steps over it, so the loop always moves on.
        if (p > start)
            tokens.emplace_back(start, p);
        if (*p == ',')
            p++;
        if (*p == ' ')
            p++;
    }
    return tokens;
}

// Fills a NUMBER's range from its spec; -1 after a message.
int ParseNumberSpec(SessionRec *sess, Property *prop, const char *params)
{
    std::vector<std::string> tokens = SpecTokens(params);
    for (const std::string &t : tokens) {
        if (!AllDigits(t)) {
            SessMsg(sess, "PROPSHEET20", "PropertyAdd: for NUMBER, min or max value is invalid.");
            return -1;
        }
    }
    // Checked before front and back are used: fewer than two tokens cannot give both a minimum and
    // a maximum.
    if (tokens.size() < 2) {
        SessMsg(sess, "PROPSHEET25", "PropertyAdd: for NUMBER, min and max values are required.");
        return -1;
    }
    // strtoll stops at the largest long long when the digits overflow, and the limit then brings
    // the result into 32 bits: "99999999999" becomes INT32_MAX.
    auto toInt = [](const std::string &t) {
        long long v = std::strtoll(t.c_str(), nullptr, 10);
        return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v);
    };
    prop->minimum = toInt(tokens.front());
    // The last token counts as the maximum, so in "1,5,9" the range is 1 to 9.
    prop->maximum = toInt(tokens.back());
    return 0;
}

// Fills a CHOICE's choices from its spec (the first eight kept); -1 after a message.
int ParseChoiceSpec(SessionRec *sess, Property *prop, const char *params, const char *spec)
{
    std::vector<std::string> tokens = SpecTokens(params);
    for (const std::string &t : tokens) {
        // A text as long as the buffer is already too long, as the ending zero byte needs room.
        // The test covers all tokens, even those beyond the number kept.
        if (t.size() >= (size_t)PROPERTY_CHOICE_BUF) {
            SessMsgf(sess, "PROPSHEET30", "PropertyAdd: choice too long: %s", t.c_str());
            return -1;
        }
    }
    if (tokens.empty()) { // nothing to choose from: a required parameter is missing
        SessMsgf(sess, "PROPSHEET35", "PropertyAdd: unknown property type or missing required parameters,\n\n'%s'",
                 spec);
        return -1;
    }
    for (const std::string &t : tokens) {
        // Further choices are dropped without a message. The count must start at zero, and nothing
        // here sets it, so this relies on the memory PropertyAdd got from MemAlloc.
        if (prop->choiceCount == PROPERTY_CHOICES_MAX)
            break;
        CopyField(prop->choices[prop->choiceCount++], PROPERTY_CHOICE_BUF, t);
    }
    return 0;
}

// Type and type parameters from spec; -1 after a message.
int ParseSpec(SessionRec *sess, Property *prop, const char *spec)
{
    // The type word is matched in any case, but the parameters are taken from the original spec,
    // so "choice,Left,Right" keeps "Left" and "Right" as written. Both "NUMBER," and "CHOICE," are
    // 7 characters long, hence spec + 7.
    const std::string up = Upper(spec);
    if (up == "STRING" || up == "OUTPUT" || up == "BOOL") {
        prop->type = up == "STRING" ? PROPERTY_STRING : up == "OUTPUT" ? PROPERTY_OUTPUT : PROPERTY_BOOL;
        return 0;
    }
    if (up.rfind("NUMBER,", 0) == 0) {
        prop->type = PROPERTY_NUMBER;
        return ParseNumberSpec(sess, prop, spec + 7);
    }
    if (up.rfind("CHOICE,", 0) == 0) {
        prop->type = PROPERTY_CHOICE;
        return ParseChoiceSpec(sess, prop, spec + 7, spec);
    }
    SessMsgf(sess, "PROPSHEET35", "PropertyAdd: unknown property type or missing required parameters,\n\n'%s'", spec);
    return -1;
}

// The value as the property's type takes it; -1 after a message.
int SetInitialValue(SessionRec *sess, Property *prop, const std::string &value)
{
    // Needs the type and the choices, so it must run after ParseSpec. A value that is not among
    // the choices is replaced by the first one without a message; that one exists because
    // ParseChoiceSpec refuses an empty list.
    std::string v = value;
    if (prop->type == PROPERTY_CHOICE) {
        bool known = false;
        for (int32_t i = 0; i < prop->choiceCount; i++)
            known = known || v == prop->choices[i];
        if (!known)
            v = prop->choices[0];
    } else if (prop->type == PROPERTY_NUMBER && !AllDigits(v)) {
        SessMsgf(sess, "PROPSHEET45", "PropertyAdd: invalid NUMBER value, must be integer,\n\n'%s'", v.c_str());
        return -1;
    } else if (prop->type == PROPERTY_BOOL && v != "TRUE" && v != "FALSE") {
        SessMsgf(sess, "PROPSHEET40", "PropertyAdd: invalid BOOL value, must be TRUE or FALSE,\n\n'%s'", v.c_str());
        return -1;
    }
    CopyField(prop->value, PROPERTY_VALUE_BUF, v);
    return 0;
}

// Fills up with blanks and never cuts a longer text.
std::string Padded(const std::string &s, size_t width)
{
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// The sheet's dialog variables: title, header and one row per property.
void PresetSheet(SessionRec *sess, PropSheet *sheet)
{
    // The longest name sets the column: with "Tab" and "LeftMargin" the width is 10, so "Tab" gets
    // seven blanks before the three that separate the value.
    size_t width = NAME_COLUMN_MIN;
    for (Property *p = First(sheet); p; p = Next(p))
        width = std::max(width, strlen(p->name));
    VarStorePut(sess, "ZPROPSHEETTITLE", sheet->title);
    VarStorePut(sess, "PropSheet.Header", (" " + Padded("Property", width) + "   Value").c_str());
    int32_t n = 0;
    for (Property *p = First(sheet); p; p = Next(p)) {
        // "NONE" is display text only; the property's value stays empty.
        const bool none = p->type == PROPERTY_STRING && !p->value[0];
        const std::string row = Padded(p->name, width) + "   " + (none ? "NONE" : p->value);
        VarStorePut(sess, ("PropSheet.List." + std::to_string(++n)).c_str(), row.c_str());
    }
    // Rows are numbered from 1, and entry 0 holds their count.
    VarStorePut(sess, "PropSheet.List.0", std::to_string(n).c_str());
    // Cleared before each showing, because PropertSheet prefers this reply to the pushed button
    // and would otherwise act on an old one.
    VarStorePut(sess, "PropSheet.Popup.Reply", "");
}

// Resets the flags only; values stored by earlier edits stay in the properties.
void ClearChanged(PropSheet *sheet)
{
    for (Property *p = First(sheet); p; p = Next(p))
        p->changed = 0;
}

// Marks the property as changed even when the new value equals the old one.
void Store(Property *prop, const std::string &value)
{
    CopyField(prop->value, PROPERTY_VALUE_BUF, value);
    prop->changed = 1;
}

// Runs an editor's dialog; true when it ended with its values stored (result 0).
// Help is posted for result 1. The editor's activity is dropped in every case, so
// the sheet below is shown again by the sheet's own loop.
bool RunEditor(SessionRec *sess, const char *dialog)
{
    const int r = DlgRun(sess, dialog);
    if (r == DLG_HELP)
        SessPostCmd(sess, "HELP");
    SessDropActivity(sess);
    return r == DLG_DONE;
}

// The checks run from length over empty and digits to the range. Each failure gives its message
// and returns before Store, so the old value stays and the sheet comes back unchanged.
void EditNumber(SessionRec *sess, Property *prop)
{
    char minMax[64];
    snprintf(minMax, sizeof minMax, "Min=%d   Max=%d", prop->minimum, prop->maximum);
    VarStorePut(sess, "PsNumber.Name", prop->name);
    VarStorePut(sess, "PsNumber.Value", prop->value);
    VarStorePut(sess, "PsNumber.MinMax", minMax);
    if (!RunEditor(sess, "psnumber"))
        return;
    const std::string v = VarStoreGet(sess, "PsNumber.Value");
    // Compared before anything is stored, since CopyField would cut a longer text without notice.
    if (v.size() >= (size_t)PROPERTY_VALUE_BUF)
        return SessMsgf(sess, "PROPSHEET85", "Property '%s' value too long.", prop->name);
    if (v.empty())
        return SessMsgf(sess, "PROPSHEET80", "Property '%s' may not be null.", prop->name);
    if (!AllDigits(v))
        return SessMsgf(sess, "PROPSHEET75", "Property '%s' must be an integer number.", prop->name);
    const long long n = std::strtoll(v.c_str(), nullptr, 10); // saturates: too big is above any maximum
    if (n < prop->minimum)
        return SessMsgf(sess, "PROPSHEET70", "Property '%s' less than minimum allowed.", prop->name);
    if (n > prop->maximum)
        return SessMsgf(sess, "PROPSHEET65", "Property '%s' greater than maximum allowed.", prop->name);
    Store(prop, v);
}

// Unlike a number, an empty text is accepted here; the sheet then shows it as "NONE".
void EditString(SessionRec *sess, Property *prop)
{
    VarStorePut(sess, "PsString.Name", prop->name);
    VarStorePut(sess, "PsString.Value", prop->value);
    if (!RunEditor(sess, "psstring"))
        return;
    const std::string v = VarStoreGet(sess, "PsString.Value");
    if (v.size() >= (size_t)PROPERTY_VALUE_BUF)
        return SessMsgf(sess, "PROPSHEET90", "Property '%s' value too long.", prop->name);
    Store(prop, v);
}

void EditChoice(SessionRec *sess, Property *prop)
{
    std::string choices;
    // The comma goes before every choice but the first, giving "Left,Right".
    for (int32_t i = 0; i < prop->choiceCount; i++)
        choices += (i ? "," : "") + std::string(prop->choices[i]);
    VarStorePut(sess, "PsChoice.Name", prop->name);
    VarStorePut(sess, "PsChoice.Choices", choices.c_str());
    VarStorePut(sess, "PsChoice.Value", prop->value);
    if (RunEditor(sess, "pschoice"))
        Store(prop, VarStoreGet(sess, "PsChoice.Value"));
}

void EditBool(SessionRec *sess, Property *prop)
{
    VarStorePut(sess, "PsBool.Name", prop->name);
    VarStorePut(sess, "PsBool.Value", prop->value);
    if (RunEditor(sess, "psbool"))
        Store(prop, VarStoreGet(sess, "PsBool.Value"));
}

void EditSelected(SessionRec *sess, PropSheet *sheet)
{
    // Entry 0 of the reply is the number of selected rows, and a missing value reads as 0. With
    // several selected, only the first is edited.
    if (std::atoi(VarStoreGet(sess, "PropSheet.List.Reply.0")) < 1)
        return SessMsg(sess, "PROPSHEET55", "Select a property before clicking on 'Edit'");
    std::string row = VarStoreGet(sess, "PropSheet.List.Reply.1");
    // The row begins with the name and PresetSheet puts at least three blanks after it, so the
    // text up to the first blank is the name. This works only for names without a blank.
    Property *prop = FindByName(sheet, row.substr(0, row.find(' ')));
    if (!prop)
        return;
    switch (prop->type) {
    case PROPERTY_NUMBER: return EditNumber(sess, prop);
    case PROPERTY_STRING: return EditString(sess, prop);
    case PROPERTY_CHOICE: return EditChoice(sess, prop);
    case PROPERTY_BOOL: return EditBool(sess, prop);
    // Reached for PROPERTY_OUTPUT, the type that is shown but has no editor.
    default: SessMsgf(sess, "PROPSHEET50", "Property '%s' is read-only, it can not be edited.", prop->name);
    }
}

// Acts on the sheet's reply: 1 for OK, else 0 (an edit, or a refused reply).
int PropertSheet(SessionRec *sess, PropSheet *sheet)
{
    // The popup reply takes precedence; the button counts only when that is empty. Either one is
    // compared in upper case.
    std::string reply = VarStoreGet(sess, "PropSheet.Popup.Reply");
    if (reply.empty())
        reply = VarStoreGet(sess, "PropSheet.BtnPushed");
    reply = Upper(reply.c_str());
    if (reply == "OK")
        return 1;
    if (reply == "EDIT")
        EditSelected(sess, sheet);
    else
        SessMsgf(sess, "PROPSHEET60", "PropertSheet: unknown operation requested: %s", reply.c_str());
    return 0;
}

} // namespace

PropSheet *PropSheetNew(SessionRec *sess, const char *title, const char *id)
{
    auto *sheet = static_cast<PropSheet *>(MemAlloc((int32_t)sizeof(PropSheet)));
    if (!sheet)
        return nullptr;
    std::string caller = title ? title : "";
    // sizeof counts the zero byte of the hint, hence its own - 1. The caller's title is shortened
    // when needed, so the cut never falls on the hint.
    const size_t room = PROPSHEET_TITLE_BUF - 1 - (sizeof kHint - 1) - 1; // the blank and the hint stay whole
    if (caller.size() > room)
        caller.resize(room);
    CopyField(sheet->title, PROPSHEET_TITLE_BUF, caller + " " + kHint);
    CopyField(sheet->id, PROPSHEET_ID_BUF, id ? id : "");
    // Makes this the session's current sheet, from which context help reads the id. The caller
    // releases it with PropSheetFree.
    SessSetPropSheet(sess, sheet);
    return sheet;
}

// Returns 0 when the property was appended, else -1 with the sheet unchanged. Null texts count as
// empty. A null sheet or a failed allocation gives -1 without a message.
int PropertyAdd(SessionRec *sess, PropSheet *sheet, const char *name, const char *spec, const char *value)
{
    name = name ? name : "";
    spec = spec ? spec : "";
    value = value ? value : "";
    if (strlen(name) >= (size_t)PROPERTY_NAME_BUF) {
        SessMsgf(sess, "PROPSHEET5", "PropertyAdd: name too long: %s", name);
        return -1;
    }
    if (strlen(value) >= (size_t)PROPERTY_VALUE_BUF) {
        SessMsgf(sess, "PROPSHEET10", "PropertyAdd: value too long: %s", value);
        return -1;
    }
    if (!sheet)
        return -1;
    if (FindByName(sheet, name)) {
        SessMsgf(sess, "PROPSHEET15", "PropertyAdd: duplicate property: %s", name);
        return -1;
    }
    auto *prop = static_cast<Property *>(MemAlloc((int32_t)sizeof(Property)));
    if (!prop)
        return -1;
    // The || stops at the first failure, so SetInitialValue never sees a property whose type was
    // not settled. The property is not in the list yet, so freeing it here is enough.
    if (ParseSpec(sess, prop, spec) != 0 || SetInitialValue(sess, prop, value) != 0) {
        MemFree(prop);
        return -1;
    }
    CopyField(prop->name, PROPERTY_NAME_BUF, name);
    // From here on the sheet owns the property. Its place in the list is the number by which
    // PropSheetChangedList and PropSheetGetItem refer to it.
    SListAppend(&sheet->properties, &prop->link);
    return 0;
}

int PropSheetRun(SessionRec *sess, PropSheet *sheet)
{
    for (;;) {
        // Rebuilt on every round, so that an edited value appears in its row.
        PresetSheet(sess, sheet);
        const int r = DlgRun(sess, "propsheet");
        if (r == DLG_DONE && PropertSheet(sess, sheet) == 1)
            return 1;
        if (r == DLG_HELP)
            SessPostCmd(sess, "HELP");
        // Any other result ends the sheet without acceptance: the flags are cleared, so
        // PropSheetChangedList reports nothing.
        if (r != DLG_DONE && r != DLG_HELP) {
            ClearChanged(sheet);
            return 0;
        }
        // Reached only when the sheet is to be shown again; both returns above leave without
        // dropping its activity.
        SessDropActivity(sess); // shown again with the changed values
    }
}

// Writes the positions of the changed properties, counted from 1 over the whole list: with the
// second and fifth changed the text is "2 5 ". A null sheet gives an empty text, and a null or
// zero-sized buffer is left alone.
void PropSheetChangedList(SessionRec *, PropSheet *sheet, char *buffer, size_t size)
{
    std::string list;
    int32_t n = 0;
    for (Property *p = sheet ? First(sheet) : nullptr; p; p = Next(p)) {
        ++n;
        if (p->changed)
            list += std::to_string(n) + " ";
    }
    if (buffer && size)
        CopyField(buffer, size, list);
}

// Reads one number from the list and moves the cursor behind it. For "2 5 " the calls give 2, then
// 5, then 0; since positions start at 1, 0 can serve as the end.
int32_t PropSheetNextChanged(const char **cursor)
{
    const char *p = *cursor;
    while (*p && (*p < '0' || *p > '9'))
        ++p;
    int32_t n = 0;
    while (*p >= '0' && *p <= '9')
        n = n * 10 + (*p++ - '0');
    *cursor = p;
    return n;
}

// Gives "name=value" for the property at position n, counted from 1. A position outside the list,
// or a null sheet, gives an empty text; a small buffer gets as much as fits.
void PropSheetGetItem(SessionRec *, PropSheet *sheet, char *buffer, size_t size, int32_t n)
{
    std::string item;
    int32_t i = 0;
    for (Property *p = sheet ? First(sheet) : nullptr; p; p = Next(p)) {
        if (++i == n) {
            item = std::string(p->name) + "=" + p->value;
            break;
        }
    }
    if (buffer && size)
        CopyField(buffer, size, item);
}

void PropSheetFree(SessionRec *sess, PropSheet *sheet)
{
    if (!sheet)
        return;
    // Each node is taken off the list before it is freed, so no link is read from released memory.
    while (SListNode *node = SListRemoveFront(&sheet->properties))
        MemFree(node);
    // The session's pointer is cleared only if it is this sheet, so another sheet registered since
    // then stays current.
    if (SessGetPropSheet(sess) == sheet)
        SessSetPropSheet(sess, nullptr);
    MemFree(sheet);
}
