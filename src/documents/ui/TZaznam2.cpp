/*
 * The invoice-like record window adds two groups to the header window's first page, the tax dates
 * and the payments, all bound through the field binder. The paid date and amount come from
 * payments and are shown read-only; Alt+E explains them and lists the payers that
 * DocumentPaymentState finds. Leaving the tax date (DATUM_DPH) applies the VAT rates of that date.
 * Leaving the partner of a new document sets the due date from the tax date and the invoice term.
 * The window's event filter watches the date edits, so F3 can fill today's date or copy the tax
 * date.
 */
#include "documents/ui/TZaznam2.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/login/SazbyDPH.h"
#include "core/login/Tobj_dph.h"
#include "core/text/Strings.h"
#include "documents/payments/DocumentPaymentState.h"
#include "platform/db/Dataset.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/DateEdit.h"

TZaznam2::TZaznam2(DocumentHeaderLogic::Env env, QWidget* parent)
    : TZaznam1(std::move(env), parent) {
    setObjectName(QStringLiteral("Zaznam2"));
    auto* tax = new QGroupBox(QStringLiteral("  Daňový doklad  "));
    taxGrid_ = new QGridLayout(tax);
    addDate(taxGrid_, 0, QStringLiteral("DUZP"), QStringLiteral("DATUM_DPH"));
    addDate(taxGrid_, 1, QStringLiteral("Vystaveno / přijato"), QStringLiteral("DATUM_PRIJEM"))
        ->setToolTip(
            QStringLiteral("Pokud máte vyplněný DUZP, a chcete stejnou hodnotu zde, stiskněte F3"));
    addDate(taxGrid_, 2, QStringLiteral("Splatnost"), QStringLiteral("SPLATNOST"));
    // Rows 0 to 3 of the tax grid are used here; the proforma and retail windows put their own
    // widgets on row 4 through taxGroup().
    addDate(taxGrid_, 3, QStringLiteral("Datum KH"), QStringLiteral("DATUM_DPH_KH"));
    addTopGroup(tax);
    auto* payments = new QGroupBox(QStringLiteral("  Úhrady  "));
    auto* pg = new QGridLayout(payments);
    addDate(pg, 0, QStringLiteral("Datum úhrady"), QStringLiteral("UHRADA_DATUM"));
    pg->addWidget(new QLabel(QStringLiteral("Uhrazeno Kč")), 1, 0);
    auto* paid = new QLineEdit;
    paid->setObjectName(QStringLiteral("UHRAZENO_KC"));
    fields().bindAmount(paid, QStringLiteral("UHRAZENO_KC"));
    pg->addWidget(paid, 1, 1);
    Uzavreno = new QCheckBox(QStringLiteral("Uzavřeno"));
    // The closed mark is set from UZAVRENO in FormShow and is never toggled by the user.
    Uzavreno->setEnabled(false);
    pg->addWidget(Uzavreno, 2, 0, 1, 2);
    addTopGroup(payments);
    // The paid state is what the payments naming the document give, set by every save: shown,
    // never typed.
    for (const char* field : {"UHRADA_DATUM", "UHRAZENO_KC"})
        setAmountReadOnly(QString::fromLatin1(field), true);

    connect(edit(QStringLiteral("FIRMA_ID")), &QLineEdit::editingFinished, this,
            [this] { partnerLeft(); });
    connect(edit(QStringLiteral("DATUM_DPH")), &QLineEdit::editingFinished, this,
            [this] { duzpLeft(); });
    // Typed letters are turned to upper case. The comparison skips setText when the text is
    // already upper case, and setText does not emit textEdited, so the handler cannot loop.
    for (const char* upper : {"UCTO_PREDKONTACE", "ZAKAZKA"})
        if (QLineEdit* e = edit(QString::fromLatin1(upper)))
            connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
                if (text != text.toUpper()) e->setText(text.toUpper());
            });
    auto* jump = new QAction(this);
    jump->setObjectName(QStringLiteral("Skocit_na_uhrady"));
    jump->setShortcut(QKeySequence(QStringLiteral("Alt+E")));
    connect(jump, &QAction::triggered, this, &TZaznam2::Skocit_na_uhrady);
    // The action is added to the dialog itself, so Alt+E works whichever child has the focus.
    QDialog::addAction(jump);
}

void TZaznam2::Skocit_na_uhrady() {
    // The payments are shown where they are and said where they come from; there is nothing
    // to type in them.
    pages()->setCurrentIndex(0);
    // Without a row, the shortcut only switches the page.
    if (!dataset()) return;
    const db::Dataset& row = *dataset();
    const QDate date = row.field(QStringLiteral("UHRADA_DATUM")).toDate();
    const QStringList payers =
        DocumentPaymentState(row.database(), row.transaction(), DocumentPaymentState::firmBooks())
            .payers(row.field(QStringLiteral("STRED")).trimmed(),
                    row.field(QStringLiteral("DOKLAD_TYP")).trimmed(),
                    row.field(QStringLiteral("CISLO_DOKLADU")).trimmed());
    // The message holds the explanation, the stored paid amount, the date as d.M.yyyy or "-" when
    // no valid date is stored, and the payers joined by commas, or "žádné" when there are none.
    dialogs().information(
        paidStateText() + QStringLiteral("\r\rUhrazeno Kč: ") +
        FormatAmount(row.field(QStringLiteral("UHRAZENO_KC")).toDecimal()) +
        QStringLiteral("\rDatum úhrady: ") +
        (date.isValid() ? date.toString(QStringLiteral("d.M.yyyy")) : QStringLiteral("-")) +
        QStringLiteral("\rPlatby: ") +
        (payers.isEmpty() ? QStringLiteral("žádné") : payers.join(QStringLiteral(", "))));
}

QString TZaznam2::paidStateText() {
    return QStringLiteral(
        "Uhrazená částka a datum úhrady se počítají z plateb, které doklad uvádějí (pokladna, "
        "banka, deník, archiv úhrad); při uložení dokladu se nastaví znovu, proto je zde nelze "
        "zapsat.");
}

// The objectName is the field name, so edit(field) and the F3 handling find the edit by it. The
// edit is returned so the caller can add a tooltip.
QLineEdit* TZaznam2::addDate(QGridLayout* grid, int row, const QString& caption,
                             const QString& field) {
    auto* e = new DateEdit;
    e->setObjectName(field);
    grid->addWidget(new QLabel(caption), row, 0);
    grid->addWidget(e, row, 1);
    fields().bind(e, field);
    e->installEventFilter(this);
    return e;
}

// The partner is remembered so that partnerLeft reacts only to a real change, and the rates of the
// stored tax date are applied as the window opens.
void TZaznam2::FormShow() {
    TZaznam1::FormShow();
    if (!dataset()) return;
    Uzavreno->setChecked(dataset()->field(QStringLiteral("UZAVRENO")).trimmed() == u"T");
    lastPartner_ = dataset()->field(QStringLiteral("FIRMA_ID")).trimmed();
    duzpLeft();
}

void TZaznam2::duzpLeft() {
    if (!dataset()) return;
    // While the row is edited, typed values are stored first so the rates use the tax date just
    // entered, not the one saved before. A missing rate for that date is reported to the user.
    if (editingRow()) fields().store();
    try {
        NastavSazbyDPHDokladu(dataset()->field(QStringLiteral("SAZBY_DPH")).trimmed(),
                              dataset()->field(QStringLiteral("DATUM_DPH")).toDate());
    } catch (const Tobj_dph::MissingRate&) {
        DialogService::instance().showMessage(Tobj_dph::MissingRate::text());
    } catch (const std::exception&) {
    }
}

void TZaznam2::partnerLeft() {
    // The remembered ID is updated even when no due date is set, so returning later to the same
    // partner does nothing. Example: with a term of 14 and a tax date present, SPLATNOST becomes
    // the tax date plus 14 days; without a valid tax date nothing changes.
    if (!editingRow()) return;
    const QString id = edit(QStringLiteral("FIRMA_ID"))->text().trimmed();
    if (id == lastPartner_) return;
    lastPartner_ = id;
    if (SplatnostFaktur() <= 0 || Datapohled.Novy != 1) return;
    fields().store();
    const QDate duzp = dataset()->field(QStringLiteral("DATUM_DPH")).toDate();
    if (!duzp.isValid()) return;
    dataset()->setField(QStringLiteral("SPLATNOST"), duzp.addDays(SplatnostFaktur()));
    fields().reload();
}

bool TZaznam2::eventFilter(QObject* watched, QEvent* event) {
    auto* e = qobject_cast<QLineEdit*>(watched);
    // F3 on DATUM_DPH puts in today's date, and on DATUM_PRIJEM copies the text of the DUZP edit.
    // Only that edit is stored, and a new tax date reapplies the rates. F3 on any other watched
    // edit is stored and swallowed.
    if (e && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        const QString field = e->objectName();
        if (field == u"DATUM_DPH")
            e->setText(QDate::currentDate().toString(QStringLiteral("d.M.yyyy")));
        else if (field == u"DATUM_PRIJEM")
            e->setText(edit(QStringLiteral("DATUM_DPH"))->text());
        fields().store(e);
        if (field == u"DATUM_DPH") duzpLeft();
        return true;
    }
    return TZaznam1::eventFilter(watched, event);
}
