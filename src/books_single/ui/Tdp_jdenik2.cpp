/*
 * Single-entry journal (JDENIK) list window. Rows are added and edited in a Tzaz_jdenik record
 * dialog, with the defaults from a THodnoty_JDENIK presets dialog, and deleted through
 * JournalRowRules. A functions menu offers prints, payment updates, checks and bulk tools. The
 * constructor stores the dialogs and viewers the actions need as member callables, so each action
 * calls through them. Database work goes through JournalFunctions, JournalReports or
 * SingleEntryPayments on the window's database and transaction, and a db::Error is reported with
 * an error message. Every print ends in runPrint, which combines a report definition with the
 * list's current row and columns.
 */
#include "books_single/ui/Tdp_jdenik2.h"

#include <stdexcept>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>

#include "core/files/FilesUtils.h"
#include "books_single/ui/BookPrints.h"
#include "books_single/PartialPaymentsFile.h"
#include "books_single/SingleEntryPayments.h"
#include "books_single/ui/THZ_jdenik.h"
#include "books_single/ui/THodnoty_JDENIK.h"
#include "platform/ui/DateEdit.h"
#include "books_single/ui/TVyber_aktualizace_dokladu.h"
#include "books_single/ui/Tzaz_jdenik.h"
#include "core/reports/ReportByCode.h"
#include "core/startup/TDM1.h"
#include "core/files/ExportFolder.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/textcodec/TextCodec.h"
#include "platform/ui/TextInputDialog.h"
#include "shell/list/ListFunctions.h"

namespace {

// Shorthand for the dialog service singleton used by the actions below.
DialogService& dialogs() { return DialogService::instance(); }

}  // namespace

Tdp_jdenik2::Tdp_jdenik2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent) {
    setObjectName(QStringLiteral("Tdp_jdenik2"));
    setWindowTitle(QStringLiteral("Deník"));
    // The record dialog takes the rules environment as it is at construction. bt_dalsiClick
    // refreshes its cost centre and VAT-payer flag before each new row.
    record_ = new Tzaz_jdenik(rulesEnv(), this);
    presets_ = new THodnoty_JDENIK(this);

    // A cancelled dialog gives an empty list, which Aktualizaceuhrad1Click treats as nothing to
    // run.
    askSeries = [this]() -> QStringList {
        TVyber_aktualizace_dokladu d(this);
        return d.exec() == QDialog::Accepted ? d.seriesToRun() : QStringList();
    };
    // Returns std::nullopt on cancel. Otherwise it returns the ticked changes, which may still be
    // none; HromadneZmeny1Click checks any().
    askBulkChange = [this]() -> std::optional<JournalFunctions::BulkChange> {
        THZ_jdenik d(this);
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        return d.change();
    };
    // The prompt opens with "0,0", a zero amount written with a decimal comma.
    // JournalFunctions::parseTolerance turns the text into a number.
    askTolerance = [this] {
        return AskTextInput(this, QStringLiteral("Požadovaná tolerance"), QStringLiteral("Částka"),
                            QStringLiteral("0,0"));
    };
    askSaveFile = [this](const QString& proposal) {
        // Creates the proposed file's folder before the save dialog opens.
        QDir().mkpath(QFileInfo(proposal).absolutePath());
        return AskSaveFileName(this, QStringLiteral("Uložit soubor"), proposal,
                               QStringLiteral("CSV (*.csv)"));
    };
    showLines = &BookPrints::showLines;

    // Gets the period from the SQL macro expander by expanding a JDENIK select that contains two
    // period macros. It returns nothing when DM1 is missing, when expansion fails, when fewer than
    // two parameters come back, or when either date is invalid.
    askPeriod = []() -> std::optional<std::pair<QDate, QDate>> {
        if (!DM1) return std::nullopt;
        const auto expanded = DM1->ExpandSqlMacros(
            {QStringLiteral("select * from JDENIK where datum>='\u00DFVOBD1' and datum<='\u00DFVOBD2'")});
        if (!expanded || expanded->params.size() < 2) return std::nullopt;
        // The parameter names are sorted, so the name that sorts first gives the start date and
        // the next gives the end date.
        QStringList names = expanded->params.keys();
        names.sort();
        const QDate from = expanded->params.value(names.value(0)).toDate();
        const QDate to = expanded->params.value(names.value(1)).toDate();
        if (!from.isValid() || !to.isValid()) return std::nullopt;
        return std::pair{from, to};
    };
    askDefinition = &BookPrints::chooseTitle;
    showReport = BookPrints::reportPreview(this, dialogs());

    // Menu table of caption and handler. The three rows with no handler still appear in the menu,
    // but disabled.
    const std::pair<const char*, void (Tdp_jdenik2::*)()> items[] = {
        {"Tisk obratů tohoto typu POHYBU", &Tdp_jdenik2::TiskObratuPohybu1Click},
        {"Tisk obratů tohoto KONTA", &Tdp_jdenik2::TiskObratuKonta1Click},
        {"Tisk celkových obratů pro všechna  KONTA", &Tdp_jdenik2::TiskObratuKont1Click},
        {"Tisk sumací jednotlivých sloupců v deníku", &Tdp_jdenik2::TiskSumaci1Click},
        {"Finanční uzávěrka", &Tdp_jdenik2::FinancniUzaverka1Click},
        {"Aktualizace úhrad u dokladů", &Tdp_jdenik2::Aktualizaceuhrad1Click},
        {"Kontrola zaúčtování dokladů Zakl a DPH  v JDENIK x DOKLADY", &Tdp_jdenik2::KontrolaDokladu1Click},
        {"Kontrola správnosti zaúčtování řádku (část1,2 a 3)", &Tdp_jdenik2::KontrolaRadku1Click},
        {"Kontrola PP", &Tdp_jdenik2::KontrolaPP1Click},
        {"Rozúčtovat záznam dle položky KONTO", nullptr},
        {"Přeúčtovat všechny záznamy dle položky KONTO", nullptr},
        {"Přeúčtovat všechny záznamy dle položky POHYB", nullptr},
        {"Opravit názvy u VFA a PFA pro \"P\"", &Tdp_jdenik2::OpravitNazvy1Click},
        {"Vygenerovat čísla řádků deníku dle datumu", &Tdp_jdenik2::CislaRadku1Click},
        {"Hromadné změny v JDENIK #", &Tdp_jdenik2::HromadneZmeny1Click},
        {"Přednastavené hodnoty pro nové záznamy", &Tdp_jdenik2::Prednastavene1Click},
        {"Vytvořit databázi JKONTO dle aktuálního JDeníku", &Tdp_jdenik2::VytvoritJKonto1Click},
        {"Vytvořit seznam částečných úhrad pro archív dalších let", &Tdp_jdenik2::CastecneUhrady1Click},
    };
    int n = 0;
    QList<QAction*> added;
    for (const auto& [caption, run] : items) {
        // Action ids follow table order, from jdenik_f1 to jdenik_f18. The lambda copies the
        // member pointer, so each action calls its own handler.
        QAction* a = addFunction(QString::fromUtf8(caption), QStringLiteral("jdenik_f%1").arg(++n),
                                 [this, run = run] {
                                     if (run) (this->*run)();
                                 });
        if (!run) a->setEnabled(false);
        added << a;
    }
    // Groups: the prints, the closing and payments, the checks and corrections, the bulk tools.
    for (int first : {4, 6, 14}) functionsMenu()->insertSeparator(added.value(first));
}

JournalRowRules::Env Tdp_jdenik2::rulesEnv() {
    JournalRowRules::Env e;
    e.firm = &database();
    e.tx = &tx();
    e.dialogs = &DialogService::instance();
    // The cost centre comes from the list environment. The VAT-payer flag and the three VAT rates
    // are read from the program's global state each time the environment is built.
    e.stred = logic().env().costCentre;
    e.vatPayer = Akt_program.platcedph;
    e.rates = DocumentRates{Akt_sazba1, Akt_sazba2, Akt_sazba3};
    return e;
}

int Tdp_jdenik2::year() const {
    const int y = Akt_program.rok.toInt();
    // Falls back to the current year when rok is empty or not a number, because toInt() then gives
    // 0.
    return y > 0 ? y : QDate::currentDate().year();
}

qint64 Tdp_jdenik2::currentKey() {
    const QString k = currentValue(QStringLiteral("AIC"));
    // -1 means no current row or an empty AIC. bt_TiskClick stops on it.
    return k.isEmpty() ? -1 : k.toLongLong();
}

// The keys of the list as it stands (its filter and order), every row from the first.
QList<qint64> Tdp_jdenik2::listKeys() {
    QList<qint64> keys;
    for (const QVector<db::Value>& k : logic().listValues({QStringLiteral("AIC")}))
        if (!k.value(0).isNull()) keys << k.value(0).toInt();
    return keys;
}

void Tdp_jdenik2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    // Clears the record dialog's Bez_hlaseni flag before the user edits a row.
    record_->Bez_hlaseni() = false;
    record_->rules().setCostCentre(logic().env().costCentre);
    record_->rules().setVatPayer(Akt_program.platcedph);
    // Every new row starts with DD and PP set to "F" and with the list's cost centre. Each preset
    // applies only when its trimmed text is non-empty or, for the date, when the date is valid, so
    // an empty preset keeps the record's own default.
    editNewIn(*record_, [this](db::Dataset& row) {
        row.setField(QStringLiteral("DD"), QStringLiteral("F"));
        row.setField(QStringLiteral("PP"), QStringLiteral("F"));
        row.setField(QStringLiteral("STRED"), logic().env().costCentre);
        const auto preset = [&](const char* field, QLineEdit* e) {
            if (!e->text().trimmed().isEmpty()) row.setField(QString::fromLatin1(field), e->text().trimmed());
        };
        preset("POHYB", presets_->Pohyb);
        preset("KONTO", presets_->Konto);
        preset("POPIS", presets_->Popis);
        preset("CISLO_DOKLADU", presets_->CisloDokladu);
        if (const QDate d = presets_->Datum->date(); d.isValid()) row.setField(QStringLiteral("DATUM"), d);
    });
}

void Tdp_jdenik2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    TDataPohledSeznam::bt_opravaClick();
    record_->Bez_hlaseni() = false;
    editCurrentIn(*record_);
}

void Tdp_jdenik2::bt_zrusitClick() {
    if (!isEnabled("bt_zrusit")) return;
    // Marked rows win. With none marked, the current row is used, and with no current row the
    // method does nothing.
    QList<int> rows = markedRows();
    if (rows.isEmpty() && currentRow() >= 0) rows << currentRow();
    if (rows.isEmpty()) return;
    if (!dialogs().ask(QStringLiteral("Opravdu SMAZAT tento záznam/tyto záznamy ?"), DialogButton::No))
        return;
    // The key of the row after the last affected one is read before the delete. This lets the list
    // reopen on the row that followed. Past the end, reopenAt finds nothing and the current row is
    // not set.
    const QVector<db::Value> next = logic().keyOf(rows.last() + 1);
    QList<qint64> aics;
    for (int r : rows) aics << logic().model().value(r, QStringLiteral("AIC")).toInt();
    JournalRowRules rules(rulesEnv());
    // When the rules refuse or fail, the list is neither counted nor reopened.
    if (!rules.deleteRows(aics)) return;
    logic().incrementCounter();
    const int at = logic().reopenAt(next);
    if (at >= 0) setCurrentRow(at);
}

QString Tdp_jdenik2::Zvolit_ID_pro_kopii_automat() {
    // A copy draws its key from the generator that new rows use.
    return QString::number(database().nextGeneratorValue(QStringLiteral("GEN_JDENIK_AIC")));
}

void Tdp_jdenik2::After_kopie_zmeny(const QString& newId) {
    // A copied payment pays its document once more; inside the copy's unit of work.
    db::Query q(database(), tx());
    q.setSql(QStringLiteral("select SYMBOL, STRED from JDENIK where AIC = :AIC"));
    q.setParam(QStringLiteral("AIC"), newId.toLongLong());
    q.execute();
    // A copy with no SYMBOL pays no document, so the payment update is skipped.
    if (!q.next() || q.value(0).trimmed().isEmpty()) return;
    const QString symbol = q.value(0).trimmed(), stred = q.value(1).trimmed();
    q.close();
    SingleEntryPayments(database(), tx())
        .updateSymbol(symbol, stred.isEmpty() ? logic().env().costCentre : stred);
}

void Tdp_jdenik2::Aktualizaceuhrad1Click() {
    const QStringList series = askSeries();
    if (series.isEmpty()) return;
    // The success message appears only when Aktualizace_uhrad_jdenik returns true. Otherwise any
    // report is left to that call.
    if (SingleEntryPayments(database(), tx())
            .Aktualizace_uhrad_jdenik(series, logic().env().costCentre, dialogs()))
        dialogs().showMessage(QStringLiteral("HOTOVO - aktualizace úhrad provedena."));
}

void Tdp_jdenik2::KontrolaDokladu1Click() {
    const std::optional<QString> text = askTolerance();
    if (!text) return;
    // Text that does not parse, for example "abc", is refused with an error message quoting it. No
    // check runs.
    const std::optional<Decimal> tolerance = JournalFunctions::parseTolerance(*text);
    if (!tolerance) {
        dialogs().error(QStringLiteral("'") + *text + QStringLiteral("' není platné číslo"));
        return;
    }
    try {
        // The check's lines, stamped with the current time, go straight to the line viewer.
        showLines(JournalFunctions(database(), tx()).documentCheck(*tolerance, QDateTime::currentDateTime()));
    } catch (const db::Error& e) {
        dialogs().error(e.message());
    }
}

void Tdp_jdenik2::KontrolaRadku1Click() {
    dialogs().showMessage(JournalFunctions::checkExplanation());
    JournalRowRules rules(rulesEnv());
    const std::optional<qint64> failing =
        JournalFunctions(database(), tx()).firstFailingRow(rules, listKeys());
    if (!failing) {
        dialogs().showMessage(QStringLiteral("Kontrola úspěšně dokončena"));
        return;
    }
    const int at = rowOfKey(*failing);
    if (at < 0) return;
    setCurrentRow(at);
    // Opens the failing row in the record dialog so it can be corrected at once.
    bt_opravaClick();
}

// The row of the key in the list; a row the filter in force hides brings the whole journal
// back, and the user is told so.
int Tdp_jdenik2::rowOfKey(qint64 aic) {
    const QVector<db::Value> key{db::Value(aic)};
    const auto locate = [&] {
        try {
            if (logic().model().locate({QStringLiteral("AIC")}, key)) return logic().model().currentRow();
        } catch (const db::Error& e) {
            dialogs().error(e.message());
        }
        return -1;
    };
    int at = locate();
    // A lookup can miss because the active filter hides the row. In that case the filter is
    // cleared, the caption updated, the data reloaded and the lookup retried once. A miss with no
    // filter set returns -1 at once.
    if (at < 0 && !logic().filterSelect().isEmpty()) {
        dialogs().showMessage(QStringLiteral("Chybný řádek (AIC %1) filtr seznamu skrývá - filtr "
                                             "byl zrušen.")
                                  .arg(aic));
        logic().clearFilter();
        setWindowTitle(logic().caption());
        Nacti_data();
        at = locate();
    }
    return at;
}

void Tdp_jdenik2::KontrolaPP1Click() {
    dialogs().showMessage(QStringLiteral("Funkce provede přepočet a kontrolu PP pro celý JDENIK"));
    try {
        // PP is recomputed for the whole journal of the working year. The list is reloaded even
        // when the recompute fails.
        JournalFunctions(database(), tx()).transitCheck(year());
    } catch (const db::Error& e) {
        dialogs().error(e.message());
    }
    Nacti_data();
}

void Tdp_jdenik2::OpravitNazvy1Click() {
    try {
        const QStringList lines = JournalFunctions(database(), tx()).textsFromDocuments(listKeys());
        QByteArray text;
        // Each line is encoded as Windows-1250 and ends in CR LF. The file is written to the dump
        // folder under a fixed name and replaced on each run.
        for (const QString& l : lines) text += TextCodec::encode(l, CodePage::Windows1250) + "\r\n";
        const QString failed =
            WriteFileWhole(QDir(Akt_program.dumpdir).filePath(QStringLiteral("srovnani_jdenik_nazvy.txt")), text);
        // WriteFileWhole returns an error text, and an empty text means success.
        if (!failed.isEmpty()) dialogs().warning(failed);
    } catch (const db::Error& e) {
        dialogs().error(e.message());
    }
    Nacti_data();
}

void Tdp_jdenik2::CislaRadku1Click() {
    try {
        JournalFunctions(database(), tx()).renumberLines(year());
        // Inside the try, so the commit and the counter bump happen only when renumbering
        // succeeds.
        tx().commitRetaining();
        logic().incrementCounter();
    } catch (const db::Error& e) {
        dialogs().error(e.message());
    }
    // The list then shows the year's rows in the order they were numbered in (a sort of the
    // user's gives way), until a filter is chosen or cleared.
    const int y = year();
    // Whether or not renumbering succeeded, the list is set to the working year's rows from 1
    // January to 31 December, and its ORDER BY is cleared before the reload.
    logic().setFilter(JournalFunctions::yearSelect(),
                      {{QStringLiteral("OD"), QDate(y, 1, 1)}, {QStringLiteral("DO"), QDate(y, 12, 31)}},
                      QString());
    logic().view().OrderBy.clear();
    Nacti_data();
}

void Tdp_jdenik2::HromadneZmeny1Click() {
    const auto change = askBulkChange();
    // Nothing happens on cancel or when no change is ticked.
    if (!change || !change->any()) return;
    QList<qint64> keys;
    // Marked rows, or the current row when none are marked, give the keys that change.
    for (const QString& k : markedOrCurrent(QStringLiteral("AIC"))) keys << k.toLongLong();
    try {
        JournalRowRules rules(rulesEnv());
        // When bulkChange returns false, the method stops without a reload. After a database error
        // the list is still counted and reloaded.
        if (!JournalFunctions(database(), tx()).bulkChange(rules, keys, *change)) return;
    } catch (const db::Error& e) {
        dialogs().error(e.message());
    }
    logic().incrementCounter();
    Nacti_data();
}

// The presets dialog belongs to the window, so its values carry over to every later new row until
// changed.
void Tdp_jdenik2::Prednastavene1Click() { presets_->exec(); }

void Tdp_jdenik2::VytvoritJKonto1Click() {
    try {
        // The JKONTO entry types are built from the rows the list currently shows.
        JournalFunctions(database(), tx()).entryTypesFromJournal(listKeys());
    } catch (const db::Error& e) {
        dialogs().error(e.message());
    }
}

void Tdp_jdenik2::CastecneUhrady1Click() {
    PartialPaymentsFile file(database(), tx());
    PartialPaymentsFile::Lines built;
    try {
        // A database error while building stops before any file is proposed.
        built = file.build();
    } catch (const db::Error& e) {
        dialogs().error(e.message());
        return;
    }
    // The proposed file goes in the export folder under PartialPaymentsFile's fixed name.
    const QString proposal = QDir(ExportFolder::path()).filePath(PartialPaymentsFile::fileName());
    const QString path = askSaveFile(proposal);
    if (path.isEmpty()) return;
    QString error;
    // A failed write reports the path and the writer's error, and nothing is shown.
    if (!PartialPaymentsFile::write(path, built.lines, &error)) {
        dialogs().error(QStringLiteral("Soubor nelze zapsat: ") + path + u'\n' + error);
        return;
    }
    QStringList shown = built.lines;
    // Payments that could not be written follow the written lines, after an empty line and an
    // explanation, so the viewer shows both.
    if (!built.refused.isEmpty())
        shown << QString() << QStringLiteral("Nezapsané úhrady (hodnota obsahuje ; nebo konec řádku):")
              << built.refused;
    showLines(shown);
    dialogs().showMessage(QStringLiteral("Soubor byl uložen do ") + path);
}

bool Tdp_jdenik2::runPrint(const JournalReports::Print& print, bool reports) {
    // With no system connection or no chosen definition, nothing prints and false is returned.
    if (!logic().env().system) return false;
    const std::optional<ReportDefinition> definition =
        BookPrints::definition(*logic().env().system, print.code, reports, dialogs(), askDefinition);
    if (!definition) return false;
    ReportSource source;
    source.database = &database();
    source.listSelect = print.select;
    source.listParams = print.params;
    const int row = currentRow();
    const ListModel& m = logic().model();
    // The current row's fields are passed only when the row is within the model. With no current
    // row, the report gets no current-row values.
    if (row >= 0 && row < m.rowCount()) {
        source.currentRow.names = m.fieldNames();
        for (int i = 0; i < m.fieldNames().size(); ++i) source.currentRow.values << m.value(row, i);
    }
    // Passes the list's columns, with the grid's widths, to the report source.
    ListFunctions::addColumns(source, m, gridWidths());
    const QStringList variables = BookPrints::variables(print.variables);
    // Commits the transaction, keeping it open, before the report is prepared.
    tx().commitRetaining();
    // Without DM1 the lines are joined unexpanded with newlines and carry no parameters.
    const auto expand = [](const QStringList& lines) -> std::optional<ExpandedSql> {
        if (DM1) return DM1->ExpandSqlMacros(lines);
        return ExpandedSql{lines.join(u'\n'), {}, {}};
    };
    return BookPrints::prepareAndShow([&] { return ReportByCode::prepare(*definition, source, variables, expand); },
                                      showReport, dialogs());
}

void Tdp_jdenik2::TiskObratuPohybu1Click() {
    const QString pohyb = currentValue(QStringLiteral("POHYB"));
    if (pohyb.isEmpty()) return;
    try {
        JournalReports reports(database(), tx());
        // The movement type's balance is recounted before the period is asked for. Cancelling the
        // period therefore still leaves the recount done.
        reports.recountBalance(pohyb, year());
        const auto period = askPeriod();
        if (!period) return;
        // A turnover query that yields nothing prints nothing.
        if (const auto p = reports.movementTypeTurnover(pohyb, year(), period->first, period->second))
            runPrint(*p, true);
    } catch (const db::Error& e) {
        dialogs().error(e.message());
    }
    Nacti_data();
}

void Tdp_jdenik2::TiskObratuKonta1Click() {
    const QString konto = currentValue(QStringLiteral("KONTO"));
    const auto period = askPeriod();
    if (!period) return;
    try {
        if (const auto p = JournalReports(database(), tx())
                               .entryTypeTurnover(konto, year(), period->first, period->second))
            runPrint(*p, true);
    } catch (const db::Error& e) {
        dialogs().error(e.message());
    }
}

void Tdp_jdenik2::TiskObratuKont1Click() {
    const auto period = askPeriod();
    if (!period) return;
    try {
        // Covers every entry type for the period. JournalReports receives the dialog service for
        // its own messages.
        runPrint(JournalReports(database(), tx()).entryTypesTurnover(period->first, period->second, dialogs()),
                 true);
    } catch (const db::Error& e) {
        dialogs().error(e.message());
    }
}

void Tdp_jdenik2::TiskSumaci1Click() {
    try {
        // Column sums for the whole working year, with no period asked.
        runPrint(JournalReports(database(), tx()).columnSums(year()), false);
    } catch (const db::Error& e) {
        dialogs().error(e.message());
    }
}

void Tdp_jdenik2::FinancniUzaverka1Click() {
    const auto period = askPeriod();
    if (!period) return;
    try {
        // The closing runs for the chosen period only.
        runPrint(JournalReports(database(), tx()).financialClosing(period->first, period->second), false);
    } catch (const db::Error& e) {
        dialogs().error(e.message());
    }
}

void Tdp_jdenik2::bt_TiskClick() {
    const qint64 aic = currentKey();
    if (aic < 0) return;
    try {
        // Prints the voucher of the current row's AIC.
        if (const auto p = JournalReports(database(), tx()).voucher(aic)) runPrint(*p, false);
    } catch (const db::Error& e) {
        dialogs().error(e.message());
    } catch (const std::out_of_range& e) {
        dialogs().error(QStringLiteral("Doklad nelze vytisknout.\n") + QString::fromUtf8(e.what()));
    }
}
