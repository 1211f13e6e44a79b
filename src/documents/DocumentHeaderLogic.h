#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "documents/DocumentTotals.h"
#include "shell/mainwindow/ModuleOpening.h"

class DialogService;
class Tobj_dph;
namespace db {
class Database;
class Dataset;
class Transaction;
}  // namespace db

// The rules of the document header window without the window: the partner and billing
// address from the address book, the firm's own account, the preset texts, the summary of
// the lines, and saving. It works on the header row (DOKLADY) that the window edits.
class DocumentHeaderLogic {
public:
    struct Env {
        db::Database* firm = nullptr;
        db::Database* system = nullptr;
        db::Transaction* tx = nullptr;  // the shared editing transaction (both databases)
        Tobj_dph* rates = nullptr;
        QString centre;                                    // the current cost centre
        QString firmId;                                    // the firm logged into (FIRMY.ID)
        QString userName;                                  // the issuer of new documents
        Decimal roundingStep = Decimal::fromRaw(500'000);  // [Odbyt] Zaokrouhleni_celkem
    };

    DocumentHeaderLogic(Env env, DialogService& dialogs);

    void setHeader(db::Dataset* header) { header_ = header; }
    db::Dataset* header() const { return header_; }
    QString kind() const;
    QString number() const;
    bool closed() const;  // UZAVRENO = "T"
    const QString& userName() const { return env_.userName; }  // the logged-in user

    // The partner's payment term in days from the last successful look-up.
    int SplatnostFaktur = 0;

    // The partner with the ID from the address book of the current centre into the header,
    // unless the header has a name already; true when filled. The partner's message (ZPRAVA)
    // is shown, and the billing address follows when the partner names one. The ID is bound.
    bool partnerLookup(const QString& id);
    // The billing address with the ID, unless the header has a billing name already.
    bool billingLookup(const QString& id);
    // The billing address := the delivery address.
    void billingLikeDelivery();
    // The line parameters of the header's partner (FIRMA_ID in the current centre): its
    // supplier prefix, price level and coefficient, else the kind's default level.
    void partnerLineParams(ModuleOpening::LineParams& params) const;
    // The firm's own bank account 1, 2 or 3 from the firm record.
    void NastavNasUcet(int n);

    // Preset texts of TEXTY offered for this kind and centre: before and after the lines.
    struct PresetText {
        QString popis;
        QString poznamka;
    };
    QList<PresetText> presetTexts(bool beforeLines);
    // A header made just now (not yet saved) rather than an existing document.
    void setNew(bool isNew) { new_ = isNew; }
    bool isNew() const { return new_; }
    // A new header without a partner takes the preset text files of its kind and centre from
    // `folder` into its empty texts. An existing document keeps its own texts as they are.
    void fillPresetFiles(const QString& folder);
    // Appends the lines of `text` below the memo's lines.
    static QString appendLines(const QString& memo, const QString& text);
    // The price-list notes of the document's items, headed by their IDs; empty when none.
    QString priceListNotes();

    // The rate set, lines summed and rounded: the nine amounts the lines give.
    DocumentTotals computeTotals();
    // The nine amounts stored in the header.
    DocumentTotals storedTotals() const;
    bool neverSummed() const;  // CELKEM_BEZ_DPH empty
    void writeTotals(const DocumentTotals& totals);
    // What follows the lines window: the amounts to offer in the correction dialog, or
    // nothing when they were written without asking, are equal or the document is closed
    // (its lines are summed all the same, so an unknown rate is said).
    std::optional<DocumentTotals> afterLines();

    // The defaults of a shown header: issuer, own account 1 when it has none.
    void prepareShow();
    // Saves the header (an empty rate becomes 1); true only when the post succeeded.
    bool save();

private:
    QString text(const char* field) const;
    // The address-book row of the ID in the current centre; false (and said) when none.
    bool openPartner(db::Dataset& partner, const QString& id);

    Env env_;
    DialogService& dialogs_;
    db::Dataset* header_ = nullptr;
    bool new_ = false;
};
