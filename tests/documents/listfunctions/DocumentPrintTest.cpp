/*
 * Prints documents through the shipped DOKLAD.PTS form into a PDF and reads the page back with the
 * external pdftotext tool, both as plain layout text and as word boxes, to check what the page
 * says and where the amounts stand. printed() opens a list on the document kind, finds the row by
 * number, picks the kind's DOKLAD form from the author definitions and copies the template into a
 * temporary directory. It then fills the firm's report variables, prepares the report with the
 * menu's hooks registered, and restores the discount and note callbacks afterwards. A separate
 * test checks DocumentTaxNote's choice of which documents get the exemption note.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

#include "../DocumentFixture.h"
#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "core/login/PromenneSestav.h"
#include "core/reports/AuthorDefinitions.h"
#include "core/reports/SqlMacros.h"
#include "core/reports/ui/ReportOutput.h"
#include "documents/listfunctions/DocumentTaxNote.h"
#include "documents/listfunctions/ui/DocumentListMenu.h"
#include "shell/list/ListFunctions.h"
#include "shell/list/ListWindowLogic.h"

namespace {

// pdftotext writes to standard output when given "-" as the target; if the tool is absent or
// fails, the result is an empty string.
QString pdfText(const QString& pdf, const QStringList& options = {QStringLiteral("-layout")}) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), QStringList(options) << pdf << QStringLiteral("-"));
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A word of the printed page with its left and right edge and its top, in points.
struct PdfWord {
    QString text;
    double left = 0, right = 0, top = 0;
};

// The -bbox output marks each word with its box; xMin, yMin and xMax are kept, yMax is skipped,
// and the text is taken as written in the markup.
QList<PdfWord> pdfWords(const QString& pdf) {
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    QList<PdfWord> words;
    const QString html = pdfText(pdf, {QStringLiteral("-bbox")});
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words << PdfWord{m.captured(4), m.captured(1).toDouble(), m.captured(3).toDouble(),
                         m.captured(2).toDouble()};
    }
    return words;
}

// The words on the line of the first word `first`.
QList<PdfWord> lineOf(const QList<PdfWord>& words, const QString& first) {
    QList<PdfWord> line;
    for (const PdfWord& w : words)
        if (w.text == first) {
            for (const PdfWord& v : words)
                if (qAbs(v.top - w.top) < 1) line << v;
            break;
        }
    std::sort(line.begin(), line.end(),
              [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
    return line;
}

// The right edge of a caption of several words on a line, or -1.
double rightEdge(const QList<PdfWord>& line, const QString& caption) {
    const QStringList parts = caption.split(u' ');
    for (int i = 0; i + parts.size() <= line.size(); ++i) {
        bool all = true;
        for (int j = 0; j < parts.size(); ++j) all = all && line[i + j].text == parts[j];
        if (all) return line[i + parts.size() - 1].right;
    }
    return -1;
}

// Documents printed through their shipped print form: what the VAT Act asks of a tax document
// is on the page.
class DocumentPrintTest : public DocumentFixture {
protected:
    // The text of the PDF of the document printed with its kind's print form, and the run's
    // report variables.
    QString printed(const QString& kind, const QString& number, QStringList* variables = nullptr) {
        // The list reads committed work, so the rows added by the test are committed retaining
        // first.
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
        ListWindowLogic list(env, dialogs, catalogue.Datapohled(kind));
        // Each failure returns an empty string, which then fails the tests' contains checks.
        if (!list.open()) return {};
        const int row = list.findRow({QStringLiteral("CISLO_DOKLADU")}, {db::Value(number)});
        // SqlMacros expand the form's SQL with the centre, stock "0" and the fixed date 5.3.2026.
        ListFunctions functions(list, [this](const QStringList& lines) {
            return SqlMacros::expand(lines, {centre(), QStringLiteral("0"), QDate(2026, 3, 5)},
                                     nullptr, dialogs);
        });

        // When several definitions match, the last one wins.
        std::optional<ReportDefinition> form;
        for (const AuthorDefinitions::Row& r : AuthorDefinitions::forCatalogue(catalogue))
            if (r.idDatabaze == kind && r.nazevPts == u"DOKLAD")
                form = ReportDefinition{r.nazev, r.nazevPts, r.sql1, r.sql2, true, false};
        if (!form) return {};

        // The temporary directory and its copied template are removed when printed() returns.
        QTemporaryDir dir;
        QDir().mkpath(dir.path() + QStringLiteral("/PTS/autor"));
        QFile::copy(QStringLiteral(VORKA_SOURCE_DIR "/data/PTS/autor/DOKLAD.PTS"),
                    dir.path() + QStringLiteral("/PTS/autor/DOKLAD.PTS"));
        QStringList vars;
        // Sized to PocetPromennychSestav so the rate indexes are in range; slots 0 to 5 and 8
        // carry the firm's identity, and 6 and 7 stay empty.
        for (int i = 0; i < PocetPromennychSestav; ++i) vars << QString();
        vars[0] = QStringLiteral("Účetní Vorka s.r.o.");
        vars[1] = QStringLiteral("Krátká 1");
        vars[2] = QStringLiteral("Praha");
        vars[3] = QStringLiteral("110 00");
        vars[4] = QStringLiteral("87654321");
        vars[5] = QStringLiteral("CZ87654321");
        vars[8] = QStringLiteral("zapsaná v obchodním rejstříku vedeném Městským soudem v Praze, "
                                 "oddíl C, vložka 123456");
        vars[PromenneIndex::Sazba1] = QStringLiteral("12%");
        vars[PromenneIndex::Sazba2] = QStringLiteral("21%");
        // Register replaces the discount and note callbacks, so they are saved here and put back
        // after prepare.
        const auto discount = ListFunctions::documentDiscount();
        const auto note = ListFunctions::documentNote();
        DocumentListMenu::Register();
        const auto report = functions.prepare(*form, row, vars);
        ListFunctions::documentDiscount() = discount;
        ListFunctions::documentNote() = note;
        if (!report) return {};
        if (variables) *variables = report->variables;
        ReportOutput output(dir.path() + QStringLiteral("/PTS"), dialogs);
        const auto tmpl = output.load(QStringLiteral("DOKLAD"));
        // A writePdf result other than 1 counts as failure.
        if (!tmpl ||
            output.writePdf(*report, *tmpl, dir.path() + QStringLiteral("/doklad.pdf")) != 1)
            return {};
        // Set only after a successful print; a failed print leaves the words of the previous one.
        words = pdfWords(dir.path() + QStringLiteral("/doklad.pdf"));
        return pdfText(dir.path() + QStringLiteral("/doklad.pdf"));
    }

    QList<PdfWord> words;  // of the last print
};

// Header totals are stored as given: bases 100 + 200 = 300, VAT 12 + 42 = 54, total 354, the
// amount printed as "354,00".
TEST_F(DocumentPrintTest, IssuedInvoiceIsATaxDocument) {
    addDocument(
        QStringLiteral("VFA"), QStringLiteral("00042"),
        QStringLiteral(", DATUM_PRIJEM, DATUM_SKLAD, SPLATNOST, FIRMA_ID, NAZEV, ULICE, PSC, "
                       "MESTO, ICO, DIC, VS, KS, ZAKL0, ZAKL5, ZAKL22, DPH5, DPH22, "
                       "CELKEM_BEZ_DPH, CELKEM_DPH, ZAOKROUHLENI, CELKEMKC, NAS_UCET, "
                       "NAS_KODBANKY, NAS_SS, MENA, VYSTAVIL"),
        QStringLiteral(", '2026-03-05', '2026-03-01', '2026-03-19', 'P1', 'Odběratel s.r.o.', "
                       "'Dlouhá 5', '602 00', 'Brno', '12345678', 'CZ12345678', "
                       "'2600042', '0308', 0, 100, 200, 12, 42, 300, 54, 0, 354, "
                       "'123456789', '0100', '', 'CZK', 'Novák'"));
    // A discount of 10 % on the first line: 20 in all.
    addLine(QStringLiteral("VFA"), QStringLiteral("00042"), 1, QStringLiteral("2"),
            QStringLiteral("90"), QStringLiteral("217.8"), QStringLiteral("21"),
            QStringLiteral(", TEXT, MJ, CENA_CELKEM, ZAKL_CENA, SLEVA"),
            QStringLiteral(", 'Kabel UTP', 'm', 180, 100, -10"));
    // A line's stored amounts carry more places than money has: printed in crowns and hellers.
    addLine(QStringLiteral("VFA"), QStringLiteral("00042"), 2, QStringLiteral("1"),
            QStringLiteral("100"), QStringLiteral("112.0036"), QStringLiteral("12"),
            QStringLiteral(", TEXT, MJ, CENA_CELKEM"), QStringLiteral(", 'Kniha', 'ks', 100.0032"));

    QStringList variables;
    const QString text = printed(QStringLiteral("VFA"), QStringLiteral("00042"), &variables);
    // Variable 99 carries the discount amount and 100 its sentence; the tax note stays empty for a
    // domestic partner.
    EXPECT_EQ(variables.value(99), u"20.00 Kč");
    EXPECT_EQ(variables.value(100), u"Na tomto dokladu byla poskytnuta celková sleva 20.00 Kč");
    EXPECT_EQ(variables.value(ListFunctions::kNoteVariable), QString());
    for (const char* want : {"Faktura - daňový doklad",
                             "č. VFA-00042",
                             "Účetní Vorka s.r.o.",
                             "87654321",
                             "CZ87654321",
                             "Odběratel s.r.o.",
                             "Dlouhá 5",
                             "12345678",
                             "CZ12345678",
                             "Datum vystavení: 5.3.2026",
                             "19.3.2026",
                             "Variabilní symbol: 2600042",
                             "123456789 / 0100",
                             "Kabel UTP",
                             "Kniha",
                             "Základní sazba 21%",
                             "Snížená sazba 12%",
                             "Celkem k úhradě",
                             "354,00",
                             "Kč",
                             "třistapadesátčtyři korun"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(u"Vystavil: Novák"_qs)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"1.3.2026"_qs)) << "the stock date is no issue date";

    // The firm's entry in the commercial register, as its record holds it.
    for (const QString& want : {u"zapsaná v obchodním rejstříku vedeném"_qs,
                                u"oddíl C, vložka 123456"_qs})
        EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n" << text.toStdString();

    // Each amount of an item stands right-aligned under its column's heading.
    const QList<PdfWord> heading = lineOf(words, u"Položka"_qs);
    const struct {
        const char* heading;
        const char* first;
        const char* second;
    } columns[] = {{"Množství", "2,00", "1,00"},     {"Cena za MJ", "90,00", "100,00"},
                   {"Sazba DPH %", "21,00", "12,00"}, {"Základ", "180,00", "100,00"},
                   {"Celkem s DPH", "217,80", "112,00"}};
    // Each item's amount must end within 1.5 points of its heading's right edge, where the layout
    // text alone cannot show alignment.
    for (const auto& c : columns) {
        const double edge = rightEdge(heading, QString::fromUtf8(c.heading));
        ASSERT_GT(edge, 0) << c.heading << "\n" << text.toStdString();
        for (const auto& [item, amount] : {std::pair{u"Kabel"_qs, c.first},
                                           std::pair{u"Kniha"_qs, c.second}}) {
            bool under = false;
            for (const PdfWord& w : lineOf(words, item))
                under = under || (w.text == QLatin1String(amount) && qAbs(w.right - edge) < 1.5);
            EXPECT_TRUE(under) << amount << " of " << item.toStdString() << " not under "
                               << c.heading << "\n" << text.toStdString();
        }
    }
}

// An invoice to a German VAT payer without VAT: issue date, DUZP, the number as VS (none was
// typed), the partner's country and the reason why no VAT is charged, for goods and services.
TEST_F(DocumentPrintTest, AnExemptSupplyToAnotherMemberStateSaysWhy) {
    // Issued invoice to a German VAT number with 7500 at zero rate and no VAT: the case that gets
    // the exemption note.
    addDocument(QStringLiteral("VFA"), QStringLiteral("00043"),
                QStringLiteral(", DATUM_PRIJEM, DATUM_SKLAD, NAZEV, MESTO, STAT, DIC, ZAKL0, "
                               "DPH5, DPH22, CELKEM_BEZ_DPH, CELKEMKC"),
                QStringLiteral(", '2026-01-12', '2026-12-15', 'Kunde GmbH', 'Berlin', "
                               "'Německo', 'DE123456789', 7500, 0, 0, 7500, 7500"));
    addLine(QStringLiteral("VFA"), QStringLiteral("00043"), 1, QStringLiteral("1"),
            QStringLiteral("5000"), QStringLiteral("5000"), QStringLiteral("0"),
            QStringLiteral(", TEXT, TYP_POLOZKY"), QStringLiteral(", 'Stroj', 'Z'"));

    const QString goods = printed(QStringLiteral("VFA"), QStringLiteral("00043"));
    for (const QString& want :
         {u"Datum vystavení: 12.1.2026"_qs, u"zdanitelného plnění: 5.3.2026"_qs,
          u"Variabilní symbol: 00043"_qs, u"Německo"_qs, u"DE123456789"_qs,
          u"osvobozeno od daně podle § 64 zákona o DPH"_qs})
        EXPECT_TRUE(goods.simplified().contains(want)) << want.toStdString() << "\n"
                                                       << goods.toStdString();
    // DATUM_SKLAD 15.12.2026 must not appear on the page.
    EXPECT_FALSE(goods.contains(u"15.12.2026"_qs));
    EXPECT_FALSE(goods.contains(u"Daň odvede zákazník"_qs));

    // A service line of type 'S' added to the goods makes the note the goods text and the services
    // text joined by a space.
    addLine(QStringLiteral("VFA"), QStringLiteral("00043"), 2, QStringLiteral("1"),
            QStringLiteral("2500"), QStringLiteral("2500"), QStringLiteral("0"),
            QStringLiteral(", TEXT, TYP_POLOZKY"), QStringLiteral(", 'Montáž', 'S'"));
    QStringList variables;
    printed(QStringLiteral("VFA"), QStringLiteral("00043"), &variables);
    EXPECT_EQ(variables.value(ListFunctions::kNoteVariable),
              DocumentTaxNote::goodsText() + u' ' + DocumentTaxNote::servicesText());
}

// Which documents need the note: issued, without VAT, with a base at zero rate, to a VAT
// payer of another member state.
TEST(DocumentTaxNoteTest, OnlyExemptSuppliesToOtherMemberStatesGetANote) {
    // Every document is marked as goods; the note counts as given whenever its text is not empty.
    const auto note = [](const char* kind, const char* vatType, const char* dic, int zeroBase,
                         int vat) {
        DocumentTaxNote::Document d;
        d.kind = QString::fromLatin1(kind);
        d.vatType = QString::fromLatin1(vatType);
        d.dic = QString::fromLatin1(dic);
        d.zeroBase = Decimal(zeroBase);
        d.vat = Decimal(vat);
        d.goods = true;
        return !DocumentTaxNote::text(d).isEmpty();
    };
    EXPECT_TRUE(note("VFA", "", "DE123456789", 7500, 0));
    // A negative zero-rate base and a lowercase country prefix both still get the note.
    EXPECT_TRUE(note("DVF", "", "SK2020123456", -100, 0));
    EXPECT_TRUE(note("VFA", "", "el123456789", 100, 0));
    EXPECT_FALSE(note("VFA", "", "CZ12345678", 7500, 0));    // a domestic partner
    EXPECT_FALSE(note("VFA", "", "US123456789", 7500, 0));   // outside the union
    EXPECT_FALSE(note("VFA", "", "", 7500, 0));              // no VAT number
    EXPECT_FALSE(note("VFA", "", "DE123456789", 7500, 21));  // VAT charged
    EXPECT_FALSE(note("VFA", "", "DE123456789", 0, 0));      // nothing at zero rate
    EXPECT_FALSE(note("VFA", "92e", "DE123456789", 7500, 0));
    EXPECT_FALSE(note("PFA", "", "DE123456789", 7500, 0));   // a received invoice
}

}  // namespace
