/*
 * The stock record window adds one group with the stock date, bound to DATUM_DPH. A row shown
 * without that date gets today's date.
 */
#include "documents/ui/TZaznam3.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/db/Dataset.h"
#include "platform/ui/DateEdit.h"

TZaznam3::TZaznam3(DocumentHeaderLogic::Env env, QWidget* parent)
    : TZaznam1(std::move(env), parent) {
    setObjectName(QStringLiteral("Zaznam3"));
    auto* group = new QGroupBox(QStringLiteral("  Skladová evidence  "));
    auto* grid = new QGridLayout(group);
    auto* date = new DateEdit;
    date->setObjectName(QStringLiteral("DATUM_DPH"));
    grid->addWidget(new QLabel(QStringLiteral("Datum sklad")), 0, 0);
    grid->addWidget(date, 0, 1);
    fields().bind(date, QStringLiteral("DATUM_DPH"));
    addTopGroup(group);
}

void TZaznam3::FormShow() {
    // The default goes into the row before the base show runs, so the base show already finds the
    // date there.
    if (dataset() && dataset()->field(QStringLiteral("DATUM_DPH")).isNull())
        dataset()->setField(QStringLiteral("DATUM_DPH"), QDate::currentDate());
    TZaznam1::FormShow();
}
