#pragma once

#include <QString>

// What the SQL of a report or filter asks of the parameter dialog ("Výběrový formulář"):
// which inputs are enabled and their captions (empty: the dialog keeps its own).
struct ParameterRequest {
    bool period = false;
    bool date = false;
    bool firm = false;
    bool check[3] = {false, false, false};
    bool text1 = false;
    bool text2 = false;
    QString periodLabel;
    QString dateLabel;
    QString firmLabel;
    QString checkLabel[3];
    QString text1Label;
    QString text2Label;

    bool any() const {
        return period || date || firm || check[0] || check[1] || check[2] || text1 || text2;
    }
};

// The values the dialog holds; they stay between uses.
struct ParameterValues {
    QString from;  // the period, as the dialog shows it
    QString to;
    QString date;
    QString firm;
    bool check[3] = {false, false, false};
    QString text1;
    QString text2;
    // The captions in force after the request (for the summary of the chosen values).
    QString checkCaption[3];
    QString text1Caption;
    QString text2Caption;
};

// The modal parameter dialog behind an interface, so the macro expansion runs without a
// display. ask() shows the enabled inputs and returns false when the user cancelled.
class ParameterDialog {
public:
    virtual ~ParameterDialog() = default;
    virtual bool ask(const ParameterRequest& request, ParameterValues& values) = 0;
};
