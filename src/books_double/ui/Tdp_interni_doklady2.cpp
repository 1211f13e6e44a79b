/*
 * Lists internal documents of kind INT or IND and sends new and edit through the Tzaz_int_doklad
 * record window, each bracketed by an InternalDocumentEdit that the window holds only while it is
 * set. A new row is prepared with the cost centre, user, year and current time before the window
 * opens. An existing row is first opened through the edit, which may refuse it with a message.
 * Copies take the next number for the view's kind and copy the lines under it. Posted documents
 * cannot be deleted, and in schema 0 rows whose SUMA_MD and SUMA_DAL differ get red text.
 */
#include "books_double/ui/Tdp_interni_doklady2.h"

#include <QDate>
#include <QDateTime>

#include "books_double/InternalDocumentEdit.h"
#include "books_double/InternalDocuments.h"
#include "books_double/ui/Tzaz_int_doklad.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/ListModel.h"
#include "shell/list/RecordWindowLogic.h"
#include "shell/mainwindow/ui/TFmain.h"

Tdp_interni_doklady2::Tdp_interni_doklady2(ListWindowEnv env, const Tdatapohled& view,
                                           QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent), record_(new Tzaz_int_doklad(this)) {
    setObjectName(QStringLiteral("Tdp_interni_doklady2"));
    // A missing or non-numeric program year gives 0 from toInt, and so does any value up to zero;
    // the current calendar year is then used.
    year = Akt_program.rok.toInt();
    if (year <= 0) year = QDate::currentDate().year();
    // The record window gets the same confirmCode callback as the list environment.
    record_->confirmCode = logic().env().confirmCode;
}

void Tdp_interni_doklady2::On_FormCreate() {
    // The row colour needs the sums whatever columns the user shows.
    Tdatapohled& v = Datapohled();
    // A field is appended only when Pole_vzdy does not already contain it, ignoring case, so a
    // repeated form creation does not double it. The ';' goes only between entries, so an empty
    // Pole_vzdy becomes "SUMA_MD;SUMA_DAL".
    for (const QString& field : {QStringLiteral("SUMA_MD"), QStringLiteral("SUMA_DAL")})
        if (!v.Pole_vzdy.contains(field, Qt::CaseInsensitive))
            v.Pole_vzdy += (v.Pole_vzdy.isEmpty() ? QString() : QStringLiteral(";")) + field;
}

TZamek* Tdp_interni_doklady2::editLocks() const {
    // Locks set from outside win; otherwise the main window's are used, and null when there is no
    // main window.
    return locks ? locks : (Fmain ? Fmain->zamek() : nullptr);
}

QString Tdp_interni_doklady2::kind() const {
    // Datapohled() is not const, hence the cast. Any view code other than IND, an empty one
    // included, yields INT.
    const QString code = const_cast<Tdp_interni_doklady2*>(this)->Datapohled().Kod.trimmed();
    return code == QLatin1String("IND") ? code : QStringLiteral("INT");
}

void Tdp_interni_doklady2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    try {
        auto row = newRecord();
        // The edit lives in this stack frame, so the record window's pointer to it is cleared on
        // both the normal path and the db::Error path before the frame ends.
        InternalDocumentEdit edit(database(), editLocks(), logic().env().editLockHolder());
        edit.prepareNew(*row, kind(), logic().env().costCentre, logic().env().userId, year,
                        QDateTime::currentDateTime());
        record_->setEdit(&edit);
        editInRecordWindow(*record_, *row);
        record_->setEdit(nullptr);
    } catch (const db::Error& e) {
        record_->setEdit(nullptr);
        logic().dialogs().error(RecordWindowLogic::errorText(e));
    }
}

void Tdp_interni_doklady2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    // A row without a document number, such as in an empty list, has nothing to edit.
    if (currentValue(QStringLiteral("CISLO_DOKLADU")).isEmpty()) return;
    TDataPohledSeznam::bt_opravaClick();
    try {
        auto row = currentRecord();
        if (!row) return;
        InternalDocumentEdit edit(database(), editLocks(), logic().env().editLockHolder());
        // When open refuses the document, its refusal text is shown and no window opens.
        if (!edit.open(*row)) {
            logic().dialogs().showMessage(edit.refusal());
            return;
        }
        // A posted document only gets this message; the code still goes on into the record window.
        if (edit.posted())
            logic().dialogs().showMessage(
                QStringLiteral("Doklad je již zaúčtován - nelze jej editovat."));
        row->edit();
        record_->setEdit(&edit);
        // The lock key is held by the record window only while it is open, and it is cleared
        // afterwards on the error path as well.
        record_->Klic_zamku = edit.lockKey();
        record_->setLocks(editLocks());
        editInRecordWindow(*record_, *row);
        record_->Klic_zamku.clear();
        record_->setEdit(nullptr);
    } catch (const db::Error& e) {
        record_->Klic_zamku.clear();
        record_->setEdit(nullptr);
        logic().dialogs().error(RecordWindowLogic::errorText(e));
    }
}

QString Tdp_interni_doklady2::Zvolit_ID_pro_kopii_automat() {
    // The next number depends on the cost centre and on this view's kind.
    return InternalDocuments(database()).nextNumber(tx(), logic().env().costCentre, kind());
}

void Tdp_interni_doklady2::Kopie_detailu(const QString& oldId, const QString& newId) {
    InternalDocuments(database()).copyLines(tx(), {logic().env().costCentre, kind(), oldId},
                                            newId);
}

QString Tdp_interni_doklady2::deleteRefusal(int row) {
    // The key is read from the given model row, not the current one, with each part trimmed.
    const InternalDocumentKey key{logic().model().value(row, QStringLiteral("STRED")).trimmed(),
                                  logic().model().value(row, QStringLiteral("DOKLAD_TYP")).trimmed(),
                                  logic().model().value(row, QStringLiteral("CISLO_DOKLADU")).trimmed()};
    // A posted document yields the refusal text; any other document yields an empty string.
    return InternalDocuments(database()).isPosted(tx(), key)
               ? QStringLiteral("Zaúčtovaný doklad nelze smazat !")
               : QString();
}

void Tdp_interni_doklady2::Barvy_radku(int row, MainWindowServices::CellColours& colours) {
    // Only schema 0 colours rows. The sums are compared as decimals, so 100.00 against 100 counts
    // as equal, while 100 against 99.50 turns the text red.
    if (schema() != 0) return;
    const db::Value md = logic().model().value(row, QStringLiteral("SUMA_MD"));
    const db::Value dal = logic().model().value(row, QStringLiteral("SUMA_DAL"));
    if (md.toDecimal() != dal.toDecimal()) colours.text = {255, 0, 0};
}
