/*
 * Builds the stocktaking print dialog: a read-only grid, the group and turnover edits, and a row
 * of buttons. Each print button stores its row choice in rows_ and group_, refills the grid from a
 * report transaction, then, when a system database is given, lets the user pick one of the report
 * definitions of the inventory report code and either previews it or, in editing mode, opens its
 * template. The XLS exports and the storing of stock states reuse currentSelect() and
 * rules_.params(group_), so they act on whatever rows the last print chose. Every window the
 * buttons open goes through a replaceable function member set in the constructor, and database
 * errors are caught and shown through the dialog service.
 */
#include "stock/ui/TFTisk.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

#include "core/dialogs/ui/TDVolba.h"
#include "core/files/DesktopPrograms.h"
#include "core/login/PromenneSestav.h"
#include "core/reports/ReportByCode.h"
#include "core/reports/ui/ReportOutput.h"
#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/TextInputDialog.h"
#include "stock/InventoryWorkbook.h"
#include "stock/PriceListExports.h"
#include "stock/Tobj_stavy_skladu.h"

// rows_ starts as All and group_ as empty, so the reload() at the end of the constructor fills the
// grid with every row before any button is pressed.
TFTisk::TFTisk(db::Database& firm, db::Database* system, const QString& stred,
               const QString& sklad, DialogService& dialogs, QWidget* parent)
    : QDialog(parent),
      firm_(firm),
      system_(system),
      stred_(stred),
      sklad_(sklad),
      dialogs_(dialogs),
      rules_(firm, stred, sklad) {
    setObjectName(QStringLiteral("TFTisk"));
    setWindowTitle(QStringLiteral("Tisk sestav"));
    resize(900, 560);
    auto* layout = new QVBoxLayout(this);
    grid = new QTableWidget(this);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(grid);
    auto* edits = new QHBoxLayout;
    edits->addWidget(new QLabel(QStringLiteral("Skupina"), this));
    E_skupina = new QLineEdit(this);
    E_skupina->setObjectName(QStringLiteral("E_skupina"));
    edits->addWidget(E_skupina);
    edits->addWidget(new QLabel(QStringLiteral("Obrat"), this));
    E_obrat = new QLineEdit(this);
    E_obrat->setObjectName(QStringLiteral("E_obrat"));
    edits->addWidget(E_obrat);
    layout->addLayout(edits);
    auto* buttons = new QHBoxLayout;
    // setAutoDefault(false) keeps a focused button from becoming the dialog's default, so Enter in
    // the Skupina or Obrat edit does not start a print.
    const auto button = [&](const QString& caption, void (TFTisk::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    bt_tiskVse = button(QStringLiteral("Tisk vše"), &TFTisk::TiskVseClick);
    bt_nenulove = button(QStringLiteral("Pouze <>0"), &TFTisk::PouzeNenuloveClick);
    bt_zaporne = button(QStringLiteral("ZÁPORNÉ"), &TFTisk::ZaporneClick);
    bt_skupObrat = button(QStringLiteral("Skup, Obrat"), &TFTisk::SkupObratClick);
    bt_exportXls = button(QStringLiteral("Export XLS"), &TFTisk::ExportXLSClick);
    bt_exportXls2 = button(QStringLiteral("Export XLS2"), &TFTisk::ExportXLS2Click);
    bt_exportStavy = button(QStringLiteral("Export STAVY"), &TFTisk::ExportSTAVYClick);
    layout->addLayout(buttons);

    // Returns the position of the chosen title, or nullopt on cancel or when the answer is not in
    // the list. With duplicate titles indexOf picks the first one: for titles {"A","B","A"},
    // choosing either "A" gives 0.
    askDefinition = [this](const QStringList& titles) -> std::optional<int> {
        TDVolba volba(dialogs_);
        QString chosen;
        if (!volba.VyberSeznam(QStringLiteral("Tisková sestava"), titles, titles.value(0), chosen))
            return std::nullopt;
        const int at = titles.indexOf(chosen);
        return at < 0 ? std::nullopt : std::optional<int>(at);
    };
    showReport = [this](const PreparedReport& report) {
        ReportOutput(Akt_program.ptsdir, dialogs_).show(report, ReportOutput::Mode::Preview, this);
    };
    editTemplate = [this](const QString& nazevPts) {
        ReportOutput(Akt_program.ptsdir, dialogs_).openInDesktop(nazevPts);
    };
    askSaveFile = [this](const QString& proposal) {
        return AskSaveFileName(this, QStringLiteral("Uložit sešit"), proposal,
                               QStringLiteral("Sešit Excel (*.xlsx)"));
    };
    askPeriodLabel = [this]() {
        return AskTextInput(this, QStringLiteral("Zadání období pro uložení stavu skladu"),
                            QStringLiteral("Označení obdobi"), QStringLiteral("2015-07-01"));
    };
    openFile = [this](const QString& path) { ShellOpen(path, &dialogs_); };
    reload();
}

int TFTisk::rowCount() const { return grid->rowCount(); }

// clear() drops the items and header labels, and setRowCount(0) drops the rows, so a failed query
// leaves an empty or partly filled grid rather than stale rows. The All view has its own grid
// select; the other views use the same select as the prints and exports.
void TFTisk::reload() {
    grid->clear();
    grid->setRowCount(0);
    try {
        // The transaction lives only inside the try block, so it is released even when the query
        // throws.
        db::Transaction tx(firm_, db::TxKind::Report);
        db::Query q(firm_, tx);
        q.setSql(rows_ == InventoryPrint::Rows::All ? InventoryPrint::gridSelect()
                                                    : currentSelect());
        const auto params = rules_.params(group_);
        // One parameter map serves every select: only the parameters the chosen SQL declares are
        // set, and the rest are skipped.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            if (q.hasParam(it.key())) q.setParam(it.key(), it.value());
        q.execute();
        QStringList header;
        for (const db::FieldInfo& f : q.fields()) header << f.name;
        grid->setColumnCount(int(header.size()));
        grid->setHorizontalHeaderLabels(header);
        while (q.next()) {
            const int r = grid->rowCount();
            grid->insertRow(r);
            for (int c = 0; c < q.fieldCount(); ++c)
                grid->setItem(r, c, new QTableWidgetItem(q.value(c).trimmed()));
        }
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
    }
}

// rows_ and group_ are stored and the grid is reloaded before the report choice, so the grid and
// later exports follow this button even when the user cancels the choice or no system database is
// present.
void TFTisk::print(InventoryPrint::Rows rows, const QString& group) {
    rows_ = rows;
    group_ = group;
    reload();
    if (!system_) return;
    QVector<ReportDefinition> definitions;
    try {
        definitions = ReportByCode::definitions(*system_, InventoryPrint::reportCode());
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
        return;
    }
    if (definitions.isEmpty()) {
        dialogs_.warning(QStringLiteral("Pro Inventura není definována žádná sestava."));
        return;
    }
    QStringList titles;
    for (const ReportDefinition& d : definitions) titles << d.title;
    const std::optional<int> chosen = askDefinition(titles);
    if (!chosen) return;
    // In the supervisor's report-editing mode the chosen definition's template is opened for
    // editing in place of the preview, and nothing is prepared.
    if (supervisor && Editace_sestav) {
        editTemplate(definitions[*chosen].templateName);
        return;
    }
    ReportSource source;
    source.database = &firm_;
    source.listSelect = currentSelect();
    source.listParams = rules_.params(group_);
    // The report variables are padded with empty strings up to PocetPromennychSestav: with 3 set
    // and a count of 10, 7 empty entries are appended.
    QStringList variables = Promenne_sestav;
    while (variables.size() < PocetPromennychSestav) variables << QString();
    // The SQL macros are expanded by DM1 when it exists; otherwise the lines are only joined with
    // newlines and the expansion carries no further parts.
    const auto expand = [](const QStringList& lines) -> std::optional<ExpandedSql> {
        if (DM1) return DM1->ExpandSqlMacros(lines);
        return ExpandedSql{lines.join(u'\n'), {}, {}};
    };
    try {
        const std::optional<PreparedReport> report =
            ReportByCode::prepare(definitions[*chosen], source, variables, expand);
        // prepare may yield no report, in which case nothing is shown and no message is given.
        if (report) showReport(*report);
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
    }
}

void TFTisk::TiskVseClick() { print(InventoryPrint::Rows::All); }
void TFTisk::PouzeNenuloveClick() { print(InventoryPrint::Rows::NonZero); }
void TFTisk::ZaporneClick() { print(InventoryPrint::Rows::Negative); }

// The group is trimmed before marking, and the same trimmed group is passed to print, so
// currentSelect() filters by group only when it is not empty. rules_.mark returning false means
// the turnover text was not a number, and nothing is printed.
void TFTisk::SkupObratClick() {
    const QString group = E_skupina->text().trimmed();
    try {
        if (!rules_.mark(group, E_obrat->text())) {
            dialogs_.error(E_obrat->text() + QStringLiteral(" není platné číslo."));
            return;
        }
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
        return;
    }
    print(InventoryPrint::Rows::Marked, group);
}

// withMovements is the only difference between the XLS and XLS2 buttons. The suggested file is
// Inventura.xlsx on the desktop, and an empty answer means cancelled.
void TFTisk::exportXls(bool withMovements) {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString path = askSaveFile(QDir(desktop).filePath(QStringLiteral("Inventura.xlsx")));
    if (path.isEmpty()) return;
    dialogs_.showMessage(QStringLiteral("Aktualizace XLS spuštěna... "));
    InventoryWorkbook::Result r;
    try {
        r = InventoryWorkbook::ExportInventuryXLS(firm_, currentSelect(), rules_.params(group_),
                                                  stred_, withMovements, path);
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
        return;
    }
    if (!r.ok) {
        dialogs_.error(QStringLiteral("Sešit nelze zapsat: ") + path + u'\n' + r.error);
        return;
    }
    // The export refuses no row: its error list is written empty.
    const QString errors = QDir(Akt_program.dumpdir).filePath(InventoryWorkbook::errorListName());
    try {
        // writeLines reports failure by throwing; the error is shown, but the export is still
        // announced as finished and the workbook is opened.
        PriceListExports::writeLines(errors, {});
    } catch (const std::runtime_error& e) {
        dialogs_.error(QString::fromUtf8(e.what()));
    }
    dialogs_.showMessage(QStringLiteral("Aktualizace XLS ukončena... "));
    openFile(path);
}

void TFTisk::ExportXLSClick() { exportXls(false); }
void TFTisk::ExportXLS2Click() { exportXls(true); }

// A cancelled or blank label stores nothing; otherwise the label is stored trimmed.
void TFTisk::ExportSTAVYClick() {
    const std::optional<QString> label = askPeriodLabel();
    if (!label || label->trimmed().isEmpty()) return;
    try {
        Tobj_stavy_skladu::UlozStavy(firm_, currentSelect(), rules_.params(group_),
                                     label->trimmed());
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
        return;
    }
    dialogs_.showMessage(QStringLiteral("Hotovo - uloženo"));
}
