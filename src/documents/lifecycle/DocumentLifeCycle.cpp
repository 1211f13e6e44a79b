#include "documents/lifecycle/DocumentLifeCycle.h"

#include <QDir>
#include <QFile>

#include "core/files/FilesUtils.h"
#include "documents/DocumentKinds.h"
#include "documents/exchange/DocumentXmlExport.h"
#include "documents/lifecycle/DocumentStock.h"
#include "documents/lifecycle/ListDocumentLocks.h"
#include "documents/payments/DocumentPaymentState.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

namespace {

const QString kWhereHeader =
    QStringLiteral(" where STRED = :STRED and DOKLAD_TYP = :KIND and CISLO_DOKLADU = :CISLO");

void bindKey(db::Query& q, const DocumentKey& key) {
    q.setParams({{QStringLiteral("STRED"), key.stred},
                 {QStringLiteral("KIND"), KindCode(key.kind)},
                 {QStringLiteral("CISLO"), key.number}});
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
                                                  DialogService& dialogs, const DocumentKey& key,
                                                  const QString& folder, const QDateTime& now) {
    if (headerValue(firm, tx, key, QStringLiteral("CISLO_DOKLADU")).isEmpty()) return {};
    if (!ForceFolder(folder)) return {};
    const QString name =
        ExpandDateTemplate(QStringLiteral("$R-$MM-$DD $HH-$NN-$SS záloha smazaného dokladu "), now);
    const QString path = QDir(folder).filePath(name + KindCode(key.kind) + u'-' + key.number +
                                               QStringLiteral(".xml"));
    if (!DocumentXmlExport(firm, dialogs).WriteFile(path, {key})) return {};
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
    ListDocumentLocks held(env_.locks, env_.userId);
    const QList<DocumentKey> free = held.take(keys, *env_.dialogs);
    QStringList notCopied, copies;
    int removed = 0, closed = 0;
    try {
        db::UnitOfWork work(*env_.firm);
        for (const DocumentKey& key : free) {
            if (headerValue(*env_.firm, work.tx(), key, QStringLiteral("UZAVRENO")) == u"T") {
                ++closed;
                continue;
            }
            const QString copy = ZalohaSmazanehoDokladu(*env_.firm, work.tx(), *env_.dialogs, key,
                                                        env_.copiesFolder, now);
            if (copy.isEmpty()) {
                notCopied << DocumentReference(key.kind, key.number);
                continue;
            }
            copies << copy;
            const QStringList items = DocumentStock::goodsItems(*env_.firm, work.tx(), key.stred,
                                                                KindCode(key.kind), key.number);
            deleteRows(*env_.firm, work.tx(), key);
            if (SkladovePriznakyDruhu(key.kind).contains(u'S'))
                DocumentStock::recount(*env_.firm, work.tx(), key.stred, env_.sklad, items);
            ++removed;
        }
        work.commit();
    } catch (...) {
        // Nothing was deleted: no copy of a deleted document stays.
        for (const QString& copy : copies) QFile::remove(copy);
        throw;
    }
    for (int i = 0; i < closed; ++i) env_.dialogs->showMessage(closedMessage());
    for (const QString& reference : notCopied)
        env_.dialogs->error(QStringLiteral("Zálohu dokladu ") + reference +
                            QStringLiteral(" nelze zapsat do složky ") + env_.copiesFolder +
                            QStringLiteral(" - doklad nebyl smazán."));
    return removed;
}

int DocumentLifeCycle::setClosed(const QList<DocumentKey>& keys, bool closed) {
    ListDocumentLocks held(env_.locks, env_.userId);
    const QList<DocumentKey> free = held.take(keys, *env_.dialogs);
    QStringList refused;
    int changed = 0;
    db::UnitOfWork work(*env_.firm);
    for (const DocumentKey& key : free) {
        if (!closed && !env_.supervisor && KindCode(key.kind) == u"MAL") {
            const QString closing =
                headerValue(*env_.firm, work.tx(), key, QStringLiteral("DOKLAD"));
            if (closing.startsWith(QStringLiteral("UZA-"))) {
                refused << QStringLiteral("Prodej ") + DocumentReference(key.kind, key.number) +
                               QStringLiteral(" je zahrnut v uzávěrce ") + closing +
                               QStringLiteral(" - odemknout ho může jen supervisor.");
                continue;
            }
        }
        db::Query q(*env_.firm, work.tx());
        q.setSql(QStringLiteral("update DOKLADY set UZAVRENO = :FLAG") + kWhereHeader);
        bindKey(q, key);
        q.setParam(QStringLiteral("FLAG"), closed ? "T" : "F");
        q.execute();
        changed += int(q.rowsAffected());
    }
    work.commit();
    for (const QString& text : refused) env_.dialogs->showMessage(text);
    return changed;
}

int DocumentLifeCycle::markPaid(const QList<DocumentKey>& keys) {
    ListDocumentLocks held(env_.locks, env_.userId);
    const QList<DocumentKey> free = held.take(keys, *env_.dialogs);
    db::UnitOfWork work(*env_.firm);
    int changed = 0;
    for (const DocumentKey& key : free)
        changed += DocumentPaymentState::setPaidInFull(*env_.firm, work.tx(), key) ? 1 : 0;
    work.commit();
    return changed;
}
