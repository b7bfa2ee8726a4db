#include "TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace {

// Widths kept per font before they are forgotten: the texts of a few pages.
constexpr qsizetype keptWidths = 4096;

// What amounts and dates are written with, thousands set apart by the locale's spaces.
const QString figureCharacters = QStringLiteral("0123456789 ,.-/:\u00a0\u202f");

double millimetres(double units)
{
    // Measured at ten units to the point.
    return units / 10.0 * 25.4 / 72.0;
}

} // namespace

TextMeasure::Font &TextMeasure::of(const ReportFont &font)
{
    std::unique_ptr<Font> &found = fonts[{font.family, font.pointSize, font.bold}];
    if (!found) {
        QFont f(font.family);
        f.setPixelSize(qRound(font.pointSize * 10));
        f.setBold(font.bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        found = std::make_unique<Font>(Font{.metrics = QFontMetricsF(f), .widths = {}, .figureAdvances = {},
                                            .widening = 0});
        for (const QChar c : figureCharacters)
            found->figureAdvances[c] = found->metrics.horizontalAdvance(c);
        for (const QChar a : figureCharacters)
            for (const QChar b : figureCharacters)
                found->widening = std::max(found->widening, found->metrics.horizontalAdvance(QString(a) + b) -
                                                                found->figureAdvances[a] - found->figureAdvances[b]);
    }
    return *found;
}

std::optional<double> TextMeasure::figureBound(const QString &text, const Font &font)
{
    double bound = 0;
    for (const QChar c : text) {
        const auto advance = font.figureAdvances.find(c);
        if (advance == font.figureAdvances.end())
            return std::nullopt;
        // A pair moved apart as far as any, and room for the rounding of each advance.
        bound += advance->second + font.widening + 1.0 / 16;
    }
    return millimetres(bound);
}

double TextMeasure::width(const QString &text, const ReportFont &font)
{
    Font &f = of(font);
    const auto known = f.widths.constFind(text);
    if (known != f.widths.cend())
        return *known;
    if (f.widths.size() >= keptWidths)
        f.widths.clear();
    const double measured = millimetres(f.metrics.horizontalAdvance(text));
    f.widths.insert(text, measured);
    return measured;
}

ReportFont TextMeasure::fitted(const QString &text, ReportFont font, double width)
{
    // A figure or a field never runs into its neighbour: one wider than its cell is printed
    // smaller, with a little room kept for the printer's own rounding, as long as it stays legible.
    // A figure short enough by its bound alone is not shaped.
    if (const std::optional<double> bound = figureBound(text, of(font)); bound && *bound * 1.04 <= width)
        return font;
    const double needed = this->width(text, font) * 1.04;
    if (needed > width && width > 0)
        font.pointSize = std::max(std::min(font.pointSize, legiblePointSize),
                                  std::floor(font.pointSize * width / needed * 10) / 10);
    return font;
}

QStringList TextMeasure::wrapped(const QString &text, const ReportFont &font, double width)
{
    const auto fits = [&](const QString &line) { return this->width(line, font) * 1.04 <= width; };
    if (width <= 0 || fits(text))
        return {text};
    QStringList lines;
    QString line;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (line.isEmpty() || fits(longer)) {
            line = longer;
        } else {
            lines << line;
            line = word;
        }
    }
    lines << line;
    return lines;
}
