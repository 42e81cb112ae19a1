// The trend chart on its own, drawn from a history filled here: the time axis carries times of
// day as labels, on the screen and in a picture of it, also when the chart was shown before it
// had anything to draw; lines of very different ranges each get an axis of their own when asked.

#include <gtest/gtest.h>

#include <QAbstractSeries>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QTest>
#include <QValueAxis>
#include <cmath>

#include "live/History.h"
#include "live/TrendChart.h"
#include "tests/live/ChartLabels.h"

namespace hb27 {
namespace {

// A minute of samples a second: 7500 between 0 and 1, 7502 between 400 and 1000.
History MinuteOfTwoLines(qint64 start) {
    History h;
    for (int s = 0; s <= 60; ++s) {
        const qint64 ms = start + s * 1000;
        h.Add(7500, ms, static_cast<float>(0.5 + 0.5 * std::sin(s / 5.0)));
        h.Add(7502, ms, s < 30 ? 400.0f : 1000.0f);
    }
    return h;
}

class TrendChartDrawn : public ::testing::Test {
protected:
    // As the window does it: the chart is shown empty, and the curves come with the lines'
    // setup, after the first poll.
    void SetUp() override {
        chart.resize(700, 400);
        chart.SetSpan(TrendChart::Span::All);
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        chart.grab();
        chart.SetCurves({{7500, QStringLiteral("Línea I · 7500")},
                         {7502, QStringLiteral("Línea II · 7502"), true, 500.0f, 900.0f}});
        Draw();
    }
    void Draw() {
        chart.Redraw(history);
        QCoreApplication::processEvents();
        chart.grab();  // lays the scene out as a paint does
    }
    const qint64 start = QDateTime(QDate(2024, 5, 1), QTime(14, 12, 0)).toMSecsSinceEpoch();
    History history = MinuteOfTwoLines(start);
    TrendChart chart;
};

TEST_F(TrendChartDrawn, TheTimeAxisIsLabelledWithTimesOfDay) {
    EXPECT_EQ(chart.DrawnFrom(), start);
    EXPECT_EQ(chart.DrawnTo(), start + 60000);
    const QStringList labels = test::TimeLabels(chart);
    ASSERT_GE(labels.size(), 3) << labels.join(' ').toStdString();
    EXPECT_EQ(labels.front(), "14:12:00");
    EXPECT_EQ(labels.back(), "14:13:00");
}

TEST_F(TrendChartDrawn, ThePictureOfTheChartShowsTheTimeLabels) {
    // Below the plot area, between the axis and the legend, something is written in dark.
    const QImage picture = chart.grab().toImage();
    const QRectF plot = chart.chart()->plotArea();
    int dark = 0;
    for (int y = static_cast<int>(plot.bottom()) + 4; y < static_cast<int>(plot.bottom()) + 20; ++y)
        for (int x = static_cast<int>(plot.left()); x < static_cast<int>(plot.right()); ++x)
            dark += qGray(picture.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);
}

TEST_F(TrendChartDrawn, LinesOfVeryDifferentRangesEachGetAnAxisWhenAsked) {
    // One axis for both: the small line is squeezed into the bottom of 0..1000.
    ASSERT_EQ(chart.AxisOf(7500), chart.AxisOf(7502));
    EXPECT_LE(chart.AxisOf(7500)->min(), 0.0);
    EXPECT_GE(chart.AxisOf(7500)->max(), 1000.0);

    chart.SetAxes(TrendChart::Axes::PerCurve);
    Draw();
    QValueAxis* small = chart.AxisOf(7500);
    QValueAxis* large = chart.AxisOf(7502);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, large);
    EXPECT_TRUE(small->isVisible());
    EXPECT_TRUE(large->isVisible());
    // Each fills the height: a little beyond its own values and the line's alarm values.
    EXPECT_LE(small->min(), 0.0);
    EXPECT_GE(small->max(), 1.0);
    EXPECT_LT(small->max() - small->min(), 2.0);
    EXPECT_LE(large->min(), 400.0);
    EXPECT_GE(large->max(), 1000.0);
    EXPECT_GT(large->min(), 100.0);
    // On opposite sides, each in its curve's colour; every series against one value axis.
    EXPECT_NE(small->alignment(), large->alignment());
    EXPECT_NE(small->labelsColor(), large->labelsColor());
    for (QAbstractSeries* series : chart.chart()->series()) {
        int vertical = 0;
        for (QAbstractAxis* axis : series->attachedAxes())
            vertical += axis->orientation() == Qt::Vertical;
        EXPECT_EQ(vertical, 1) << series->name().toStdString();
    }
    EXPECT_FALSE(test::TimeLabels(chart).isEmpty());

    chart.SetAxes(TrendChart::Axes::Shared);
    Draw();
    EXPECT_EQ(chart.AxisOf(7500), chart.AxisOf(7502));
    EXPECT_EQ(chart.chart()->axes(Qt::Vertical).size(), 1);
}

}  // namespace
}  // namespace hb27
