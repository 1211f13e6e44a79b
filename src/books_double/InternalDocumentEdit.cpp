#include "books_double/InternalDocumentEdit.h"

#include <algorithm>

#include "documents/DocumentNumbering.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"

namespace {

const QStringList kKey{QStringLiteral("STRED"), QStringLiteral("DOKLAD_TYP"),
                       QStringLiteral("CISLO_DOKLADU")};

}  // namespace

InternalDocumentEdit::InternalDocumentEdit(db::Database& firm) : db_(firm) {}

InternalDocumentKey InternalDocumentEdit::keyOf(const db::Dataset& header) {
    return {header.field(QStringLiteral("STRED")).trimmed(),
            header.field(QStringLiteral("DOKLAD_TYP")).trimmed(),
            header.field(QStringLiteral("CISLO_DOKLADU")).trimmed()};
}

void InternalDocumentEdit::prepareNew(db::Dataset& header, const QString& kind,
                                      const QString& stred, const QString& userId, int year,
                                      const QDateTime& now) {
    db::Transaction tx(db_, db::TxKind::Report);
    const QString number = InternalDocuments(db_).nextNumber(tx, stred, kind);
    tx.commit();
    header.setField(QStringLiteral("DOKLAD_TYP"), kind);
    header.setField(QStringLiteral("STRED"), stred);
    header.setField(QStringLiteral("CISLO_DOKLADU"), number);
    header.setField(QStringLiteral("VYSTAVIL"), userId);
    header.setField(QStringLiteral("TIMESTAMP"), now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    header.setField(QStringLiteral("ROK"), year);
    header.setField(QStringLiteral("DANOVY_DOKLAD"),
                    kind == QLatin1String("IND") ? QStringLiteral("T") : QStringLiteral("F"));
    header.setField(QStringLiteral("SUMA_MD"), Decimal());
    header.setField(QStringLiteral("SUMA_DAL"), Decimal());
    key_ = {stred, kind, number};
    isNew_ = true;
    posted_ = false;
    lines.clear();
}

void InternalDocumentEdit::open(db::Dataset& header) {
    key_ = keyOf(header);
    isNew_ = false;
    db::Transaction tx(db_, db::TxKind::Report);
    InternalDocuments docs(db_);
    lines = docs.readLines(tx, key_);
    posted_ = docs.isPosted(tx, key_);
    tx.commit();
}

InternalLine InternalDocumentEdit::newLine() const {
    InternalLine l;
    int last = 0;
    for (const InternalLine& x : lines) last = std::max(last, x.poradi);
    l.poradi = last + 1;
    return l;
}

void InternalDocumentEdit::save(db::Dataset& header) {
    const InternalDocuments::Sums s = sums();
    header.setField(QStringLiteral("SUMA_MD"), s.md);
    header.setField(QStringLiteral("SUMA_DAL"), s.dal);
    InternalDocumentKey k = keyOf(header);
    const db::UpdateSql update =
        db::UpdateSql::forTable(db_, QStringLiteral("INTERNI_DOKLADY"), kKey);
    db::UnitOfWork unit(db_);
    db::Transaction& tx = unit.tx();
    // A document posted meanwhile (another window) is not changed under its journal rows.
    if (!isNew_ && InternalDocuments(db_).isPosted(tx, key_))
        throw db::Error(QStringLiteral("Doklad je již zaúčtován - nelze jej editovat."));
    auto bind = [&](db::Query& q, const QString& number) {
        for (const QString& name : q.paramNames()) {
            if (name.startsWith(QLatin1String("OLD_"))) {
                const QString column = name.mid(4);
                q.setParam(name, column == QLatin1String("STRED")        ? key_.stred
                                 : column == QLatin1String("DOKLAD_TYP") ? key_.kind
                                                                         : key_.number);
            } else if (name == QLatin1String("CISLO_DOKLADU")) {
                q.setParam(name, number);
            } else {
                q.setParam(name, header.fieldIndex(name) >= 0 ? header.field(name) : db::Value());
            }
        }
    };
    if (isNew_) {
        auto insert = [&](const QString& number) {
            db::Query q(db_, tx);
            q.setSql(update.insertSql);
            bind(q, number);
            q.execute();
            k.number = number;
        };
        // The proposal gives way to a number another workstation took meanwhile; a number
        // typed by the user is the user's and is refused when taken.
        if (k.number == key_.number)
            InsertUnderNextNumber(db_, tx, InternalDocuments::table(), {k.stred, k.kind}, insert,
                                  k.number);
        else
            insert(k.number);
    } else {
        db::Query q(db_, tx);
        q.setSql(update.modifySql);
        bind(q, k.number);
        q.execute();
    }
    InternalDocuments(db_).writeLines(tx, k, lines);
    unit.commit();
    header.setField(QStringLiteral("CISLO_DOKLADU"), k.number);
    key_ = k;
    isNew_ = false;
}

InternalDocuments::PostResult InternalDocumentEdit::saveAndPost(db::Dataset& header) {
    save(header);
    InternalDocuments::PostResult r = InternalDocuments(db_).post(key_);
    posted_ = r.outcome == InternalDocuments::Outcome::Posted ||
              r.outcome == InternalDocuments::Outcome::AlreadyPosted;
    return r;
}
