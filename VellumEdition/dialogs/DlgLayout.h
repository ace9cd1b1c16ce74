// Dialog layout: runtime properties, the character grid in dialog units and the in-memory template.
#pragma once

#include <cstdint>

struct SessionRec;
struct DlgDef;

// Pixels to dialog units for a font of average width w and height h (truncating).
int32_t DlgPixelsToUnitsX(int32_t px, int32_t w);
int32_t DlgPixelsToUnitsY(int32_t px, int32_t h);

// Writes a dialog template header (style, extended style, item count, position,
// size, no menu, default class, title, and with DS_SETFONT the point size and
// face as UTF-16 from ANSI bytes); returns the position behind it, 4-aligned.
uint8_t *DlgTemplateWriteHeader(uint8_t *mem, const char *title, uint32_t exStyle, uint32_t style,
                                int count, int x, int y, int cx, int cy, const char *face,
                                const char *sizeText);
// Writes one item (style, extended style, x, y, cx, cy, id, class name, caption
// or an empty one, no creation data); returns the position behind it, 4-aligned.
uint8_t *DlgTemplateWriteItem(uint8_t *mem, const char *className, const char *caption, uint32_t exStyle,
                              uint32_t style, int x, int y, int cx, int cy, int id);

// Gives every object its control id and reads the properties that name
// variables (CHOICES, COL, ROW, DEPTH, WIDTH, COLOR, NAME, POPUP). A bad colour
// shows "DLG5" and falls back to 0,3; an over-long name shows "DLG20" and is cut.
// Returns -1 only when a copied text finds no memory ("DLG25").
int DlgResolveRuntime(SessionRec *sess, DlgDef *def);
// Lays every object out in dialog units for a font of w by h pixels and sets
// the dialog's size.
void DlgLayoutObjects(DlgDef *def, int32_t w, int32_t h);
// The template block size for the definition: the usual n * 252 + 361 rounded
// down to 64 (at most 64960, the largest block a dialog may get), or more
// when the texts need it.
int32_t DlgTemplateSize(SessionRec *sess, const DlgDef *def);
// Allocates and fills the definition's template (freed with the definition).
// -1 after "DLG25" when the block cannot be allocated.
int DlgBuildTemplate(SessionRec *sess, DlgDef *def);
// Resolve, lay out with the session's dialog font and build the template.
int DlgPrepare(SessionRec *sess, DlgDef *def);
