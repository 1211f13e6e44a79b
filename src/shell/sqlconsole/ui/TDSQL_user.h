#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TFmain;
namespace db {
class Database;
}

// "SQL dotaz - POZOR NEBEZPEČNÝ PŘÍKAZ !!!!!": one statement on the system or the firm
// database through SqlConsole; a select opens read-only in a TDLookDB window.
class TDSQL_user : public QDialog {
    Q_OBJECT
public:
    explicit TDSQL_user(TFmain* window);

    db::Database& selectedDatabase() const;
    void selectSystem(bool system);
    void setStatement(const QString& sql);
    // "Provedení tohoto SQL příkazu".
    void Button2Click();
    // "Provedení zálohy databáze": the backup of the current firm and the system database.
    void Button1Click();

    QLabel* databaseLabel() const { return location_; }

private:
    void RadioGroup1Click();

    TFmain* window_;
    QRadioButton* system_ = nullptr;
    QRadioButton* firm_ = nullptr;
    QLabel* location_ = nullptr;
    QPlainTextEdit* sql_ = nullptr;
};
