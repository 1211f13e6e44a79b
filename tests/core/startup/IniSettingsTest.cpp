/*
 * Tests reading and writing VORKA.INI in the program folder. ReadIni loads either the [Data] part
 * (folders and database login) or the module settings into global structures such as Akt_program
 * and the module parameter sets. WriteIni writes the module settings back in Windows-1250 and
 * leaves [Data] as it was. The fixture points the program paths at a fresh temporary folder and
 * resets the globals before and after each test, since all tests share them. Cases cover defaults
 * for a missing file, clamping and fallback of bad values, key case, the author mark and reported
 * failures.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/files/IniFile.h"
#include "core/startup/IniSettings.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "platform/textcodec/TextCodec.h"

namespace {

class IniSettingsTest : public ::testing::Test {
protected:
    // Globals are reset first and paths set afterwards, so each test starts from defaults rooted
    // in its own folder.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Akt_program = {};
        ResetModuleSettings();
        InitProgramPaths(dir.path());
    }
    void TearDown() override {
        Akt_program = {};
        ResetModuleSettings();
    }

    // Program folder with a trailing slash, the base every default path is compared with.
    QString exe() const { return dir.path() + u'/'; }

    // Writes VORKA.INI in the program folder in Windows-1250.
    void writeIni(const QString& text) {
        QFile f(exe() + QStringLiteral("VORKA.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // ReadIni expects this encoding, so Czech key names written here read back.
        f.write(TextCodec::encode(text, CodePage::Windows1250));
    }
    QByteArray iniBytes() {
        QFile f(exe() + QStringLiteral("VORKA.INI"));
        // Gives empty bytes when the file is absent.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

// Without the file, the [Data] part gives defaults under the program folder and creates the DUMP
// folder. Reading the modules then replaces the values set before it with defaults, and neither
// read creates the file.
TEST_F(IniSettingsTest, MissingFileGivesDefaults) {
    ReadIni(IniPart::Data);
    EXPECT_EQ(Akt_program.datadir, exe() + QStringLiteral("Data/"));
    EXPECT_EQ(Akt_program.basedir, exe());
    EXPECT_EQ(Akt_program.dbuser, QStringLiteral("sysdba"));
    EXPECT_EQ(Akt_program.dbpassword, QStringLiteral("quillpost"));
    EXPECT_EQ(Akt_program.dumpdir, exe() + QStringLiteral("DUMP"));
    EXPECT_TRUE(QDir(Akt_program.dumpdir).exists());

    Malo_params.Cena_pismeno = 1;
    Sklad_params.Vydej_do_zaporu = false;
    Velikost_pisma = 12;
    ReadIni(IniPart::Modules);
    EXPECT_EQ(Malo_params.Cena_pismeno, 4);
    EXPECT_EQ(Malo_params.specline2, QStringLiteral("  #j#K #c  #D"));
    EXPECT_EQ(Malo_params.filename_for, exe() + QStringLiteral("mprodej.for"));
    EXPECT_EQ(Malo_params.port_tiskarna, QStringLiteral("LPT1:"));
    // Decimal::fromRaw takes a scaled integer. A later case writes fromRaw(1000000) as "1" and
    // fromRaw(100000) as "0,1", so this default of fromRaw(500000) is 0.5.
    EXPECT_EQ(Odbyt_zaokrouhleni, Decimal::fromRaw(500000));
    EXPECT_EQ(Odbyt_params.Obvykla_splatnost, 14);
    EXPECT_EQ(Odbyt_params.Uzaverka_DPH, QStringLiteral("01.01.2000"));
    EXPECT_TRUE(Sklad_params.Vydej_do_zaporu);
    EXPECT_EQ(Sklad_params.Zaokrouhleni_svazani, Decimal(1));
    EXPECT_EQ(Velikost_pisma, 10);
    EXPECT_TRUE(Cele_radky);
    EXPECT_FALSE(QFile::exists(exe() + QStringLiteral("VORKA.INI")));
}

// NET sets the data folder and the login keys set the database user. BASE moves the base, PTS and
// DUMP folders once SetBaseFolders runs after ReadIni.
TEST_F(IniSettingsTest, DataSectionMovesFolders) {
    struct Case {
        const char* base;
        QString basedir, ptsdir, dumpdir;
    };
    const QString other = dir.path() + QStringLiteral("/jinde");
    const Case cases[] = {
        // A base without a trailing "/" is a prefix: the folder names are glued to it.
        {"jinde", other, other + QStringLiteral("PTS"), other + QStringLiteral("/DUMP")},
        {"jinde/", other + u'/', other + QStringLiteral("/PTS"), other + QStringLiteral("/DUMP")},
        // An empty BASE keeps the program folder, and DUMP stays under it.
        {"", exe(), exe() + QStringLiteral("PTS"), exe() + QStringLiteral("DUMP")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        // Paths are reset each round so one case's BASE does not carry into the next.
        InitProgramPaths(dir.path());
        // An empty case string leaves BASE empty instead of pointing it into the temporary folder.
        const QString base = *c.base ? dir.path() + u'/' + QString::fromUtf8(c.base) : QString();
        writeIni(QStringLiteral("[Data]\r\nNET=server:/srv/data/\r\nusername=UCETNI\r\n"
                                "password=tajne\r\nBASE=") +
                 base + QStringLiteral("\r\n"));
        ReadIni(IniPart::Data);
        SetBaseFolders();
        EXPECT_EQ(Akt_program.datadir, QStringLiteral("server:/srv/data/"));
        EXPECT_EQ(Akt_program.dbuser, QStringLiteral("UCETNI"));
        EXPECT_EQ(Akt_program.dbpassword, QStringLiteral("tajne"));
        EXPECT_EQ(Akt_program.basedir, c.basedir);
        EXPECT_EQ(Akt_program.ptsdir, c.ptsdir);
        EXPECT_EQ(Akt_program.dumpdir, c.dumpdir);
        // Every case's dump folder exists afterwards, so setting the folders creates it.
        EXPECT_TRUE(QDir(c.dumpdir).exists());
    }
}

// Font size is clamped to 8..16 and refresh to 0..1000. Text that does not parse keeps the default
// (font 10, payment term 14, rounding 0.5, issue below zero true), while an empty refresh reads 0.
// Keys match in any letter case, and decimals take a comma.
TEST_F(IniSettingsTest, ClampsAndBrokenValues) {
    struct Case {
        const char* text;
        int font, refresh, splatnost;
        Decimal rounding;
        bool vydej;
    };
    const Case cases[] = {
        {"Velikost_Písma=40\nRefreshDatapohled=5000\n", 16, 1000, 14, Decimal::fromRaw(500000),
         true},
        {"Velikost_Písma=3\nRefreshDatapohled=-5\n", 8, 0, 14, Decimal::fromRaw(500000), true},
        {"velikost_písma=12\nREFRESHDATAPOHLED=30\n[Odbyt]\nObvyklá_splatnost=30\n"
         "Zaokrouhleni_celkem=0,1\n[Sklad]\nVýdej_do_záporu=0\n",
         12, 30, 30, Decimal::fromRaw(100000), false},
        {"Velikost_Písma=velké\nRefreshDatapohled=\n[Odbyt]\nObvyklá_splatnost=14 dní\n"
         "Zaokrouhleni_celkem=půl\n[Sklad]\nVýdej_do_záporu=ano\n",
         10, 0, 14, Decimal::fromRaw(500000), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each text goes under [Obecne], and its own headers switch sections after that.
        writeIni(QStringLiteral("[Obecne]\n") + QString::fromUtf8(c.text));
        ReadIni(IniPart::Modules);
        EXPECT_EQ(Velikost_pisma, c.font);
        EXPECT_EQ(RefreshDatapohled, c.refresh);
        EXPECT_EQ(Odbyt_params.Obvykla_splatnost, c.splatnost);
        EXPECT_EQ(Odbyt_zaokrouhleni, c.rounding);
        EXPECT_EQ(Sklad_params.Vydej_do_zaporu, c.vydej);
    }
}

// The author's installation is marked by hand with [Obecne] Autor=1; the program keeps the
// mark when it writes its settings and never adds it.
TEST_F(IniSettingsTest, AuthorsInstallationIsMarkedByHand) {
    const struct {
        const char* text;
        bool author;
    } cases[] = {{"[Obecne]\nAutor=1\n", true}, {"[Obecne]\nautor=1\n", true},
                 {"[Obecne]\nAutor=2\n", false}, {"[Obecne]\nAutor=ano\n", false},
                 {"[Odbyt]\nAutor=1\n", false}};
    for (const auto& c : cases) {
        writeIni(QString::fromUtf8(c.text));
        ReadIni(IniPart::Modules);
        EXPECT_EQ(Autor, c.author) << c.text;
    }
    writeIni(QStringLiteral("[Obecne]\nAutor=1\n"));
    ReadIni(IniPart::Modules);
    // Writing keeps a mark read from the file, so reading again sets Autor even after it is
    // cleared.
    ASSERT_TRUE(WriteIni());
    Autor = false;
    ReadIni(IniPart::Modules);
    EXPECT_TRUE(Autor);
    writeIni(QStringLiteral("[Obecne]\n"));
    ReadIni(IniPart::Modules);
    ASSERT_TRUE(WriteIni());
    // With no mark read, the written file gains no Autor key.
    EXPECT_FALSE(IniFile(IniFilePath()).hasKey(QStringLiteral("Obecne"), QStringLiteral("Autor")));
    Autor = false;
}

// Writes a known file, changes several settings, then checks the raw bytes, the key count per
// section and a full reread.
TEST_F(IniSettingsTest, WriteIniRoundTripsInWindows1250) {
    writeIni(QStringLiteral("[Data]\r\npassword=tajne\r\n[Obecne]\r\nRefreshDatapohled=7\r\n"));
    ReadIni(IniPart::Modules);
    EXPECT_EQ(RefreshDatapohled, 7);

    Odbyt_params.Uzaverka_DPH = QStringLiteral("31.12.2025");
    Odbyt_zaokrouhleni = Decimal::fromRaw(1000000);
    Sklad_params.Zaokrouhleni_svazani = Decimal::fromRaw(100000);
    Sklad_params.Pouzivat_UKOD2 = true;
    Sklad_params.Vydej_do_zaporu = false;
    Malo_params.specline2 = QStringLiteral("  #j #D  ");
    Pokladna2_params.Pokladna_ID2 = QStringLiteral("Pokladna č. 1");
    RefreshDatapohled = 60;
    ASSERT_TRUE(WriteIni());

    const QByteArray bytes = iniBytes();
    // Key names with Czech letters are written as single Windows-1250 bytes.
    EXPECT_TRUE(bytes.contains("Uz\xE1v\xECrka_DPH=31.12.2025")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("Pou\x9E\xEDvat_UKOD2=1"));
    // A whole amount is written without decimals and a fraction with a comma, each line ending in
    // CRLF.
    EXPECT_TRUE(bytes.contains("Zaokrouhleni_celkem=1\r\n"));
    EXPECT_TRUE(bytes.contains("Zaokrouhleni_svazani=0,1\r\n"));
    // The refresh key is written with this letter case, although it was read from a differently
    // cased key.
    EXPECT_TRUE(bytes.contains("\r\nRefreshdatapohled=60\r\n"));
    EXPECT_TRUE(bytes.contains("password=tajne")) << "[Data] is kept as it was";

    const IniFile ini(exe() + QStringLiteral("VORKA.INI"));
    for (const char* section : {"Maloobchod", "Odbyt", "Sklad", "Obecne", "Ucto2"})
        EXPECT_TRUE(ini.sections().contains(QString::fromLatin1(section)));
    // These counts pin the full set of keys each section writes.
    EXPECT_EQ(ini.keys(QStringLiteral("Maloobchod")).size(), 10);
    EXPECT_EQ(ini.keys(QStringLiteral("Odbyt")).size(), 8);
    EXPECT_EQ(ini.keys(QStringLiteral("Sklad")).size(), 11);
    EXPECT_EQ(ini.keys(QStringLiteral("Obecne")).size(), 5);
    EXPECT_EQ(ini.keys(QStringLiteral("Ucto2")).size(), 2);

    // Reset before rereading, so every checked value must come from the file.
    ResetModuleSettings();
    ReadIni(IniPart::Modules);
    EXPECT_EQ(Odbyt_params.Uzaverka_DPH, QStringLiteral("31.12.2025"));
    EXPECT_EQ(Odbyt_zaokrouhleni, Decimal(1));
    EXPECT_EQ(Sklad_params.Zaokrouhleni_svazani, Decimal::fromRaw(100000));
    EXPECT_TRUE(Sklad_params.Pouzivat_UKOD2);
    EXPECT_FALSE(Sklad_params.Vydej_do_zaporu);
    EXPECT_EQ(Malo_params.specline2, QStringLiteral("  #j #D  "));
    EXPECT_EQ(Pokladna2_params.Pokladna_ID2, QStringLiteral("Pokladna č. 1"));
    EXPECT_EQ(RefreshDatapohled, 60);
}

// Keys with Czech letters match when the file is in Windows-1250.
TEST_F(IniSettingsTest, CzechKeysAreReadInWindows1250) {
    QFile f(exe() + QStringLiteral("VORKA.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(TextCodec::encode(u"[Obecne]\nVelikost_Písma=12\n[Odbyt]\nObvyklá_splatnost=21\n",
                              CodePage::Windows1250));
    f.close();
    ReadIni(IniPart::Modules);
    EXPECT_EQ(Velikost_pisma, 12);
    EXPECT_EQ(Odbyt_params.Obvykla_splatnost, 21);
}

// A base folder that does not exist makes the write fail.
TEST_F(IniSettingsTest, UnwritableFileIsReported) {
    Akt_program.basedir = dir.path() + QStringLiteral("/chybi/");
    EXPECT_FALSE(WriteIni());
}

// A line break in specline2 cannot be kept as an INI value. WriteIni reports false, yet the font
// size is still written, and specline2 reads back as its default.
TEST_F(IniSettingsTest, AValueTheFileCannotKeepIsReportedAndTheOthersAreWritten) {
    Malo_params.specline2 = QStringLiteral("#j\n#c");
    Velikost_pisma = 14;
    EXPECT_FALSE(WriteIni());
    ResetModuleSettings();
    ReadIni(IniPart::Modules);
    EXPECT_EQ(Velikost_pisma, 14);
    EXPECT_EQ(Malo_params.specline2, QStringLiteral("  #j#K #c  #D"));

    // The settings by key take only values of their type and range.
    EXPECT_EQ(ModuleSettingText(QStringLiteral("obecne"), QStringLiteral("VELIKOST_PÍSMA")),
              QStringLiteral("14"));
    // An unknown key gives no text.
    EXPECT_FALSE(ModuleSettingText(QStringLiteral("Obecne"), QStringLiteral("Neni")));
    // 17 lies outside the font range 8..16, so the setting is refused.
    EXPECT_FALSE(SetModuleSetting(QStringLiteral("Obecne"), QStringLiteral("Velikost_Písma"), QStringLiteral("17")));
    // A boolean setting takes no word such as ano.
    EXPECT_FALSE(SetModuleSetting(QStringLiteral("Obecne"), QStringLiteral("Cele_radky"), QStringLiteral("ano")));
    // A comma decimal is accepted and set: "0,1" becomes fromRaw(100000).
    EXPECT_TRUE(SetModuleSetting(QStringLiteral("Odbyt"), QStringLiteral("Zaokrouhleni_celkem"), QStringLiteral("0,1")));
    EXPECT_EQ(Odbyt_zaokrouhleni, Decimal::fromRaw(100000));
    // The refused font value left the earlier 14 in place.
    EXPECT_EQ(Velikost_pisma, 14);
}

}  // namespace
