/*
 * Builds the record window for one bank-book line on two tabs, then checks and saves it. FormShow
 * takes the line's stored centre and symbol into former_ and empties held_, so it must run before
 * pairing or saving. Prirad stores the edited fields, lets the user pick a document, pairs the
 * line with it through BankPairing and keeps the confirmed write-backs in held_ without storing
 * anything. bt_okClick sets ZPRACOVANI, runs the field checks and saves the row through
 * BankPairing::save with former_ and held_, emptying held_ only when the save succeeds.
 */
#include "money/ui/Tzaz_banka.h"

#include "money/bank/BankBook.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "books_double/Tobj_predkontace.h"
#include "books_single/SingleEntryCodes.h"
#include "money/ui/TFZapisDoExterniTabulky.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/Calculator.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

Tzaz_banka::Tzaz_banka(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("zaz_banka"));
    setWindowTitle(QStringLiteral("Položka bankovního výpisu"));
    resize(640, 520);
    auto* tabs = new QTabWidget(body());
    pages_ = tabs;
    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(tabs);

    auto* basic = new QWidget(tabs);
    auto* form = new QFormLayout(basic);
    addEdit(form, QStringLiteral("Účet"), QStringLiteral("NAS_UCET"), 40);
    addEdit(form, QStringLiteral("Měna"), QStringLiteral("MENA"), 8);
    auto* accounts = new QHBoxLayout;
    // Buttons "1" to "3" each call NasUcet with their own number, captured by value, so button 2
    // always asks for the firm's account 2.
    for (int i = 1; i <= 3; ++i) {
        auto* b = new QPushButton(QString::number(i), basic);
        b->setObjectName(QStringLiteral("bt_ucet%1").arg(i));
        connect(b, &QPushButton::clicked, this, [this, i] { NasUcet(i); });
        accounts->addWidget(b);
    }
    form->addRow(QStringLiteral(" Náš účet "), accounts);
    addDate(form, QStringLiteral("Datum"), QStringLiteral("DATUM"));
    QLineEdit* id = addEdit(form, QStringLiteral("Číslo"), QStringLiteral("ID"), 27);
    id->setToolTip(QStringLiteral("Číslo (ID) je číslo výpisu lomeno pořadové číslo řádku, např. "
                                  "B12/0013\nProgram umí číslovat automatizovaně a přenáší si i "
                                  "vlastní číslo účtu z posledního zadaného záznamu"));
    // Leaving the number field normalises it in place, for example "B12 / 13" becomes "B12/0013";
    // a number without a slash only loses its spaces.
    connect(id, &QLineEdit::editingFinished, this, [id] { id->setText(doplnId(id->text())); });
    Calculator::attach(addEdit(form, QStringLiteral("Částka"), QStringLiteral("CASTKA")), 4);
    addEdit(form, QStringLiteral("VS"), QStringLiteral("VS"), 12);
    addEdit(form, QStringLiteral("Symbol dokladový"), QStringLiteral("SYMBOL"), 30);
    addEdit(form, QStringLiteral("Symbol 2 (rozšiřující)"), QStringLiteral("SYMBOL2"), 30);
    setFieldReadOnly(QStringLiteral("SYMBOL2"), true);
    addEdit(form, QStringLiteral("Středisko"), QStringLiteral("STRED"), 8);
    QLineEdit* template_ = addEdit(form, QStringLiteral("Předkontace"), QStringLiteral("PREDKONTACE"), 10,
                                   &TZaznamPolozky::upperKey);
    template_->setToolTip(QStringLiteral("Pokud je uveden dokladový symbol, položka PŘEDKONTACE se "
                                         "NEPOUŽIJE ZDE,\nale z původního dokladu přímo při zaúčtování"));
    // F2 in the template field offers the single-entry accounts or, in a double-entry firm, the
    // templates marked for the bank; an empty pick, or no main window, leaves the field as it was.
    onF2(QStringLiteral("PREDKONTACE"), [this] {
        ModuleOpener* opener = ModuleOpener::program();
        if (!opener) return;
        const QString picked = singleEntryFirm ? opener->VyberJKonto()
                                               : opener->VyberVztah(QStringLiteral("typ_banka='T'"));
        if (!picked.isEmpty()) setValue(QStringLiteral("PREDKONTACE"), picked);
    });
    addEdit(form, QStringLiteral("Protiúčet"), QStringLiteral("PROTIUCET"), 20);
    addEdit(form, QStringLiteral("/"), QStringLiteral("PROTIBANKA"), 5);
    addEdit(form, QStringLiteral("název (POPIS)"), QStringLiteral("PROTIUCET_NAZEV"), 100);
    addEdit(form, QString(), QStringLiteral("POPIS1"), 60);
    // Shows the description of the last successful pairing; FormShow clears it for each line.
    evidence_ = new QLabel(QStringLiteral("--- evidence ---"), basic);
    evidence_->setObjectName(QStringLiteral("evidence"));
    form->addRow(evidence_);
    auto* pairing = new QHBoxLayout;
    // The ampersand in each caption gives the button its Alt shortcut; the second string is the
    // document kind passed to Prirad.
    const std::pair<const char*, const char*> buttons[] = {
        {"&VFA", "VFA"}, {"&PFA", "PFA"}, {"DV&F", "DVF"}, {"&DPF", "DPF"}, {"P&HO", "PHO"}, {"P&RO", "PRO"}};
    for (const auto& [caption, kind] : buttons) {
        auto* b = new QPushButton(QString::fromUtf8(caption), basic);
        const QString k = QString::fromLatin1(kind);
        b->setObjectName(QStringLiteral("bt_") + k);
        b->setEnabled(k != u"PHO");
        connect(b, &QPushButton::clicked, this, [this, k] { Prirad(k); });
        pairing->addWidget(b);
    }
    form->addRow(QStringLiteral("Přiřazení symbolu"), pairing);
    tabs->addTab(basic, QStringLiteral("Základní informace"));

    auto* more = new QWidget(tabs);
    auto* form2 = new QFormLayout(more);
    addEdit(form2, QStringLiteral("Další popisné položky"), QStringLiteral("POPIS2"), 60);
    addEdit(form2, QString(), QStringLiteral("POPIS3"), 60);
    addEdit(form2, QString(), QStringLiteral("POPIS4"), 60);
    addEdit(form2, QString(), QStringLiteral("POPIS5"), 60);
    addEdit(form2, QStringLiteral("Zpracování"), QStringLiteral("ZPRACOVANI"), 60);
    setFieldReadOnly(QStringLiteral("ZPRACOVANI"), true);
    addCheck(form2, QStringLiteral("Zaúčtováno 1"), QStringLiteral("ZAUCTOVANO"));
    addCheck(form2, QStringLiteral("Zaúčtováno 2"), QStringLiteral("ZAUCTOVANO2"));
    setFieldReadOnly(QStringLiteral("ZAUCTOVANO"), true);
    setFieldReadOnly(QStringLiteral("ZAUCTOVANO2"), true);
    addEdit(form2, QStringLiteral("SS"), QStringLiteral("SS"), 12);
    addEdit(form2, QStringLiteral("KS"), QStringLiteral("KS"), 10);
    QLineEdit* homebanking = addEdit(form2, QStringLiteral("ID homebanking"), QStringLiteral("ID_HOMEBANKING"), 60);
    homebanking->setToolTip(QStringLiteral("V případě strojového zpracování je zde jednoznačné ID banky, "
                                           "např. B102.203.8823.23321"));
    setFieldReadOnly(QStringLiteral("ID_HOMEBANKING"), true);
    form2->addRow(new QLabel(QStringLiteral("Ostatní položky nejsou povinné - slouží pro automatizované "
                                            "importy. Pro dohledávání plateb nemají vliv."),
                             more));
    tabs->addTab(more, QStringLiteral("Rozšířené informace"));
    tabs->setObjectName(QStringLiteral("PageControl1"));
    // Alt+Left / F5 show the first page with the cursor on the date, Alt+Right / F6 the second
    // with the cursor on the bank's identification.
    const auto page = [this, tabs](int index, const char* field) {
        tabs->setCurrentIndex(index);
        if (QWidget* w = control(QString::fromLatin1(field))) w->setFocus();
    };
    addKeyAction(QStringLiteral("prev_karta"),
                 {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_F5)},
                 [page] { page(0, "DATUM"); });
    addKeyAction(QStringLiteral("next_karta"),
                 {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_F6)},
                 [page] { page(1, "ID_HOMEBANKING"); });

    // Without a main window the default pick returns an empty number, which Prirad treats as
    // nothing picked.
    vyberDoklad = [](const QString& kind, QString& description) {
        ModuleOpener* opener = ModuleOpener::program();
        return opener ? opener->VyberDoklad(kind, description) : QString();
    };
    // Every offered row goes into one dialog, with true passed only for the first row; the
    // dialog's answer decides whether the write-backs are kept.
    potvrdZapis = [this](const QStringList& rows) {
        TFZapisDoExterniTabulky d(this);
        bool first = true;
        for (const QString& r : rows) {
            d.PridejRadekZapisu(r, first);
            first = false;
        }
        return d.ZobrazZapis();
    };
}

// Pads only the part after the first slash, with leading zeros to at least four characters: "12/7"
// gives "12/0007", "12/" gives "12/0000", and "12/12345" stays as it is.
QString Tzaz_banka::doplnId(const QString& id) {
    QString s = id;
    s.remove(u' ');
    const int slash = s.indexOf(u'/');
    if (slash < 0) return s;
    QString tail = s.mid(slash + 1);
    while (tail.size() < 4) tail.prepend(u'0');
    return s.left(slash + 1) + tail;
}

void Tzaz_banka::FormShow() {
    TZaznamPolozky::FormShow();
    pages_->setCurrentIndex(0);
    // Both are reset before the dataset is read, so a window with no dataset starts with an empty
    // former pair and no write-backs left from an earlier line.
    former_ = {};
    held_ = {};
    if (dataset())
        former_ = {dataset()->field(QStringLiteral("STRED")).trimmed(),
                   dataset()->field(QStringLiteral("SYMBOL")).trimmed()};
    // The focus goes to the field after the last filled one in the chain account, currency,
    // number, centre, date. A later filled field wins over an earlier empty one: with the account
    // and currency filled it lands on the number; with only the centre filled, on the date.
    const char* order[] = {"MENA", "ID", "STRED", "DATUM"};
    const char* filled[] = {"NAS_UCET", "MENA", "ID", "STRED"};
    QWidget* focus = control(QStringLiteral("NAS_UCET"));
    for (int i = 0; i < 4; ++i)
        if (!value(QString::fromLatin1(filled[i])).trimmed().isEmpty())
            focus = control(QString::fromLatin1(order[i]));
    if (focus) focus->setFocus();
    evidence_->clear();
}

void Tzaz_banka::NasUcet(int which) {
    // Without the system database or its transaction the buttons do nothing, not even a warning.
    if (!ownAccounts.system || !ownAccounts.tx) return;
    const auto account = BankBook::ownAccount(*ownAccounts.system, *ownAccounts.tx, ownAccounts.firm, which);
    if (!account) {
        DialogService::instance().warning(BankBook::noOwnAccountText(which));
        return;
    }
    setValue(QStringLiteral("NAS_UCET"), account->nasUcet);
    // An account with no currency keeps the currency already on the line.
    if (!account->mena.isEmpty()) setValue(QStringLiteral("MENA"), account->mena);
}

bool Tzaz_banka::Prirad(const QString& kind) {
    if (!dataset() || !vyberDoklad) return false;
    // The user's edits are written to the dataset first, so the pairing works on what is on
    // screen; a refused store ends the pairing before any pick.
    if (!storeFields()) return false;
    QString description;
    const QString number = vyberDoklad(kind, description);
    if (number.isEmpty()) return false;
    BankPairing pairing(pairingEnv);
    const auto document = pairing.document(kind, number);
    if (!document) return false;
    BankPairing::WriteBack held;
    const bool paired = pairing.sparuj(*dataset(), *document, potvrdZapis, held);
    // held_ is replaced only by a successful pairing, so a cancelled or failed one keeps the
    // write-backs of an earlier pairing for the save.
    if (paired) held_ = held;
    // Reloads the fields in every case after the pick, so whatever sparuj wrote into the row is
    // shown.
    loadFields();
    if (paired) evidence_->setText(description);
    // The focus moves to the amount after any picked and found "PRO" document, paired or not.
    if (kind == u"PRO" && control(QStringLiteral("CASTKA"))) control(QStringLiteral("CASTKA"))->setFocus();
    return paired;
}

void Tzaz_banka::bt_okClick() {
    if (!dataset()) {
        TZaznamPolozky::bt_okClick();
        return;
    }
    if (!storeFields() || !checkBeforeSave()) return;
    // The pairing writes through the row's own database and transaction, so its changes are saved
    // together with the line; a dialog service is supplied when the bank book set none.
    saveRowThrough([this](db::Dataset& row) {
        BankPairing::Env env = pairingEnv;
        env.firm = &row.database();
        env.tx = &row.transaction();
        if (!env.dialogs) env.dialogs = &DialogService::instance();
        const auto refused = BankPairing(env).save(row, former_, held_);
        // A refusal shows its text, puts the focus on the number field and fails the save; held_
        // stays so a later save still writes the confirmed changes.
        if (refused) return refuse(*refused, QStringLiteral("ID"));
        held_ = {};
        return true;
    });
}

bool Tzaz_banka::checkBeforeSave() {
    db::Dataset& row = *dataset();
    // A line counts as processed when it has a document symbol or a template. ZPRACOVANI is set
    // before the checks, so a refused save still leaves the new value in the row.
    const bool processed = !row.field(QStringLiteral("SYMBOL")).trimmed().isEmpty() ||
                           !row.field(QStringLiteral("PREDKONTACE")).trimmed().isEmpty();
    row.setField(QStringLiteral("ZPRACOVANI"), processed ? QStringLiteral("OK") : QString());
    return lineAcceptable();
}

// Always false, so callers can end with return refuse(...) or exists || refuse(...).
bool Tzaz_banka::refuse(const QString& message, const QString& field) {
    DialogService::instance().warning(message);
    if (QWidget* c = control(field)) c->setFocus();
    return false;
}

bool Tzaz_banka::lineAcceptable() {
    // The checks run in order and stop at the first failure: own account, date, amount,
    // counter-account, then the template.
    if (!requireFields({QStringLiteral("NAS_UCET")})) return false;
    db::Dataset& row = *dataset();
    if (row.field(QStringLiteral("DATUM")).isNull())
        return refuse(QStringLiteral("Datum musí být vyplněn"), QStringLiteral("DATUM"));
    if (row.field(QStringLiteral("CASTKA")).isNull())
        return refuse(QStringLiteral("Částka musí být vyplněna"), QStringLiteral("CASTKA"));
    // The counter-account check returns the field to focus and the message to show.
    if (const auto refused = BankBook::counterAccountRefusal(row)) return refuse(refused->second, refused->first);
    const QString predkontace = row.field(QStringLiteral("PREDKONTACE")).trimmed();
    // An empty template is accepted without any lookup.
    if (predkontace.isEmpty()) return true;
    bool exists = false;
    if (singleEntryFirm) {
        // In a single-entry firm a template longer than an account ID is refused without a query.
        if (predkontace.size() > SingleEntryCodes::kIdLength)
            return refuse(QStringLiteral("Předkontace musí exitovat"), QStringLiteral("PREDKONTACE"));
        db::Query q(row.database(), row.transaction());
        q.setSql(QStringLiteral("select first 1 1 from JKONTO where ID = :ID"));
        q.setParam(QStringLiteral("ID"), predkontace);
        q.execute();
        exists = q.next();
    } else {
        exists = Tobj_predkontace(row.database(), DialogService::instance()).Find(predkontace);
    }
    return exists || refuse(QStringLiteral("Předkontace musí exitovat"), QStringLiteral("PREDKONTACE"));
}
