#include "ServerSetup.h"

#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include "core/catalogue/TZamek.h"
#include "core/dbhelpers/TSyI.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "books_double/InternalDocumentEdit.h"
#include "books_double/InternalDocuments.h"
#include "books_double/JournalPosting.h"
#include "books_double/PostingSelection.h"
#include "documents/lifecycle/DocumentLifeCycle.h"
#include "stock/StockUpdate.h"
#include "money/BankPosting.h"
#include "money/PaymentOrderItems.h"
#include "money/cash/CashDocumentRules.h"
#include "platform/db/Dataset.h"
#include "platform/db/UpdateSql.h"
#include "shell/masterdata/RecordRow.h"
#include "vehicle/BulkTrips.h"

namespace {

QString env(const char* name) { return qEnvironmentVariable(name); }

// Answers nothing: the child reports through its output.
class SilentDialogs : public DialogService {
public:
    QStringList shown;
    DialogButton message(DialogType, const QString& text, DialogButtons, DialogButton) override {
        shown << text;
        return DialogButton::Ok;
    }
};

QString update(db::Database& conn, const QString& key, const QString& value) {
    db::Transaction tx(conn, db::TxKind::Edit);
    db::Query q(conn, tx);
    q.setSql(QStringLiteral("update SYSTEMINFO_F set \"VALUE\" = :V where ID = :ID"));
    q.setParam(QStringLiteral("V"), value);
    q.setParam(QStringLiteral("ID"), key);
    try {
        q.execute();
        tx.commit();
        return QStringLiteral("ok");
    } catch (const db::Error& e) {
        return QStringLiteral("conflict %1 %2").arg(e.isUpdateConflict()).arg(e.gdsCode());
    }
}

// N saves of a receipt of one piece of item A, each line with the stock in one transaction.
QString stockSaves(db::Database& conn, const QString& prefix, int n) {
    int unsaved = 0;
    for (int i = 0; i < n; ++i) {
        const bool saved = SaveWithStock(
            conn, QStringLiteral("S1"), QStringLiteral("1"),
            [&](db::Transaction& tx) {
                db::Query q(conn, tx);
                q.setSql(QStringLiteral(
                    "insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, ID_CENIK, "
                    "ID_SKLAD, SKLAD, PRIJEM, KS, JEDN_CENA) values ('S1', 'PS', :C, 1, "
                    "current_date, 'A', '1', 'T', 'T', 1, 100)"));
                q.setParam(QStringLiteral("C"), prefix + QString::number(i));
                q.execute();
                return QStringList{QStringLiteral("A")};
            },
            50);
        if (!saved) ++unsaved;
    }
    return QStringLiteral("done %1").arg(unsaved);
}

// A trip of the car on each of N days from FIRST, each day in one transaction written as the
// bulk dialog writes it and held open a little before its commit: "done <unsaved>".
QString tripSaves(db::Database& conn, const QString& car, int km, const QDate& first, int n) {
    BulkTripParams p;
    p.car = car;
    p.route = QStringLiteral("R");
    p.kmFrom = p.kmTo = QString::number(km);
    const TripLog::Draw lowest = [](int lo, int) { return lo; };
    int unsaved = 0;
    for (int i = 0; i < n; ++i) {
        db::Transaction tx(conn, db::TxKind::Edit);
        try {
            BulkTrips(conn, tx).write({first.addDays(i)}, {}, p, lowest);
            QThread::msleep(30);
            tx.commit();
        } catch (const db::Error&) {
            ++unsaved;
        }
    }
    return QStringLiteral("done %1").arg(unsaved);
}

// N selections of documents to post of one series for the user; "done" when each listed
// the documents it expected.
QString selections(db::Database& conn, const QString& user, const QString& series, int n,
                   int expected, DialogService& dialogs) {
    PostingSelection selection(conn, dialogs);
    for (int i = 0; i < n; ++i) {
        const int listed = selection.select(user, QDate(2026, 1, 1), QDate(2026, 12, 31), {series});
        if (listed != expected) return QStringLiteral("listed %1").arg(listed);
    }
    return QStringLiteral("done");
}

// "Zaúčtovat" of the internal documents PREFIX0..PREFIXn-1 of centre 001; how many this
// process posted.
QString internalPostings(db::Database& conn, const QString& prefix, int n) {
    int posted = 0;
    InternalDocuments docs(conn);
    for (int i = 0; i < n; ++i) {
        const auto r = docs.post({QStringLiteral("001"), QStringLiteral("INT"), prefix + QString::number(i)});
        if (r.outcome == InternalDocuments::Outcome::Posted) ++posted;
        else if (r.outcome != InternalDocuments::Outcome::AlreadyPosted) return r.message;
    }
    return QString::number(posted);
}

// Opens internal document 001 INT <number> as the user, as the list does, adds a line of the
// amount and saves: "saved", or the reason it was refused.
QString internalEdit(db::Database& conn, const QString& number, const QString& user,
                     const QString& amount) {
    TZamek locks;
    locks.SetDatabase(conn);
    db::Transaction tx(conn);
    auto header = RecordRow::open(conn, tx, QStringLiteral("INTERNI_DOKLADY"),
                                  QStringLiteral("STRED;DOKLAD_TYP;CISLO_DOKLADU"),
                                  {QStringLiteral("001"), QStringLiteral("INT"), number});
    header->edit();
    InternalDocumentEdit edit(conn, &locks, user);
    if (!edit.open(*header)) return edit.refusal();
    InternalLine l = edit.newLine();
    l.md = QStringLiteral("211.0000");
    l.dal = QStringLiteral("221.0000");
    l.castka = *Decimal::parse(amount);
    edit.lines << l;
    try {
        edit.save(*header);
    } catch (const db::Error& e) {
        return e.message();
    }
    return QStringLiteral("saved");
}

// The user proposes the VFA documents 1..N of centre 001 and posts them: "done <proposed>
// <posted> <dropped> <held>".
QString postings(db::Database& conn, const QString& user, int n, DialogService& dialogs) {
    const auto proposed = [&] {
        db::Transaction tx(conn, db::TxKind::ReadList);
        db::Query q(conn, tx);
        q.setSql(QStringLiteral("select count(distinct CISLO_DOKLADU) from POM_DENIK where ID_UZIVATEL = :U"));
        q.setParam(QStringLiteral("U"), user);
        q.execute();
        q.next();
        return q.value(0).toInt();
    };
    JournalPosting posting(conn, dialogs, user);
    QList<PostingDocumentKey> keys;
    for (int i = 1; i <= n; ++i)
        keys.append({QStringLiteral("001"), QStringLiteral("VFA"), QString::number(i)});
    posting.propose(keys);
    const int before = proposed();
    int dropped = 0, held = 0;
    for (const QString& line : posting.post()) {
        // Posted by the other already: the proposal is dropped. Held by the other right now:
        // left proposed.
        if (line.startsWith(QStringLiteral("Doklad nebyl zaúčtován")) &&
            line.contains(QStringLiteral("návrh byl odstraněn")))
            ++dropped;
        if (line.contains(QStringLiteral("zpracovává jiný uživatel"))) ++held;
        if (line.startsWith(QStringLiteral("Zaúčtování nebylo provedeno"))) return line;
    }
    const int left = proposed();
    return QStringLiteral("done %1 %2 %3 %4").arg(before).arg(before - left - dropped).arg(dropped).arg(held);
}

// The single-entry posting of the bank book's identified lines over the whole book, as
// "Nezaúčtované zaúčtovat do účto1" runs it; "done <lines posted>".
QString bankPostings(db::Database& conn, DialogService& dialogs) {
    db::Transaction tx(conn);
    tx.start();
    BankPosting::Env env;
    env.firm = &conn;
    env.tx = &tx;
    env.dialogs = &dialogs;
    env.user = QStringLiteral("1");
    env.stred = QStringLiteral("001");
    try {
        const BankPosting::Result r = BankPosting(env).postSingleEntry(QStringLiteral("BANKA"));
        tx.commit();
        return QStringLiteral("done %1").arg(r.posted);
    } catch (const db::Error& e) {
        return e.message();
    }
}

// N new cash receipts of desk KC, series PD, each numbered when its series is left and saved
// with its own commit; each of 10,00, or, with a document given ("VFA", "1"), settling that
// document of centre 001 as its button does. "done <unsaved>".
QString cashSaves(db::Database& conn, int n, DialogService& dialogs, const QStringList& paid) {
    int unsaved = 0;
    for (int i = 0; i < n; ++i) {
        db::Transaction tx(conn);
        tx.start();
        CashDocumentRules::Env env;
        env.firm = &conn;
        env.tx = &tx;
        env.dialogs = &dialogs;
        env.stred = QStringLiteral("001");
        CashDocumentRules rules(env);
        rules.Bez_hlaseni = true;
        auto row = CashDocumentRules::newDocument(conn, tx, env.stred);
        row->setField(QStringLiteral("CISLO"), i + 1);
        row->setField(QStringLiteral("ID_POKLADNA"), QStringLiteral("KC"));
        row->setField(QStringLiteral("RADA"), QStringLiteral("PD"));
        if (paid.isEmpty()) {
            row->setField(QStringLiteral("CASTKA"), 10);
        } else if (!rules.settle(*row, paid.at(0), paid.value(1))) {
            ++unsaved;
            continue;
        }
        rules.leaveSeries(*row);
        if (rules.bt_okClick(*row))
            tx.commit();
        else {
            tx.rollback();
            ++unsaved;
        }
    }
    return QStringLiteral("done %1").arg(unsaved);
}

// A new payment order of centre 001 with items of the amounts, written as its record window
// saves it: "written <number>" at once, committed once the test closes our input, "saved".
QString orderSave(db::Database& conn, const QStringList& amounts, QTextStream& out) {
    PaymentOrderItems items;
    for (const QString& amount : amounts) {
        PaymentOrderItems::Item item;
        item.ucet = QStringLiteral("2000145399");
        item.kodBanky = QStringLiteral("0800");
        item.vs = amount;
        item.castka = *Decimal::parse(amount);
        items.append(item);
    }
    db::Transaction tx(conn);
    tx.start();
    out << "written " << saveNewPaymentOrder(conn, tx, items) << Qt::endl;
    QTextStream(stdin).readAll();
    tx.commit();
    return QStringLiteral("saved");
}

// Deletes the documents from the list as user `user` (a safety copy each into a temporary
// folder): "<deleted>|<messages>".
QString listDeletes(db::Database& conn, const QString& user, const QStringList& keys,
                    SilentDialogs& dialogs) {
    TZamek locks;
    locks.SetDatabase(conn);
    QTemporaryDir copies;
    QList<DocumentKey> documents;
    for (const QString& key : keys) {
        const QStringList k = key.split(u'-');
        documents << DocumentKey{k.value(0), k.value(1), k.value(2)};
    }
    DocumentLifeCycle cycle({&conn, &dialogs, QStringLiteral("1"), copies.path(), false, &locks, user});
    const int deleted = cycle.remove(documents);
    return QString::number(deleted) + u'|' + dialogs.shown.join(u'|');
}

}  // namespace

bool ServerSetup::available() { return !host().isEmpty(); }
QString ServerSetup::host() { return env("VORKA_TEST_SERVER"); }
QString ServerSetup::folder() {
    const QString f = env("VORKA_TEST_SERVER_DIR");
    return f.isEmpty() ? QStringLiteral("/tmp") : f;
}

db::ConnectParams ServerSetup::params(const QString& serverPath) {
    db::ConnectParams p;
    p.path = serverPath;
    p.user = env("VORKA_TEST_USER");
    p.password = env("VORKA_TEST_PASSWORD");
    return p;
}

int saveNewPaymentOrder(db::Database& firm, db::Transaction& tx, PaymentOrderItems& items) {
    return items.saveNew(firm, tx, QStringLiteral("001"), [&](int cislo, const Decimal& total) {
        // A fresh header row each try: one an earlier try posted was taken back with it.
        db::Dataset header(firm, tx);
        header.setSelectSql(QStringLiteral("select * from PRIKAZ where 1 = 0"));
        header.setUpdateSql(db::UpdateSql::forTable(firm, QStringLiteral("PRIKAZ"),
                                                    {QStringLiteral("CISLO"), QStringLiteral("STRED")}));
        header.open();
        header.append();
        header.setField(QStringLiteral("STRED"), QStringLiteral("001"));
        header.setField(QStringLiteral("CISLO"), cislo);
        header.setField(QStringLiteral("CELKOVA_CASTKA"), total);
        header.post();
    });
}

int runChild(const QStringList& args) {
    // args: PATH COMMAND ARGS...
    QTextStream out(stdout);
    if (args.size() < 2) return 2;
    db::Database conn;
    conn.connect(ServerSetup::params(args.at(0)));
    const QString cmd = args.at(1);
    const QStringList a = args.mid(2);
    SilentDialogs dialogs;
    if (cmd == QLatin1String("take") || cmd == QLatin1String("test") ||
        cmd == QLatin1String("takemany")) {
        TZamek locks;
        locks.SetDatabase(conn);
        if (cmd == QLatin1String("take")) {
            out << (locks.TakeLock(a.at(0), a.at(1), a.at(2).toInt()) ? "taken" : "refused");
        } else if (cmd == QLatin1String("takemany")) {
            int taken = 0;
            for (int i = 0; i < a.at(1).toInt(); ++i)
                taken += locks.TakeLock(a.at(0) + QString::number(i), a.at(2), 30) ? 1 : 0;
            out << taken;
        } else {
            QString message;
            out << (locks.TestLock(a.at(0), message) ? QStringLiteral("free") : message);
        }
    } else if (cmd == QLatin1String("inc")) {
        TSyI syi(dialogs);
        syi.SetDatabase(conn);
        for (int i = 0; i < a.at(1).toInt(); ++i) syi.IncKey(a.at(0));
        out << (dialogs.shown.isEmpty() ? QStringLiteral("done")
                                        : dialogs.shown.join(QLatin1Char('|')));
    } else if (cmd == QLatin1String("stocksave")) {
        out << stockSaves(conn, a.at(0), a.at(1).toInt());
    } else if (cmd == QLatin1String("tripsave")) {
        out << tripSaves(conn, a.at(0), a.at(1).toInt(), QDate::fromString(a.at(2), Qt::ISODate),
                         a.at(3).toInt());
    } else if (cmd == QLatin1String("select")) {
        out << selections(conn, a.at(0), a.at(1), a.at(2).toInt(), a.at(3).toInt(), dialogs);
    } else if (cmd == QLatin1String("intpost")) {
        try {
            out << internalPostings(conn, a.at(0), a.at(1).toInt());
        } catch (const db::Error& e) {
            out << e.message();
        }
    } else if (cmd == QLatin1String("intedit")) {
        out << internalEdit(conn, a.at(0), a.at(1), a.at(2));
    } else if (cmd == QLatin1String("post")) {
        out << postings(conn, a.at(0), a.at(1).toInt(), dialogs);
    } else if (cmd == QLatin1String("bankpost")) {
        out << bankPostings(conn, dialogs);
    } else if (cmd == QLatin1String("cashsave")) {
        out << cashSaves(conn, a.at(0).toInt(), dialogs, a.mid(1));
    } else if (cmd == QLatin1String("cashpay")) {
        // A receipt for each invoice VFA FIRST..LAST, one after another.
        int unsaved = 0;
        for (int i = a.at(0).toInt(); i <= a.at(1).toInt(); ++i)
            unsaved += cashSaves(conn, 1, dialogs, {QStringLiteral("VFA"), QString::number(i)})
                           .mid(5)
                           .toInt();
        out << QStringLiteral("done %1").arg(unsaved);
    } else if (cmd == QLatin1String("update")) {
        out << update(conn, a.at(0), a.at(1));
    } else if (cmd == QLatin1String("ordersave")) {
        out << orderSave(conn, a, out);
    } else if (cmd == QLatin1String("listdelete")) {
        out << listDeletes(conn, a.at(0), a.mid(1), dialogs);
    } else if (cmd == QLatin1String("hold")) {
        out << "attached" << Qt::endl;
        QTextStream(stdin).readAll();  // until the test closes our input
        out << "released";
    } else {
        return 2;
    }
    out << Qt::endl;
    return 0;
}
