/*
 * Builds the record form of a filter row. Each edit is created on the form body, given a Qt object
 * name, put in a labelled form row and registered with edits_ under its database field name, so
 * FormShow can fill every registered widget from the current dataset in one call. While the user
 * types, the number field keeps only the characters that IdKeyFilter returns as non-null.
 */
#include "shell/definitions/ui/TZaznam_filtry.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/text/Strings.h"

TZaznam_filtry::TZaznam_filtry(QWidget* parent) : TZaznam0(parent) {
    setObjectName(QStringLiteral("Zaznam_filtry"));
    setWindowTitle(QStringLiteral("Záznam databáze FILTRY"));
    auto* form = new QFormLayout(body());
    // The pointer is taken by reference so the member itself receives the new edit, and field is
    // the column name that edits_ binds it to.
    auto line = [&](QLineEdit*& e, const char* name, const QString& label, const QString& field) {
        e = new QLineEdit(body());
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(label, e);
        edits_.add(e, field);
    };
    line(Cislo, "Cislo", QStringLiteral("Číslo"), QStringLiteral("CISLO"));
    // textEdited is emitted only for user edits, not for setText, so writing the cleaned text back
    // below does not run this handler again.
    connect(Cislo, &QLineEdit::textEdited, Cislo, [this](const QString& text) {
        QString kept;
        for (QChar c : text)
            if (const QChar k = IdKeyFilter(c); !k.isNull()) kept += k;
        // The text is written back only when some character was dropped, so ordinary typing leaves
        // the cursor where it is.
        if (kept != text) Cislo->setText(kept);
    });
    line(Poradi, "Poradi", QStringLiteral("Pořadí"), QStringLiteral("PORADI"));
    line(IdDatabaze, "IdDatabaze", QStringLiteral("ID databáze"), QStringLiteral("ID_DATABAZE"));
    line(Nazev, "Nazev", QStringLiteral("Název"), QStringLiteral("NAZEV"));
    SqlDotaz = new QPlainTextEdit(body());
    SqlDotaz->setObjectName(QStringLiteral("SqlDotaz"));
    form->addRow(QStringLiteral("SQL dotaz"), SqlDotaz);
    edits_.add(SqlDotaz, QStringLiteral("SQL_DOTAZ"));
    Interni = new QCheckBox(QStringLiteral("Interní"), body());
    Aktivni = new QCheckBox(QStringLiteral("Aktivní"), body());
    form->addRow(Interni);
    form->addRow(Aktivni);
    edits_.add(Interni, QStringLiteral("INTERNI"));
    edits_.add(Aktivni, QStringLiteral("AKTIVNI"));
    line(Autor, "Autor", QStringLiteral("Autor"), QStringLiteral("AUTOR"));
}

void TZaznam_filtry::FormShow() {
    TZaznam0::FormShow();
    // With no dataset the load is skipped and the edits keep whatever they already hold.
    if (dataset()) edits_.load(*dataset());
    Cislo->setFocus();
}
