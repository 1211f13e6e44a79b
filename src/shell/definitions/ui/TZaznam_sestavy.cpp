/*
 * Builds the record form of a report definition with three helper lambdas (single-line edit,
 * multi-line SQL edit, check box), each registering its widget with edits_ under a database field
 * name. FormShow loads the dataset into these widgets and then applies the writable field list
 * given by setWritable. It then decides separately whether the author marks AUTORSKA and AUTOR_ID
 * may change. Check boxes are created first and placed in rows afterwards, so the author box and
 * its ID edit can share one horizontal row.
 */
#include "shell/definitions/ui/TZaznam_sestavy.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/startup/ProgramState.h"

TZaznam_sestavy::TZaznam_sestavy(QWidget* parent) : TZaznam0(parent) {
    setObjectName(QStringLiteral("Zaznam_sestavy"));
    setWindowTitle(QStringLiteral("Zaznam_sestavy"));
    auto* form = new QFormLayout(body());
    auto line = [&](QLineEdit*& e, const char* name, const QString& label, const QString& field) {
        e = new QLineEdit(body());
        e->setObjectName(QString::fromLatin1(name));
        // An empty label keeps the edit out of the form, so the caller must place it itself, as is
        // done for AutorId below.
        if (!label.isEmpty()) form->addRow(label, e);
        edits_.add(e, field);
    };
    auto text = [&](QPlainTextEdit*& e, const char* name, const QString& label,
                    const QString& field) {
        e = new QPlainTextEdit(body());
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(label, e);
        edits_.add(e, field);
    };
    // box only creates and registers the check box; the caller adds the row, which lets Autorska
    // go into a combined row with AutorId.
    auto box = [&](QCheckBox*& b, const QString& caption, const QString& field) {
        b = new QCheckBox(caption, body());
        edits_.add(b, field);
    };
    line(Poradi, "Poradi", QStringLiteral("Pořadí"), QStringLiteral("PORADI"));
    line(IdDatabaze, "IdDatabaze", QStringLiteral("ID databáze"), QStringLiteral("ID_DATABAZE"));
    line(Nazev, "Nazev", QStringLiteral("Název"), QStringLiteral("NAZEV"));
    text(Sql1, "Sql1", QStringLiteral("SQL dotaz"), QStringLiteral("SQL1"));
    line(NazevPts, "NazevPts", QStringLiteral("Název PTS"), QStringLiteral("NAZEV_PTS"));
    text(Sql2, "Sql2", QStringLiteral("SQL dotaz\ndetailu"), QStringLiteral("SQL2"));
    box(Detail, QStringLiteral("Detail"), QStringLiteral("DETAIL"));
    box(Sestava, QStringLiteral("Sestava"), QStringLiteral("SESTAVA"));
    form->addRow(Detail);
    form->addRow(Sestava);
    box(Autorska, QStringLiteral("Autorská definice  ID:"), QStringLiteral("AUTORSKA"));
    line(AutorId, "AutorId", QString(), QStringLiteral("AUTOR_ID"));
    // Created without a parent; addRow gives the form ownership of this layout.
    auto* author = new QHBoxLayout;
    author->addWidget(Autorska);
    author->addWidget(AutorId);
    form->addRow(author);
    box(Aktivni, QStringLiteral("Aktivní  - POUZE TYTO se nabízejí v programu"),
        QStringLiteral("AKTIVNI"));
    form->addRow(Aktivni);
}

void TZaznam_sestavy::FormShow() {
    TZaznam0::FormShow();
    if (dataset()) edits_.load(*dataset());
    // The writable list is applied after the load, so the loaded values are already in place when
    // fields are restricted.
    edits_.setWritable(writable_);
    // The author's own marks are changed only in the author's installation, and there only
    // on a row whose fields are all open: an author definition keeps them even there.
    const bool marks = Autor && writable_.isEmpty();
    // The box is disabled and the ID edit made read-only together. For example, writable_ =
    // {PORADI, AKTIVNI} locks both marks even where Autor holds.
    Autorska->setEnabled(marks);
    AutorId->setReadOnly(!marks);
}
