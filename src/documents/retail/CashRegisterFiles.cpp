/*
 * Prints retail receipts and daily closing reports. An entry point reads one row set from the firm
 * database, packs the values into the CashRegisterForm structs, loads the form file and hands the
 * filled lines to print. print first writes both text copies and only then sends the bytes to the
 * printer port. The copies are Windows-1250 with CR LF whatever the printer's code page, and the
 * clock only supplies the time stamp of the per-print copy.
 */
#include "documents/retail/CashRegisterFiles.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

#include "core/files/FilesUtils.h"
#include "core/files/SafeFileName.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/text/Strings.h"
#include "documents/DocumentKinds.h"
#include "documents/retail/CashRegisterForm.h"
#include "platform/db/Query.h"
#include "platform/printer/PrinterPort.h"
#include "platform/textcodec/TextCodec.h"

using namespace CashRegisterForm;

namespace {

// Throws a std::runtime_error whose text is the path, a colon and Qt's error string for the file.
[[noreturn]] void fileError(const QString& path, const QFile& file) {
    throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
}

// A receipt's copy is there whole or not at all: a kill or a full disk leaves the previous file.
void writeFile(const QString& path, const QByteArray& bytes) {
    const QString failure = WriteFileWhole(path, bytes);
    // WriteFileWhole reports a failure as non-empty text. It is rethrown, so print stops before
    // reaching the printer port.
    if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
}

QByteArray windows1250Text(const QStringList& lines) {
    QByteArray out;
    // Every line, the last included, ends with CR LF.
    for (const QString& line : lines)
        out += TextCodec::encode(line, CodePage::Windows1250) + "\r\n";
    return out;
}

QString text(const db::Query& q, const char* column) {
    // A query with no current row yields an empty text or a default amount, so a missing document
    // still prints, with blank fields.
    return q.hasRow() ? q.value(QString::fromLatin1(column)).toString() : QString();
}
Decimal amount(const db::Query& q, const char* column) {
    return q.hasRow() ? q.value(QString::fromLatin1(column)).toDecimal() : Decimal();
}

}  // namespace

CashRegisterSettings CashRegisterSettings::fromProgram() {
    // The fields are taken in the order of CashRegisterSettings: item template, port, printer code
    // page, form code page, form file.
    return {Malo_params.specline2, Malo_params.port_tiskarna, Malo_params.kodovani_tiskarna,
            Malo_params.kodovani_for, Malo_params.filename_for};
}

CashRegisterFiles::CashRegisterFiles(db::Database& firm, db::Transaction& tx, QString centre,
                                     QString dumpDir, QString exeDir)
    : firm_(firm),
      tx_(tx),
      centre_(std::move(centre)),
      dumpDir_(std::move(dumpDir)),
      exeDir_(std::move(exeDir)),
      clock_([] { return QDateTime::currentDateTime(); }) {}

QString CashRegisterFiles::copyFolder(const QString& exeDir) {
    const QString folder = TillReceiptFolder(exeDir);
    QDir().mkpath(folder);
    return folder;
}

QStringList CashRegisterFiles::loadForm(const QString& path, const QString& formCodePage) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fileError(path, file);
    const QByteArray bytes = file.readAll();
    // Only LAT2 selects the Latin-2 conversion; any other value, empty included, reads the form as
    // Windows-1250.
    const QString content = formCodePage == u"LAT2"
                                ? Latin2ToWin(bytes)
                                : TextCodec::decode(bytes, CodePage::Windows1250);
    QString unified = content;
    // CR LF is replaced before a lone CR, so each pair becomes one break: "a\r\nb\rc" splits into
    // a, b and c.
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = unified.split(u'\n');
    // A final line break leaves one empty last element. Dropping it keeps the form's real last
    // line last, which matters because FillReceipt never fills the last line. Only one empty
    // element is dropped.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QList<QByteArray> CashRegisterFiles::toPrinter(const QStringList& lines,
                                               const QString& printerCodePage) {
    QList<QByteArray> out;
    for (QString line : lines) {
        // LAT2 and KAM have their own converters, and OFF strips diacritics to upper-case ASCII
        // before Windows-1250. Any other value sends Windows-1250, and no line ending is added
        // here.
        if (printerCodePage == u"LAT2")
            out.append(WinToLatin2(line));
        else if (printerCodePage == u"KAM")
            out.append(WinToKamenicky(line));
        else
            out.append(
                TextCodec::encode(printerCodePage == u"OFF" ? DiacriticsToUpperAscii(line) : line,
                                  CodePage::Windows1250));
    }
    return out;
}

void CashRegisterFiles::saveCopies(const QString& baseName, const QStringList& lines) const {
    const QByteArray bytes = windows1250Text(lines);
    const QString name = SafeFileName::replaced(baseName);
    // The dump copy is named by the document alone, so each print of it overwrites the last.
    writeFile(QDir(dumpDir_).filePath(name + QStringLiteral(".txt")), bytes);
    // Every colon and dot of the d.M.yyyy H:mm:ss stamp becomes an underscore, so the file name
    // holds no colon.
    const QString stamp = clock_()
                              .toString(QStringLiteral("d.M.yyyy H:mm:ss"))
                              .replace(u':', u'_')
                              .replace(u'.', u'_');
    writeFile(QDir(copyFolder(exeDir_)).filePath(name + u' ' + stamp + QStringLiteral(".txt")),
              bytes);
}

void CashRegisterFiles::print(const QString& baseName, const QStringList& lines,
                              const CashRegisterSettings& settings) const {
    saveCopies(baseName, lines);
    // The printer receives one byte array per line, in the printer's code page.
    PrinterPort::write(settings.port, toPrinter(lines, settings.printerCodePage));
}

bool CashRegisterFiles::ZapisPokladniUctenku(const QString& kind, const QString& number,
                                             const CashRegisterSettings& settings) {
    db::Query head(firm_, tx_);
    head.setSql(
        QStringLiteral("select * from DOKLADY where DOKLAD_TYP = :KIND "
                       "and CISLO_DOKLADU = :NUMBER and STRED = :CENTRE"));
    head.setParams({{QStringLiteral("KIND"), kind},
                    {QStringLiteral("NUMBER"), number},
                    {QStringLiteral("CENTRE"), centre_}});
    head.execute();
    // The result of next is not used; hasRow decides below whether header values are read.
    head.next();
    // A null or invalid date prints as empty text.
    const QDate date = head.hasRow() ? head.value(QStringLiteral("DATUM_DPH")).toDate() : QDate();
    const ReceiptHeader header{
        text(head, "CISLO_DOKLADU"),
        date.isValid() ? date.toString(QStringLiteral("d.M.yyyy")) : QString(),
        text(head, "ZPUSOB_PLATBY"),
        text(head, "NAZEV"),
        text(head, "ULICE"),
        text(head, "PSC"),
        text(head, "MESTO"),
        text(head, "ICO"),
        text(head, "DIC"),
        amount(head, "CELKEMKC"),
        amount(head, "ZAKL0"),
        amount(head, "ZAKL5"),
        amount(head, "ZAKL22"),
        amount(head, "DPH5"),
        amount(head, "DPH22")};
    head.close();

    db::Query rows(firm_, tx_);
    rows.setSql(
        QStringLiteral("select TEXT, KS, JEDN_CENA, CENA_CELKEM, CENA_S_DPH, SAZBA_DPH "
                       "from POHYB where DOKLAD_TYP = :KIND and CISLO_DOKLADU = :NUMBER "
                       "and STRED = :CENTRE order by PORADI + 0"));
    rows.setParams({{QStringLiteral("KIND"), kind},
                    {QStringLiteral("NUMBER"), number},
                    {QStringLiteral("CENTRE"), centre_}});
    rows.execute();
    std::vector<ReceiptLine> lines;
    while (rows.next())
        lines.push_back({text(rows, "TEXT"), text(rows, "KS"), text(rows, "SAZBA_DPH"),
                         amount(rows, "KS"), amount(rows, "JEDN_CENA"), amount(rows, "CENA_CELKEM"),
                         amount(rows, "CENA_S_DPH")});

    const QStringList form = loadForm(settings.formFile, settings.formCodePage);
    // The copies are named by the kind code, a dash and the number.
    print(KindCode(kind) + u'-' + number, FillReceipt(form, header, lines, settings.itemTemplate),
          settings);
    return false;
}

bool CashRegisterFiles::ZapisUzaverkuMAL(const QString& number, const QString& warehouse,
                                         const QString& opening, const QString& formFile,
                                         const CashRegisterSettings& settings) {
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral(
        "select * from MAL_UZAVER where CISLO_DOKLADU = :NUMBER and STRED = :CENTRE "
        "and ID_SKLAD = :WAREHOUSE"));
    q.setParams({{QStringLiteral("NUMBER"), number},
                 {QStringLiteral("CENTRE"), centre_},
                 {QStringLiteral("WAREHOUSE"), warehouse}});
    q.execute();
    q.next();
    // The closing values reach the form as stored text, unformatted; only the opening state comes
    // from the caller.
    const ClosingValues values{text(q, "CISLO_DOKLADU"),
                               text(q, "DATUM"),
                               text(q, "POSLEDNI_DOKLAD_MAL"),
                               text(q, "TRZBA_HOTOVE"),
                               text(q, "TRZBA_KARTOU"),
                               text(q, "UHRADA_DOKLADU"),
                               opening,
                               text(q, "ODVOD_BANKOU"),
                               text(q, "ODVOD_HOTOVE"),
                               text(q, "KONCOVY_STAV"),
                               text(q, "VYSTAVIL")};
    q.close();
    const QStringList form = loadForm(formFile, settings.formCodePage);
    // The copies are named UZA- plus the closing number, and the form is the formFile passed in,
    // not settings.formFile.
    print(QStringLiteral("UZA-") + number, FillClosing(form, values), settings);
    return false;
}
