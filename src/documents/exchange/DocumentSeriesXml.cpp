#include "documents/exchange/DocumentSeriesXml.h"

#include <QSaveFile>

#include <functional>
#include <utility>

#include "core/objects/Tobj_0.h"
#include "documents/DocumentKinds.h"
#include "documents/exchange/XmlTextWriter.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

using namespace Qt::StringLiterals;  // "name"_L1

namespace {

const char* const kHeaderColumns =
    "CISLO_DOKLADU, ICO, FIRMA_ID, NAZEV, NAZEV2, ULICE, PSC, MESTO, DIC, DATUM_DPH, "
    "DATUM_SKLAD, DATUM_PRIJEM, VYSTAVIL, TEXT_PRED, POZNAMKA, INTERNI_POZNAMKA, NAS_UCET, "
    "NAS_KODBANKY, VS, SS, KS, SPLATNOST";
const char* const kLineColumns =
    "CISLO_DOKLADU, PORADI, ID_CENIK, TYP_POLOZKY, KS, MJ, TEXT, ZAKL_CENA, SLEVA, JEDN_CENA, "
    "SAZBA_DPH, CENA_CELKEM, CENA_S_DPH";

// The column's text; a null column gives an empty text (the element is still written).
QString text(const db::Query& q, int column) {
    return q.isNull(column) ? QString() : Tobj_0::FieldText(q.value(column));
}

class SeriesWriter {
public:
    // `documentWritten` is called after each document's element.
    SeriesWriter(XmlTextWriter& xml, db::Database& firm, db::Transaction& tx,
                 std::function<void()> documentWritten)
        : xml_(xml), firm_(firm), tx_(tx), documentWritten_(std::move(documentWritten)) {}

    void serie(const QString& centre, const QString& kind, const QDate& from, const QDate& to) {
        const QString code = KindCode(kind);
        QString range;
        if (from.isValid()) range += QStringLiteral(" and DATUM_DPH >= :OD");
        if (to.isValid()) range += QStringLiteral(" and DATUM_DPH <= :DO");
        db::Query headers(firm_, tx_);
        // The whole series along the key; a period through the index of the tax date (the
        // centre compared as an expression so that index is chosen), sorted.
        headers.setSql(range.isEmpty()
                           ? QStringLiteral("select %1 from DOKLADY where STRED = :STRED and "
                                            "DOKLAD_TYP = :TYP order by CISLO_DOKLADU")
                                 .arg(QLatin1String(kHeaderColumns))
                           : QStringLiteral("select %1 from DOKLADY where STRED || '' = :STRED and "
                                            "DOKLAD_TYP = :TYP%2 order by CISLO_DOKLADU || ''")
                                 .arg(QLatin1String(kHeaderColumns), range));
        headers.setParam(QStringLiteral("STRED"), centre);
        headers.setParam(QStringLiteral("TYP"), code);
        if (from.isValid()) headers.setParam(QStringLiteral("OD"), from);
        if (to.isValid()) headers.setParam(QStringLiteral("DO"), to);
        // The lines of the same documents in the same order, read alongside: the whole series
        // along the lines' own index (lines of no header are passed over in the merge), a
        // period through its headers.
        db::Query lines(firm_, tx_);
        if (range.isEmpty())
            lines.setSql(QStringLiteral("select %1 from POHYB where STRED = :STRED and DOKLAD_TYP = "
                                        ":TYP order by CISLO_DOKLADU, PORADI")
                             .arg(QLatin1String(kLineColumns)));
        else
            lines.setSql(QStringLiteral("select %1 from DOKLADY d join POHYB p on p.STRED = d.STRED || '' "
                                        "and p.DOKLAD_TYP = d.DOKLAD_TYP || '' and p.CISLO_DOKLADU = "
                                        "d.CISLO_DOKLADU where d.STRED || '' = :STRED and d.DOKLAD_TYP = "
                                        ":TYP%2 order by p.CISLO_DOKLADU || '', p.PORADI")
                             .arg(QString::fromLatin1(kLineColumns).replace(QStringLiteral(", "), QStringLiteral(", p.")).prepend(QStringLiteral("p.")),
                                  QString(range).replace(QStringLiteral(" DATUM_DPH"), QStringLiteral(" d.DATUM_DPH"))));
        lines.setParam(QStringLiteral("STRED"), centre);
        lines.setParam(QStringLiteral("TYP"), code);
        if (from.isValid()) lines.setParam(QStringLiteral("OD"), from);
        if (to.isValid()) lines.setParam(QStringLiteral("DO"), to);

        xml_.startElement("serie"_L1);
        xml_.attribute("id"_L1, code);
        headers.execute();
        lines.execute();
        // The document number of the line the cursor stands on, read once per line.
        QString lineNumber;
        const auto nextLine = [&] {
            const bool found = lines.next();
            lineNumber = found ? text(lines, 0) : QString();
            return found;
        };
        bool line = nextLine();
        while (headers.next()) {
            const QString number = text(headers, 0);
            receipt(code, number, headers);
            // Lines of no header before this document are passed over; then this document's
            // lines become its items.
            while (line && lineNumber < number) line = nextLine();
            while (line && lineNumber == number) {
                item(lines);
                line = nextLine();
            }
            xml_.endElement();  // receipt
            documentWritten_();
        }
        headers.close();
        lines.close();
        xml_.endElement();  // serie
    }

private:
    // Names are literals: no text is made per element.
    void element(QLatin1StringView name, const QString& value) { xml_.textElement(name, value); }

    // An element per name holding the row's columns from `first` on, in order.
    void elements(const db::Query& row, int first, std::initializer_list<QLatin1StringView> names) {
        int column = first;
        for (QLatin1StringView name : names) element(name, text(row, column++));
    }

    void receipt(const QString& code, const QString& number, const db::Query& h) {
        xml_.startElement("receipt"_L1);
        xml_.attribute("no"_L1, number);
        xml_.startElement("header"_L1);
        element("serie"_L1, code);
        element("no"_L1, number);
        xml_.startElement("subject"_L1);
        elements(h, 1, {"reg_id"_L1, "id"_L1});
        xml_.startElement("address_2"_L1);
        elements(h, 3, {"name1"_L1, "name2"_L1, "street"_L1, "zip"_L1, "city"_L1});
        xml_.endElement();  // address_2
        xml_.endElement();  // subject
        xml_.startElement("vat"_L1);
        elements(h, 8, {"vat_id"_L1, "vat_date"_L1});
        xml_.endElement();  // vat
        elements(h, 10, {"date_store"_L1, "date_inout_come"_L1, "author_name"_L1, "text_before"_L1,
                         "text_after"_L1, "inner_note"_L1});
        xml_.startElement("billing"_L1);
        element("account_no"_L1, text(h, 16) + u'/' + text(h, 17));
        elements(h, 18, {"vs"_L1, "ss"_L1, "ks"_L1, "due_date"_L1});
        xml_.endElement();  // billing
        xml_.endElement();  // header
    }

    void item(const db::Query& l) {
        xml_.startElement("item"_L1);
        xml_.attribute("order"_L1, text(l, 1));
        elements(l, 2, {"item_id"_L1, "type1"_L1, "units"_L1, "measure_unit"_L1, "text1"_L1,
                        "basic_price"_L1, "discount"_L1, "unit_price"_L1, "vat_rate"_L1,
                        "total_price"_L1, "total_price_w_vat"_L1});
        xml_.endElement();
    }

    XmlTextWriter& xml_;
    db::Database& firm_;
    db::Transaction& tx_;
    std::function<void()> documentWritten_;
};

// Text the writer has made and the file has not taken yet, in bytes.
constexpr qsizetype kPendingBytes = 1 << 16;

}  // namespace

DocumentSeriesXml::DocumentSeriesXml(db::Database& firm) : firm_(firm) {}

QString DocumentSeriesXml::write(const QString& path, const QString& centre,
                                 const QStringList& kinds, const QDate& from, const QDate& to) {
    QSaveFile file(path);
    // Unbuffered (the text goes in large pieces): a write the disk cuts short is seen, never
    // lost in a flush the commit would not report.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QStringLiteral("Soubor %1 nelze zapsat: %2").arg(path, file.errorString());
    // The declaration names no encoding; the text is UTF-8.
    const QByteArray declaration("<?xml version=\"1.0\"?>");
    bool whole = file.write(declaration) == declaration.size();
    // The writer makes UTF-8 in memory and the file takes it a few documents at a time: a
    // write to the file per element costs more than the element.
    QByteArray pending;
    XmlTextWriter xml(pending);
    const auto spill = [&] {
        whole = whole && file.write(pending) == pending.size();
        pending.resize(0);
    };
    try {
        db::Transaction tx(firm_, db::TxKind::Report);
        tx.start();
        xml.startElement("data"_L1);
        xml.startElement("file_summary"_L1);
        xml.textElement("ic"_L1, QStringLiteral("0"));
        xml.textElement("author"_L1, authorText());
        xml.endElement();
        SeriesWriter series(xml, firm_, tx, [&] {
            if (pending.size() >= kPendingBytes) spill();
        });
        for (const QString& kind : kinds) series.serie(centre, kind, from, to);
        xml.endElement();  // data
        xml.endDocument();
        spill();
        tx.commit();
    } catch (const db::Error& e) {
        file.cancelWriting();
        return e.message();
    }
    if (!whole) file.cancelWriting();
    if (!whole || !file.commit())
        return QStringLiteral("Soubor %1 nelze zapsat: %2").arg(path, file.errorString());
    return {};
}
