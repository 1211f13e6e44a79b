#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;

// "Výběr aktualizace úhrad dokladů": the document series whose payments are recomputed.
// Shared by the single-entry and the double-entry payment updates.
class TVyber_aktualizace_dokladu : public QDialog {
    Q_OBJECT
public:
    explicit TVyber_aktualizace_dokladu(QWidget* parent = nullptr);

    // The series to run, in order (see SingleEntryPayments::seriesToRun).
    QStringList seriesToRun() const;

    QCheckBox* Vsechny = nullptr;
    QCheckBox* box(const QString& series) const;

private:
    QList<QCheckBox*> boxes_;
};
