#pragma once

#include <QDialog>

#include <functional>

#include "books_double/JournalPosting.h"

class QLabel;
class QPushButton;
class QTableWidget;
class Tzaz_denik;

// "Účtování do deníku": the logged-in user's posting proposals (POM_DENIK) in a grid with the
// MD and DAL totals, "Do&klady" (proposals of documents picked from the user's documents to
// post), "&Další (F4)", "&Oprava", "&Kopie (F5)" in the record window Tzaz_denik (each one
// unit of work), "Sma&zat", "&Init" and "-> DENÍK (F10)" with its protocol. The rules are
// JournalPosting's.
class TFUctovaniDenik : public QDialog {
    Q_OBJECT
public:
    TFUctovaniDenik(db::Database& firm, const QString& user, QWidget* parent = nullptr);

    void bt_dokladyClick();
    // "&Další (F4)", "&Oprava" (double click), "&Kopie (F5)": the row in the record window.
    bool bt_dalsiClick();
    bool bt_opravaClick();
    bool bt_kopieClick();
    void bt_zauctovatClick();
    void bt_smazatClick();
    // Pop-up "Hromadné změny v "Účtování do deníku"": the bulk change on the selected rows
    // (none selected: the current row).
    void HromadnezmenyClick();
    void bt_initClick();
    // Pulls journal rows back into the proposals (the journal list's re-edit items).
    bool Vyeditovat_doklad(const QString& number, const QString& symbol, bool prefix,
                           const QString& dstred = {});
    void Spocitej_soucty();
    void refresh();
    // The cash-desk and bank postings add their lines to the protocol and show it.
    void PridejDoProtokolu(const QStringList& lines) { protocol_ += lines; }
    void ZobrazProtokol() { showProtocol()(protocol_); }
    Tzaz_denik* record() const { return record_; }

    // The documents the user picks in the list of documents to post (its pick mode); empty
    // for cancel.
    using Picker = std::function<QList<PostingDocumentKey>(db::Database&, const QString&, QWidget*)>;
    static Picker& pickDocuments();
    // Shows the protocol of a posting run (the text preview, portrait; tests take the lines).
    static std::function<void(const QStringList&)>& showProtocol();

    // The shared posting window FUctovaniDenik (owned by the application), created for the
    // firm and user when first needed or when they changed.
    static TFUctovaniDenik& shared(db::Database& firm, const QString& user);

    JournalPosting& posting() { return posting_; }
    const QStringList& protocol() const { return protocol_; }

    QTableWidget* grid = nullptr;
    QLabel* lb_md = nullptr;
    QLabel* lb_dal = nullptr;
    QPushButton* bt_doklady = nullptr;
    QPushButton* bt_dalsi = nullptr;
    QPushButton* bt_oprava = nullptr;
    QPushButton* bt_kopie = nullptr;
    QPushButton* bt_vlozit = nullptr;
    QPushButton* bt_zauctovat = nullptr;
    QPushButton* bt_smazat = nullptr;
    QPushButton* bt_init = nullptr;
    QPushButton* bt_zavrit = nullptr;

private:
    enum class Edit { New, Change, Copy };
    bool editRow(Edit mode);

    db::Database& firm_;
    Tzaz_denik* record_ = nullptr;
    JournalPosting posting_;
    QStringList protocol_;
};
