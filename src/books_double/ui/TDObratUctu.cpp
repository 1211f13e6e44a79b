/*
 * A read-only dialog that shows one turnover view as a grid of right-aligned, read-only edits. The
 * rows are the opening balance, the turnover before the period and the turnover in it, each with
 * MD and DAL columns, plus the balance. setView copies the texts of a TurnoverView into the edits
 * and takes the window title from its caption.
 */
#include "books_double/ui/TDObratUctu.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TDObratUctu::TDObratUctu(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDObratUctu"));
    setWindowTitle(QStringLiteral("Obrat účtu "));
    auto* grid = new QGridLayout(this);
    // Each value edit gets an object name so it can be found by name; it is read-only and
    // right-aligned for amounts.
    auto make = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    grid->addWidget(new QLabel(QStringLiteral("MD")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("DAL")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Počáteční stav")), 1, 0);
    grid->addWidget(ps_md = make("ps_md"), 1, 1);
    grid->addWidget(ps_dal = make("ps_dal"), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Obraty před obdobím")), 2, 0);
    grid->addWidget(pmd = make("pmd"), 2, 1);
    grid->addWidget(pdal = make("pdal"), 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Obrat")), 3, 0);
    grid->addWidget(omd = make("omd"), 3, 1);
    grid->addWidget(odal = make("odal"), 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("Zůstatek")), 4, 0);
    // The balance has a single field, in the MD column.
    grid->addWidget(zust = make("zust"), 4, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("bt_ok"));
    // OK only accepts the dialog; nothing is edited, so nothing is saved.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(ok, 5, 2);
}

void TDObratUctu::setView(const OsnovaListRules::TurnoverView& v) {
    // The view's caption replaces the default title "Obrat účtu ".
    setWindowTitle(v.caption);
    ps_md->setText(v.psMd);
    ps_dal->setText(v.psDal);
    pmd->setText(v.pMd);
    pdal->setText(v.pDal);
    omd->setText(v.oMd);
    odal->setText(v.oDal);
    zust->setText(v.zust);
}
