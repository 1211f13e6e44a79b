#include "documents/lifecycle/DocumentLifeCycle.h"

#include <QDir>
#include <QFile>

#include "core/files/FilesUtils.h"
#include "documents/DocumentKinds.h"
#include "documents/lifecycle/DocumentStock.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/textcodec/TextCodec.h"

namespace {

const QString kWhereHeader =
    QStringLiteral(" where STRED = :STRED and DOKLAD_TYP = :KIND and CISLO_DOKLADU = :CISLO");

void bindKey(db::Query& q, const DocumentKey& key) {
    q.setParams({{QStringLiteral("STRED"), key.stred},
                 {QStringLiteral("KIND"), KindCode(key.kind)},
                 {QStringLiteral("CISLO"), key.number}});
}

QString escaped(QString value) {
    return value.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
}

// The non-null fields of the current row, each on its own line with the indent.
void writeFields(const db::Query& q, const QString& indent, const QStringList& excluded,
                 QStringList& out) {
    for (int i = 0; i < q.fieldCount(); ++i) {
        const QString name = q.field(i).name;
        if (q.isNull(i) || excluded.contains(name)) continue;
        out << indent + u'<' + name + u'>' + escaped(q.value(i).toString()) + QStringLiteral("</") +
                   name + u'>';
    }
}

QString headerValue(db::Database& firm, db::Transaction& tx, const DocumentKey& key,
                    const QString& column) {
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("select ") + column + QStringLiteral(" from DOKLADY") + kWhereHeader);
    bindKey(q, key);
    q.execute();
    return q.next() ? q.value(0).trimmed() : QString();
}

}  // namespace

QString DocumentLifeCycle::ZalohaSmazanehoDokladu(db::Database& firm, db::Transaction& tx,
                                                  const DocumentKey& key, const QString& folder,
                                                  const QDateTime& now) {
    db::Query header(firm, tx);
    header.setSql(QStringLiteral("select * from DOKLADY") + kWhereHeader);
    bindKey(header, key);
    header.execute();
    if (!header.next()) return {};
    QStringList out{
        QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"),
        QStringLiteral("<DATA_DOKLADY nazevSW=\"V-ORKA SQL\" verzeData=\"Doklady.v1\">")};
    QString record = QStringLiteral("  <RECORD");
    for (const char* k : {"STRED", "DOKLAD_TYP", "CISLO_DOKLADU"})
        record += u' ' + QString::fromLatin1(k) + QStringLiteral("=\"") +
                  escaped(header.value(QString::fromLatin1(k)).toString()) + u'"';
    out << record + u'>';
    out << QStringLiteral("      <MASTER>");
    writeFields(header, QStringLiteral("        "), {}, out);
    out << QStringLiteral("      </MASTER>") << QStringLiteral("      <DETAIL>");
    db::Query lines(firm, tx);
    lines.setSql(QStringLiteral("select * from POHYB") + kWhereHeader +
                 QStringLiteral(" order by PORADI"));
    bindKey(lines, key);
    lines.execute();
    const QStringList excluded{QStringLiteral("DOKLAD_TYP"), QStringLiteral("CISLO_DOKLADU"),
                               QStringLiteral("STRED"), QStringLiteral("ID_FIRMA")};
    while (lines.next()) {
        out << QStringLiteral("        <POLOZKA>");
        writeFields(lines, QStringLiteral("          "), excluded, out);
        out << QStringLiteral("        </POLOZKA>");
    }
    out << QStringLiteral("      </DETAIL>") << QStringLiteral("  </RECORD>")
        << QStringLiteral("</DATA_DOKLADY>");

    if (!ForceFolder(folder)) return {};
    const QString name =
        ExpandDateTemplate(QStringLiteral("$R-$MM-$DD $HH-$NN-$SS záloha smazaného dokladu "), now);
    QString path = QDir(folder).filePath(name + KindCode(key.kind) + u'-' + key.number +
                                         QStringLiteral(".xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    const QByteArray bytes = TextCodec::encode(
        out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), CodePage::Windows1250);
    if (file.write(bytes) != bytes.size()) return {};
    return path;
}

void DocumentLifeCycle::deleteRows(db::Database& firm, db::Transaction& tx,
                                   const DocumentKey& key) {
    for (const char* table : {"POHYB", "DOKLADY"}) {
        db::Query q(firm, tx);
        q.setSql(QStringLiteral("delete from ") + QString::fromLatin1(table) + kWhereHeader);
        bindKey(q, key);
        q.execute();
    }
}

int DocumentLifeCycle::remove(const QList<DocumentKey>& keys, const QDateTime& now) {
    int removed = 0;
    for (const DocumentKey& key : keys) {
        db::UnitOfWork work(*env_.firm);
        if (headerValue(*env_.firm, work.tx(), key, QStringLiteral("UZAVRENO")) == u"T") {
            env_.dialogs->showMessage(closedMessage());
            continue;
        }
        if (ZalohaSmazanehoDokladu(*env_.firm, work.tx(), key, env_.copiesFolder, now).isEmpty()) {
            env_.dialogs->error(QStringLiteral("Zálohu dokladu ") +
                                DocumentReference(key.kind, key.number) +
                                QStringLiteral(" nelze zapsat do složky ") + env_.copiesFolder +
                                QStringLiteral(" - doklad nebyl smazán."));
            continue;
        }
        const QStringList items = DocumentStock::goodsItems(*env_.firm, work.tx(), key.stred,
                                                            KindCode(key.kind), key.number);
        deleteRows(*env_.firm, work.tx(), key);
        if (SkladovePriznakyDruhu(key.kind).contains(u'S'))
            DocumentStock::recount(*env_.firm, work.tx(), key.stred, env_.sklad, items);
        work.commit();
        ++removed;
    }
    return removed;
}

int DocumentLifeCycle::setClosed(const QList<DocumentKey>& keys, bool closed) {
    int changed = 0;
    for (const DocumentKey& key : keys) {
        db::UnitOfWork work(*env_.firm);
        if (!closed && !env_.supervisor && KindCode(key.kind) == u"MAL") {
            const QString closing =
                headerValue(*env_.firm, work.tx(), key, QStringLiteral("DOKLAD"));
            if (closing.startsWith(QStringLiteral("UZA-"))) {
                env_.dialogs->showMessage(QStringLiteral("Prodej ") +
                                          DocumentReference(key.kind, key.number) +
                                          QStringLiteral(" je zahrnut v uzávěrce ") + closing +
                                          QStringLiteral(" - odemknout ho může jen supervisor."));
                continue;
            }
        }
        db::Query q(*env_.firm, work.tx());
        q.setSql(QStringLiteral("update DOKLADY set UZAVRENO = :FLAG") + kWhereHeader);
        bindKey(q, key);
        q.setParam(QStringLiteral("FLAG"), closed ? "T" : "F");
        q.execute();
        work.commit();
        changed += int(q.rowsAffected());
    }
    return changed;
}

int DocumentLifeCycle::markPaid(const QList<DocumentKey>& keys) {
    db::UnitOfWork work(*env_.firm);
    int changed = 0;
    for (const DocumentKey& key : keys) {
        db::Query q(*env_.firm, work.tx());
        q.setSql(QStringLiteral("update DOKLADY set UHRAZENO_KC = CELKEMKC") + kWhereHeader);
        bindKey(q, key);
        q.execute();
        changed += int(q.rowsAffected());
    }
    work.commit();
    return changed;
}
