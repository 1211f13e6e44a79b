/*
 * Adapts the line-entry window TDSpecifikace to one RetailSale at the till. A header row above the
 * grid shows the document, the tax-point date, the large total, the payment kind and, for cash
 * only, the card part typed by the cashier. The total comes from the sale's recount, fed with the
 * grid's sum on each refill. OK sets the card part and saves; after a cash sale it also shows the
 * change calculator. F12 does the same and then prints, and Esc abandons the sale. Exceptions from
 * the save are shown, and the window stays open.
 */
#include "documents/retail/ui/TDMaloProdej.h"

#include <QBoxLayout>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTableWidget>

#include "core/text/Strings.h"
#include "documents/lines/LinesWindowRules.h"
#include "documents/lifecycle/ui/TDVratka.h"
#include "documents/retail/RetailSale.h"
#include "platform/dialogs/DialogService.h"

namespace {

// A label that acts on a click.
class ClickLabel : public QLabel {
public:
    // The callback must not be empty, because any mouse press calls it unchecked.
    ClickLabel(std::function<void()> onClick, QWidget* parent)
        : QLabel(parent), onClick_(std::move(onClick)) {}

protected:
    void mousePressEvent(QMouseEvent*) override { onClick_(); }

private:
    std::function<void()> onClick_;
};

}  // namespace

TDMaloProdej::TDMaloProdej(db::Database& firm, RetailSale& sale, QWidget* parent)
    : TDSpecifikace(firm, sale.tx(), {sale.env().centre, sale.kind(), sale.number()}, true,
                    parent),
      sale_(sale) {
    setObjectName(QStringLiteral("DMaloProdej"));
    rates = sale.env().rates;  // the sale's lines are classed by today's rates, as its totals
    // The till loop resets these parameters when it ends.
    ModuleOpening::prepareRetailLineParams(lineParams());
    setWindowTitle(QStringLiteral("Maloobchodní prodej"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Doklad: ") + sale.kind() + u' ' + sale.number()));
    top->addWidget(new QLabel(QStringLiteral("Datum DUZP: ") +
                              sale.env().today.toString(QStringLiteral("d.M.yyyy"))));
    celkem_ = new QLabel;
    celkem_->setObjectName(QStringLiteral("CELKEMKC"));
    QFont big = celkem_->font();
    // The total's font is doubled; for example, 9 pt becomes 18 pt.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    celkem_->setFont(big);
    top->addWidget(celkem_);
    top->addWidget(new QLabel(QStringLiteral("Způsob platby (F8)")));
    platba_ = new ClickLabel([this] { Label5Click(); }, this);
    platba_->setObjectName(QStringLiteral("ZPUSOB_PLATBY"));
    top->addWidget(platba_);
    kartouLabel_ = new QLabel(QStringLiteral("Z toho &kartou..."));
    kartou_ = new QLineEdit;
    kartou_->setObjectName(QStringLiteral("KARTOU_KC"));
    // Accepts digits with an optional comma and up to two decimals, for example "125,5". A dot
    // cannot be typed, and an empty field counts as no amount.
    kartou_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*(,[0-9]{0,2})?")), kartou_));
    kartouLabel_->setBuddy(kartou_);
    top->addWidget(kartouLabel_);
    top->addWidget(kartou_);
    // The header goes above everything the base window laid out; this assumes that its layout is a
    // box layout.
    static_cast<QBoxLayout*>(layout())->insertLayout(0, top);

    // The save updates the stock of every goods line: no line waits for the update.
    markPostedLines = false;
    // Lines are entered one after another and never reopened here.
    BOprava->disconnect();
    // Every connection of the edit button is dropped before it is disabled, so no shortcut or
    // signal can reopen a line.
    BOprava->setEnabled(false);
    // Only the grid's double-click is cut; its other connections stay.
    DBGrid1->disconnect(SIGNAL(cellDoubleClicked(int, int)));
    BParametry->setText(QStringLiteral("&Param"));
    BHromSleva->setText(QStringLiteral("hrom.sle&Va"));
    auto* kasa = new QPushButton(QStringLiteral("Kasa (F11)"));
    kasa->setObjectName(QStringLiteral("BKasa"));
    auto* tisk = new QPushButton(QStringLiteral("Tisk+Nový (F12)"));
    tisk->setObjectName(QStringLiteral("BTisk"));
    auto* extra = new QHBoxLayout;
    extra->addStretch();
    extra->addWidget(kasa);
    extra->addWidget(tisk);
    static_cast<QBoxLayout*>(layout())->addLayout(extra);
    connect(kasa, &QPushButton::clicked, this, &TDMaloProdej::BKasaClick);
    connect(tisk, &QPushButton::clicked, this, &TDMaloProdej::BTiskClick);
    connect(new QShortcut(Qt::Key_F8, this), &QShortcut::activated, this,
            &TDMaloProdej::Label5Click);
    connect(new QShortcut(Qt::Key_F11, this), &QShortcut::activated, this,
            &TDMaloProdej::BKasaClick);
    connect(new QShortcut(Qt::Key_F12, this), &QShortcut::activated, this,
            &TDMaloProdej::BTiskClick);
    // By default, the change calculator runs modally on top of the sale.
    showChange = [](TDVratka& d) { d.exec(); };
    // The total and the payment are filled once before the window is first shown.
    PrepocetCelkem();
    showPayment();
}

void TDMaloProdej::showPayment() {
    platba_->setText(sale_.payment());
    const bool cash = sale_.payment() == RetailSale::cash();
    kartouLabel_->setVisible(cash);
    kartou_->setVisible(cash);
    // Every payment switch rewrites the field from the card part stored in the sale, so an amount
    // that was typed but not yet saved is replaced.
    kartou_->setText(sale_.cardPart().toString(2));
}

// A new total leaves the card part the cashier typed as it is.
void TDMaloProdej::PrepocetCelkem() { celkem_->setText(FormatMoney(sale_.PrepocetCelkem())); }

// The grid's lines were just read through the held changes: their sum is the total, with no
// second read of the receipt.
void TDMaloProdej::filled() {
    celkem_->setText(FormatMoney(sale_.PrepocetCelkem(lines().sum(QStringLiteral("CENA_S_DPH")))));
}

void TDMaloProdej::Label5Click() {
    sale_.Label5Click();
    showPayment();
}

Decimal TDMaloProdej::cardPart() const {
    // Only a cash sale reads the typed field; any other payment keeps the sale's own card part.
    return sale_.payment() == RetailSale::cash() ? TextToDecimalDef(kartou_->text(), Decimal())
                                                 : sale_.cardPart();
}

void TDMaloProdej::BKasaClick() {
    TDVratka change(this);
    // The calculator receives the current total and card part; for example, a total of 500 with
    // 200 by card.
    change.prepare(sale_.total(), cardPart());
    showChange(change);
}

bool TDMaloProdej::Button6Click() {
    // A card part the sale refuses keeps the window open without saving.
    if (sale_.payment() == RetailSale::cash() && !sale_.setCardPart(cardPart())) return false;
    if (!sale_.save()) return sale_.deleted();  // an empty sale is gone: the next one follows
    // The calculator follows only a cash sale that saved.
    if (sale_.payment() == RetailSale::cash()) BKasaClick();
    return true;
}

void TDMaloProdej::accept() {
    try {
        // A false answer leaves the window open for correction or Esc.
        if (Button6Click()) QDialog::accept();
    } catch (const std::exception& e) {
        DialogService::instance().error(QString::fromLocal8Bit(e.what()));
    }
}

void TDMaloProdej::BTiskClick() {
    // QDialog::accept only hides the window and ends exec after this handler returns, so the print
    // below still runs. The saved() check skips it when OK was refused or the sale was deleted.
    accept();
    if (!sale_.saved()) return;
    try {
        if (printReceipt) printReceipt();
    } catch (const std::exception& e) {
        DialogService::instance().error(QStringLiteral("Tisk se nezdařil...\n") +
                                        QString::fromLocal8Bit(e.what()));
    }
}

void TDMaloProdej::reject() {
    try {
        // The window closes whether or not the abandon succeeded.
        sale_.abandon();
    } catch (const std::exception&) {
        // a sale that cannot be deleted now stays for the list
    }
    QDialog::reject();
}
