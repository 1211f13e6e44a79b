/*
 * Builds a payment order in PRIKAZ and DPRIKAZ inside the caller's transaction and writes it out
 * as two semicolon-separated files for the bank's exporter. NovyPrikaz inserts a header numbered
 * after the cost centre's highest and marks it pending. NovaPolozka only warns about bad data,
 * inserts items numbered from 1 and stores the header's new total. FinalizePrikaz removes a header
 * still without items and commits. LocatePrikaz or NovyPrikaz sets the current order (stred_,
 * cislo_) that the other methods use. ExportUDR1 checks that order with KontrolaUctu and compares
 * its header total with its items. It then writes both files under temporary names and renames the
 * items file first, the header last.
 */
#include "money/Tobj_prikaz.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include "core/files/FilesUtils.h"
#include "core/text/Strings.h"
#include "money/OvereniUctu.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/textcodec/TextCodec.h"

namespace {

// The bank's files are ";"-separated lines without quoting: a separator or a line break
// inside a field would shift the columns, so each becomes a blank.
QString pole(const QString& text) {
    QString s = text;
    // Each separator or line-break character becomes one blank, so "a;b" is written as "a b" and
    // the field count stays the same.
    for (QChar& c : s)
        if (c == u';' || c == u'\r' || c == u'\n') c = u' ';
    return s;
}

// Amounts are written with a comma as the decimal separator.
QString castka(const Decimal& d) { return d.toString(-1, u','); }

QString orderDate(const QDate& d) {
    // A null or invalid date gives an empty field instead of text.
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

bool zapis(const QString& path, const QStringList& lines) {
    QString text;
    // Every line, the last included, ends in CR LF. The text is written in Windows-1250, and
    // success means WriteFileWhole returned no error text.
    for (const QString& l : lines) text += l + QStringLiteral("\r\n");
    return WriteFileWhole(path, TextCodec::encode(text, CodePage::Windows1250)).isEmpty();
}

// The fields of the lines of an export file after its title line.
QList<QStringList> rowsOf(const QString& path) {
    QString error;
    const std::optional<QByteArray> bytes = ReadFileLimited(path, error);
    QList<QStringList> rows;
    // An unreadable file gives no rows, which PairBelongsTogether treats as no pair.
    if (!bytes) return rows;
    QStringList lines = TextCodec::decode(*bytes, CodePage::Windows1250).split(QStringLiteral("\r\n"));
    // The CR LF after the last line leaves an empty piece after the split; it is dropped so it
    // does not count as a row.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // Index 0 is the title line and is skipped.
    for (int i = 1; i < lines.size(); ++i) rows << lines[i].split(u';');
    return rows;
}

}  // namespace

Tobj_prikaz::Tobj_prikaz(db::Database& firm, db::Transaction& tx, QSet<QString> kodyBank,
                         DialogService& dialogs)
    : firm_(firm), tx_(tx), kodyBank_(std::move(kodyBank)), dialogs_(dialogs) {}

bool Tobj_prikaz::JenCislice(const QString& text) { return OvereniUctu::JenCislice(text); }

void Tobj_prikaz::NovyPrikaz(const QString& ucet, const QString& kodBanky, const QString& stred) {
    // A previous order still pending without items is removed, and the transaction committed,
    // before the next one starts.
    if (ceka_) FinalizePrikaz();
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral("select coalesce(max(CISLO), 0) from PRIKAZ where STRED = :STRED"));
    q.setParam(QStringLiteral("STRED"), stred);
    q.execute();
    const int posledni = q.next() ? int(q.value(0).toInt()) : 0;
    q.close();
    stred_ = stred;
    // A highest number of 7 gives 8; a cost centre without orders gives 1.
    cislo_ = posledni + 1;
    db::Query ins(firm_, tx_);
    ins.setSql(QStringLiteral(
        "insert into PRIKAZ (CISLO, STRED, UCET, KOD_BANKY) values (:CISLO, :STRED, :UCET, :KOD_BANKY)"));
    ins.setParams({{QStringLiteral("CISLO"), cislo_},
                   {QStringLiteral("STRED"), stred},
                   {QStringLiteral("UCET"), ucet},
                   {QStringLiteral("KOD_BANKY"), kodBanky}});
    ins.execute();
    // Item numbers restart at 1 for each new order.
    dalsiPoradi_ = 1;
    ceka_ = true;
}

void Tobj_prikaz::NovaPolozka(const QString& ucet, const QString& kodBanky, const Decimal& castka,
                              const QString& vs, const QString& ks, const QString& ss,
                              const QString& text, const QString& poznamka) {
    // Returns silently for a zero or negative amount, an empty account or bank code, or no current
    // order (before any NovyPrikaz or LocatePrikaz, or after FinalizePrikaz removed a pending
    // one).
    if (!(castka > Decimal()) || ucet.isEmpty() || kodBanky.isEmpty() || cislo_ == 0) return;
    const QString cr = QStringLiteral("\r");
    // Used only in the warnings: account/code, text and note on separate lines. The note itself is
    // not stored.
    const QString polozka = ucet + u'/' + kodBanky + cr + text + cr + poznamka;
    // Failed checks only warn; the item is inserted all the same and KontrolaUctu reports it at
    // export.
    if (!OvereniUctu::OverCisloUctu(ucet, dialogs_))
        dialogs_.warning(QStringLiteral("Neplatné číslo účtu:") + cr + polozka);
    if (!OvereniUctu::OverKodBanky(kodBanky, kodyBank_, dialogs_))
        dialogs_.warning(
            QStringLiteral("upozornění - kód banky nebyl nalezen v seznamu platných kódů bank") + cr + polozka);
    // Each symbol's name is paired with its value so one loop checks all three. The value is shown
    // between underscores so leading or trailing blanks can be seen.
    const std::pair<const char*, const QString*> symboly[] = {{"VS", &vs}, {"SS", &ss}, {"KS", &ks}};
    for (const auto& [nazev, hodnota] : symboly)
        if (!JenCislice(*hodnota)) {
            const QString n = QString::fromLatin1(nazev);
            dialogs_.warning(QStringLiteral("pole ") + n + QStringLiteral(" obsahuje neplatné znaky:") + cr +
                             polozka + cr + n + QStringLiteral("=_") + *hodnota + u'_');
        }
    db::Query ins(firm_, tx_);
    ins.setSql(QStringLiteral(
        "insert into DPRIKAZ (CISLO, STRED, PORADI, UCET, KOD_BANKY, CASTKA, VS, SS, KS, POPIS) "
        "values (:CISLO, :STRED, :PORADI, :UCET, :KOD_BANKY, :CASTKA, :VS, :SS, :KS, :POPIS)"));
    ins.setParams({{QStringLiteral("CISLO"), cislo_},
                   {QStringLiteral("STRED"), stred_},
                   {QStringLiteral("PORADI"), dalsiPoradi_},
                   {QStringLiteral("UCET"), ucet},
                   {QStringLiteral("KOD_BANKY"), kodBanky},
                   {QStringLiteral("CASTKA"), RoundMoney(castka)},
                   {QStringLiteral("VS"), vs},
                   {QStringLiteral("SS"), ss},
                   {QStringLiteral("KS"), ks},
                   {QStringLiteral("POPIS"), text}});
    ins.execute();
    // Once an item is stored the order is no longer pending, so FinalizePrikaz keeps it.
    ceka_ = false;
    // Called for its update of the header total; the returned sum is not needed here.
    GetSumaPrikazu();
    // The next item gets the following number: after three items it is 4.
    ++dalsiPoradi_;
}

QList<Tobj_prikaz::Polozka> Tobj_prikaz::polozky() {
    QList<Polozka> out;
    // Without a current order there is nothing to read.
    if (cislo_ == 0) return out;
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral(
        "select PORADI, UCET, KOD_BANKY, VS, SS, KS, POPIS, CASTKA from DPRIKAZ "
        "where CISLO = :CISLO and STRED = :STRED order by PORADI"));
    q.setParams({{QStringLiteral("CISLO"), cislo_}, {QStringLiteral("STRED"), stred_}});
    q.execute();
    while (q.next())
        out.append({int(q.value(0).toInt()), q.value(1).trimmed(), q.value(2).trimmed(), q.value(3).trimmed(),
                    q.value(4).trimmed(), q.value(5).trimmed(), q.value(6).toString(), q.value(7).toDecimal()});
    return out;
}

Decimal Tobj_prikaz::GetSumaPrikazu() {
    if (cislo_ == 0) return Decimal();
    Decimal suma;
    // The sum is recomputed from the stored items each time, not kept in memory.
    for (const Polozka& p : polozky()) suma += p.castka;
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral(
        "update PRIKAZ set CELKOVA_CASTKA = :SUMA where CISLO = :CISLO and STRED = :STRED "
        "and (CELKOVA_CASTKA is null or CELKOVA_CASTKA <> :SUMA2)"));
    q.setParams({{QStringLiteral("SUMA"), suma},
                 {QStringLiteral("SUMA2"), suma},
                 {QStringLiteral("CISLO"), cislo_},
                 {QStringLiteral("STRED"), stred_}});
    q.execute();
    return suma;
}

void Tobj_prikaz::FinalizePrikaz() {
    // Only a header still pending is deleted. cislo_ back to 0 makes later NovaPolozka calls do
    // nothing until a new order is started.
    if (ceka_ && cislo_ != 0) {
        db::Query q(firm_, tx_);
        q.setSql(QStringLiteral("delete from PRIKAZ where CISLO = :CISLO and STRED = :STRED"));
        q.setParams({{QStringLiteral("CISLO"), cislo_}, {QStringLiteral("STRED"), stred_}});
        q.execute();
        cislo_ = 0;
    }
    ceka_ = false;
    // Commits the caller's transaction whether or not anything was deleted, keeping it open for
    // further work.
    tx_.commitRetaining();
}

bool Tobj_prikaz::LocatePrikaz(const QString& stred, int cislo) {
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral("select count(*) from PRIKAZ where CISLO = :CISLO and STRED = :STRED"));
    q.setParams({{QStringLiteral("CISLO"), cislo}, {QStringLiteral("STRED"), stred}});
    q.execute();
    // Exactly one matching header is required; none or several return false and leave the current
    // order as it was.
    const bool found = q.next() && q.value(0).toInt() == 1;
    q.close();
    if (!found) return false;
    stred_ = stred;
    cislo_ = cislo;
    // A located order is never pending, so FinalizePrikaz will not delete it.
    ceka_ = false;
    return true;
}

bool Tobj_prikaz::KontrolaUctu() {
    // Rebuilt on each call, so log() shows only the latest check.
    log_.clear();
    bool ok = true;
    for (const Polozka& p : polozky()) {
        // Each line starts with the item's number and account, for example "3 123456789/0100",
        // followed by its faults.
        QString line = QString::number(p.poradi) + u' ' + p.ucet + u'/' + p.kodBanky;
        if (!OvereniUctu::OverCisloUctu(p.ucet, dialogs_)) line += QStringLiteral(" CHYBA modulo 11;");
        if (!OvereniUctu::OverKodBanky(p.kodBanky, kodyBank_, dialogs_))
            line += QStringLiteral(" ověřte kód banky - nenalezen v databázi;");
        if (!JenCislice(p.vs)) line += QStringLiteral(" pole VS obsahuje nepovolené znaky;");
        if (!JenCislice(p.ss)) line += QStringLiteral(" pole SS obsahuje nepovolené znaky;");
        if (!JenCislice(p.ks)) line += QStringLiteral(" pole KS obsahuje nepovolené znaky;");
        if (p.castka < Decimal()) line += QStringLiteral(" záporná částka;");
        // Every fault text ends in ';', so a line ending in one has at least one fault.
        if (line.endsWith(u';')) ok = false;
        log_.append(line);
    }
    return ok;
}

bool Tobj_prikaz::PairBelongsTogether(const QString& folder, const QString& guid) {
    const QDir dir(folder);
    const QList<QStringList> header = rowsOf(dir.filePath(souborHlavicky()));
    const QList<QStringList> items = rowsOf(dir.filePath(souborPolozek()));
    // The header file must have exactly one data row with at least eight fields, the eighth being
    // the guid, and the items file at least one row.
    if (header.size() != 1 || header[0].size() < 8 || header[0][7] != guid || items.isEmpty()) return false;
    Decimal sum;
    for (const QStringList& item : items) {
        // The amount is the second field; a row without it, or with a value that does not parse,
        // rejects the pair.
        const std::optional<Decimal> amount = item.size() > 1 ? Decimal::parse(item[1]) : std::nullopt;
        if (!amount) return false;
        sum += *amount;
    }
    const std::optional<Decimal> total = Decimal::parse(header[0][3]);
    // A difference of up to 0.01 is accepted: header 150.00 with items summing 150.01 passes,
    // 150.02 does not.
    return total && (sum - *total).abs() <= Decimal::fromScaled(1, 2);
}

bool Tobj_prikaz::removePair(const QString& hlav, const QString& det) {
    // The header names the export and completes the pair: it goes first, so that a removal
    // stopped half-way leaves at most items without a header, which no reader takes. A header
    // that cannot be removed keeps its items beside it.
    if (!QFile::remove(hlav) && QFile::exists(hlav)) return false;
    if (afterFirstRemoval) afterFirstRemoval();
    // The result is ignored: items left without a header are never taken as an export.
    QFile::remove(det);
    return true;
}

bool Tobj_prikaz::ExportUDR1(const QString& folder, QString& guid, const QDate& dnes) {
    QDir dir(folder);
    // mkpath(".") creates the folder with any missing parents and succeeds when it already exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        dialogs_.error(QStringLiteral("Nelze vytvořit složku ") + folder);
        return false;
    }
    const QString det = dir.filePath(souborPolozek());
    const QString hlav = dir.filePath(souborHlavicky());
    // The old pair goes first, so that the bank's exporter never reads an earlier order.
    if (!removePair(hlav, det)) {
        dialogs_.error(QStringLiteral("Soubory příkazu nelze zapsat do složky ") + folder);
        return false;
    }
    // No current order: false without a message, after the old files are already gone.
    if (cislo_ == 0) return false;
    if (!KontrolaUctu()) {
        dialogs_.warning(QStringLiteral("Exportovat tento příkaz do UDR nelze z důvodů chyb"));
        return false;
    }
    // A guid passed in is kept; a new one goes back to the caller through the reference, in braces
    // and upper case.
    if (guid.isEmpty()) guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();

    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral(
        "select SPLATNOST, UCET, KOD_BANKY, CELKOVA_CASTKA, SS from PRIKAZ where CISLO = :CISLO and STRED = :STRED"));
    q.setParams({{QStringLiteral("CISLO"), cislo_}, {QStringLiteral("STRED"), stred_}});
    q.execute();
    // A current order whose header has since disappeared gives false without a message.
    if (!q.next()) return false;
    const QDate splatnost = q.value(0).toDate();
    const QString ucet = q.value(1).trimmed(), kod = q.value(2).trimmed(), ss = q.value(4).trimmed();
    const Decimal celkem = q.value(3).toDecimal();
    q.close();

    QStringList radky{QStringLiteral(
        "SPLATNOST;CASTKA;MENA;URGENTNI;PROTI_UCET;PROTI_BANKA;VS;KS;SS;POPIS1;POPIS2;POPIS3;POPIS4;POPIS_PRIKAZCE")};
    Decimal suma;
    for (const Polozka& p : polozky()) {
        suma += p.castka;
        // The description is converted with WinToAscii and cleaned once. It fills both POPIS1 and
        // POPIS_PRIKAZCE; POPIS2 to POPIS4 stay empty.
        const QString popis = pole(WinToAscii(p.popis));
        radky.append(QStringList{orderDate(splatnost), castka(p.castka), QStringLiteral("CZK"),
                                 QStringLiteral("0"), pole(p.ucet), pole(p.kodBanky), pole(p.vs),
                                 pole(p.ks), pole(p.ss), popis, QString(), QString(), QString(),
                                 popis}
                         .join(u';'));
    }
    // More than 0.01 between header and items refuses the export: header 1000.00 with items
    // summing 999.98 is refused, 999.99 passes.
    if ((suma - celkem).abs() > Decimal::fromScaled(1, 2)) {
        dialogs_.warning(QStringLiteral("Nekonzistence příkazu - hlavička x položky. Nelze pokračovat"));
        dialogs_.warning(QStringLiteral("hlavička ") + castka(celkem) + u'\r' + QStringLiteral("položky ") +
                         castka(suma));
        return false;
    }
    // The total is the fourth field and the guid the eighth, the positions PairBelongsTogether
    // reads. RADEK is always 0.
    const QStringList hlavicka{
        QStringLiteral(
            "DATUM_VYTVORENI;ZDROJOVY_UCET;KOD_BANKY;SUMA_KC;MENA;SS;RADEK;ID_PRIKAZU_KONTROLA"),
        QStringList{orderDate(dnes), pole(ucet), pole(kod), castka(celkem), QStringLiteral("CZK"),
                    pole(ss), QStringLiteral("0"), guid}
            .join(u';')};
    // Both files are written whole under temporary names and take their names only when both
    // are complete, the items first: the header, which names the export, completes the pair.
    // An old file that could not be removed fails the export (a rename never replaces it).
    const QString detTmp = det + QStringLiteral(".tmp"), hlavTmp = hlav + QStringLiteral(".tmp");
    // && stops at the first failed step. The items file takes its name before the header, so a
    // header never appears without its items.
    const bool ok = zapis(detTmp, radky) && zapis(hlavTmp, hlavicka) && QFile::rename(detTmp, det) &&
                    QFile::rename(hlavTmp, hlav);
    if (!ok) {
        // Removes whatever temporaries remain and any file already renamed, the header first
        // through removePair.
        QFile::remove(hlavTmp);
        QFile::remove(detTmp);
        removePair(hlav, det);
        dialogs_.error(QStringLiteral("Soubory příkazu nelze zapsat do složky ") + folder);
    }
    return ok;
}
