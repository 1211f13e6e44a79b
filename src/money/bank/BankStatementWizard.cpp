/*
 * Drives the import of one bank statement: it lists the formats, reads a file (or the bank's
 * download for the FIO API) into vypisy_, decodes it and keeps what the window shows in shown_.
 * Only five formats have a decoder. A file read without a given code page uses whichever of
 * Windows-1250 and Latin-2 yields more Czech accented letters. The range datumOd–datumDo, the last
 * 30 days by default, bounds the download and the count of items outside it. rangeChanged recounts
 * these items after the range is edited.
 */
#include "money/bank/BankStatementWizard.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>

#include "platform/dialogs/DialogService.h"

namespace {

// maDekoder and otevri compare filters to these texts, so each must equal an entry of filtry
// exactly.
const QString kKbBest = QStringLiteral("KB BEST | KMO");
const QString kCsob = QStringLiteral("ČSOB | TXT");
const QString kFioGpc = QStringLiteral("FIO | GPC");
const QString kFioCsv = QStringLiteral("FIO | CSV (API)");
const QString kFioApi = QStringLiteral("FIO API");

// Scores a decoding: text in the right code page gives more accented Czech letters.
int czechLetters(const QString& text) {
    static const QString letters =
        QStringLiteral("áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ");
    int n = 0;
    for (QChar c : text)
        if (letters.contains(c)) ++n;
    return n;
}

}  // namespace

BankStatementWizard::BankStatementWizard(DialogService& dialogs) : dialogs_(dialogs) {
    datumDo = QDate::currentDate();
    datumOd = datumDo.addDays(-30);
}

QStringList BankStatementWizard::filtry() {
    QStringList f = {kKbBest,
                     QStringLiteral("KB XML | XML"),
                     kCsob,
                     QStringLiteral("ČS | TXT"),
                     kFioGpc,
                     kFioCsv,
                     kFioApi,
                     QStringLiteral("Moneta | GPC"),
                     QStringLiteral("OberBank | GPC"),
                     QStringLiteral("UnicreditBank | TXT"),
                     QStringLiteral("UnicreditBank | GPC"),
                     QStringLiteral("UnicreditBank | GPC_R")};
    // Sorted alphabetically, so the order written above does not matter.
    f.sort();
    return f;
}

bool BankStatementWizard::maDekoder(const QString& filter) {
    return filter == kKbBest || filter == kCsob || filter == kFioGpc || filter == kFioCsv ||
           filter == kFioApi;
}

CodePage BankStatementWizard::navrhniKodovani(const QByteArray& bytes) {
    const int w = czechLetters(TextCodec::decode(bytes, CodePage::Windows1250));
    const int l = czechLetters(TextCodec::decode(bytes, CodePage::Latin2));
    // A tie goes to Windows-1250, so a file with no accented letters is read as Windows-1250.
    return l > w ? CodePage::Latin2 : CodePage::Windows1250;
}

BankStatementWizard::Shown BankStatementWizard::otevri(const QString& filter, QString& fileName,
                                                       std::optional<CodePage> page) {
    Shown unchanged;
    unchanged.changed = false;
    // The bank's interface reads no file.
    if (filter != kFioApi) {
        if (fileName.trimmed().isEmpty()) {
            dialogs_.showMessage(QStringLiteral("Není uveden importní soubor"));
            return unchanged;
        }
        // fileName is updated in place, so the caller sees the name without the surrounding
        // quotes.
        if (fileName.size() >= 2 && fileName.startsWith(u'"') && fileName.endsWith(u'"'))
            fileName = fileName.mid(1, fileName.size() - 2);
        if (!QFileInfo(fileName).isFile()) {
            dialogs_.showMessage(QStringLiteral("Specifikovaný soubor neexistuje"));
            return unchanged;
        }
    }
    // A listed format without a decoder passes the file checks but returns with changed false.
    if (!maDekoder(filter)) return unchanged;

    Shown shown;
    shown.changed = true;
    try {
        if (filter == kFioCsv || filter == kFioApi) {
            if (filter == kFioCsv) {
                vypisy_.readfileUTF8(fileName);
            } else {
                QString error;
                // With no download function set, the error text explains this and nothing is read.
                const std::optional<QByteArray> text =
                    fio_ ? fio_(datumOd, datumDo, error) : std::nullopt;
                if (!fio_) error = QStringLiteral("Stahování výpisů z banky není nastaveno");
                if (!text) {
                    // Nothing read is nothing decoded: no earlier file passes for the bank's.
                    vypisy_ = Tobj_bank_vypisy();
                    dialogs_.error(QStringLiteral("Výpis se nepodařilo stáhnout: ") + error);
                    // The failed download still counts as a change, showing zero records and
                    // allowing no transfer.
                    shown.vstup.clear();
                    shown.obsahCaption = QStringLiteral("Datový obsah importu (0)");
                    shown.vysledek = QStringLiteral("Neplatný import - počet záznamů 0");
                    shown.prenos = false;
                    shown_ = shown;
                    return shown;
                }
                vypisy_.readBytesUTF8(*text);
            }
            vypisy_.decode_vypis_FIO_CSV();
            shown.vstup = vypisy_.radky();
        } else {
            QFile f(fileName);
            // A given code page wins. Otherwise the page is guessed from the first kMaxFileSize
            // bytes. A file that can't be opened falls back to Windows-1250.
            const CodePage cp =
                page ? *page
                     : (f.open(QIODevice::ReadOnly)
                            ? navrhniKodovani(f.read(Tobj_bank_vypisy::kMaxFileSize))
                            : CodePage::Windows1250);
            vypisy_.readfile(fileName, cp);
            // Every other filter that has a decoder reaching this branch is FIO GPC.
            if (filter == kKbBest)
                vypisy_.decode_vypis_KB_BEST();
            else if (filter == kCsob)
                vypisy_.decode_vypis_CSOB_TXT();
            else
                vypisy_.decode_vypis_FIO_GPC();
            shown.vstup = vypisy_.radky();
        }
    } catch (const std::exception& e) {
        // A failed decoding can never be transferred.
        dialogs_.error(QString::fromLocal8Bit(e.what()));
        // shown has no input lines here, since vstup is assigned only after decoding succeeds.
        shown.prenos = false;
        shown.vysledek = QStringLiteral("Neplatný import - počet záznamů 0");
        shown_ = shown;
        return shown;
    }
    // The caption, transfer flag and result text are rebuilt from the decoded items, and the input
    // lines are kept.
    shown_ = result();
    shown_.vstup = shown.vstup;
    shown_.changed = true;
    return shown_;
}

BankStatementWizard::Shown BankStatementWizard::result() {
    Shown s;
    s.obsahCaption = QStringLiteral("Datový obsah importu (%1)").arg(vypisy_.polozky().size());
    s.prenos = vypisy_.vypis_ok();
    s.vysledek = resultText();
    return s;
}

QString BankStatementWizard::resultText() const {
    return (vypisy_.vypis_ok() ? QStringLiteral("Import OK - počet záznamů ")
                               : QStringLiteral("Neplatný import - počet záznamů ")) +
           QString::number(vypisy_.polozky().size()) + outsideRange();
}

QString BankStatementWizard::outsideRange() const {
    // At most this many distinct dates are named; more are shown as "…".
    constexpr int kNamed = 5;
    int count = 0;
    QList<QDate> dates;
    for (const Tobj_bank_vypisy::Polozka& p : vypisy_.polozky()) {
        // Items without a valid date count as outside the range too.
        if (p.datum.isValid() && p.datum >= datumOd && p.datum <= datumDo) continue;
        ++count;
        // count counts items, but dates lists each distinct date once. Seven items on two dates
        // give "(7)" and two named dates.
        if (!dates.contains(p.datum)) dates << p.datum;
    }
    if (count == 0) return {};
    std::sort(dates.begin(), dates.end());
    QStringList named;
    for (const QDate& d : dates.mid(0, kNamed))
        named << (d.isValid() ? d.toString(QStringLiteral("d.M.yyyy")) : QStringLiteral("bez data"));
    if (dates.size() > kNamed) named << QStringLiteral("…");
    return QStringLiteral(", mimo rozsah dat %1 - %2: %3 (%4), ty se nenaimportují")
        .arg(datumOd.toString(QStringLiteral("d.M.yyyy")), datumDo.toString(QStringLiteral("d.M.yyyy")))
        .arg(count)
        .arg(named.join(QStringLiteral(", ")));
}

QString BankStatementWizard::rangeChanged() {
    // An empty text means nothing was shown or nothing was decoded, and the caller keeps its text.
    if (!shown_.changed || vypisy_.polozky().empty()) return {};
    shown_.vysledek = resultText();
    return shown_.vysledek;
}
