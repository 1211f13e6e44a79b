#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QPushButton;
class PeriodEdits;
namespace db {
class Database;
}

// "Výběrový formulář k zaúčtování dokladů do DENIKu (U2)": the period and the series whose
// unposted documents go into the user's list of documents to post (PostingSelection).
class TFVyberKUctovani : public QDialog {
    Q_OBJECT
public:
    TFVyberKUctovani(db::Database& firm, QString user, QWidget* parent = nullptr);

    PeriodEdits* period = nullptr;
    QList<QCheckBox*> series;  // VFA, PFA, DVF, DPF, PHO, PRO
    QPushButton *bt_vybrat = nullptr, *bt_nevybirat = nullptr;

    void bt_vybratClick();
    QStringList ticked() const;
    int selected() const { return selected_; }

private:
    db::Database& firm_;
    QString user_;
    int selected_ = -1;
};
