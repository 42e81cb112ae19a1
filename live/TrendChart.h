#pragma once
// The trend of the polled values: one colour per line or register over a time axis, the alarm
// values of each line as dashed lines in its colour, and gaps where samples are missing. What is
// drawn is reduced to what the pixels can show, so a day of samples redraws at once.

#include <QChartView>
#include <QString>
#include <map>
#include <vector>

class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

namespace hb27 {

class History;

class TrendChart final : public QChartView {
    Q_OBJECT
public:
    // How much of the history is shown: the last minute, ten minutes, hour, or everything.
    enum class Span { Minute, TenMinutes, Hour, All };

    struct Curve {
        int reg;
        QString name;  // "Línea I · 7500"
        bool alarm = false;
        float alarm1 = 0, alarm2 = 0;
    };

    // One value axis for every curve, or one each in the curve's colour (lines of very
    // different ranges each fill the height), alternately on the left and the right.
    enum class Axes { Shared, PerCurve };

    explicit TrendChart(QWidget* parent = nullptr);

    void SetCurves(const std::vector<Curve>& curves);
    void SetAxes(Axes axes);
    Axes axes() const { return axes_; }
    void SetSpan(Span span);
    Span span() const { return span_; }
    // Frozen: what is drawn stays as it is until unfrozen.
    void SetFrozen(bool frozen);
    bool Frozen() const { return frozen_; }
    // Samples further apart than this are not joined (a pause, a lost port).
    void SetLongestStep(qint64 ms) { longestStep_ = ms; }

    // Draws the history as it is now; the points drawn are counted in Drawn().
    void Redraw(const History& history);
    int Drawn() const { return drawn_; }
    // The time span of the last redraw, in ms since the epoch.
    qint64 DrawnFrom() const { return from_; }
    qint64 DrawnTo() const { return to_; }
    // The value axis the register's curve is drawn against; null for a register not drawn.
    QValueAxis* AxisOf(int reg) const;
    QDateTimeAxis* TimeAxis() const { return timeAxis_; }

private:
    struct Drawing {
        QColor colour;
        QValueAxis* axis = nullptr;        // the shared one, or the curve's own
        std::vector<QLineSeries*> pieces;  // one per run of samples without a gap
        QLineSeries* alarms[2] = {nullptr, nullptr};
    };
    QLineSeries* NewSeries(const Drawing& d, Qt::PenStyle style, const QString& name);
    QValueAxis* NewValueAxis(const QColor& colour, Qt::Alignment side);
    void Build();
    void Forget();

    QDateTimeAxis* timeAxis_;
    QValueAxis* valueAxis_;
    std::vector<Curve> curves_;
    std::map<int, Drawing> drawings_;
    Span span_ = Span::TenMinutes;
    Axes axes_ = Axes::Shared;
    qint64 from_ = 0, to_ = 0;
    bool frozen_ = false;
    qint64 longestStep_ = 3000;
    int drawn_ = 0;
};

}  // namespace hb27
