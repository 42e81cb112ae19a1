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

// A curve's samples as runs of points between gaps, and the range of the values.
struct Runs {
    std::vector<QList<QPointF>> runs = std::vector<QList<QPointF>>(1);
    double low = INFINITY, high = -INFINITY;
    int points = 0;

    void Take(std::initializer_list<float> values) {
        for (float v : values) {
            low = std::min(low, static_cast<double>(v));
            high = std::max(high, static_cast<double>(v));
        }
    }
};

// Samples further apart than longestStep are not joined; a gap ends a run.
Runs RunsOf(const std::vector<Sample>& samples, qint64 longestStep) {
    Runs out;
    qint64 previous = 0;
    for (const Sample& s : samples) {
        const bool apart = previous != 0 && s.ms - previous > longestStep;
        if ((s.Gap() || apart) && !out.runs.back().isEmpty() && out.runs.size() < kMostPieces)
            out.runs.emplace_back();
        previous = s.ms;
        if (s.Gap()) continue;
        out.runs.back().append(QPointF(static_cast<qreal>(s.ms), s.value));
        out.Take({s.value});
        ++out.points;
    }
    return out;
}

// The range of low..high with a margin, its ends round as the axis's nice numbers would give
// them, set in one change; 0..1 when there is nothing.
void SetNiceRange(QValueAxis* axis, double low, double high) {
    if (!std::isfinite(low) || !std::isfinite(high)) {
        low = 0;
        high = 1;
    }
    const double margin = high > low ? (high - low) * 0.05 : std::max(1.0, std::fabs(high) * 0.05);
    const double step = std::pow(10.0, std::floor(std::log10((high - low + 2 * margin) / 4)));
    axis->setRange(std::floor((low - margin) / step) * step,
                   std::ceil((high + margin) / step) * step);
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
    chart->addAxis(timeAxis_, Qt::AlignBottom);
    // A range from the start, the last minute: a time axis shown with its default range draws
    // neither labels nor title nor grid, and goes on so after it is given one (Qt 6.4), and the
    // window shows the chart before the first poll brings anything to draw.
    const QDateTime now = QDateTime::currentDateTime();
    timeAxis_->setRange(now.addSecs(-60), now);
    valueAxis_ = NewValueAxis({}, Qt::AlignLeft);
    setRenderHint(QPainter::Antialiasing, false);
    setMinimumSize(420, 240);
}

QValueAxis* TrendChart::NewValueAxis(const QColor& colour, Qt::Alignment side) {
    auto* axis = new QValueAxis(chart());
    axis->setLabelFormat(QStringLiteral("%g"));
    axis->setRange(0, 1);  // a range before it is shown, as the time axis's
    if (colour.isValid()) {
        axis->setLabelsColor(colour);
        axis->setLinePenColor(colour);
        axis->setGridLineVisible(false);  // the shared time grid is enough
    }
    chart()->addAxis(axis, side);
    return axis;
}

QLineSeries* TrendChart::NewSeries(const Drawing& d, Qt::PenStyle style, const QString& name) {
    auto* series = new QLineSeries(chart());
    series->setName(name);
    QPen pen(style == Qt::SolidLine ? d.colour : d.colour.lighter(130));
    pen.setWidthF(style == Qt::SolidLine ? 1.5 : 1.0);
    pen.setStyle(style);
    series->setPen(pen);
    chart()->addSeries(series);
    series->attachAxis(timeAxis_);
    series->attachAxis(d.axis);
    // Only the first piece of a curve stands in the legend.
    if (!name.isEmpty()) return series;
    for (QLegendMarker* marker : chart()->legend()->markers(series))
        marker->setVisible(false);
    return series;
}

void TrendChart::Forget() {
    chart()->removeAllSeries();
    for (auto& [reg, d] : drawings_) {
        if (d.axis == valueAxis_) continue;
        chart()->removeAxis(d.axis);
        delete d.axis;
    }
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
    if (same) return;
    curves_ = curves;
    Build();
}

void TrendChart::SetAxes(Axes axes) {
    if (axes == axes_) return;
    axes_ = axes;
    Build();
}

void TrendChart::Build() {
    Forget();
    valueAxis_->setVisible(axes_ == Axes::Shared);
    std::size_t i = 0;
    for (const Curve& c : curves_) {
        Drawing& d = drawings_[c.reg];
        if (d.colour.isValid()) continue;  // two lines showing one register: one curve
        d.colour = kColours[i % std::size(kColours)];
        d.axis = axes_ == Axes::Shared
                     ? valueAxis_
                     : NewValueAxis(d.colour, i % 2 == 0 ? Qt::AlignLeft : Qt::AlignRight);
        ++i;
        d.pieces.push_back(NewSeries(d, Qt::SolidLine, c.name));
        if (c.alarm) {
            d.alarms[0] = NewSeries(d, Qt::DashLine, {});
            d.alarms[1] = NewSeries(d, Qt::DashLine, {});
        }
    }
}

QValueAxis* TrendChart::AxisOf(int reg) const {
    const auto it = drawings_.find(reg);
    return it == drawings_.end() ? nullptr : it->second.axis;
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
    const qint64 to = last > 0 ? last : QDateTime::currentMSecsSinceEpoch();
    const qint64 from =
        spanMs > 0 ? to - spanMs : (history.First() > 0 ? history.First() : to - 60000);
    const int columns = std::max(50, static_cast<int>(chart()->plotArea().width()));
    drawn_ = 0;
    from_ = from;
    to_ = to;
    // First the points and the ranges, then the axes, then the series: each change of an axis
    // lays out every series again, so the series take their new points last.
    struct Plan {
        Drawing* d;
        const Curve* c;
        Runs runs;
    };
    std::vector<Plan> plans;
    double low = INFINITY, high = -INFINITY;
    for (const Curve& c : curves_) {
        Drawing& d = drawings_[c.reg];
        if (d.pieces.empty() || d.pieces.front()->name() != c.name) continue;  // a second line
        Runs runs = RunsOf(history.Reduced(c.reg, from, to, columns), longestStep_);
        if (c.alarm) runs.Take({c.alarm1, c.alarm2});
        drawn_ += runs.points;
        low = std::min(low, runs.low);
        high = std::max(high, runs.high);
        plans.push_back({&d, &c, std::move(runs)});
    }
    if (axes_ == Axes::Shared) SetNiceRange(valueAxis_, low, high);
    for (const Plan& p : plans)
        if (p.d->axis != valueAxis_) SetNiceRange(p.d->axis, p.runs.low, p.runs.high);
    timeAxis_->setFormat(to - from > 24 * 3600 * 1000 ? QStringLiteral("dd/MM HH:mm")
                                                      : QStringLiteral("HH:mm:ss"));
    timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(from), QDateTime::fromMSecsSinceEpoch(to));
    for (const Plan& p : plans) {
        Drawing& d = *p.d;
        const auto& runs = p.runs.runs;
        while (d.pieces.size() < runs.size())
            d.pieces.push_back(NewSeries(d, Qt::SolidLine, {}));
        for (std::size_t k = 0; k < d.pieces.size(); ++k) {
            if (k < runs.size()) {
                d.pieces[k]->replace(runs[k]);
            } else if (d.pieces[k]->count() > 0) {
                d.pieces[k]->clear();
            }
        }
        if (!p.c->alarm) continue;
        for (int k = 0; k < 2; ++k) {
            const qreal y = k == 0 ? p.c->alarm1 : p.c->alarm2;
            d.alarms[k]->replace(
                {QPointF(static_cast<qreal>(from), y), QPointF(static_cast<qreal>(to), y)});
        }
    }
}

}  // namespace hb27
