/*
 * Guesses the layout of a delimited bank export and reads its rows into a Lecture. columnOf
 * matches one caption against a table of known names, devinees maps a whole captions row onto
 * Colonnes, ligneDesTitres finds the first of the top 40 rows that yields a complete set, and
 * propose builds a Profil from that row. lire then settles the date order: the profile's order,
 * else one found from the dates, else day-first unless the dates are ambiguous. It then turns each
 * row after the captions into a signed Ligne or a set-aside entry, testing for balance lines,
 * date, field count, amount and value date in that order.
 */
#include "ReleveCsv.h"

#include "StoreError.h"

#include <QRegularExpression>
#include <algorithm>

using namespace ReleveCsv;
using ReleveBancaire::Ecartee;
using ReleveBancaire::Ligne;
using TexteBancaire::OrdreDate;

namespace {

// The usual captions of banks' exports. A caption is taken by its exact name, or else by
// the longest name it starts with ("Montant (EUR)", "Débit euros").
const ColonneNommee captions[] = {
    {"date", &Colonnes::date},
    {"dateoperation", &Colonnes::date},
    {"datedoperation", &Colonnes::date},
    {"datedeloperation", &Colonnes::date},
    {"datecomptable", &Colonnes::date},
    {"transactiondate", &Colonnes::date},
    {"postingdate", &Colonnes::date},
    {"bookingdate", &Colonnes::date},
    {"buchungstag", &Colonnes::date},
    {"buchungsdatum", &Colonnes::date},
    {"buchung", &Colonnes::date},
    {"datum", &Colonnes::date},
    {"rundate", &Colonnes::date},
    {"datevaleur", &Colonnes::valeur},
    {"datedevaleur", &Colonnes::valeur},
    {"valeur", &Colonnes::valeur},
    {"valuedate", &Colonnes::valeur},
    {"valuta", &Colonnes::valeur},
    {"wertstellung", &Colonnes::valeur},
    {"settlementdate", &Colonnes::valeur},
    {"libelle", &Colonnes::libelle},
    {"operation", &Colonnes::libelle},
    {"intitule", &Colonnes::libelle},
    {"designation", &Colonnes::libelle},
    {"description", &Colonnes::libelle},
    {"details", &Colonnes::libelle},
    {"transactiondetails", &Colonnes::libelle},
    {"memo", &Colonnes::libelle},
    {"narrative", &Colonnes::libelle},
    {"verwendungszweck", &Colonnes::libelle},
    {"buchungstext", &Colonnes::libelle},
    {"text", &Colonnes::libelle},
    {"montant", &Colonnes::montant},
    {"amount", &Colonnes::montant},
    {"transactionamount", &Colonnes::montant},
    {"betrag", &Colonnes::montant},
    {"debit", &Colonnes::debit},
    {"montantdebit", &Colonnes::debit},
    {"soll", &Colonnes::debit},
    {"withdrawal", &Colonnes::debit},
    {"paidout", &Colonnes::debit},
    {"credit", &Colonnes::credit},
    {"montantcredit", &Colonnes::credit},
    {"haben", &Colonnes::credit},
    {"deposit", &Colonnes::credit},
    {"paidin", &Colonnes::credit},
    {"sens", &Colonnes::sens},
    {"drcr", &Colonnes::sens},
    {"debitcredit", &Colonnes::sens},
    {"sollhaben", &Colonnes::sens},
    {"reference", &Colonnes::reference},
    {"ref", &Colonnes::reference},
    {"referenz", &Colonnes::reference},
    {"numero", &Colonnes::reference},
    {"numeropiece", &Colonnes::reference},
    {"chequenumber", &Colonnes::reference},
    {"checknumber", &Colonnes::reference},
};

// An exact match returns at once. Otherwise the longest known name of at least four letters that
// the folded caption starts with wins. For example, a folded "datevaleurjour" starts with both
// "date" and "datevaleur", and the longer one gives valeur. Names shorter than four letters, such
// as "ref", only ever match exactly. When two names have equal length, the earlier one in the
// table is kept.
int Colonnes::*columnOf(const QString &caption)
{
    const QString name = TexteBancaire::replie(caption);
    const ColonneNommee *best = nullptr;
    for (const ColonneNommee &c : captions) {
        const QLatin1String known(c.nom);
        if (name == known)
            return c.colonne;
        if (known.size() >= 4 && name.startsWith(known) && (!best || known.size() > qsizetype(strlen(best->nom))))
            best = &c;
    }
    return best ? best->colonne : nullptr;
}

// Labels of lines that repeat a balance or a total rather than move money.
bool balance(const QString &label)
{
    // Any label whose folded form starts with one of these words counts as a balance or total
    // line, not only exact matches.
    const QString name = TexteBancaire::replie(label);
    for (const char *start : {"soldeau", "soldeinitial", "soldefinal", "soldecrediteur", "soldedebiteur",
                              "soldeprecedent", "anciensolde", "nouveausolde", "total", "openingbalance",
                              "closingbalance", "balance", "anfangssaldo", "endsaldo", "saldo", "kontostand"})
        if (name.startsWith(QLatin1String(start)))
            return true;
    return false;
}

// Gathers both date and value-date cells from row `from` onward, for the date-order guess. A
// column beyond a short row's end is skipped.
QStringList datesOf(const std::vector<QStringList> &rows, size_t from, const Colonnes &c)
{
    QStringList dates;
    for (size_t i = from; i < rows.size(); ++i)
        for (const int column : {c.date, c.valeur})
            if (column >= 0 && column < rows[i].size())
                dates << rows[i][column];
    return dates;
}

// The figure of a debit column: a debit whichever way the bank writes its sign.
double debit(double figure)
{
    // A debit always comes out non-positive: debit(12.5) and debit(-12.5) both give -12.5.
    return figure < 0 ? figure : -figure;
}

// The amount of a row, or why there is none: `unread` set for a figure that cannot be read.
struct Amount {
    std::optional<double> value;
    QString reason = {};
    bool unread = false;
};

Amount amount(const QStringList &row, const Colonnes &c)
{
    // The cell is indexed without a bounds check; lire only calls amount after checking that the
    // row reaches derniere(). A blank cell or a lone currency code counts as 0, so the unused side
    // of a debit/credit pair reads as zero.
    const auto figure = [&row](int column, const char *caption) -> Amount {
        const QString text = row[column].trimmed();
        // Some banks shift their currency into the column of the side a line does not use.
        static const QRegularExpression currencyAlone(QStringLiteral("^(?:[A-Z]{3}|[€$£])$"));
        if (text.isEmpty() || currencyAlone.match(text).hasMatch())
            return {0.0};
        if (const auto value = TexteBancaire::montant(text))
            return {value};
        return {std::nullopt,
                QStringLiteral("« %1 » n'est pas un montant (colonne « %2 »)").arg(text, QString::fromUtf8(caption)),
                true};
    };
    if (c.montant >= 0) {
        Amount a = figure(c.montant, "Montant");
        // When the marks column gives a negative sense for the row, the amount becomes a debit
        // however the bank wrote its sign.
        if (a.value && c.sens >= 0 && TexteBancaire::sens(row[c.sens]) < 0)
            a.value = debit(*a.value);
        return a;
    }
    // Both sides are parsed first, and an unreadable figure is returned, debit before credit.
    const Amount out = figure(c.debit, "Débit"), in = figure(c.credit, "Crédit");
    if (!out.value)
        return out;
    if (!in.value)
        return in;
    // A debit of 12.50 with a credit of 3.00 is refused. A debit of 12.50 with an empty credit
    // gives -12.5. Both empty gives 0, which lire then sets aside as a zero amount.
    if (*out.value != 0 && *in.value != 0)
        return {std::nullopt, QStringLiteral("un débit et un crédit sur la même ligne"), true};
    return {*in.value != 0 ? *in.value : debit(*out.value)};
}

} // namespace

int Colonnes::derniere() const
{
    // Unset columns are -1, so this is the highest index any set column needs. A row must have at
    // least this many fields plus one.
    return std::max({date, libelle, montant, sens, debit, credit, valeur, reference});
}

Colonnes ReleveCsv::devinees(const QStringList &row)
{
    Colonnes found;
    // When two captions name the same field, the leftmost one is kept, because later ones only
    // fill a member still at -1.
    for (int i = 0; i < row.size(); ++i)
        if (int Colonnes::*column = columnOf(row[i]); column && found.*column < 0)
            found.*column = i;
    // Two columns for the two sides say more than a total beside them.
    if (found.debit >= 0 && found.credit >= 0)
        found.montant = -1;
    else if (found.montant >= 0)
        found.debit = found.credit = -1;
    return found;
}

QString ReleveCsv::signature(const QStringList &row)
{
    QStringList names;
    for (const QString &caption : row)
        names << TexteBancaire::replie(caption);
    // Each caption is folded and joined with ';', so the same captions in another order give a
    // different signature.
    return names.join(u';');
}

int ReleveCsv::ligneDesTitres(const std::vector<QStringList> &rows)
{
    // Only the first 40 rows are examined; captions further down yield -1.
    constexpr size_t rowsLooked = 40;
    for (size_t i = 0; i < std::min(rows.size(), rowsLooked); ++i)
        if (devinees(rows[i]).complete())
            return int(i);
    return -1;
}

Profil ReleveCsv::propose(const std::vector<QStringList> &rows)
{
    // With no captions row found, the profile keeps every column at -1, so lire refuses it until
    // the columns are chosen.
    Profil profil;
    profil.titres = ligneDesTitres(rows);
    if (profil.titres >= 0) {
        profil.colonnes = devinees(rows[size_t(profil.titres)]);
        profil.signature = signature(rows[size_t(profil.titres)]);
    }
    return profil;
}

ReleveBancaire::Lecture ReleveCsv::lire(const CsvFile &file, const Profil &profil)
{
    const std::vector<QStringList> &rows = file.rows;
    const Colonnes &c = profil.colonnes;
    if (!c.complete())
        throw StoreError(QStringLiteral("Les colonnes de la date, du libellé et du montant du relevé sont à choisir."));
    // A captions row at index 2 starts the reading at row 3; no captions row (-1) starts it at row
    // 0.
    const size_t first = size_t(std::max(0, profil.titres + 1));
    OrdreDate ordre = profil.ordre;
    if (ordre == OrdreDate::Inconnu) {
        const QStringList dates = datesOf(rows, first, c);
        ordre = TexteBancaire::ordreDes(dates);
        if (ordre == OrdreDate::Inconnu) {
            // When the dates are ambiguous, the first row from `first` on whose date cells contain
            // the example is located, stopping at the last row, so the error can report its file
            // line.
            if (const QString example = TexteBancaire::exempleAmbigu(dates); !example.isEmpty()) {
                size_t i = first;
                while (i + 1 < rows.size() && !datesOf({rows[i]}, 0, c).contains(example))
                    ++i;
                throw OrdreIndecis{file.lignes[i], example};
            }
            // When the dates settle nothing and show no ambiguity, for example when there are no
            // dates at all, day-month-year is assumed.
            ordre = OrdreDate::JourMoisAnnee;
        }
    }

    ReleveBancaire::Lecture lecture;
    const auto setAside = [&lecture](int line, const QString &reason, bool movement = false) {
        lecture.ecartees.push_back({line, reason, movement});
    };
    // What the bank writes above its captions (account, period) is said too.
    for (size_t i = 0; i + 1 < first; ++i)
        if (!rows[i].join(QString()).trimmed().isEmpty())
            setAside(file.lignes[i], QStringLiteral("avant la ligne des titres"));
    for (size_t i = first; i < rows.size(); ++i) {
        const QStringList &row = rows[i];
        const int line = file.lignes[i];
        // Blank rows are dropped without being recorded, so they never appear in the summary.
        if (row.join(QString()).trimmed().isEmpty())
            continue;
        // The label and date are read with guards because the field-count check only comes later,
        // so short rows can still be classed as balance or dateless lines.
        const QString label = c.libelle < row.size() ? row[c.libelle].simplified() : QString();
        const QDate date = c.date < row.size() ? TexteBancaire::date(row[c.date], ordre) : QDate();
        // The balance test comes before the date test, so a balance line without a date is
        // reported as a balance and not as "sans date". The date cell is tested too, for banks
        // that put the caption there.
        if (balance(label) || (c.date < row.size() && balance(row[c.date]))) {
            setAside(line, QStringLiteral("de solde ou de total"));
            continue;
        }
        if (!date.isValid()) {
            setAside(line, QStringLiteral("sans date"));
            continue;
        }
        // A dated row that is too short is a movement that cannot be read. For derniere() = 4 and
        // a row of 3 fields, the reason is "la ligne n'a que 3 champ(s), 5 attendus".
        if (row.size() <= c.derniere()) {
            setAside(line, QStringLiteral("la ligne n'a que %1 champ(s), %2 attendus").arg(row.size()).arg(c.derniere() + 1),
                     true);
            continue;
        }
        const Amount a = amount(row, c);
        if (!a.value) {
            setAside(line, a.reason, a.unread);
            continue;
        }
        // A zero amount is set aside as a line without a movement, not as an unreadable one.
        if (*a.value == 0) {
            setAside(line, QStringLiteral("de montant nul"));
            continue;
        }
        QDate valeur;
        // A blank value date is allowed and leaves valeur invalid; only a non-blank one that fails
        // to parse is refused.
        if (c.valeur >= 0 && !row[c.valeur].trimmed().isEmpty()) {
            valeur = TexteBancaire::date(row[c.valeur], ordre);
            if (!valeur.isValid()) {
                setAside(line, QStringLiteral("« %1 » n'est pas une date de valeur").arg(row[c.valeur].trimmed()), true);
                continue;
            }
        }
        lecture.lignes.push_back(Ligne::signee(line, date, label, *a.value, valeur,
                                               c.reference >= 0 ? row[c.reference].trimmed() : QString()));
    }
    // trimmed() drops the trailing space left when the summary is empty.
    if (lecture.lignes.empty())
        throw StoreError(QStringLiteral("Le relevé ne contient aucun mouvement. %1").arg(lecture.resume()).trimmed());
    return lecture;
}
