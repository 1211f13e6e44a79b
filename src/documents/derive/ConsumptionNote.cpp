/*
 * Builds a DL delivery note from counted stocktaking lines inside the caller's transaction. It
 * fills DerivedDocument's environment from program globals and lets VytvorNavaznyDoklad create the
 * header with an empty source kind. It then inserts one POHYB line per input line, pushes the
 * header into the lines and recounts its totals with HeaderRecount. Register installs make where
 * the stock code looks it up.
 */
#include "documents/derive/ConsumptionNote.h"

#include <QDateTime>

#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramState.h"
#include "documents/DocumentLines.h"
#include "documents/derive/DerivedDocument.h"
#include "documents/prices/HeaderRecount.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"
#include "shell/users/Tobj_user.h"

namespace {

// A surplus comes back as a return on the delivery note (KS < 0), which the document engine
// prices through its link: linked to its own price, both stock engines book it at the stock
// price it was counted at.
db::Value surplusLink(const StocktakingFunctions::ConsumptionLine& line) {
    // A zero or positive quantity carries no link; a negative one gets "CENA=" followed by the
    // price as text.
    if (line.quantity.sign() >= 0) return db::Value::null();
    return QStringLiteral("CENA=") + line.price.toString();
}

}  // namespace

QString ConsumptionNote::make(db::Database& firm, db::Transaction& tx, const QString& stred,
                              const QString& sklad,
                              const QVector<StocktakingFunctions::ConsumptionLine>& lines) {
    DialogService& dialogs = DialogService::instance();
    DerivedDocument::Env env;
    env.firm = &firm;
    env.dialogs = &dialogs;
    env.centre = stred;
    env.warehouse = sklad;
    env.year = Akt_program.rok.toInt();
    env.today = QDate::currentDate();
    env.dueDays = Odbyt_params.Obvykla_splatnost;
    env.userName = Obj_user ? Obj_user->Jmeno : QString();
    env.now = QDateTime::currentDateTime();
    // The number returned is the new note's own, and every line below is filed under it.
    const QString number = DerivedDocument(env, tx).VytvorNavaznyDoklad(
        QStringLiteral("DL"), {}, QStringLiteral("000000"), QStringLiteral("SV"));

    db::Query insert(firm, tx);
    // ZAKL_CENA and JEDN_CENA both take :CENA, and SLEVA is 0; SKLAD, ODPIS, PRIJEM and AKTUALIZUJ
    // are fixed to T, F, F and T in the statement itself.
    insert.setSql(QStringLiteral(
        "insert into POHYB (STRED, ID_SKLAD, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, ID_CENIK, "
        "TYP_POLOZKY, TEXT, ZAKL_CENA, SLEVA, KS, MJ, SAZBA_DPH, JEDN_CENA, CENA_CELKEM, "
        "CENA_S_DPH, SKLAD, ODPIS, PRIJEM, AKTUALIZUJ, DOBROPIS_DOKLAD) values (:STRED, :SKLAD, "
        "'DL', :CISLO, :PORADI, :DATUM, :ID, :TYP, :TEXT, :CENA, 0, :KS, :MJ, :SAZBA, :CENA, "
        ":CELKEM, :SDPH, 'T', 'F', 'F', 'T', :LINK)"));
    // Lines are numbered 1, 2, ... in the order of `lines`.
    int poradi = 0;
    for (const StocktakingFunctions::ConsumptionLine& line : lines) {
        // No discount: the unit price is the stock price; amounts kept to six decimals.
        const Decimal total = (line.quantity * line.price).rounded(6);
        // For example, 4 pieces at 12.5 with rate 21 give a total of 50, and 60.5 with VAT.
        const Decimal withVat = (total * (Decimal(1) + line.rate / Decimal(100))).rounded(6);
        insert.setParams({{QStringLiteral("STRED"), stred},
                          {QStringLiteral("SKLAD"), sklad},
                          {QStringLiteral("CISLO"), number},
                          {QStringLiteral("PORADI"), ++poradi},
                          {QStringLiteral("DATUM"), env.today},
                          {QStringLiteral("ID"), line.id},
                          {QStringLiteral("TYP"), line.type},
                          {QStringLiteral("TEXT"), line.text},
                          {QStringLiteral("CENA"), line.price},
                          {QStringLiteral("KS"), line.quantity},
                          {QStringLiteral("MJ"), line.unit},
                          {QStringLiteral("SAZBA"), line.rate},
                          {QStringLiteral("CELKEM"), total},
                          {QStringLiteral("SDPH"), withVat},
                          {QStringLiteral("LINK"), surplusLink(line)}});
        // The same prepared statement is executed once per input line with fresh parameters.
        insert.execute();
    }
    // The header's date and stock flags into the lines, then its totals from them.
    DocumentLines(firm, tx, dialogs, stred).pushHeader(QStringLiteral("DL"), number, Obj_dph());
    // This runs after every line is inserted and pushed, so the totals cover the whole note.
    HeaderRecount(firm, tx, dialogs, Obj_dph(), stred, Odbyt_zaokrouhleni)
        .recount(QStringLiteral("DL"), number);
    return number;
}

// Stores make in the slot returned by StocktakingFunctions::consumptionNote(); until this runs,
// that slot does not point to make.
void ConsumptionNote::Register() { StocktakingFunctions::consumptionNote() = &ConsumptionNote::make; }
