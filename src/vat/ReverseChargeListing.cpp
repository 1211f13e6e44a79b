/*
 * Writes the two reverse-charge listings of a period, one for the supplier side and one for the
 * customer side, as XML files for the tax office. write parses the period, reads from DOKLADY
 * every document of each side's kinds with TYP_DPH '92e' dated inside it, strips the partner's DIČ
 * to digits and rounds the base, and collects every fault. Any fault, the taxpayer's or a
 * document's, stops the run before a file is written. Otherwise each side becomes a
 * Pisemnost/DPHEVD document with a VetaD header, the taxpayer's VetaP and one VetaE per document,
 * saved under the folder with today's date in front of its name and echoed to the log.
 */
#include "vat/ReverseChargeListing.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "core/dialogs/LogBuffer.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/decimal/Decimal.h"
#include "platform/dialogs/DialogService.h"
#include "vat/VatTaxpayer.h"

namespace {

// base holds the already rounded and signed amount as text, ready for the file.
struct Document {
    QString centre, kind, number, name, dic, base;
    QDate date;
};

void set(pugi::xml_node node, const char* name, const QString& value) {
    node.append_attribute(name).set_value(value.toUtf8().constData());
}

}  // namespace

// Accepts "2024/Q3" or "2024-Q3" for a quarter and "2024-07" for a month; "2024/Q3" gives year
// 2024, quarter 3, from 2024-07-01 to 2024-09-30, while "2024/07" fails because without Q only "-"
// splits.
std::optional<ReverseChargeListing::Period> ReverseChargeListing::periodOf(const QString& obdobi) {
    const QString text = obdobi.trimmed();
    Period p;
    bool ok1 = false, ok2 = false;
    if (text.contains(u'Q')) {
        const int split = text.contains(u'/') ? text.indexOf(u'/') : text.indexOf(u'-');
        if (split < 0) return std::nullopt;
        p.year = text.left(split).toInt(&ok1);
        QString q = text.mid(split + 1);
        q.remove(u' ').remove(u'Q');
        p.quarter = q.toInt(&ok2);
        if (!ok1 || !ok2 || p.quarter < 1 || p.quarter > 4) return std::nullopt;
        p.from = QDate(p.year, (p.quarter - 1) * 3 + 1, 1);
        // Adding the months and stepping back one day gives the last day, e.g. "2024-02" ends on
        // 2024-02-29.
        p.to = p.from.addMonths(3).addDays(-1);
    } else {
        const int split = text.indexOf(u'-');
        if (split < 0) return std::nullopt;
        p.year = text.left(split).toInt(&ok1);
        p.month = text.mid(split + 1).toInt(&ok2);
        if (!ok1 || !ok2 || p.month < 1 || p.month > 12) return std::nullopt;
        p.from = QDate(p.year, p.month, 1);
        p.to = p.from.addMonths(1).addDays(-1);
    }
    // Catches a year the date cannot take, such as 0.
    if (!p.from.isValid()) return std::nullopt;
    return p;
}

ReverseChargeListing::ReverseChargeListing(db::Database& firm, db::Database& system,
                                           DialogService& dialogs)
    : firm_(firm), system_(system), dialogs_(dialogs) {}

QStringList ReverseChargeListing::write(const QString& obdobi, const QString& firmId,
                                        const QString& folder) {
    const std::optional<Period> period = periodOf(obdobi);
    // An unreadable period writes nothing and returns an empty list, without a message.
    if (!period) return {};
    struct Side {
        const char* fileName;
        const char* title;
        const char* typ;
        QStringList kinds;
        bool supplier;
        std::vector<Document> documents;
    };
    // Supplier rows come from VFA, PHO and DVF, customer rows from PFA and DPF; the D or O goes
    // into typ_vypisu.
    Side sides[] = {
        {" DPH §92a dodavatel.xml", "Sestava plnění pro DPH §92e - dodavatel", "D",
         {QStringLiteral("VFA"), QStringLiteral("PHO"), QStringLiteral("DVF")}, true, {}},
        {" DPH §92a odběratel.xml", "Sestava plnění pro DPH §92e - odběratel", "O",
         {QStringLiteral("PFA"), QStringLiteral("DPF")}, false, {}}};
    QMap<QString, QString> firm;
    QStringList faults;
    try {
        firm = VatTaxpayer::read(system_, firmId);
        db::UnitOfWork work(firm_, db::TxKind::Report);
        db::Query q(firm_, work.tx());
        q.setSql(QStringLiteral(
            "select STRED, DOKLAD_TYP, CISLO_DOKLADU, NAZEV, DIC, DATUM_DPH, ZAKL0, ZAKL5, ZAKL22 "
            "from DOKLADY where DATUM_DPH >= :D1 and DATUM_DPH <= :D2 and DOKLAD_TYP = :T and "
            "TYP_DPH = '92e' order by DATUM_DPH, STRED, CISLO_DOKLADU"));
        // One query is reused for every kind: its parameters are rebound and it is closed after
        // each run.
        for (Side& side : sides)
            for (const QString& kind : side.kinds) {
                q.setParams({{QStringLiteral("D1"), period->from},
                             {QStringLiteral("D2"), period->to},
                             {QStringLiteral("T"), kind}});
                q.execute();
                while (q.next()) {
                    Document d{q.value(0).trimmed(), q.value(1).trimmed(), q.value(2).trimmed(),
                               q.value(3).trimmed(), q.value(4).trimmed(), {},
                               q.value(5).toDate()};
                    // "CZ" and spaces are removed wherever they occur, so "CZ 12345678" becomes
                    // "12345678".
                    d.dic.remove(QStringLiteral("CZ"));
                    d.dic.remove(u' ');
                    // The supplier side takes ZAKL0 alone; the customer side sums the three bases,
                    // e.g. 1000.40 + 0 + 200.60 gives 1201.00, written "1201".
                    const Decimal base = side.supplier ? q.value(6).toDecimal()
                                                       : q.value(6).toDecimal() +
                                                             q.value(7).toDecimal() +
                                                             q.value(8).toDecimal();
                    Decimal whole = base.rounded(0);
                    // DVF and DPF go in with the opposite sign, so the same 1201 becomes "-1201".
                    if (kind == u"DVF" || kind == u"DPF") whole = -whole;
                    d.base = whole.toString(0, u'.');
                    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
                    // The fault quotes the DIČ as read, before stripping; the document is still
                    // kept, but the faults stop the writing anyway.
                    if (!digits.match(d.dic).hasMatch())
                        faults << QStringLiteral("%1-%2 (%3): DIČ partnera \"%4\" není 1 až 10 číslic.")
                                      .arg(d.kind, d.number, d.centre, q.value(4).trimmed());
                    side.documents.push_back(d);
                }
                q.close();
            }
    } catch (const db::Error& e) {
        dialogs_.showMessage(e.message());
        return {};
    }
    // The taxpayer's own faults are listed before the documents' faults.
    faults = VatTaxpayer::faults(firm, firmId) + faults;
    if (!faults.isEmpty()) {
        dialogs_.showMessage(QStringLiteral("Soubory §92a nebyly zapsány, finanční úřad by je "
                                            "odmítl:\n") +
                             faults.join(u'\n'));
        return {};
    }

    LogBuffer& log = LogBuffer::global();
    QStringList written;
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    for (const Side& side : sides) {
        log.AddLine(QString::fromUtf8(side.title));
        pugi::xml_document doc;
        pugi::xml_node decl = doc.append_child(pugi::node_declaration);
        decl.append_attribute("version").set_value("1.0");
        pugi::xml_node root = doc.append_child("Pisemnost");
        set(root, "nazevSW", QStringLiteral("EPO MF ČR"));
        set(root, "verzeSW", QStringLiteral("33.24.1"));
        pugi::xml_node form = root.append_child("DPHEVD");
        set(form, "verzePis", QStringLiteral("01.01"));
        pugi::xml_node d = form.append_child("VetaD");
        set(d, "d_poddp", today);
        set(d, "dokument", QStringLiteral("EVD"));
        set(d, "k_uladis", QStringLiteral("DPH"));
        set(d, "rok", QString::number(period->year));
        // A quarter gives ctvrt; otherwise the month is written two digits wide, e.g. 3 as "03".
        if (period->quarter)
            set(d, "ctvrt", QString::number(period->quarter));
        else
            set(d, "mesic", QStringLiteral("%1").arg(period->month, 2, 10, QChar(u'0')));
        set(d, "typ_vypisu", QString::fromLatin1(side.typ));
        VatTaxpayer::writeVetaP(form, firm);
        // Line numbers restart at 1 for each side and match the log's first column.
        int line = 1;
        for (const Document& doc1 : side.documents) {
            pugi::xml_node e = form.append_child("VetaE");
            set(e, "d_uskut_pl", doc1.date.toString(QStringLiteral("dd.MM.yyyy")));
            set(e, "c_radku", QString::number(line));
            set(e, "dic_dod", doc1.dic);
            set(e, "zakl_dane", doc1.base);
            set(e, "kod_pred_pl", QStringLiteral("4"));
            log.AddLine(QStringList{QString::number(line), doc1.centre, doc1.kind, doc1.number,
                                    doc1.name, doc1.dic, doc1.base}
                            .join(u'\t'));
            ++line;
        }
        std::ostringstream out;
        doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
        const std::string bytes = out.str();
        const QString file = QDir(folder).filePath(
            QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
            QString::fromUtf8(side.fileName));
        // QSaveFile writes aside and replaces the file only on commit; a failed step reports the
        // file and returns the files already written, so the supplier file may exist without the
        // customer file.
        QSaveFile save(file);
        if (!QDir().mkpath(folder) || !save.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
            save.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
            !save.commit()) {
            dialogs_.showMessage(
                QStringLiteral("Soubor %1 nelze zapsat: %2").arg(file, save.errorString()));
            return written;
        }
        written << file;
        dialogs_.showMessage(QStringLiteral("Soubor byl uložen na plochu do souboru ") + file);
        log.AddLine(QString());
    }
    // The log is closed with a separator and shown once, after both sides.
    log.AddLine(QStringLiteral("---"));
    log.requestShow();
    return written;
}
