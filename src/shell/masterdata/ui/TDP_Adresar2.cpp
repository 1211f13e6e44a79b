/*
 * Implements the address-book list window on the TDataPohledSeznam base, with one TZaznam_adresar
 * record window created in the constructor and reused. Before a new or edited row is shown, it
 * gets the window's cost centre and has its mailing and SK_1 to SK_8 flags filled by groupFlags.
 * Deletion first asks PartnerUsage for a refusal text. The bulk change and the XML export both
 * collect (cost centre, ID) pairs from the list. They hand these pairs to AdresarChanges and
 * Tobj_adresar. askBulkChange is a replaceable function member, set here to run the Thz_adresar
 * dialog.
 */
#include "shell/masterdata/ui/TDP_Adresar2.h"

#include <QDir>

#include "core/files/ExportFolder.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"
#include "shell/masterdata/PartnerUsage.h"
#include "shell/masterdata/Tobj_adresar.h"
#include "shell/masterdata/ui/TZaznam_adresar.h"
#include "shell/masterdata/ui/Thz_adresar.h"

TDP_Adresar2::TDP_Adresar2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent), record_(new TZaznam_adresar(this)) {
    setObjectName(QStringLiteral("TDP_Adresar2"));
    initItem()->setVisible(true);
    addFunction(QStringLiteral("Hromadné změny v adresáři"), QStringLiteral("Hromadnezmeny"),
                [this] { HromadnezmenyClick(); });
    addFunction(QStringLiteral("Export vybraných položek do XML"),
                QStringLiteral("ExportvybranchpoloekdoXML1"), [this] { ExportvybranchpoloekdoXML1Click(); });
    // Kept as a function member so the dialog can be replaced; nullopt means the dialog was
    // cancelled.
    askBulkChange = [this]() -> std::optional<BulkAnswer> {
        Thz_adresar dialog(this);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return BulkAnswer{dialog.change(), dialog.scope()};
    };
}

// The marketing groups and the mailing flag: 'F' in all, or in the empty ones.
void TDP_Adresar2::groupFlags(db::Dataset& row, bool onlyEmpty) {
    QStringList flags{QStringLiteral("MAILING")};
    // Nine fields in all: MAILING and SK_1 to SK_8. With onlyEmpty, a field holding only spaces
    // counts as empty and gets F, while any other value is kept.
    for (int i = 1; i <= 8; ++i) flags << QStringLiteral("SK_%1").arg(i);
    for (const QString& f : flags)
        if (!onlyEmpty || row.field(f).trimmed().isEmpty()) row.setField(f, "F");
}

void TDP_Adresar2::bt_dalsiClick() {
    // The button's enabled state is checked here as well, so a direct call cannot get past a
    // disabled button.
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    // The record window is given the cost centre before the row exists, as on edit.
    record_->setCostCentre(logic().env().costCentre);
    editNewIn(*record_, [this](db::Dataset& row) {
        // prepare runs after the base has filled empty columns from the list parameters, so the
        // current cost centre overrides any STRED parameter.
        row.setField(QStringLiteral("STRED"), logic().env().costCentre);
        groupFlags(row, false);
    });
}

void TDP_Adresar2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    TDataPohledSeznam::bt_opravaClick();
    // With no current row the base step has run but no record window opens.
    if (currentValue(QStringLiteral("ID")).isEmpty()) return;
    record_->setCostCentre(logic().env().costCentre);
    // On edit, only empty flags are filled, so group flags already set are not reset to F.
    editCurrentIn(*record_, [](db::Dataset& row) { groupFlags(row, true); });
}

void TDP_Adresar2::bt_zrusitClick() {
    if (!isEnabled("bt_zrusit")) return;
    PartnerUsage usage(*logic().env().firm, tx());
    // One refusal text covers all the marked partners; any non-empty text stops the whole
    // deletion.
    const QString refusal = usage.deleteRefusal(markedOrCurrent(QStringLiteral("ID")));
    if (!refusal.isEmpty()) {
        DialogService::instance().showMessage(refusal);
        return;
    }
    TDataPohledSeznam::bt_zrusitClick();
}

void TDP_Adresar2::HromadnezmenyClick() {
    const std::optional<BulkAnswer> answer = askBulkChange();
    // A bulk change with no boxes ticked would change nothing, so it is dropped before any row is
    // read.
    if (!answer || answer->bulk.boxes() == 0) return;
    // Every row by its own cost centre and ID: a filter may show another centre's partners.
    const QStringList key{QStringLiteral("STRED"), QStringLiteral("ID")};
    // Stays -1 when the change throws, and becomes negative when bulkChange reports failure;
    // either way the done message is skipped.
    int count = -1;
    try {
        QList<QVector<db::Value>> rows;
        // The scope picks every list row, the marked rows (or the current one), or else the
        // current row alone; with no current row the list stays empty.
        if (answer->scope == AdresarChanges::Scope::All)
            rows = logic().listValues(key);
        else if (answer->scope == AdresarChanges::Scope::Marked)
            rows = markedOrCurrentRows(key);
        else if (currentRow() >= 0)
            rows << logic().model().values(currentRow(), key);
        // A null STRED is taken as the window's cost centre, and both parts are trimmed; for
        // example, ("01  ", "A7 ") becomes ("01", "A7").
        QList<AdresarChanges::Key> partners;
        for (const QVector<db::Value>& v : rows)
            partners.append({v.value(0).isNull() ? logic().env().costCentre : v.value(0).trimmed(),
                             v.value(1).trimmed()});
        count = AdresarChanges(database(), tx(), DialogService::instance()).bulkChange(partners, answer->bulk);
    } catch (const db::Error& e) {
        DialogService::instance().error(e.message());
    }
    if (count < 0) return;
    DialogService::instance().showMessage(AdresarChanges::doneText(count));
}

void TDP_Adresar2::ExportvybranchpoloekdoXML1Click() {
    // The order of marking, not the list order, sets the order of partners in the file; with
    // nothing marked, the current row is used.
    QList<int> rows = markedRowsInMarkingOrder();
    if (rows.isEmpty() && currentRow() >= 0) rows << currentRow();
    if (rows.isEmpty()) return;
    QList<QPair<QString, QString>> partners;
    for (const int row : rows) {
        const QVector<db::Value> key =
            logic().model().values(row, {QStringLiteral("STRED"), QStringLiteral("ID")});
        partners.append({key.value(0).isNull() ? logic().env().costCentre : key.value(0).trimmed(),
                         key.value(1).trimmed()});
    }
    // The folder is ensured only after the keys are read; an empty result means it could not be
    // created, and no file name is built.
    const QString folder = ExportFolder::ensure();
    if (folder.isEmpty()) {
        DialogService::instance().error(QStringLiteral("Složku pro export nelze vytvořit: ") +
                                        ExportFolder::path());
        return;
    }
    const QString path = QDir(folder).filePath(Tobj_adresar::fileName(QDateTime::currentDateTime()));
    Tobj_adresar::Exported exported;
    // Database errors and runtime errors are both shown, and both end the export without the
    // summary.
    try {
        exported = Tobj_adresar(database(), DialogService::instance()).ExportXML(path, partners);
    } catch (const db::Error& e) {
        DialogService::instance().error(e.message());
        return;
    } catch (const std::runtime_error& e) {
        DialogService::instance().error(QString::fromUtf8(e.what()));
        return;
    }
    DialogService::instance().showMessage(Tobj_adresar::exportedText(path, exported));
}
