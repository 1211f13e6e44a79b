/*
 * Implements the user list window on top of UserAdmin. admin() builds a UserAdmin for each action
 * from the window's database, its transaction and the logged-in user (Obj_user unless setUser
 * replaces it). Every action that changes users first gets a UserAdmin. New, copy and bulk change
 * also demand a supervisor. Editing is decided by mayOpen, and deletion by mayDelete. The record
 * window is prepared with that action's UserAdmin and a mode before it opens. In schema 0,
 * Barvy_radku colours supervisor rows.
 */
#include "shell/masterdata/ui/TDP_uzivatele2.h"

#include "platform/db/Dataset.h"
#include "platform/dialogs/DialogService.h"
#include "shell/users/Tobj_user.h"
#include "shell/masterdata/ui/Thz_uzivatele.h"
#include "shell/masterdata/ui/Tzaznam_uzivatel.h"

TDP_uzivatele2::TDP_uzivatele2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent),
      record_(new Tzaznam_uzivatel(this)),
      user_(Obj_user) {
    setObjectName(QStringLiteral("TDP_uzivatele2"));
    // Adds the logged-in user's ID to the view's parameters under the name ME.
    Datapohled().Parametry.insert(QStringLiteral("ME"), logic().env().userId);
    addFunction(QStringLiteral("Hromadné změny v databázi"), QStringLiteral("Hromadnzmnyvdatabzi1"),
                [this] { Hromadnzmnyvdatabzi1Click(); });
    askBulkChange = [this]() -> std::optional<UserAdmin::BulkChange> {
        Thz_uzivatele dialog(this);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.change();
    };
}

std::optional<UserAdmin> TDP_uzivatele2::admin() {
    // Without a logged-in user no rules can be built; every caller stops on nullopt after this
    // warning.
    if (!user_) {
        DialogService::instance().warning(QStringLiteral("Není přihlášen žádný uživatel."));
        return std::nullopt;
    }
    return std::make_optional<UserAdmin>(database(), tx(), *user_, DialogService::instance());
}

void TDP_uzivatele2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    auto rules = admin();
    // The supervisor check comes before the base step, so a non-supervisor never gets a new row.
    if (!rules || !rules->requireSupervisor()) return;
    TDataPohledSeznam::bt_dalsiClick();
    record_->prepare(&*rules, Tzaznam_uzivatel::Mode::Supervisor);
    editNewIn(*record_);
}

void TDP_uzivatele2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    auto rules = admin();
    // The ID is read before the checks, so mayOpen can judge whether this is the user's own
    // record.
    const QString id = currentValue(QStringLiteral("ID"));
    if (!rules) return;
    if (!rules->mayOpen(id)) {
        // Called here only for its own effect; its result is unused and the edit stops either way.
        rules->requireSupervisor();
        return;
    }
    TDataPohledSeznam::bt_opravaClick();
    using Mode = Tzaznam_uzivatel::Mode;
    // A supervisor edits in full and anyone else only his own password. The superuser's record
    // (superId), opened by a supervisor, gets the restricted SuperRecord mode after a notice.
    Mode mode = user_->Supervisor ? Mode::Supervisor : Mode::OwnPassword;
    if (user_->Supervisor && id == UserAdmin::superId()) {
        DialogService::instance().showMessage(
            QStringLiteral("Některé položky u uživatele SUPERVISOR nelze editovat !"));
        mode = Mode::SuperRecord;
    }
    record_->prepare(&*rules, mode);
    editCurrentIn(*record_);
}

// A copy carries the rights, the supervisor flag and the password of its source.
void TDP_uzivatele2::BT_kopieClick() {
    if (!isEnabled("BT_kopie")) return;
    auto rules = admin();
    if (!rules || !rules->requireSupervisor()) return;
    TDataPohledSeznam::BT_kopieClick();
}

void TDP_uzivatele2::bt_zrusitClick() {
    if (!isEnabled("bt_zrusit")) return;
    auto rules = admin();
    // mayDelete judges all the marked IDs together; false stops the whole deletion.
    if (!rules || !rules->mayDelete(markedOrCurrent(QStringLiteral("ID")))) return;
    TDataPohledSeznam::bt_zrusitClick();
}

void TDP_uzivatele2::Hromadnzmnyvdatabzi1Click() {
    auto rules = admin();
    if (!rules || !rules->requireSupervisor()) return;
    const std::optional<UserAdmin::BulkChange> change = askBulkChange();
    // A change with nothing selected (any() false) is dropped before touching the database.
    if (!change || !change->any()) return;
    if (rules->bulkChange(markedOrCurrent(QStringLiteral("ID")), *change) < 0) return;
    logic().incrementCounter();
    Nacti_data();
}

void TDP_uzivatele2::Barvy_radku(int row, MainWindowServices::CellColours& colours) {
    // Colours apply only in schema 0. A row whose SUPERVISOR value trims to T gets a light green
    // background with black, non-bold text; other rows keep their colours.
    if (schema() != 0) return;
    if (logic().model().value(row, QStringLiteral("SUPERVISOR")).trimmed() != QLatin1String("T"))
        return;
    colours.background = {192, 220, 192};
    colours.text = {0, 0, 0};
    colours.bold = false;
}
