#pragma once

#include "ReportDefinition.h"

#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>

// The widths of texts as printed, for the layout of one report. Measuring shapes the
// text, the dearest part of laying a row out: each font's metrics are made once, and a
// text measured again (a heading on every page, a zero amount, a row's text measured to
// wrap and then to fit) is not shaped again.
class TextMeasure {
public:
    // The width in millimetres of a text as printed in a font.
    double width(const QString &text, const ReportFont &font);
    // The font, made smaller where the text would be wider than `width` millimetres, but
    // never below `legiblePointSize`.
    ReportFont fitted(const QString &text, ReportFont font, double width);
    // The text broken between words into lines no wider than `width` millimetres; a word
    // wider than that alone keeps a line of its own.
    QStringList wrapped(const QString &text, const ReportFont &font, double width);

    static constexpr double legiblePointSize = 6;

private:
    struct Font {
        QFontMetricsF metrics;
        QHash<QString, double> widths; // the texts measured lately
        // The advance of each character of a figure or a date, and the most a pair of them
        // is ever moved apart by the font's kerning, in the metrics' units.
        std::map<QChar, double> figureAdvances;
        double widening = 0;
    };
    Font &of(const ReportFont &font);
    // A width no text made of figure characters exceeds, found without shaping it; none
    // for another text.
    static std::optional<double> figureBound(const QString &text, const Font &font);

    std::map<std::tuple<QString, double, bool>, std::unique_ptr<Font>> fonts;
};
