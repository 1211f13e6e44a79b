#include "books_double/ui/Tdp_osnova2.h"

#include <QDate>
#include <QLineEdit>
#include <QSet>

#include "books_double/LedgerRules.h"
#include "books_double/OsnovaListRules.h"
#include "books_double/ui/TDObratUctu.h"
#include "books_double/ui/Tzaz_osnova.h"
#include "core/dialogs/ui/TDNewID.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/ListModel.h"

Tdp_osnova2::Tdp_osnova2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent), record_(new Tzaz_osnova(this)) {
    setObjectName(QStringLiteral("Tdp_osnova2"));
    year = Akt_program.rok.toInt();
    if (year <= 0) year = QDate::currentDate().year();
    addFunction(QStringLiteral("Obrat celého syntetického účtu"),
                QStringLiteral("Obratcelhosyntetickhotu1"), [this] { Obratcelhosyntetickhotu1Click(); });
    addFunction(QStringLiteral("Obrat tohoto analytického účtu"),
                QStringLiteral("Obrattohototu1"), [this] { Obrattohototu1Click(); });
    addFunction(QStringLiteral("Změna ID tohoto účtu"), QStringLiteral("ZmnaIDtohototu1"),
                [this] { ZmnaIDtohototu1Click(); });
    addFunction(QStringLiteral("Inicializace Počátečních stavů OSNOVY"),
                QStringLiteral("InicializacePotenchstavOSNOVY1"),
                [this] { InicializacePotenchstavOSNOVY1Click(); });
}

void Tdp_osnova2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    editNewIn(*record_);
}

void Tdp_osnova2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    if (currentValue(QStringLiteral("ID")).isEmpty()) return;
    TDataPohledSeznam::bt_opravaClick();
    editCurrentIn(*record_);
}

void Tdp_osnova2::showTurnover(bool synthetic) {
    const QString id = currentValue(QStringLiteral("ID"));
    if (id.isEmpty()) return;
    OsnovaListRules rules(database());
    TDObratUctu window(this);
    window.setView(rules.turnover(id, currentValue(QStringLiteral("TYP")), synthetic, year));
    window.exec();
}

void Tdp_osnova2::Obratcelhosyntetickhotu1Click() { showTurnover(true); }

void Tdp_osnova2::Obrattohototu1Click() { showTurnover(false); }

bool Tdp_osnova2::ZmenaID(const QString& oldId, const QString& newId, QString& message) {
    // The list's transaction holds no row of OSNOVA while the change runs in its own.
    if (logic().env().tx && logic().env().tx->isActive()) logic().env().tx->commitRetaining();
    return OsnovaListRules(database()).ZmenaID(oldId, newId, message);
}

bool Tdp_osnova2::standOn(const QString& id) {
    for (int r = 0; r < logic().model().rowCount(); ++r)
        if (logic().model().value(r, QStringLiteral("ID")).toString() == id) {
            setCurrentRow(r);
            return true;
        }
    return false;
}

void Tdp_osnova2::ZmnaIDtohototu1Click() {
    const QString oldId = currentValue(QStringLiteral("ID"));
    if (oldId.isEmpty()) return;
    QString newId;
    if (askNewId) {
        newId = askNewId();
    } else {
        TDNewID dialog(this);
        dialog.NewID->setMaxLength(8);
        if (dialog.exec() != QDialog::Accepted) return;
        newId = dialog.NewID->text();
    }
    if (newId.isEmpty()) return;
    QString message;
    const bool ok = ZmenaID(oldId, newId, message);
    DialogService::instance().showMessage(message);
    Nacti_data();
    if (ok) {
        logic().incrementCounter();
        standOn(LedgerRules::normaliseAccount(newId));
    } else {
        standOn(oldId);
    }
}

void Tdp_osnova2::InicializacePotenchstavOSNOVY1Click() {
    const auto& confirm = logic().env().confirmCode;
    if (!confirm || !confirm(QStringLiteral("Funkce VYMAŽE všechny počáteční stavy na účtech "
                                            "osnovy\rBEZ MOŽNOSTI obnovení !!!")))
        return;
    QStringList ids;  // empty: every account
    try {
        if (!logic().filterName().isEmpty()) {
            // Only the accounts the filtered list shows.
            db::Transaction tx(database(), db::TxKind::Report);
            db::Query q(database(), tx);
            q.setSql(logic().sql());
            const QHash<QString, db::Value> params = logic().params();
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                if (q.hasParam(it.key())) q.setParam(it.key(), it.value());
            q.execute();
            while (q.next()) ids << q.value(QStringLiteral("ID")).toString();
            tx.commit();
            if (ids.isEmpty()) return;
        }
        if (logic().env().tx && logic().env().tx->isActive()) logic().env().tx->commitRetaining();
        OsnovaListRules(database()).resetOpeningBalances(ids);
    } catch (const db::Error& e) {
        DialogService::instance().error(e.message());
    }
    logic().incrementCounter();
    Nacti_data();
}
