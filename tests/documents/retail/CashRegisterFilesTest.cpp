/*
 * Checks that CashRegisterFiles fills a receipt form from a MAL document and writes it to the port
 * file in the printer's code page. It also keeps Windows-1250 copies: one per document in the dump
 * folder and one per second in a dated folder. The fixture puts the form and settings in a
 * temporary directory and pins the clock, so names and bytes can be compared exactly. Further
 * tests cover a Latin-2 form, numbers that look like paths, failures that throw, a copy that
 * cannot be written whole, and the closing report read from MAL_UZAVER.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <stdexcept>

#include "../DocumentFixture.h"
#include "documents/retail/CashRegisterFiles.h"
#include "support/FileSizeLimit.h"

namespace {

// A missing file reads as the marker "<missing>", so a failed comparison shows the cause.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A failed open ends only this helper, because ASSERT returns from the void function; the test
    // marks the failure and its caller carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The form in Windows-1250: control codes, header codes, the items marker, a line of "="
// after it (left as it is) and a last line that is never filled.
const QByteArray kForm =
    "#ESC@\r\n\xDA\xE8tenka #I #3\r\n#D\r\n#&\r\n==========\r\nCelkem #C\r\n#FF\r\n";

// The expected receipt with the accented letters of each code page put in.
QByteArray receipt(const char* U, const char* c, const char* Z, const char* t, const char* y,
                   const char* u, const char* n, const char* i, const char* eq) {
    // The form's #ESC@ line comes out as the ESC byte followed by @.
    QByteArray out = "\x1b@\r\n";
    out += QByteArray(U) + c + "tenka 000001 5.3.2026\r\n";
    out += QByteArray(Z) + "lu" + t + "ou" + c + "k" + y + " k" + u + n + "\r\n";
    out += QByteArray("Rohl") + i + "k\r\n";
    // A price of 50 with 21 % VAT is 60.50 a unit, and two units make 121.00.
    out += "       60.50          2     121.00   21%\r\n";
    // The '=' line after the items marker keeps its layout but still goes through the code page,
    // so each case passes its own byte for it.
    for (int k = 0; k < 10; ++k) out += eq;
    // #C fills in the document total, and #FF is left as written.
    out += "\r\nCelkem     121.00\r\n#FF\r\n";
    return out;
}

}  // namespace

class CashRegisterFilesTest : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        addDocument(u"MAL"_qs, u"000001"_qs, u", NAZEV, ZPUSOB_PLATBY, CELKEMKC, ZAKL22, DPH22"_qs,
                    u", 'Žluťoučký kůň', 'Hotově', 121, 100, 21"_qs);
        addLine(u"MAL"_qs, u"000001"_qs, 1, u"2"_qs, u"50"_qs, u"121"_qs, u"21"_qs,
                u", TEXT, CENA_CELKEM"_qs, u", 'Rohlík', 100"_qs);
        writeBytes(formPath(), kForm);
        // The port is an ordinary file in the temporary directory, so each test reads back exactly
        // the bytes that would go to the printer.
        settings = {u"  #j#K #c  #D"_qs, dir.filePath(u"port.txt"_qs), u"LAT2"_qs, u"WIN"_qs,
                    formPath()};
        QDir().mkpath(dumpDir());
    }
    QString formPath() const { return dir.filePath(u"mprodej.for"_qs); }
    QString dumpDir() const { return dir.filePath(u"DUMP"_qs); }
    CashRegisterFiles files() {
        // The dump folder holds the latest copy of each document; the dated copies go under the
        // last path, in Data/MAL doklady.
        CashRegisterFiles f(firm(), *tx, centre(), dumpDir(), dir.path());
        // A fixed clock makes the dated copy names predictable; tests move `now` to get a new
        // name.
        f.setClock([this] { return now; });
        return f;
    }

    // Removed with everything in it when the fixture is destroyed.
    QTemporaryDir dir;
    CashRegisterSettings settings;
    QDateTime now{QDate(2026, 3, 5), QTime(14, 5, 9)};
};

TEST_F(CashRegisterFilesTest, ReceiptBytesPerPrinterCodePage) {
    struct Case {
        const char* page;
        QByteArray expected;
    };
    const Case cases[] = {
        {"WIN1250", receipt("\xDA", "\xE8", "\x8E", "\x9D", "\xFD", "\xF9", "\xF2", "\xED", "=")},
        {"LAT2", receipt("\xE9", "\x9F", "\xA6", "\x9C", "\xEC", "\x85", "\xE5", "\xA1", "\xCD")},
        {"KAM", receipt("\x97", "\x87", "\x92", "\x9F", "\x98", "\x96", "\xA4", "\xA1", "=")},
        {"OFF", receipt("U", "C", "Z", "T", "Y", "U", "N", "I", "=")},
    };
    for (const Case& c : cases) {
        settings.printerCodePage = QString::fromLatin1(c.page);
        // The port file holds exactly one receipt after each case, so the read below compares only
        // that case's bytes.
        EXPECT_FALSE(files().ZapisPokladniUctenku(u"MAL"_qs, u"000001"_qs, settings));
        EXPECT_EQ(readAll(settings.port), c.expected) << c.page;
    }
}

TEST_F(CashRegisterFilesTest, CopiesAreWindows1250AndOnePerSecond) {
    const QByteArray windows =
        receipt("\xDA", "\xE8", "\x8E", "\x9D", "\xFD", "\xF9", "\xF2", "\xED", "=");
    files().ZapisPokladniUctenku(u"MAL"_qs, u"000001"_qs, settings);
    files().ZapisPokladniUctenku(u"MAL"_qs, u"000001"_qs, settings);
    // The dump copy is one file per document, overwritten on each write, and is in Windows-1250
    // whatever the settings' code pages.
    EXPECT_EQ(readAll(QDir(dumpDir()).filePath(u"MAL-000001.txt"_qs)), windows);
    const QDir copies(dir.filePath(u"Data/MAL doklady"_qs));
    // Both writes fell in the same second, so they share one dated name.
    EXPECT_EQ(copies.entryList(QDir::Files), QStringList{u"MAL-000001 5_3_2026 14_05_09.txt"_qs});
    EXPECT_EQ(readAll(copies.filePath(u"MAL-000001 5_3_2026 14_05_09.txt"_qs)), windows);
    // One second later the name differs and a second dated copy appears.
    now = now.addSecs(1);
    files().ZapisPokladniUctenku(u"MAL"_qs, u"000001"_qs, settings);
    EXPECT_EQ(copies.entryList(QDir::Files).size(), 2);
}

TEST_F(CashRegisterFilesTest, Latin2FormIsReadAsLatin2) {
    // A two-line form in Latin-2 bytes with no date code. Read as Latin-2 and printed in
    // Windows-1250, its header comes out as the same bytes kForm starts with.
    writeBytes(formPath(), "\xE9\x9Ftenka #I\r\n\xCD\xCD\r\n");
    settings.formCodePage = u"LAT2"_qs;
    settings.printerCodePage = u"WIN1250"_qs;
    files().ZapisPokladniUctenku(u"MAL"_qs, u"000001"_qs, settings);
    EXPECT_EQ(readAll(settings.port), QByteArray("\xDA\xE8tenka 000001\r\n==\r\n"));
}

TEST_F(CashRegisterFilesTest, NamesFromNumbersStayInTheirFolders) {
    // The number's slashes become underscores in the copy's name, so nothing is written outside
    // the dump folder.
    addDocument(u"MAL"_qs, u"../../x"_qs);
    files().ZapisPokladniUctenku(u"MAL"_qs, u"../../x"_qs, settings);
    EXPECT_TRUE(QFile::exists(QDir(dumpDir()).filePath(u"MAL-.._.._x.txt"_qs)));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"x.txt"_qs)));
}

TEST_F(CashRegisterFilesTest, FailuresThrowAndKeepTheCopies) {
    // An unopenable port throws, yet the dump copy has already been written and stays.
    settings.port = dir.filePath(u"no/such/port"_qs);
    EXPECT_THROW(files().ZapisPokladniUctenku(u"MAL"_qs, u"000001"_qs, settings),
                 std::runtime_error);
    EXPECT_TRUE(QFile::exists(QDir(dumpDir()).filePath(u"MAL-000001.txt"_qs)));
    // A missing form throws as well.
    settings.formFile = dir.filePath(u"missing.for"_qs);
    EXPECT_THROW(files().ZapisPokladniUctenku(u"MAL"_qs, u"000001"_qs, settings),
                 std::runtime_error);
}

// A copy that cannot be written whole (a full disk) leaves the previous receipt as it was and
// says that the disk is full.
TEST_F(CashRegisterFilesTest, ACopyIsWrittenWholeOrNotAtAll) {
    files().ZapisPokladniUctenku(u"MAL"_qs, u"000001"_qs, settings);
    const QString copy = QDir(dumpDir()).filePath(u"MAL-000001.txt"_qs);
    const QByteArray before = readAll(copy);
    QByteArray longer = kForm;
    // Twenty extra lines make the new receipt longer than the limit set below.
    for (int i = 0; i < 20; ++i) longer += "#D #I\r\n";
    writeBytes(formPath(), longer);
    {
        // While `disk` is in scope, writing a file past the old copy's size plus 10 bytes fails.
        const FileSizeLimit disk(rlim_t(before.size() + 10));
        try {
            files().ZapisPokladniUctenku(u"MAL"_qs, u"000001"_qs, settings);
            ADD_FAILURE() << "written past the full disk";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).endsWith(u"nelze zapsat: na disku není dost místa."_qs))
                << e.what();
        }
    }
    // The old copy is unchanged, and no other file, hidden ones included, is left behind in the
    // dump folder.
    EXPECT_EQ(readAll(copy), before);
    EXPECT_EQ(QDir(dumpDir()).entryList(QDir::Files | QDir::Hidden), QStringList{u"MAL-000001.txt"_qs});
}

TEST_F(CashRegisterFilesTest, ClosingReportFromTheStoredClosing) {
    // The table is cleared, so only the two rows inserted here exist.
    run(u"delete from MAL_UZAVER"_qs);
    run(u"insert into MAL_UZAVER (CISLO_DOKLADU, STRED, ID_SKLAD, DATUM, POSLEDNI_DOKLAD_MAL, "
        "TRZBA_HOTOVE, TRZBA_KARTOU, UHRADA_DOKLADU, ODVOD_HOTOVE, ODVOD_BANKOU, KONCOVY_STAV, "
        "VYSTAVIL) values ('000002', '001', '01', '2026-03-05', '000001', 1500.5, 200, 0, 300, "
        "1000, 300.5, 'Novák')"_qs);
    // Another warehouse of the centre holding the same number is not this closing.
    run(u"insert into MAL_UZAVER (CISLO_DOKLADU, STRED, ID_SKLAD, DATUM, POSLEDNI_DOKLAD_MAL, "
        "TRZBA_HOTOVE, TRZBA_KARTOU, UHRADA_DOKLADU, ODVOD_HOTOVE, ODVOD_BANKOU, KONCOVY_STAV, "
        "VYSTAVIL) values ('000002', '001', '00', '2026-03-09', '000007', 9, 9, 0, 9, 9, 9, "
        "'Jiná')"_qs);
    const QString form = dir.filePath(u"UZA.FOR"_qs);
    // #I, #D and #L take the closing number, its date and the last receipt number; the second line
    // lists the amounts and ends with #J, the issuer.
    writeBytes(form, "UZA-#I #D #L\r\n#H/#K/#U/#0/#1/#2/#3/#J\r\n#FF\r\n");
    settings.printerCodePage = u"WIN1250"_qs;
    // Warehouse 01 picks the first row, not the 00 row with the same number; the third argument
    // 100 fills #0.
    files().ZapisUzaverkuMAL(u"000002"_qs, u"01"_qs, u"100"_qs, form, settings);
    // Amounts print with a decimal comma and no trailing zeros, so 1500.5 comes out as 1500,5 and
    // 300 as 300. The issuer's name goes out in Windows-1250.
    EXPECT_EQ(
        readAll(settings.port),
        QByteArray("UZA-000002 5.3.2026 000001\r\n1500,5/200/0/100/1000/300/300,5/Nov\xE1k\r\n"
                   "#FF\r\n"));
    // The report also leaves a dump copy named after the closing number with the UZA prefix.
    EXPECT_TRUE(QFile::exists(QDir(dumpDir()).filePath(u"UZA-000002.txt"_qs)));
}
