/*
 * Drives the bank book list window: the constructor fills the ask/show hooks with real dialogs and
 * registers the function menu, each entry calling one Click method. New and edited lines go
 * through the one Tzaz_banka record dialog, given the pairing environment and own accounts before
 * each use. Changes to the book run through BankBook, BankImport or BankPosting inside try blocks
 * that turn db::Error into an error message, and reopen() then reloads the list on the line that
 * was current. jucto_rezim_ picks the mode, which sets the title, the visible posting item and the
 * posted flag used for row colouring.
 */
#include "money/ui/Tdp_banka2.h"

#include <QAction>
#include <QLineEdit>
#include <QTableView>

#include "books_single/ui/BookPrints.h"
#include "books_double/ScopeChoice.h"
#include "books_double/ui/TFUctovaniDenik.h"
#include "books_double/ui/TFVyberCo.h"
#include "books_double/ui/TFVyberUctu.h"
#include "books_single/ui/Tdgetparams_prenosbankajucto.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/MainWindowLink.h"
#include "core/startup/ProgramState.h"
#include "documents/payments/DocumentPaymentState.h"
#include "core/dbhelpers/TSyI.h"
#include "money/bank/BankBook.h"
#include "money/bank/FioApi.h"
#include "money/ui/TFPruvodceVypisy.h"
#include "money/ui/THZ_banka.h"
#include "money/ui/T_DBankaOddeleniCastky.h"
#include "money/ui/Tzaz_banka.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/BusyScope.h"
#include "platform/dialogs/DialogService.h"
#include "platform/text/DateText.h"
#include "platform/ui/TextInputDialog.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"

namespace {

DialogService& dialogs() { return DialogService::instance(); }

// Proposes the ID following a saved one: everything up to and including the first slash is kept
// and the number after it is incremented and padded to four digits, e.g. "B01/0041" gives
// "B01/0042". "X/9999" gives "X/10000", since padding never truncates. No slash or a non-numeric
// tail gives an empty string, which the caller treats as no proposal.
QString nextId(const QString& id) {
    const int slash = id.indexOf(u'/');
    if (slash < 0) return QString();
    bool ok = false;
    const int n = id.mid(slash + 1).toInt(&ok);
    if (!ok) return QString();
    return id.left(slash + 1) + QStringLiteral("%1").arg(n + 1, 4, 10, QChar(u'0'));
}

}  // namespace

// record_ has this window as its Qt parent, so it is created once and reused for every new or
// edited line.
Tdp_banka2::Tdp_banka2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent), record_(new Tzaz_banka(this)) {
    setObjectName(QStringLiteral("Tdp_banka2"));
    // Each hook gets the real dialog here; tests replace them to answer without windows.
    runWizard = [](TFPruvodceVypisy& wizard) { return wizard.exec() == QDialog::Accepted; };
    showLines = &BookPrints::showLines;
    askMovementType = [this] {
        Tdgetparams_prenosbankajucto d(database(), tx(), this);
        d.Typ_pohybu = QStringLiteral("B");
        return d.exec() == QDialog::Accepted ? d.movementType() : QString();
    };

    askText = [this](const QString& caption, const QString& prompt, const QString& proposal) {
        return AskTextInput(this, caption, prompt, proposal);
    };
    // On OK the pair is the amount the line keeps and the trimmed VS of the part split off.
    askSplit = [this](const Decimal& castka) -> std::optional<std::pair<Decimal, QString>> {
        T_DBankaOddeleniCastky d(castka, this);
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        return std::pair{d.ponechatCastku(), d.vs->text().trimmed()};
    };
    askBulkChange = [this]() -> std::optional<BankBook::BulkChange> {
        THZ_banka d(this);
        // A single-entry firm picks from VyberJKonto, any other from VyberVztah; without a program
        // ModuleOpener the pick is empty.
        d.pickTemplate = [] {
            ModuleOpener* opener = ModuleOpener::program();
            if (!opener) return QString();
            return DocumentPaymentState::firmBooks() == DocumentPaymentState::Books::SingleEntry
                       ? opener->VyberJKonto()
                       : opener->VyberVztah(QString());
        };
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        return d.change();
    };

    // items and names are parallel arrays: names[n] is the object name of items[n], so an entry
    // added or moved must change both in the same place.
    const std::pair<const char*, void (Tdp_banka2::*)()> items[] = {
        {"Internetbanking - automatizované zpracování výpisů",
         &Tdp_banka2::Homebankingautomatizovanzpracovnvpis1Click},
        {"Kontrolní přepočet modře označených", &Tdp_banka2::Pepoetmodeoznaench1Click},
        {"Přečíslovat tento měsíc", &Tdp_banka2::Peslovattentomsc1Click},
        {"Přečíslovat období", &Tdp_banka2::Peslovatobdob1Click},
        {"Automatická identifikace dokladových symbolů",
         &Tdp_banka2::Automatickidentifikacedokladovchsymbol1Click},
        {"Oddělení určité částky z tohoto řádku", &Tdp_banka2::Oddlenuritstkyzdokladu1Click},
        {"Přenos označených řádků do JDENIK", &Tdp_banka2::PenosoznaenchdkdoJDENIK1Click},
        {"Obnovit příznak \"ZAÚČTOVÁNO\"", &Tdp_banka2::ObnovitpznakZATOVNO1Click},
        {"Hromadné změny v databázi", &Tdp_banka2::Hromadnzmnyvdatabzi1Click},
    };
    const char* names[] = {"Homebankingautomatizovanzpracovnvpis1", "Pepoetmodeoznaench1",
                           "Peslovattentomsc1", "Peslovatobdob1",
                           "Automatickidentifikacedokladovchsymbol1", "Oddlenuritstkyzdokladu1",
                           "PenosoznaenchdkdoJDENIK1", "ObnovitpznakZATOVNO1",
                           "Hromadnzmnyvdatabzi1"};
    int n = 0;
    // run = run copies the member pointer, because a structured binding cannot be captured by a
    // lambda in C++17.
    for (const auto& [caption, run] : items)
        addFunction(QString::fromUtf8(caption), QString::fromLatin1(names[n++]),
                    [this, run = run] { (this->*run)(); });
    // The posting of unposted lines: each item only in its own mode.
    zauctovat1_ = addFunction(QStringLiteral("Nezaúčtované zaúčtovat do účto1"), QStringLiteral("mnu_zauctovat1"),
                              [this] { mnu_zauctovat1Click(); });
    zauctovat2_ = addFunction(QStringLiteral("Nezaúčtované zaúčtovat (podvojné účetnictví)"),
                              QStringLiteral("mnu_zauctovat2"), [this] { mnu_zauctovat2Click(); });
    // A program-wide TFVyberCo is used when one exists, otherwise a local one lives only for this
    // question.
    askScope = [this](const QString& preset, int marked) {
        if (TFVyberCo* shared = TFVyberCo::program()) return shared->Zvolit(preset, marked);
        TFVyberCo own(this);
        return own.Zvolit(preset, marked);
    };
    askBankAccount = [this] {
        TFVyberUctu dialog(database(), this);
        // The choice is limited to accounts under "221." and starts on "221.0000"; cancel gives an
        // empty string, which stops the posting.
        dialog.prefix = QStringLiteral("221.");
        dialog.defaultAccount = QStringLiteral("221.0000");
        return dialog.exec() == QDialog::Accepted ? dialog.account() : QString();
    };
    // Runs after both posting actions exist, otherwise its null checks would skip their
    // visibility; with the default false the double-entry item shows and the single-entry one
    // hides.
    setJuctoRezim(jucto_rezim_);
}

void Tdp_banka2::setJuctoRezim(bool singleEntry) {
    jucto_rezim_ = singleEntry;
    setWindowTitle(singleEntry ? QStringLiteral("Bankovní výpis (daňová evidence)")
                               : QStringLiteral("Bankovní výpis (účetnictví)"));
    // Repaints because Barvy_radku reads a different posted flag in each mode.
    if (grid()) grid()->viewport()->update();
    if (zauctovat1_) zauctovat1_->setVisible(singleEntry);
    if (zauctovat2_) zauctovat2_->setVisible(!singleEntry);
}

// Collects trimmed (NAS_UCET, ID) pairs from the rows markedOrCurrentRows returns; these keys are
// what BankBook and BankPosting act on.
QList<std::pair<QString, QString>> Tdp_banka2::markedKeys() {
    QList<std::pair<QString, QString>> keys;
    for (const QVector<db::Value>& k : markedOrCurrentRows({QStringLiteral("NAS_UCET"), QStringLiteral("ID")}))
        keys.append({k.value(0).trimmed(), k.value(1).trimmed()});
    return keys;
}

// Remembers the current row's key, reloads and moves back to that line; with no current row it
// does a plain open and stands on row 0.
void Tdp_banka2::reopen() {
    const int row = currentRow();
    const QVector<db::Value> key = row >= 0 ? logic().keyOf(row) : QVector<db::Value>();
    // The comma operator runs open() and then yields row 0.
    const int at = key.isEmpty() ? (logic().open(), 0) : logic().reopenAt(key);
    // A negative result from reopenAt means the line was not found, and the current row is left as
    // the reload put it.
    if (at >= 0) setCurrentRow(at);
    logic().incrementCounter();
}

void Tdp_banka2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    // The record dialog is primed afresh on each use, since the firm's books and locks can differ
    // between calls.
    record_->pairingEnv = pairingEnv();
    record_->ownAccounts = {logic().env().system, &tx(), Akt_program.firma};
    record_->singleEntryFirm = DocumentPaymentState::firmBooks() == DocumentPaymentState::Books::SingleEntry;
    // The next line's proposals come from the line saved here, as it was stored: the list
    // may stand elsewhere after the save (a filter that hides the new line).
    const db::Dataset* newRow = nullptr;
    // Locals captured by reference: the connection must be dropped before the method returns, as
    // disconnect below does, or a later accept would write to a dead stack frame.
    std::optional<LastNew> saved;
    const QMetaObject::Connection taken = connect(record_, &QDialog::accepted, this, [&] {
        // newRow is set only inside the init callback; if editNewIn never calls it, nothing is
        // remembered.
        if (!newRow) return;
        const auto value = [&](const char* f) { return newRow->field(QString::fromLatin1(f)); };
        saved = LastNew{value("NAS_UCET").trimmed(), value("MENA").trimmed(), value("ID").trimmed(),
                        value("STRED").trimmed(), value("DATUM").toDate()};
    });
    editNewIn(*record_, [this, &newRow](db::Dataset& row) {
        newRow = &row;
        // Fixed defaults come first, then the last saved line's values overwrite account,
        // currency, date and cost centre.
        row.setField(QStringLiteral("ZAUCTOVANO"), QStringLiteral("F"));
        row.setField(QStringLiteral("ZAUCTOVANO2"), QStringLiteral("F"));
        row.setField(QStringLiteral("MENA"), QStringLiteral("CZK"));
        row.setField(QStringLiteral("STRED"), logic().env().costCentre);
        if (!lastNew_) return;
        row.setField(QStringLiteral("NAS_UCET"), lastNew_->nasUcet);
        row.setField(QStringLiteral("MENA"), lastNew_->mena);
        row.setField(QStringLiteral("DATUM"), lastNew_->datum);
        row.setField(QStringLiteral("STRED"), lastNew_->stred);
        // Worked case: a last saved ID "B01/0041" proposes "B01/0042"; an ID with no slash leaves
        // ID unset.
        const QString id = nextId(lastNew_->id);
        if (!id.isEmpty()) row.setField(QStringLiteral("ID"), id);
    });
    disconnect(taken);
    // Only an accepted new line replaces the defaults; a cancel keeps the previous ones.
    if (saved) lastNew_ = saved;
}

void Tdp_banka2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    // A row without ID (empty list or blank line) has nothing to edit.
    if (currentValue(QStringLiteral("ID")).isEmpty()) return;
    TDataPohledSeznam::bt_opravaClick();
    record_->pairingEnv = pairingEnv();
    record_->ownAccounts = {logic().env().system, &tx(), Akt_program.firma};
    record_->singleEntryFirm = DocumentPaymentState::firmBooks() == DocumentPaymentState::Books::SingleEntry;
    // Blank posted flags are shown to the record as "F", matching what a new line gets.
    editCurrentIn(*record_, [](db::Dataset& row) {
        for (const char* f : {"ZAUCTOVANO", "ZAUCTOVANO2"})
            if (row.field(QString::fromLatin1(f)).trimmed().isEmpty())
                row.setField(QString::fromLatin1(f), QStringLiteral("F"));
    });
}

void Tdp_banka2::bt_zrusitClick() {
    if (!isEnabled("bt_zrusit")) return;
    const QList<std::pair<QString, QString>> keys = markedKeys();
    if (keys.isEmpty()) return;
    // The question defaults to No, so Enter does not delete.
    if (!dialogs().ask(QStringLiteral("Opravdu SMAZAT tento záznam/tyto záznamy ?"), DialogButton::No))
        return;
    try {
        BankBook(database(), tx()).deleteLines(keys);
    } catch (const db::Error& e) {
        dialogs().error(e.message());
        return;
    }
    // A plain open, not reopen(): the deleted line is no longer there to return to.
    logic().open();
    logic().incrementCounter();
}

void Tdp_banka2::Barvy_radku(int row, MainWindowServices::CellColours& colours) {
    // Worked case: a line with ZPRACOVANI "OK" gets the green background, and in single-entry mode
    // it stays bold while ZAUCTOVANO is not "T"; unprocessed lines keep the default colours.
    if (schema() != 0) return;  // the lines are coloured only in the standard scheme
    if (logic().model().value(row, QStringLiteral("ZPRACOVANI")).trimmed() != u"OK") return;
    colours.background = {192, 220, 192};
    const QString posted =
        logic().model().value(row, jucto_rezim_ ? QStringLiteral("ZAUCTOVANO") : QStringLiteral("ZAUCTOVANO2")).trimmed();
    colours.bold = posted != u"T";
}

void Tdp_banka2::Homebankingautomatizovanzpracovnvpis1Click() {
    TFPruvodceVypisy wizard(dialogs(), this);
    // "FIO API" with the firm's token; a token typed into the wizard becomes the firm's.
    if (TSyI* settings = logic().env().counters) {
        const QString saved = FioApi::token(*settings);
        wizard.fioToken->setText(saved);
        // The lambda holds wizard by reference; that holds because it is stored inside the wizard
        // and called only while runWizard has it open.
        wizard.wizard().setFioDownload(
            [&wizard, settings, saved, base = FioApi::baseUrl(*settings)](
                const QDate& from, const QDate& to, QString& error) {
                const QString token = wizard.fioToken->text().trimmed();
                // The token is saved at most when it differs from the one read at start, so each
                // download with a changed token writes it again.
                if (token != saved) FioApi::setToken(*settings, token);
                return FioApi::NactiFioAPI(base, token, from, to, error);
            });
    }
    if (!runWizard(wizard)) return;
    BankStatementWizard& w = wizard.wizard();
    // prenos of the last statement decides the transfer; the report is shown only for an import
    // that ran.
    if (!w.posledni().prenos) return;  // only a consistent statement is transferred
    const BankImport::Result r = ImportDoBANKA(w.vypisy().polozky(), w.datumOd, w.datumDo);
    showLines(r.report);
}

BankImport::Result Tdp_banka2::ImportDoBANKA(const std::vector<Tobj_bank_vypisy::Polozka>& items,
                                             const QDate& from, const QDate& to) {
    // On a database error a default Result is returned and the list is not reloaded.
    BankImport::Result r;
    try {
        r = BankImport(database(), logic().env().costCentre).ImportDoBANKA(items, from, to);
    } catch (const db::Error& e) {
        dialogs().error(e.message());
        return r;
    }
    reopen();
    return r;
}

void Tdp_banka2::Pepoetmodeoznaench1Click() {
    QList<int> rows = markedRows();
    // With nothing marked the current row is summed alone; an empty list gives an empty amount
    // list.
    if (rows.isEmpty() && currentRow() >= 0) rows << currentRow();
    std::vector<Decimal> amounts;
    for (int r : rows) amounts.push_back(logic().model().value(r, QStringLiteral("CASTKA")).toDecimal());
    dialogs().showMessage(BankBook::kontrolniSoucty(amounts));
}

void Tdp_banka2::Automatickidentifikacedokladovchsymbol1Click() {
    if (currentRow() < 0) return;
    std::vector<BankBook::Line> lines;
    try {
        // The indexes 0 to 9 must follow the field order of BankBook::lineFields(); reordering
        // that list without these lines would fill the wrong members.
        for (const QVector<db::Value>& v : logic().listValues(BankBook::lineFields(), currentRow())) {
            BankBook::Line l;
            l.nasUcet = v.value(0).toString();
            l.id = v.value(1).toString();
            l.datum = v.value(2).toDate();
            l.castka = v.value(3).toDecimal();
            l.vs = v.value(4).trimmed();
            l.protiucet = v.value(5).trimmed();
            l.protibanka = v.value(6).trimmed();
            l.stred = v.value(7).trimmed();
            l.zpracovani = v.value(8).trimmed();
            l.symbol = v.value(9).trimmed();
            lines.push_back(l);
        }
        const BankBook::Identification r = BankBook(database(), tx()).Automatickaidentifikace(lines);
        // Reloaded before the message so the list behind it already shows the identified lines.
        reopen();
        dialogs().showMessage(BankBook::identificationMessage(r));
    } catch (const db::Error& e) {
        dialogs().error(e.message());
    }
}

void Tdp_banka2::PenosoznaenchdkdoJDENIK1Click() {
    const QString pohyb = askMovementType();
    if (pohyb.isEmpty()) return;
    try {
        // The marked lines, or the current one, are transferred with the movement type asked
        // above; cancel there stops before any work.
        const BankPosting::Transfer r = BankPosting(postingEnv()).PrenosDoJDENIK(markedKeys(), pohyb);
        reopen();
        dialogs().showMessage(BankPosting::transferMessage(r));
    } catch (const db::Error& e) {
        dialogs().error(e.message());
    }
}

void Tdp_banka2::ObnovitpznakZATOVNO1Click() {
    try {
        // Restores the flag of the current mode only, as jucto_rezim_ is passed.
        BankBook(database(), tx()).ObnovitPriznak(jucto_rezim_);
        reopen();
        dialogs().showMessage(QStringLiteral("Hotovo - příznak \"ZAÚČTOVÁNO\" obnoven"));
    } catch (const db::Error& e) {
        dialogs().error(e.message());
    }
}

void Tdp_banka2::Peslovattentomsc1Click() {
    if (currentRow() < 0) return;
    // Cancel (no value) and a blank answer both stop before anything is renumbered.
    const auto s = askText(QStringLiteral("Změna ID banka"), QStringLiteral("Vložte pořadové číslo výpisu za celou firmu"), QString());
    if (!s || s->trimmed().isEmpty()) return;
    const QDate d = logic().model().value(currentRow(), QStringLiteral("DATUM")).toDate();
    if (!d.isValid()) return;
    // The period is the whole calendar month of the current line's date, e.g. a line in a 30-day
    // month covers days 1 to 30.
    PreciselovatVypisy(QDate(d.year(), d.month(), 1), QDate(d.year(), d.month(), d.daysInMonth()),
                       currentValue(QStringLiteral("NAS_UCET")), *s);
}

void Tdp_banka2::Peslovatobdob1Click() {
    if (currentRow() < 0) return;
    const auto s = askText(QStringLiteral("Změna ID banka"), QStringLiteral("Vložte pořadové číslo výpisu za celou firmu"), QString());
    if (!s || s->trimmed().isEmpty()) return;
    const QDate current = logic().model().value(currentRow(), QStringLiteral("DATUM")).toDate();
    const auto first = askText(QStringLiteral("Změna ID banka"), QStringLiteral("Vložte první datum"),
                               current.toString(QStringLiteral("d.M.yyyy")));
    if (!first || first->trimmed().isEmpty()) return;
    const auto last = askText(QStringLiteral("Změna ID banka"), QStringLiteral("Vložte poslední datum"),
                              QDate::currentDate().toString(QStringLiteral("d.M.yyyy")));
    if (!last || last->trimmed().isEmpty()) return;
    // Text DateText::parse refuses becomes an invalid QDate, caught by the check below.
    const QDate from = DateText::parse(*first).value_or(QDate());
    const QDate to = DateText::parse(*last).value_or(QDate());
    if (!from.isValid() || !to.isValid()) {
        dialogs().warning(QStringLiteral("Neplatné datum"));
        return;
    }
    PreciselovatVypisy(from, to, currentValue(QStringLiteral("NAS_UCET")), *s);
}

void Tdp_banka2::PreciselovatVypisy(const QDate& from, const QDate& to, const QString& nasUcet,
                                    const QString& statement) {
    // The list stays on the line that was current, under its new ID when it got one.
    const QString account = currentValue(QStringLiteral("NAS_UCET"));
    const QString id = currentValue(QStringLiteral("ID"));
    QHash<QString, QString> renamed;
    if (changeBook([&] {
            return BankBook(database(), tx())
                .PreciselovatVypisy(from, to, nasUcet, statement, &renamed);
        }))
        standOnLine(account, renamed.value(id, id));
}

bool Tdp_banka2::changeBook(const std::function<std::optional<QString>()>& change) {
    try {
        // change gives a refusal text to show, or nothing when it went through; either way the
        // list is not reloaded on failure.
        if (const auto refused = change()) {
            dialogs().warning(*refused);
            return false;
        }
    } catch (const db::Error& e) {
        dialogs().error(e.message());
        return false;
    }
    return true;
}

void Tdp_banka2::standOnLine(const QString& nasUcet, const QString& id) {
    // A negative index from reopenAt leaves the current row where the reload put it.
    const int at = logic().reopenAt({db::Value(nasUcet), db::Value(id)});
    if (at >= 0) setCurrentRow(at);
    logic().incrementCounter();
}

void Tdp_banka2::Oddlenuritstkyzdokladu1Click() {
    if (currentRow() < 0) return;
    const QString account = currentValue(QStringLiteral("NAS_UCET"));
    const QString id = currentValue(QStringLiteral("ID"));
    // A line that may not be split is named before the amounts are asked for.
    if (!changeBook([&] { return BankBook(database(), tx()).splitRefusal(account, id); })) return;
    const Decimal castka = logic().model().value(currentRow(), QStringLiteral("CASTKA")).toDecimal();
    const auto split = askSplit(castka);
    if (!split) return;
    if (changeBook([&] {
            return BankBook(database(), tx()).Oddel(account, id, split->first, split->second);
        }))
        standOnLine(account, id + QStringLiteral("~1"));
}

void Tdp_banka2::Hromadnzmnyvdatabzi1Click() {
    const auto change = askBulkChange();
    // Cancel, or a change with nothing set, stops before any key is read.
    if (!change || !change->any()) return;
    // The keys are read before the change, since the reload afterwards can change which rows are
    // marked.
    const QList<std::pair<QString, QString>> keys = markedKeys();
    try {
        BankBook(database(), tx()).HromadneZmeny(keys, *change);
    } catch (const db::Error& e) {
        dialogs().error(e.message());
        return;
    }
    // Marked lines are named one by one as they were changed.
    if (!markedRows().isEmpty())
        for (const auto& key : keys)
            MainWindowLink::instance().showStatus(
                QStringLiteral("Provedeny hromadné změny u dokladu ") + key.second);
    reopen();
}

BankPairing::Env Tdp_banka2::pairingEnv() {
    // The window's own locks win; otherwise the main window's lock, and null when there is no main
    // window.
    return {&database(), &tx(), locks ? locks : (Fmain ? Fmain->zamek() : nullptr),
            logic().env().lockOwner(), logic().env().costCentre, &dialogs()};
}

BankPosting::Env Tdp_banka2::postingEnv() {
    BankPosting::Env e;
    e.firm = &database();
    e.tx = &tx();
    e.dialogs = &dialogs();
    e.user = logic().env().userId;
    e.stred = logic().env().costCentre;
    e.vatPayer = Akt_program.platcedph;
    // VAT rates are passed only when Obj_dph is bound, otherwise null.
    e.vatRates = Obj_dph().isBound() ? &Obj_dph() : nullptr;
    e.dumpDir = Akt_program.dumpdir;
    return e;
}

// The lines of the scope taken from the list as it stands (its filter and order).
QList<BankPosting::LineKey> Tdp_banka2::listLines(const QString& scopeCode, const QList<int>& marked) {
    QList<BankPosting::LineKey> lines;
    for (const QVector<db::Value>& k : ScopeChoice::values(
             logic(), scopeCode, {QStringLiteral("NAS_UCET"), QStringLiteral("ID")}, currentRow(), marked))
        if (!k.value(1).trimmed().isEmpty()) lines.append({k.value(0).trimmed(), k.value(1).trimmed()});
    return lines;
}

void Tdp_banka2::mnu_zauctovat1Click() {
    // The mode check stops a call made outside single-entry mode, where this item is hidden.
    if (!jucto_rezim_) return;
    const QString pohyb = askMovementType();
    if (pohyb.isEmpty()) return;
    // The timer is restarted at the end even after an error, since the catch does not return.
    stopTimer1();
    const BusyScope run;
    try {
        // Every line of the list as it stands (its filter and order), never the whole book.
        const BankPosting::Result r = BankPosting(postingEnv()).postSingleEntry(
            pohyb, listLines(QStringLiteral("ALL"), {}), [] { BusyScope::pump(); });
        reopen();
        dialogs().showMessage(QStringLiteral("Hotovo... ") + QString::number(r.posted) + u'/' + QString::number(r.tried));
        showLines(r.protocol);
    } catch (const db::Error& e) {
        dialogs().error(e.message());
    }
    // Flags are restored after every run, also after an error, before the timer starts again.
    ObnovitpznakZATOVNO1Click();
    startTimer1();
}

void Tdp_banka2::mnu_zauctovat2Click() {
    if (jucto_rezim_) return;
    const QList<int> marked = markedRows();
    // The scope dialog opens on "VYBER" and is told how many rows are marked.
    const QString code = askScope(QStringLiteral("VYBER"), int(marked.size()));
    // A STORNO answer ends here, before the account is asked for.
    if (ScopeChoice::fromCode(code) == ScopeChoice::Scope::Storno) return;
    const QString account = askBankAccount();
    if (account.isEmpty()) return;
    stopTimer1();
    try {
        // Double-entry only proposes postings; they are finished from the posting window opened
        // below.
        const BankPosting::Result r = BankPosting(postingEnv()).proposeDoubleEntry(listLines(code, marked), account);
        reopen();
        // The shared posting window is refreshed before the new protocol is added, so it lists the
        // current journal.
        TFUctovaniDenik& posting = TFUctovaniDenik::shared(database(), logic().env().userId);
        posting.refresh();
        // The run's protocol joins the posting window's, which its F10 then continues.
        posting.PridejDoProtokolu(r.protocol);
        posting.ZobrazProtokol();
        posting.show();
        posting.raise();
    } catch (const db::Error& e) {
        dialogs().error(e.message());
    }
    startTimer1();
}
