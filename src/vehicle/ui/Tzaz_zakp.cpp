/*
 * Builds the record window of a work job with a grid of its work reports below the form. FormShow
 * fills the grid through listReports from the VYKAZ_PRACE rows that match the job's code and cost
 * centre. A double click passes the grid row to editReport. editReport loads that report by its
 * AIC, edits it in one reused Tzaz_vykaz_prace window and refills the grid. checkBeforeSave
 * refuses a job code that another job of the same cost centre already uses.
 */
#include "vehicle/ui/Tzaz_zakp.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QTableWidget>

#include "core/text/Strings.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/list/RecordWindowLogic.h"
#include "vehicle/Tdm2.h"
#include "vehicle/WorkReports.h"
#include "vehicle/ui/Tzaz_vykaz_prace.h"

Tzaz_zakp::Tzaz_zakp(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("zaz_zakp"));
    setWindowTitle(QStringLiteral("Zakázky pracovní"));
    resize(700, 620);
    auto* form = new QFormLayout(body());
    addEdit(form, QStringLiteral("Zakázka"), QStringLiteral("ID_ZAKP"), 20, IdKeyFilter);
    addEdit(form, QStringLiteral("Klient"), QStringLiteral("ID_KLI"), 8, IdKeyFilter);
    addEdit(form, QStringLiteral("Popis"), QStringLiteral("POPIS"), 120);
    addEdit(form, QStringLiteral("Popis 2"), QStringLiteral("POPIS2"), 250);
    addCheck(form, QStringLiteral("Zakázka uzavřena - nelze vykazovat žádné další hodiny"),
             QStringLiteral("UZAVRENO"));
    addCheck(form, QStringLiteral("Paušální zakázka - nasčítávají se hodiny, ale pouze pro vnitřní evidenci"),
             QStringLiteral("PAUSALNI"));
    addCheck(form, QStringLiteral("Fakturace je komplet"), QStringLiteral("FAKTURACE_KOMPLET"));
    addEdit(form, QStringLiteral("Na VFA hod"), QStringLiteral("VFA_HOD"));
    addEdit(form, QStringLiteral("Na VFA Kč"), QStringLiteral("VFA_KC"));
    addEdit(form, QStringLiteral("Zbývá vyúčtovat hod"), QStringLiteral("ZBYVA_FAKT_HOD"));
    addEdit(form, QStringLiteral("Zbývá vyúčtovat Kč"), QStringLiteral("ZBYVA_FAKT_KC"));
    addEdit(form, QStringLiteral("AIC"), QStringLiteral("AIC"));
    setFieldReadOnly(QStringLiteral("AIC"), true);
    // F2 in the client field picks an address through the program's module opener; if there is no
    // opener or the pick is empty, the field keeps its value.
    onF2(QStringLiteral("ID_KLI"), [this] {
        ModuleOpener* opener = ModuleOpener::program();
        if (!opener) return;
        const QString picked = opener->VyberAdresu().trimmed();
        if (!picked.isEmpty()) setValue(QStringLiteral("ID_KLI"), picked);
    });
    reports_ = new QTableWidget(body());
    reports_->setObjectName(QStringLiteral("grid_vykazy"));
    // The grid is read-only; a report changes only through its record window, opened by a double
    // click.
    reports_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    reports_->setColumnCount(5);
    reports_->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Zaměstnanec"),
                                         QStringLiteral("Sazba"), QStringLiteral("Délka"),
                                         QStringLiteral("Cena")});
    reports_->horizontalHeader()->setStretchLastSection(true);
    form->addRow(reports_);
    connect(reports_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { editReport(row); });
}

void Tzaz_zakp::FormShow() {
    TZaznamPolozky::FormShow();
    listReports();
}

void Tzaz_zakp::listReports() {
    // The grid is emptied first, so without a dataset it stays empty instead of showing the
    // previous job's reports.
    reports_->setRowCount(0);
    if (!dataset()) return;
    db::Query q(dataset()->database(), dataset()->transaction());
    q.setSql(QStringLiteral("select DATUM, ZAM_JMENO, ID_SAZ, DELKA_HODS, CENA_VYKAZ, AIC from VYKAZ_PRACE "
                            "where ID_ZAKP = :ID_ZAKP and STRED = :STRED order by DATUM, AIC"));
    q.setParams({{QStringLiteral("ID_ZAKP"), dataset()->field(QStringLiteral("ID_ZAKP")).trimmed()},
                 {QStringLiteral("STRED"), dataset()->field(QStringLiteral("STRED")).trimmed()}});
    q.execute();
    while (q.next()) {
        const int r = reports_->rowCount();
        reports_->insertRow(r);
        for (int c = 0; c < 5; ++c)
            reports_->setItem(r, c, new QTableWidgetItem(q.value(c).trimmed()));
        // The report's AIC, the sixth selected column, is kept hidden in the row's first cell so
        // that editReport can find the report again.
        reports_->item(r, 0)->setData(Qt::UserRole, int(q.value(5).toInt()));
    }
}

bool Tzaz_zakp::editReport(int gridRow) {
    if (!dataset() || gridRow < 0 || gridRow >= reports_->rowCount()) return false;
    const int aic = reports_->item(gridRow, 0)->data(Qt::UserRole).toInt();
    // An AIC of 0 means the row carries none, and nothing is opened.
    if (aic == 0) return false;
    db::Database& database = dataset()->database();
    db::Transaction& tx = dataset()->transaction();
    bool saved = false;
    try {
        // The reports' own query and update statements, on this one report.
        const auto report = Tdm2::dataset(database, tx, QStringLiteral("q_vykaz_prace"));
        report->openOnce(QStringLiteral("select * from VYKAZ_PRACE where AIC = :AIC"),
                         {{QStringLiteral("AIC"), aic}});
        // If the report no longer exists, nothing is edited and the grid is not refilled.
        if (report->eof()) return false;
        // The report window is made on first use, owned by this window and reused for later
        // reports.
        if (!reportWindow_) {
            reportWindow_ = new Tzaz_vykaz_prace(this);
            reportWindow_->system = system;
        }
        // The centre is set on every edit because the reused window may last have served a job of
        // another centre.
        reportWindow_->centre = dataset()->field(QStringLiteral("STRED")).trimmed();
        report->edit();
        saved = reportWindow_->editRow(*report);
        // Only a saved edit is committed, with commitRetaining, so the transaction this window's
        // dataset shares stays open.
        if (saved && tx.isActive()) tx.commitRetaining();
    } catch (const db::Error& e) {
        DialogService::instance().error(RecordWindowLogic::errorText(e));
        return false;
    }
    // The grid is refilled after both a save and a cancel; a database error returns before this
    // point.
    listReports();
    return saved;
}

bool Tzaz_zakp::checkBeforeSave() {
    if (!dataset()) return true;
    WorkReports work(dataset()->database(), dataset()->transaction(),
                     dataset()->field(QStringLiteral("STRED")).trimmed());
    const QString code = value(QStringLiteral("ID_ZAKP")).trimmed();
    // The record's own AIC is passed so the job being edited is not counted as taking its own
    // code; an empty code is not checked.
    if (!code.isEmpty() && work.jobCodeTaken(code, int(dataset()->field(QStringLiteral("AIC")).toInt()))) {
        DialogService::instance().warning(QStringLiteral("Zakázka %1 už v tomto středisku existuje.").arg(code));
        return false;
    }
    return true;
}
