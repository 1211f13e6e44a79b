/*
 * A list window of daily retail closings. It hands every business rule to a RetailClosing that it
 * owns, and it edits each closing in one record window that it reuses. Each action first calls
 * followPlace, so that the rules work on the cost centre and warehouse in force now. The new, edit
 * and delete actions stop timer1 while they run; each change bumps the list's counter, reloads the
 * rows and restarts the timer. Printing builds the cash-register files on each call and uses
 * UZA.FOR from ptsdir. Menu items recount end balances, check document continuity from the current
 * row, and import locations from an Excel sheet.
 */
#include "documents/retail/ui/TDP_mal_uzaver2.h"

#include <QDir>
#include <QMenu>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/startup/ProgramState.h"
#include "documents/DocumentNumbering.h"
#include "documents/FirstNumberPrompt.h"
#include "documents/retail/CashRegisterFiles.h"
#include "documents/retail/RetailClosing.h"
#include "documents/retail/ui/TMAL_UZAVER.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/TextInputDialog.h"
#include "platform/xls/XlsReader.h"

// rules_ is declared before record_, so it exists when the record window takes a reference to it.
TDP_mal_uzaver2::TDP_mal_uzaver2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohled0(env, view, parent),
      rules_(std::make_unique<RetailClosing>(*env.firm, *env.tx, logic().dialogs(), env.costCentre,
                                             Akt_program.sklad, env.supervisor)),
      record_(new TMAL_UZAVER(*rules_, this)) {
    chooseWorkbook = [this] {
        return AskOpenFileName(this, QStringLiteral("import umisteni"), {},
                               QStringLiteral("Sešit Excel (*.xls)"));
    };
    runRecord = [](TMAL_UZAVER& w) { return w.exec(); };
    record_->print = [this](ClosingRecord& r, bool isNew, const ClosingTakings& t,
                            Decimal opening) {
        const ListWindowEnv& e = logic().env();
        CashRegisterFiles files(*e.firm, *e.tx, e.costCentre, Akt_program.dumpdir,
                                Akt_program.exedir);
        return rules_->print(r, isNew, t, opening, files,
                             QDir(Akt_program.ptsdir).filePath(QStringLiteral("UZA.FOR")),
                             CashRegisterSettings::fromProgram());
    };
    QMenu* menu = functionsMenu();
    auto add = [&](QMenu* m, const char* name, const QString& caption,
                   void (TDP_mal_uzaver2::*slot)()) {
        QAction* a = m->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    };
    add(menu, "Pepoetkoncovchstavpooprav1", QStringLiteral("Přepočet koncových stavů po opravě"),
        &TDP_mal_uzaver2::Pepoetkoncovchstavpooprav1Click);
    add(menu, "Kontrolanvaznostidoklad1", QStringLiteral("Kontrola návaznosti dokladů"),
        &TDP_mal_uzaver2::Kontrolanvaznostidoklad1Click);
    QMenu* helpers = menu->addMenu(QStringLiteral("Pomocné"));
    add(helpers, "importumisteni1", QStringLiteral("import umisteni"),
        &TDP_mal_uzaver2::importumisteni1Click);
}

// Defined here, where RetailClosing is a complete type, so that the unique_ptr can delete it.
TDP_mal_uzaver2::~TDP_mal_uzaver2() = default;

QString TDP_mal_uzaver2::currentNumber() const {
    // The first key value, trimmed of surrounding spaces; an empty string when there is no current
    // row.
    const QVector<db::Value> key = const_cast<TDP_mal_uzaver2*>(this)->logic().keyOf(currentRow());
    return key.isEmpty() ? QString() : key[0].trimmed();
}

void TDP_mal_uzaver2::followPlace() {
    // A change of cost centre reloads the rows before the rules move to the new place.
    if (logic().followCatalogue()) Nacti_data();
    const ListWindowEnv& e = logic().env();
    // The catalogue's warehouse wins; without a catalogue, the program's warehouse is used.
    rules_->setPlace(e.costCentre, e.catalogue ? e.catalogue->warehouse() : Akt_program.sklad);
}

void TDP_mal_uzaver2::afterChange() {
    logic().incrementCounter();
    Nacti_data();
    startTimer1();
}

void TDP_mal_uzaver2::bt_dalsiClick() {
    stopTimer1();
    followPlace();
    logic().incrementCounter();
    // When the rules propose "000001", the user may type a first number of at least minDigits
    // digits; a cancelled prompt keeps "000001".
    QString number = rules_->DalsiCisloUzaverky();
    if (number == u"000001")
        number = FirstNumberPrompt::ask(logic().env().askText, logic().dialogs(),
                                        QStringLiteral("První číslo dokladu UZA"),
                                        QStringLiteral("Číslo - nejméně 6 číslic"), number,
                                        NumberedTable::retailClosings().minDigits,
                                        NumberedTable::retailClosings().width)
                     .value_or(number);
    const Decimal opening = rules_->openingBalance();
    ClosingRecord r;
    r.number = number;
    r.date = QDate::currentDate();
    r.issuedBy = logic().env().userName;
    const ClosingTakings takings = rules_->SectiTrzby(r.date);
    // Refused takings open no window and leave the list as it was, with the timer running again.
    if (!takings.allowed) {
        logic().dialogs().warning(RetailClosing::refusedTakingsText());
        startTimer1();
        return;
    }
    record_->load(r, opening, true, takings);
    // The window's result is ignored: the list reloads after OK and after Cancel alike.
    runRecord(*record_);
    afterChange();
}

void TDP_mal_uzaver2::bt_opravaClick() {
    // For anyone who is not a supervisor, the button does nothing.
    if (!logic().env().supervisor) return;
    followPlace();
    const auto r = rules_->read(currentNumber());
    // An unknown number returns before the timer is stopped, so it keeps running.
    if (!r) return;
    stopTimer1();
    // The opening balance is the one that belongs to this closing's number, not the current one.
    record_->load(*r, rules_->openingBalance(r->number), false);
    runRecord(*record_);
    afterChange();
}

void TDP_mal_uzaver2::bt_zrusitClick() {
    followPlace();
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    stopTimer1();
    // The counter moves only when a row was actually removed; the rows are reloaded either way.
    if (rules_->remove(number)) logic().incrementCounter();
    Nacti_data();
    startTimer1();
}

void TDP_mal_uzaver2::Pepoetkoncovchstavpooprav1Click() {
    followPlace();
    rules_->PrepocetKoncovychStavu();
    // The recount is committed at once, and the transaction stays open for the list.
    logic().env().tx->commitRetaining();
    afterChange();
}

void TDP_mal_uzaver2::Kontrolanvaznostidoklad1Click() {
    followPlace();
    // With no current row, the check starts from an empty number.
    rules_->checkFrom(currentNumber());
}

void TDP_mal_uzaver2::importumisteni1Click() {
    // No chooser, or a cancelled choice, does nothing.
    const QString path = chooseWorkbook ? chooseWorkbook() : QString();
    if (path.isEmpty()) return;
    followPlace();
    try {
        // Only the workbook's first sheet is imported; any error is shown, and the rows are
        // reloaded either way.
        rules_->importLocations(XlsReader::firstSheet(path));
    } catch (const std::exception& e) {
        logic().dialogs().error(QString::fromLocal8Bit(e.what()));
    }
    Nacti_data();
}
