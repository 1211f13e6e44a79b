/*
 * Builds the configuration dialog's six tabs of widgets, each named after a ConfigurationForm
 * control, and moves values between those widgets and the form's states. At the first show,
 * FormShow loads the form, and the periods too when a key/value store is given, then copies the
 * states into the widgets. OK, Enter and Esc all copy the widgets back and call store, which
 * checks and writes; the dialog closes only when store succeeds. Widgets are looked up by object
 * name, so each control's name in the form's table must equal the objectName given here.
 */
#include "shell/settings/ui/TDkonfigurace.h"

#include "shell/help/ui/HelpTopics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/startup/ProgramState.h"
#include "core/text/Strings.h"
#include "platform/dialogs/DialogService.h"

namespace {

// Captions are UTF-8 literals holding Czech letters, while the ASCII object names go through
// fromLatin1.
QString u8(const char* text) { return QString::fromUtf8(text); }

// Identifier edits take keys through the identifier filter.
void filterIdKeys(QLineEdit* edit) {
    // textEdited fires only on user edits, not on setText, so the handler does not call itself.
    // Each character is passed through the identifier filter: null results are dropped and the
    // rest are replaced by what the filter returns. The text is reset only when the result
    // differs, since setText also moves the cursor to the end.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        QString kept;
        for (QChar c : text)
            if (const QChar k = IdKeyFilter(c); !k.isNull()) kept += k;
        if (kept != text) edit->setText(kept);
    });
}

}  // namespace

TDkonfigurace::TDkonfigurace(DialogService& dialogs, Env env, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), env_(std::move(env)) {
    setObjectName(QStringLiteral("Dkonfigurace"));
    setWindowTitle(u8("Konfigurace programu V-ORKA SQL"));
    // Without the close-button hint the title bar shows no close button, so leaving goes through
    // OK, Enter or Esc, which all store.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    build();
}

void TDkonfigurace::build() {
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(pages_);

    QFormLayout* form = nullptr;
    // Each helper below adds to the form of the latest page, so page() must come before the
    // controls of its tab. The form layout reparents each widget from the tab widget to its page.
    const auto page = [&](const char* name, const char* caption) {
        auto* w = new QWidget(pages_);
        w->setObjectName(QString::fromLatin1(name));
        form = new QFormLayout(w);
        pages_->addTab(w, u8(caption));
        return w;
    };
    const auto combo = [&](const char* name, const char* label) {
        auto* c = new QComboBox(pages_);
        c->setObjectName(QString::fromLatin1(name));
        // The choices come at the first show, after the box took its width: it follows them.
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        form->addRow(u8(label), c);
        return c;
    };
    const auto edit = [&](const char* name, const char* label, const char* hint = nullptr) {
        auto* e = new QLineEdit(pages_);
        e->setObjectName(QString::fromLatin1(name));
        if (hint != nullptr) e->setToolTip(u8(hint));
        form->addRow(u8(label), e);
        return e;
    };
    const auto check = [&](const char* name, const char* caption) {
        auto* c = new QCheckBox(u8(caption), pages_);
        c->setObjectName(QString::fromLatin1(name));
        form->addRow(c);
        return c;
    };
    const auto note = [&](const char* text, bool bold = false) {
        auto* l = new QLabel(u8(text), pages_);
        l->setWordWrap(true);
        if (bold) l->setStyleSheet(QStringLiteral("font-weight: bold"));
        form->addRow(l);
        return l;
    };

    page("TabZobrazeni", "Nastavení zobrazení");
    combo("CB_velikost_pisma", "Velikost písma pro Datapohled ");
    combo("CB_barevne_schema", "Barevné schéma datapohledu");
    combo("cb_refreshdatapohled",
          "Rychlost obnovování síťových dat v datapohledech (0=neobnovovat) - sekund");
    check("chb_celeradky", "Vybírat celé řádky v datapohledu");
    check("chb_prvniradek", "Nastavovat výsledky v datapohledu vždy do prvního řádku");
    note("Standardní zobrazení lze dočasně zapnout v místní nabídce datapohledu (F11); "
         "seznam lze vždy obnovit klávesou F7. Kratší doba obnovování více zatěžuje síť "
         "a počítače.");

    page("TabMalo", "Maloobchodní prodej");
    combo("MAL_CB1", "Typ pořizování dat ve specifikaci");
    combo("MAL_CB2", "U dokladů MAL se zadává cena");
    edit("MAL_2", "Port znakové tiskárny", "(LPT1:, LPT2:, LPT3:)");
    edit("MAL_3", "Kódování FOR souboru", "(LAT2, WIN1250)");
    edit("MAL_4", "Kódování znakové tiskárny", "(LAT2, WIN1250, KAM, OFF)");
    edit("MAL_5", "Řádek specifikace2");
    edit("MAL_6", "Umístění souboru FOR");
    auto* editace = new QPushButton(u8("Editace"), pages_);
    editace->setObjectName(QStringLiteral("Button2"));
    // With autoDefault off, focusing this button does not make it the default, which stays with
    // OK.
    editace->setAutoDefault(false);
    form->addRow(QString(), editace);
    connect(editace, &QPushButton::clicked, this, &TDkonfigurace::Button2Click);
    edit("MAL_7", "Povel pro otevření šuplíku");
    // The closing dates on this and later tabs are disabled, so they are shown only and cannot be
    // typed into.
    edit("mal_uzaverka_malo", "Datum uzávěrky MALO prodej")->setEnabled(false);

    page("TabOdbyt", "Odbyt");
    combo("odb_cb1", "Zaokrouhlení celkové částky ");
    edit("odb_splatnost", "Obvyklá splatnost faktur");
    edit("odb_uzaverka_dph", "Datum uzávěrky DPH")->setEnabled(false);
    combo("vfa_pismeno", "U dokladů VFA,NAB,PRO,PHO, a také DL\nse zadává cena ...");
    combo("pfa_pismeno", "U dokladů PFA a PS se zadává cena ...");
    combo("pho_pismeno", "U dokladů PHO se zadává cena ...");
    combo("dph_vfa", "Implicitní sazba DPH pro VFA");
    combo("dph_pfa", "Implicitní sazba DPH pro PFA");
    note("O sazbě je rozhodováno automaticky podle DUZP", true);

    page("TabSklad", "Sklad");
    edit("sklad_uzaverka_sklad", "Datum uzávěrky SKLADU")->setEnabled(false);
    combo("prp_pismeno", "U dokladů PRP,PRV se zadává cena ...");
    // The link text points to the Odbyt tab. Activating it selects page index 2, the third page
    // added above, and focuses the VFA price choice.
    auto* link = new QLabel(u8("<a href=\"odbyt\">nastavte na kartě Odbyt u VFA a PFA</a>"), pages_);
    form->addRow(u8("U dokladů DL a PS  se zadává cena ..."), link);
    connect(link, &QLabel::linkActivated, this, [this] {
        pages_->setCurrentIndex(2);
        controlWidget(QStringLiteral("vfa_pismeno"))->setFocus();
    });
    check("sklad_vydej_zapor", "Umožnit výdej do záporu")->setEnabled(false);
    check("sklad_ukod1", "Používat v ceníku U-kod1");
    check("sklad_ukod2", "Používat v ceníku U-kod2");
    check("chb_svazat_E", "Svázat PC_E_sDPH s PC_A");
    check("chb_svazat_F", "Svázat PC_F_sDPH s PC_B");
    check("chb_svazat_G", "Svázat PC_G_sDPH s PC_C");
    check("chb_svazat_H", "Svázat PC_H_sDPH s PC_D");
    auto* manual = new QPushButton(u8("Manuál: Svázání cen v ceníku"), pages_);
    manual->setObjectName(QStringLiteral("Image1"));
    manual->setAutoDefault(false);
    form->addRow(manual);
    connect(manual, &QPushButton::clicked, this, [this] {
        HelpTopics::open(u8("MM Svázání cen v ceníku"));
    });
    edit("e_zaokrouhleni_svazani", "V ceníku... a zaokrouhlení částky na :");
    combo("TCombo_externikod", "U dokladů zvolit jako externí kód");

    page("TabUcto2", "Účto2");
    auto* cashDesk = edit("pokl2_id", "ID přednastavené pokladny");
    filterIdKeys(cashDesk);
    filterIdKeys(edit("pokl2_rada", "ID přednastavené řady dokladu"));
    // WidgetShortcut makes F2 act only while the cash desk edit has focus. An empty pick or a
    // missing picker leaves its text as it was.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), cashDesk, nullptr, nullptr,
                             Qt::WidgetShortcut);
    connect(f2, &QShortcut::activated, this, [this, cashDesk] {
        if (!env_.pickCashDesk) return;
        const QString id = env_.pickCashDesk();
        if (!id.isEmpty()) cashDesk->setText(id);
    });

    page("TabSystem", "SYSTEM");
    // Each row is read-only. Its object name replaces spaces with underscores, so "SYSTEM
    // database" becomes "System_SYSTEM_database".
    for (const char* row : {"EXEDIR", "SYSTEMDIR", "DATADIR", "BASEDIR", "SYSTEM database",
                            "FIRMA database"}) {
        auto* e = new QLineEdit(pages_);
        e->setReadOnly(true);
        e->setObjectName(QStringLiteral("System_") + QString::fromLatin1(row).replace(u' ', u'_'));
        form->addRow(QString::fromLatin1(row), e);
        systemRows_ << e;
    }
    period1_ = new QLineEdit(pages_);
    period1_->setObjectName(QStringLiteral("Obdobi1"));
    form->addRow(u8("Období 1"), period1_);
    period2_ = new QLineEdit(pages_);
    period2_->setObjectName(QStringLiteral("Obdobi2"));
    form->addRow(u8("Období 2"), period2_);

    // The indexes follow the addTab order above. Index 5 is the SYSTEM tab, refilled on every
    // visit and focused on its first row; tabs 0 to 4 focus their first control from the table.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        static const char* const first[] = {"CB_velikost_pisma", "MAL_CB1", "odb_cb1",
                                            "sklad_ukod1", "pokl2_id", nullptr};
        if (index == 5) {
            fillSystemTab();
            systemRows_.front()->setFocus();
        } else if (index >= 0 && index < 5 && first[index] != nullptr) {
            if (QWidget* w = controlWidget(QString::fromLatin1(first[index]))) w->setFocus();
        }
    });

    auto* bottom = new QHBoxLayout;
    auto* title = new QLabel(u8("Konfigurace programu"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold"));
    bottom->addWidget(title);
    bottom->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    bottom->addWidget(ok);
    layout->addLayout(bottom);
    connect(ok, &QPushButton::clicked, this, &TDkonfigurace::Button1Click);

    // Alt+Left or F5 moves to the previous tab, and Alt+Right or F6 to the next one.
    for (const QKeySequence& key : {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_F5)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &TDkonfigurace::Prevkarta);
    for (const QKeySequence& key :
         {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_F6)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &TDkonfigurace::nextkarta);
}

QWidget* TDkonfigurace::controlWidget(const QString& name) const {
    return findChild<QWidget*>(name);
}

// FormShow runs only at the first show, so hiding and showing the dialog again does not overwrite
// what the user typed.
void TDkonfigurace::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TDkonfigurace::keyPressEvent(QKeyEvent* event) {
    // Enter and Esc both store, as the one button is default and cancel at once.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        Button1Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDkonfigurace::FormShow() {
    form_.load();
    // The accounting year is Akt_program.rok, or the current calendar year when that is empty.
    if (env_.periods != nullptr)
        form_.loadPeriods(*env_.periods, Akt_program.rok.isEmpty()
                                             ? QString::number(QDate::currentDate().year())
                                             : Akt_program.rok);
    toControls();
    // The dialog always opens on the first tab after loading.
    pages_->setCurrentIndex(0);
}

// A combo is refilled with the state's list and given its index; -1 leaves no item selected.
// Widgets of other types, or names with no widget, are skipped.
void TDkonfigurace::toControls() {
    for (const ConfigurationForm::Control& c : ConfigurationForm::controls()) {
        const ConfigurationForm::State& st = form_.state(c.name);
        QWidget* w = controlWidget(c.name);
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            box->clear();
            box->addItems(st.items);
            box->setCurrentIndex(st.index);
            // The dialog widens to show the longest choice whole, whatever its labels leave.
            box->setMinimumWidth(box->sizeHint().width());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setText(st.text);
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            check->setChecked(st.checked);
        }
    }
    period1_->setText(form_.period1);
    period2_->setText(form_.period2);
    // Without a key/value store the period edits still show their text but cannot be changed.
    period1_->setEnabled(env_.periods != nullptr);
    period2_->setEnabled(env_.periods != nullptr);
}

// Only the combo's index is read back. Its items stay as toControls set them, so the form maps the
// index against its own list.
void TDkonfigurace::fromControls() {
    for (const ConfigurationForm::Control& c : ConfigurationForm::controls()) {
        ConfigurationForm::State& st = form_.state(c.name);
        QWidget* w = controlWidget(c.name);
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            st.index = box->currentIndex();
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            st.text = e->text();
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            st.checked = check->isChecked();
        }
    }
    form_.period1 = period1_->text();
    form_.period2 = period2_->text();
}

void TDkonfigurace::fillSystemTab() {
    // The values are in systemRows_ order: EXEDIR, SYSTEMDIR, DATADIR, BASEDIR, the system
    // database and the firm database. value(i) gives an empty string past the end.
    const QStringList values{Akt_program.exedir,       QString(),
                             Akt_program.datadir,      Akt_program.basedir,
                             env_.systemDatabase,      env_.firmDatabase};
    for (int i = 0; i < systemRows_.size(); ++i) systemRows_[i]->setText(values.value(i));
}

// Enter and Esc come here as well, through keyPressEvent.
void TDkonfigurace::Button1Click() {
    fromControls();
    const auto faults = form_.check();
    // When checking fails, the first faulty field's tab is brought forward and the field is
    // focused. store then checks again, shows the message and returns false, so the dialog stays
    // open.
    if (!faults.empty()) {
        // Show the tab of the first wrong field and put the cursor there.
        if (QWidget* w = controlWidget(faults.front().control)) {
            // Every page is tested against the field, and the page that holds it becomes current.
            for (int i = 0; i < pages_->count(); ++i)
                if (pages_->widget(i)->isAncestorOf(w)) pages_->setCurrentIndex(i);
            w->setFocus();
        }
    }
    if (!form_.store(dialogs_, env_.periods)) return;
    // The dialog closes as accepted only after store took the settings.
    done(QDialog::Accepted);
}

void TDkonfigurace::Prevkarta() {
    // At the first tab nothing changes, so the keys do not wrap around.
    if (pages_->currentIndex() > 0) pages_->setCurrentIndex(pages_->currentIndex() - 1);
}

void TDkonfigurace::nextkarta() {
    // At the last tab, the SYSTEM page, nothing changes either.
    if (pages_->currentIndex() < pages_->count() - 1)
        pages_->setCurrentIndex(pages_->currentIndex() + 1);
}

// Opens the file named in the MAL_6 edit, trimmed of spaces. Nothing happens when no opener was
// given.
void TDkonfigurace::Button2Click() {
    auto* file = findChild<QLineEdit*>(QStringLiteral("MAL_6"));
    if (env_.openFile && file != nullptr) env_.openFile(file->text().trimmed());
}
