/*
 * Builds the record window for one single-entry journal row and wires each control to the
 * JournalRowRules that the window owns. The income and expense pages carry the amount, the
 * category fields and a split-by-entry-type button, plus, for VAT payers, a VAT panel with rate
 * buttons and running sums. Further pages hold extra details, read-only money flows and
 * control-statement fields. Each action first writes the typed values into the row, lets the rules
 * change it, then refreshes the sums. The row's date chooses the VAT rates; while that date has
 * none, only the 0% button splits.
 */
#include "books_single/ui/Tzaz_jdenik.h"

#include "books_single/ui/SettlementButtons.h"
#include "books_single/SingleEntryCodes.h"
#include "books_single/VatSplitAmount.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/login/SazbyDPH.h"
#include "core/text/Strings.h"
#include "platform/db/Dataset.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/DateEdit.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

using Side = JournalRowRules::Side;
using Rate = JournalRowRules::RateButton;

namespace {

// Income is slot 0 and expense slot 1 of every two-element array here (amount_, sums_, rates_,
// vatPanel_), which also matches the tab order, because the income page is added first.
int index(Side s) { return s == Side::Income ? 0 : 1; }

QString rateText(Decimal rate) { return SazbaTextPresne(rate) + QStringLiteral(" %"); }

}  // namespace

Tzaz_jdenik::Tzaz_jdenik(JournalRowRules::Env env, QWidget* parent)
    : TZaznamPolozky(parent), rules_(std::make_unique<JournalRowRules>(std::move(env))) {
    setObjectName(QStringLiteral("zaz_jdenik"));
    setWindowTitle(QStringLiteral("Záznam databáze JDENIK"));
    resize(760, 560);
    // Each pick asks the main program when one exists and returns an empty string otherwise, which
    // the F2 handlers treat as no pick.
    picks_.pohyb = [](const QString& type) {
        return ModuleOpener::program() ? ModuleOpener::program()->VyberJPohyby(type) : QString();
    };
    picks_.konto = [] {
        return ModuleOpener::program() ? ModuleOpener::program()->VyberJKonto() : QString();
    };
    picks_.zakazka = [] {
        return ModuleOpener::program() ? ModuleOpener::program()->VyberZakazku() : QString();
    };
    // The picked document's text lands in a local and is dropped; only the number is returned.
    picks_.doklad = [](const QString& kind) {
        QString text;
        return ModuleOpener::program() ? ModuleOpener::program()->VyberDoklad(kind, text) : QString();
    };
    // The bank pick writes the amount, description and entry type straight into line; the date
    // comes back as text and is converted, and VS and SS are joined by a space and trimmed, so VS
    // "123" with an empty SS gives symbol "123".
    picks_.banka = [](JournalRowRules::BankLine& line) {
        QString datum, vs, ss;
        if (!ModuleOpener::program() ||
            !ModuleOpener::program()->VyberBankovniPolozku(datum, line.castka, vs, ss, line.popis, line.konto))
            return false;
        line.datum = db::Value(datum).toDate();
        line.symbol = (vs + u' ' + ss).trimmed();
        return true;
    };

    auto* outer = new QVBoxLayout(body());
    auto* top = new QWidget(this);
    auto* head = new QFormLayout(top);
    outer->addWidget(top);
    QLineEdit* datum = addDate(head, QStringLiteral("Datum"), QStringLiteral("DATUM"));
    onKey(QStringLiteral("DATUM"), QKeyCombination(Qt::Key_F3), [this] {
        setValue(QStringLiteral("DATUM"), QDate::currentDate().toString(QStringLiteral("d.M.yyyy")));
    });
    // Leaving the date field reloads the VAT rates for the typed date and the rate button
    // captions.
    connect(datum, &QLineEdit::editingFinished, this, &Tzaz_jdenik::leaveDate);
    addEdit(head, QStringLiteral("Číslo dokladu"), QStringLiteral("CISLO_DOKLADU"), 30);
    addEdit(head, QStringLiteral("Popis"), QStringLiteral("POPIS"), 120);
    QLineEdit* pohyb = addEdit(head, QStringLiteral("Pohyb"), QStringLiteral("POHYB"), 8, IdKeyFilter);
    // A cancelled pick keeps what the field holds.
    onF2(QStringLiteral("POHYB"), [this] {
        const QString picked = picks_.pohyb(QString());
        if (!picked.isEmpty()) setValue(QStringLiteral("POHYB"), picked);
    });
    // Leaving the field warns when the typed movement type is not in the database, unless the
    // rules suppress warnings.
    connect(pohyb, &QLineEdit::editingFinished, this, &Tzaz_jdenik::leavePohyb);
    addEdit(head, QStringLiteral("Konto"), QStringLiteral("KONTO"), 8, IdKeyFilter);
    onF2(QStringLiteral("KONTO"), [this] {
        const QString picked = picks_.konto();
        if (!picked.isEmpty()) setValue(QStringLiteral("KONTO"), picked);
    });
    addEdit(head, QStringLiteral("Symbol"), QStringLiteral("SYMBOL"), 30);
    // Alt+A belongs to "&VFA" (below), not to this box's underlined letter.
    addCheck(head, QStringLiteral("D&aňový doklad"), QStringLiteral("DD"))->setShortcut(QKeySequence());

    pages_ = new QTabWidget(this);
    outer->addWidget(pages_);
    // One side's page: vat lists five field names that match vatLabels by position, and categories
    // may differ in length between the sides.
    struct SidePage {
        Side side;
        const char* caption;
        const char* amount;
        std::vector<std::pair<const char*, const char*>> categories;
        const char* vat[5];
    };
    const SidePage sides[] = {
        {Side::Income, "Příjem", "PRIJEM",
         {{"Mimo základ", "POSOBNI"}, {"Zboží", "PZBOZI"}, {"Služby", "PSLUZBY"}, {"Ostatní", "POSTATNI"}},
         {"PZ0", "PZ5", "PZ22", "PDPH5", "PDPH22"}},
        {Side::Expense, "Výdej", "VYDEJ",
         {{"Mimo základ", "VOSOBNI"}, {"Materiál", "VMAT"}, {"HIM", "VHIM"}, {"Mzdy", "VMZDY"},
          {"Soc.poj.", "VSOC"}, {"Zdrav.poj.", "VZDRAV"}, {"Režie", "VREZIE"}, {"Daň", "VDAN"},
          {"Zboží", "VZBOZI"}},
         {"VZ0", "VZ5", "VZ22", "VDPH5", "VDPH22"}},
    };
    const char* vatLabels[5] = {"Základ 0%", "Základ SS", "Základ ZS", "DPH SS", "DPH ZS"};
    for (const SidePage& sp : sides) {
        const int i = index(sp.side);
        auto* page = new QWidget(pages_);
        auto* row = new QHBoxLayout(page);
        auto* left = new QFormLayout;
        row->addLayout(left);
        QLineEdit* amount = addEdit(left, QString::fromUtf8(sp.caption), QString::fromLatin1(sp.amount));
        // Leaving the amount settles against the symbol when one is typed, then splits by entry
        // type (see leaveAmount).
        connect(amount, &QLineEdit::editingFinished, this, [this, sp] { leaveAmount(sp.side); });
        for (const auto& [label, field] : sp.categories)
            addEdit(left, QString::fromUtf8(label), QString::fromLatin1(field));
        auto* split = new QPushButton(QStringLiteral("Rozúčtovat dle \"&KONTO\""), page);
        // The object names keep the two sides' buttons apart; the same holds for the amount fields
        // and the document buttons below.
        split->setObjectName(i == 0 ? QStringLiteral("Button7") : QStringLiteral("Button8"));
        connect(split, &QPushButton::clicked, this, [this, sp] { splitByEntryType(sp.side); });
        left->addRow(QString(), split);
        // Only the income page gets the PP check box.
        if (sp.side == Side::Income) addCheck(left, QStringLiteral("Průběžná položka"), QStringLiteral("PP"));

        vatPanel_[i] = new QWidget(page);
        vatPanel_[i]->setObjectName(QStringLiteral("Rozpis DPH"));
        auto* vat = new QFormLayout(vatPanel_[i]);
        vat->addRow(new QLabel(QStringLiteral("Rozpis DPH"), vatPanel_[i]));
        row->addWidget(vatPanel_[i]);
        for (int k = 0; k < 5; ++k) {
            QLineEdit* e = addEdit(vat, QString::fromUtf8(vatLabels[k]), QString::fromLatin1(sp.vat[k]));
            // Leaving any VAT field only refreshes the sums; it does not change other fields.
            connect(e, &QLineEdit::editingFinished, this, &Tzaz_jdenik::refreshSums);
        }
        // amount_ is a plain edit bound to no row field: it holds the amount typed for a rate
        // split, and splitAtRate reads and clears it.
        amount_[i] = new QLineEdit(vatPanel_[i]);
        amount_[i]->setObjectName(i == 0 ? QStringLiteral("CastkaPrijem") : QStringLiteral("CastkaVydej"));
        vat->addRow(QStringLiteral("Částka"), amount_[i]);
        sums_[i] = new QLabel(vatPanel_[i]);
        vat->addRow(sums_[i]);
        auto* buttons = new QHBoxLayout;
        vat->addRow(buttons);
        auto* clear = new QPushButton(QStringLiteral("Smazat rozpis DPH"), vatPanel_[i]);
        connect(clear, &QPushButton::clicked, this, [this, sp] { clearVat(sp.side); });
        buttons->addWidget(clear);
        // rateButton() indexes rates_ by int(b), so it finds the right button only while this
        // order matches the enum's values.
        const Rate kinds[4] = {Rate::Rate1, Rate::Rate2, Rate::Rate3, Rate::Zero};
        for (int k = 0; k < 4; ++k) {
            rates_[i][k] = new QPushButton(vatPanel_[i]);
            connect(rates_[i][k], &QPushButton::clicked, this,
                    [this, sp, b = kinds[k]] { splitAtRate(sp.side, b); });
            buttons->addWidget(rates_[i][k]);
        }
        // Only the 0% caption is fixed; the other three come from the current rates in
        // setRateCaptions.
        rates_[i][3]->setText(QStringLiteral("&0%"));
        auto* byDocument = new QPushButton(QStringLiteral("Dle d&okladu"), vatPanel_[i]);
        byDocument->setObjectName(i == 0 ? QStringLiteral("Button3") : QStringLiteral("Button6"));
        connect(byDocument, &QPushButton::clicked, this, [this, sp] { settle(sp.side); });
        buttons->addWidget(byDocument);
        pages_->addTab(page, QString::fromUtf8(sp.caption));
    }

    auto* more = new QWidget(pages_);
    auto* moreForm = new QFormLayout(more);
    // AIC is shown but never typed.
    addEdit(moreForm, QStringLiteral("Interní číslo záznamu"), QStringLiteral("AIC"));
    setFieldReadOnly(QStringLiteral("AIC"), true);
    addEdit(moreForm, QStringLiteral("Číslo řádku"), QStringLiteral("CISLO"));
    addEdit(moreForm, QStringLiteral("Adresa:"), QStringLiteral("ADRESA"), 60);
    addEdit(moreForm, QStringLiteral("Osoba:"), QStringLiteral("OSOBA"), 60);
    addEdit(moreForm, QStringLiteral("Zakázka"), QStringLiteral("ZAKAZKA"), 22, IdKeyFilter);
    helpTopic(QStringLiteral("ZAKAZKA"), QStringLiteral("MM Jak na zakázkovou evidenci"));
    onF2(QStringLiteral("ZAKAZKA"), [this] {
        const QString z = picks_.zakazka();
        if (!z.isEmpty()) setValue(QStringLiteral("ZAKAZKA"), z);
    });
    addEdit(moreForm, QStringLiteral("Středisko"), QStringLiteral("STRED"), 8);
    pages_->addTab(more, QStringLiteral("Doplňující informace"));

    auto* money = new QWidget(pages_);
    auto* moneyForm = new QFormLayout(money);
    // Every flow field and the final balance on this page are read-only.
    moneyForm->addRow(new QLabel(QStringLiteral("Na této kartě se neprovádějí žádné editace - slouží "
                                                "pouze pro tisk a kontrolu"),
                                 money));
    const std::pair<const char*, const char*> flows[] = {
        {"Příjem bankou", "B_PRIJEM"},          {"Příjem hotově", "H_PRIJEM"},
        {"Příjem průběžná položka", "PP_PRIJEM"}, {"Výdej bankou", "B_VYDEJ"},
        {"Výdej hotově", "H_VYDEJ"},            {"Výdej průběžná položka", "PP_VYDEJ"}};
    for (const auto& [caption, field] : flows) {
        addEdit(moneyForm, QString::fromUtf8(caption), QString::fromLatin1(field));
        setFieldReadOnly(QString::fromLatin1(field), true);
    }
    addEdit(moneyForm, QStringLiteral("Koncový stav"), QStringLiteral("KONC_STAV"));
    setFieldReadOnly(QStringLiteral("KONC_STAV"), true);
    pages_->addTab(money, QStringLiteral("Pohyby finančních prostředků"));

    auto* kh = new QWidget(pages_);
    auto* khForm = new QFormLayout(kh);
    addEdit(khForm, QStringLiteral("DIČ protistrany "), QStringLiteral("DIC"), 20);
    addDate(khForm, QStringLiteral("Datum KH"), QStringLiteral("DATUM_DPH_KH"));
    addEdit(khForm, QStringLiteral("identif dokladu"), QStringLiteral("KH_IDENTIF_DOKLADU"), 50);
    pages_->addTab(kh, QStringLiteral("Kontrolní hllášení"));

    // SettlementButtons puts its buttons into outer and calls fromDocument with the kind of the
    // button pressed; the row it returns also receives the bank button.
    QHBoxLayout* panel =
        SettlementButtons::add(this, outer, [this](const QString& kind) { fromDocument(kind); });
    panel->addWidget(new QLabel(QStringLiteral("Napojení..."), this));
    auto* bank = new QPushButton(QStringLiteral("&Banka"), this);
    bank->setObjectName(QStringLiteral("bt_banka"));
    connect(bank, &QPushButton::clicked, this, &Tzaz_jdenik::fromBankLine);
    panel->addWidget(bank);
    // Captions start from the rates the rules were built with; FormShow and leaveDate set them
    // again.
    setRateCaptions();

    // F5 / Alt+Left and F6 / Alt+Right step between the first four pages; a page shown
    // puts the cursor into its first field.
    const auto step = [this](int by) {
        // Adding 4 before the modulo keeps the index non-negative: one step back from page 0 gives
        // (0 - 1 + 4) % 4 = 3, so the fifth page is never reached by these keys.
        pages_->setCurrentIndex((pages_->currentIndex() + by + 4) % 4);
    };
    for (const QKeySequence& k : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::ALT | Qt::Key_Left)})
        connect(new QShortcut(k, this), &QShortcut::activated, this, [step] { step(-1); });
    for (const QKeySequence& k : {QKeySequence(Qt::Key_F6), QKeySequence(Qt::ALT | Qt::Key_Right)})
        connect(new QShortcut(k, this), &QShortcut::activated, this, [step] { step(1); });
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_A), this), &QShortcut::activated, this,
            [this] { findChild<QPushButton*>(QStringLiteral("bt_VFA"))->setFocus(); });
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        // Only the first three pages move the focus; the money and control-statement pages leave
        // it where it was.
        const char* first[] = {"PRIJEM", "VYDEJ", "OSOBA"};
        if (page < 3)
            if (QWidget* w = control(QString::fromLatin1(first[page]))) w->setFocus();
    });
}

Tzaz_jdenik::~Tzaz_jdenik() = default;

QLineEdit* Tzaz_jdenik::amountField(Side side) const { return amount_[index(side)]; }
QLabel* Tzaz_jdenik::sumLabel(Side side) const { return sums_[index(side)]; }
QPushButton* Tzaz_jdenik::rateButton(Side side, Rate b) const {
    return rates_[index(side)][int(b)];
}

// The sums are refreshed only when changeRow returns true.
void Tzaz_jdenik::onRow(const std::function<void(db::Dataset&)>& work) {
    if (changeRow(work, false)) refreshSums();
}

// When an edited row's typed values fail to store, the click stops before the rules see stale
// values, and false tells the caller that nothing was done.
bool Tzaz_jdenik::onClick(const std::function<void(db::Dataset&)>& work) {
    if (editedRow() && !storeFields()) return false;
    onRow(work);
    return true;
}

void Tzaz_jdenik::settle(Side side) {
    onClick([&](db::Dataset& r) { rules_->settle(r, side); });
}

void Tzaz_jdenik::splitByEntryType(Side side) {
    onClick([&](db::Dataset& r) { rules_->splitButton(r, side); });
}

void Tzaz_jdenik::splitAtRate(Side side, Rate b) {
    // The rate buttons other than 0% refuse while the date has no rates and show why; 0% never
    // needs a rate.
    if (b != Rate::Zero && !missingRate_.isEmpty()) {
        DialogService::instance().warning(missingRate_);
        return;
    }
    const QString typed = amount_[index(side)]->text();
    const std::optional<Decimal> read = VatSplitAmount::read(typed);
    // An unreadable amount is refused with VatSplitAmount's message, the cursor goes back to the
    // field and the row is not touched.
    if (!read) {
        DialogService::instance().warning(VatSplitAmount::refusal(typed));
        amount_[index(side)]->setFocus();
        return;
    }
    const Decimal amount = *read;
    // A click stopped by onClick leaves the typed amount in place.
    if (!onClick([&](db::Dataset& r) { rules_->splitAtRate(r, side, b, amount); })) return;
    // A zero amount stays in the field; any other amount is cleared after the split, so the next
    // part can be typed at once.
    if (!amount.isZero()) {
        amount_[index(side)]->clear();
        amount_[index(side)]->setFocus();
    }
}

void Tzaz_jdenik::clearVat(Side side) {
    onRow([&](db::Dataset& r) { rules_->clearVat(r, side); });
}

void Tzaz_jdenik::leaveAmount(Side side) {
    onRow([&](db::Dataset& r) {
        // Settlement runs only when SYMBOL holds more than blanks; the split by entry type runs in
        // every case, after it.
        if (!r.field(QStringLiteral("SYMBOL")).trimmed().isEmpty()) rules_->settle(r, side);
        rules_->splitByEntryType(r, side);
    });
}

void Tzaz_jdenik::leaveDate() {
    const QDate d = DateEdit::parse(value(QStringLiteral("DATUM"))).value_or(QDate());
    // An empty or unparsable date leaves the current rates, captions and missingRate_ as they are.
    if (!d.isValid()) return;
    try {
        // All three rates are read before any is applied, so when GetSazbaDPH throws for any of
        // them none is kept, and the thrown text becomes the refusal of the rate buttons.
        rules_->setRates(DocumentRates{GetSazbaDPH(1, d), GetSazbaDPH(2, d), GetSazbaDPH(3, d)});
        missingRate_.clear();
    } catch (const std::exception& e) {
        // No rate for the date: nothing is split with another date's rates.
        rules_->setRates({});
        missingRate_ = QString::fromStdString(e.what());
    }
    setRateCaptions();
}

void Tzaz_jdenik::leavePohyb() {
    const QString id = value(QStringLiteral("POHYB")).trimmed();
    // Nothing is checked for an empty ID or when no row is bound.
    if (id.isEmpty() || !dataset()) return;
    if (!SingleEntryCodes(*rules_->env().firm, *rules_->env().tx).movementType(id) &&
        !rules_->Bez_hlaseni)
        DialogService::instance().warning(QStringLiteral("Daný typ POHYBU nebyl v databázi nalezen !!!"));
}

void Tzaz_jdenik::fromDocument(const QString& kind) {
    const QString number = picks_.doklad(kind);
    if (number.isEmpty()) return;
    // PFA and DVF documents fill the expense page; every other kind fills the income page.
    const bool expense = kind == QLatin1String("PFA") || kind == QLatin1String("DVF");
    pages_->setCurrentIndex(expense ? 1 : 0);
    // The document fills the row with the centre from the rules' environment.
    onRow([&](db::Dataset& r) { rules_->fillFromDocument(r, kind, number, rules_->env().stred); });
    leaveDate();  // the document may have brought its date
}

void Tzaz_jdenik::fromBankLine() {
    JournalRowRules::BankLine line;
    if (!picks_.banka(line)) return;
    // A negative bank amount goes to the expense page, zero or a positive amount to the income
    // page.
    pages_->setCurrentIndex(line.castka.isNegative() ? 1 : 0);
    onRow([&](db::Dataset& r) { rules_->fillFromBankLine(r, line); });
    leaveDate();
}

void Tzaz_jdenik::refreshSums() {
    db::Dataset* row = dataset();
    // Sums are shown only for a VAT payer and only while the row is being edited or inserted.
    if (!row || !rules_->env().vatPayer ||
        (row->state() != db::DatasetState::Edit && row->state() != db::DatasetState::Insert))
        return;
    // The typed values go into the row before summing, so the labels match what is on screen.
    storeFields(false);
    for (Side s : {Side::Income, Side::Expense}) {
        // Bases and VAT are summed per side, e.g. bases 1000 and VAT 210 show a total of 1210.
        const Decimal b = JournalRowRules::bases(*row, s), v = JournalRowRules::vat(*row, s);
        sums_[index(s)]->setText(QStringLiteral("Součet Zákl. %1   Součet DPH %2   Součet %3")
                                     .arg(FormatMoney(b), FormatMoney(v), FormatMoney(b + v)));
    }
}

void Tzaz_jdenik::setRateCaptions() {
    const DocumentRates& r = rules_->env().rates;
    for (int i = 0; i < 2; ++i) {
        rates_[i][0]->setText(rateText(r.rate1));
        rates_[i][1]->setText(rateText(r.rate2));
        rates_[i][2]->setText(rateText(r.rate3));
        // The third rate's button is hidden while that rate is zero.
        rates_[i][2]->setVisible(!r.rate3.isZero());
    }
}

void Tzaz_jdenik::FormShow() {
    TZaznamPolozky::FormShow();
    // A row that has its date splits at that date's rates, a row without one at today's.
    if (dataset() && dataset()->field(QStringLiteral("DATUM")).toDate().isValid()) {
        leaveDate();
    } else {
        // Without a row date the current program rates are used, and missingRate_ takes
        // ChybejiciDnesniSazby(); while that text is not empty the rate buttons refuse.
        rules_->setRates(DocumentRates{Akt_sazba1, Akt_sazba2, Akt_sazba3});
        missingRate_ = ChybejiciDnesniSazby();
        setRateCaptions();
    }
    const bool payer = rules_->env().vatPayer;
    if (QWidget* dd = control(QStringLiteral("DD"))) dd->setEnabled(payer);
    // For a firm that is not a VAT payer, the VAT panels of both sides are hidden and disabled,
    // and the DD box is disabled.
    for (QWidget* p : vatPanel_) {
        p->setEnabled(payer);
        p->setVisible(payer);
    }
    db::Dataset* row = dataset();
    // The income page opens when the row's PRIJEM reaches Decimal::fromRaw(10'000) in absolute
    // value; otherwise, and also without a row, the expense page opens.
    const bool income = row && row->field(QStringLiteral("PRIJEM")).toDecimal().abs() >= Decimal::fromRaw(10'000);
    pages_->setCurrentIndex(income ? 0 : 1);
    if (QWidget* d = control(QStringLiteral("DATUM"))) d->setFocus();
    refreshSums();
}

void Tzaz_jdenik::bt_okClick() {
    // The rules decide the save: the result of their bt_okClick is what saveRowThrough receives.
    saveRowThrough([this](db::Dataset& r) { return rules_->bt_okClick(r); });
}
