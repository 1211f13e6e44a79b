/*
 * Lets the user pick journal rows of an account for a period, with optional criteria, and either
 * list them in the second tab or print them through a report chosen by code. options() turns the
 * widget state into JournalPrintOptions, and both buttons start from it. "Zobrazit" runs
 * JournalPrint's selection SQL straight into the grid. "Tisk" first writes the user's work rows
 * with JournalPrint::fill and shows them, then looks up the report definitions for the code in the
 * system database, asks which one when there are several, prepares it over the same work rows and
 * previews it. Because the report reads the work rows, fill must come before the report is
 * prepared.
 */
#include "books_double/ui/Tf_vyberdeniktisk.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "books_double/LedgerRoutines.h"
#include "books_double/ui/PeriodEdits.h"
#include "core/dialogs/ui/TDVolba.h"
#include "core/login/PromenneSestav.h"
#include "core/reports/ReportByCode.h"
#include "core/reports/ui/ReportOutput.h"
#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/text/DateText.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

namespace {

// Builds an exclusive radio group in which each button's id is its caption index, and checks the
// first button. The captions must not be empty, or button(0) has nothing to check.
QButtonGroup* radios(QWidget* parent, QVBoxLayout* into, const QStringList& captions) {
    auto* group = new QButtonGroup(parent);
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], parent);
        group->addButton(b, i);
        into->addWidget(b);
    }
    group->button(0)->setChecked(true);
    return group;
}

}  // namespace

Tf_vyberdeniktisk::Tf_vyberdeniktisk(db::Database& firm, db::Database* system, QString user,
                                     int year, QWidget* parent)
    : QDialog(parent), firm_(firm), system_(system), user_(std::move(user)) {
    setObjectName(QStringLiteral("Tf_vyberdeniktisk"));
    setWindowTitle(QStringLiteral("Výběr z DENIKu pro tisk"));
    resize(760, 560);
    auto* all = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    all->addWidget(tabs);
    auto* input = new QWidget;
    tabs->addTab(input, QStringLiteral("Zadání výběru"));
    auto* in = new QVBoxLayout(input);
    auto* form = new QFormLayout;
    in->addLayout(form);
    period = new PeriodEdits(this);
    period->year = year;
    period->addTo(form);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(8);
    lab_md = new QLabel(this);
    auto* account = new QHBoxLayout;
    account->addWidget(Edit1);
    account->addWidget(lab_md, 1);
    form->addRow(QStringLiteral("Účet"), account);
    CheckBox1 = new QCheckBox(QStringLiteral("Syntetický účet"), this);
    form->addRow(QString(), CheckBox1);
    auto* optional = new QGroupBox(QStringLiteral("Další (nepovinná) kritéria"), this);
    auto* of = new QFormLayout(optional);
    Ed_stred = new QLineEdit(this);
    ed_zakazka = new QLineEdit(this);
    ed_symbol = new QLineEdit(this);
    ed_cislo_dokladu = new QLineEdit(this);
    of->addRow(QStringLiteral("Středisko"), Ed_stred);
    of->addRow(QStringLiteral("Zakázka"), ed_zakazka);
    of->addRow(QStringLiteral("Symbol"), ed_symbol);
    of->addRow(QStringLiteral("Číslo dokladu"), ed_cislo_dokladu);
    in->addWidget(optional);
    auto* typeBox = new QGroupBox(QStringLiteral("Typ sestavy"), this);
    auto* tl = new QVBoxLayout(typeBox);
    // Checking button 1 of an exclusive group unchecks button 0, so the standard report is the
    // default; hiding saldoGroup below matches that choice.
    rg_typ_sestavy = radios(this, tl, {QStringLiteral("saldokonto"), QStringLiteral("standardní sestava")});
    rg_typ_sestavy->button(1)->setChecked(true);
    in->addWidget(typeBox);
    saldoGroup = new QGroupBox(QStringLiteral(" nastavení pro saldokonto "), this);
    auto* sl = new QVBoxLayout(saldoGroup);
    chb_detailni_saldo = new QCheckBox(QStringLiteral("zobrazit detailní pohyby"), this);
    sl->addWidget(chb_detailni_saldo);
    sl->addWidget(new QLabel(QStringLiteral(" zobrazit "), this));
    rg_saldo_typ = radios(this, sl, {QStringLiteral("všechny symboly"), QStringLiteral("pouze nevyrovnané symboly")});
    in->addWidget(saldoGroup);
    standardGroup = new QGroupBox(QStringLiteral(" nastavení pro standardní sestavy "), this);
    auto* st = new QHBoxLayout(standardGroup);
    auto* gl = new QVBoxLayout;
    gl->addWidget(new QLabel(QStringLiteral(" Sdružovat do skupin podle pole  "), this));
    rg_group = radios(this, gl,
                      {QStringLiteral("nesdružovat"), QStringLiteral("symbol"), QStringLiteral("číslo dokladu"),
                       QStringLiteral("protiúčet"), QStringLiteral("zakázka"), QStringLiteral("měsíc (datum)")});
    st->addLayout(gl);
    auto* sortl = new QVBoxLayout;
    sortl->addWidget(new QLabel(QStringLiteral(" Třídění "), this));
    rg_trideni = radios(this, sortl,
                        {QStringLiteral("Datum"), QStringLiteral("Symbol, Datum"),
                         QStringLiteral("Zakázka, Symbol, Datum"), QStringLiteral("Číslo dokladu, symbol")});
    st->addLayout(sortl);
    in->addWidget(standardGroup);
    auto* buttons = new QHBoxLayout;
    btn_zobrazit = new QPushButton(QStringLiteral("Zobrazit vybraná data"), this);
    bt_tisk = new QPushButton(QStringLiteral("Tisk"), this);
    buttons->addStretch(1);
    buttons->addWidget(btn_zobrazit);
    buttons->addWidget(bt_tisk);
    in->addLayout(buttons);
    grid = new QTableWidget(this);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabs->addTab(grid, QStringLiteral("Vybraná data"));

    // FormCreate: the standard report, its group shown.
    saldoGroup->hide();
    // Only the group whose report type is chosen stays visible; idClicked fires for user clicks,
    // so the constructor sets the initial visibility itself.
    connect(rg_typ_sestavy, &QButtonGroup::idClicked, this, [this] { rg_typ_sestavyClick(); });
    connect(btn_zobrazit, &QPushButton::clicked, this, &Tf_vyberdeniktisk::btn_zobrazitClick);
    connect(bt_tisk, &QPushButton::clicked, this, &Tf_vyberdeniktisk::bt_tiskClick);
    connect(Edit1, &QLineEdit::editingFinished, this, &Tf_vyberdeniktisk::Edit1Exit);
    // Once the period is entered, focus moves to the account edit.
    period->afterPeriod = [this] { Edit1->setFocus(); };
    auto* f2 = new QAction(Edit1);
    f2->setShortcut(QKeySequence(Qt::Key_F2));
    f2->setShortcutContext(Qt::WidgetShortcut);
    // F2 on the account edit picks an account from the chart; an empty pick, or no program window,
    // leaves the edit unchanged.
    connect(f2, &QAction::triggered, this, [this] {
        if (ModuleOpener* opener = ModuleOpener::program()) {
            const QString picked = opener->VyberUcet(QString());
            if (picked.isEmpty()) return;
            Edit1->setText(picked.trimmed());
            Edit1Exit();
        }
    });
    Edit1->addAction(f2);
    tabs->setCurrentIndex(0);
}

void Tf_vyberdeniktisk::rg_typ_sestavyClick() {
    // Id 0 is "saldokonto" and id 1 is "standardní sestava", following the caption order passed to
    // radios().
    const bool saldo = rg_typ_sestavy->checkedId() == 0;
    saldoGroup->setVisible(saldo);
    standardGroup->setVisible(!saldo);
}

// An empty account clears the name label. Otherwise the typed account is normalised and the label
// shows its name from the firm's chart.
void Tf_vyberdeniktisk::Edit1Exit() {
    const QString typed = Edit1->text().trimmed();
    if (typed.isEmpty()) {
        lab_md->clear();
        return;
    }
    const QString account = LedgerRoutines::Kontrola_formatu_uctu(typed, DialogService::instance());
    // The text is rewritten only when the check changed it.
    if (account != Edit1->text()) Edit1->setText(account);
    lab_md->setText(LedgerRoutines::accountName(firm_, account));
}

JournalPrintOptions Tf_vyberdeniktisk::options() const {
    JournalPrintOptions o;
    // A text that begins with two spaces or holds only blanks counts as no date, and so does one
    // that fails to parse; both give an invalid QDate.
    auto date = [](QLineEdit* e) {
        const QString t = e->text();
        if (t.startsWith(QStringLiteral("  ")) || t.trimmed().isEmpty()) return QDate();
        return DateText::parse(t).value_or(QDate());
    };
    o.from = date(period->DateEdit1);
    o.to = date(period->DateEdit2);
    o.account = Edit1->text().trimmed();
    o.synthetic = CheckBox1->isChecked();
    o.stred = Ed_stred->text().trimmed();
    o.zakazka = ed_zakazka->text().trimmed();
    o.symbol = ed_symbol->text().trimmed();
    o.cislo = ed_cislo_dokladu->text().trimmed();
    o.saldo = rg_typ_sestavy->checkedId() == 0;
    o.detailedSaldo = chb_detailni_saldo->isChecked();
    o.onlyOpenSymbols = rg_saldo_typ->checkedId() == 1;
    // The enum value is the checked button's id, which is its caption index, so the Grouping and
    // Sorting values must follow the caption order; for example "protiúčet" is id 3.
    o.grouping = JournalPrintOptions::Grouping(rg_group->checkedId());
    o.sorting = JournalPrintOptions::Sorting(rg_trideni->checkedId());
    return o;
}

// Replaces the grid with the query's result, using one column per result field headed by its name
// and trimmed cell texts, then switches to the grid's tab. Database errors propagate to the
// caller.
void Tf_vyberdeniktisk::showRows(const QString& sql, const QHash<QString, db::Value>& params) {
    grid->clear();
    grid->setRowCount(0);
    db::Transaction tx(firm_, db::TxKind::Report);
    db::Query q(firm_, tx);
    q.setSql(sql);
    // Only the parameters the SQL declares are set, so callers may pass a map holding extra keys.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        if (q.hasParam(it.key())) q.setParam(it.key(), it.value());
    q.execute();
    QStringList heads;
    for (int c = 0; c < q.fieldCount(); ++c) heads << q.field(c).name;
    grid->setColumnCount(int(heads.size()));
    grid->setHorizontalHeaderLabels(heads);
    while (q.next()) {
        const int r = grid->rowCount();
        grid->insertRow(r);
        for (int c = 0; c < q.fieldCount(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(q.value(c).trimmed()));
    }
    tabs->setCurrentWidget(grid);
}

// Does nothing when the options are incomplete. Otherwise it lists the selection, and a database
// error is shown while the dialog stays open.
void Tf_vyberdeniktisk::btn_zobrazitClick() {
    const JournalPrintOptions o = options();
    if (!JournalPrint::isComplete(o)) return;
    QHash<QString, db::Value> params;
    // selectionSql fills params for the SQL it returns.
    const QString sql = JournalPrint::selectionSql(o, params);
    try {
        showRows(sql, params);
    } catch (const db::Error& e) {
        DialogService::instance().error(e.message());
    }
}

// Prints through the report code that fits the options. code_ is set first, so reportCode() gives
// the last print's code even if a later step fails.
void Tf_vyberdeniktisk::bt_tiskClick() {
    const JournalPrintOptions o = options();
    if (!JournalPrint::isComplete(o)) return;
    DialogService& dialogs = DialogService::instance();
    code_ = JournalPrint::reportCode(o);
    // The choices saldokonto implies are shown as they are used.
    if (o.saldo) {
        // These options were read before, so the checks only change what the dialog shows, not
        // this print's options.
        rg_trideni->button(0)->setChecked(true);
        rg_group->button(1)->setChecked(true);
    }
    // The work rows are kept per user, and this one parameter selects this user's rows both for
    // the grid and for the report.
    const QHash<QString, db::Value> params{{QStringLiteral("ID_UZIVATEL"), user_}};
    try {
        // fill rewrites the user's work rows from the options; the grid then shows exactly what
        // the report will read.
        JournalPrint(firm_, user_).fill(o);
        showRows(JournalPrint::workRowsSql(), params);
    } catch (const db::Error& e) {
        dialogs.error(e.message());
        return;
    }
    // Without a system database the rows stay listed but nothing is printed.
    if (!system_) return;
    QVector<ReportDefinition> definitions;
    try {
        definitions = ReportByCode::definitions(*system_, code_, true);
    } catch (const db::Error& e) {
        dialogs.error(e.message());
        return;
    }
    if (definitions.isEmpty()) {
        dialogs.showMessage(
            QStringLiteral("není nadefinována žádná sestava pro požadované parametry dotazu"));
        return;
    }
    // A single definition is used without asking. With several, the chosen title's index selects
    // one, and cancelling or an unknown title stops the print.
    int chosen = 0;
    if (definitions.size() > 1) {
        QStringList titles;
        for (const ReportDefinition& d : definitions) titles << d.title;
        std::optional<int> at;
        if (askDefinition) {
            at = askDefinition(titles);
        } else {
            TDVolba volba(dialogs, this);
            QString picked;
            if (volba.VyberSeznam(QStringLiteral("Tisková sestava"), titles, titles.value(0), picked))
                at = int(titles.indexOf(picked));
        }
        if (!at || *at < 0) return;
        chosen = *at;
    }
    ReportSource source;
    source.database = &firm_;
    source.listSelect = JournalPrint::workRowsSql();
    source.listParams = params;
    // The list is padded to 101 entries so that each key of the print's own variables up to 100
    // can be assigned by index, for example key 100 into a shorter global list.
    QStringList variables = Promenne_sestav;
    while (variables.size() < 101) variables << QString();
    const QHash<int, QString> own = JournalPrint::variables(o);
    for (auto it = own.cbegin(); it != own.cend(); ++it) variables[it.key()] = it.value();
    // SQL macros are expanded by DM1 when it exists; otherwise the lines are only joined with
    // newlines and nothing else is filled in.
    const auto expand = [](const QStringList& lines) -> std::optional<ExpandedSql> {
        if (DM1) return DM1->ExpandSqlMacros(lines);
        return ExpandedSql{lines.join(u'\n'), {}, {}};
    };
    std::optional<PreparedReport> report;
    try {
        report = ReportByCode::prepare(definitions[chosen], source, variables, expand);
    } catch (const db::Error& e) {
        dialogs.error(e.message());
        return;
    }
    // When prepare gives no report, the print stops without a message.
    if (!report) return;
    // The journal's prints are titled with a colon after the program's name.
    report->description = QStringLiteral("V-ORKA SQL: ") + definitions[chosen].title;
    ReportOutput output(Akt_program.ptsdir, dialogs);
    // The template opens for editing only when both supervisor and Editace_sestav are set, and
    // this happens before the report is shown.
    if (supervisor && Editace_sestav) output.openInDesktop(definitions[chosen].templateName);
    if (showReport)
        showReport(*report);
    else
        output.show(*report, ReportOutput::Mode::Preview, this);
}
