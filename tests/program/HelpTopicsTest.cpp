/*
 * Checks that every help spot listed for a dozen windows across modules asks the main-window link
 * for its manual topic. The windows are built once over test databases inside one started
 * transaction. Each place names a window, an optional field, a picture button and a topic. For
 * each place the test clears the recorded topics, sends Shift+F1 to the field and then clicks the
 * picture. After each action it expects exactly that one topic recorded.
 */
#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "books_double/ui/TFPolozka_interniho_dokladu.h"
#include "books_double/ui/Tzaz_denik.h"
#include "books_double/ui/Tzaz_int_doklad.h"
#include "books_single/ui/Tzaz_jdenik.h"
#include "documents/lines/ui/TFPolozkaSpecifikace.h"
#include "documents/ui/TZaznam1.h"
#include "money/ui/Tzaz_pokladna.h"
#include "platform/db/Transaction.h"
#include "shell/help/ui/TDNavodOtaznicek.h"
#include "shell/masterdata/ui/TZaznam_adresar.h"
#include "shell/settings/ui/TDkonfigurace.h"
#include "stock/ui/TFPohyby_IDceniku.h"
#include "stock/ui/TZaznam_cenik.h"
#include "support/RecordingDialogService.h"
#include "support/RecordingMainWindowLink.h"
#include "support/TestDatabases.h"

namespace {

// Every place where the program names a manual topic: Shift+F1 in the field opens the topic
// through the main window, and so does a click on the help picture beside it.
TEST(HelpTopicsTest, ShiftF1InTheFieldAndItsPictureOpenTheTopic) {
    // The recording link collects, in its manuals list, every topic the windows ask the main
    // window to open; the test reads only that list.
    TestDatabases dbs;
    RecordingDialogService dialogs;
    RecordingMainWindowLink mainWindow;
    // Started once for the whole test; every environment below points at this same transaction, so
    // all windows share one view of the data.
    db::Transaction tx(dbs.firm());
    tx.start();

    // Each window family takes its own environment struct. All of them use centre "000" and the
    // same firm database.
    ListWindowEnv listEnv;
    listEnv.firm = &dbs.firm();
    listEnv.system = &dbs.system();
    listEnv.tx = &tx;
    listEnv.costCentre = QStringLiteral("000");
    JournalRowRules::Env journalEnv;
    journalEnv.firm = &dbs.firm();
    journalEnv.tx = &tx;
    journalEnv.dialogs = &dialogs;
    journalEnv.stred = QStringLiteral("000");
    CashDocumentRules::Env cashEnv;
    cashEnv.firm = &dbs.firm();
    cashEnv.tx = &tx;
    cashEnv.dialogs = &dialogs;
    cashEnv.stred = QStringLiteral("000");
    // Positional initializer in the Env's declared order; its fourth pointer is left null here.
    DocumentHeaderLogic::Env headerEnv{&dbs.firm(), &dbs.system(), &tx, nullptr,
                                       QStringLiteral("000"), QStringLiteral("DEMO"),
                                       QStringLiteral("Novák")};

    // Owned for the whole loop. The order must match the Window enum below, because each place
    // indexes this array by its enum value.
    const std::unique_ptr<QWidget> windows[] = {
        std::make_unique<TZaznam_adresar>(),
        std::make_unique<TDkonfigurace>(dialogs, TDkonfigurace::Env{}),
        std::make_unique<TDNavodOtaznicek>(),
        std::make_unique<TZaznam1>(headerEnv),
        std::make_unique<TFPolozkaSpecifikace>(ModuleOpening::LineParams{},
                                               LineEditorLogic::Settings{}),
        std::make_unique<TZaznam_cenik>(listEnv),
        std::make_unique<TFPohyby_IDceniku>(dbs.firm(), tx, QStringLiteral("000"), 2026),
        std::make_unique<Tzaz_denik>(dbs.firm()),
        std::make_unique<Tzaz_int_doklad>(),
        std::make_unique<TFPolozka_interniho_dokladu>(),
        std::make_unique<Tzaz_jdenik>(journalEnv),
        std::make_unique<Tzaz_pokladna>(cashEnv),
    };
    // Positions in windows; adding a window means adding it at the same position in both lists.
    enum Window {
        Address, Settings, QuestionMark, DocumentHeader, DocumentLine, PriceListCard,
        ItemMovements, Journal, InternalDocument, InternalLine, SingleEntryRow, CashDocument
    };
    // The field takes Shift+F1 ("" for a picture alone); the picture is named `picture`
    // ("" where the field has none of its own).
    const struct {
        Window window;
        const char* field;
        const char* picture;
        // UTF-8 topic text, compared exactly with what the link recorded.
        const char* topic;
    } places[] = {
        {Address, "ZPRAVA", "ZPRAVA_help", "MM Adresář a zpráva"},
        {Address, "CENOVA_HLADINA", "CENOVA_HLADINA_help", "MM cenová hladina a její koeficient"},
        {Address, "KOEFICIENT_CENOVE_HLADINY", "KOEFICIENT_CENOVE_HLADINY_help",
         "MM cenová hladina a její koeficient"},
        {Address, "ID_FAKTURACNI_ADRESY", "ID_FAKTURACNI_ADRESY_help",
         "MM Doklady - fakturační a dodací adresa"},
        {Address, "PREFIX_DODAVATELE", "PREFIX_DODAVATELE_help", "MM Jak na dodavatelské kódy"},
        {Settings, "", "Image1", "MM Svázání cen v ceníku"},
        {QuestionMark, "", "Image1", "MM Otazníček"},
        {DocumentHeader, "FIRMA_ID", "FIRMA_ID_help", "MM Adresář a zpráva"},
        {DocumentHeader, "ZAKAZKA", "ZAKAZKA_help", "MM Jak na zakázkovou evidenci"},
        {DocumentHeader, "TEXT_PRED", "TEXT_PRED_help", "MM Doklady a jejich texty"},
        {DocumentHeader, "Button7", "Button7_help", "MM Doklady a speciální poznámky ke zboží"},
        {DocumentHeader, "DOBROPIS_DOKLAD", "DOBROPIS_DOKLAD_help", "MM Jak na dobropisy"},
        {DocumentHeader, "FAKT_FIRMA_ID", "FAKT_FIRMA_ID_help",
         "MM Doklady - fakturační a dodací adresa"},
        {DocumentLine, "DBEdit5", "DBEdit5_help", "MM Jak na zakázkovou evidenci"},
        {DocumentLine, "DBEdit1", "DBEdit1_help", "MM Jak na dobropisy"},
        {DocumentLine, "edit3", "edit3_help", "MM Jak na dodavatelské kódy"},
        {PriceListCard, "TYP_POLOZKY", "TYP_POLOZKY_help", "MM Typy položek v ceníku"},
        {PriceListCard, "DODAVATELSKE_KODY", "DODAVATELSKE_KODY_help",
         "MM Jak na dodavatelské kódy"},
        {PriceListCard, "ID_REMA", "ID_REMA_help", "MM REMA poplatky"},
        {PriceListCard, "DOKLADOVA_POZNAMKA", "DOKLADOVA_POZNAMKA_help",
         "MM Doklady a speciální poznámky ke zboží"},
        {PriceListCard, "INVENTURA_KS", "INVENTURA_KS_help",
         "MM Postup pro provedení fyzické inventury v V-ORKA"},
        {ItemMovements, "DBGrid1", "Image1", "MM Pohyby ID ceník"},
        {Journal, "ZAKAZKA", "ZAKAZKA_help", "MM Jak na zakázkovou evidenci"},
        {InternalDocument, "ZAKAZKA", "ZAKAZKA_help", "MM Jak na zakázkovou evidenci"},
        {InternalLine, "ZAKAZKA", "ZAKAZKA_help", "MM Jak na zakázkovou evidenci"},
        {SingleEntryRow, "ZAKAZKA", "ZAKAZKA_help", "MM Jak na zakázkovou evidenci"},
        {CashDocument, "ZAKAZKA", "ZAKAZKA_help", "MM Jak na zakázkovou evidenci"},
    };
    for (const auto& p : places) {
        QWidget& window = *windows[p.window];
        // The trace names the window class and the field, so a failure points at its place; for
        // picture-only places the field part is empty.
        SCOPED_TRACE(window.metaObject()->className() + std::string(" ") + p.field);
        const QString topic = QString::fromUtf8(p.topic);
        // An empty field string means the place has only a picture, so the keystroke part is
        // skipped.
        if (*p.field) {
            // Found by object name anywhere under the window. A missing name fails the assertion,
            // and ASSERT, being fatal, ends the whole test there.
            auto* field = window.findChild<QWidget*>(QString::fromLatin1(p.field));
            ASSERT_NE(field, nullptr);
            // Cleared before each action, so the expectation sees only this keystroke's topics:
            // exactly one, with no duplicate.
            mainWindow.manuals.clear();
            QTest::keyClick(field, Qt::Key_F1, Qt::ShiftModifier);
            EXPECT_EQ(mainWindow.manuals, QStringList{topic});
        }
        // The picture must be a QAbstractButton so that click() can drive it. Where the picture is
        // not named after a field, as for the item movements and the picture-only windows, its
        // name is Image1.
        auto* picture = window.findChild<QAbstractButton*>(QString::fromLatin1(p.picture));
        ASSERT_NE(picture, nullptr);
        mainWindow.manuals.clear();
        picture->click();
        // Both paths must give the same single topic for every place.
        EXPECT_EQ(mainWindow.manuals, QStringList{topic});
    }
}

}  // namespace
