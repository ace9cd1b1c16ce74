// Printing over Qt's printer: a named printer or a PDF file, pages drawn through a drawing context.
#include "platform/PlatPrint.h"
#include "platform/PlatWinImpl.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <cerrno>
#include <cctype>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Prints documents page by page, to a system printer or into a PDF file, chosen by the name's
// ending. PlatPrintDocStart opens the QPrinter and a drawing context on it; the caller then
// brackets pages with PlatPrintDocStartPage and PlatPrintDocEndPage and finishes with
// PlatPrintDocEnd or PlatPrintDocAbort, after which the document pointer is dead. A PDF is written
// to a part file beside its target, and a successful end renames it over the old file.
struct PlatPrinter {
    std::string name;
    int copies = 1;
};

// One document. Invariant: dc draws on printer while the document lives; a PDF
// document writes to partPath, which becomes pdfPath only when it ends well.
struct PlatPrintDoc {
    std::unique_ptr<QPrinter> printer;
    PlatDC *dc = nullptr;
    std::string pdfPath;
    std::string partPath;
    bool firstPageUsed = false;
};

namespace {

// Compares the last four bytes in lower case. The cast keeps bytes above 127 from reaching tolower
// as negative values, which it does not allow.
bool EndsWithPdf(const std::string &name)
{
    if (name.size() < 4)
        return false;
    std::string ext = name.substr(name.size() - 4);
    for (char &c : ext)
        c = (char)std::tolower((unsigned char)c);
    return ext == ".pdf";
}

// A new empty file beside path for the document to be written into, so the
// old file stays whole until the new one is complete. "" when none can be made.
std::string NewPartFile(const std::string &path)
{
    // mkostemp writes the chosen letters over the six X's, so pattern then holds the real file
    // name. Staying in the target's directory keeps the later rename within one file system.
    std::string pattern = path + ".part-XXXXXX";
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return "";
    // A printed file is an ordinary file of the user: the permissions a new
    // file gets, not the private ones of a temporary file.
    mode_t mask = umask(0);
    // The mask can be read only by setting it, so the old one goes straight back. With a mask of
    // 022 the file gets 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    return pattern;
}

std::unique_ptr<QPrinter> SystemPrinter(const std::string &name)
{
    QPrinterInfo info = name.empty() ? QPrinterInfo::defaultPrinter()
                                     : QPrinterInfo::printerInfo(QString::fromLocal8Bit(name.c_str()));
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

std::unique_ptr<QPrinter> PdfPrinter(const std::string &partPath)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The part file's name does not end in .pdf, so Qt cannot tell the format from it and has to
    // be told.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromLocal8Bit(partPath.c_str()));
    return printer;
}

void RemovePart(PlatPrintDoc *doc)
{
    if (!doc->partPath.empty())
        unlink(doc->partPath.c_str());
}

} // namespace

PlatPrinter *PlatPrinterNew(const char *name, int copies)
{
    auto *printer = new PlatPrinter;
    printer->name = name ? name : "";
    printer->copies = copies < 1 ? 1 : copies;
    return printer;
}

void PlatPrinterFree(PlatPrinter *printer) { delete printer; }

// The pointer belongs to the printer and dies with it.
const char *PlatPrinterName(const PlatPrinter *printer) { return printer ? printer->name.c_str() : ""; }

int PlatPrinterCopies(const PlatPrinter *printer) { return printer ? printer->copies : 1; }

// Asks a throwaway QPrinter in the same resolution mode as a real document, without making a part
// file. 1200 is the answer when there is no printer, no application object or no such name.
int PlatPrinterDpiY(const PlatPrinter *printer)
{
    if (!printer || !QGuiApplication::instance())
        return 1200;
    std::unique_ptr<QPrinter> probe =
        PlatPrinterIsPdf(printer) ? std::make_unique<QPrinter>(QPrinter::HighResolution) : SystemPrinter(printer->name);
    return probe ? probe->resolution() : 1200;
}

int PlatPrinterIsPdf(const PlatPrinter *printer) { return printer && EndsWithPdf(printer->name) ? 1 : 0; }

PlatPrintDoc *PlatPrintDocStart(PlatPrinter *printer, const char *title)
{
    if (!printer || !QGuiApplication::instance())
        return nullptr;
    auto doc = std::make_unique<PlatPrintDoc>();
    if (PlatPrinterIsPdf(printer)) {
        doc->pdfPath = printer->name;
        doc->partPath = NewPartFile(doc->pdfPath);
        if (doc->partPath.empty())
            return nullptr;
        doc->printer = PdfPrinter(doc->partPath);
    } else {
        doc->printer = SystemPrinter(printer->name);
    }
    if (!doc->printer || !doc->printer->isValid()) {
        // The unique_ptr frees the document on an early return, but the file on disk has to be
        // removed separately.
        RemovePart(doc.get());
        return nullptr;
    }
    // Puts the origin at the sheet's corner, matching the full-sheet width and height reported to
    // the caller.
    doc->printer->setFullPage(true);
    doc->printer->setCopyCount(1); // the caller prints each copy itself
    doc->printer->setDocName(QString::fromLocal8Bit(title ? title : ""));
    doc->dc = PlatDCOnDevice(doc->printer.get());
    if (!doc->dc) {
        RemovePart(doc.get());
        return nullptr;
    }
    return doc.release();
}

PlatDC *PlatPrintDocDC(PlatPrintDoc *doc) { return doc ? doc->dc : nullptr; }

int PlatPrintDocDpiY(const PlatPrintDoc *doc) { return doc ? doc->printer->resolution() : 72; }

int PlatPrintDocPageWidth(const PlatPrintDoc *doc)
{
    return doc ? doc->printer->pageLayout().fullRectPixels(doc->printer->resolution()).width() : 0;
}

int PlatPrintDocPageHeight(const PlatPrintDoc *doc)
{
    return doc ? doc->printer->pageLayout().fullRectPixels(doc->printer->resolution()).height() : 0;
}

int PlatPrintDocStartPage(PlatPrintDoc *doc)
{
    if (!doc)
        return -1;
    // Painting on a QPrinter opens its first page, so calling newPage here would leave a blank
    // sheet in front.
    if (!doc->firstPageUsed) {
        doc->firstPageUsed = true;
        return 0;
    }
    return doc->printer->newPage() ? 0 : -1;
}

// Closes nothing itself: the page stays current until the next newPage or the end, and this
// reports whether the printer is in error.
int PlatPrintDocEndPage(PlatPrintDoc *doc) { return doc && doc->printer->printerState() != QPrinter::Error ? 0 : -1; }

int PlatPrintDocEnd(PlatPrintDoc *doc)
{
    if (!doc)
        return -1;
    // The order matters: the context goes before its printer, the state is read while the printer
    // exists, and the printer is destroyed before the rename so that it no longer writes to the
    // file.
    PlatDCRelease(doc->dc);
    bool ok = doc->printer->printerState() != QPrinter::Error && doc->printer->printerState() != QPrinter::Aborted;
    doc->printer.reset();
    if (ok && !doc->pdfPath.empty())
        ok = std::rename(doc->partPath.c_str(), doc->pdfPath.c_str()) == 0;
    if (!ok)
        RemovePart(doc);
    delete doc;
    return ok ? 0 : -1;
}

void PlatPrintDocAbort(PlatPrintDoc *doc)
{
    if (!doc)
        return;
    doc->printer->abort();
    PlatDCRelease(doc->dc);
    doc->printer.reset();
    RemovePart(doc);
    delete doc;
}

// Qt keeps override cursors on a stack, so each call with 1 needs its own call with 0; a surplus 0
// does nothing.
void PlatSetWaitCursor(int on)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (on)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}
