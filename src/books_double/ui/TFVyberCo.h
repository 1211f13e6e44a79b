#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QRadioButton;

// The scope dialog: to which rows of a list an action applies ("ALL", "FROM", "VYBER",
// "JEDEN"; "STORNO" after a cancel). The program creates one at start and keeps it for the
// whole run (TFVyberCo::program()); the rules are ScopeChoice's.
class TFVyberCo : public QDialog {
    Q_OBJECT
public:
    explicit TFVyberCo(QWidget* parent = nullptr);
    ~TFVyberCo() override;

    // The program's instance; null before start-up made it.
    static TFVyberCo* program() { return program_; }

    // Shows the dialog modally on the preset scope with the number of marked rows; the
    // chosen code.
    QString Zvolit(const QString& preset, int marked);
    QString Kod;  // the scope code

    QRadioButton *rb_all = nullptr, *rb_from = nullptr, *rb_vyber = nullptr, *rb_jeden = nullptr;
    QLabel* lb_pocet = nullptr;
    QPushButton *bt_ok = nullptr, *bt_zrusit = nullptr;

    void bt_okClick();
    void bt_zrusitClick();
    // Prepares the buttons for the preset and count (done by Zvolit before showing).
    void prepare(const QString& preset, int marked);

private:
    int marked_ = 0;
    static inline TFVyberCo* program_ = nullptr;
};
