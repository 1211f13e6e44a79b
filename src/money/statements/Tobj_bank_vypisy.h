#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "platform/decimal/Decimal.h"
#include "platform/textcodec/TextCodec.h"

// Reads one electronic bank statement (GPC/ABO, KB BEST, ČSOB text, FIO CSV) into a neutral
// statement: the header(s) with the stated balances and turnovers, one item per transaction, a
// readable protocol and the verdict `vypis_ok`. No database, no dialogs: bytes in, tables out.
//
// Every malformed record (short line, non-digits, a bad date, a record out of place, an open
// ČSOB block, an unknown posting code, an empty or oversized bank identification) writes a
// protocol line naming the line, the positions and the value, and leaves `vypis_ok` false; no
// record is dropped silently and nothing is read as zero. A GPC file with several statements
// (several "074" records) keeps all of them, each checked against its own items.
class Tobj_bank_vypisy {
public:
    // Files above this size are refused before reading.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
    // The longest bank identification the bank book's line ID (BANKA.ID) holds.
    static constexpr int kMaxIdLength = 27;

    struct Hlavicka {
        QString nasucet_k, nazev, iban, bic, oznaceni_vypisu, typ_uctu, rok;
        QDate datum_od, datum_do;
        Decimal stav_1, stav_k;
        int hl_pocet_vet_celkem = 0, pol_pocet_vet_celkem = 0;
        int hl_pocet_cr = 0, pol_pocet_cr = 0, hl_pocet_dt = 0, pol_pocet_dt = 0;
        std::optional<Decimal> hl_obrat_cr, hl_obrat_dt;  // unset: the file states none
        Decimal pol_obrat_cr, pol_obrat_dt;               // debit turnovers are negative
    };

    struct Polozka {
        QDate datum;
        Decimal castka;  // positive received, negative paid out
        QString mena, vs, ks, ss;
        QString popis[6];
        QString id_internetbanking, nasucet_k, protiucet_k, protinazev;
        int hlavicka = 0;  // index of the statement (header) it belongs to
        // False for an item whose posting code the reader does not know: its amount is in
        // no turnover of its header.
        bool counted = true;
    };

    // Loads the file as text in `page` (Windows-1250 by default); false when it cannot be read,
    // is too big or holds no line (the protocol says which).
    bool readfile(const QString& fileName, CodePage page = CodePage::Windows1250);
    bool readfileUTF8(const QString& fileName);
    // The same from bytes already in memory.
    bool readBytes(const QByteArray& bytes, CodePage page);
    bool readBytesUTF8(const QByteArray& bytes);

    void decode_vypis_KB_BEST();
    void decode_vypis_CSOB_TXT();
    void decode_vypis_FIO_GPC();
    void decode_vypis_GPC(const QString& bankCode, bool internalOrder);
    void decode_vypis_FIO_CSV();

    // Internal GPC account order to the normal form; empty when the input is too long (the
    // protocol says so).
    QString V2N(const QString& account);
    // Checks the (last) header against its items; sets and returns `vypis_ok`.
    bool KontrolaHLxPOL();
    // Sums the items into the counted fields of the (last) header.
    void SectiObratyPolozek();

    const QStringList& radky() const { return radky_; }
    const QStringList& protokol() const { return protokol_; }
    const std::vector<Hlavicka>& hlavicky() const { return hlavicky_; }
    // The statement's header (the first when a GPC file holds several); empty before decoding.
    Hlavicka hlavicka() const { return hlavicky_.empty() ? Hlavicka{} : hlavicky_.front(); }
    const std::vector<Polozka>& polozky() const { return polozky_; }
    bool vypis_ok() const { return vypis_ok_; }

private:
    void start(bool clearProtocol);
    void fault(int line, int from, int to, const QString& value, const QString& what);
    void uncountedCode(int line, int position, const QString& code);
    bool checkItems();
    bool kontrola(Hlavicka& h, const QString& tag, bool itemCounts);
    // The text formats (ČSOB TXT, FIO CSV) share their reading run: `read` fills the header
    // and items (false: too short to read), then the items are summed and checked; an amount
    // out of range is a protocol fault. Their fields are read by the helpers below, each
    // damaged field a protocol line.
    void decodeText(const std::function<bool()>& read);
    Decimal textAmount(int line, const QString& text, const QString& what, const QString& shown);
    QDate textDate(int line, const QString& text, const QString& what);
    static void textSymbols(Polozka& p, const QString& counter, const QString& vs,
                            const QString& ks, const QString& ss);

    QStringList radky_;
    QStringList protokol_;
    std::vector<Hlavicka> hlavicky_;
    std::vector<Polozka> polozky_;
    bool vypis_ok_ = false;
    bool faulty_ = false;
};
