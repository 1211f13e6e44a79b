#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "O programu ...": the program's title and version, the maker's web and mail links (VORKA.INI
// [Internet] WWW and Email, shipped empty) opened through ShellOpen, and the licence button
// when "Dokumenty/Licenční smlouva k V-ORKA SQL.pdf" is there.
class TDAbout : public QDialog {
    Q_OBJECT
public:
    explicit TDAbout(QWidget* parent = nullptr);

    QLabel* versionLabel() const { return lab_verze_; }
    QPushButton* licenceButton() const { return licence_; }
    static QString licencePath();

private:
    QLabel* lab_verze_ = nullptr;
    QPushButton* licence_ = nullptr;
};
