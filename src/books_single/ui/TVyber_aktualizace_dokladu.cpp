/*
 * Asks which document series should have their payments recomputed. The dialog shows a warning
 * that manually entered payments may be lost, an "all series" box and one box per series. Each
 * series box carries its series code as its object name, so box() and seriesToRun() find boxes by
 * code. The caller reads seriesToRun() after the dialog is accepted.
 */
#include "books_single/ui/TVyber_aktualizace_dokladu.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "books_single/SingleEntryPayments.h"

TVyber_aktualizace_dokladu::TVyber_aktualizace_dokladu(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TVyber_aktualizace_dokladu"));
    setWindowTitle(QStringLiteral("Výběr aktualizace úhrad dokladů"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Aktualizace úhrad dokladových řad"), this);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; text-decoration: underline"));
    layout->addWidget(heading);
    auto* warning = new QLabel(
        QStringLiteral("Tuto funkci nepotvrzujte, pokud k dokladům dopisujete ručně jejich úhrady !!!"),
        this);
    warning->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    layout->addWidget(warning);
    layout->addWidget(
        new QLabel(QStringLiteral("V opačném případě hrozí ztráta těchto ručně pořízených dat."), this));
    Vsechny = new QCheckBox(QStringLiteral("Všechny dokladové řady"), this);
    layout->addWidget(Vsechny);
    // Each entry pairs a series code with its caption. The code becomes the box's object name, and
    // the table's order is the order of boxes_.
    const std::pair<const char*, const char*> series[] = {
        {"VFA", "VFA - vydané faktury"},           {"PFA", "PFA - přijaté faktury"},
        {"DVF", "DVF - Dobropisy vydaných faktur"}, {"DPF", "DPF- dobropisy přijatých faktur"},
        {"PHO", "PHO -  prodej za hotové"},        {"MAL", "MAL - maloobchodní prodej"}};
    for (const auto& [code, caption] : series) {
        auto* b = new QCheckBox(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(code));
        boxes_ << b;
        layout->addWidget(b);
    }
    // The MAL box is shown but cannot be ticked, so seriesToRun() never gets MAL from its own box.
    box(QStringLiteral("MAL"))->setEnabled(false);
    auto* run = new QPushButton(QStringLiteral("Provést"), this);
    run->setObjectName(QStringLiteral("bt_provest"));
    // Provést accepts with no check, even when nothing is ticked. An empty selection is left for
    // the caller to handle.
    connect(run, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(run);
}

// Linear search by object name. An unknown code such as "XYZ" returns nullptr, so callers must
// check the result.
QCheckBox* TVyber_aktualizace_dokladu::box(const QString& series) const {
    for (QCheckBox* b : boxes_)
        if (b->objectName() == series) return b;
    return nullptr;
}

QStringList TVyber_aktualizace_dokladu::seriesToRun() const {
    QStringList ticked;
    for (QCheckBox* b : boxes_)
        if (b->isChecked()) ticked << b->objectName();
    // Only the ticked codes and the "all series" flag go out. SingleEntryPayments decides the
    // final list and its order, for example what "all" expands to.
    return SingleEntryPayments::seriesToRun(Vsechny->isChecked(), ticked);
}
