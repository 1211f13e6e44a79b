/*
 * Drives record windows of several modules over rows of their own tables by typing keys into their
 * fields. It checks length limits, required-field and used-key messages, and how ID fields take
 * their text. The fixture empties four tables and adds one VFA and one PFA document. row builds a
 * dataset over a table, either as a new row or in edit state, and documentWindow builds a document
 * header window. edit shows a window modally over a row while a zero-delay timer runs the test's
 * keystrokes inside it and then rejects the window if it is still open.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "books_double/ui/Tzaz_dvztah.h"
#include "books_double/ui/Tzaz_osnova.h"
#include "documents/DocumentFixture.h"
#include "documents/ui/TZaznam1.h"
#include "money/ui/Tzaz_banka.h"
#include "money/ui/Tzaz_prikaz.h"
#include "platform/db/Dataset.h"
#include "platform/db/UpdateSql.h"
#include "shell/masterdata/ui/TZaznam_adresar.h"
#include "stock/ui/TZaznam_cenik.h"

namespace {

// The record windows of several modules over rows of their own tables, typed into by keys as
// a user types.
class RecordWindowFieldsTest : public DocumentFixture {
protected:
    // The tables are emptied so the counts at the end see only this test's saves; the two
    // documents give the VFA and PFA cases a stored header to edit.
    void SetUp() override {
        DocumentFixture::SetUp();
        run("delete from BANKA");
        run("delete from OSNOVA");
        run("delete from PRIKAZ");
        run("delete from CENIK");
        addDocument("VFA", "00001");
        addDocument("PFA", "00001");
    }

    // The row of `table` being edited: a new one, or the first of `where` in edit state.
    db::Dataset& row(const QString& table, const QStringList& keys, const QString& where = {}) {
        // Kept in rows_, so the reference returned stays valid while later calls push more
        // datasets; the vector holds pointers, and their targets never move.
        rows_.push_back(std::make_unique<db::Dataset>(firm(), *tx));
        db::Dataset& r = *rows_.back();
        r.setUpdateSql(db::UpdateSql::forTable(firm(), table, keys));
        r.setSelectSql(QStringLiteral("select * from ") + table +
                       (where.isEmpty() ? QString() : QStringLiteral(" where ") + where));
        r.open();
        // An empty where appends a new row; otherwise the first selected row is put in edit state.
        if (where.isEmpty())
            r.append();
        else
            r.edit();
        return r;
    }
    // The window of a document kind over its stored header.
    std::unique_ptr<TZaznam0> documentWindow() {
        // The same window type serves VFA and PFA here; the cases tell them apart only by the
        // header row it is shown over.
        return std::make_unique<TZaznam1>(DocumentHeaderLogic::Env{
            &firm(), &system(), tx.get(), &rates, centre(), "DEMO", "Novák", Decimal::fromRaw(500'000)});
    }
    // Runs `inside` while the window is shown over the row; whether it was saved.
    static bool edit(TZaznam0& window, db::Dataset& row, const std::function<void()>& inside) {
        // The timer fires once editRow's modal loop runs. Rejecting afterwards ends the loop
        // whenever inside left the window open, so editRow always returns.
        QTimer::singleShot(0, [&] {
            inside();
            if (window.isVisible()) window.reject();
        });
        // Blocks until the window closes; inside runs only during that time.
        return window.editRow(row);
    }
    static QLineEdit* field(TZaznam0& window, const char* column) {
        // Searches only the window body's line edits, comparing object names case-insensitively,
        // and gives nullptr when none matches.
        for (QLineEdit* e : window.body()->findChildren<QLineEdit*>())
            if (e->objectName().compare(QLatin1String(column), Qt::CaseInsensitive) == 0) return e;
        return nullptr;
    }

    std::vector<std::unique_ptr<db::Dataset>> rows_;
};

// Key columns of DOKLADY, used to write document headers back.
const QStringList kDocumentKey{"STRED", "DOKLAD_TYP", "CISLO_DOKLADU", "ROK"};

// Every edit of a record window takes at most its column's characters, whichever window
// binds it: what is typed beyond them never reaches the database's own message.
TEST_F(RecordWindowFieldsTest, EveryEditTakesAtMostItsColumnsLength) {
    struct Case {
        const char* window;
        std::function<std::unique_ptr<TZaznam0>()> make;
        std::function<db::Dataset&()> row;
        const char* column;
        int length;
    };
    const Case cases[] = {
        {"VFA", [&] { return documentWindow(); },
         [&]() -> db::Dataset& { return row("DOKLADY", kDocumentKey, "DOKLAD_TYP = 'VFA'"); },
         "FIRMA_ID", 8},
        {"VFA", [&] { return documentWindow(); },
         [&]() -> db::Dataset& { return row("DOKLADY", kDocumentKey, "DOKLAD_TYP = 'VFA'"); },
         "TYP_DOKLADU", 3},
        {"PFA", [&] { return documentWindow(); },
         [&]() -> db::Dataset& { return row("DOKLADY", kDocumentKey, "DOKLAD_TYP = 'PFA'"); },
         "FIRMA_ID", 8},
        {"PFA", [&] { return documentWindow(); },
         [&]() -> db::Dataset& { return row("DOKLADY", kDocumentKey, "DOKLAD_TYP = 'PFA'"); },
         "UCTO_PREDKONTACE", 10},
        {"bank line", [] { return std::make_unique<Tzaz_banka>(); },
         [&]() -> db::Dataset& { return row("BANKA", {"NAS_UCET", "ID"}); }, "PREDKONTACE", 10},
        {"address", [] { return std::make_unique<TZaznam_adresar>(); },
         [&]() -> db::Dataset& { return row("ADRESAR", {"STRED", "ID"}); }, "ICO", 15},
        {"payment order", [] { return std::make_unique<Tzaz_prikaz>(); },
         [&]() -> db::Dataset& { return row("PRIKAZ", {"STRED", "CISLO"}); }, "KOD_BANKY", 10},
    };
    // Each case builds its own window and then its own row.
    for (const Case& c : cases) {
        std::unique_ptr<TZaznam0> w = c.make();
        db::Dataset& r = c.row();
        edit(*w, r, [&] {
            QLineEdit* e = field(*w, c.column);
            ASSERT_NE(e, nullptr) << c.window << ' ' << c.column;
            // Cleared first, so the stored text does not use up the limit before typing.
            e->clear();
            // The 26 letters are typed one by one, and the edit keeps only the first length of
            // them; FIRMA_ID with 8 keeps "ABCDEFGH".
            QTest::keyClicks(e, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
            EXPECT_EQ(e->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ").left(c.length))
                << c.window << ' ' << c.column;
        });
    }
}

// A save refused for a field the user left empty or a key already used says so in Czech
// alone, naming the field by its caption, and the window stays open over what was typed.
TEST_F(RecordWindowFieldsTest, ARequiredFieldOrAUsedKeyIsSaidInCzechAlone) {
    // One account, 311.0000, already exists for the used-key case below.
    run("insert into OSNOVA (ID, NAZEV, TYP) values ('311.0000', 'Odběratelé', 'A')");
    struct Case {
        const char* window;
        std::function<std::unique_ptr<TZaznam0>()> make;
        std::function<db::Dataset&()> row;
        std::vector<std::pair<const char*, const char*>> typed;
        const char* said;
    };
    const auto bankLine = [&]() -> db::Dataset& { return row("BANKA", {"NAS_UCET", "ID"}); };
    const auto order = [&]() -> db::Dataset& {
        // Centre, number and due date are filled in beforehand, so the typed fields alone decide
        // which required field is missing.
        db::Dataset& r = row("PRIKAZ", {"STRED", "CISLO"});
        r.setField("STRED", "001");
        r.setField("CISLO", 1);
        r.setField("SPLATNOST", QDate(2026, 3, 5));
        return r;
    };
    const auto account = [&]() -> db::Dataset& { return row("OSNOVA", {"ID"}); };
    const auto address = [&]() -> db::Dataset& {
        db::Dataset& r = row("ADRESAR", {"STRED", "ID"});
        r.setField("STRED", "001");
        return r;
    };
    // In the second case "abc" is typed into DATUM, and the date is still reported as empty.
    const Case cases[] = {
        {"bank line", [] { return std::make_unique<Tzaz_banka>(); }, bankLine,
         {{"DATUM", "5.3.2026"}, {"CASTKA", "100"}, {"ID", "B1/1"}},
         "Pole \"Účet\" nesmí být prázdné"},
        {"payment order", [] { return std::make_unique<Tzaz_prikaz>(); }, order,
         {{"DATUM", "abc"}, {"UCET", "19-2000145399"}}, "Pole \"Datum\" nesmí být prázdné"},
        {"payment order", [] { return std::make_unique<Tzaz_prikaz>(); }, order,
         {{"DATUM", "5.3.2026"}}, "Pole \"Účet\" nesmí být prázdné"},
        {"account", [] { return std::make_unique<Tzaz_osnova>(); }, account,
         {{"ID", "312.0000"}, {"NAZEV", "Smenky"}}, "Pole \"Typ\" nesmí být prázdné"},
        {"address", [] { return std::make_unique<TZaznam_adresar>(); }, address,
         {{"NAZEV", "Bez ID"}}, "Pole \"ID\" nesmí být prázdné"},
        {"account", [] { return std::make_unique<Tzaz_osnova>(); },
         [&]() -> db::Dataset& {
             db::Dataset& r = account();
             r.setField("TYP", "A");
             return r;
         },
         {{"ID", "311.0000"}}, "Pole pro KEY(ID) je již použito - prosím opravte"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TZaznam0> w = c.make();
        db::Dataset& r = c.row();
        dialogs.clear();
        bool stayedOpen = false;
        // edit returning false means the window did not save the row.
        EXPECT_FALSE(edit(*w, r, [&] {
            for (const auto& [column, keys] : c.typed) {
                QLineEdit* e = field(*w, column);
                ASSERT_NE(e, nullptr) << c.window << ' ' << column;
                QTest::keyClicks(e, QString::fromUtf8(keys));
            }
            // OK is clicked inside the modal run; the window is still visible afterwards only if
            // the save was refused.
            w->okButton()->click();
            stayedOpen = w->isVisible();
        })) << c.window;
        EXPECT_TRUE(stayedOpen) << c.window;
        ASSERT_FALSE(dialogs.texts().isEmpty()) << c.window;
        // Only the last message counts, and it must equal the Czech text exactly, with the field's
        // caption in quotes.
        EXPECT_EQ(dialogs.texts().last(), QString::fromUtf8(c.said)) << c.window;
    }
    // No case saved anything: the bank and order tables stay empty, and the accounts hold only the
    // one inserted at the start.
    EXPECT_EQ(scalar("select count(*) from BANKA").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from PRIKAZ").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from OSNOVA").toInt(), 1);
}

// Every ID field takes only what an ID may hold, as the invoice's partner ID does (a blank
// becomes "_", letters capitals), so an address saved in the address book is found by the
// invoice's partner ID typed the same way.
TEST_F(RecordWindowFieldsTest, EveryIdFieldTakesWhatAnIdMayHold) {
    struct Case {
        const char* window;
        std::function<std::unique_ptr<TZaznam0>()> make;
        const char* table;
        QStringList keys;
        const char* column;
    };
    // Only the price list window takes this environment.
    ListWindowEnv listEnv;
    listEnv.firm = &firm();
    listEnv.system = &system();
    listEnv.tx = tx.get();
    listEnv.costCentre = centre();
    const Case cases[] = {
        {"address", [] { return std::make_unique<TZaznam_adresar>(); }, "ADRESAR", {"STRED", "ID"}, "ID"},
        {"address", [] { return std::make_unique<TZaznam_adresar>(); }, "ADRESAR", {"STRED", "ID"},
         "ID_FAKTURACNI_ADRESY"},
        {"posting template", [] { return std::make_unique<Tzaz_dvztah>(); }, "VZTAH", {"ID"}, "ID"},
        {"price list", [&] { return std::make_unique<TZaznam_cenik>(listEnv); }, "CENIK",
         {"STRED", "ID_SKLAD", "ID"}, "ID"},
        {"account", [] { return std::make_unique<Tzaz_osnova>(); }, "OSNOVA", {"ID"}, "ID"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TZaznam0> w = c.make();
        db::Dataset& r = row(QString::fromLatin1(c.table), c.keys);
        edit(*w, r, [&] {
            QLineEdit* e = field(*w, c.column);
            ASSERT_NE(e, nullptr) << c.window << ' ' << c.column;
            // Typed in lower case with a blank; every ID edit must turn the blank into "_" and the
            // letters into capitals.
            QTest::keyClicks(e, QStringLiteral("adresa a"));
            EXPECT_EQ(e->text(), QStringLiteral("ADRESA_A")) << c.window << ' ' << c.column;
        });
    }

    // A real save through the address book, with the centre set on the window; the saved ID is
    // then read back from the database.
    TZaznam_adresar book;
    book.setCostCentre(centre());
    db::Dataset& address = row("ADRESAR", {"STRED", "ID"});
    EXPECT_TRUE(edit(book, address, [&] {
        QTest::keyClicks(field(book, "ID"), QStringLiteral("adresa a"));
        QTest::keyClicks(field(book, "NAZEV"), QStringLiteral("Adresa A"));
        book.okButton()->click();
    })) << dialogs.texts().join(u'|').toStdString();
    // Trimmed, because the stored ID may be padded.
    EXPECT_EQ(scalar("select ID from ADRESAR where NAZEV = 'Adresa A'").toString().trimmed(), "ADRESA_A");
    std::unique_ptr<TZaznam0> invoice = documentWindow();
    db::Dataset& header = row("DOKLADY", kDocumentKey, "DOKLAD_TYP = 'VFA'");
    edit(*invoice, header, [&] {
        // After focusing and typing, DBEdit3Exit is called directly; the name field must then show
        // the saved address's name, found by the ID typed the same way.
        field(*invoice, "FIRMA_ID")->setFocus();
        QTest::keyClicks(field(*invoice, "FIRMA_ID"), QStringLiteral("adresa a"));
        static_cast<TZaznam1&>(*invoice).DBEdit3Exit();
        EXPECT_EQ(field(*invoice, "NAZEV")->text(), "Adresa A");
    });
}

// A bank line's template of ten characters, longer than any template's key, is said not to
// exist; emptied after that refusal, the field is saved empty and no longer checked.
TEST_F(RecordWindowFieldsTest, ABankLinesTemplateIsCheckedAsTheFieldHoldsIt) {
    // Ten characters fill PREDKONTACE to its limit from the length test, and no template with that
    // key exists, so the first OK is refused.
    Tzaz_banka w;
    db::Dataset& line = row("BANKA", {"NAS_UCET", "ID"});
    QStringList said;
    EXPECT_TRUE(edit(w, line, [&] {
        for (const auto& [column, keys] :
             {std::pair{"NAS_UCET", "2000145399/0800"}, std::pair{"MENA", "CZK"}, std::pair{"DATUM", "5.3.2026"},
              std::pair{"ID", "B1/1"}, std::pair{"CASTKA", "100"}, std::pair{"PREDKONTACE", "ABCDEFGHIJ"}})
            QTest::keyClicks(field(w, column), QString::fromLatin1(keys));
        // The first click is refused and its messages are kept; the field is then emptied and the
        // second click saves, so edit returns true.
        w.okButton()->click();
        said = dialogs.texts();
        field(w, "PREDKONTACE")->clear();
        w.okButton()->click();
    }));
    // Exactly one message in total, from the refused first save; the empty second save adds none.
    EXPECT_EQ(said, QStringList{QStringLiteral("Předkontace musí exitovat")});
    // The saved line's template is null, read as "-".
    EXPECT_EQ(scalar("select coalesce(PREDKONTACE, '-') from BANKA").toString(), "-");
}

}  // namespace
