#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace orvel {

// One stretch of a time bar: its share of the bar's width and its colour.
struct TimeBarSegment {
    double fraction = 0;
    QColor color;
};

// The pixel spans of the segments laid end to end in a bar `width` wide: each a share of the whole width,
// rounded at its edges so neighbours meet; fractions below 0 count as 0 and the total stops at the end.
std::vector<std::pair<int, int>> timeBarSpans(const std::vector<TimeBarSegment>& segments, int width);

// A thin horizontal bar of coloured segments over a faint track, for "how much of the day went where" at
// a glance. `segments` is a list of {fraction, color} maps.
class TimeBar : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList segments READ segments WRITE setSegments NOTIFY segmentsChanged)
    Q_PROPERTY(QColor trackColor READ trackColor WRITE setTrackColor NOTIFY trackColorChanged)
public:
    explicit TimeBar(QQuickItem* parent = nullptr);

    QVariantList segments() const { return segments_; }
    void setSegments(const QVariantList& segments);
    QColor trackColor() const { return trackColor_; }
    void setTrackColor(const QColor& color);

    void paint(QPainter* painter) override;

signals:
    void segmentsChanged();
    void trackColorChanged();

private:
    QVariantList segments_;
    QColor trackColor_ = Qt::transparent;
};

} // namespace orvel
