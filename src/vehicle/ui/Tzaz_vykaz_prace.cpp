/*
 * Runs the work-report record window. Leaving a changed job code fills the client from the cost
 * centre's job, and leaving a rate code fills its text and value. Each of the reported and
 * adjusted lengths has two linked fields, HOD:MIN text and minutes; leaving either updates the
 * other and that length's price. F2 picks a job, rate, billing rate or user and fills the linked
 * fields. centre and system come from the owning list.
 */
#include "vehicle/ui/Tzaz_vykaz_prace.h"

#include <QFormLayout>
#include <QLineEdit>

#include "core/text/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "vehicle/WorkReports.h"

namespace {

// Index 0 is the reported length and 1 the adjusted one. The three tables must stay aligned,
// because kText[a], kMinutes[a] and kPrice[a] belong together and the bool adjusted indexes them
// directly.
const char* const kText[] = {"DELKA_HODS", "DELKAU_HODS"};
const char* const kMinutes[] = {"DELKA_MIN", "DELKAU_MIN"};
const char* const kPrice[] = {"CENA_VYKAZ", "CENA_UPRAV"};

}  // namespace

Tzaz_vykaz_prace::Tzaz_vykaz_prace(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("zaz_vykaz_prace"));
    setWindowTitle(QStringLiteral("Výkaz práce"));
    resize(640, 760);
    auto* form = new QFormLayout(body());
    addEdit(form, QStringLiteral("Zakázka"), QStringLiteral("ID_ZAKP"), 20, IdKeyFilter);
    addEdit(form, QStringLiteral("Klient"), QStringLiteral("ID_KLI"), 8, IdKeyFilter);
    addEdit(form, QStringLiteral("ID zaměst"), QStringLiteral("ID_ZAM"), 8);
    addEdit(form, QStringLiteral("Jméno"), QStringLiteral("ZAM_JMENO"), 40);
    addEdit(form, QStringLiteral("ID sazba"), QStringLiteral("ID_SAZ"), 20, IdKeyFilter);
    addEdit(form, QStringLiteral("Popis sazby"), QStringLiteral("POPIS_SAZBA"), 60);
    addEdit(form, QStringLiteral("hodnota"), QStringLiteral("SAZBA"));
    addDate(form, QStringLiteral("Datum"), QStringLiteral("DATUM"));
    addMemo(form, QStringLiteral("Popis práce"), QStringLiteral("POPIS_PRACE"));
    addEdit(form, QStringLiteral("délka HOD:MIN"), QStringLiteral("DELKA_HODS"), 10);
    addEdit(form, QStringLiteral("délka v min"), QStringLiteral("DELKA_MIN"));
    addEdit(form, QStringLiteral("cena vykázaná"), QStringLiteral("CENA_VYKAZ"));
    addEdit(form, QStringLiteral("Upraveno HOD:MIN"), QStringLiteral("DELKAU_HODS"), 10);
    addEdit(form, QStringLiteral("Upraveno v min"), QStringLiteral("DELKAU_MIN"));
    addEdit(form, QStringLiteral("cena upravená"), QStringLiteral("CENA_UPRAV"));
    addCheck(form, QStringLiteral("Odsouhlaseno - k vyúčtování"), QStringLiteral("K_VYUCT"));
    addEdit(form, QStringLiteral("proběhlo vyúčtováním č."), QStringLiteral("ID_VYUCT"), 20);
    addEdit(form, QStringLiteral("K fakturaci: ID zaměst"), QStringLiteral("ID_ZAMF"), 8);
    addEdit(form, QStringLiteral("Jméno"), QStringLiteral("ZAMF_JMENO"), 40);
    addEdit(form, QStringLiteral("ID sazba"), QStringLiteral("ID_SAZF"), 20, IdKeyFilter);
    addEdit(form, QStringLiteral("sazba"), QStringLiteral("SAZBAF"));
    addEdit(form, QStringLiteral("cena fakt"), QStringLiteral("CENA_FAKT"));
    addEdit(form, QStringLiteral("AIC"), QStringLiteral("AIC"));
    // These fields are filled by lookups and picks rather than typed: the client from the job,
    // names from users, the rate value and the prices from the rate and durations.
    for (const char* f : {"ID_KLI", "ID_ZAM", "ZAM_JMENO", "ID_ZAMF", "ZAMF_JMENO", "SAZBA", "CENA_VYKAZ",
                          "CENA_UPRAV", "ID_VYUCT", "AIC"})
        setFieldReadOnly(QString::fromLatin1(f), true);

    // Runs a handler only when the user changed the field. Clearing the modified flag keeps a
    // second leave without edits from running it again.
    const auto left = [this](const char* field, std::function<void()> run) {
        QLineEdit* e = edit(QString::fromLatin1(field));
        connect(e, &QLineEdit::editingFinished, this, [e, run] {
            if (!e->isModified()) return;
            e->setModified(false);
            run();
        });
    };
    left("ID_ZAKP", [this] { jobLeft(); });
    left("ID_SAZ", [this] { rateLeft(); });
    // Pass a = 0 wires the reported length and a = 1 the adjusted one.
    for (int a = 0; a < 2; ++a) {
        left(kText[a], [this, a] { durationTextLeft(a == 1); });
        left(kMinutes[a], [this, a] { durationMinutesLeft(a == 1); });
    }
    onF2(QStringLiteral("ID_ZAKP"), [this] {
        ModuleOpener* opener = ModuleOpener::program();
        if (!opener) return;
        const QString picked = opener->VyberPracZakazku().trimmed();
        if (picked.isEmpty()) return;
        setValue(QStringLiteral("ID_ZAKP"), picked);
        // A pick is handled like leaving a typed code, so the client follows the job.
        jobLeft();
    });
    onF2(QStringLiteral("ID_SAZ"), [this] {
        ModuleOpener* opener = ModuleOpener::program();
        if (!opener) return;
        const QString picked = opener->VyberHodSazbu().trimmed();
        if (picked.isEmpty()) return;
        setValue(QStringLiteral("ID_SAZ"), picked);
        // As with typing, only the rate's text and value follow; the prices wait for a duration
        // field to be left.
        rateLeft();
    });
    onF2(QStringLiteral("ID_SAZF"), [this] {
        ModuleOpener* opener = ModuleOpener::program();
        if (!opener || !dataset()) return;
        const QString picked = opener->VyberHodSazbu().trimmed();
        if (picked.isEmpty()) return;
        setValue(QStringLiteral("ID_SAZF"), picked);
        // The billing rate only copies the rate's value into SAZBAF; CENA_FAKT is not recomputed
        // here.
        WorkReports work(dataset()->database(), dataset()->transaction(), centre);
        if (const auto r = work.rate(picked)) setValue(QStringLiteral("SAZBAF"), r->hodnota.toString());
    });
    for (const auto& [id, name] : {std::pair{"ID_ZAM", "ZAM_JMENO"}, std::pair{"ID_ZAMF", "ZAMF_JMENO"}}) {
        const QString idField = QString::fromLatin1(id), nameField = QString::fromLatin1(name);
        onF2(idField, [this, idField, nameField] {
            ModuleOpener* opener = ModuleOpener::program();
            if (!opener) return;
            const QString picked = opener->VyberUzivatele().trimmed();
            if (picked.isEmpty()) return;
            setValue(idField, picked);
            // Without a system database only the ID is set. The name is read in a short read-list
            // transaction of its own, not the dataset's.
            if (!system) return;
            db::Transaction tx(*system, db::TxKind::ReadList);
            db::Query q(*system, tx);
            q.setSql(QStringLiteral("select JMENO from UZIVATEL where ID = :ID"));
            q.setParam(QStringLiteral("ID"), picked);
            q.execute();
            // An ID that UZIVATEL does not have leaves the previous name in place.
            if (q.next()) setValue(nameField, q.value(0).trimmed());
        });
    }
}

// Runs when ID_ZAKP is left after an edit or a job is picked with F2.
void Tzaz_vykaz_prace::jobLeft() {
    if (!dataset()) return;
    const QString code = value(QStringLiteral("ID_ZAKP")).trimmed();
    // WorkReports is built with centre, so the job lookup is the list's cost centre's.
    WorkReports work(dataset()->database(), dataset()->transaction(), centre);
    const auto job = work.job(code);
    // A code the centre has no job of names no client: the last job's one does not stay.
    if (!job) {
        setValue(QStringLiteral("ID_KLI"), QString());
        return;
    }
    // Reporting on a closed job is warned about, not prevented.
    if (job->closed) DialogService::instance().warning(WorkReports::closedJobMessage());
    else setValue(QStringLiteral("ID_KLI"), job->client);
}

// Runs when ID_SAZ is left after an edit or a rate is picked with F2.
void Tzaz_vykaz_prace::rateLeft() {
    if (!dataset()) return;
    WorkReports work(dataset()->database(), dataset()->transaction(), centre);
    const auto rate = work.rate(value(QStringLiteral("ID_SAZ")));
    // An unknown code has no rate: its text and value are emptied and the prices follow.
    setValue(QStringLiteral("POPIS_SAZBA"), rate ? rate->popis : QString());
    setValue(QStringLiteral("SAZBA"), rate ? rate->hodnota.toString() : QString());
    // The prices stay: they follow the rate when a duration field is left.
}

// kText[adjusted] selects DELKA_HODS or DELKAU_HODS. A text that minutesOf reads goes as a number
// into the matching minutes field, and the price follows.
void Tzaz_vykaz_prace::durationTextLeft(bool adjusted) {
    const QString text = value(QString::fromLatin1(kText[adjusted]));
    const auto minutes = WorkReports::minutesOf(text);
    if (!minutes) {
        // A text without ":" changes nothing; a broken one is named.
        if (text.contains(u':'))
            DialogService::instance().error(QStringLiteral("\"%1\" není platná délka HOD:MIN.").arg(text));
        // Nothing is written, so the minutes and the price keep their old values.
        return;
    }
    // The text stays as typed ("1:05"); only leaving the minutes writes it anew.
    setValue(QString::fromLatin1(kMinutes[adjusted]), QString::number(*minutes));
    reprice(adjusted);
}

// A minutes value that is not an integer leaves the text as it was. reprice then fails the same
// parse, so nothing changes.
void Tzaz_vykaz_prace::durationMinutesLeft(bool adjusted) {
    bool ok = false;
    const int m = value(QString::fromLatin1(kMinutes[adjusted])).trimmed().toInt(&ok);
    if (ok) setValue(QString::fromLatin1(kText[adjusted]), WorkReports::durationText(m));
    reprice(adjusted);
}

// Both prices use SAZBA, the rate chosen in ID_SAZ; the adjusted price differs only by its
// minutes.
void Tzaz_vykaz_prace::reprice(bool adjusted) {
    QString t = value(QStringLiteral("SAZBA")).trimmed();
    t.remove(u' ');
    // Spaces are removed so a grouped value like "1 200" parses. An empty or unreadable rate gives
    // a default-constructed Decimal.
    const Decimal rate = Decimal::parse(t).value_or(Decimal());
    bool ok = false;
    const int m = value(QString::fromLatin1(kMinutes[adjusted])).trimmed().toInt(&ok);
    // Without integer minutes the price stays as it was; otherwise WorkReports::price of the rate
    // and minutes goes to CENA_VYKAZ or CENA_UPRAV.
    if (ok) setValue(QString::fromLatin1(kPrice[adjusted]), WorkReports::price(rate, m).toString());
}
