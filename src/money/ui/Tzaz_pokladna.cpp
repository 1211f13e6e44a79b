/*
 * Edits one cash-book document: a head of date, desk, amount, series and number, settlement
 * buttons, and two tabs for the VAT breakdown and the links. Each field's leave handler and button
 * passes the edited row to one CashDocumentRules step through onRow, which refreshes the VAT sums
 * when the row change succeeds. The pickers in picks_ come from the main window and answer empty
 * when there is none. FormShow completes the amount and rates and fills the desk and series from
 * Pokladna2_params before choosing the focus; bt_okClick saves through the rules and on failure
 * puts the user on the field the rules name.
 */
#include "money/ui/Tzaz_pokladna.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "books_single/VatSplitAmount.h"
#include "books_single/ui/SettlementButtons.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramState.h"
#include "core/text/Strings.h"
#include "platform/db/Dataset.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/Calculator.h"
#include "platform/ui/DateEdit.h"
#include "shell/help/ui/HelpTopics.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

using Rate = CashDocumentRules::RateButton;

namespace {

// The caption of a rate button: the exact rate text followed by " %".
QString rateText(Decimal rate) { return SazbaTextPresne(rate) + QStringLiteral(" %"); }

}  // namespace

// The window owns its rules object; every row step below goes through it.
Tzaz_pokladna::Tzaz_pokladna(CashDocumentRules::Env env, QWidget* parent)
    : TZaznamPolozky(parent), rules_(std::make_unique<CashDocumentRules>(std::move(env))) {
    setObjectName(QStringLiteral("zaz_pokladna"));
    setWindowTitle(QStringLiteral("Záznam databáze POKLADNA"));
    resize(760, 560);
    picks_.desk = [] { return ModuleOpener::program() ? ModuleOpener::program()->VyberPokladnu() : QString(); };
    picks_.postingTemplate = [] {
        return ModuleOpener::program() ? ModuleOpener::program()->VyberVztah(QStringLiteral("typ_pokladna='T'"))
                                       : QString();
    };
    picks_.job = [] { return ModuleOpener::program() ? ModuleOpener::program()->VyberZakazku() : QString(); };
    // The picked document's description is dropped; only its number is used.
    picks_.document = [](const QString& kind) {
        QString text;
        return ModuleOpener::program() ? ModuleOpener::program()->VyberDoklad(kind, text) : QString();
    };

    auto* outer = new QVBoxLayout(body());
    auto* top = new QWidget(this);
    auto* head = new QFormLayout(top);
    outer->addWidget(top);
    QLineEdit* datum = addDate(head, QStringLiteral("Datum"), QStringLiteral("DATUM"));
    connect(datum, &QLineEdit::editingFinished, this, &Tzaz_pokladna::leaveDate);
    QLineEdit* desk = addEdit(head, QStringLiteral("ID pokladny"), QStringLiteral("ID_POKLADNA"), 8, IdKeyFilter);
    connect(desk, &QLineEdit::editingFinished, this, &Tzaz_pokladna::leaveDesk);
    // setValue does not emit editingFinished, so after a pick leaveDesk runs here as if the user
    // had left the field.
    onF2(QStringLiteral("ID_POKLADNA"), [this] {
        const QString d = picks_.desk();
        if (d.isEmpty()) return;
        setValue(QStringLiteral("ID_POKLADNA"), d);
        leaveDesk();
    });
    Calculator::attach(addEdit(head, QStringLiteral("Částka"), QStringLiteral("CASTKA")), 4);
    addEdit(head, QStringLiteral("Jméno"), QStringLiteral("JMENO"), 60);
    addEdit(head, QStringLiteral("Účel (POPIS)"), QStringLiteral("UCEL"), 60);
    addEdit(head, QStringLiteral("Adresa"), QStringLiteral("ADRESA"), 60);
    addEdit(head, QStringLiteral("Měna"), QStringLiteral("MENA"), 8);
    QLineEdit* rada = addEdit(head, QStringLiteral("Řada - Číslo"), QStringLiteral("RADA"), 5, upperKey);
    // The series as a drop-down list of the cash book's series; a new one may still be typed.
    series_ = new QStringListModel(this);
    seriesList_ = new QComboBox(top);
    seriesList_->setObjectName(QStringLiteral("cb_rada"));
    seriesList_->setModel(series_);
    seriesList_->setInsertPolicy(QComboBox::NoInsert);
    // replaceWidget hands back the layout item that held the series field; deleting it frees only
    // the item, while the same line edit becomes the combo's editor and keeps the field binding.
    delete head->replaceWidget(rada, seriesList_);
    // QComboBox accepts a line edit only when it is editable, so this must come before
    // setLineEdit.
    seriesList_->setEditable(true);
    seriesList_->setLineEdit(rada);
    onF2(QStringLiteral("RADA"), [this] { seriesList_->showPopup(); });
    connect(rada, &QLineEdit::editingFinished, this, &Tzaz_pokladna::leaveSeries);
    // Picking a series from the list does not end editing in the line edit, so the activation runs
    // the same step.
    connect(seriesList_, &QComboBox::activated, this, &Tzaz_pokladna::leaveSeries);
    QLineEdit* number = addEdit(head, QStringLiteral("Číslo dokladu"), QStringLiteral("CISLO_DOKLADU"), 7);
    connect(number, &QLineEdit::editingFinished, this, &Tzaz_pokladna::leaveNumber);
    addEdit(head, QStringLiteral("AIC"), QStringLiteral("AIC"));
    setFieldReadOnly(QStringLiteral("AIC"), true);

    SettlementButtons::add(this, outer, [this](const QString& kind) { settle(kind); });

    pages_ = new QTabWidget(this);
    outer->addWidget(pages_);
    auto* taxPage = new QWidget(pages_);
    auto* taxLayout = new QVBoxLayout(taxPage);
    auto* ddForm = new QFormLayout;
    taxLayout->addLayout(ddForm);
    QCheckBox* dd = addCheck(ddForm, QStringLiteral("Daňový doklad"), QStringLiteral("DD"));
    // Toggling the tax-document box shows or hides the VAT breakdown through followTaxDocument.
    connect(dd, &QCheckBox::toggled, this, &Tzaz_pokladna::followTaxDocument);
    vatPanel_ = new QWidget(taxPage);
    vatPanel_->setObjectName(QStringLiteral("Rozpis DPH"));
    taxLayout->addWidget(vatPanel_);
    auto* vat = new QFormLayout(vatPanel_);
    const std::pair<const char*, const char*> vatFields[] = {
        {"Základ 0%", "ZAKL0"},   {"Základ SS", "ZAKL5"},      {"DPH SS", "DPH5"},
        {"Základ ZS", "ZAKL22"},  {"DPH ZS", "DPH22"},         {"Základ SS2", "ZAKL_SS2"},
        {"DPH SS2", "DAN_SS2"}};
    for (const auto& [caption, field] : vatFields) {
        QLineEdit* e = addEdit(vat, QString::fromUtf8(caption), QString::fromLatin1(field));
        connect(e, &QLineEdit::editingFinished, this, &Tzaz_pokladna::leaveVatField);
    }
    sums_ = new QLabel(vatPanel_);
    sums_->setObjectName(QStringLiteral("Soucty"));
    vat->addRow(sums_);
    vatAmount_ = new QLineEdit(vatPanel_);
    vatAmount_->setObjectName(QStringLiteral("CastkaDPH"));
    vat->addRow(QStringLiteral("Částka"), vatAmount_);
    auto* buttons = new QHBoxLayout;
    vat->addRow(buttons);
    // Button k splits at kindsOfRate[k]: 0 is the zero rate and 1 to 3 are the document's three
    // rates.
    const Rate kindsOfRate[4] = {Rate::Zero, Rate::Rate1, Rate::Rate2, Rate::Rate3};
    for (int k = 0; k < 4; ++k) {
        rates_[k] = new QPushButton(vatPanel_);
        rates_[k]->setObjectName(QStringLiteral("bt_sazba%1").arg(k));
        connect(rates_[k], &QPushButton::clicked, this, [this, b = kindsOfRate[k]] { splitAtRate(b); });
        buttons->addWidget(rates_[k]);
    }
    // Only the zero button has a fixed caption; the other three are set from the current rates by
    // setRateCaptions.
    rates_[0]->setText(QStringLiteral("&0%"));
    auto* clear = new QPushButton(QStringLiteral("Smazat rozpis DPH"), vatPanel_);
    clear->setObjectName(QStringLiteral("bt_smazatDPH"));
    connect(clear, &QPushButton::clicked, this, &Tzaz_pokladna::clearVat);
    buttons->addWidget(clear);
    auto* khForm = new QFormLayout;
    taxLayout->addLayout(khForm);
    addEdit(khForm, QStringLiteral("ID kontrolní hlášení"), QStringLiteral("ID_KONTROLNIHLASENI"), 20, upperKey);
    addEdit(khForm, QStringLiteral("DIČ protistrany "), QStringLiteral("DIC"), 20);
    QLineEdit* khDate = addDate(khForm, QStringLiteral("Datum KH"), QStringLiteral("DATUM_DPH_KH"));
    // A changed control-statement date re-derives the rates just as the document date does.
    connect(khDate, &QLineEdit::editingFinished, this, &Tzaz_pokladna::leaveDate);
    addEdit(khForm, QStringLiteral("identif dokladu"), QStringLiteral("KH_IDENTIF_DOKLADU"), 50);
    pages_->addTab(taxPage, QStringLiteral("Daňový doklad DPH"));

    auto* links = new QWidget(pages_);
    auto* linksForm = new QFormLayout(links);
    addEdit(linksForm, QStringLiteral("Předkontace účto"), QStringLiteral("UCTO_PREDKONTACE"), 10, upperKey);
    onF2(QStringLiteral("UCTO_PREDKONTACE"), [this] {
        const QString t = picks_.postingTemplate();
        if (!t.isEmpty()) setValue(QStringLiteral("UCTO_PREDKONTACE"), t);
    });
    // Set by the posting, cleared by the supervisor's "Odemknout tento doklad" only.
    addCheck(linksForm, QStringLiteral("Uzavřeno"), QStringLiteral("UZAVRENO"));
    setFieldReadOnly(QStringLiteral("UZAVRENO"), true);
    addEdit(linksForm, QStringLiteral("Symbol"), QStringLiteral("SYMBOL"), 30);
    addEdit(linksForm, QStringLiteral("Zakázka"), QStringLiteral("ZAKAZKA"), 22, upperKey);
    helpTopic(QStringLiteral("ZAKAZKA"), QStringLiteral("MM Jak na zakázkovou evidenci"));
    onF2(QStringLiteral("ZAKAZKA"), [this] {
        const QString z = picks_.job();
        if (!z.isEmpty()) setValue(QStringLiteral("ZAKAZKA"), z);
    });
    addEdit(linksForm, QStringLiteral("Číslo záznamu"), QStringLiteral("CISLO"));
    addEdit(linksForm, QStringLiteral("Středisko"), QStringLiteral("STRED"), 8);
    setFieldReadOnly(QStringLiteral("STRED"), true);
    const QStringList rateSets = {QStringLiteral("dle DUZP"), QStringLiteral("0  5 19"),
                                  QStringLiteral("0 5 22")};
    addCombo(linksForm, QStringLiteral("Sazby DPH"), QStringLiteral("SAZBY_DPH"), rateSets, rateSets);
    addEdit(linksForm, QStringLiteral("Koncový stav"), QStringLiteral("KONCOVY_STAV"));
    setFieldReadOnly(QStringLiteral("KONCOVY_STAV"), true);
    // The page's help picture opens the manual's topic on jobs, as Shift+F1 in "Zakázka" does.
    auto* linksHelp = new QHBoxLayout;
    linksHelp->addStretch();
    linksHelp->addWidget(HelpTopics::picture(links, QStringLiteral("MM Jak na zakázkovou evidenci"),
                                             QStringLiteral("Image1")));
    linksForm->addRow(linksHelp);
    pages_->addTab(links, QStringLiteral("Návaznosti"));
    // Called once here so the rate buttons have captions before the first show.
    setRateCaptions();
}

Tzaz_pokladna::~Tzaz_pokladna() = default;

void Tzaz_pokladna::setSeriesList(const QStringList& series) { series_->setStringList(series); }

// The VAT sums are refreshed only when changeRow reports success.
void Tzaz_pokladna::onRow(const std::function<void(db::Dataset&)>& work) {
    if (changeRow(work, true)) refreshSums();
}

void Tzaz_pokladna::settle(const QString& kind) {
    // Without an edited row no picker is opened.
    if (!editedRow()) return;
    const QString number = picks_.document(kind);
    if (number.isEmpty()) return;
    onRow([&](db::Dataset& r) { rules_->settle(r, kind, number); });
}

void Tzaz_pokladna::splitAtRate(Rate b) {
    // An amount that cannot be read is refused with its reason, the focus is returned to the
    // amount, and the row is left unchanged.
    const std::optional<Decimal> read = VatSplitAmount::read(vatAmount_->text());
    if (!read) {
        DialogService::instance().warning(VatSplitAmount::refusal(vatAmount_->text()));
        vatAmount_->setFocus();
        return;
    }
    const Decimal amount = *read;
    onRow([&](db::Dataset& r) { rules_->splitAtRate(r, b, amount); });
    // After a split with a non-zero amount the field is emptied and kept focused, ready for the
    // next amount; a zero amount leaves the text as it is.
    if (!amount.isZero()) {
        vatAmount_->clear();
        vatAmount_->setFocus();
    }
}

void Tzaz_pokladna::clearVat() {
    onRow([&](db::Dataset& r) { rules_->clearVat(r); });
}

void Tzaz_pokladna::leaveDate() {
    // New rates follow from the date, so the button captions are updated after the row step.
    onRow([&](db::Dataset& r) { rules_->ratesForDate(r); });
    setRateCaptions();
}

void Tzaz_pokladna::leaveDesk() {
    onRow([&](db::Dataset& r) { rules_->leaveDesk(r); });
}

void Tzaz_pokladna::leaveSeries() {
    onRow([&](db::Dataset& r) { rules_->leaveSeries(r); });
}

void Tzaz_pokladna::leaveNumber() {
    // The number check uses no state of the rules object.
    onRow([&](db::Dataset& r) { CashDocumentRules::leaveNumber(r); });
}

void Tzaz_pokladna::leaveVatField() {
    // Runs after an edit of any VAT field.
    onRow([&](db::Dataset& r) { rules_->fillEmptyAmount(r); });
}

void Tzaz_pokladna::refreshSums() {
    const db::Dataset* row = editedRow();
    // Without an edited row the sums keep their previous text.
    if (!row) return;
    sums_->setText(CashDocumentRules::sumsText(CashDocumentRules::sums(*row)));
}

void Tzaz_pokladna::setRateCaptions() {
    const DocumentRates& r = rules_->rates();
    rates_[1]->setText(rateText(r.rate1));
    rates_[2]->setText(rateText(r.rate2));
    rates_[3]->setText(rateText(r.rate3));
    // A zero third rate hides its button.
    rates_[3]->setVisible(!r.rate3.isZero());
}

void Tzaz_pokladna::followTaxDocument() {
    // The panel is on only when the tax-document field holds "T"; any other value disables and
    // hides it.
    const bool on = value(QStringLiteral("DD")) == QLatin1String("T");
    vatPanel_->setEnabled(on);
    vatPanel_->setVisible(on);
}

void Tzaz_pokladna::FormShow() {
    TZaznamPolozky::FormShow();
    // The focus goes to the desk unless the defaults below fill it.
    QString focused = QStringLiteral("ID_POKLADNA");
    changeRow(
        [this, &focused](db::Dataset& row) {
            rules_->fillEmptyAmount(row);
            rules_->ratesForDate(row);
            // The default desk applies only when the row has none and a default is set; leaveDesk
            // then applies its consequences and the focus moves on to the series.
            if (row.field(QStringLiteral("ID_POKLADNA")).trimmed().isEmpty() &&
                !Pokladna2_params.Pokladna_ID2.trimmed().isEmpty()) {
                row.setField(QStringLiteral("ID_POKLADNA"), Pokladna2_params.Pokladna_ID2.trimmed());
                rules_->leaveDesk(row);
                focused = QStringLiteral("RADA");
            }
            // The series default is checked whether or not the desk was filled by default, and
            // after it, so leaveSeries sees the desk. With both fields empty and both defaults
            // set, the focus lands on the date.
            if (row.field(QStringLiteral("RADA")).trimmed().isEmpty() &&
                !Pokladna2_params.Pokladna_rada2.trimmed().isEmpty()) {
                row.setField(QStringLiteral("RADA"), Pokladna2_params.Pokladna_rada2.trimmed());
                rules_->leaveSeries(row);
                focused = QStringLiteral("DATUM");
            }
        },
        true);
    // The captions, panel and sums follow the row as completed above.
    setRateCaptions();
    followTaxDocument();
    refreshSums();
    if (QWidget* d = control(focused)) d->setFocus();
}

void Tzaz_pokladna::bt_okClick() {
    // A successful save ends here. On failure the row may have been changed by the checks, so the
    // sums are recomputed.
    if (saveRowThrough([this](db::Dataset& r) { return rules_->bt_okClick(r); })) return;
    refreshSums();
    // The field of the failed check gets the focus with its proposed value selected, so
    // that what the user types next replaces the proposal instead of joining it.
    if (auto* e = qobject_cast<QLineEdit*>(control(rules_->failedField()))) {
        e->setFocus();
        e->selectAll();
    }
}
