#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "documents/DocumentRates.h"
#include "documents/lines/CenikItem.h"
#include "shell/mainwindow/ModuleOpening.h"

class CenikLookup;
class DialogService;
namespace db {
class Dataset;
}

// The rules of the line editor without the window: finding the item by number, EAN or code,
// filling the line from it at the price level and coefficient of the line parameters, pricing
// with or without VAT, and the checks of a save. Works on the current row of the lines
// dataset, which its caller has put into insert or edit state; it never posts.
class LineEditorLogic {
public:
    // The pick-one dialog over lines of text: caption, lines, preselection; the chosen line.
    using Choose =
        std::function<std::optional<QString>(const QString&, const QStringList&, const QString&)>;
    struct Settings {
        QString kind;            // DOKLAD_TYP of the document
        bool vatPayer = true;    // the firm pays VAT
        QString rateList;        // the rates in force ("0;12;21")
        QString basicRate;       // proposed by the rate pick
        int externalCode = 0;    // [Sklad] Externi_kod
        bool userCode1 = false;  // [Sklad] Používat_UKOD1
        bool userCode2 = false;  // [Sklad] Používat_UKOD2
        QString presetRate;      // replaces the item's own rate when not empty
        DocumentRates rates;     // the document's own: an item's rate class is read in them
    };

    LineEditorLogic(db::Dataset& line, const ModuleOpening::LineParams& params, CenikLookup& lookup,
                    DialogService& dialogs, Settings settings);
    void setChoose(Choose choose) { choose_ = std::move(choose); }

    // Decided anew when the editor is shown: entry with or without VAT, the code kind, the
    // unit price with VAT of the stored line, the rate of a firm that pays no VAT.
    void show();
    bool entryWithoutVat() const { return withoutVat_; }
    int codeKind() const { return codeKind_; }
    bool codeFound() const { return codeFound_; }
    QString unitPriceWithVat() const { return unitWithVat_; }
    // The price with VAT as typed (or as shown, unchanged): a price left as it was shown for
    // the base price keeps that base.
    void setUnitPriceWithVat(const QString& text) { unitWithVat_ = text; }
    // The caption of the code field for the code kind.
    static QString codeCaption(int kind);
    // The credit-note panel: a negative quantity or a credit-note kind.
    bool creditNotePanel() const;

    // Each returns true when the line was filled from an item.
    bool lookupById();                     // leaving the item number
    bool lookupByEan(const QString& ean);  // leaving the EAN
    // A code found on a line that has its item already leaves the line as it is (false);
    // codeFound() says whether it was found.
    bool lookupByCode(const QString& code);
    // F2 on the serial numbers: one of the item's serial numbers on stock (in the line's
    // centre), chosen from "Seznam SN", is appended to VROBNI_CISLA after ";".
    bool pickSerial();
    // The code field proposed on entering it: the supplier prefix and ".".
    QString codeOnEnter(const QString& code) const;
    void fillFromItem(const CenikItem& item);
    // Prices the line from what was entered; false when entry with VAT cannot give a price
    // (quantity 0 or a discount of -100 %).
    bool reprice();
    // F3 and F7.
    void toggleVatEntry();
    void nextCodeKind();
    // The checks of "Uložit": true when the line may be posted.
    bool save(const QString& code);

    // The EAN field's keys: the Czech keyboard's digit row typed without Shift gives digits.
    static QChar eanKey(QChar c);

    static QString fixedCodeMessage(const QString& column);

private:
    QString text(const char* field) const;
    bool hasText(const char* field) const { return !text(field).isEmpty(); }
    std::optional<CenikItem> chooseItem(const std::vector<CenikItem>& items,
                                        const QString& caption);
    // Shows the price with VAT of the line's base price, remembering the base it came from.
    void showWithVatOfBase();
    // The base the shown price with VAT came from, while that price is left as shown.
    std::optional<Decimal> baseOfShownPrice(Decimal sazba) const;

    db::Dataset& line_;
    const ModuleOpening::LineParams& params_;
    CenikLookup& lookup_;
    DialogService& dialogs_;
    Settings settings_;
    Choose choose_;
    bool withoutVat_ = true;
    int codeKind_ = 0;
    bool codeFound_ = false;
    QString unitWithVat_;
    // The price with VAT shown for a base price (rounded to hellers), its base and rate: a
    // switch to entry with VAT and back, or a price left as shown, keeps the base price
    // instead of computing it back from the rounded price.
    struct ShownWithVat {
        QString text;
        Decimal base, rate;
    };
    std::optional<ShownWithVat> shownWithVat_;
};
