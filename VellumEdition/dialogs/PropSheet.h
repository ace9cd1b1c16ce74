// Property sheets: one generic dialog that edits a set of typed, named settings.
//
// How a caller uses a sheet:
//   PropSheet *ps = PropSheetNew(sess, "File profile TXT", "FILEPROFILE");
//   PropertyAdd(sess, ps, "Recfm", "CHOICE,FIXED,VARIABLE", current);   // one per setting
//   PropertyAdd(sess, ps, "MaxRecLen", "NUMBER,1,32760", "255");
//   PropertyAdd(sess, ps, "Trunc", "BOOL", "TRUE");
//   if (PropSheetRun(sess, ps) == 1) {                 // OK
//       char list[PROPSHEET_LIST_BUF];
//       PropSheetChangedList(sess, ps, list, sizeof list);   // "2 5 " = properties 2 and 5 changed
//       const char *cursor = list;
//       while (int32_t n = PropSheetNextChanged(&cursor)) {
//           char item[PROPSHEET_ITEM_BUF];
//           PropSheetGetItem(sess, ps, item, sizeof item, n); // "MaxRecLen=80"
//           ... store the setting ...
//       }
//   }
//   SessPopActivity(sess);   // the "PROPSHEET" dialog activity is on top in every case
//   PropSheetFree(sess, ps);
//
// The sheet runs the definition "propsheet" (variables ZPROPSHEETTITLE, PropSheet.Header,
// PropSheet.List.n, PropSheet.List.Reply.n, PropSheet.BtnPushed, PropSheet.Popup.Reply);
// Edit runs the editor of the chosen row's type: "psnumber", "psstring", "pschoice" or
// "psbool" (variables PsNumber.Name/Value/MinMax, PsString.Name/Value,
// PsChoice.Name/Choices/Value, PsBool.Name/Value). While a sheet exists the session
// holds it (SessGetPropSheet), so HELP can pick the help by the sheet's id.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/List.h"

struct SessionRec;

enum PropertyType : int32_t {
    PROPERTY_NUMBER = 1,
    PROPERTY_STRING = 2,
    PROPERTY_CHOICE = 3,
    PROPERTY_OUTPUT = 4, // shown, not editable
    PROPERTY_BOOL = 5,
};

constexpr int32_t PROPERTY_NAME_BUF = 32;   // at most 31 characters
constexpr int32_t PROPERTY_VALUE_BUF = 96;  // at most 95 characters
constexpr int32_t PROPERTY_CHOICE_BUF = 48; // at most 47 characters each
constexpr int32_t PROPERTY_CHOICES_MAX = 8; // further choices of a spec are ignored
constexpr int32_t PROPSHEET_ID_BUF = 16;    // at most 15 characters
constexpr int32_t PROPSHEET_TITLE_BUF = 128;
// Buffers big enough for PropSheetChangedList and PropSheetGetItem of any sheet
// of up to 1000 properties.
constexpr size_t PROPSHEET_LIST_BUF = 4096;
constexpr size_t PROPSHEET_ITEM_BUF = PROPERTY_NAME_BUF + 1 + PROPERTY_VALUE_BUF;

struct Property {
    SListNode link;
    int32_t type;        // PropertyType
    int32_t choiceCount; // CHOICE: the choices kept
    int32_t minimum;     // NUMBER
    int32_t maximum;     // NUMBER
    int32_t changed;     // set when an editor stored a value; cleared when the sheet is not ended by OK
    char name[PROPERTY_NAME_BUF];
    char value[PROPERTY_VALUE_BUF];
    char choices[PROPERTY_CHOICES_MAX][PROPERTY_CHOICE_BUF];
};

struct PropSheet {
    SList properties; // of Property, in the order they were added
    char id[PROPSHEET_ID_BUF];
    char title[PROPSHEET_TITLE_BUF];
};

// A new empty sheet; it becomes the session's sheet. The title is the caller's
// title, a blank and "(dbl-click on item to edit it)"; a caller's title too long
// for that is cut so the hint stays whole. An id longer than 15 characters is cut.
PropSheet *PropSheetNew(SessionRec *sess, const char *title, const char *id);

// Adds a property with its current value. spec, compared without regard to case:
//   "STRING"              any text
//   "OUTPUT"              any text, shown read-only
//   "BOOL"                exactly "TRUE" or "FALSE"
//   "NUMBER,min,max"      empty, or decimal digits (the range is checked by the editor)
//   "CHOICE,a,b,c"        up to 8 choices (a choice has no blank or comma); a value equal
//                         to none of them becomes the first
// Returns 0 when added, -1 after a PROPSHEET5..45 message (nothing added).
int PropertyAdd(SessionRec *sess, PropSheet *sheet, const char *name, const char *spec, const char *value);

// Shows the sheet until the user ends it. 1: ended with OK, the changed flags tell
// what was edited. 0: cancelled, F4, help refused or the dialog failed; every changed
// flag is cleared. The "PROPSHEET" dialog activity is left on top in every case: the
// caller ends it (SessPopActivity when done, as after any dialog).
int PropSheetRun(SessionRec *sess, PropSheet *sheet);

// "%d " for every changed property (1-based position) in sheet order, e.g. "2 5 ";
// "" when none changed. Cut to size - 1 characters.
void PropSheetChangedList(SessionRec *sess, PropSheet *sheet, char *buffer, size_t size);

// The next property number of a changed list, advancing *cursor past it; 0 at
// the list's end (numbers start at 1).
int32_t PropSheetNextChanged(const char **cursor);

// "name=value" of the n-th property (from 1), or "" when there is none.
void PropSheetGetItem(SessionRec *sess, PropSheet *sheet, char *buffer, size_t size, int32_t n);

// Frees every property and the sheet; when it is the session's sheet, the session has none.
void PropSheetFree(SessionRec *sess, PropSheet *sheet);
