#pragma once

#include "documents/ui/TZaznam3.h"

// The record window of a stock transfer: its partner is another cost centre of the firm,
// picked with F2 or typed, never the own one.
class TZaznam_PRP : public TZaznam3 {
    Q_OBJECT
public:
    explicit TZaznam_PRP(DocumentHeaderLogic::Env env, QWidget* parent = nullptr);
    void Edit3Exit();
    void pickCentre();
    std::function<QString()> pick;  // the cost-centre pick (the program's by default)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString ownCentre_;
};
