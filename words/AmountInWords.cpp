#include "AmountInWords.h"

#include <cmath>

namespace AmountInWords {

namespace {

// 1 to 19; from seventeen on the words are composed, joined by a blank (never a hyphen).
const char16_t *const units[] = {
    u"", u"Un", u"Deux", u"Trois", u"Quatre", u"Cinq", u"Six", u"Sept", u"Huit", u"Neuf",
    u"Dix", u"Onze", u"Douze", u"Treize", u"Quatorze", u"Quinze", u"Seize", u"Dix Sept", u"Dix Huit", u"Dix Neuf",
};

// The tens from 20 on. Seventy and ninety have no word of their own: they are sixty and
// eighty followed by ten to nineteen ("Soixante Onze", "Quatre Vingt Dix Sept").
const char16_t *const tens[] = {
    u"", u"", u"Vingt", u"Trente", u"Quarante", u"Cinquante", u"Soixante", u"Soixante", u"Quatre Vingt", u"Quatre Vingt",
};

const QString blank = QStringLiteral(" ");
const QString hundred = QStringLiteral(" Cent ");
const QString million = QStringLiteral(" Million");
const QString thousand = QStringLiteral(" Mille");
const QString dinars = QStringLiteral(" Dinar(s)");
const QString millimes = QStringLiteral(" Millime(s)");

// One group of up to three digits followed by its scale word (empty for the units).
// A hundred is "Cent", never "Un Cent", and a round hundred keeps the trailing blank of
// " Cent " before the scale word; a single thousand is " Mille", never "Un Mille".
QString group(const WordTable &words, qint64 g, const QString &scale)
{
    if (g <= 0)
        return {};
    if (g < 100)
        return (g == 1 && scale == thousand) ? scale : words[g] + scale;
    const qint64 rest = g % 100;
    return (g >= 200 ? words[g / 100] : QString()) + hundred + (rest ? words[rest] : QString()) + scale;
}

} // namespace

WordTable ChargementTab()
{
    WordTable words;
    for (int n = 1; n < 20; ++n)
        words[n] = QString::fromUtf16(units[n]);
    for (int n = 20; n < 100; ++n) {
        const int ten = n / 10;
        // Seventy and ninety go on counting from ten.
        const int unit = (ten == 7 || ten == 9) ? 10 + n % 10 : n % 10;
        words[n] = QString::fromUtf16(tens[ten]) + (unit ? blank + QString::fromUtf16(units[unit]) : QString());
    }
    // The printed bills have always carried these blanks; kept so the wording reads as
    // before ("Vingt   Dinar(s)", "Vingt  Mille"). The conversion writes its hundreds
    // from fixed texts, so entry 100 is never used by it.
    words[20] = QStringLiteral("Vingt ");
    words[100] = QStringLiteral(" Cent");
    return words;
}

QString ConvTTCLettre(double amount)
{
    const WordTable words = ChargementTab();
    const double v = amount * 1000.0; // millimes, left unrounded: only the millimes text is rounded
    // Outside this range the groups would fall outside three digits and word a wrong amount.
    // A hair below zero (left by a sum of amounts) still reads as zero.
    if (!(v > -0.5 && v < 999'999'999'999.5))
        return {};

    qint64 whole = static_cast<qint64>(v / 1000.0); // truncates toward zero
    double rest = v - static_cast<double>(whole) * 1000.0;
    // An amount a hair below a whole dinar (a sum of amounts held as doubles) would
    // otherwise print one dinar short with "1000 Millime(s)"; it is that whole dinar.
    if (std::round(rest) >= 1000.0) {
        ++whole;
        rest = 0.0;
    }

    // Any fraction above zero is written in digits, even one that rounds to "0".
    const QString millimesText = rest > 0.0
        ? QString::number(static_cast<qint64>(std::round(rest))) + blank + millimes
        : QStringLiteral("zéro ") + millimes;
    if (whole == 0)
        return QStringLiteral("Zéro ") + dinars + blank + millimesText;

    // Empty groups still bring their separating blank, and nothing is trimmed: the form
    // has always been printed that way.
    return group(words, whole / 1'000'000, million) + blank
        + group(words, whole / 1000 % 1000, thousand) + blank
        + group(words, whole % 1000, QString()) + blank
        + dinars + blank + millimesText;
}

} // namespace AmountInWords
