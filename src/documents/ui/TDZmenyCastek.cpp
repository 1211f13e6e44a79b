/*
 * Shows a document's stored totals, the totals computed from its lines, and an editable set of new
 * values side by side, and returns the values the user confirms. Every array is indexed by
 * AmountChanges::Field, and kRows fixes the order in which the fields are shown. The AmountChanges
 * member changes_ holds the text of each new value: each focus entry and each typed edit goes into
 * it, and refresh copies its texts back into the edits. ask runs the dialog modally, and confirm
 * accepts it only when every new value parses.
 */
#include "documents/ui/TDZmenyCastek.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "platform/dialogs/DialogService.h"

namespace {

const char* const kLabels[AmountChanges::FieldCount] = {
    "Zákl. 0%",        "Zákl. 5%",    "Zákl. 19%",        "DPH 5%",    "DPH 19%",
    "Celkem\nbez DPH", "celkem\nDPH", "Celkem\nk úhradě", "Zaokrouhl."};
const char* const kNewNames[AmountChanges::FieldCount] = {"Z0",    "Z5",    "Z22",  "dph5", "dph22",
                                                          "C_BEZ", "c_dph", "c_kc", "zaok"};
const char* const kComputedNames[AmountChanges::FieldCount] = {
    "S_Z0", "S_Z5", "S_Z22", "S_DPH5", "S_DPH22", "S_C_BEZ", "S_C_DPH", "S_C_KC", "S_ZAOK"};

// Order of the rows in each group: bases, taxes, net total, rounding, to pay, tax total.
const AmountChanges::Field kRows[] = {
    AmountChanges::Z0,   AmountChanges::Z5,    AmountChanges::Z22,
    AmountChanges::Dph5, AmountChanges::Dph22, AmountChanges::CBez,
    AmountChanges::Zaok, AmountChanges::CKc,   AmountChanges::CDph};

// Without names the edits get no object names, and without an edits array they are read-only. Only
// the third group fills edits_, so only its edits can be changed.
QGroupBox* group(const QString& title, const QList<Decimal>& values, const char* const* names,
                 QLineEdit** edits) {
    auto* box = new QGroupBox(title);
    auto* grid = new QGridLayout(box);
    int row = 0;
    for (AmountChanges::Field f : kRows) {
        grid->addWidget(new QLabel(QString::fromUtf8(kLabels[f])), row, 0);
        auto* e = new QLineEdit(AmountChanges::format(values.at(f)));
        if (names) e->setObjectName(QString::fromLatin1(names[f]));
        e->setAlignment(Qt::AlignRight);
        if (edits)
            edits[f] = e;
        else
            e->setReadOnly(true);
        grid->addWidget(e, row++, 1);
    }
    return box;
}

}  // namespace

TDZmenyCastek::TDZmenyCastek(const DocumentTotals& stored, const DocumentTotals& computed,
                             DialogService& dialogs, QWidget* parent)
    : QDialog(parent), changes_(computed), dialogs_(dialogs) {
    setObjectName(QStringLiteral("TDZmenyCastek"));
    setWindowTitle(QStringLiteral("Změny částek u dokladu"));
    auto* layout = new QVBoxLayout(this);
    auto* warning = new QLabel(QStringLiteral(
        "Údaje na dokladu se liší od údajů ve specifikaci. Návrh změn je uveden zde. Stisknutím "
        "tlačítka PROVÉST ZMĚNY se změny zanesou do původního dokladu. Pozor na uzavřené nebo "
        "naimportované doklady !!!"));
    warning->setWordWrap(true);
    layout->addWidget(warning);
    auto* groups = new QHBoxLayout;
    groups->addWidget(
        group(QStringLiteral("  Finance  - doklad  "), TotalsValues(stored), nullptr, nullptr));
    groups->addWidget(group(QStringLiteral("  Dle specifikace  "), TotalsValues(computed),
                            kComputedNames, nullptr));
    groups->addWidget(
        group(QStringLiteral(" NOVÉ HODNOTY "), TotalsValues(computed), kNewNames, edits_));
    layout->addLayout(groups);
    // The net total and the tax total are never typed directly.
    edits_[AmountChanges::CBez]->setReadOnly(true);
    edits_[AmountChanges::CDph]->setReadOnly(true);
    for (int i = 0; i < AmountChanges::FieldCount; ++i) {
        const auto f = AmountChanges::Field(i);
        // Each edit is watched for focus entry and for typing. textEdited fires only on user
        // input, so the setText calls in refresh do not loop back here.
        edits_[i]->installEventFilter(this);
        connect(edits_[i], &QLineEdit::textEdited, this, [this, f](const QString& text) {
            changes_.setText(f, text);
            refresh();
        });
    }
    ok_ = new QPushButton(QStringLiteral("PROVÉST ZMĚNY  (F10)"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &TDZmenyCastek::confirm);
    layout->addWidget(ok_);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, &TDZmenyCastek::confirm);
}

void TDZmenyCastek::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The total to pay is locked or unlocked from ZamknoutCelkem at each show, so the flag must be
    // set before exec.
    edits_[AmountChanges::CKc]->setReadOnly(ZamknoutCelkem);
    edits_[AmountChanges::Z0]->setFocus();
}

bool TDZmenyCastek::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        for (int i = 0; i < AmountChanges::FieldCount; ++i)
            if (watched == edits_[i] && !edits_[i]->isReadOnly()) {
                changes_.enter(AmountChanges::Field(i));
                refresh();
            }
    }
    return QDialog::eventFilter(watched, event);
}

void TDZmenyCastek::refresh() {
    for (int i = 0; i < AmountChanges::FieldCount; ++i)
        if (edits_[i]->text() != changes_.text(AmountChanges::Field(i)))
            edits_[i]->setText(changes_.text(AmountChanges::Field(i)));
}

void TDZmenyCastek::confirm() {
    AmountChanges::Field bad = AmountChanges::FieldCount;
    // On failure, bad names the first field that does not parse; its text is shown in the error
    // and focus goes to its edit.
    result_ = changes_.values(&bad);
    if (!result_) {
        dialogs_.error(QStringLiteral("'%1' není platné číslo.").arg(changes_.text(bad)));
        edits_[bad]->setFocus();
        return;
    }
    accept();
}

std::optional<DocumentTotals> TDZmenyCastek::ask() {
    // Cleared first so that a cancelled run returns nothing rather than a result from an earlier
    // call.
    result_.reset();
    if (exec() != QDialog::Accepted) return std::nullopt;
    return result_;
}
