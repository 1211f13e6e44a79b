/*
 * Builds the parameter dialog once with every input disabled and then reuses it. ask sets the
 * captions, enables only the inputs the request names, runs the dialog modally, reads every input
 * back into ParameterValues and disables everything again. The period can be filled from presets
 * in three ways: picking a row of the list, leaving the list, or pressing F3 or F4 in either date
 * field. All of them go through PeriodPresets using the year from year(). OK is refused while an
 * enabled, visible date field holds text that is not a valid date.
 */
#include "core/reports/ui/TFVyberParametry.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/reports/PeriodPresets.h"
#include "core/startup/ProgramState.h"
#include "platform/ui/DateEdit.h"

TFVyberParametry::TFVyberParametry(QWidget* parent, QDate created)
    : QDialog(parent), created_(created) {
    setObjectName(QStringLiteral("FVyberParametry"));
    setWindowTitle(QStringLiteral("Výběrový formulář"));
    PObdobi = new QGroupBox(this);
    PObdobi->setObjectName(QStringLiteral("PObdobi"));
    LObdobi = new QLabel(QStringLiteral("Výběrové období "), PObdobi);
    Obdobi1 = new DateEdit(PObdobi);
    Obdobi1->setObjectName(QStringLiteral("Obdobi1"));
    Obdobi2 = new DateEdit(PObdobi);
    Obdobi2->setObjectName(QStringLiteral("Obdobi2"));
    // The starting period comes from the creation date, not from a preset, and stays until the
    // user picks one.
    const auto initial = PeriodPresets::initial(created_);
    Obdobi1->setText(initial.first);
    Obdobi2->setText(initial.second);
    Obdobi1->installEventFilter(this);
    Obdobi2->installEventFilter(this);
    RadioGroup1 = new QListWidget(PObdobi);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    for (const QString& item : PeriodPresets::items())
        RadioGroup1->addItem(QString(item).remove(u'&'));
    // Row 1 is selected before the signals are connected, so it does not call choosePreset and
    // overwrite the initial period.
    RadioGroup1->setCurrentRow(1);
    // Choosing a preset fills the period: a click, also on the preset already highlighted
    // (the dates may have been typed over since), a move to another one, and leaving the list.
    connect(RadioGroup1, &QListWidget::currentRowChanged, this, &TFVyberParametry::choosePreset);
    // currentRowChanged does not fire for a click on the row that is already current, so clicks
    // are handled as well; a click that changes the row runs choosePreset twice with the same row.
    connect(RadioGroup1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choosePreset(RadioGroup1->row(item)); });
    RadioGroup1->installEventFilter(this);
    auto* period = new QVBoxLayout(PObdobi);
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("Od"), PObdobi));
    dates->addWidget(Obdobi1);
    dates->addWidget(new QLabel(QStringLiteral("Do:"), PObdobi));
    dates->addWidget(Obdobi2);
    period->addWidget(LObdobi);
    period->addLayout(dates);
    period->addWidget(RadioGroup1);

    auto* form = new QFormLayout;
    LDatum1 = new QLabel(QStringLiteral("Datum"), this);
    Datum1 = new DateEdit(this);
    Datum1->setObjectName(QStringLiteral("Datum1"));
    form->addRow(LDatum1, Datum1);
    LFirma = new QLabel(QStringLiteral("Firma:"), this);
    Firma1 = new QLineEdit(QStringLiteral("Firma1"), this);
    Firma1->setObjectName(QStringLiteral("Firma1"));
    form->addRow(LFirma, Firma1);
    for (int i = 0; i < 3; ++i) {
        CHB[i] = new QCheckBox(QStringLiteral("Přepínač %1").arg(i + 1), this);
        CHB[i]->setObjectName(QStringLiteral("CHB%1").arg(i + 1));
        // Right-to-left layout puts the box after its caption.
        CHB[i]->setLayoutDirection(Qt::RightToLeft);
        form->addRow(CHB[i]);
    }
    LText1 = new QLabel(QStringLiteral("Vstup1"), this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    form->addRow(LText1, Text1);
    LText2 = new QLabel(QStringLiteral("Vstup2"), this);
    TExt2 = new QLineEdit(this);
    TExt2->setObjectName(QStringLiteral("TExt2"));
    form->addRow(LText2, TExt2);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Zrušit"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, [this] {
        // A date the statement could not read is not taken: the field gets the focus.
        for (DateEdit* d : {Obdobi1, Obdobi2, Datum1})
            if (d->isEnabled() && d->isVisibleTo(this) && !d->isValidInput()) {
                d->setFocus();
                return;
            }
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* all = new QVBoxLayout(this);
    all->addWidget(PObdobi);
    all->addLayout(form);
    all->addLayout(buttons);
    // Everything starts disabled; only ask enables the inputs of a request.
    enableOnly({});
}

int TFVyberParametry::year() const {
    bool ok = false;
    const int y = Akt_program.rok.toInt(&ok);
    // A rok that is not a positive number, such as an empty one or "0", falls back to the year of
    // the creation date.
    return ok && y > 0 ? y : created_.year();
}

void TFVyberParametry::choosePreset(int item) {
    // The month comes from the creation date, while today is passed separately; an empty result
    // leaves both dates untouched.
    const auto range = PeriodPresets::range(item, year(), created_.month(), QDate::currentDate());
    if (!range) return;
    Obdobi1->setText(range->first);
    Obdobi2->setText(range->second);
}

bool TFVyberParametry::eventFilter(QObject* watched, QEvent* event) {
    if (watched == RadioGroup1 && event->type() == QEvent::FocusOut) {
        // Leaving the list for another control of the dialog, not the dialog for a moment.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        // ActiveWindowFocusReason comes from switching to another window and PopupFocusReason from
        // a popup opening; neither is a move within the dialog.
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
            choosePreset(RadioGroup1->currentRow());
    }
    if ((watched == Obdobi1 || watched == Obdobi2) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // F3 sets the whole accounting year and F4 the range from PeriodPresets::maximumToYearEnd,
        // in both fields whichever of them has focus; returning true keeps the key from reaching
        // the date field.
        if (key == Qt::Key_F3 || key == Qt::Key_F4) {
            const auto r = key == Qt::Key_F3 ? PeriodPresets::wholeYear(year())
                                             : PeriodPresets::maximumToYearEnd(year());
            Obdobi1->setText(r.first);
            Obdobi2->setText(r.second);
            return true;
        }
    }
    // Every other event goes on unchanged.
    return QDialog::eventFilter(watched, event);
}

void TFVyberParametry::enableOnly(const ParameterRequest& r) {
    // A default-constructed request disables every input; the labels of the two texts are disabled
    // with their fields, while the other labels stay enabled.
    PObdobi->setEnabled(r.period);
    Datum1->setEnabled(r.date);
    Firma1->setEnabled(r.firm);
    for (int i = 0; i < 3; ++i) CHB[i]->setEnabled(r.check[i]);
    Text1->setEnabled(r.text1);
    LText1->setEnabled(r.text1);
    TExt2->setEnabled(r.text2);
    LText2->setEnabled(r.text2);
}

bool TFVyberParametry::ask(const ParameterRequest& r, ParameterValues& values) {
    auto caption = [](QWidget* w, const QString& text) {
        // An empty caption keeps whatever the widget showed last, which may be a caption from an
        // earlier request rather than the built-in one.
        if (text.isEmpty()) return;
        if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
        if (auto* c = qobject_cast<QCheckBox*>(w)) c->setText(text);
    };
    caption(LObdobi, r.periodLabel);
    caption(LDatum1, r.dateLabel);
    caption(LFirma, r.firmLabel);
    for (int i = 0; i < 3; ++i) caption(CHB[i], r.checkLabel[i]);
    caption(LText1, r.text1Label);
    caption(LText2, r.text2Label);
    enableOnly(r);
    // Values are read back whether the dialog was accepted or cancelled; the return value tells
    // the caller which happened.
    const bool ok = exec() == QDialog::Accepted;
    values.from = Obdobi1->dateText();
    values.to = Obdobi2->dateText();
    values.date = Datum1->dateText();
    values.firm = Firma1->text();
    for (int i = 0; i < 3; ++i) {
        values.check[i] = CHB[i]->isChecked();
        // Each check box's caption is returned with its value, so the caller sees the text the
        // user was shown.
        values.checkCaption[i] = CHB[i]->text();
    }
    values.text1 = Text1->text();
    values.text2 = TExt2->text();
    values.text1Caption = LText1->text();
    values.text2Caption = LText2->text();
    // Disabled again so the next request starts with nothing enabled; the entered text stays for
    // the next showing.
    enableOnly({});
    return ok;
}
