/*
 * Parses the dates, amounts and debit/credit words of bank exports into QDate values, signed
 * doubles and -1/+1/0. date() tries three shapes in turn: numbers with separators, eight compact
 * digits, then a day with a month word; it uses the OrdreDate only for the first shape. ordreDes
 * and exempleAmbigu look over a column of such dates to pick that order or show a date that needs
 * it. replie folds text for comparison, and month() and sens() rely on it.
 */
#include "TexteBancaire.h"

#include <QRegularExpression>
#include <cmath>

namespace {

using TexteBancaire::OrdreDate;

int year(const QString &digits)
{
    // "12" gives 2012 and "85" gives 1985; three or four digits are taken as written.
    const int y = digits.toInt();
    // Two-digit years are this century's, bar the odd archive of the previous one.
    return digits.size() > 2 ? y : (y < 70 ? 2000 + y : 1900 + y);
}

// The month a name or its abbreviation stands for, French or English; 0 when none or
// when it could be two ("jui").
int month(const QString &name)
{
    static const char *const names[12][2] = {
        {"janvier", "january"}, {"fevrier", "february"}, {"mars", "march"},     {"avril", "april"},
        {"mai", "may"},         {"juin", "june"},        {"juillet", "july"},   {"aout", "august"},
        {"septembre", "september"}, {"octobre", "october"}, {"novembre", "november"}, {"decembre", "december"},
    };
    // The name is folded first, so "Déc." is looked up as "dec"; a word under three letters is
    // refused.
    const QString word = TexteBancaire::replie(name);
    if (word.size() < 3)
        return 0;
    int found = 0;
    // Every French and English name is tried as a prefix. "mar" matches "mars" and "march", both
    // month 3, and is kept. "jui" matches months 6 and 7 and gives 0. A word longer than any name,
    // such as "decembres", matches none.
    for (int m = 0; m < 12; ++m)
        for (const char *full : names[m])
            if (QLatin1String(full).startsWith(word)) {
                if (found && found != m + 1)
                    return 0;
                found = m + 1;
            }
    return found;
}

const QRegularExpression &numeric()
{
    // One to four digits, one or two digits and two to four digits, separated by dots, slashes or
    // hyphens; a time after T or a space is matched and ignored. Built once and shared by date,
    // ordreDes and exempleAmbigu.
    static const QRegularExpression re(QStringLiteral(R"(^(\d{1,4})[./-](\d{1,2})[./-](\d{2,4})(?:[T ].*)?$)"));
    return re;
}

} // namespace

QString TexteBancaire::replie(const QString &text)
{
    QString folded;
    // Decomposition splits an accented letter into its base and a combining mark, which is neither
    // letter nor digit, so "é" leaves "e"; blanks and punctuation are dropped too.
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber())
            folded += c.toLower();
    return folded;
}

QString TexteBancaire::nom(OrdreDate ordre)
{
    switch (ordre) {
    case OrdreDate::JourMoisAnnee:
        return QStringLiteral("jma");
    case OrdreDate::MoisJourAnnee:
        return QStringLiteral("mja");
    case OrdreDate::AnneeMoisJour:
        return QStringLiteral("amj");
    case OrdreDate::Inconnu:
        break;
    }
    return {};
}

std::optional<OrdreDate> TexteBancaire::ordreParNom(const QString &name)
{
    // Inconnu is not in the loop, so no name, not even an empty one, reads back as Inconnu; " JMA
    // " gives JourMoisAnnee after trimming and lowering.
    for (const OrdreDate o : {OrdreDate::JourMoisAnnee, OrdreDate::MoisJourAnnee, OrdreDate::AnneeMoisJour})
        if (nom(o) == name.trimmed().toLower())
            return o;
    return std::nullopt;
}

QDate TexteBancaire::date(const QString &text, OrdreDate ordre)
{
    const QString t = text.trimmed();
    if (const auto m = numeric().match(t); m.hasMatch()) {
        const QString a = m.captured(1), b = m.captured(2), c = m.captured(3);
        // A four-digit first field fixes year, month, day whatever the order: "2023-12-31T10:00"
        // gives 31 December 2023. An impossible day or month yields an invalid QDate.
        if (a.size() == 4)
            return QDate(a.toInt(), b.toInt(), c.toInt());
        // A three-digit last field cannot be a year, so "01/02/123" is no date.
        if (c.size() == 3)
            return {};
        const int first = a.toInt(), second = b.toInt();
        switch (ordre) {
        case OrdreDate::MoisJourAnnee:
            return QDate(year(c), first, second);
        case OrdreDate::AnneeMoisJour:
            return QDate(year(a), second, c.toInt());
        case OrdreDate::Inconnu:
            // With no order known, "07/02/2012" is refused because it reads two ways. "15/02/2012"
            // and "05/05/12" fall through and give 15 February 2012 and 5 May 2012.
            if (first != second && first <= 12)
                return {};
            [[fallthrough]];
        case OrdreDate::JourMoisAnnee:
            return QDate(year(c), second, first);
        }
    }
    // Eight digits in a row are year, month, day: "20231231" is 31 December 2023.
    static const QRegularExpression compact(QStringLiteral(R"(^(\d{4})(\d{2})(\d{2})$)"));
    if (const auto m = compact.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // A day, a month word with an optional dot, and a two- or four-digit year, separated by
    // blanks, dots, hyphens or nothing: "31déc.2023" and "31 Dec 23" both match. A word month()
    // cannot place gives no date.
    static const QRegularExpression named(QStringLiteral(R"(^(\d{1,2})[\s.-]*([^\d\s.-]+)\.?[\s.-]*(\d{2}|\d{4})$)"));
    if (const auto m = named.match(t); m.hasMatch())
        if (const int mm = month(m.captured(2)))
            return QDate(year(m.captured(3)), mm, m.captured(1).toInt());
    return {};
}

OrdreDate TexteBancaire::ordreDes(const QStringList &dates, bool *contradiction)
{
    bool dayFirst = false, monthFirst = false;
    for (const QString &text : dates)
        if (const auto m = numeric().match(text.trimmed()); m.hasMatch() && m.captured(1).size() <= 2) {
            dayFirst |= m.captured(1).toInt() > 12;
            monthFirst |= m.captured(2).toInt() > 12;
        }
    if (contradiction)
        *contradiction = dayFirst && monthFirst;
    // Both flags set is the contradiction; neither set means every date had day and month up to
    // 12. Both cases give Inconnu.
    if (dayFirst == monthFirst)
        return OrdreDate::Inconnu;
    return dayFirst ? OrdreDate::JourMoisAnnee : OrdreDate::MoisJourAnnee;
}

QString TexteBancaire::exempleAmbigu(const QStringList &dates)
{
    // The first date whose first field has one or two digits and differs as written from the
    // second is returned trimmed: "05/05/2012" is skipped, "07/02/2012" returned.
    for (const QString &text : dates)
        if (const auto m = numeric().match(text.trimmed());
            m.hasMatch() && m.captured(1).size() <= 2 && m.captured(1) != m.captured(2))
            return text.trimmed();
    return {};
}

std::optional<double> TexteBancaire::montant(const QString &text)
{
    QString t;
    // Blanks and both apostrophes are dropped first, so the groupings in "1 234,56" and "1'234.56"
    // reach the pattern as "1234,56" and "1234.56".
    for (const QChar c : text)
        if (!c.isSpace() && c != u'\'' && c != u'’')
            t += c;
    static const QRegularExpression shape(
        QStringLiteral(R"(^(?:[A-Z]{3}|DT|[€$£])?(\()?([+-])?(?:[A-Z]{3}|[€$£])?(\d[\d.,]*)(?:[A-Z]{3}|DT|[€$£])?(-)?(\))?)"
                       R"((DR|CR|DB|D|C)?(?:[A-Z]{3}|DT|[€$£])?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = shape.match(t);
    // Groups 1 and 5 are the opening and closing parenthesis; one without the other, as in
    // "($52.00", is no amount.
    if (!m.hasMatch() || m.captured(1).isEmpty() != m.captured(5).isEmpty())
        return std::nullopt;
    QString number = m.captured(3);
    // Whichever separator comes last is the decimal one; one met several times groups thousands.
    const qsizetype comma = number.lastIndexOf(u','), point = number.lastIndexOf(u'.');
    // For "1.234,56" the comma is last, so the points go, giving 1234.56. For "1,234.56" the
    // commas go. For "1.234.567", with no comma, the repeated point goes, giving 1234567.
    if (comma >= 0 && point >= 0)
        number.remove(comma > point ? u'.' : u',');
    else if (number.count(u',') > 1 || number.count(u'.') > 1)
        number.remove(comma >= 0 ? u',' : u'.');
    number.replace(u',', u'.');
    bool ok = false;
    // A number that keeps several separators after this cleaning, such as "1.2,3,4" becoming
    // "12.3.4", fails here.
    const double figure = number.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const QString mark = m.captured(6).toUpper();
    // Any one mark makes the amount negative: a leading minus, a trailing minus, the parentheses,
    // or a mark starting with D. "0.80Dr" gives -0.8 and "15.00Cr" gives 15.
    const bool negative = m.captured(2) == u'-' || !m.captured(4).isEmpty() || !m.captured(1).isEmpty() ||
                          mark.startsWith(u'D');
    // Rounded to thousandths: 1.23456 gives 1.235.
    return std::round((negative ? -figure : figure) * 1000) / 1000;
}

int TexteBancaire::sens(const QString &text)
{
    const QString word = TexteBancaire::replie(text);
    // Words are compared folded, so "Débit" and "DEBIT" both match "debit"; only whole words
    // count, so "debits" gives 0.
    for (const char *debit : {"d", "dr", "db", "deb", "debit", "s", "soll", "af", "debitmovement"})
        if (word == QLatin1String(debit))
            return -1;
    for (const char *credit : {"c", "cr", "cred", "credit", "h", "haben", "bij", "creditmovement"})
        if (word == QLatin1String(credit))
            return 1;
    // Only a lone sign is read here, once trimmed, because folding erases it.
    return text.trimmed() == u'-' ? -1 : (text.trimmed() == u'+' ? 1 : 0);
}
