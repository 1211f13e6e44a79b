#pragma once

#include <QDialog>

#include <optional>

#include "documents/AmountChanges.h"

class DialogService;
class QLineEdit;
class QPushButton;

// "Změny částek u dokladu": the header's stored amounts beside the amounts of the lines,
// and the new values to write, computed and editable. Confirmed values are given only when
// all of them are numbers.
class TDZmenyCastek : public QDialog {
    Q_OBJECT
public:
    TDZmenyCastek(const DocumentTotals& stored, const DocumentTotals& computed,
                  DialogService& dialogs, QWidget* parent = nullptr);

    // With the amount to pay locked it cannot be typed (ordinary VAT).
    bool ZamknoutCelkem = false;

    QLineEdit* newValue(AmountChanges::Field f) const { return edits_[f]; }
    QPushButton* okButton() const { return ok_; }
    // The values confirmed by "PROVÉST ZMĚNY"; set once the dialog closed with OK.
    const std::optional<DocumentTotals>& result() const { return result_; }

    // Shows the dialog; the confirmed values, or nothing when cancelled.
    std::optional<DocumentTotals> ask();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void confirm();
    void refresh();

    AmountChanges changes_;
    DialogService& dialogs_;
    QLineEdit* edits_[AmountChanges::FieldCount] = {};
    QPushButton* ok_ = nullptr;
    std::optional<DocumentTotals> result_;
};
