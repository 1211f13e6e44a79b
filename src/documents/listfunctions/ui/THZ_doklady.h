#pragma once

#include <QDialog>

#include <functional>

#include "documents/listfunctions/BulkDocumentChanges.h"

class QCheckBox;
class QLineEdit;

// "Hromadné změny v DOKLADECH": one row per change, a box and its input; the input is enabled
// only while its box is ticked. F2 in an input picks its value where a pick exists.
class THZ_doklady : public QDialog {
    Q_OBJECT
public:
    explicit THZ_doklady(QWidget* parent = nullptr);

    BulkDocumentChanges::Inputs inputs() const;
    bool anyTicked() const;
    void untickTaxDate();
    QCheckBox* box(int n) const { return boxes_.value(n - 1); }
    QLineEdit* input(const QString& name) const;

    // Picks for F2 (code lists and tables of the system database, the posting templates);
    // replaceable in tests. Each gets the input's text and returns the picked value or "".
    static std::function<QString(const QString& inputName, const QString& text)>& pick();

public Q_SLOTS:
    // OK: a ticked date that is no date is named and the dialog stays open.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* addRow(int n, const QString& caption, const char* inputName, int maxLength);

    QList<QCheckBox*> boxes_;
    QList<QList<QLineEdit*>> inputs_;
};
