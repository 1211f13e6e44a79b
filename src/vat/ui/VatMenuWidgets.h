#pragma once

#include <memory>

#include "vat/VatMenu.h"

class QWidget;
class TTeplomer;

// The windows of the VatMenu items: the progress window and the text preview.
class VatMenuWidgets : public VatMenu::Ui {
public:
    explicit VatMenuWidgets(QWidget* parent);
    ~VatMenuWidgets() override;

    TwoBarProgress* progress() override;
    void showLines(const QStringList& lines) override;
    QString choosePeriod(const QStringList& items) override;
    QString inputText(const QString& caption, const QString& prompt,
                      const QString& defaultText) override;

private:
    QWidget* parent_;
    std::unique_ptr<TTeplomer> progress_;
};
