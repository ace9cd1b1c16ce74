// The system's common dialogs the editor uses: the colour chooser, the print
// setup and the fixed-pitch font families.
#pragma once

#include <cstdint>

struct PlatWnd;
struct PlatPrinter;

// ---- Colour chooser -------------------------------------------------------------

// Shows the colour chooser, fully open, with the 16 colours (COLORREF
// 0x00BBGGRR) as its custom colours. 1 when confirmed: custom holds the custom
// colours as the user left them; 0 when cancelled (custom unchanged).
// Unattended: the next scripted answer OK confirms (with the colours of
// PlatTestQueueCustomColors when queued), anything else or none cancels.
int PlatChooseCustomColors(PlatWnd *owner, uint32_t custom[16]);
// The custom colours the next unattended confirmed colour chooser returns, as
// if the user had set them.
void PlatTestQueueCustomColors(const uint32_t custom[16]);

// ---- Print setup ----------------------------------------------------------------

// Shows the print dialog (no print to file, page range or selection) for the
// current printer (null: the default one). With no printer on the system it
// offers PDF output to a file. A new printer when confirmed (PlatPrinterFree
// frees it), else null. Unattended: the next scripted answer OK confirms (the
// default printer, or a PDF file "print.pdf" in the home folder when there is
// none, or the current printer when given), a name ending in ".pdf" confirms
// a PDF file of that name, anything else or none cancels.
PlatPrinter *PlatPrintSetupDialog(PlatWnd *owner, const PlatPrinter *current);

// ---- Pictures of unattended common dialogs ----------------------------------------

// The next colour chooser or print dialog shown unattended is drawn into this
// PNG file before it is answered (once).
void PlatTestPictureNextCommonDialog(const char *pngPath);

// ---- Fonts ----------------------------------------------------------------------

// Calls add once for every font family of the system's font database that is
// fixed-pitch, with its name as bytes, in the database's order.
void PlatEnumFixedPitchFamilies(void (*add)(void *ctx, const char *face), void *ctx);
