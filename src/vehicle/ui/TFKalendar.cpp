/*
 * Shows a YearCalendar as a 13 by 38 table: row 0 holds weekday headings, column 0 the month
 * numbers, the other cells a day or nothing. FormShow repaints every cell, on each show and after
 * clearing; a click changes one day in the combo box's mode and repaints just that cell. Entering
 * another day's cell puts its date text in the hover field and restarts a 100 ms timer; on the
 * sixth tick without a new day, about 600 ms, the text becomes hoverResult and hovered() is
 * emitted.
 */
#include "vehicle/ui/TFKalendar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Cell width and height in pixels.
constexpr int kCell = 21;
// Month rows alternate between two tints by odd and even month; a chosen day's colour overrides
// both.
const QColor kOddMonth(249, 255, 225);
const QColor kEvenMonth(223, 235, 255);
const QColor kChosen(156, 140, 244);

}  // namespace

TFKalendar::TFKalendar(QWidget* parent)
    : QDialog(parent),
      grid_(new QTableWidget(YearCalendar::kRows, YearCalendar::kColumns, this)),
      mode_(new QComboBox(this)),
      clear_(new QPushButton(QStringLiteral("Vymazat všechna označení"), this)),
      hover_(new QLineEdit(this)),
      timer_(new QTimer(this)) {
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setMinimumSectionSize(kCell);
    grid_->verticalHeader()->setMinimumSectionSize(kCell);
    grid_->horizontalHeader()->setDefaultSectionSize(kCell);
    grid_->verticalHeader()->setDefaultSectionSize(kCell);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setMouseTracking(true);
    // Two digits in a 21-pixel cell: no elision, no item padding, a slightly smaller font.
    grid_->setTextElideMode(Qt::ElideNone);
    grid_->setWordWrap(false);
    grid_->setStyleSheet(QStringLiteral("QTableWidget::item { padding: 0px; margin: 0px; }"));
    QFont small = grid_->font();
    // One point smaller than the table's font, but never below 6 points.
    small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1));
    grid_->setFont(small);
    // Two pixels on each axis for the frame: 38 × 21 + 2 = 800 wide, 13 × 21 + 2 = 275 high, so no
    // scrolling is needed.
    grid_->setFixedSize(kCell * YearCalendar::kColumns + 2, kCell * YearCalendar::kRows + 2);
    mode_->addItems({QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("+/-")});
    // Index 2 is "+/-", toggling; the item order must match the modes array in clickDay.
    mode_->setCurrentIndex(2);
    hover_->setReadOnly(true);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(mode_);
    buttons->addWidget(hover_);
    buttons->addStretch();
    buttons->addWidget(clear_);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    // The timer is only started by hoverDay.
    timer_->setInterval(100);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(clear_, &QPushButton::clicked, this, [this] {
        calendar.clear();
        FormShow();
    });
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // dateAt is invalid for headings, month numbers and empty cells, and clickDay ignores
        // invalid dates.
        clickDay(YearCalendar::dateAt(calendar.year(), row, column));
    });
    connect(grid_, &QTableWidget::cellEntered, this, [this](int row, int column) {
        // cellEntered fires only because mouse tracking is on.
        hoverDay(YearCalendar::dateAt(calendar.year(), row, column));
    });
    connect(timer_, &QTimer::timeout, this, &TFKalendar::Timer1Timer);
}

void TFKalendar::showEvent(QShowEvent* event) {
    // Painted before the base show so cells reflect a calendar assigned after construction.
    FormShow();
    QDialog::showEvent(event);
}

void TFKalendar::FormShow() {
    setWindowTitle(QStringLiteral("Kalendář %1").arg(calendar.year()));
    for (int r = 0; r < YearCalendar::kRows; ++r)
        for (int c = 0; c < YearCalendar::kColumns; ++c) paintCell(r, c);
}

void TFKalendar::paintCell(int row, int column) {
    auto* item = grid_->item(row, column);
    // Items are created on first paint and reused afterwards.
    if (!item) {
        item = new QTableWidgetItem;
        grid_->setItem(row, column, item);
    }
    const QDate day = YearCalendar::dateAt(calendar.year(), row, column);
    QFont font = grid_->font();
    QColor text = Qt::black;
    QColor back = palette().color(QPalette::Button);
    QString caption;
    if (row == 0) {
        caption = YearCalendar::columnHeader(column);
        // Column 1 is Po, so column % 7 == 6 is Saturday and % 7 == 0 Sunday: e.g. columns 6, 7,
        // 13, 14; column 0 is excluded.
        if (column % 7 == 6 || (column % 7 == 0 && column > 0)) text = Qt::red;
    } else if (column == 0) {
        caption = QString::number(row);
    } else {
        back = row % 2 == 1 ? kOddMonth : kEvenMonth;
        if (day.isValid()) {
            caption = QString::number(day.day());
            if (calendar.isRed(day)) text = Qt::red;
            // Italic marks a day already holding a trip, underline marks today.
            font.setItalic(calendar.tripDays.contains(day));
            font.setUnderline(day == QDate::currentDate());
            if (calendar.isChosen(day)) {
                back = kChosen;
                font.setBold(true);
            }
        }
    }
    item->setText(caption);
    item->setFont(font);
    item->setForeground(text);
    item->setBackground(back);
    // Only real days are enabled, so other cells show no interaction.
    item->setFlags(day.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags);
}

void TFKalendar::paintDay(const QDate& day) {
    // A day's row is its month; days of another year are ignored.
    if (day.year() == calendar.year()) paintCell(day.month(), YearCalendar::columnOf(day));
}

void TFKalendar::clickDay(const QDate& day) {
    if (!day.isValid()) return;
    const YearCalendar::Mode modes[] = {YearCalendar::Mode::Add, YearCalendar::Mode::Remove,
                                        YearCalendar::Mode::Toggle};
    // currentIndex is -1 with nothing selected; clamped to 0, it means Add.
    calendar.click(day, modes[std::max(0, mode_->currentIndex())]);
    paintDay(day);
}

void TFKalendar::hoverDay(const QDate& day) {
    if (!day.isValid()) return;
    const QString text = YearCalendar::dateText(day);
    // Moving inside the same day does not restart the wait.
    if (text == hover_->text()) return;
    hover_->setText(text);
    ticks_ = 0;
    timer_->start();
}

void TFKalendar::Timer1Timer() {
    // The counter wraps to 1 at 32000 rather than overflowing.
    ticks_ = ticks_ >= 32000 ? 1 : ticks_ + 1;
    if (ticks_ <= 5) return;
    hoverResult = hover_->text();
    timer_->stop();
    ticks_ = 0;
    // hoverResult stays set until the receiver takes and clears it.
    Q_EMIT hovered();
}
