#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "money/statements/Tobj_bank_vypisy.h"
#include "platform/textcodec/TextCodec.h"

class DialogService;

// The rules of the statement import wizard ("Průvodce importem bankovního výpisu"): the
// offered banks and formats, opening a file through the chosen one, and what the wizard
// shows of the result. Its window (TFPruvodceVypisy) only lays them out.
class BankStatementWizard {
public:
    // The statement through the bank's interface: the text of the period, or nothing with
    // the reason in `error`.
    using FioDownload =
        std::function<std::optional<QByteArray>(const QDate& from, const QDate& to, QString& error)>;

    // What the pages show after "Otevřít datový soubor".
    struct Shown {
        bool changed = false;        // false: the pages stay as they were
        QStringList vstup;           // page 2
        QString obsahCaption;        // page 3's caption
        QString vysledek;            // the result label
        bool prenos = false;         // the transfer panel is shown
    };

    explicit BankStatementWizard(DialogService& dialogs);

    // The twelve captions, sorted.
    static QStringList filtry();
    // Whether a caption has a reading and a decoder behind it.
    static bool maDekoder(const QString& filter);
    // The code page that reads the file's letters as Czech (Windows-1250 or 852).
    static CodePage navrhniKodovani(const QByteArray& bytes);

    // "Otevřít datový soubor": `fileName` loses surrounding double quotes (the edit shows it
    // so). Without a page given, a text format is read in the proposed code page.
    Shown otevri(const QString& filter, QString& fileName,
                 std::optional<CodePage> page = std::nullopt);

    void setFioDownload(FioDownload download) { fio_ = std::move(download); }
    Tobj_bank_vypisy& vypisy() { return vypisy_; }
    const Shown& posledni() const { return shown_; }

    // The import range: set once when the wizard opens (the last 30 days up to today).
    QDate datumOd, datumDo;
    // The result label again after the range changed: it names the items the range leaves
    // out. Answers the new text (empty when no statement was read).
    QString rangeChanged();

private:
    Shown result();
    QString resultText() const;
    // ", mimo rozsah dat 1.2.2026 - 28.2.2026: 2 (5.1.2026, 9.1.2026), ty se nenaimportují"
    QString outsideRange() const;

    DialogService& dialogs_;
    Tobj_bank_vypisy vypisy_;
    FioDownload fio_;
    Shown shown_;
};
