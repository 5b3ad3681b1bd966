#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// A dashed or dotted rounded outline drawn over a meeting block: inset by 0.75 on every side, dashes
// and gaps given in logical pixels and walked along the whole outline.
class RsvpOutline : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY styleChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY styleChanged)
    Q_PROPERTY(qreal dash READ dash WRITE setDash NOTIFY styleChanged)
    Q_PROPERTY(qreal gap READ gap WRITE setGap NOTIFY styleChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY styleChanged)
    Q_PROPERTY(bool roundCaps READ roundCaps WRITE setRoundCaps NOTIFY styleChanged)
public:
    explicit RsvpOutline(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    qreal radius() const { return radius_; }
    void setRadius(qreal radius);
    qreal dash() const { return dash_; }
    void setDash(qreal dash);
    qreal gap() const { return gap_; }
    void setGap(qreal gap);
    qreal strokeWidth() const { return strokeWidth_; }
    void setStrokeWidth(qreal width);
    bool roundCaps() const { return roundCaps_; }
    void setRoundCaps(bool round);

    void paint(QPainter* painter) override;

signals:
    void styleChanged();

private:
    template <typename T> void change(T& field, const T& value);

    QColor color_;
    qreal radius_ = 0;
    qreal dash_ = 5;
    qreal gap_ = 3;
    qreal strokeWidth_ = 1.3;
    bool roundCaps_ = false;
};

} // namespace orvel
