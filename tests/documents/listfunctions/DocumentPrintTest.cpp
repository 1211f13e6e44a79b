#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../DocumentFixture.h"
#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "core/login/PromenneSestav.h"
#include "core/reports/AuthorDefinitions.h"
#include "core/reports/SqlMacros.h"
#include "core/reports/ui/ReportOutput.h"
#include "documents/listfunctions/ui/DocumentListMenu.h"
#include "shell/list/ListFunctions.h"
#include "shell/list/ListWindowLogic.h"

namespace {

QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// An issued invoice printed through its shipped print form: what the VAT Act asks of a tax
// document is on the page.
class DocumentPrintTest : public DocumentFixture {};

TEST_F(DocumentPrintTest, IssuedInvoiceIsATaxDocument) {
    addDocument(
        QStringLiteral("VFA"), QStringLiteral("00042"),
        QStringLiteral(", DATUM_SKLAD, SPLATNOST, FIRMA_ID, NAZEV, ULICE, PSC, MESTO, ICO, "
                       "DIC, VS, KS, ZAKL0, ZAKL5, ZAKL22, DPH5, DPH22, CELKEM_BEZ_DPH, "
                       "CELKEM_DPH, ZAOKROUHLENI, CELKEMKC, NAS_UCET, NAS_KODBANKY, NAS_SS, "
                       "MENA, VYSTAVIL"),
        QStringLiteral(", '2026-03-05', '2026-03-19', 'P1', 'Odběratel s.r.o.', "
                       "'Dlouhá 5', '602 00', 'Brno', '12345678', 'CZ12345678', "
                       "'2600042', '0308', 0, 100, 200, 12, 42, 300, 54, 0, 354, "
                       "'123456789', '0100', '', 'CZK', 'Novák'"));
    // A discount of 10 % on the first line: 20 in all.
    addLine(QStringLiteral("VFA"), QStringLiteral("00042"), 1, QStringLiteral("2"),
            QStringLiteral("90"), QStringLiteral("217.8"), QStringLiteral("21"),
            QStringLiteral(", TEXT, MJ, CENA_CELKEM, ZAKL_CENA, SLEVA"),
            QStringLiteral(", 'Kabel UTP', 'm', 180, 100, -10"));
    addLine(QStringLiteral("VFA"), QStringLiteral("00042"), 2, QStringLiteral("1"),
            QStringLiteral("100"), QStringLiteral("112"), QStringLiteral("12"),
            QStringLiteral(", TEXT, MJ, CENA_CELKEM"), QStringLiteral(", 'Kniha', 'ks', 100"));
    tx->commitRetaining();

    DataViewCatalogue catalogue;
    catalogue.InitDataViews(centre(), QStringLiteral("0"));
    TSyI counters(dialogs);
    counters.SetDatabase(firm());
    ListWindowEnv env;
    env.firm = &firm();
    env.system = &system();
    env.tx = tx.get();
    env.counters = &counters;
    env.costCentre = centre();
    ListWindowLogic list(env, dialogs, catalogue.Datapohled(QStringLiteral("VFA")));
    ASSERT_TRUE(list.open());
    ListFunctions functions(list, [this](const QStringList& lines) {
        return SqlMacros::expand(lines, {centre(), QStringLiteral("0"), QDate(2026, 3, 5)}, nullptr,
                                 dialogs);
    });

    std::optional<ReportDefinition> form;
    for (const AuthorDefinitions::Row& r : AuthorDefinitions::forCatalogue(catalogue))
        if (r.idDatabaze == u"VFA" && r.nazevPts == u"DOKLAD")
            form = ReportDefinition{r.nazev, r.nazevPts, r.sql1, r.sql2, true, false};
    ASSERT_TRUE(form);

    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/PTS/autor"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORKA_SOURCE_DIR "/data/PTS/autor/DOKLAD.PTS"),
                            dir.path() + QStringLiteral("/PTS/autor/DOKLAD.PTS")));
    QStringList vars;
    for (int i = 0; i < PocetPromennychSestav; ++i) vars << QString();
    vars[0] = QStringLiteral("Účetní Vorka s.r.o.");
    vars[1] = QStringLiteral("Krátká 1");
    vars[2] = QStringLiteral("Praha");
    vars[3] = QStringLiteral("110 00");
    vars[4] = QStringLiteral("87654321");
    vars[5] = QStringLiteral("CZ87654321");
    vars[PromenneIndex::Sazba1] = QStringLiteral("12%");
    vars[PromenneIndex::Sazba2] = QStringLiteral("21%");
    const auto saved = ListFunctions::documentDiscount();
    DocumentListMenu::Register();
    const auto report = functions.prepare(*form, 0, vars);
    ListFunctions::documentDiscount() = saved;
    ASSERT_TRUE(report);
    EXPECT_EQ(report->variables.value(99), u"20.00 Kč");
    EXPECT_EQ(report->variables.value(100),
              u"Na tomto dokladu byla poskytnuta celková sleva 20.00 Kč");
    ReportOutput output(dir.path() + QStringLiteral("/PTS"), dialogs);
    const auto tmpl = output.load(QStringLiteral("DOKLAD"));
    ASSERT_TRUE(tmpl);
    ASSERT_EQ(output.writePdf(*report, *tmpl, dir.path() + QStringLiteral("/faktura.pdf")), 1);
    const QString text = pdfText(dir.path() + QStringLiteral("/faktura.pdf"));
    for (const char* want : {"Faktura - daňový doklad",
                             "č. VFA-00042",
                             "Účetní Vorka s.r.o.",
                             "87654321",
                             "CZ87654321",
                             "Odběratel s.r.o.",
                             "Dlouhá 5",
                             "12345678",
                             "CZ12345678",
                             "5.3.2026",
                             "19.3.2026",
                             "2600042",
                             "123456789 / 0100",
                             "Kabel UTP",
                             "Kniha",
                             "Základní sazba 21%",
                             "Snížená sazba 12%",
                             "Celkem k úhradě",
                             "354,00",
                             "Kč",
                             "třistapadesátčtyři korun"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
    EXPECT_TRUE(text.contains(u"Vystavil: Novák"_qs)) << text.toStdString();
}

}  // namespace
