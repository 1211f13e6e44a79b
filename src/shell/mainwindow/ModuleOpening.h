#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "core/catalogue/Tdatapohled.h"

// Which list window each menu handler opens and how, the document kinds with the price
// level their new lines take, and the small rules of the firm and year choice.
class ModuleOpening {
public:
    enum class Rule {
        Kept,       // created at the first click, only shown again later
        Recreated,  // created again when the previous one is gone (freed on close)
    };
    // The mode a menu item opens its view in, where two items open one view: the bank
    // statements and payment orders of "&Daňová evidence" post into the single-entry books,
    // those of "&Účetnictví" into the double-entry ones. The module's window takes it
    // through ModuleOpener::setOpeningMode each time the item shows the window.
    enum class Mode { Plain, SingleEntry, DoubleEntry };
    struct Module {
        const char* action;  // handler id of the main menu
        const char* view;    // catalogue record (also the window's key)
        Rule rule;
        bool freeOnClose;
        Mode mode = Mode::Plain;
    };
    static const std::vector<Module>& modules();
    static const Module* module(const QString& action);
    // Views without a catalogue record: their window builds its own view when it is created
    // (jobs, hourly rates, work reports).
    static bool buildsOwnView(const QString& view);

    // The document kinds of the main menu, by handler id.
    struct DocumentItem {
        const char* action;
        const char* kind;
    };
    static const std::vector<DocumentItem>& documentItems();

    // The line-parameter defaults that new lines of a document kind take, reset at every
    // opening of a document list.
    struct LineParams {
        int chbEan = 1;     // "EAN", "Číslo", "DK"
        int psPismeno = 0;  // "PC_A" .. "PC_H", "SKLAD"
        QString prefix;
        QString koeficient = QStringLiteral("1");
        int priceLevel = 0;
        friend bool operator==(const LineParams&, const LineParams&) = default;
    };
    // Resets the defaults for the kind and sets its price level from the settings; nothing
    // for a kind without a list of its own (the defaults stay as they were).
    static bool prepareLineParams(const QString& kind, LineParams& params);
    // The lines of the till at the start of every sale: entry and price level of the retail
    // settings ([Maloobchod] Typ_vkladani, Cena_pismeno) at coefficient 1 and no prefix,
    // whatever an earlier document's partner set.
    static void prepareRetailLineParams(LineParams& params);
    // After the simplified retail entry: entry by number, the first price level, no prefix,
    // coefficient 1, so the lists opened before it do not go on with the till's settings.
    static void resetLineParams(LineParams& params);
    // What a document's partner gives its new lines: the partner's price level ("PC_A" ..
    // "PC_H", "SKLAD"; another text keeps the level chosen) with its coefficient ("1,00" when
    // none), or without a level the kind's default level at "1,00"; and the supplier prefix.
    static void takePartnerLevel(LineParams& params, const QString& level,
                                 const QString& coefficient, const QString& prefix);
    static bool isDocumentKind(const QString& kind);

    // Views of documents (every kind) and of the books, money, VAT and vehicle modules
    // (accounts, posting templates, journals, internal documents, cash desks, bank
    // statements, payment orders, VAT report, trips): their rows hang together with lines,
    // postings and payments that only the module's own window keeps whole.
    static bool needsModuleWindow(const QString& view);
    // The record as the list-window base shows it when the module has not registered its own
    // window: for the views above, new, edit, copy and delete (D, O, K, Z) are disabled; for
    // the price list (CEN) new and edit (D, O), which open its card window.
    static Tdatapohled forBaseWindow(const QString& view, Tdatapohled record);

    // The year of a firm change: brought into the firm's range; an empty bound does not limit.
    static int yearInRange(int year, std::optional<int> minYear, std::optional<int> maxYear);
    // The years the year choice offers; a missing bound falls back to the current year.
    static std::pair<int, int> yearChoice(int current, std::optional<int> minYear,
                                          std::optional<int> maxYear);
};
