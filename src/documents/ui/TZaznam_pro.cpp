/*
 * The proforma window adds a "Daňový doklad" checkbox on row 4 of the tax group. Each click writes
 * T or F to DANOVY_DOKLAD. FormShow checks the box from that field, and since setChecked does not
 * emit clicked, showing the value does not write it back.
 */
#include "documents/ui/TZaznam_pro.h"

#include <QCheckBox>
#include <QGridLayout>

#include "platform/db/Dataset.h"

TZaznam_pro::TZaznam_pro(DocumentHeaderLogic::Env env, QWidget* parent)
    : TZaznam2(std::move(env), parent) {
    setObjectName(QStringLiteral("Zaznam_pro"));
    DanovyDoklad = new QCheckBox(QStringLiteral("Daňový doklad"));
    taxGroup()->addWidget(DanovyDoklad, 4, 0, 1, 2);
    connect(DanovyDoklad, &QCheckBox::clicked, this, [this](bool on) {
        if (dataset())
            dataset()->setField(QStringLiteral("DANOVY_DOKLAD"),
                                on ? QStringLiteral("T") : QStringLiteral("F"));
    });
}

void TZaznam_pro::FormShow() {
    TZaznam2::FormShow();
    if (dataset())
        DanovyDoklad->setChecked(dataset()->field(QStringLiteral("DANOVY_DOKLAD")).trimmed() ==
                                 u"T");
}
