#pragma once

#include <QDialog>

class DialogService;
class QPlainTextEdit;
class QPushButton;
class ReportFiles;

// "Návrh sestavy": the template's text (page setup, style sheet and HTML bands with Mustache
// tags) in an editor. "Uložit" checks the text and writes it atomically into the PTS folder
// under the definition's name; the shipped templates in "autor" are never written.
class TFNavrhSestavy : public QDialog {
    Q_OBJECT
public:
    TFNavrhSestavy(const ReportFiles& files, QString nazevPts, const QByteArray& content,
                   DialogService& dialogs, QWidget* parent = nullptr);

    // Checks and saves the text; false (with the error shown) when it is not a template.
    bool save();

    QPlainTextEdit* Editor = nullptr;
    QPushButton* Ulozit = nullptr;
    QPushButton* Zavrit = nullptr;

private:
    const ReportFiles& files_;
    QString name_;
    DialogService& dialogs_;
};
