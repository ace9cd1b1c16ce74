// The common dialogs over Qt: the colour chooser, the print dialog and the font database.
#include "platform/PlatCommonDlg.h"

#include <QColorDialog>
#include <QDir>
#include <QFontDatabase>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <array>
#include <cctype>
#include <optional>
#include <string>

#include "platform/PlatPrint.h"
#include "platform/PlatTest.h"
#include "platform/PlatWinImpl.h"

namespace {

// Test state of the unattended common dialogs (platform state, one program).
std::optional<std::array<uint32_t, 16>> g_queuedColors;
// Empty while no picture is queued; TakePicture clears it after one use.
std::string g_picturePath;

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. RefOf is the inverse.
QColor ColorOf(uint32_t ref) { return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); }
uint32_t RefOf(const QColor &c)
{
    // Alpha is dropped, so the top byte stays 0.
    return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 |
           static_cast<uint32_t>(c.blue()) << 16;
}

// Draws the dialog into the queued picture file, once.
void TakePicture(QDialog &dialog)
{
    if (g_picturePath.empty())
        return;
    // The unattended dialog is never executed, so it must get its layout size here before it is
    // drawn.
    dialog.adjustSize();
    dialog.grab().save(QString::fromLocal8Bit(g_picturePath.c_str()), "PNG");
    g_picturePath.clear();
}

std::string Upper(std::string text)
{
    // The cast keeps bytes above 0x7F from reaching toupper as negative values, for which it is
    // undefined.
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The next scripted answer for an unattended common dialog, CANCEL when none
// is left, logged as "title<tab>how<tab>answer" (" default" added when none was left).
std::string TakeAnswer(const QDialog &dialog, const char *how)
{
    std::string answer;
    const bool scripted = PlatTestAnswerTake(&answer);
    if (!scripted)
        answer = "CANCEL";
    // The " default" mark goes into the log alone; callers get plain CANCEL either way.
    PlatTestLog(PlatAnsiFromQString(dialog.windowTitle()).c_str(), how,
                (answer + (scripted ? "" : " default")).c_str());
    return answer;
}

// Asking for more than four characters keeps the subtraction from wrapping and turns down a bare
// ".pdf"; "a.pdf" passes.
bool IsPdfName(const std::string &name) { return name.size() > 4 && Upper(name.substr(name.size() - 4)) == ".PDF"; }

bool HasSystemPrinter() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

std::string DefaultPdfPath() { return (QDir::homePath() + "/print.pdf").toLocal8Bit().toStdString(); }

} // namespace

int PlatChooseCustomColors(PlatWnd *owner, uint32_t custom[16])
{
    // Qt holds the custom colours once for the whole program, not per dialog, so they are loaded
    // here and read back from the same place after confirmation.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, ColorOf(custom[i]));
    QColorDialog dialog(owner ? PlatWidgetOf(owner) : nullptr);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (PlatIsUnattended()) {
        TakePicture(dialog);
        const bool ok = Upper(TakeAnswer(dialog, "color")) == "OK";
        // Queued colours go through Qt's slots like a user's edits, so the copy at the end serves
        // both cases.
        if (ok && g_queuedColors)
            for (int i = 0; i < 16; ++i)
                QColorDialog::setCustomColor(i, ColorOf((*g_queuedColors)[i]));
        // Dropped on cancel too, so a queued set never reaches a later chooser.
        g_queuedColors.reset();
        if (!ok)
            return 0;
    } else if (dialog.exec() != QDialog::Accepted) {
        return 0;
    }
    for (int i = 0; i < 16; ++i)
        custom[i] = RefOf(QColorDialog::customColor(i));
    return 1;
}

void PlatTestQueueCustomColors(const uint32_t custom[16])
{
    // A copy, so the caller's array need not outlive the call; a second call replaces the first
    // set.
    std::array<uint32_t, 16> colors{};
    for (int i = 0; i < 16; ++i)
        colors[i] = custom[i];
    g_queuedColors = colors;
}

PlatPrinter *PlatPrintSetupDialog(PlatWnd *owner, const PlatPrinter *current)
{
    const bool systemPrinter = HasSystemPrinter();
    QPrinter printer(QPrinter::HighResolution);
    std::string currentName = current ? PlatPrinterName(current) : "";
    // A PDF printer is known by its name, which is the output path. Without a system printer, a
    // current name that is no PDF name gives way to the default path.
    if (!systemPrinter || IsPdfName(currentName)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(
            QString::fromLocal8Bit(IsPdfName(currentName) ? currentName.c_str() : DefaultPdfPath().c_str()));
    } else if (!currentName.empty()) {
        printer.setPrinterName(QString::fromLocal8Bit(currentName.c_str()));
    }
    if (current)
        printer.setCopyCount(PlatPrinterCopies(current));
    QPrintDialog dialog(&printer, owner ? PlatWidgetOf(owner) : nullptr);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, !systemPrinter);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (PlatIsUnattended()) {
        TakePicture(dialog);
        const std::string answer = TakeAnswer(dialog, "print");
        // Tested before OK, since the answer itself is the file name; the current printer's copy
        // count is not carried over.
        if (IsPdfName(answer))
            return PlatPrinterNew(answer.c_str(), 1);
        if (Upper(answer) != "OK")
            return nullptr;
        // Builds a second object even for an unchanged choice, because the caller owns and frees
        // the result.
        if (current)
            return PlatPrinterNew(currentName.c_str(), PlatPrinterCopies(current));
        return PlatPrinterNew(systemPrinter ? "" : DefaultPdfPath().c_str(), 1);
    }
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    // The dialog writes the user's choice into printer, so the format is asked again here rather
    // than taken from the setup above.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        std::string file = printer.outputFileName().toLocal8Bit().toStdString();
        if (file.empty())
            file = DefaultPdfPath();
        // The ending lets IsPdfName recognise this printer when it comes back as current: "report"
        // becomes "report.pdf", while "a.PDF" stays.
        if (!IsPdfName(file))
            file += ".pdf";
        return PlatPrinterNew(file.c_str(), printer.copyCount());
    }
    return PlatPrinterNew(printer.printerName().toLocal8Bit().toStdString().c_str(), printer.copyCount());
}

// Null or an empty path cancels a queued picture.
void PlatTestPictureNextCommonDialog(const char *pngPath) { g_picturePath = pngPath ? pngPath : ""; }

void PlatEnumFixedPitchFamilies(void (*add)(void *ctx, const char *face), void *ctx)
{
    // The name passed to add lives only for that call, so add must copy what it keeps.
    for (const QString &family : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(family))
            add(ctx, PlatAnsiFromQString(family).c_str());
}
