/*
 * Implements the cash-document list window. The constructor widens the view with the columns the
 * window reads, gathers the document series from POKLADNA, wires the ask and show hooks to real
 * dialogs, and builds the function menu. New and edited rows open in the one Tzaz_pokladna record
 * window after its rules get the cost centre and the series list, and a saved row's series is
 * added back to series_. Several menu functions build a CashBook through book() over the list's
 * own transaction and run inside changeBook. changeBook commits, bumps the view counter and turns
 * a db::Error into an error dialog; most callers then reload with Nacti_data.
 */
#include "money/ui/Tdp_pokladna2.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QShowEvent>
#include <QTimer>

#include "books_single/ui/BookPrints.h"
#include "core/files/ExportFolder.h"
#include "core/files/FilesUtils.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramState.h"
#include "core/startup/StatusScope.h"
#include "core/text/Strings.h"
#include "books_double/ui/TFUctovaniDenik.h"
#include "books_double/ScopeChoice.h"
#include "books_double/ui/TFVyberCo.h"
#include "books_double/ui/TFVyberUctu.h"
#include "money/cash/CashPosting.h"
#include "money/cash/Tobj_pokladna.h"
#include "platform/ui/TextInputDialog.h"
#include "money/ui/THZ_pokladna.h"
#include "money/ui/TFVyberPokladny.h"
#include "money/ui/Tzaz_pokladna.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/textcodec/TextCodec.h"

namespace {

// Every function here reaches the same DialogService singleton through this accessor.
DialogService& dialogService() { return DialogService::instance(); }

// The columns the window's rules read from the list's rows.
Tdatapohled withFields(Tdatapohled v) {
    // A name is appended to the semicolon-separated Pole_vzdy only when no entry matches it
    // case-insensitively, so a view listing "cislo" keeps its own spelling and gets no second
    // entry. An empty Pole_vzdy gets no leading semicolon; for example "AIC;NAZEV" becomes
    // "AIC;NAZEV;CISLO;STRED;…".
    for (const char* f : {"AIC", "CISLO", "STRED", "ID_POKLADNA", "RADA", "CISLO_DOKLADU", "DATUM",
                          "CASTKA", "MENA", "SYMBOL", "UCTO_PREDKONTACE", "UZAVRENO"}) {
        const QString field = QString::fromLatin1(f);
        if (!v.Pole_vzdy.split(u';').contains(field, Qt::CaseInsensitive))
            v.Pole_vzdy += (v.Pole_vzdy.isEmpty() ? QString() : QStringLiteral(";")) + field;
    }
    return v;
}

// The lines as a text file of the dump folder, in Windows-1250 with CR LF; "" or the reason
// it could not be written.
QString writeDumpFile(const QString& name, const QStringList& lines) {
    // mkpath creates the dump folder and any missing parents, so the file can be written on a
    // first run; if the folder can't be made, the failure surfaces as WriteFileWhole's reason.
    QDir().mkpath(Akt_program.dumpdir);
    QByteArray text;
    // Every line, the last included, ends in CR LF; an empty list gives an empty file.
    for (const QString& l : lines) text += TextCodec::encode(l, CodePage::Windows1250) + "\r\n";
    return WriteFileWhole(QDir(Akt_program.dumpdir).filePath(name), text);
}

}  // namespace

// withFields runs before the base class builds the list, so the columns that Barvy_radku, printing
// and the functions read by name are always loaded.
Tdp_pokladna2::Tdp_pokladna2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), withFields(view), parent) {
    setObjectName(QStringLiteral("Tdp_pokladna2"));
    // One record window, owned by this list, is reused for every new and edited document. Its
    // rules environment is taken once here, so the VAT object and rates it holds are those in
    // force at construction.
    record_ = new Tzaz_pokladna(rulesEnv(), this);

    // PD and VD are offered even when POKLADNA holds neither; each distinct RADA found is added
    // trimmed, and addSeries drops blank values.
    series_ = {QStringLiteral("PD"), QStringLiteral("VD")};
    try {
        db::Query q(database(), tx());
        q.setSql(QStringLiteral("select distinct RADA from POKLADNA"));
        q.execute();
        while (q.next()) addSeries(q.value(0).trimmed());
    } catch (const db::Error& e) {
        // A read failure is only shown; the list then keeps the defaults plus the series read
        // before the error.
        dialogService().error(e.message());
    }
    // Whichever path filled series_, it ends unique and sorted.
    series_.removeDuplicates();
    series_.sort();

    // The desk dialog checks each typed desk code through CashBook::desk(...).found and is given
    // the working year; a cancel yields nothing, so the statement function stops.
    askStatement = [this]() -> std::optional<CashBook::Statement> {
        TFVyberPokladny d([this](const QString& id) { return book().desk(id).found; }, year(), this);
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        CashBook::Statement s;
        s.desk = d.desk();
        s.from = d.from();
        s.to = d.to();
        s.fromText = d.fromText();
        s.toText = d.toText();
        return s;
    };
    // A cancelled bulk-change dialog yields nothing, and Hromadnzmnyvdatabzi1Click then changes
    // nothing.
    askBulkChange = [this]() -> std::optional<CashBook::BulkChange> {
        THZ_pokladna d(this);
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        return d.change();
    };
    showLines = &BookPrints::showLines;
    askDefinition = &BookPrints::chooseTitle;
    showReport = BookPrints::reportPreview(this, dialogService());
    // Without the program's scope dialog the answer is "STORNO", which Penstdoetnictv1Click treats
    // as a cancel; otherwise the dialog opens in "VYBER" mode with the marked count.
    askScope = [](int marked) {
        TFVyberCo* d = TFVyberCo::program();
        return d ? d->Zvolit(QStringLiteral("VYBER"), marked) : QStringLiteral("STORNO");
    };
    // The account dialog offers accounts under 211. with 211.0000 preset; Penstdoetnictv1Click
    // still checks the prefix of the returned account.
    askCashAccount = [this]() -> std::optional<QString> {
        TFVyberUctu dialog(database(), this);
        dialog.prefix = QStringLiteral("211.");
        dialog.defaultAccount = QStringLiteral("211.0000");
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.account();
    };
    // exec runs the posting window modally, so Penstdoetnictv1Click continues only after it is
    // closed.
    showPosting = [](TFUctovaniDenik& posting) { posting.exec(); };
    // The file dialog starts in the export folder and returns an empty string on cancel.
    pickXmlFile = [this] {
        return QFileDialog::getOpenFileName(this, {}, ExportFolder::path(),
                                            QStringLiteral("Datové soubory XML (*.xml *.XML)"));
    };

    // Each caption is paired with its handler, and names holds the object name for the item at the
    // same index, so both arrays must keep the same order and length.
    const std::pair<const char*, void (Tdp_pokladna2::*)()> items[] = {
        {"Koncový stav zvolené pokladny", &Tdp_pokladna2::Koncovstavzvolenpokladny1Click},
        {"Stav pokladny - dle pokladny za období - TISK",
         &Tdp_pokladna2::StavpokladnydlepokladnyzaodbobTISK1Click},
        {"Kontrola existence  ID_pokladny (A-Z)", &Tdp_pokladna2::KontrolaIDpokladny1Click},
        {"Kontrolní přepočet modře označených", &Tdp_pokladna2::Kontrolnpepoetmodeoznaench1Click},
        {"Hromadné změny v databázi", &Tdp_pokladna2::Hromadnzmnyvdatabzi1Click},
        {"Odemknout tento doklad", &Tdp_pokladna2::Odemknouttentodoklad1Click},
        {"Přenést do účetnictví", &Tdp_pokladna2::Penstdoetnictv1Click},
        {"Opravit příznak \"ZAÚČTOVÁNO\"", &Tdp_pokladna2::OpravitpznakZATOVNO1Click},
        {"Import dokladů z XML", &Tdp_pokladna2::ImportXML1Click},
    };
    const char* names[] = {"Koncovstavzvolenpokladny1", "StavpokladnydlepokladnyzaodbobTISK1",
                           "KontrolaIDpokladny1",       "Kontrolnpepoetmodeoznaench1",
                           "Hromadnzmnyvdatabzi1",      "Odemknouttentodoklad1",
                           "Penstdoetnictv1",           "OpravitpznakZATOVNO1",
                           "ImportXML1"};
    int n = 0;
    // run = run copies the member pointer into the lambda, because a structured binding cannot be
    // captured directly before C++20; each action calls its handler on this window.
    for (const auto& [caption, run] : items)
        addFunction(QString::fromUtf8(caption), QString::fromLatin1(names[n++]),
                    [this, run = run] { (this->*run)(); });

    // The XML export is added to the "Databázové funkce" submenu only when the base class built
    // one; without that submenu no export item exists.
    for (QAction* item : functionsMenu()->actions())
        if (item->menu() && item->text() == QLatin1String("Databázové funkce")) {
            item->menu()
                ->addAction(QStringLiteral("Export vybraných do XML"), this, &Tdp_pokladna2::ExportvybranchdoXML1Click)
                ->setObjectName(QStringLiteral("ExportvybranchdoXML1"));
            break;
        }
    // The two helper functions sit in their own submenu at the end of the function menu.
    QMenu* helpers = functionsMenu()->addMenu(QStringLiteral("Pomocné funkce"));
    helpers->setObjectName(QStringLiteral("Pomocnfunkce1"));
    helpers->addAction(QStringLiteral("Přečíslovat ID pokladny"), this, &Tdp_pokladna2::PeslovatIDpokladny1Click)
        ->setObjectName(QStringLiteral("PeslovatIDpokladny1"));
    helpers->addAction(QStringLiteral("Označit GUIDem"), this, &Tdp_pokladna2::OznaeitGUIDem1Click)
        ->setObjectName(QStringLiteral("OznaeitGUIDem1"));
}

void Tdp_pokladna2::showEvent(QShowEvent* event) {
    TDataPohledSeznam::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only the program's own show, and only with a firm database, attempts the key
    // repair.
    if (event->spontaneous() || !logic().env().firm) return;
    bool repaired = false;
    try {
        repaired = book().repairKeysOnce(dialogService());
    } catch (const db::Error& e) {
        dialogService().error(e.message());
    }
    // The list is reloaded only when the repair reports a change; after a database error repaired
    // stays false.
    if (repaired) Nacti_data();
}

// Collects the inputs CashDocumentRules needs: the list's database and transaction, the dialog
// service and the cost centre. The bookkeeping kind is single-entry when Akt_program.jucto is set.
// The VAT object is passed only when bound, otherwise null, along with the three current rates.
CashDocumentRules::Env Tdp_pokladna2::rulesEnv() {
    CashDocumentRules::Env e;
    e.firm = &database();
    e.tx = &tx();
    e.dialogs = &DialogService::instance();
    e.stred = logic().env().costCentre;
    e.books = Akt_program.jucto ? DocumentPaymentState::Books::SingleEntry
                                : DocumentPaymentState::Books::DoubleEntry;
    e.vatRates = Obj_dph().isBound() ? &Obj_dph() : nullptr;
    e.rates = DocumentRates{Akt_sazba1, Akt_sazba2, Akt_sazba3};
    return e;
}

// A new CashBook is built on each call, but every instance works in the list's transaction.
// Several book() calls within one function therefore commit together in changeBook.
CashBook Tdp_pokladna2::book() { return CashBook(database(), tx(), logic().env().costCentre); }

int Tdp_pokladna2::year() const {
    const int y = Akt_program.rok.toInt();
    // A working year that does not convert to a positive number, for example an empty or
    // non-numeric one (toInt gives 0), falls back to the current calendar year.
    return y > 0 ? y : QDate::currentDate().year();
}

void Tdp_pokladna2::addSeries(const QString& series) {
    // The duplicate check is case-sensitive, so "pd" would be added beside "PD"; the sort keeps
    // the list in order after every addition.
    if (series.isEmpty() || series_.contains(series)) return;
    series_ << series;
    series_.sort();
}

QList<qint64> Tdp_pokladna2::keys(const QStringList& values) const {
    QList<qint64> out;
    // Empty values are skipped and each other value is converted with toLongLong; for example
    // {"12", "", "7"} gives {12, 7}.
    for (const QString& v : values)
        if (!v.isEmpty()) out << v.toLongLong();
    return out;
}

void Tdp_pokladna2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    logic().incrementCounter();
    // The record number follows the last row of the list in its order.
    int cislo = 0;
    // listValues is asked from the last row (rows - 1), and rest.last() takes its CISLO. An empty
    // list leaves cislo at 0, so the first document gets number 1; a last row with CISLO 41
    // proposes 42.
    const int rows = logic().model().rowCount();
    if (rows > 0) {
        const QList<QVector<db::Value>> rest = logic().listValues({QStringLiteral("CISLO")}, rows - 1);
        if (!rest.isEmpty()) cislo = rest.last().value(0).toInt();
    }
    // The shared record window's rules are set again on every call: the cost centre, messages on
    // (Bez_hlaseni false) and the current series list.
    record_->rules().setCostCentre(logic().env().costCentre);
    record_->rules().Bez_hlaseni = false;
    record_->setSeriesList(series_);
    std::unique_ptr<db::Dataset> row;
    try {
        // On a database error nothing is opened; timer 1 is started again before returning.
        row = CashDocumentRules::newDocument(database(), tx(), logic().env().costCentre);
        row->setField(QStringLiteral("CISLO"), cislo + 1);
    } catch (const db::Error& e) {
        dialogService().error(e.message());
        startTimer1();
        return;
    }
    // Only a saved document adds its series, trimmed, so a series first typed in the record window
    // is offered afterwards.
    if (editInRecordWindow(*record_, *row)) addSeries(row->field(QStringLiteral("RADA")).trimmed());
}

void Tdp_pokladna2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    const QString aic = currentValue(QStringLiteral("AIC"));
    // Without an AIC on the current row nothing happens, not even the base class step.
    if (aic.isEmpty()) return;
    TDataPohledSeznam::bt_opravaClick();
    logic().incrementCounter();
    record_->rules().setCostCentre(logic().env().costCentre);
    record_->rules().Bez_hlaseni = false;
    record_->setSeriesList(series_);
    std::unique_ptr<db::Dataset> row;
    try {
        // The document is read again by its AIC rather than taken from the list row.
        row = CashDocumentRules::editDocument(database(), tx(), aic.toLongLong());
    } catch (const db::Error& e) {
        dialogService().error(e.message());
    }
    // A null row, after a read error or when editDocument returns nothing, restarts timer 1 and
    // opens nothing.
    if (!row) {
        startTimer1();
        return;
    }
    if (editInRecordWindow(*record_, *row)) addSeries(row->field(QStringLiteral("RADA")).trimmed());
}

void Tdp_pokladna2::bt_zrusitClick() {
    if (!isEnabled("bt_zrusit")) return;
    QList<int> rows = markedRows();
    // The marked rows are deleted, or the current row when none is marked; with neither, nothing
    // happens.
    if (rows.isEmpty() && currentRow() >= 0) rows << currentRow();
    if (rows.isEmpty()) return;
    // The key of the row after the last selected one is read before deleting, so the list can
    // reopen there. For example, with rows 3 and 5 marked, it is the key of row 6.
    const QVector<db::Value> next = logic().keyOf(rows.last() + 1);
    CashDocumentRules rules(rulesEnv());
    bool deleted = false;
    try {
        // deleteDocuments gets the confirmation as a callback with No as the default answer. A
        // refusal, a failure or a false result returns before any commit, so the list stays as it
        // was.
        deleted = rules.deleteDocuments(keys(markedOrCurrent(QStringLiteral("AIC"))), [] {
            return dialogService().ask(QStringLiteral("Opravdu SMAZAT tento záznam/tyto záznamy ?"),
                                       DialogButton::No);
        });
    } catch (const db::Error& e) {
        dialogService().error(e.message());
    }
    if (!deleted) return;
    tx().commitRetaining();
    logic().incrementCounter();
    // reopenAt gives a negative position when the following key is not in the list, for example
    // after deleting the last row; the current row is then left to the list.
    const int at = logic().reopenAt(next);
    if (at >= 0) setCurrentRow(at);
}

bool Tdp_pokladna2::runPrint(const QString& code, bool reports, const QHash<int, QString>& variables) {
    // Report definitions come from the system database, so without one nothing prints and the
    // result is false.
    if (!logic().env().system) return false;
    const std::optional<ReportDefinition> definition = BookPrints::definition(
        *logic().env().system, code, reports, dialogService(), askDefinition);
    if (!definition) return false;
    const QStringList values = BookPrints::variables(variables);
    // Pending work in the list's transaction is committed before the report is prepared;
    // preparation runs as a callback over the current row and the variable values.
    tx().commitRetaining();
    return BookPrints::prepareAndShow(
        [&] { return functions().prepare(*definition, currentRow(), values); }, showReport,
        dialogService());
}

void Tdp_pokladna2::bt_TiskClick() {
    if (currentRow() < 0) return;
    // The sign of CASTKA picks the voucher. A positive amount is a receipt: POKLADNA_P, "Příjmový
    // pokladní doklad", "zaplatil(a)". Zero or a negative amount is an expenditure: POKLADNA_V,
    // "Výdajový pokladní doklad", "přijal(a)".
    const Decimal castka = logic().model().value(currentRow(), QStringLiteral("CASTKA")).toDecimal();
    QString mena = currentValue(QStringLiteral("MENA"));
    // An empty MENA is printed as Kč; variable 25 carries the amount as CashBook::printedAmount
    // formats it with that currency.
    if (mena.isEmpty()) mena = QStringLiteral("Kč");
    QHash<int, QString> v;
    v[25] = CashBook::printedAmount(mena, castka);
    const bool receipt = castka > Decimal();
    v[23] = receipt ? QStringLiteral("Příjmový pokladní doklad") : QStringLiteral("Výdajový pokladní doklad");
    v[24] = receipt ? QStringLiteral("zaplatil(a)") : QStringLiteral("přijal(a)");
    // Timer 1 is stopped for the whole print and started again afterwards, whatever runPrint
    // returns.
    stopTimer1();
    runPrint(receipt ? QStringLiteral("POKLADNA_P") : QStringLiteral("POKLADNA_V"), false, v);
    startTimer1();
}

void Tdp_pokladna2::Barvy_radku(int row, MainWindowServices::CellColours& colours) {
    // Colouring applies only in scheme 0. A row with a posting template or a symbol gets a light
    // green background, and such a row is also bold unless UZAVRENO is "T"; rows with neither keep
    // the default look.
    if (schema() != 0) return;
    const ListModel& m = logic().model();
    if (m.value(row, QStringLiteral("UCTO_PREDKONTACE")).trimmed().isEmpty() &&
        m.value(row, QStringLiteral("SYMBOL")).trimmed().isEmpty())
        return;
    colours.background = {192, 220, 192};
    if (m.value(row, QStringLiteral("UZAVRENO")).trimmed() != QLatin1String("T")) colours.bold = true;
}

void Tdp_pokladna2::Koncovstavzvolenpokladny1Click() {
    const QString desk = currentValue(QStringLiteral("ID_POKLADNA"));
    if (desk.isEmpty()) return;
    Decimal balance, opening;
    // Both values are only read, yet they go through changeBook, so a commit and a counter bump
    // follow. A database error stops before the message and the print.
    if (!changeBook([&] {
            opening = book().desk(desk).opening;
            balance = book().closingBalance(desk);
            return true;
        }))
        return;
    Nacti_data();
    dialogService().showMessage(CashBook::closingText(desk, balance));
    // The report starts from the desk's opening balance (variable 25).
    runPrint(QStringLiteral("POKLADNA_F1"), true, {{25, FormatMoney(opening)}});
}

void Tdp_pokladna2::StavpokladnydlepokladnyzaodbobTISK1Click() {
    std::optional<CashBook::Statement> s = askStatement();
    if (!s) return;
    // Both dates are required; a half-filled period only warns.
    if (!s->from.isValid() || !s->to.isValid()) {
        dialogService().warning(QStringLiteral("Zadejte období (Datum OD a Datum DO)."));
        return;
    }
    // Shown while the statement is counted, cleared when the function ends.
    const StatusScope status(QStringLiteral("Přepočet pokladny"));
    // The dialog's answer is completed with the list's sort, the firm name, the working year and
    // the current time before the statement is counted.
    s->sort = Aktualni_trideni;
    s->firm = Akt_program.nazevfirmy;
    s->year = QString::number(year());
    s->now = QDateTime::currentDateTime();
    QStringList lines;
    try {
        lines = book().statement(*s);
    } catch (const db::Error& e) {
        dialogService().error(e.message());
        return;
    }
    // A file that can't be written only warns; the lines are still shown.
    if (const QString failed = writeDumpFile(CashBook::statementFileName(), lines); !failed.isEmpty())
        dialogService().warning(failed);
    showLines(lines);
}

void Tdp_pokladna2::KontrolaIDpokladny1Click() {
    QList<qint64> foreign;
    try {
        foreign = book().foreignDesks();
    } catch (const db::Error& e) {
        dialogService().error(e.message());
        return;
    }
    // Each AIC returned by foreignDesks is taken in turn: the list reopens on it, a warning is
    // shown and the document opens for editing before the next one. Documents the list can't find
    // are skipped.
    for (qint64 aic : foreign) {
        const int at = logic().reopenAt({db::Value(aic)});
        if (at < 0) continue;
        setCurrentRow(at);
        dialogService().warning(QStringLiteral("Toto ID pokladny nesouhlasí..."));
        bt_opravaClick();
    }
}

void Tdp_pokladna2::Kontrolnpepoetmodeoznaench1Click() {
    try {
        // The control sums of the marked documents, or of the current one, are only shown; nothing
        // is committed.
        dialogService().showMessage(
            book().controlSums(keys(markedOrCurrent(QStringLiteral("AIC")))));
    } catch (const db::Error& e) {
        dialogService().error(e.message());
    }
}

void Tdp_pokladna2::Hromadnzmnyvdatabzi1Click() {
    const std::optional<CashBook::BulkChange> change = askBulkChange();
    // A cancel, or a change that sets nothing (any() false), leaves the database untouched and
    // skips the reload.
    if (!change || !change->any()) return;
    QStringList closed;
    if (changeBook([&] {
            closed = book().bulkChange(keys(markedOrCurrent(QStringLiteral("AIC"))), *change);
            return true;
        })) {
        // A changed series joins the list trimmed and cut to 5 characters; for example " PX12345 "
        // becomes "PX123".
        if (change->series) addSeries(change->seriesText.trimmed().left(5));
        // Documents returned as closed were not changed; they are named in a warning after the
        // commit.
        if (!closed.isEmpty())
            dialogService().warning(
                QStringLiteral("Uzavřené doklady nebyly změněny (nejprve \"Odemknout tento "
                               "doklad\"; navržené k zaúčtování nejprve zaúčtujte nebo jejich "
                               "návrh zrušte):\n") +
                closed.join(QStringLiteral(", ")));
    }
    // The list is reloaded even when the change failed.
    Nacti_data();
}

void Tdp_pokladna2::Odemknouttentodoklad1Click() {
    // Only a supervisor may reopen a document; others get a warning and nothing changes.
    if (!logic().env().supervisor) {
        dialogService().warning(QStringLiteral("Tuto funkci může použít pouze supervisor"));
        return;
    }
    const QString aic = currentValue(QStringLiteral("AIC"));
    if (aic.isEmpty()) return;
    changeBook([&] {
        book().reopen(aic.toLongLong());
        return true;
    });
    // Only the current row is refreshed, not the whole list, and this happens even when changeBook
    // reports a failure.
    const int row = currentRow();
    logic().refreshRow(row);
}

void Tdp_pokladna2::PeslovatIDpokladny1Click() {
    const bool renumbered = changeBook([&] {
        // renumber returns the documents that block it; any such document makes the lambda return
        // false, so changeBook skips the commit and the counter, and the list is not reloaded.
        const QStringList refused = book().renumber();
        if (refused.isEmpty()) return true;
        dialogService().warning(
            QStringLiteral("Přečíslování nebylo provedeno: tyto doklady jsou zaúčtované, "
                           "navržené k zaúčtování, uzavřené nebo vykázané v kontrolním hlášení "
                           "a jejich čísla by se změnila:\n") +
            refused.join(u'\n'));
        return false;
    });
    if (!renumbered) return;
    Nacti_data();
    dialogService().showMessage(QStringLiteral("Přečíslování pokladny provedeno..."));
}

void Tdp_pokladna2::OznaeitGUIDem1Click() {
    // GUIDs are marked, committed, and the list reloaded; a database error shows and stops before
    // the message.
    if (!changeBook([this] {
            book().markGuids();
            return true;
        }))
        return;
    Nacti_data();
    dialogService().showMessage(QStringLiteral("Hotovo pro všechny"));
}

void Tdp_pokladna2::ExportvybranchdoXML1Click() {
    const QList<qint64> aics = keys(markedOrCurrent(QStringLiteral("AIC")));
    // With no marked or current AIC nothing is exported.
    if (aics.isEmpty()) return;
    // ensure returns an empty path when the export folder can't be made; the file name is built
    // from the current date and time.
    const QString folder = ExportFolder::ensure();
    if (folder.isEmpty()) {
        dialogService().error(QStringLiteral("Složku pro export nelze vytvořit: ") +
                              ExportFolder::path());
        return;
    }
    const QString path = QDir(folder).filePath(Tobj_pokladna::fileName(QDateTime::currentDateTime()));
    try {
        Tobj_pokladna obj(database(), dialogService());
        // A false result from ExportXML names the file that could not be written; the list is
        // reloaded only after a successful export.
        if (!obj.ExportXML(path, aics)) {
            dialogService().error(QStringLiteral("Soubor nelze zapsat: ") + path);
            return;
        }
    } catch (const db::Error& e) {
        dialogService().error(e.message());
        return;
    }
    Nacti_data();
    dialogService().showMessage(QStringLiteral("Soubor byl uložen do souboru ") + path);
}

void Tdp_pokladna2::ImportXML1Click() {
    stopTimer1();
    // The list's pending work is committed and timer 1 stopped before the import. The importer
    // gets the bookkeeping kind and asks for the file through pickXmlFile.
    tx().commitRetaining();
    Tobj_pokladna obj(database(), dialogService(),
                      Akt_program.jucto ? DocumentPaymentState::Books::SingleEntry
                                        : DocumentPaymentState::Books::DoubleEntry);
    obj.importMode = QStringLiteral("IR");
    const XmlImportResult r = obj.ImportLargeXMLFile(pickXmlFile, dialogService());
    // The counter is bumped only when the import succeeded with at least one record, but the list
    // is reloaded and timer 1 restarted in every case.
    if (r.ok && r.records > 0) logic().incrementCounter();
    Nacti_data();
    startTimer1();
}

void Tdp_pokladna2::Penstdoetnictv1Click() {
    // The posting runs as a sequence of steps. First come a scope (empty or "STORNO" cancels) and
    // a cash account under 211. Then the AICs of that scope are collected, the list's work is
    // committed and the proposals are made. Finally the protocol is dumped to pokladna.txt, the
    // shared posting window is shown, and the posted flags are repaired.
    const QString scope = askScope(int(markedRows().size()));
    if (scope.isEmpty() || scope == QLatin1String("STORNO")) return;
    const std::optional<QString> account = askCashAccount();
    if (!account || !account->trimmed().startsWith(QLatin1String("211."))) {
        dialogService().warning(
            QStringLiteral("Nebyl vybrán odpovídající účet - zaúčtování nebude pokračovat."));
        return;
    }
    QList<qint64> aics;
    // ScopeChoice resolves the scope against the current row and the marked rows, and yields the
    // AIC of each document it covers.
    for (const QVector<db::Value>& v :
         ScopeChoice::values(logic(), scope, {QStringLiteral("AIC")}, currentRow(), markedRows()))
        aics << v.value(0).toInt();
    stopTimer1();
    tx().commitRetaining();
    // The proposals are made under the user's ID with the account trimmed; a failed protocol dump
    // only warns.
    const CashPosting::Run run = CashPosting(database(), logic().env().userId).propose(aics, account->trimmed());
    if (const QString failed = writeDumpFile(QStringLiteral("pokladna.txt"), run.protocol); !failed.isEmpty())
        dialogService().warning(failed);
    TFUctovaniDenik& posting = TFUctovaniDenik::shared(database(), logic().env().userId);
    posting.refresh();
    // The run's protocol joins the posting window's, which its F10 then continues. It is
    // shown once the posting window is open: over that modal window it is modal itself, so
    // it can be read, printed and closed while the posting window stays open.
    posting.PridejDoProtokolu(run.protocol);
    // A zero-delay timer fires only when the event loop turns, which here happens inside the modal
    // exec started by showPosting.
    QTimer::singleShot(0, &posting, [&posting] { posting.ZobrazProtokol(); });
    showPosting(posting);
    // The flag repair runs only after the posting window is closed.
    OpravitpznakZATOVNO1Click();
    startTimer1();
}

void Tdp_pokladna2::OpravitpznakZATOVNO1Click() {
    if (!changeBook([this] {
            // The posted flags of the list's cost centre are repaired in the list's transaction,
            // then committed, reloaded and confirmed.
            CashPosting::repairFlags(database(), tx(), logic().env().costCentre);
            return true;
        }))
        return;
    Nacti_data();
    dialogService().showMessage(QStringLiteral("Hotovo - příznak \"ZAÚČTOVÁNO\" obnoven"));
}

bool Tdp_pokladna2::changeBook(const std::function<bool()>& work) {
    try {
        // work returning false skips the commit and the counter without a message; an error thrown
        // by work or by the commit is shown and gives false.
        if (!work()) return false;
        tx().commitRetaining();
        logic().incrementCounter();
        return true;
    } catch (const db::Error& e) {
        dialogService().error(e.message());
        return false;
    }
}
