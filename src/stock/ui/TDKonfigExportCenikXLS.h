#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QListWidget;
class QPushButton;

// "Výběr polí pro export do XLS": the columns offered on the left, the chosen ones in their
// order on the right; "->" and "<-" (or a double click) move the selected name. The choice
// comes from and goes back to VORKA.INI [CENIK_EXPORT] POLOZKY.
class TDKonfigExportCenikXLS : public QDialog {
    Q_OBJECT
public:
    explicit TDKonfigExportCenikXLS(const QString& iniValue, QWidget* parent = nullptr);

    QStringList chosen() const;
    // The value to store: the chosen names, each followed by ";".
    QString iniValue() const;
    bool onlyWww() const;

    void Button1Click();  // "->"
    void Button2Click();  // "<-"

    QListWidget* VolitelnePolozky = nullptr;
    QListWidget* VybranePolozky = nullptr;
    QCheckBox* CheckBox1 = nullptr;
};
