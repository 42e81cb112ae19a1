#pragma once
// The time axis's labels as the trend chart shows them: the texts below its plot area that read
// as a time of day, from left to right.

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QStringList>
#include <map>

#include "live/TrendChart.h"

namespace hb27::test {

inline QStringList TimeLabels(TrendChart& chart) {
    static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    chart.grab();  // lays the scene out as a paint does
    const QRectF plot = chart.chart()->plotArea();
    std::map<qreal, QString> byPlace;
    for (QGraphicsItem* item : chart.scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible() || text->sceneBoundingRect().top() < plot.bottom())
            continue;
        if (time.match(text->toPlainText()).hasMatch())
            byPlace[text->sceneBoundingRect().left()] = text->toPlainText();
    }
    QStringList out;
    for (const auto& [x, label] : byPlace)
        out << label;
    return out;
}

}  // namespace hb27::test
