#pragma once

#include "documents/ui/TZaznam1.h"

class QCheckBox;
class QGridLayout;

// The record window of invoice-like documents: the dates of the tax document, the payments
// and the closed mark. The rates shown and used are those of the document's own date.
class TZaznam2 : public TZaznam1 {
    Q_OBJECT
public:
    explicit TZaznam2(DocumentHeaderLogic::Env env, QWidget* parent = nullptr);

    QCheckBox* uzavreno() const { return Uzavreno; }
    // Leaving the partner ID: a new document takes the partner's payment term.
    void partnerLeft();
    void duzpLeft();
    // Alt+E: the page with the payments, and a word on where the paid amount and date come
    // from (they are read-only).
    void Skocit_na_uhrady();
    static QString paidStateText();

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QGridLayout* taxGroup() const { return taxGrid_; }
    // A date edit on the first page (F3 handled by the window).
    QLineEdit* addDate(QGridLayout* grid, int row, const QString& caption, const QString& field);

private:
    QCheckBox* Uzavreno = nullptr;
    QGridLayout* taxGrid_ = nullptr;
    QString lastPartner_;
};
