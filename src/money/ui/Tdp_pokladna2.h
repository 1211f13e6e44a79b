#pragma once

#include <QStringList>

#include <functional>
#include <optional>

#include "money/cash/CashBook.h"
#include "money/cash/CashDocumentRules.h"
#include "shell/masterdata/ui/TDataPohledSeznam.h"

struct PreparedReport;
class TFUctovaniDenik;
class Tzaz_pokladna;

// "Pokladna": the cash documents of the cost centre. New and edited documents go through
// Tzaz_pokladna (CashDocumentRules); the function menu runs the CashBook functions: the
// running balance of a desk with its report POKLADNA_F1, the desk statement, the checks, the
// bulk changes, the supervisor's reopening, renumbering and GUIDs. The print button prints the
// current document's voucher (POKLADNA_P for a receipt, POKLADNA_V for an expenditure).
class Tdp_pokladna2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    Tdp_pokladna2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    Tzaz_pokladna* record() const { return record_; }
    const QStringList& seriesList() const { return series_; }
    CashDocumentRules::Env rulesEnv();
    CashBook book();

    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    void bt_zrusitClick() override;
    void bt_TiskClick() override;
    void Barvy_radku(int row, MainWindowServices::CellColours& colours) override;

    void Koncovstavzvolenpokladny1Click();
    void StavpokladnydlepokladnyzaodbobTISK1Click();
    void KontrolaIDpokladny1Click();
    void Kontrolnpepoetmodeoznaench1Click();
    void Hromadnzmnyvdatabzi1Click();
    void Odemknouttentodoklad1Click();
    void PeslovatIDpokladny1Click();
    void OznaeitGUIDem1Click();
    // "Export vybraných do XML": the marked documents (or the current one) into the export
    // folder; "Import dokladů z XML": a DATA_POKLADNA file, mode "IR".
    void ExportvybranchdoXML1Click();
    void ImportXML1Click();
    // "Přenést do účetnictví": proposals of the documents of a scope for the posting window,
    // then the repair of the posted flags; "Opravit příznak "ZAÚČTOVÁNO"": the repair alone.
    void Penstdoetnictv1Click();
    void OpravitpznakZATOVNO1Click();

    // Runs the definitions of the code (one directly, several through a choice) over the list
    // with the variables set. False when nothing ran.
    bool runPrint(const QString& code, bool reports, const QHash<int, QString>& variables);

    // What the functions ask and show; tests answer them.
    std::function<std::optional<CashBook::Statement>()> askStatement;
    std::function<std::optional<CashBook::BulkChange>()> askBulkChange;
    std::function<void(const QStringList& lines)> showLines;
    std::function<std::optional<int>(const QStringList& titles)> askDefinition;
    std::function<void(const PreparedReport& report)> showReport;
    std::function<QString()> pickXmlFile;  // empty for cancel
    // The scope of the posting ("ALL", "FROM", "VYBER", "JEDEN", "STORNO") for the marked count.
    std::function<QString(int marked)> askScope;
    // The cash account of the run; nothing for cancel.
    std::function<std::optional<QString>()> askCashAccount;
    // Shows the posting window over the user's proposals (modal), its protocol carrying the
    // run's.
    std::function<void(TFUctovaniDenik& posting)> showPosting;

protected:
    // The first showing in a firm database renumbers the documents' keys once.
    void showEvent(QShowEvent* event) override;

private:
    // A change of the cash book in the list's transaction: committed and told to every list of
    // the view when `work` returns true; a database failure is shown. True when committed.
    bool changeBook(const std::function<bool()>& work);
    QList<qint64> keys(const QStringList& values) const;
    void addSeries(const QString& series);
    int year() const;

    Tzaz_pokladna* record_;
    QStringList series_;
};
