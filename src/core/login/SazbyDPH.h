#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "core/login/Tobj_dph.h"
#include "platform/decimal/Decimal.h"

// The VAT rates valid today (set at every login into a firm) and their texts, the rate list
// offered for document lines, and the look-ups by date through the one shared Tobj_dph.

extern Decimal Akt_sazba1;
extern Decimal Akt_sazba2;
extern Decimal Akt_sazba3;
extern QString Akt_sazba1_s;  // whole percent as text
extern QString Akt_sazba2_s;
extern QString Akt_sazba3_s;
extern QString Akt_sazby_s;  // "0;" + rate 1 + ";" + rate 2 [+ ";" + rate 3 when not 0]
// False after a login into a firm whose table has no rate for today.
extern bool Akt_sazby_urceny;

// The shared look-up object; the firm login binds it to the firm database.
Tobj_dph& Obj_dph();

// Rate k of the domestic kind valid on the date. Throws Tobj_dph::MissingRate.
Decimal GetSazbaDPH(int k, const QDate& date);

// Today's rates from the table (login): sets Akt_sazba1..3, their texts and the list.
// Throws Tobj_dph::MissingRate (or db::Error) and leaves every rate cleared (0, empty texts)
// and Akt_sazby_urceny false then.
void NactiDnesniSazby(const QDate& today);

// The refusal of an action that needs today's rates: the missing rate and its day after a
// login that found none; empty when today's rates are known.
QString ChybejiciDnesniSazby();

// For the date text (as DateText reads it): the list and report variables 16 and 17, with
// rates shown unrounded (12,5 stays 12,5). Nothing happens for an empty text; an invalid date
// throws std::invalid_argument, a missing rate Tobj_dph::MissingRate.
void NastavSpravneSazbyDPH(const QString& dateText);

// For a document: its own list ("0;5;19") or, when it is empty or "-", the rates of its tax
// point date. Sets the rate texts, the list and report variables 16 and 17. A list field that
// is not a number throws std::invalid_argument.
void NastavSazbyDPHDokladu(const QString& rateList, const QDate& date);

// Field `index` of a rate list split at ";" as a number; 0 when missing or empty. Throws
// std::invalid_argument when the field is not a number.
Decimal SazbaZeSeznamu(const QStringList& fields, int index);

// value rounded to a multiple of step, an exact half to the even multiple; step 0 keeps it.
Decimal ZaokrouhliNa(Decimal step, Decimal value);

// Whole-percent text of a rate ("12"); the shortest unrounded text ("12,5").
QString SazbaText(Decimal rate);
QString SazbaTextPresne(Decimal rate);
// "0;s1;s2;s3", or "0;s1;s2" when s3 is "0".
QString SeznamSazeb(const QString& s1, const QString& s2, const QString& s3);
