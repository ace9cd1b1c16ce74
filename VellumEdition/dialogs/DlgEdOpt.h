// Editor options: the entry dialog "edopt" and the EDITOR property sheet of the
// 34 editor settings.
#pragma once

struct SessionRec;
struct PropSheet;

constexpr int EDOPT_PROPERTIES = 34;

// Result 0 of "edopt": the button "General" (any case) posts "DIALOG EDOPTGEN".
void DlgEdOptApply(SessionRec *sess);
// The name of property n (1..34) in sheet order, else null.
const char *DlgEdOptProperty(int n);
// Adds the 34 properties with the current values of their variables, every one
// tried; -1 when any could not be added (after its message), else 0.
int DlgEdOptGenFill(SessionRec *sess, PropSheet *sheet);
// Applies one "name=value": stores it, gives the session its copy and rewrites
// OptionsEditor.txt. 0; -1 without "=" or for a name that is none of the 34.
// In every case the grid is computed again and the current task's frame rebuilt.
int DlgEdOptGenApply(SessionRec *sess, const char *item);
// Applies the sheet's changed properties in sheet order, stopping at the first refused.
void DlgEdOptGenApplyChanged(SessionRec *sess, PropSheet *sheet);
