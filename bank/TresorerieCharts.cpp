#include "TresorerieCharts.h"

#include "Money.h"

#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

using TresorerieSeries::Jour;

double xOf(const QDate &date)
{
    return double(date.startOfDay(Qt::UTC).toMSecsSinceEpoch());
}

QLineSeries *line(const QString &name, const QPen &pen)
{
    auto *series = new QLineSeries;
    series->setName(name);
    series->setPen(pen);
    return series;
}

// The lower of the day's book balance and forecast, whichever it has.
double lowest(const Jour &j)
{
    if (j.solde && j.prevision)
        return std::min(*j.solde, *j.prevision);
    return j.solde ? *j.solde : j.prevision.value_or(0);
}

// Each run of days beyond the authorisation, filled between the line and the curve.
void shade(QChart &chart, const std::vector<Jour> &jours)
{
    const QColor fill(220, 40, 40, 90);
    for (size_t d = 0; d < jours.size();) {
        if (!jours[d].sousAutorisation()) {
            ++d;
            continue;
        }
        auto *limit = new QLineSeries, *curve = new QLineSeries;
        for (; d < jours.size() && jours[d].sousAutorisation(); ++d) {
            const Jour &j = jours[d];
            limit->append(xOf(j.date), -j.autorisation);
            curve->append(xOf(j.date), lowest(j));
        }
        auto *area = new QAreaSeries(limit, curve);
        // Its lines go with it.
        limit->setParent(area);
        curve->setParent(area);
        area->setPen(Qt::NoPen);
        area->setBrush(fill);
        chart.addSeries(area);
    }
}

} // namespace

QString TresorerieCharts::titre(const TresorerieSeries::Courbe &courbe)
{
    return courbe.compte.isEmpty() ? QStringLiteral("Tous les comptes") : courbe.compte;
}

QChart *TresorerieCharts::courbe(const TresorerieSeries::Courbe &courbe)
{
    auto *chart = new QChart;
    chart->setTitle(titre(courbe));
    chart->legend()->setAlignment(Qt::AlignBottom);
    shade(*chart, courbe.jours);
    QLineSeries *solde = line(QStringLiteral("Solde comptable"), QPen(QColor(20, 80, 160), 2));
    QLineSeries *prevision = line(QStringLiteral("Prévision"), QPen(QColor(20, 140, 60), 2, Qt::DashLine));
    QLineSeries *autorisation = line(QStringLiteral("Autorisation"), QPen(QColor(200, 30, 30), 1.5, Qt::DotLine));
    // The axis takes its range from the first series attached: the range of all is set here.
    double low = 0, high = 0;
    const auto point = [&](QLineSeries *series, const QDate &date, double value) {
        series->append(xOf(date), value);
        low = std::min(low, value);
        high = std::max(high, value);
    };
    for (const Jour &j : courbe.jours) {
        if (j.solde)
            point(solde, j.date, *j.solde);
        if (j.prevision)
            point(prevision, j.date, *j.prevision);
        point(autorisation, j.date, -j.autorisation);
    }
    for (QLineSeries *series : {solde, prevision, autorisation})
        chart->addSeries(series);
    // The shading keeps out of the legend: the red line names it.
    for (QAbstractSeries *series : chart->series())
        if (series->type() == QAbstractSeries::SeriesTypeArea)
            for (QLegendMarker *marker : chart->legend()->markers(series))
                marker->setVisible(false);

    auto *days = new QDateTimeAxis;
    days->setFormat(QStringLiteral("dd/MM"));
    days->setTickCount(6);
    auto *amounts = new QValueAxis;
    amounts->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(days, Qt::AlignBottom);
    chart->addAxis(amounts, Qt::AlignLeft);
    for (QAbstractSeries *series : chart->series()) {
        series->attachAxis(days);
        series->attachAxis(amounts);
    }
    days->setRange(courbe.jours.front().date.startOfDay(Qt::UTC), courbe.jours.back().date.startOfDay(Qt::UTC));
    amounts->setRange(low, high);
    amounts->applyNiceNumbers();
    return chart;
}

QChart *TresorerieCharts::balanceAgee(const Totaux &totaux)
{
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Balance Agée Clients"));
    // One bar per column, from the freshest to the oldest debt, each named in the legend
    // with its amount written as amounts are everywhere else: six titles do not fit
    // under a third of a page, and the bars' own labels only know a number's C form.
    // Blue what is not due, then warmer as debts age; grey what is not allocated.
    static const QColor teintes[] = {{20, 80, 160}, {235, 195, 50}, {235, 145, 40}, {215, 85, 30}, {170, 25, 25},
                                     {140, 140, 140}};
    static_assert(std::size(teintes) == BalanceAgee::NombreColonnes);
    auto *bars = new QBarSeries;
    for (int c = 0; c < BalanceAgee::NombreColonnes; ++c) {
        auto *column = new QBarSet(BalanceAgee::titres()[size_t(c)] + QStringLiteral(" : ")
                                   + Money::format(totaux[size_t(c)]));
        column->setColor(teintes[c]);
        *column << totaux[size_t(c)];
        bars->append(column);
    }
    chart->addSeries(bars);
    chart->legend()->setAlignment(Qt::AlignRight);
    QFont small = chart->legend()->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    chart->legend()->setFont(small);
    auto *values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(values, Qt::AlignLeft);
    bars->attachAxis(values);
    const auto [least, most] = std::minmax_element(totaux.begin(), totaux.end());
    values->setRange(std::min(0.0, *least), std::max(0.0, *most) * 1.1);
    values->applyNiceNumbers();
    return chart;
}

QDate TresorerieCharts::jourDe(double x)
{
    // To the nearest midnight: a click falls between two days' points.
    constexpr double day = 86400000.0;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::round(x / day) * day), Qt::UTC).date();
}

int TresorerieCharts::colonnes(size_t charts)
{
    return charts <= 2 ? int(charts) : charts <= 4 ? 2 : 3;
}

QImage TresorerieCharts::image(const std::vector<QChart *> &charts, const QSize &size, int colonnes)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    if (charts.empty())
        return picture;
    const int rangs = (int(charts.size()) + colonnes - 1) / colonnes;
    const QSizeF cell(double(size.width()) / colonnes, double(size.height()) / rangs);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QGraphicsScene scene;
    for (size_t i = 0; i < charts.size(); ++i) {
        const QRectF place(QPointF(double(i % colonnes) * cell.width(), double(i / colonnes) * cell.height()), cell);
        scene.addItem(charts[i]);
        charts[i]->setGeometry(QRectF(QPointF(), cell));
        scene.setSceneRect(QRectF(QPointF(), cell));
        scene.render(&painter, place, QRectF(QPointF(), cell));
        scene.removeItem(charts[i]);
    }
    return picture;
}
