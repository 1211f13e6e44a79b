/*
 * Builds the edit form for one JKONTO record on top of TZaznamPolozky. A vertical layout on body()
 * stacks a heading form, two side-by-side columns of coefficient fields and a wrapped hint label.
 * Each control is added through the base class's addEdit or addCheck with a visible label and a
 * column name. The coefficient rows come from label-to-column tables, so adding a row means adding
 * one pair.
 */
#include "books_single/ui/Tzaz_jkonto.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "core/text/Strings.h"

Tzaz_jkonto::Tzaz_jkonto(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("zaz_jkonto"));
    setWindowTitle(QStringLiteral("Záznam databáze JKONTO"));
    resize(560, 460);
    // The layout is installed on body(), and items are added top to bottom, so the order of the
    // addLayout and addWidget calls is the on-screen order.
    auto* outer = new QVBoxLayout(body());
    auto* head = new QFormLayout;
    outer->addLayout(head);
    addEdit(head, QStringLiteral("ID"), QStringLiteral("ID"), 8, IdKeyFilter);
    addEdit(head, QStringLiteral("Popis"), QStringLiteral("NAZEV"), 50);
    addCheck(head, QStringLiteral("Průběžná položka"), QStringLiteral("PP"));
    auto* sides = new QHBoxLayout;
    outer->addLayout(sides);
    auto* income = new QFormLayout;
    income->addRow(new QLabel(QStringLiteral("Příjem:"), this));
    // Each pair is the label text, then the JKONTO column name; income has four pairs and expense,
    // below, has nine.
    const std::pair<const char*, const char*> in[] = {{"Mimo základ", "KOEF_POSOBNI"},
                                                     {"Zboží", "KOEF_PZBOZI"},
                                                     {"Služby", "KOEF_PSLUZBY"},
                                                     {"Ostatní", "KOEF_POSTATNI"}};
    // Labels carry Czech diacritics and are decoded as UTF-8; column names are plain ASCII, so
    // Latin-1 decoding gives the same text.
    for (const auto& [label, field] : in) addEdit(income, QString::fromUtf8(label), QString::fromLatin1(field));
    sides->addLayout(income);
    auto* expense = new QFormLayout;
    expense->addRow(new QLabel(QStringLiteral("Výdej:"), this));
    const std::pair<const char*, const char*> out[] = {
        {"Mimo základ", "KOEF_VOSOBNI"}, {"Materiál", "KOEF_VMAT"},       {"Zboží", "KOEF_VZBOZI"},
        {"HIM", "KOEF_VHIM"},            {"Mzdy", "KOEF_VMZDY"},          {"Sociální poj.", "KOEF_VSOC"},
        {"Zdravotní poj.", "KOEF_VZDRAV"}, {"Daň", "KOEF_VDAN"},          {"Režie", "KOEF_VREZIE"}};
    for (const auto& [label, field] : out) addEdit(expense, QString::fromUtf8(label), QString::fromLatin1(field));
    sides->addLayout(expense);
    auto* hint = new QLabel(QStringLiteral("Zde se uvedou koeficienty v procentech jak se mají "
                                           "rozpočítávat částky uvedené v PRIJEM nebo VYDEJ..."),
                            this);
    hint->setWordWrap(true);
    outer->addWidget(hint);
}
