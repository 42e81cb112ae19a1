/*
 * Draws the history of each register as a curve over time, with dashed lines for its alarm limits.
 * SetCurves() says what to draw and makes the series; Redraw() fills them for the span set, and
 * SetSpan() and SetFrozen() take effect through it. A line series joins all its points, so a curve
 * with gaps is made of several series, its pieces, kept in drawings_ by register and used again
 * from one redraw to the next. Curves on the same register share one drawing, which belongs to the
 * first.
 */
#include "live/TrendChart.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "live/History.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct TrendChartWords {
    Q_DECLARE_TR_FUNCTIONS(TrendChartWords)
};
}  // namespace
namespace {

// Runs of samples drawn per curve; further gaps are bridged.
constexpr std::size_t kMostPieces = 24;

// Given out in the order of the curves and then from the start again, so a ninth curve has the
// colour of the first.
const QColor kColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                           QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                           QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                           QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f)};

// 0 stands for no fixed length, and Redraw() then starts at the oldest sample.
qint64 SpanMs(TrendChart::Span span) {
    switch (span) {
        case TrendChart::Span::Minute:
            return 60 * 1000;
        case TrendChart::Span::TenMinutes:
            return 10 * 60 * 1000;
        case TrendChart::Span::Hour:
            return 60 * 60 * 1000;
        case TrendChart::Span::All:
            break;
    }
    return 0;
}

}  // namespace

// The chart is the view's own from the start: a time axis on a chart put in later by setChart()
// draws neither labels nor grid.
TrendChart::TrendChart(QWidget* parent) : QChartView(new QChart, parent) {
    setObjectName(QStringLiteral("TrendChart"));
    QChart* chart = this->chart();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    timeAxis_ = new QDateTimeAxis(chart);
    timeAxis_->setFormat(QStringLiteral("HH:mm:ss"));
    timeAxis_->setTickCount(6);
    timeAxis_->setTitleText(TrendChartWords::tr("Hora"));
    valueAxis_ = new QValueAxis(chart);
    valueAxis_->setLabelFormat(QStringLiteral("%g"));
    // The axes have to be in the chart before NewSeries() attaches a series to them.
    chart->addAxis(timeAxis_, Qt::AlignBottom);
    chart->addAxis(valueAxis_, Qt::AlignLeft);
    setRenderHint(QPainter::Antialiasing, false);
    setMinimumSize(420, 240);
}

QLineSeries* TrendChart::NewSeries(const QColor& colour, Qt::PenStyle style, const QString& name) {
    auto* series = new QLineSeries(chart());
    series->setName(name);
    QPen pen(colour);
    pen.setWidthF(style == Qt::SolidLine ? 1.5 : 1.0);
    pen.setStyle(style);
    series->setPen(pen);
    // Added first, because a series can be attached to the axes, and has a legend marker to hide,
    // just once it belongs to the chart.
    chart()->addSeries(series);
    series->attachAxis(timeAxis_);
    series->attachAxis(valueAxis_);
    // Only the first piece of a curve stands in the legend.
    if (!name.isEmpty()) return series;
    for (QLegendMarker* marker : chart()->legend()->markers(series))
        marker->setVisible(false);
    return series;
}

void TrendChart::Forget() {
    // This deletes the series, so the pointers to them in drawings_ have to go with it.
    chart()->removeAllSeries();
    drawings_.clear();
}

void TrendChart::SetCurves(const std::vector<Curve>& curves) {
    const bool same = curves.size() == curves_.size() &&
                      std::equal(curves.begin(), curves.end(), curves_.begin(),
                                 [](const Curve& a, const Curve& b) {
                                     return a.reg == b.reg && a.name == b.name &&
                                            a.alarm == b.alarm && a.alarm1 == b.alarm1 &&
                                            a.alarm2 == b.alarm2;
                                 });
    // An unchanged list keeps its series and their points, so a setup read again with the same
    // result does not empty the chart.
    if (same) return;
    Forget();
    curves_ = curves;
    std::size_t i = 0;
    for (const Curve& c : curves_) {
        Drawing& d = drawings_[c.reg];
        if (d.colour.isValid()) continue;  // two lines showing one register: one curve
        d.colour = kColours[i++ % std::size(kColours)];
        d.pieces.push_back(NewSeries(d.colour, Qt::SolidLine, c.name));
        if (c.alarm) {
            const QColor light = d.colour.lighter(130);
            d.alarms[0] = NewSeries(light, Qt::DashLine, {});
            d.alarms[1] = NewSeries(light, Qt::DashLine, {});
        }
    }
}

void TrendChart::SetSpan(Span span) {
    span_ = span;
}

void TrendChart::SetFrozen(bool frozen) {
    frozen_ = frozen;
}

void TrendChart::Redraw(const History& history) {
    if (frozen_) return;
    const qint64 last = history.Last();
    const qint64 spanMs = SpanMs(span_);
    // Without samples the axis ends now, and for the whole history it then covers the last minute.
    const qint64 to = last > 0 ? last : QDateTime::currentMSecsSinceEpoch();
    const qint64 from =
        spanMs > 0 ? to - spanMs : (history.First() > 0 ? history.First() : to - 60000);
    // The plot area can be very narrow before the window is laid out; 50 columns are the least
    // asked for.
    const int columns = std::max(50, static_cast<int>(chart()->plotArea().width()));
    drawn_ = 0;
    // First the points and the ranges, then the axes, then the series: each change of an axis
    // lays out every series again, so the series take their new points last.
    double low = INFINITY, high = -INFINITY;
    std::vector<std::pair<Drawing*, std::vector<QList<QPointF>>>> plans;
    for (const Curve& c : curves_) {
        Drawing& d = drawings_[c.reg];
        // The first piece bears the name of the curve that made the drawing, so another name means
        // a second curve on that register.
        if (d.pieces.empty() || d.pieces.front()->name() != c.name) continue;  // a second line
        const std::vector<Sample> points = history.Reduced(c.reg, from, to, columns);
        // Starts with one empty run, so that back() is valid from the first sample on.
        std::vector<QList<QPointF>> runs(1);
        qint64 previous = 0;
        for (const Sample& s : points) {
            // With a longest step of 4000 ms, samples at 1000, 2000 and 7000 part before the last,
            // 5000 ms on. Several gaps in a row make one break, as a run that is still empty is
            // not followed by another.
            const bool apart = previous != 0 && s.ms - previous > longestStep_;
            if ((s.Gap() || apart) && !runs.back().isEmpty() && runs.size() < kMostPieces)
                runs.emplace_back();
            previous = s.ms;
            if (s.Gap()) continue;
            runs.back().append(QPointF(static_cast<qreal>(s.ms), s.value));
            low = std::min(low, static_cast<double>(s.value));
            high = std::max(high, static_cast<double>(s.value));
            ++drawn_;
        }
        if (c.alarm) {
            // The limits count towards the range, so their lines stay in view when the values are
            // far from them or there are none.
            low = std::min({low, static_cast<double>(c.alarm1), static_cast<double>(c.alarm2)});
            high = std::max({high, static_cast<double>(c.alarm1), static_cast<double>(c.alarm2)});
        }
        plans.emplace_back(&d, std::move(runs));
    }
    // Neither samples nor limits: a plain range from 0 to 1 keeps the logarithm below finite.
    if (!std::isfinite(low)) {
        low = 0;
        high = 1;
    }
    // A twentieth of the spread on either side. A flat curve has no spread and gets at least 1,
    // which keeps the range from being empty: a constant 50 gets 2.5.
    const double margin = high > low ? (high - low) * 0.05 : std::max(1.0, std::fabs(high) * 0.05);
    // Round ends, as the axis's nice numbers would give them, set in one change.
    const double step = std::pow(10.0, std::floor(std::log10((high - low + 2 * margin) / 4)));
    valueAxis_->setRange(std::floor((low - margin) / step) * step,
                         std::ceil((high + margin) / step) * step);
    timeAxis_->setFormat(to - from > 24 * 3600 * 1000 ? QStringLiteral("dd/MM HH:mm")
                                                      : QStringLiteral("HH:mm:ss"));
    timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(from), QDateTime::fromMSecsSinceEpoch(to));
    std::size_t i = 0;
    for (const Curve& c : curves_) {
        // plans follows the order of curves_ but leaves out the second curves, so one whose
        // drawing is not the next in plans is passed over without moving i.
        if (i >= plans.size() || plans[i].first != &drawings_[c.reg]) continue;
        Drawing& d = *plans[i].first;
        const auto& runs = plans[i].second;
        ++i;
        // Pieces are added when there are more runs than before; those left over are emptied below
        // and kept for a later redraw.
        while (d.pieces.size() < runs.size())
            d.pieces.push_back(NewSeries(d.colour, Qt::SolidLine, {}));
        for (std::size_t k = 0; k < d.pieces.size(); ++k) {
            if (k < runs.size()) {
                d.pieces[k]->replace(runs[k]);
            } else if (d.pieces[k]->count() > 0) {
                d.pieces[k]->clear();
            }
        }
        if (c.alarm) {
            for (int k = 0; k < 2; ++k) {
                const qreal y = k == 0 ? c.alarm1 : c.alarm2;
                // Two points across the whole time range, set anew at each redraw so that the line
                // moves along with the axis.
                d.alarms[k]->replace(
                    {QPointF(static_cast<qreal>(from), y), QPointF(static_cast<qreal>(to), y)});
            }
        }
    }
}

}  // namespace hb27
