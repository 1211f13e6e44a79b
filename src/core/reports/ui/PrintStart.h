#pragma once

#include <QString>

#include <functional>
#include <memory>

class DialogService;
class QPrinter;

// The start of a print on a printer or into a PDF file, as the prints of the program run it:
// a print that cannot start says why, and the printer it was tried on is left ready for the
// next print (a printer whose start failed stays "active" in Qt and refuses every setting).
class PrintStart {
public:
    // Why a print on `printer` cannot start before it is tried: no printer installed for a
    // print to a printer (a PDF file needs none). Empty when it may start.
    static QString refusal(const QPrinter& printer);
    // What is said when the start was tried and refused (the painter did not begin).
    static QString failed(const QPrinter& printer);
    // A new printer with the settings of `used` (the printer or file, page layout, copies,
    // colour, duplex, document name), ready for the next print.
    static std::unique_ptr<QPrinter> renewed(const QPrinter& used);
    // Runs `print` on `printer` unless it is refused before; `print` returns whether its
    // painter began. When it did not (or the printer is not idle after it), the reason is
    // shown and `printer` is renewed. True when the print went through.
    static bool run(std::unique_ptr<QPrinter>& printer, DialogService& dialogs,
                    const std::function<bool(QPrinter&)>& print);
};
