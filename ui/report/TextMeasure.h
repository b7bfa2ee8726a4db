#pragma once

#include "ReportDefinition.h"

#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <map>
#include <memory>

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
    };
    Font &of(const ReportFont &font);

    std::map<std::tuple<QString, double, bool>, std::unique_ptr<Font>> fonts;
};
