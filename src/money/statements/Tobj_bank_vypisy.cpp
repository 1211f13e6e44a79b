/*
 * Reads a bank statement file into lines (radky_) and decodes one of several layouts into headers
 * (hlavicky_) and items (polozky_): GPC 074/075 records, BEST HO/51/52/TO records, a fixed-layout
 * text statement and a semicolon CSV. Each item points at its header by index. Every decoder
 * begins with start, records problems through fault (which sets faulty_) or uncountedCode, and
 * sums item turnovers into the header's pol_* fields. kontrola then compares those sums with the
 * header's own figures and balances. vypis_ok_ ends true only when the checks pass and no fault
 * was recorded. A read must come before decoding, and protokol_ collects the readable report of
 * both.
 */
#include "money/statements/Tobj_bank_vypisy.h"

#include <QFile>
#include <QFileInfo>

#include "core/text/Strings.h"

namespace {

// Characters a..b (1-based, inclusive) of a line.
QString at(const QString& line, int a, int b) { return SubStrPos(line, a, b); }

// An empty text is not a number, and only ASCII digits count, so signs and blanks fail.
bool allDigits(QStringView s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// A whole number of at most 18 digits, strictly.
std::optional<qint64> wholeNumber(QStringView s) {
    if (!allDigits(s) || s.size() > 18) return std::nullopt;
    return s.toLongLong();
}

QString stripZeros(const QString& s, int minLength) {
    return StripLeadingChars(s, u" 0", minLength);
}

// Truncates to a database column width.
QString fit(const QString& s, int width) { return s.left(width); }

QString amountText(Decimal d) { return FormatMoney(d); }

}  // namespace

// ---- reading -----------------------------------------------------------------------------

namespace {

// The lines of a statement's text: any line ending, no empty last line.
QStringList splitLines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool tooBig(const QByteArray& bytes, QStringList& protokol) {
    if (bytes.size() <= Tobj_bank_vypisy::kMaxFileSize) return false;
    protokol << QStringLiteral("Soubor je příliš velký (%1 B, nejvýše %2 B)")
                    .arg(bytes.size())
                    .arg(Tobj_bank_vypisy::kMaxFileSize);
    return true;
}

}  // namespace

// radky_ is cleared first so a failed read leaves no lines from an earlier file; an empty text
// counts as failure.
bool Tobj_bank_vypisy::readBytes(const QByteArray& bytes, CodePage page) {
    radky_.clear();
    if (tooBig(bytes, protokol_)) return false;
    radky_ = splitLines(TextCodec::decode(bytes, page));
    return !radky_.isEmpty();
}

bool Tobj_bank_vypisy::readBytesUTF8(const QByteArray& bytes) {
    radky_.clear();
    if (tooBig(bytes, protokol_)) return false;
    QByteArray b = bytes;
    // The UTF-8 byte-order mark is removed so the first line begins with its record code, which
    // the decoders test with startsWith.
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    radky_ = splitLines(QString::fromUtf8(b));
    return !radky_.isEmpty();
}

static std::optional<QByteArray> loadFile(const QString& fileName, QStringList& protokol) {
    QFile f(fileName);
    // The size is checked before opening; reading at most one byte past the limit lets readBytes
    // still refuse a file that grew after the check.
    if (QFileInfo(fileName).size() > Tobj_bank_vypisy::kMaxFileSize) {
        protokol << QStringLiteral("Soubor je příliš velký: ") + fileName;
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        protokol << QStringLiteral("Soubor nelze otevřít: ") + fileName;
        return std::nullopt;
    }
    return f.read(Tobj_bank_vypisy::kMaxFileSize + 1);
}

bool Tobj_bank_vypisy::readfile(const QString& fileName, CodePage page) {
    radky_.clear();
    const auto bytes = loadFile(fileName, protokol_);
    return bytes && readBytes(*bytes, page);
}

bool Tobj_bank_vypisy::readfileUTF8(const QString& fileName) {
    radky_.clear();
    const auto bytes = loadFile(fileName, protokol_);
    return bytes && readBytesUTF8(*bytes);
}

// ---- shared ------------------------------------------------------------------------------

void Tobj_bank_vypisy::start(bool clearProtocol) {
    // start(false) is used when a BEST HO record restarts the data but the earlier protocol lines
    // must stay.
    if (clearProtocol) protokol_.clear();
    vypis_ok_ = false;
    faulty_ = false;
    hlavicky_.clear();
    polozky_.clear();
}

void Tobj_bank_vypisy::fault(int line, int from, int to, const QString& value,
                             const QString& what) {
    faulty_ = true;
    QString where = QStringLiteral("Chyba na řádku %1").arg(line);
    if (from > 0) where += QStringLiteral(", pozice %1-%2").arg(from).arg(to);
    protokol_ << where + QStringLiteral(": ") + what + QStringLiteral(" \"") + value +
                     QStringLiteral("\"");
}

// A posting code the reader does not know leaves its amount positive and out of the
// turnovers; the statement is not refused for it, the protocol only names it.
void Tobj_bank_vypisy::uncountedCode(int line, int position, const QString& code) {
    protokol_ << QStringLiteral("Řádek %1, pozice %2: neznámý kód účtování \"%3\", částka není "
                                "započtena do obratů")
                     .arg(line)
                     .arg(position)
                     .arg(code);
}

// Every item needs a bank identification that fits the bank book's key.
bool Tobj_bank_vypisy::checkItems() {
    bool ok = true;
    for (std::size_t i = 0; i < polozky_.size(); ++i) {
        const QString& id = polozky_[i].id_internetbanking;
        if (id.trimmed().isEmpty() || id.size() > kMaxIdLength) {
            protokol_ << QStringLiteral("Položka %1: neplatná identifikace banky \"%2\"")
                             .arg(i + 1)
                             .arg(id);
            ok = false;
        }
    }
    if (!ok) faulty_ = true;
    return ok;
}

// Only the last header is summed: positive amounts count as credit, negative ones as debit (so the
// debit turnover is negative), and zero amounts count in neither.
void Tobj_bank_vypisy::SectiObratyPolozek() {
    if (hlavicky_.empty()) return;
    Hlavicka& h = hlavicky_.back();
    const int index = int(hlavicky_.size()) - 1;
    h.pol_obrat_cr = h.pol_obrat_dt = Decimal();
    h.pol_pocet_cr = h.pol_pocet_dt = 0;
    for (const Polozka& p : polozky_) {
        if (p.hlavicka != index) continue;
        if (p.castka > Decimal()) {
            h.pol_obrat_cr += p.castka;
            ++h.pol_pocet_cr;
        } else if (p.castka < Decimal()) {
            h.pol_obrat_dt += p.castka;
            ++h.pol_pocet_dt;
        }
    }
}

// Logs the summary first, then each check. A header count of zero and an absent header turnover
// are taken as not stated and are not compared; the tolerance is one thousandth.
bool Tobj_bank_vypisy::kontrola(Hlavicka& h, const QString& tag, bool itemCounts) {
    protokol_
        << QStringLiteral("Obraty v souboru") << QString()
        << QStringLiteral("Počáteční stav  = ") + amountText(h.stav_1)
        << QStringLiteral("Obrat CR = %1 (%2)").arg(amountText(h.pol_obrat_cr)).arg(h.pol_pocet_cr)
        << QStringLiteral("Obrat DT = %1 (%2)").arg(amountText(h.pol_obrat_dt)).arg(h.pol_pocet_dt)
        << QStringLiteral("Koncový stav  = ") + amountText(h.stav_k) << QString() << QString()
        << QStringLiteral("Provádím kontrolu konzistence souboru (%1)").arg(tag);
    bool ok = true;
    if (itemCounts && h.hl_pocet_vet_celkem != h.pol_pocet_vet_celkem) {
        protokol_ << QStringLiteral("Nesouhlasí počet vět v %1").arg(tag)
                  << QStringLiteral("hl_pocet_vet_celkem %1").arg(h.hl_pocet_vet_celkem)
                  << QStringLiteral("pol_pocet_vet_celkem %1").arg(h.pol_pocet_vet_celkem);
        ok = false;
    }
    if (h.hl_pocet_cr != 0 && h.hl_pocet_cr != h.pol_pocet_cr) {
        protokol_ << QStringLiteral("Nesouhlasí počet CR vět v %1").arg(tag)
                  << QStringLiteral("hl_pocet_cr %1").arg(h.hl_pocet_cr)
                  << QStringLiteral("pol_pocet_cr %1").arg(h.pol_pocet_cr);
        ok = false;
    }
    if (h.hl_pocet_dt != 0 && h.hl_pocet_dt != h.pol_pocet_dt) {
        protokol_ << QStringLiteral("Nesouhlasí počet DT vět v %1").arg(tag)
                  << QStringLiteral("hl_pocet_dt %1").arg(h.hl_pocet_dt)
                  << QStringLiteral("pol_pocet_dt %1").arg(h.pol_pocet_dt);
        ok = false;
    }
    const Decimal tolerance = Decimal::fromScaled(1, 3);
    if (h.hl_obrat_cr && (h.pol_obrat_cr - *h.hl_obrat_cr).abs() > tolerance) {
        protokol_ << QStringLiteral("Nesouhlasí obraty CR v %1").arg(tag)
                  << QStringLiteral("hl_obrat_cr ") + amountText(*h.hl_obrat_cr)
                  << QStringLiteral("pol_obrat_cr ") + amountText(h.pol_obrat_cr);
        ok = false;
    }
    if (h.hl_obrat_dt && (h.pol_obrat_dt - *h.hl_obrat_dt).abs() > tolerance) {
        protokol_ << QStringLiteral("Nesouhlasí obraty DT v %1").arg(tag)
                  << QStringLiteral("hl_obrat_dt ") + amountText(*h.hl_obrat_dt)
                  << QStringLiteral("pol_obrat_dt ") + amountText(h.pol_obrat_dt);
        ok = false;
    }
    // The file-trailer check (51 x 52) closes the balance with the debit turnover its header
    // states; the others with the one summed from the items.
    const Decimal debit = itemCounts ? h.hl_obrat_dt.value_or(Decimal()) : h.pol_obrat_dt;
    // Worked balance: opening 1000.00, credit 250.00 and debit -100.00 must give a closing balance
    // of 1150.00 within the tolerance.
    if ((h.stav_1 + h.pol_obrat_cr + debit - h.stav_k).abs() > tolerance) {
        protokol_ << (itemCounts ? QStringLiteral("Nesouhlasí obraty Stav_1+CR-DT<>Stav_k")
                                 : QStringLiteral("Nesouhlasí obraty Stav_1(hlavička) "
                                                  "+CR(položky) -DT(položky) <>Stav_k(hlavička)"));
        ok = false;
    }
    return ok;
}

// Only the last header is checked. checkItems stands on the left of && so it runs and logs even
// when kontrola has already failed.
bool Tobj_bank_vypisy::KontrolaHLxPOL() {
    vypis_ok_ = false;
    if (hlavicky_.empty()) {
        protokol_ << QStringLiteral("Soubor neobsahuje hlavičku výpisu");
        return false;
    }
    bool ok = kontrola(hlavicky_.back(), QStringLiteral("HL x POL"), false);
    ok = checkItems() && ok;
    if (ok && !faulty_) {
        protokol_ << QStringLiteral("kontrola HL x POL je OK");
        vypis_ok_ = true;
    }
    return vypis_ok_;
}

// With a dash, the first part is padded to 6 digits and the second and third parts are joined and
// padded to 10; without one, the whole is padded to 16. Traced: 0000001234567890 gives
// 567890-0012304000 before normalising. More than 16 digits is a fault and returns the input
// unchanged.
QString Tobj_bank_vypisy::V2N(const QString& account) {
    QString joined;
    if (account.contains(u'-')) {
        const QStringList parts = account.split(u'-');
        joined = PadLeftChar(parts.value(0), 6, u'0') +
                 PadLeftChar(parts.value(1) + parts.value(2), 10, u'0');
    } else {
        joined = PadLeftChar(account, 16, u'0');
    }
    if (joined.size() > 16) {
        protokol_ << QStringLiteral("Nesprávné vstupní zadání pro Vnitřní->Normální ") + account +
                         QStringLiteral("\rdélka vstupu %1").arg(account.size());
        faulty_ = true;
        return account;
    }
    QString out;
    for (int p : {11, 12, 13, 14, 15, 16}) out += joined.at(p - 1);
    out += u'-';
    for (int p : {5, 6, 7, 8, 9, 4, 10, 2, 3, 1}) out += joined.at(p - 1);
    return NormalizeBankAccount(out);
}

// ---- GPC ---------------------------------------------------------------------------------

namespace {

// Six digits as day, month and two-digit year counted from 2000: "310124" is 31 Jan 2024, and
// "310224" fails because the date is invalid.
std::optional<QDate> ddmmyy(const QString& s) {
    if (s.size() != 6 || !allDigits(s)) return std::nullopt;
    const QDate d(2000 + s.mid(4, 2).toInt(), s.mid(2, 2).toInt(), s.left(2).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

}  // namespace

// The same GPC decoder with a fixed bank code and external account order.
void Tobj_bank_vypisy::decode_vypis_FIO_GPC() { decode_vypis_GPC(QStringLiteral("2010"), false); }

// internalOrder routes account numbers through V2N instead of plain normalisation.
void Tobj_bank_vypisy::decode_vypis_GPC(const QString& bankCode, bool internalOrder) {
    start(true);
    bool allOk = true;
    bool anyHeader = false;
    // The debit turnover of the current header as written when its sign is "-". Most banks
    // mean a turnover made negative by reversals; Fio marks the debit side so. The reading
    // under which the header agrees with its items is taken; a file neither explains is refused.
    std::optional<Decimal> debitMarked;
    // Where the header's debit turnover and relative result stand in the protocol: written
    // again with the reading finally taken.
    qsizetype debitLine = -1;
    const auto debitText = [](const Decimal& d) {
        return QStringLiteral("Obraty DT ") + amountText(d) + QStringLiteral(" Kč");
    };
    const auto resultText = [](const Hlavicka& h) {
        return QStringLiteral("relativní výsledek dle hlavičky výpisu (věta 074) ") +
               amountText(*h.hl_obrat_cr + *h.hl_obrat_dt);
    };
    // Closes the last header. Traced: a debit field of 500.00 signed "-" stores hl_obrat_dt 500.00
    // and debitMarked -500.00; if the items sum to -500.00, the header takes -500.00 and its two
    // protocol lines are rewritten.
    auto finishStatement = [&] {
        if (hlavicky_.empty()) return;
        Hlavicka& h = hlavicky_.back();
        const Decimal tolerance = Decimal::fromScaled(1, 3);
        if (debitMarked && h.hl_obrat_dt && (h.pol_obrat_dt - *h.hl_obrat_dt).abs() > tolerance &&
            (h.pol_obrat_dt - *debitMarked).abs() <= tolerance) {
            h.hl_obrat_dt = *debitMarked;
            // The rewrite is guarded, so it is skipped if the protocol no longer holds both lines.
            if (debitLine >= 0 && debitLine + 1 < protokol_.size()) {
                protokol_[debitLine] = debitText(*h.hl_obrat_dt);
                protokol_[debitLine + 1] = resultText(h);
            }
        }
        const bool ok = kontrola(h, QStringLiteral("HL x POL"), false);
        if (!ok) allOk = false;
    };
    try {
        for (int i = 0; i < radky_.size(); ++i) {
            const QString& r = radky_[i];
            const int n = i + 1;
            // Money of a header: crowns, hellers and sign at fixed places.
            auto field = [&](int a, int b, int signPos, const QString& what) -> Decimal {
                const QString crowns = at(r, a, b - 2), hellers = at(r, b - 1, b);
                const QString sign = at(r, signPos, signPos);
                const auto c = wholeNumber(crowns), h = wholeNumber(hellers);
                if (!c || !h || crowns.size() != b - 2 - a + 1 ||
                    (sign != u"+" && sign != u"-" && sign != u"0" && sign != u" ")) {
                    fault(n, a, signPos, at(r, a, signPos), what);
                    return Decimal();
                }
                const Decimal v = Decimal::fromScaled(*c * 100 + *h, 2);
                return sign == u"-" ? -v : v;
            };
            auto date = [&](int a, const QString& what) -> QDate {
                const auto d = ddmmyy(at(r, a, a + 5));
                if (!d) fault(n, a, a + 5, at(r, a, a + 5), what);
                return d.value_or(QDate());
            };
            // A non-digit account is reported but still converted, so decoding goes on.
            auto account = [&](int a, int b) {
                const QString raw = at(r, a, b);
                if (!allDigits(raw)) fault(n, a, b, raw, QStringLiteral("číslo účtu není číslo"));
                return internalOrder ? V2N(raw) : NormalizeBankAccount(raw);
            };

            // Each 074 closes the previous statement first, so every header is checked against its
            // own items; the last one is closed after the loop.
            if (r.startsWith(u"074")) {
                finishStatement();
                anyHeader = true;
                if (r.size() < 114) {
                    fault(n, 1, 114, r, QStringLiteral("krátká věta 074"));
                    continue;
                }
                Hlavicka h;
                h.nasucet_k = fit(account(4, 19) + u'/' + bankCode, 50);
                h.nazev = fit(at(r, 20, 39).trimmed(), 50);
                h.datum_od = date(40, QStringLiteral("neplatné datum starého zůstatku"));
                h.stav_1 = field(46, 59, 60, QStringLiteral("neplatný starý zůstatek"));
                h.stav_k = field(61, 74, 75, QStringLiteral("neplatný nový zůstatek"));
                const Decimal debit = field(76, 89, 90, QStringLiteral("neplatný obrat DT"));
                // The debit field is stored negated, so a plainly positive debit turnover becomes
                // negative like the item debits it is compared with.
                h.hl_obrat_dt = -debit;
                debitMarked = debit.isNegative() ? std::optional<Decimal>(debit) : std::nullopt;
                h.hl_obrat_cr = field(91, 104, 105, QStringLiteral("neplatný obrat CR"));
                h.datum_do = date(109, QStringLiteral("neplatné datum výpisu"));
                hlavicky_.push_back(h);
                protokol_ << QStringLiteral("Hlavička souboru  (věta 074)") << QString()
                          << QStringLiteral("Číslo účtu ") + h.nasucet_k
                          << QStringLiteral("Název účtu ") + h.nazev
                          << QStringLiteral("Starý zůstatek ze dne  ") +
                                 h.datum_od.toString(QStringLiteral("d.M.yyyy"))
                          << QStringLiteral("Ve výši ") + amountText(h.stav_1) +
                                 QStringLiteral(" Kč")
                          << QStringLiteral("Koncový stav ze dne  ") +
                                 h.datum_do.toString(QStringLiteral("d.M.yyyy"))
                          << QStringLiteral("Ve výši ") + amountText(h.stav_k) +
                                 QStringLiteral(" Kč")
                          << QStringLiteral("Obraty CR ") + amountText(*h.hl_obrat_cr) +
                                 QStringLiteral(" Kč");
                // Index of the debit line about to be appended, kept for finishStatement to
                // overwrite.
                debitLine = protokol_.size();
                protokol_ << debitText(*h.hl_obrat_dt) << resultText(h) << QString();
            } else if (r.startsWith(u"075")) {
                if (hlavicky_.empty()) {
                    fault(n, 1, 3, at(r, 1, 3), QStringLiteral("věta 075 před větou 074"));
                    continue;
                }
                if (r.size() < 128) {
                    fault(n, 1, 128, r, QStringLiteral("krátká věta 075"));
                    continue;
                }
                Hlavicka& h = hlavicky_.back();
                ++h.pol_pocet_vet_celkem;
                Polozka p;
                p.hlavicka = int(hlavicky_.size()) - 1;
                p.nasucet_k = fit(account(4, 19) + u'/' + bankCode, 50);
                // An item of another account than its statement's is a damaged record.
                if (p.nasucet_k != h.nasucet_k)
                    fault(n, 4, 19, at(r, 4, 19), QStringLiteral("účet položky nesouhlasí s účtem hlavičky"));
                const QString counter = account(20, 35);
                p.id_internetbanking = stripZeros(at(r, 36, 48), 0);
                const QString amountText = at(r, 49, 60);
                const auto hellers = wholeNumber(amountText);
                if (!hellers)
                    fault(n, 49, 60, amountText, QStringLiteral("částka není číslo"));
                // An unreadable amount is reported and counted as zero.
                Decimal amount = Decimal::fromScaled(hellers.value_or(0), 2);
                const QString code = at(r, 61, 61);
                const QString vs = at(r, 62, 71), bank = at(r, 72, 77), ks = at(r, 78, 81),
                              ss = at(r, 82, 91);
                if (!allDigits(vs)) fault(n, 62, 71, vs, QStringLiteral("variabilní symbol není číslo"));
                if (!allDigits(ss)) fault(n, 82, 91, ss, QStringLiteral("specifický symbol není číslo"));
                if (!allDigits(ks)) fault(n, 78, 81, ks, QStringLiteral("konstantní symbol není číslo"));
                p.vs = stripZeros(vs, 0);
                p.ks = ks == u"0000" ? QString() : ks;
                p.ss = stripZeros(ss, 0);
                const QString bankCode2 = stripZeros(bank, 4);
                p.protiucet_k = fit(counter + u'/' + bankCode2, 50);
                p.protinazev = fit(at(r, 98, 117).trimmed(), 100);
                // The currency field 0203 becomes CZK; any other value leaves the currency empty.
                p.mena = at(r, 119, 122) == u"0203" ? QStringLiteral("CZK") : QString();
                p.datum = date(123, QStringLiteral("neplatné datum položky"));
                // Codes 1 and 5 are negated, while 2 and 4 stay positive. Traced: code 1 for
                // 100.00 and code 4 for 20.00 give a debit turnover of -80.00 over 2 items.
                if (code == u"1") {
                    amount = -amount;
                    h.pol_obrat_dt += amount;
                    ++h.pol_pocet_dt;
                } else if (code == u"2") {
                    h.pol_obrat_cr += amount;
                    ++h.pol_pocet_cr;
                } else if (code == u"4") {
                    h.pol_obrat_dt += amount;
                    ++h.pol_pocet_dt;
                } else if (code == u"5") {
                    amount = -amount;
                    h.pol_obrat_cr += amount;
                    ++h.pol_pocet_cr;
                } else {
                    uncountedCode(n, 61, code);
                    p.counted = false;
                }
                p.castka = amount;
                polozky_.push_back(p);
            }
        }
        // A file without any 074 record is faulty even if nothing else failed.
        if (!anyHeader) {
            protokol_ << QStringLiteral("Soubor neobsahuje větu 074");
            faulty_ = true;
        }
        finishStatement();
        allOk = checkItems() && allOk;
    } catch (const DecimalOverflow&) {
        fault(0, 0, 0, QString(), QStringLiteral("částka mimo rozsah"));
    }
    if (allOk && !faulty_) {
        protokol_ << QStringLiteral("kontrola HL x POL je OK");
        vypis_ok_ = true;
    }
}

// ---- KB BEST -----------------------------------------------------------------------------

void Tobj_bank_vypisy::decode_vypis_KB_BEST() {
    start(true);
    bool trailer = false;
    bool open = false;
    try {
        for (int i = 0; i < radky_.size(); ++i) {
            const QString& r = radky_[i];
            const int n = i + 1;
            const QString kind = r.left(2);
            // A whole number in hellers and its sign, strictly.
            auto amount = [&](int a, int b, int signPos, const QString& what) -> Decimal {
                const QString text = at(r, a, b);
                const QString sign = at(r, signPos, signPos);
                const auto v = wholeNumber(text);
                if (!v || text.size() != b - a + 1 || (sign != u"+" && sign != u"-" && sign != u" ")) {
                    fault(n, a, signPos, at(r, a, signPos), what);
                    return Decimal();
                }
                const Decimal d = Decimal::fromScaled(*v, 2);
                return sign == u"-" ? -d : d;
            };
            if (kind == u"HO") {
                // A record before the header stays a fault of the file.
                const bool misplaced = faulty_;
                start(false);
                faulty_ = misplaced;
                trailer = false;
                hlavicky_.push_back(Hlavicka{});
                open = true;
            } else if (kind == u"51") {
                if (!open) {
                    fault(n, 1, 2, kind, QStringLiteral("věta 51 bez věty HO"));
                    continue;
                }
                if (r.size() < 106) {
                    fault(n, 1, 106, r, QStringLiteral("krátká věta 51"));
                    continue;
                }
                Hlavicka& h = hlavicky_.back();
                const QString acc = at(r, 3, 18).trimmed();
                if (!allDigits(acc)) fault(n, 3, 18, acc, QStringLiteral("číslo účtu není číslo"));
                // The account gets a fixed bank code, since the 51 record carries only the number.
                h.nasucet_k = fit(NormalizeBankAccount(acc) + QStringLiteral("/0100"), 50);
                // The stated record count is compared with the counted 52 records at the trailer,
                // because the trailer check passes itemCounts true.
                const QString count = at(r, 38, 42);
                const auto c = wholeNumber(count);
                if (!c) fault(n, 38, 42, count, QStringLiteral("počet vět není číslo"));
                h.hl_pocet_vet_celkem = int(c.value_or(0));
                h.pol_pocet_vet_celkem = 0;
                h.stav_1 = amount(43, 57, 58, QStringLiteral("neplatný počáteční zůstatek"));
                h.stav_k = amount(59, 73, 74, QStringLiteral("neplatný konečný zůstatek"));
                // The debit turnover is negated, as in the GPC header, to match the negative item
                // debits.
                h.hl_obrat_dt = -amount(75, 89, 90, QStringLiteral("neplatný obrat DT"));
                h.hl_obrat_cr = amount(91, 105, 106, QStringLiteral("neplatný obrat CR"));
            } else if (kind == u"52") {
                if (!open) {
                    fault(n, 1, 2, kind, QStringLiteral("věta 52 bez věty HO"));
                    continue;
                }
                if (r.size() < 183) {
                    fault(n, 1, 183, r, QStringLiteral("krátká věta 52"));
                    continue;
                }
                Hlavicka& h = hlavicky_.back();
                ++h.pol_pocet_vet_celkem;
                Polozka p;
                p.nasucet_k = h.nasucet_k;
                const QString seq = stripZeros(at(r, 3, 7), 1);
                const QString counter = at(r, 24, 39).trimmed();
                if (!counter.isEmpty() && !allDigits(counter))
                    fault(n, 24, 39, counter, QStringLiteral("protiúčet není číslo"));
                const QString bank = stripZeros(at(r, 40, 46), 4);
                const QString code = at(r, 47, 47);
                const QString amountText = at(r, 51, 65);
                const auto v = wholeNumber(amountText);
                if (!v) fault(n, 51, 65, amountText, QStringLiteral("částka není číslo"));
                Decimal a = Decimal::fromScaled(v.value_or(0), 2);
                p.vs = stripZeros(at(r, 118, 127).trimmed(), 0);
                const QString ks = stripZeros(at(r, 138, 147).trimmed(), 4);
                p.ks = ks == u"0000" ? QString() : ks;
                p.ss = stripZeros(at(r, 148, 157).trimmed(), 0);
                const QString ymd = at(r, 176, 183);
                const QDate d = QDate::fromString(ymd, QStringLiteral("yyyyMMdd"));
                if (!allDigits(ymd) || !d.isValid())
                    fault(n, 176, 183, ymd, QStringLiteral("neplatné datum položky"));
                p.datum = d;
                p.popis[0] = at(r, 210, 239).trimmed();
                p.popis[1] = at(r, 240, 269).trimmed();
                for (int k = 0; k < 4; ++k) p.popis[2 + k] = at(r, 270 + 35 * k, 304 + 35 * k).trimmed();
                // The bank identification joins the item date and its sequence number with ".1.".
                p.id_internetbanking = ymd + QStringLiteral(".1.") + seq;
                p.protiucet_k = fit(NormalizeBankAccount(counter) + u'/' + bank, 50);
                // Codes 0 and 3 are negated, while 1 and 2 stay positive; any other code is
                // reported and left out of the turnovers.
                if (code == u"0") {
                    a = -a;
                    h.pol_obrat_dt += a;
                    ++h.pol_pocet_dt;
                } else if (code == u"1") {
                    h.pol_obrat_cr += a;
                    ++h.pol_pocet_cr;
                } else if (code == u"2") {
                    h.pol_obrat_dt += a;
                    ++h.pol_pocet_dt;
                } else if (code == u"3") {
                    a = -a;
                    h.pol_obrat_cr += a;
                    ++h.pol_pocet_cr;
                } else {
                    uncountedCode(n, 47, code);
                    p.counted = false;
                }
                p.castka = a;
                p.hlavicka = int(hlavicky_.size()) - 1;
                polozky_.push_back(p);
            } else if (kind == u"TO") {
                if (!open) {
                    fault(n, 1, 2, kind, QStringLiteral("věta TO bez věty HO"));
                    continue;
                }
                trailer = true;
                open = false;
                Hlavicka& h = hlavicky_.back();
                // The trailer check also compares record counts and closes the balance with the
                // header's debit turnover.
                bool ok = kontrola(h, QStringLiteral("51 x 52"), true);
                ok = checkItems() && ok;
                if (ok && !faulty_) {
                    protokol_ << QStringLiteral("kontrola 51 x 52 je OK");
                    vypis_ok_ = true;
                }
            }
        }
    } catch (const DecimalOverflow&) {
        fault(0, 0, 0, QString(), QStringLiteral("částka mimo rozsah"));
    }
    // Without a TO record the file is not OK even if a check passed; a fault after the trailer
    // also clears the result.
    if (!trailer) {
        protokol_ << QStringLiteral("Soubor neobsahuje větu TO");
        vypis_ok_ = false;
    }
    if (faulty_) vypis_ok_ = false;
}

// ---- ČSOB text ---------------------------------------------------------------------------

namespace {

QString firstWord(const QString& s) { return s.trimmed().section(u' ', 0, 0, QString::SectionSkipEmpty); }

// The text after the first occurrence of the label; a missing label gives an empty string, which
// the amount parser then rejects.
QString afterLabel(const QString& line, const QString& label) {
    const int k = line.indexOf(label);
    return k < 0 ? QString() : line.mid(k + label.size());
}

// "1 234,56" or "-1234,56" strictly: blanks removed, then an exact decimal.
std::optional<Decimal> csobAmount(QString s) {
    s.remove(u' ');
    // The no-break space is removed too, since such statements may group thousands with it.
    s.remove(QChar(0xA0));
    if (s.isEmpty()) return std::nullopt;
    for (QChar c : s)
        if (!(c.isDigit() || c == u',' || c == u'-' || c == u'+' || c == u'.')) return std::nullopt;
    // A statement's amounts are in hellers: more decimals mean a damaged field.
    const auto value = Decimal::parse(s);
    // For example, 1.005 differs from its value rounded to two places and is refused.
    if (!value || value->rounded(2) != *value) return std::nullopt;
    return value;
}

}  // namespace

// shown is the text quoted in the protocol; a failed amount counts as zero.
Decimal Tobj_bank_vypisy::textAmount(int line, const QString& text, const QString& what,
                                     const QString& shown) {
    const auto v = csobAmount(text);
    if (!v) fault(line, 0, 0, shown, what);
    return v.value_or(Decimal());
}

QDate Tobj_bank_vypisy::textDate(int line, const QString& text, const QString& what) {
    // The day and month may be written without leading zeros.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
    if (!d.isValid()) fault(line, 0, 0, text, what);
    return d;
}

void Tobj_bank_vypisy::textSymbols(Polozka& p, const QString& counter, const QString& vs,
                                   const QString& ks, const QString& ss) {
    p.protiucet_k = fit(counter.trimmed(), 50);
    p.vs = fit(vs.trimmed(), 10);
    p.ks = fit(ks.trimmed(), 4);
    p.ss = fit(ss.trimmed(), 10);
}

// When read returns false no check runs, and vypis_ok_ stays false from start.
void Tobj_bank_vypisy::decodeText(const std::function<bool()>& read) {
    start(true);  // a new decoding starts a new protocol
    try {
        if (!read()) return;
        SectiObratyPolozek();
        KontrolaHLxPOL();
    } catch (const DecimalOverflow&) {
        fault(0, 0, 0, QString(), QStringLiteral("částka mimo rozsah"));
        vypis_ok_ = false;
    }
}

void Tobj_bank_vypisy::decode_vypis_CSOB_TXT() {
    // Lines are 1-based, and a line past the end reads as empty.
    auto line = [&](int n) { return n <= radky_.size() ? radky_[n - 1] : QString(); };
    decodeText([&] {
        if (radky_.size() < 15) {
            protokol_ << QStringLiteral("Soubor má jen %1 řádků; hlavička výpisu ČSOB má 14")
                             .arg(radky_.size());
            return false;
        }
        Hlavicka h;
        h.nasucet_k = fit(line(3).mid(12).trimmed(), 50);
        const QString l4 = line(4).mid(6);
        h.iban = fit(l4.left(30).trimmed(), 50);
        h.bic = fit(firstWord(afterLabel(l4, QStringLiteral("BIC:"))), 50);
        const int rokAt = l4.indexOf(QStringLiteral("Rok/"));
        if (rokAt >= 0) h.oznaceni_vypisu = fit(firstWord(l4.mid(rokAt + 19)), 50);
        const QString l5 = line(5).mid(12);
        const QString period = QStringLiteral("Za období od:");
        const int periodAt = l5.indexOf(period);
        // Without the period label the name and both dates stay unset.
        if (periodAt < 0) {
            fault(5, 0, 0, line(5), QStringLiteral("chybí \"Za období od:\""));
        } else {
            h.nazev = fit(l5.left(periodAt).trimmed(), 50);
            const QString from = firstWord(l5.mid(periodAt + 14));
            h.datum_od = textDate(5, from, QStringLiteral("neplatné datum od"));
            // The year is the third dot-separated part of the start date and completes the item
            // dates, which give only day and month: "1.3.2024" gives "2024", so "15.3." becomes
            // 15.3.2024.
            h.rok = from.section(u'.', 2, 2).left(4);
            const QString to = firstWord(afterLabel(l5.mid(periodAt), QStringLiteral("do: ")));
            h.datum_do = textDate(5, to, QStringLiteral("neplatné datum do"));
        }
        for (int n : {10, 11})
            (n == 10 ? h.stav_1 : h.stav_k) =
                textAmount(n, afterLabel(line(n), QStringLiteral("zůstatek: ")),
                           QStringLiteral("neplatný zůstatek"), line(n));
        hlavicky_.push_back(h);

        // Items: each block opens and closes with a "----" line.
        int cur = 15;
        // cur stands on a "----" line; a block ends the items when its next line is blank or
        // starts with seven spaces, which is where the totals begin.
        while (cur <= radky_.size() && line(cur).contains(QStringLiteral("----"))) {
            const int first = cur + 1;
            if (first > radky_.size() || line(first).startsWith(QStringLiteral("       ")) ||
                line(first).trimmed().isEmpty())
                break;
            const QString a = line(first);
            Polozka p;
            p.nasucet_k = h.nasucet_k;
            const QString dm = at(a, 2, 7).trimmed();
            p.datum = QDate::fromString(dm + h.rok, QStringLiteral("d.M.yyyy"));
            if (!p.datum.isValid()) fault(first, 2, 7, dm, QStringLiteral("neplatné datum položky"));
            p.protinazev = at(a, 40, 60).trimmed();
            // The counterparty name is taken from columns 40-60, or from 9-39 when those are
            // blank.
            if (p.protinazev.isEmpty()) p.protinazev = at(a, 9, 39).trimmed();
            p.protinazev = fit(p.protinazev, 100);
            p.id_internetbanking = at(a, 61, 79).trimmed();
            const auto amount = csobAmount(at(a, 80, 99));
            if (!amount) fault(first, 80, 99, at(a, 80, 99), QStringLiteral("částka není číslo"));
            p.castka = amount.value_or(Decimal());
            const QString b = line(first + 1);
            // A block with no second line is reported and ends the item loop.
            if (first + 1 > radky_.size()) {
                fault(first, 0, 0, a, QStringLiteral("položka bez druhého řádku"));
                break;
            }
            textSymbols(p, at(b, 9, 51), at(b, 52, 66), at(b, 67, 71), at(b, 72, 82));
            int k = first + 2;
            int texts = 0;
            bool closed = false;
            for (; k <= radky_.size(); ++k) {
                const QString t = line(k);
                // The closing "----" line also becomes cur, so it opens the next block.
                if (t.mid(8).startsWith(QStringLiteral("----"))) {
                    closed = true;
                    break;
                }
                const QString text = t.mid(8).trimmed();
                if (text.isEmpty()) continue;
                if (texts < 6) {
                    p.popis[texts] = fit(text, 60);
                } else {
                    // Text beyond the sixth line joins the last one, so none of it is lost.
                    p.popis[5] = p.popis[5] + u' ' + text;
                }
                ++texts;
            }
            if (!closed) {
                fault(first, 0, 0, a, QStringLiteral("blok položky není uzavřen řádkem \"----\""));
                break;
            }
            // The first six texts are cut to 60 characters, so only merged text can exceed 60
            // here.
            if (p.popis[5].size() > 60)
                protokol_ << QStringLiteral("Řádek %1: text položky delší než 6 řádků je spojen do "
                                            "posledního popisu")
                                 .arg(first);
            hlavicky_.back().pol_pocet_vet_celkem++;
            p.hlavicka = 0;
            polozky_.push_back(p);
            cur = k;
        }
        // The totals after the items.
        Hlavicka& hh = hlavicky_.back();
        // Totals are looked for after the last block; the count is the five characters after its
        // label with blanks removed. Missing totals leave the counts at zero and the turnovers
        // unset, so kontrola skips those checks.
        for (int n = cur; n <= radky_.size(); ++n) {
            const QString t = line(n);
            if (t.startsWith(QStringLiteral("  "))) continue;
            const bool cr = t.startsWith(QStringLiteral("Počet kreditních položek:"));
            const bool dt = t.startsWith(QStringLiteral("Počet debetních položek:"));
            if (!cr && !dt) continue;
            const QString label = cr ? QStringLiteral("Počet kreditních položek:")
                                     : QStringLiteral("Počet debetních položek:");
            QString count = t.mid(label.size(), 5);
            count.remove(u' ');
            const auto c = wholeNumber(count);
            if (!c) fault(n, label.size() + 1, label.size() + 5, count, QStringLiteral("počet není číslo"));
            const Decimal sum = textAmount(n, afterLabel(t, cr ? QStringLiteral("Kreditní obrat:")
                                                               : QStringLiteral("Debetní obrat:")),
                                           QStringLiteral("obrat není číslo"), t);
            if (cr) {
                hh.hl_pocet_cr = int(c.value_or(0));
                hh.hl_obrat_cr = sum;
            } else {
                hh.hl_pocet_dt = int(c.value_or(0));
                // The debit sum is negated to compare with the negative item debits.
                hh.hl_obrat_dt = -sum;
            }
        }
        return true;
    });
}

// ---- FIO CSV -----------------------------------------------------------------------------

void Tobj_bank_vypisy::decode_vypis_FIO_CSV() {
    auto field = [&](int line, int n) {
        return line <= radky_.size() ? GetQuotedPart(radky_[line - 1], n, u';', u'"') : QString();
    };
    decodeText([&] {
        if (radky_.size() < 9) {
            protokol_ << QStringLiteral("Soubor má jen %1 řádků; hlavička výpisu FIO má 9")
                             .arg(radky_.size());
            return false;
        }
        Hlavicka h;
        h.nasucet_k = fit(field(1, 2).trimmed(), 50);
        for (int n : {6, 7})
            (n == 6 ? h.stav_1 : h.stav_k) =
                textAmount(n, field(n, 2), QStringLiteral("neplatný zůstatek"), field(n, 2));
        h.datum_od = textDate(8, field(8, 2), QStringLiteral("neplatné datum od"));
        h.datum_do = textDate(9, field(9, 2), QStringLiteral("neplatné datum do"));
        hlavicky_.push_back(h);
        for (int n = 14; n <= radky_.size(); ++n) {
            // Blank lines among the items are skipped rather than reported.
            if (radky_[n - 1].trimmed().isEmpty()) continue;
            Polozka p;
            p.id_internetbanking = field(n, 1).trimmed();
            p.datum = textDate(n, field(n, 2), QStringLiteral("neplatné datum položky"));
            p.castka = textAmount(n, field(n, 3), QStringLiteral("částka není číslo"), field(n, 3));
            p.mena = fit(field(n, 4).trimmed(), 5);
            // The bank code is padded to four digits, e.g. 800 becomes 0800.
            const QString bank = PadLeftChar(field(n, 7).trimmed(), 4, u'0');
            // The symbol fields are passed as variable field 10, constant field 9 and specific
            // field 11.
            textSymbols(p, field(n, 5).trimmed() + u'/' + bank, field(n, 10), field(n, 9),
                        field(n, 11));
            p.protinazev = fit(field(n, 6).trimmed(), 100);
            p.popis[0] = fit(field(n, 12).trimmed(), 60);
            p.popis[1] = fit(field(n, 13).trimmed(), 60);
            // Items get the fixed bank code appended to the header's raw account number.
            p.nasucet_k = fit(h.nasucet_k + QStringLiteral("/2010"), 50);
            p.hlavicka = 0;
            hlavicky_.back().pol_pocet_vet_celkem++;
            polozky_.push_back(p);
        }
        // No counts or turnovers are read from this file, so only the balance check, with summed
        // item turnovers, applies.
        return true;
    });
}
