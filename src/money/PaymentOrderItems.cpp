#include "money/PaymentOrderItems.h"

#include <QHash>

#include "money/OvereniUctu.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"

void PaymentOrderItems::load(db::Database& firm, db::Transaction& tx, const QString& stred, int cislo) {
    items_.clear();
    db::Query q(firm, tx);
    q.setSql(QStringLiteral(
        "select UCET, KOD_BANKY, VS, SS, KS, POPIS, IBAN, CASTKA, SPLATNOST from DPRIKAZ "
        "where CISLO = :CISLO and STRED = :STRED order by PORADI"));
    q.setParams({{QStringLiteral("CISLO"), cislo}, {QStringLiteral("STRED"), stred}});
    q.execute();
    while (q.next())
        items_.append({q.value(0).trimmed(), q.value(1).trimmed(), q.value(2).trimmed(), q.value(3).trimmed(),
                       q.value(4).trimmed(), q.value(5).toString(), q.value(6).trimmed(), q.value(7).toDecimal(),
                       q.value(8).toDate()});
    loaded_ = items_;
}

PaymentOrderItems::Item PaymentOrderItems::newItem(const QDate& splatnost) const {
    Item item;
    item.splatnost = splatnost;
    return item;
}

PaymentOrderItems::Item PaymentOrderItems::copyOf(int index) const {
    Item item = items_.at(index);
    item.castka = Decimal();
    return item;
}

void PaymentOrderItems::replace(int index, const Item& item) { items_[index] = item; }

void PaymentOrderItems::remove(int index) {
    if (index >= 0 && index < items_.size()) items_.removeAt(index);
}

Decimal PaymentOrderItems::total() const {
    Decimal sum;
    for (const Item& i : items_) sum += i.castka;
    return sum;
}

void PaymentOrderItems::save(db::Database& firm, db::Transaction& tx, const QString& stred, int cislo) const {
    // The stored items go and these come numbered anew: no item number is ever held twice,
    // and no intermediate numbering is left behind when the caller takes the work back.
    db::Query del(firm, tx);
    del.setSql(QStringLiteral("delete from DPRIKAZ where CISLO = :CISLO and STRED = :STRED"));
    del.setParams({{QStringLiteral("CISLO"), cislo}, {QStringLiteral("STRED"), stred}});
    del.execute();
    db::Query ins(firm, tx);
    ins.setSql(QStringLiteral(
        "insert into DPRIKAZ (CISLO, STRED, PORADI, UCET, KOD_BANKY, VS, SS, KS, CASTKA, POPIS, IBAN, "
        "SPLATNOST) values (:CISLO, :STRED, :PORADI, :UCET, :KOD_BANKY, :VS, :SS, :KS, :CASTKA, :POPIS, "
        ":IBAN, :SPLATNOST)"));
    for (int i = 0; i < items_.size(); ++i) {
        const Item& it = items_.at(i);
        ins.setParams({{QStringLiteral("CISLO"), cislo},
                       {QStringLiteral("STRED"), stred},
                       {QStringLiteral("PORADI"), poradi(i)},
                       {QStringLiteral("UCET"), it.ucet},
                       {QStringLiteral("KOD_BANKY"), it.kodBanky},
                       {QStringLiteral("VS"), it.vs},
                       {QStringLiteral("SS"), it.ss},
                       {QStringLiteral("KS"), it.ks},
                       {QStringLiteral("CASTKA"), it.castka},
                       {QStringLiteral("POPIS"), it.popis},
                       {QStringLiteral("IBAN"), it.iban},
                       {QStringLiteral("SPLATNOST"), it.splatnost}});
        ins.execute();
    }
}

QString PaymentOrderItems::checkItem(const Item& item, const QString& castkaText, DialogService& dialogs) {
    QString focus;
    const std::pair<bool, const char*> required[] = {
        {item.kodBanky.trimmed().isEmpty(), "KOD_BANKY"},
        {item.ucet.trimmed().isEmpty(), "UCET"},
        {castkaText.trimmed().isEmpty(), "CASTKA"},
        {item.vs.trimmed().isEmpty(), "VS"},
    };
    static const QHash<QString, QString> messages = {
        {QStringLiteral("KOD_BANKY"), QStringLiteral("Kód banky je povinným údajem.")},
        {QStringLiteral("UCET"), QStringLiteral("ÚČET je povinným údajem.")},
        {QStringLiteral("CASTKA"), QStringLiteral("ČÁSTKA je povinným údajem.")},
        {QStringLiteral("VS"), QStringLiteral("VS je povinným údajem.")},
    };
    for (const auto& [empty, field] : required)
        if (empty) {
            focus = QString::fromLatin1(field);
            dialogs.warning(messages.value(focus));
        }
    // An order pays out: a negative item would be sent to the bank as it stands.
    if (item.castka < Decimal()) {
        focus = QStringLiteral("CASTKA");
        dialogs.warning(QStringLiteral("ČÁSTKA nesmí být záporná."));
    }
    if (!item.ucet.trimmed().isEmpty() && !OvereniUctu::OverCisloUctu(item.ucet.trimmed(), dialogs)) {
        dialogs.warning(QStringLiteral("Číslo účtu není správně. MODULO11"));
        focus = QStringLiteral("UCET");
    }
    return focus;
}

bool PaymentOrderItems::fillFromDocument(db::Database& firm, db::Transaction& tx, const QString& stred,
                                         const QString& kind, const QString& number, Item& item) {
    db::Query q(firm, tx);
    q.setSql(QStringLiteral(
        "select CELKEMKC, NAZEV, VS, CISLO_DOKLADU, KS, UCET, BANKA, IBAN from DOKLADY "
        "where STRED = :STRED and DOKLAD_TYP = :DOKLAD_TYP and CISLO_DOKLADU = :CISLO_DOKLADU"));
    q.setParams({{QStringLiteral("STRED"), stred},
                 {QStringLiteral("DOKLAD_TYP"), kind},
                 {QStringLiteral("CISLO_DOKLADU"), number}});
    q.execute();
    if (!q.next()) return false;
    item.castka = q.value(0).toDecimal();
    item.popis = q.value(1).trimmed();
    item.vs = q.value(2).trimmed();
    item.ss = q.value(3).trimmed();
    item.ks = q.value(4).trimmed();
    item.ucet = q.value(5).trimmed();
    item.kodBanky = q.value(6).trimmed();
    item.iban = q.value(7).trimmed();
    return true;
}

bool PaymentOrderItems::fillFromAddress(db::Database& firm, db::Transaction& tx, const QString& stred,
                                        const QString& id, Item& item) {
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("select NAZEV, UCET, KOD_BANKY, IBAN1 from ADRESAR where ID = :ID and STRED = :STRED"));
    q.setParams({{QStringLiteral("ID"), id}, {QStringLiteral("STRED"), stred}});
    q.execute();
    if (!q.next()) return false;
    if (item.popis.trimmed().isEmpty()) item.popis = q.value(0).trimmed();
    item.ucet = q.value(1).trimmed();
    item.kodBanky = q.value(2).trimmed();
    item.iban = q.value(3).trimmed();
    return true;
}
