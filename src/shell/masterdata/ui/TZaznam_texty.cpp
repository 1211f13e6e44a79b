/*
 * Builds the record window of a preset header text: the centre STRED and the text's ID, both
 * filtered by IdKeyFilter, a description, the text itself as a memo and the document series RADY.
 * Explanatory labels sit under the centre and the series, and FormShow moves the focus to the
 * centre.
 */
#include "shell/masterdata/ui/TZaznam_texty.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/text/Strings.h"

TZaznam_texty::TZaznam_texty(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("Zaznam_texty"));
    setWindowTitle(QStringLiteral("Záznam databáze TEXTY"));
    auto* form = new QFormLayout(body());
    // The label below gives the rule: a centre of "*" makes the text hold for every centre.
    addEdit(form, QStringLiteral("Středisko"), QStringLiteral("STRED"), 8, &IdKeyFilter);
    form->addRow(QString(), new QLabel(QStringLiteral("Text se týká uvedeného střediska, \n"
                                                      "nebo pokud se uvede * všech středisek."),
                                       this));
    addEdit(form, QStringLiteral("ID"), QStringLiteral("ID"), 8, &IdKeyFilter);
    addEdit(form, QStringLiteral("Popis"), QStringLiteral("POPIS"), 30);
    addMemo(form, QStringLiteral("Text"), QStringLiteral("POZNAMKA"));
    // RADY holds the series as a semicolon list, e.g. "VFA;DL;PS;"; when it is left empty, the
    // text is shown for every series.
    addEdit(form, QStringLiteral("Dokladové řady"), QStringLiteral("RADY"), 90);
    form->addRow(QString(),
                 new QLabel(QStringLiteral("1. Pokud nebude uvedeno, zobrazuje se u všech "
                                           "dokladových řad\n2. Uvede se např. VFA;DL;PS;  Pro "
                                           "texty PŘED se uvede VFA1; atd..."),
                            this));
    form->addRow(QString(),
                 new QLabel(QStringLiteral(
                                "Přednastavený text pro jednotlivá střediska a dokladové řady se  "
                                "může nadefinovat u  každého typu dokladu a poté uložit.\n"
                                "Texty se nabízejí v hlavičce dokladu podle střediska a "
                                "dokladové řady.\nText střediska * platí pro všechna střediska.\n"
                                "Texty uložené pro aktuální středisko mají přednost před "
                                "firemními texty."),
                            this));
}

// The base FormShow runs first, and only then does the focus go to STRED. When edit() finds no
// STRED field, the focus stays where the base put it.
void TZaznam_texty::FormShow() {
    TZaznamPolozky::FormShow();
    if (QLineEdit* stred = edit(QStringLiteral("STRED"))) stred->setFocus();
}
