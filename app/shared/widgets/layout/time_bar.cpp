#include "app/shared/widgets/layout/time_bar.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace orvel {

std::vector<std::pair<int, int>> timeBarSpans(const std::vector<TimeBarSegment>& segments, int width) {
    std::vector<std::pair<int, int>> spans;
    double start = 0;
    for (const TimeBarSegment& segment : segments) {
        const double end = std::min(1.0, start + std::max(0.0, segment.fraction));
        spans.emplace_back(int(std::lround(start * width)), int(std::lround(end * width)));
        start = end;
    }
    return spans;
}

TimeBar::TimeBar(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitHeight(6);
}

void TimeBar::setSegments(const QVariantList& segments) {
    if (segments == segments_) return;
    segments_ = segments;
    emit segmentsChanged();
    update();
}

void TimeBar::setTrackColor(const QColor& color) {
    if (color == trackColor_) return;
    trackColor_ = color;
    emit trackColorChanged();
    update();
}

void TimeBar::paint(QPainter* painter) {
    const int w = int(std::floor(width()));
    const double h = height();
    if (w <= 0 || h <= 0) return;
    const double radius = h / 2;
    QPainterPath track;
    track.addRoundedRect(QRectF(0, 0, w, h), radius, radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(track, trackColor_);
    painter->setClipPath(track);

    std::vector<TimeBarSegment> segments;
    for (const QVariant& item : segments_) {
        const QVariantMap map = item.toMap();
        segments.push_back({map.value(QStringLiteral("fraction")).toDouble(),
                            map.value(QStringLiteral("color")).value<QColor>()});
    }
    const auto spans = timeBarSpans(segments, w);
    for (size_t i = 0; i < spans.size(); ++i)
        if (spans[i].second > spans[i].first)
            painter->fillRect(QRectF(spans[i].first, 0, spans[i].second - spans[i].first, h),
                              segments[i].color);
}

} // namespace orvel
