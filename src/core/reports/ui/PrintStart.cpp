/*
 * Guards the start of a print: refusal checks beforehand that there is a printer or an output file
 * at all, run calls the print function and checks the printer ended idle, and on failure shows
 * failed's message and swaps in a fresh printer from renewed, because the used one stays unusable.
 */
#include "core/reports/ui/PrintStart.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "platform/dialogs/DialogService.h"

QString PrintStart::refusal(const QPrinter& printer) {
    // With no printer installed Qt turns a printer into a PDF writer without a file.
    const bool noFile = printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
    // A PDF writer without a file counts as a print to a printer when no printer is installed, so
    // the message names the missing printer rather than the missing file.
    if ((printer.outputFormat() == QPrinter::NativeFormat || noFile) &&
        QPrinterInfo::availablePrinters().isEmpty())
        return QStringLiteral("Není nainstalována žádná tiskárna.");
    // With printers installed, a PDF print without a file name is still refused.
    if (noFile) return QStringLiteral("Pro tisk do souboru (PDF) není zadán soubor.");
    return {};
}

QString PrintStart::failed(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("Tisk se nepodařilo spustit: soubor ") + printer.outputFileName() +
               QStringLiteral(" nelze zapsat.");
    return QStringLiteral("Tisk se nepodařilo spustit: tiskárna ") + printer.printerName() +
           QStringLiteral(" tisk nepřijala.");
}

std::unique_ptr<QPrinter> PrintStart::renewed(const QPrinter& used) {
    auto printer = std::make_unique<QPrinter>();
    printer->setResolution(used.resolution());
    // A PDF target keeps its file; otherwise the same printer is chosen again by name.
    if (used.outputFormat() == QPrinter::PdfFormat) {
        printer->setOutputFileName(used.outputFileName());
    } else {
        printer->setPrinterName(used.printerName());
    }
    printer->setPageLayout(used.pageLayout());
    printer->setCopyCount(used.copyCount());
    printer->setColorMode(used.colorMode());
    printer->setDuplex(used.duplex());
    printer->setDocName(used.docName());
    return printer;
}

bool PrintStart::run(std::unique_ptr<QPrinter>& printer, DialogService& dialogs,
                     const std::function<bool(QPrinter&)>& print) {
    if (const QString reason = refusal(*printer); !reason.isEmpty()) {
        dialogs.warning(reason);
        return false;
    }
    // A print that ended is idle again; one whose start failed is left in error or "active".
    if (print(*printer) && printer->printerState() == QPrinter::Idle) return true;
    dialogs.error(failed(*printer));
    printer = renewed(*printer);
    return false;
}
