#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// Dates and amounts as banks write them in their exports, whatever their country.
namespace TexteBancaire {

// The order of day, month and year in a date written with numbers only.
enum class OrdreDate { Inconnu, JourMoisAnnee, MoisJourAnnee, AnneeMoisJour };

// "jma", "mja", "amj": the names used in options and profiles; "" for Inconnu.
QString nom(OrdreDate ordre);
std::optional<OrdreDate> ordreParNom(const QString &nom);

// dd/MM/yyyy, dd.MM.yy, dd-MM-yyyy (or month first), yyyy-MM-dd with or without a time,
// yyyyMMdd, and "31 Dec 2023" or "31 déc. 2023" in French and English. A date of numbers
// whose order is Inconnu is read day first only when its day and month are equal, or its
// day is above 12; otherwise it is no date.
QDate date(const QString &text, OrdreDate ordre);

// What the dates themselves say of their order: a day above 12 in first place means day
// first, in second place month first. Inconnu when they say nothing, or contradict each
// other (`contradiction` then true).
OrdreDate ordreDes(const QStringList &dates, bool *contradiction = nullptr);
// A date the order changes the reading of ("07/02/2012"), to name in a message; empty
// when the order makes no difference.
QString exempleAmbigu(const QStringList &dates);

// Letters and digits only, without case or accents: "Date Valeur" is "datevaleur", "Déc." is "dec".
QString replie(const QString &text);

// "-45,50", "+3500,00", "1.234,56", "1 234,56", "1,234.56", "0.80Dr", "15.00Cr", "($52.00)",
// "45,50-", with a currency code or symbol before or after: the amount signed as written,
// a debit mark or parentheses making it negative, rounded to the millime.
std::optional<double> montant(const QString &text);

// A word of a debit/credit column: "D", "Débit", "Dr", "S" (Soll) are -1; "C", "Crédit",
// "Cr", "H" (Haben) are +1; anything else 0.
int sens(const QString &text);

} // namespace TexteBancaire
