#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include "platform/decimal/Decimal.h"
#include "shell/list/ListWindowLogic.h"
#include "shell/mainwindow/ModuleOpening.h"
#include "shell/list/ui/TDataPohled0.h"

class DataViewCatalogue;
namespace db {
class Database;
class Dataset;
class Transaction;
}  // namespace db
class MenuDispatcher;
class QWidget;
class TDCiselniky;

// Opens the module list windows of the main menu and runs the pick routines over them.
// A module window lives from its first opening, hidden between uses; one that frees itself
// on close is made anew, with a fresh copy of its view, at the next click. A window is only
// ever created again when the previous one is gone, so none is orphaned. Module issues
// register their own window classes; views without one open in the list-window base, which
// keeps documents, cash documents, bank statements, payment orders, journals and internal
// documents read-only (ModuleOpening::forBaseWindow) until their module's window is there.
class ModuleOpener : public QObject {
    Q_OBJECT
public:
    using EnvFactory = std::function<ListWindowEnv()>;
    using WindowFactory =
        std::function<TDataPohled0*(ListWindowEnv, const Tdatapohled&, QWidget* owner)>;

    ModuleOpener(DataViewCatalogue& catalogue, EnvFactory env, QWidget* owner);
    ~ModuleOpener() override;

    // The program's opener (the first one made, by the main window); null before it exists.
    static ModuleOpener* program() { return program_; }

    // What a list window needs of the running program (data module, user, cost centre ...).
    static ListWindowEnv programEnv();

    void setWindowClass(const QString& view, WindowFactory factory) {
        classes_.insert(view, std::move(factory));
    }
    // The class of a view's window, built as Window(env, view, owner).
    template <typename Window>
    void setWindowClass(const QString& view) {
        setWindowClass(view, [](ListWindowEnv env, const Tdatapohled& v, QWidget* owner) -> TDataPohled0* {
            return new Window(std::move(env), v, owner);
        });
    }
    // Where two menu items open one view in two modes (ModuleOpening::Mode): the module's
    // window takes the item's mode each time the item shows it, before it is shown.
    using ModeSetter = std::function<void(TDataPohled0&, ModuleOpening::Mode)>;
    void setOpeningMode(const QString& view, ModeSetter setter) {
        modes_.insert(view, std::move(setter));
    }
    // Registers the opening handlers of the module table not registered yet.
    void registerHandlers(MenuDispatcher& dispatcher);
    void setStatus(std::function<void(const QString&)> status) { status_ = std::move(status); }
    void setCostCentreCount(std::function<int()> count) { costCentres_ = std::move(count); }
    void setTransfersEnabled(std::function<void(bool)> enable) { transfers_ = std::move(enable); }

    // Shows the module's window, created when there is none (any more), in the mode of the
    // menu item. A view without a catalogue record (ModuleOpening::buildsOwnView) opens
    // only with a registered window class, which builds its view; null without one.
    TDataPohled0* open(const QString& view, bool freeOnClose = false,
                       ModuleOpening::Mode mode = ModuleOpening::Mode::Plain);
    TDataPohled0* window(const QString& view) const { return windows_.value(view); }
    // The document list of a kind, with the line defaults of the kind.
    bool ZobrazSeznamDokladu(const QString& kind);
    // The transfer lists open only with two cost centres at least.
    bool openTransfer(const QString& kind);
    // The transfer items and the cost-centre choice are offered when there are two cost
    // centres at least; run when the cost-centre list closes.
    void recountCostCentres();
    // The internal code lists, kept between uses.
    TDCiselniky* openCodeLists();
    const ModuleOpening::LineParams& lineParams() const { return lineParams_; }
    // The line parameters the user changes in the lines window ("&Parametry").
    ModuleOpening::LineParams& lineParams() { return lineParams_; }
    // After a change of firm or year: every list window holds the old firm's data, so all
    // are closed and made anew at their next opening.
    void closeAll();

    // Opens a new window of the view in pick mode (one row) modally; the picked value, empty
    // when nothing was picked. `adjust` may narrow the view first. A module window of the
    // same view that is open stays as it is. The window's view record goes back into the
    // catalogue afterwards, with the catalogue's own select.
    QString pick(const QString& view, const std::function<void(Tdatapohled&)>& adjust = {});
    // The same in the mode that picks several rows: one pick text per row taken (the marked
    // rows, none marked: the current one); empty when the window was closed without a pick.
    QStringList pickSeveral(const QString& view);
    // The module's own window in pick mode (it stays alive, hidden, afterwards).
    QString pickWithModuleWindow(const QString& view);

    QString VyberAdresu() { return pick(QStringLiteral("ADR")); }
    QString VyberZCeniku() { return pick(QStringLiteral("CEN")); }
    QString VyberStredisko() { return pick(QStringLiteral("STRED")); }
    QString VyberZakazku() { return pick(QStringLiteral("ZAKU")); }
    QString VyberPSC() { return pick(QStringLiteral("PSC")); }
    QString VyberAuto() { return pick(QStringLiteral("AUTA")); }
    QString VyberTrasu() { return pick(QStringLiteral("TRASY")); }
    QString VyberPokladnu();
    QString VyberJKonto() { return pick(QStringLiteral("JKONTO")); }
    QString VyberUzivatele() { return pickWithModuleWindow(QStringLiteral("UZIV")); }
    QString VyberPracZakazku() { return pickWithModuleWindow(QStringLiteral("ZAKP")); }
    QString VyberHodSazbu() { return pickWithModuleWindow(QStringLiteral("HOD_SAZ")); }
    QString VyberJPohyby(const QString& type);
    QString VyberVztah(const QString& condition);
    QString VyberUcet(const QString& prefix);
    QString VyberUcetNaklady() { return VyberUcet(QStringLiteral("5")); }
    QString VyberUcetVynosy() { return VyberUcet(QStringLiteral("6")); }
    // The bank-statement pick: date, amount, variable and specific symbol, description and
    // entry type (PREDKONTACE) of the row the window stood on; true when a row was picked.
    bool VyberBankovniPolozku(QString& datum, Decimal& castka, QString& vs, QString& ss,
                              QString& popis, QString& predkontace);
    // A value of a code-list group (CISELNIK of the system database) or of a table of the
    // system database, through the pick-one dialog. With countOnly: whether the group has rows.
    static bool VyberZCiselniku(db::Database& system, db::Transaction& tx, const QString& group,
                                const QString& preselection, const QString& shownFields,
                                const QString& resultField, QString& result,
                                bool countOnly = false);
    static bool VyberZTabulky(db::Database& system, db::Transaction& tx, const QString& table,
                              const QString& preselection, const QString& field, QString& result);
    // The unpaid documents of the kind (all cash sales for PHO) of the current cost centre.
    QString VyberDoklad(const QString& kind, QString& description);

    // The firm, year and cost-centre choice of the main menu.
    struct FirmSwitch {
        std::function<db::Dataset*()> firms;    // FIRMY of the system database
        std::function<db::Dataset*()> centres;  // STRED of the firm database
        std::function<bool(const QString& firm, const QString& year)> login;
        std::function<void(const QString& centre)> setCostCentre;
        // Stores the firm and year opened by a choice for the user's next login.
        std::function<void(const QString& firm, const QString& year)> remember;
    };
    static FirmSwitch programFirmSwitch();
    void setFirmSwitch(FirmSwitch firmSwitch) { switch_ = std::move(firmSwitch); }
    // Each is true when the user chose and the change was made. A firm or year change
    // closes every list window first: they hold the previous firm's data.
    bool mnu_volbafirmyClick();
    bool mnu_volbarokuClick();
    bool mnu_volbastrediskaClick();

    // The window the last pick showed (tests answer it).
    std::function<void(TDataPohled0&)> beforePickShown;

private:
    using PickWindow = std::unique_ptr<TDataPohled0, TDataPohled0::Release>;
    // The pick window after its modal show; with putBack its view record goes back into the
    // catalogue (with the catalogue's own select and browse mode).
    PickWindow showPick(const QString& view, const std::function<void(Tdatapohled&)>& adjust,
                        bool putBack, std::uint8_t mode = 1);
    TDataPohled0* create(const QString& view, const Tdatapohled& record, QWidget* owner);
    // The catalogue's record of the view, or an empty one named after it for a window that
    // builds its own view.
    Tdatapohled recordOf(const QString& view) const;

    DataViewCatalogue& catalogue_;
    EnvFactory env_;
    QWidget* owner_;
    QHash<QString, WindowFactory> classes_;
    QHash<QString, ModeSetter> modes_;
    QHash<QString, QPointer<TDataPohled0>> windows_;
    QPointer<TDCiselniky> codeLists_;
    std::function<void(const QString&)> status_;
    std::function<int()> costCentres_;
    std::function<void(bool)> transfers_;
    ModuleOpening::LineParams lineParams_;
    FirmSwitch switch_ = programFirmSwitch();
    static inline ModuleOpener* program_ = nullptr;
};
