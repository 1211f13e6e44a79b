#pragma once

#include <memory>

#include "vehicle/VehicleMenu.h"

class QWidget;
class TTeplomer;

// The windows of the VehicleMenu items: the progress window and the text preview.
class VehicleMenuWidgets : public VehicleMenu::Ui {
public:
    explicit VehicleMenuWidgets(QWidget* parent);
    ~VehicleMenuWidgets() override;

    TwoBarProgress* progress() override;
    void showLines(const QStringList& lines) override;
    void bulkTrips(db::Database& firm, int year) override;
    void calendar(int year) override;

private:
    QWidget* parent_;
    std::unique_ptr<TTeplomer> progress_;
};
