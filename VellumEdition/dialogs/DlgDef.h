// Dialog definitions: the records of a parsed ".dlg" file, its parser and the session's cache.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include "core/List.h"
#include "platform/PlatWin.h"

struct SessionRec;
struct PlatMenu;
struct FileProf;
struct ClrSpec;

// The largest COL and WIDTH, and ROW and DEPTH, of the dialog grid: with them
// every position and size, and the dialog's own, fits the signed 16-bit
// dialog units of the template. Larger or negative numbers are refused.
constexpr int32_t DLG_GRID_MAX_COLS = 4000;
constexpr int32_t DLG_GRID_MAX_ROWS = 1000;

// Object types; 0 while no TYPE was given.
enum : int32_t {
    DLGOBJ_NONE = 0,
    DLGOBJ_BUTTON = 1,
    DLGOBJ_CHECKBOX = 2,
    DLGOBJ_COMBO = 3,
    DLGOBJ_INPUT_NUMBER = 4,
    DLGOBJ_INPUT = 5,
    DLGOBJ_LIST = 6,
    DLGOBJ_OUTPUT = 7,
    DLGOBJ_SEPARATOR = 8,
    DLGOBJ_STATIC = 9,
};

// The variable-name slots of an object: VAR, then the properties that may name
// a variable read at run time (or, for LABEL and RANGE, while parsing).
enum : int32_t {
    DLGVAR_VAR = 0,
    DLGVAR_CHOICES,
    DLGVAR_COL,
    DLGVAR_COLOR,
    DLGVAR_DEPTH,
    DLGVAR_LABEL,
    DLGVAR_NAME,
    DLGVAR_POPUP,
    DLGVAR_RANGE,
    DLGVAR_ROW,
    DLGVAR_WIDTH,
    DLGVAR_COUNT
};

// One object (control) of a dialog, zero-filled when created. The four texts
// are owned (MemAlloc) and null when not given; an empty variable slot means
// the property was not a reference.
struct DlgObj {
    ListNode link;
    HWND window;           // the control while the dialog is shown
    PlatMenu *popupMenu;   // a LIST's pop-up menu, made on demand
    char *choices;
    char *label;
    char *popup;
    char *text;
    int32_t type;
    int32_t rangeMin, rangeMax;   // both 0: no range
    int32_t ctlId;                // 32 for the first object, then one more each
    int32_t row, col, width, depth;   // character cells of the grid
    int32_t x, y, cx, cy;             // laid-out rectangle in dialog units
    int32_t fg, bg;                   // palette indexes 0..15
    int32_t required, multicol, modifiable, multiselect, password, vscroll, hscroll;
    int32_t upcase, lowcase, commit, focus, sort, hasColor, isDefault, cancel;
    char name[32];                    // diagnostic name for run-time messages
    char var[DLGVAR_COUNT][64];
};

// One parsed definition, zero-filled when created; owns its objects, its
// template memory and its window.
struct DlgDef {
    ListNode link;
    ListHead objects;         // DlgObj in definition order
    DlgObj *current;          // focused object or pushed button
    uint8_t *tmpl;            // in-memory dialog template (MemAlloc), or null
    int32_t tmplSize;
    HWND window;              // the dialog window while it is shown
    int32_t cx, cy;           // dialog size in dialog units
    int32_t cancelled, help, ret;
    int32_t unattended;       // answered from the scripted answers, not shown to a person
    char name[32];            // upper case
    char title[96];
};

// The session's dialog state. Invariant: `shown` is null or a definition of
// `definitions`.
struct DlgEditState;

struct DlgCache {
    ListHead definitions;
    DlgDef *shown;
    // Call-through procedures of the subclassed controls: buttons and check
    // boxes, a spare, the edit child of a modifiable combo, other combos, edit
    // fields, lists, separators, static and output texts.
    WNDPROC replacedProcs[8];
    HWND procWnd;             // the dialog window DlgProc handled last
    int32_t enterPending;     // right Ctrl went down alone in the dialog (it may run Enter)
    FileProf *fpEditProfile;  // the file profile under edit in the FILEPROFILE sheet (owned), or null
    int32_t fpNumberingTouched; // a numbering property was set since the sheet's apply began
    int32_t helpTocLastHit;   // table-of-contents search: index of the last entry found
    char helpTocLastFind[256]; // table-of-contents search: the last string (upper case), "" at first
    ClrSpec *clrEditSpec;     // the colorization type under edit (owned), or null
    int32_t clrEditWordSet;   // its word set (1..8) the word dialogs show, or 0
    DlgEditState *edit;       // the records the settings dialogs edit across runs (owned)
};

// The session's cache; created zero-filled (and stored in the session) when
// `create` is set and there is none. Null without a session or on no memory.
DlgCache *DlgCacheGet(SessionRec *sess, int create);

// Parses definition text for dialog `name` (upper-cased, at most 31 characters)
// into a new definition that is in no list. Null after the messages were shown
// (nothing of the partial definition is left); null without a message when the
// text never reaches the DIALOG keyword.
DlgDef *DlgDefParseText(SessionRec *sess, const char *name, std::string_view text);
// Reads "<NAME>.dlg" along ZPATH.DIALOGS, parses it and appends the definition
// to the session's cache list. Null on failure ("DLG350" when not found).
DlgDef *DlgDefParse(SessionRec *sess, const char *name);

// Frees a definition with its template, objects and windows; clears the cache's
// "shown" when it names it. The caller unlinks it from the cache list first.
void DlgFree(SessionRec *sess, DlgDef *def);
// Unlinks and frees the cached definition of that name (upper-cased); none is fine.
void DlgCacheRemove(SessionRec *sess, const char *name);
// Unlinks and frees every cached definition.
void DlgCacheFreeAll(SessionRec *sess);

// The variable name a "&name" reference stands for: a Z-variable as written,
// anything else prefixed with the dialog name and a point. `ref` starts after
// the "&". No length check.
std::string DlgRefVarName(const DlgDef *def, std::string_view ref);
