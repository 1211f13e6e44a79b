/*
 * Builds the bulk-change dialog for price-list items: each change is a check box that enables the
 * input widgets beside it, and a group box at the bottom chooses which records the change applies
 * to. changes() and scope() read the widgets' state at the moment they are called and keep nothing
 * themselves. Each checked box becomes one column assignment, except the VAT rate, which maps its
 * radio button to a rate value, and the derivation, which fills a separate Derivation record. F2
 * in the REMA field opens the REMA picker when a firm database was given.
 */
#include "stock/ui/THZ_cenik.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/masterdata/ui/DialogButtons.h"
#include "stock/ui/TFVyberREMA.h"

namespace {

QCheckBox* box(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The edit starts disabled and follows its check box, so input is possible only while the change
// is ticked. Unticking the box keeps the typed text, but changes() then ignores it.
QLineEdit* input(QWidget* parent, QCheckBox* box, const char* name, const QString& text,
                 int maxLength) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    e->setEnabled(false);
    QObject::connect(box, &QCheckBox::toggled, e, &QWidget::setEnabled);
    return e;
}

// Only the derivation's source combo is built with "SKLAD", so the stock value can serve as a
// source for a derived price but is never offered as a target column.
QComboBox* levels(QWidget* parent, const char* name, bool withStock) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(PriceListBulkChange::levels());
    if (withStock) c->addItem(QStringLiteral("SKLAD"));
    return c;
}

}  // namespace

THZ_cenik::THZ_cenik(db::Database* firm, const QString& stred, QWidget* parent)
    : QDialog(parent), firm_(firm), stred_(stred) {
    setObjectName(QStringLiteral("THZ_cenik"));
    setWindowTitle(QStringLiteral("Hromadné změny v CENÍKU"));
    auto* grid = new QGridLayout;
    int row = 0;
    // Each change takes one grid row, with its check box in column 0 and its widget in column 1; a
    // null widget leaves column 1 empty, as for clearing the EAN, which needs no input.
    const auto add = [&](QCheckBox* b, QWidget* w) {
        grid->addWidget(b, row, 0);
        if (w) grid->addWidget(w, row, 1);
        ++row;
    };
    Z1 = box(this, "Z1", QStringLiteral("Změna Typu položky"));
    Str1 = input(this, Z1, "Str1", QStringLiteral("S"), 3);
    add(Z1, Str1);

    Z2 = box(this, "Z2", QStringLiteral("Změna sazby DPH"));
    auto* rates = new QGroupBox(QStringLiteral(" Sazba DPH "), this);
    rates->setObjectName(QStringLiteral("DPH_RadioGroup1"));
    DPH0 = new QRadioButton(QStringLiteral("bez DPH (0%)"), rates);
    DPH5 = new QRadioButton(QStringLiteral("snížená sazba DPH (5%)"), rates);
    DPH22 = new QRadioButton(QStringLiteral("základní sazba DPH (19%)"), rates);
    // One rate is checked from the start, and the whole group box is enabled or disabled together
    // with Z2.
    DPH22->setChecked(true);
    auto* ratesLayout = new QVBoxLayout(rates);
    for (QRadioButton* r : {DPH0, DPH5, DPH22}) ratesLayout->addWidget(r);
    rates->setEnabled(false);
    connect(Z2, &QCheckBox::toggled, rates, &QWidget::setEnabled);
    add(Z2, rates);

    Z3 = box(this, "Z3", QStringLiteral("Změna skupiny zboží"));
    Str3 = input(this, Z3, "Str3", {}, 8);
    add(Z3, Str3);
    Z4 = box(this, "Z4", QStringLiteral("Změna názvu zboží"));
    Str4 = input(this, Z4, "Str4", {}, 120);
    add(Z4, Str4);

    Z6 = box(this, "Z6", QStringLiteral("Hromadné nastavení ceny:"));
    auto* price = new QWidget(this);
    auto* priceLayout = new QHBoxLayout(price);
    priceLayout->setContentsMargins(0, 0, 0, 0);
    CB3 = levels(price, "CB3", false);
    // input() enables Str6 together with Z6, but the level combo is created by levels(), which
    // does no such wiring, so it is connected separately below.
    Str6 = input(price, Z6, "Str6", {}, 120);
    priceLayout->addWidget(CB3);
    priceLayout->addWidget(Str6);
    CB3->setEnabled(false);
    connect(Z6, &QCheckBox::toggled, CB3, &QWidget::setEnabled);
    add(Z6, price);

    Z7 = box(this, "Z7", QStringLiteral("Odvození ceny od jiné hodnoty"));
    auto* derive = new QWidget(this);
    auto* deriveLayout = new QHBoxLayout(derive);
    deriveLayout->setContentsMargins(0, 0, 0, 0);
    z7_verB = box(derive, "z7_verB", QStringLiteral("jen zvýšení"));
    ComboBox1 = levels(derive, "ComboBox1", false);
    ComboBox2 = levels(derive, "ComboBox2", true);
    // The coefficient is entered as text with a decimal comma and passed on unparsed; ComboBox3
    // offers the rounding steps.
    Edit1 = input(derive, Z7, "Edit1", QStringLiteral("1,00"), 120);
    ComboBox3 = new QComboBox(derive);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->addItems({QStringLiteral("0,01"), QStringLiteral("0,1"), QStringLiteral("0,5"),
                         QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10"),
                         QStringLiteral("50"), QStringLiteral("100")});
    deriveLayout->addWidget(new QLabel(QStringLiteral("nastavit:"), derive));
    deriveLayout->addWidget(ComboBox1);
    deriveLayout->addWidget(new QLabel(QStringLiteral("na hodnotu:"), derive));
    deriveLayout->addWidget(ComboBox2);
    deriveLayout->addWidget(new QLabel(QStringLiteral("dále přepočet koeficientem"), derive));
    deriveLayout->addWidget(Edit1);
    deriveLayout->addWidget(new QLabel(QStringLiteral("... a zaokrouhlení na : "), derive));
    deriveLayout->addWidget(ComboBox3);
    deriveLayout->addWidget(z7_verB);
    // Edit1 is already enabled with Z7 by input(), so this loop enables the three combos and the
    // "jen zvýšení" box.
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, ComboBox2, ComboBox3, z7_verB}) {
        w->setEnabled(false);
        connect(Z7, &QCheckBox::toggled, w, &QWidget::setEnabled);
    }
    add(Z7, derive);

    Z8 = box(this, "Z8", QStringLiteral("Vymazání EAN kódu"));
    add(Z8, nullptr);
    Z9 = box(this, "Z9", QStringLiteral("Změna REMA kódu"));
    // The event filter installed here is what makes F2 in this field open the REMA picker.
    str9 = input(this, Z9, "str9", QStringLiteral("REMA-"), 20);
    str9->installEventFilter(this);
    add(Z9, str9);
    Z10 = box(this, "Z10", QStringLiteral("Změna provize z tržeb"));
    str10 = input(this, Z10, "str10", QStringLiteral("4,00"), 6);
    add(Z10, str10);
    Z10->setVisible(false);  // kept in the layout, not shown
    str10->setVisible(false);
    Z11 = box(this, "Z11", QStringLiteral("Změna MJ"));
    str11 = input(this, Z11, "str11", QStringLiteral("ks"), 10);
    add(Z11, str11);
    Z12 = box(this, "Z12", QStringLiteral("Změna VYROBCE"));
    Str12 = input(this, Z12, "Str12", {}, 10);
    add(Z12, Str12);
    Z13 = box(this, "Z13", QStringLiteral("Změna KOMODITA"));
    STR13 = input(this, Z13, "STR13", {}, 10);
    add(Z13, STR13);
    Z14 = box(this, "Z14", QStringLiteral("Změna popisu zboží"));
    str14 = input(this, Z14, "str14", {}, 120);
    add(Z14, str14);
    Z15 = box(this, "Z15", QStringLiteral("Změna publikace WWW"));
    CHB15 = box(this, "CHB15", QStringLiteral("Publikovat"));
    CHB15->setEnabled(false);
    connect(Z15, &QCheckBox::toggled, CHB15, &QWidget::setEnabled);
    add(Z15, CHB15);
    Z16 = box(this, "Z16", QStringLiteral("Autor.poplatek (Kč)"));
    Str16 = input(this, Z16, "Str16", {}, 10);
    add(Z16, Str16);

    auto* scope = new QGroupBox(QStringLiteral("  Následující změnu provést u  "), this);
    scope->setObjectName(QStringLiteral("HZ_CENIK_KDE"));
    Aktualni = new QRadioButton(QStringLiteral("aktuálního záznamu"), scope);
    Oznacene = new QRadioButton(QStringLiteral("modře označených záznamů"), scope);
    Vsechny = new QRadioButton(QStringLiteral("všech záznamů"), scope);
    // Marked is the preset scope, and scope() also falls back to Marked when neither of the other
    // two buttons is checked.
    Oznacene->setChecked(true);
    auto* scopeLayout = new QVBoxLayout(scope);
    for (QRadioButton* r : {Aktualni, Oznacene, Vsechny}) scopeLayout->addWidget(r);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(scope);
    layout->addLayout(okCancelRow(*this, QStringLiteral("Storno")));
}

// F2 in the REMA field opens the picker, starting at the field's current text. A chosen id
// replaces the text, and a cancel keeps it. The key is consumed either way, so F2 does not reach
// the edit. Without a firm database, the key goes to the base class.
bool THZ_cenik::eventFilter(QObject* watched, QEvent* event) {
    if (watched == str9 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2 && firm_) {
        QString id = str9->text();
        if (VyberREMAPolozku(*firm_, stred_, id, this)) str9->setText(id);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Assignments are appended in the order of the dialog's rows, one (column, text) pair per checked
// box, so an empty result means nothing was ticked. Clearing the EAN assigns an empty string, and
// web publication becomes "T" or "F" from CHB15.
PriceListBulkChange::Changes THZ_cenik::changes() const {
    PriceListBulkChange::Changes c;
    const auto assign = [&](QCheckBox* b, const char* column, const QString& text) {
        if (b->isChecked()) c.assign.append({QString::fromLatin1(column), text});
    };
    assign(Z1, "TYP_POLOZKY", Str1->text());
    // The rate goes out as text; rateWithoutChoice is set only if Z2 is ticked while none of the
    // three buttons is checked.
    if (Z2->isChecked()) {
        if (DPH0->isChecked())
            c.assign.append({QStringLiteral("SAZBA_DPH"), QStringLiteral("0")});
        else if (DPH5->isChecked())
            c.assign.append({QStringLiteral("SAZBA_DPH"), QStringLiteral("5")});
        else if (DPH22->isChecked())
            c.assign.append({QStringLiteral("SAZBA_DPH"), QStringLiteral("22")});
        else
            c.rateWithoutChoice = true;
    }
    assign(Z3, "SKUPINA", Str3->text());
    assign(Z4, "NAZEV", Str4->text());
    // The column name here is the price level picked in CB3, not a fixed name: the picked level
    // receives Str6's text as it stands.
    if (Z6->isChecked()) c.assign.append({CB3->currentText(), Str6->text()});
    // The derivation carries the target level, the source level, the coefficient text, the
    // rounding step and the "jen zvýšení" flag, all as read from the widgets.
    if (Z7->isChecked())
        c.derive = PriceListBulkChange::Derivation{ComboBox1->currentText(),
                                                   ComboBox2->currentText(), Edit1->text(),
                                                   ComboBox3->currentText(), z7_verB->isChecked()};
    assign(Z8, "EAN", QString());
    assign(Z9, "ID_REMA", str9->text());
    assign(Z10, "KOEF_TRZBY", str10->text());
    assign(Z11, "MJ", str11->text());
    assign(Z12, "VYROBCE", Str12->text());
    assign(Z13, "KOMODITA", STR13->text());
    assign(Z14, "POPIS", str14->text());
    assign(Z15, "WWW", CHB15->isChecked() ? QStringLiteral("T") : QStringLiteral("F"));
    assign(Z16, "AP_KC", Str16->text());
    return c;
}

PriceListBulkChange::Scope THZ_cenik::scope() const {
    if (Aktualni->isChecked()) return PriceListBulkChange::Scope::Current;
    if (Vsechny->isChecked()) return PriceListBulkChange::Scope::All;
    return PriceListBulkChange::Scope::Marked;
}
