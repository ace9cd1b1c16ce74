// Printing: the printer a session keeps between prints, and documents whose pages are drawn through a drawing context.
#pragma once

struct PlatDC;
struct PlatPrinter;
struct PlatPrintDoc;

// ---- The printer (the session's print-setup record) -------------------------------

// A printer by name, printing copies copies (below 1: one). A name ending in
// ".pdf" (any case) is a PDF file that each document replaces when it ends;
// an empty name is the system's default printer; any other name a printer of
// the system by that name. Whether that printer exists is checked when a
// document starts. Never null; free with PlatPrinterFree.
PlatPrinter *PlatPrinterNew(const char *name, int copies);
void PlatPrinterFree(PlatPrinter *printer);
// The name as given ("" for the default printer) and the copies count.
const char *PlatPrinterName(const PlatPrinter *printer);
int PlatPrinterCopies(const PlatPrinter *printer);
// The vertical dots per inch of the printer's documents.
int PlatPrinterDpiY(const PlatPrinter *printer);
// 1 when the printer writes a PDF file.
int PlatPrinterIsPdf(const PlatPrinter *printer);

// ---- Documents -----------------------------------------------------------------

// Starts a document on the printer, its first page open. Null when the printer
// does not exist or cannot be opened; nothing is then printed.
PlatPrintDoc *PlatPrintDocStart(PlatPrinter *printer, const char *title);
// The context drawing on the document's current page, in device pixels from
// the page's top-left corner (the whole sheet, no margins of the printer).
PlatDC *PlatPrintDocDC(PlatPrintDoc *doc);
// The device's vertical dots per inch and the sheet's width and height in pixels.
int PlatPrintDocDpiY(const PlatPrintDoc *doc);
int PlatPrintDocPageWidth(const PlatPrintDoc *doc);
int PlatPrintDocPageHeight(const PlatPrintDoc *doc);
// Opens the next page (the first page is open from the start: the first call
// after PlatPrintDocStart only marks it in use). 0, or -1 when it cannot be had.
int PlatPrintDocStartPage(PlatPrintDoc *doc);
// Ends the open page. 0, or -1.
int PlatPrintDocEndPage(PlatPrintDoc *doc);
// Ends the document: the pages go to the printer (a PDF file replaces the old
// one only now, whole). 0, or -1 when that failed (nothing was printed). Frees doc.
int PlatPrintDocEnd(PlatPrintDoc *doc);
// Drops the document: nothing of it is printed (no PDF file is left). Frees doc.
void PlatPrintDocAbort(PlatPrintDoc *doc);

// Shows (1) or takes back (0) the wait cursor over the whole program.
void PlatSetWaitCursor(int on);
