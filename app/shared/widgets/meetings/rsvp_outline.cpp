#include "app/shared/widgets/meetings/rsvp_outline.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace orvel {

RsvpOutline::RsvpOutline(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Drawn over the block; clicks belong to the block.
    setAcceptedMouseButtons(Qt::NoButton);
}

template <typename T> void RsvpOutline::change(T& field, const T& value) {
    if (field == value) return;
    field = value;
    emit styleChanged();
    update();
}

void RsvpOutline::setColor(const QColor& color) {
    change(color_, color);
}
void RsvpOutline::setRadius(qreal radius) {
    change(radius_, radius);
}
void RsvpOutline::setDash(qreal dash) {
    change(dash_, dash);
}
void RsvpOutline::setGap(qreal gap) {
    change(gap_, gap);
}
void RsvpOutline::setStrokeWidth(qreal width) {
    change(strokeWidth_, width);
}
void RsvpOutline::setRoundCaps(bool round) {
    change(roundCaps_, round);
}

void RsvpOutline::paint(QPainter* painter) {
    if (strokeWidth_ <= 0 || dash_ <= 0 || width() <= 1.5 || height() <= 1.5) return;
    QPen pen(color_, strokeWidth_);
    // The pen counts dashes in stroke widths.
    pen.setDashPattern({dash_ / strokeWidth_, gap_ / strokeWidth_});
    pen.setCapStyle(roundCaps_ ? Qt::RoundCap : Qt::FlatCap);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const QRectF box = boundingRect().adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath path;
    path.addRoundedRect(box, radius_, radius_);
    painter->drawPath(path);
}

} // namespace orvel
