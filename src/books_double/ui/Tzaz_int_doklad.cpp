/*
 * Runs the record window for an internal accounting document: header fields, a lines page with its
 * MD and DAL sums, a page of further details, and a VAT page shown only for document type IND. The
 * lines live in the InternalDocumentEdit, change in memory through the line dialog polozka_, and
 * are redrawn with their sums after each change. OK saves the document, while "Zaúčtovat" saves
 * and posts it, reloads what was written and then locks the window through applyPosted. saved_
 * records a write made by either, and done() turns any later close into Accepted.
 */
#include "books_double/ui/Tzaz_int_doklad.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "books_double/ui/RowsGrid.h"
#include "books_double/InternalDocumentEdit.h"
#include "books_double/LedgerRoutines.h"
#include "books_double/LedgerRules.h"
#include "books_double/ui/TFPolozka_interniho_dokladu.h"
#include "core/text/Strings.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/RecordWindowLogic.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

namespace {

// These fields are locked once the document is posted; applyPosted then sets the number's state
// again after this list.
const char* const kHeaderFields[] = {"DATUM", "VYSTAVIL", "POPIS",  "POZNAMKA", "ZAKAZKA",
                                     "ZAKL0", "ZAKL5",    "ZAKL22", "DPH5",     "DPH22",
                                     "CELKEM_BEZ_DPH", "CELKEM_DPH", "CELKEMKC", "CISLO_DOKLADU"};

}  // namespace

Tzaz_int_doklad::Tzaz_int_doklad(QWidget* parent)
    : TZaznamPolozky(parent), polozka_(new TFPolozka_interniho_dokladu(this)) {
    setObjectName(QStringLiteral("zaz_int_doklad"));
    setWindowTitle(QStringLiteral("Interní účetní doklad"));
    resize(820, 520);
    polozka_->accountName = [this](const QString& a) { return accountName(a); };
    auto* all = new QVBoxLayout(body());
    auto* head = new QFormLayout;
    all->addLayout(head);
    addEdit(head, QStringLiteral("Doklad"), QStringLiteral("DOKLAD_TYP"), 3)->setMaximumWidth(50);
    addEdit(head, QStringLiteral("Číslo dokladu"), QStringLiteral("CISLO_DOKLADU"), 10);
    addDate(head, QStringLiteral("Datum"), QStringLiteral("DATUM"));
    // The tax flag only shows the type: FormShow sets it from DOKLAD_TYP.
    addCheck(head, QStringLiteral("Daňový doklad"), QStringLiteral("DANOVY_DOKLAD"))
        ->setEnabled(false);

    pages_ = new QTabWidget(this);
    all->addWidget(pages_, 1);
    auto* linesPage = new QWidget;
    pages_->addTab(linesPage, QStringLiteral("Položky dokladu"));
    auto* lp = new QHBoxLayout(linesPage);
    auto* left = new QVBoxLayout;
    lp->addLayout(left, 1);
    grid_ = RowsGrid::create(linesPage, {QStringLiteral("Pořadí"), QStringLiteral("Popis"), QStringLiteral("Účet MD"),
                                         QStringLiteral("Účet DAL"), QStringLiteral("Částka"), QStringLiteral("Symbol"),
                                         QStringLiteral("Symbol2"), QStringLiteral("Středisko"),
                                         QStringLiteral("Zakázka")});
    left->addWidget(grid_, 1);
    auto* sums = new QHBoxLayout;
    lab_md = new QLabel(linesPage);
    lab_md->setObjectName(QStringLiteral("lab_md"));
    lab_dal = new QLabel(linesPage);
    lab_dal->setObjectName(QStringLiteral("lab_dal"));
    sums->addWidget(lab_md);
    sums->addWidget(lab_dal);
    sums->addStretch(1);
    left->addLayout(sums);
    auto* buttons = new QVBoxLayout;
    lp->addLayout(buttons);
    auto button = [&](const QString& caption, const char* name, void (Tzaz_int_doklad::*h)()) {
        return RowsGrid::button(linesPage, buttons, caption, name, [this, h] { (this->*h)(); });
    };
    bt_oprava = button(QStringLiteral("&Oprava"), "bt_oprava", &Tzaz_int_doklad::bt_opravaClick);
    bt_dalsi = button(QStringLiteral("&Další (F4)"), "bt_dalsi", &Tzaz_int_doklad::bt_dalsiClick);
    // "Vložit" appends a line in the same way as "Další".
    bt_vlozit = button(QStringLiteral("&Vložit"), "bt_vlozit", &Tzaz_int_doklad::bt_dalsiClick);
    bt_smazat = button(QStringLiteral("&Smazat"), "bt_smazat", &Tzaz_int_doklad::bt_smazatClick);
    bt_init = button(QStringLiteral("&Init"), "bt_init", &Tzaz_int_doklad::bt_initClick);
    buttons->addSpacing(20);
    bt_zauctovat =
        button(QStringLiteral("Zaúčtovat"), "bt_zauctovat", &Tzaz_int_doklad::bt_zauctovatClick);
    buttons->addStretch(1);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { bt_opravaClick(); });

    auto* infoPage = new QWidget;
    pages_->addTab(infoPage, QStringLiteral("Další informace"));
    auto* info = new QFormLayout(infoPage);
    addEdit(info, QStringLiteral("Vystavil"), QStringLiteral("VYSTAVIL"), 30);
    addEdit(info, QStringLiteral("Popis"), QStringLiteral("POPIS"), 120);
    addMemo(info, QStringLiteral("Poznámka"), QStringLiteral("POZNAMKA"));
    addEdit(info, QStringLiteral("Suma MD"), QStringLiteral("SUMA_MD"))->setReadOnly(true);
    addEdit(info, QStringLiteral("Suma DAL"), QStringLiteral("SUMA_DAL"))->setReadOnly(true);
    addEdit(info, QStringLiteral("Zakázka"), QStringLiteral("ZAKAZKA"), 22, &upperKey);
    addEdit(info, QStringLiteral("Středisko"), QStringLiteral("STRED"), 8);

    taxPage_ = new QWidget;
    pages_->addTab(taxPage_, QStringLiteral("Daňový doklad"));
    auto* tax = new QFormLayout(taxPage_);
    const std::pair<const char*, const char*> vat[] = {
        {"Základ 0", "ZAKL0"},          {"Základ snížená", "ZAKL5"},
        {"Základ základní", "ZAKL22"},  {"DPH snížená", "DPH5"},
        {"DPH základní", "DPH22"},      {"Celkem bez DPH", "CELKEM_BEZ_DPH"},
        {"Celkem DPH", "CELKEM_DPH"},   {"Celkem Kč", "CELKEMKC"}};
    for (const auto& [label, field] : vat)
        addEdit(tax, QString::fromUtf8(label), QString::fromLatin1(field));

    helpTopic(QStringLiteral("ZAKAZKA"), QStringLiteral("MM Jak na zakázkovou evidenci"));
    // F2 on the job picks one and stores it trimmed; an empty pick, or no program window, leaves
    // the field as it is.
    onF2(QStringLiteral("ZAKAZKA"), [this] {
        if (ModuleOpener* opener = ModuleOpener::program()) {
            const QString picked = opener->VyberZakazku();
            if (!picked.isEmpty()) setValue(QStringLiteral("ZAKAZKA"), picked.trimmed());
        }
    });
    // F2 on the issuer picks a name from the user table of the system database, starting at the
    // typed text. A database error is shown, and an empty pick keeps the field.
    onF2(QStringLiteral("VYSTAVIL"), [this] {
        db::Database* system = ModuleOpener::programEnv().system;
        if (!system) return;
        QString picked;
        try {
            db::Transaction tx(*system);
            ModuleOpener::VyberZTabulky(*system, tx, QStringLiteral("Uzivatel"),
                                        value(QStringLiteral("VYSTAVIL")).trimmed(),
                                        QStringLiteral("JMENO"), picked);
        } catch (const db::Error& e) {
            DialogService::instance().error(e.message());
        }
        if (!picked.isEmpty()) setValue(QStringLiteral("VYSTAVIL"), picked);
    });
    // Steps through the tabs cyclically and skips disabled ones. For example, with three tabs,
    // going back from tab 0 gives (0 - 1 + 3) % 3 = 2, and when the VAT tab 2 is disabled the next
    // step gives 1.
    auto page = [this](int step) {
        int i = pages_->currentIndex();
        do {
            i = (i + step + pages_->count()) % pages_->count();
        } while (!pages_->isTabEnabled(i));
        pages_->setCurrentIndex(i);
    };
    const std::pair<QKeySequence, int> moves[] = {{QKeySequence(Qt::ALT | Qt::Key_Left), -1},
                                                  {QKeySequence(Qt::Key_F5), -1},
                                                  {QKeySequence(Qt::ALT | Qt::Key_Right), 1},
                                                  {QKeySequence(Qt::Key_F6), 1}};
    // Alt+Left and F5 go one page back; Alt+Right and F6 go one page forward.
    for (const auto& [key, step] : moves) {
        auto* a = new QAction(this);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, [page, s = step] { page(s); });
        addAction(a);
    }
    RowsGrid::onF4(this, [this] { bt_dalsiClick(); });
}

// The name comes from the dataset's database; with no dataset it is empty.
QString Tzaz_int_doklad::accountName(const QString& account) {
    return dataset() ? LedgerRoutines::accountName(dataset()->database(), account) : QString();
}

void Tzaz_int_doklad::FormShow() {
    TZaznamPolozky::FormShow();
    // Each showing starts unsaved, so a close only counts as Accepted after a write made in this
    // showing.
    saved_ = false;
    const bool tax = value(QStringLiteral("DOKLAD_TYP")).trimmed() == QLatin1String("IND");
    setValue(QStringLiteral("DANOVY_DOKLAD"), tax ? QStringLiteral("T") : QStringLiteral("F"));
    const int taxIndex = pages_->indexOf(taxPage_);
    // The VAT page is both hidden and disabled when not needed, so the page keys skip it too.
    pages_->setTabVisible(taxIndex, tax);
    pages_->setTabEnabled(taxIndex, tax);
    fillLines();
    showSums();
    // applyPosted comes after the lines are filled, so a posted document still shows its lines
    // while its buttons are locked.
    applyPosted();
    pages_->setCurrentIndex(0);
    if (QWidget* d = control(QStringLiteral("DATUM"))) d->setFocus();
}

bool Tzaz_int_doklad::holdsChanges() const { return edit_ && edit_->linesChanged(); }

// A posted document loses its change buttons and OK and has its header fields locked. The document
// type, cost centre and the two sums are always read-only.
void Tzaz_int_doklad::applyPosted() {
    const bool posted = edit_ && edit_->posted();
    for (QPushButton* b : {bt_zauctovat, bt_dalsi, bt_vlozit, bt_smazat, bt_init})
        b->setEnabled(!posted);
    okButton()->setEnabled(!posted);
    for (const char* f : kHeaderFields) setFieldReadOnly(QString::fromLatin1(f), posted);
    // The key is given by the list: the number is typed only for a new document.
    setFieldReadOnly(QStringLiteral("CISLO_DOKLADU"), posted || !edit_ || !edit_->isNew());
    setFieldReadOnly(QStringLiteral("DOKLAD_TYP"), true);
    setFieldReadOnly(QStringLiteral("STRED"), true);
    setFieldReadOnly(QStringLiteral("SUMA_MD"), true);
    setFieldReadOnly(QStringLiteral("SUMA_DAL"), true);
}

void Tzaz_int_doklad::fillLines() {
    QList<QStringList> rows;
    if (edit_)
        for (const InternalLine& l : edit_->lines)
            rows << QStringList{QString::number(l.poradi), l.popis, l.md, l.dal, LedgerRules::amountText(l.castka),
                                l.symbol, l.symbol2, l.stred2, l.zakazka};
    RowsGrid::fill(grid_, rows);
}

void Tzaz_int_doklad::showSums() {
    if (!edit_) return;
    const InternalDocuments::Sums s = edit_->sums();
    // The sums keep every decimal they have, so that a difference below a heller still shows.
    lab_md->setText(QStringLiteral("MD = ") + FormatAmount(s.md));
    lab_dal->setText(QStringLiteral("DAL = ") + FormatAmount(s.dal));
    setValue(QStringLiteral("SUMA_MD"), FormatAmount(s.md));
    setValue(QStringLiteral("SUMA_DAL"), FormatAmount(s.dal));
    // The labels turn red when the sums differ by more than 0,001. For example, MD 100 against DAL
    // 99,999 stays in the normal colour, while 99,99 shows red.
    const bool off = (s.md - s.dal).abs() > *Decimal::parse(u"0,001");
    for (QLabel* l : {lab_md, lab_dal}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, off ? QColor(255, 0, 0) : palette().color(QPalette::WindowText));
        l->setPalette(p);
    }
}

// An index at or past the end adds a line built by newLine(); any other index edits that line. It
// returns true only when a line was changed. A posted document opens its line to view only, so the
// result is discarded.
bool Tzaz_int_doklad::editLine(int index) {
    if (!edit_) return false;
    const bool adding = index >= edit_->lines.size();
    polozka_->setLine(adding ? edit_->newLine() : edit_->lines[index], edit_->posted());
    if (polozka_->exec() != QDialog::Accepted || edit_->posted()) return false;
    if (adding)
        edit_->lines << polozka_->line();
    else
        edit_->lines[index] = polozka_->line();
    fillLines();
    if (adding) grid_->setCurrentCell(grid_->rowCount() - 1, 0);
    showSums();
    return true;
}

void Tzaz_int_doklad::bt_dalsiClick() {
    if (!bt_dalsi->isEnabled() || !edit_) return;
    editLine(int(edit_->lines.size()));
}

void Tzaz_int_doklad::bt_opravaClick() {
    // Unlike the other line buttons this is not blocked on a posted document, so its lines can
    // still be opened to view.
    if (!edit_ || grid_->currentRow() < 0 || grid_->currentRow() >= edit_->lines.size()) return;
    editLine(grid_->currentRow());
}

void Tzaz_int_doklad::bt_smazatClick() {
    if (!bt_smazat->isEnabled() || !edit_) return;
    const int r = grid_->currentRow();
    if (r < 0 || r >= edit_->lines.size()) return;
    edit_->lines.removeAt(r);
    fillLines();
    showSums();
}

void Tzaz_int_doklad::bt_initClick() {
    if (!bt_init->isEnabled() || !edit_) return;
    // Clearing needs confirmCode set and a confirmation from it; without it nothing is cleared.
    if (!confirmCode ||
        !confirmCode(QStringLiteral("Funkce VYMAŽE celou specifikaci\rBEZ MOŽNOSTI obnovení !!!")))
        return;
    edit_->lines.clear();
    fillLines();
    showSums();
}

void Tzaz_int_doklad::bt_okClick() {
    // With nothing to save, the window closes as Accepted when "Zaúčtovat" wrote the document and
    // as Rejected otherwise.
    if (!edit_ || !dataset() || edit_->posted()) {
        done(saved_ ? Accepted : Rejected);
        return;
    }
    // A field that is no number keeps the window open on it, nothing saved.
    if (!datesValid() || !storeFields()) return;
    try {
        edit_->save(*dataset());
    } catch (const db::Error& e) {
        DialogService::instance().error(RecordWindowLogic::errorText(e));
        return;
    }
    // saved_ is set only after a successful save.
    saved_ = true;
    accept();
}

void Tzaz_int_doklad::bt_zauctovatClick() {
    if (!bt_zauctovat->isEnabled() || !edit_ || !dataset()) return;
    // A field that is no number keeps the window open on it, nothing saved.
    if (!datesValid() || !storeFields()) return;
    InternalDocuments::PostResult r;
    try {
        // A database error is shown and the window stays open; the lines and the posted state are
        // unchanged.
        r = edit_->saveAndPost(*dataset());
    } catch (const db::Error& e) {
        DialogService::instance().error(RecordWindowLogic::errorText(e));
        return;
    }
    // saved_ is set before the reload, so any close from now on reports Accepted.
    saved_ = true;
    // The header as written (its number, the sums) stays the window's edited row, with the
    // lines as stored (another user's among them).
    loadFields();
    fillLines();
    showSums();
    fieldsSaved();
    DialogService::instance().showMessage(r.message);
    // applyPosted runs last, locking the window once the posted document is loaded.
    applyPosted();
}

void Tzaz_int_doklad::done(int result) {
    // A document written by "Zaúčtovat" is saved whichever way the window is closed.
    TZaznamPolozky::done(saved_ ? int(Accepted) : result);
}
