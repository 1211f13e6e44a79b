/*
 * Lists one car's trips from seven days before to seven days after a day. showDay parses the day
 * text, fills the day and car fields, and runs overviewSql in a report transaction with parameters
 * C, D1 and D2. It builds one row per result with the columns named in kColumns, highlights rows
 * of that day, then fills the kilometre sum from daySumText in the same transaction. The car
 * member must be set before showDay.
 */
#include "vehicle/ui/TFPrehledJIzd.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "vehicle/BulkTrips.h"
#include "vehicle/YearCalendar.h"

namespace {

const QColor kThatDay(86, 176, 214);
// Each name is both a column heading and the field read from the query; DATUM comes first and is
// shown as date text.
const char* const kColumns[] = {"DATUM", "DOV", "ID", "POPIS", "KM", "KMS", "POC_STAV",
                                "KONC_STAV", "CAS"};

}  // namespace

TFPrehledJIzd::TFPrehledJIzd(db::Database& firm, QWidget* parent)
    : QWidget(parent, Qt::Window),
      firm_(firm),
      grid_(new QTableWidget(this)),
      day_(new QLineEdit(this)),
      car_(new QLineEdit(this)),
      sum_(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Přehled jízd"));
    for (QLineEdit* e : {day_, car_, sum_}) e->setReadOnly(true);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("přehled jízd pro den :"), day_);
    fields->addRow(QStringLiteral("Auto:"), car_);
    fields->addRow(QStringLiteral("suma km:"), sum_);
    QStringList headers;
    for (const char* c : kColumns) headers << QString::fromLatin1(c);
    grid_->setColumnCount(int(headers.size()));
    grid_->setHorizontalHeaderLabels(headers);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(grid_);
    resize(640, 420);
}

void TFPrehledJIzd::showDay(const QString& dayText) {
    const QDate day = YearCalendar::parseDate(dayText);
    // Any text that does not parse, empty included, leaves the window unchanged.
    if (!day.isValid()) return;
    day_->setText(dayText);
    car_->setText(car);
    db::Transaction tx(firm_, db::TxKind::Report);
    db::Query q(firm_, tx);
    q.setSql(BulkTrips::overviewSql());
    q.setParams({{QStringLiteral("C"), car.trimmed()},
                 {QStringLiteral("D1"), day.addDays(-7)},
                 {QStringLiteral("D2"), day.addDays(7)}});
    q.execute();
    // Rows are cleared before refilling, so each rest of the mouse replaces the list.
    grid_->setRowCount(0);
    while (q.next()) {
        const int r = grid_->rowCount();
        grid_->insertRow(r);
        const bool thatDay = q.value(QStringLiteral("DATUM")).toDate() == day;
        for (int c = 0; c < grid_->columnCount(); ++c) {
            const db::Value v = q.value(QString::fromLatin1(kColumns[c]));
            auto* item = new QTableWidgetItem(
                c == 0 ? YearCalendar::dateText(v.toDate()) : v.trimmed());
            item->setBackground(thatDay ? kThatDay : QColor(Qt::white));
            grid_->setItem(r, c, item);
        }
    }
    // The query is closed before the sum is read in the same transaction.
    q.close();
    sum_->setText(BulkTrips(firm_, tx).daySumText(car, day));
}
