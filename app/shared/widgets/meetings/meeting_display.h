#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// The meeting rules the badges, chips and treatments bind to (app/core/meetings/attendance_display.h).
// Intents and response statuses go by their stored names ("planned", "tentative", ...); an empty or
// unknown name means none.
class MeetingDisplay : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString inferredTooltip READ inferredTooltip CONSTANT)
public:
    using QObject::QObject;

    static QString inferredTooltip();
    Q_INVOKABLE static QString badgeText(const QString& intent, bool past);
    Q_INVOKABLE static QString label(const QString& intent, bool past);
    Q_INVOKABLE static QColor color(const QString& intent);
    Q_INVOKABLE static QString glyph(const QString& intent);
    // The intents a chip row offers, by name.
    Q_INVOKABLE static QStringList offered(bool past);
    // The intent after tapping a chip, by name ("" for none).
    Q_INVOKABLE static QString tapped(const QString& current, const QString& intent);
    // The treatment's key, or "" for a block shown as it is.
    Q_INVOKABLE static QString treatmentKey(const QString& responseStatus);
    // dash, gap, strokeWidth and roundCaps of the outline; empty without one.
    Q_INVOKABLE static QVariantMap outlineStyle(const QString& responseStatus);
    Q_INVOKABLE static QColor outlineColor(const QColor& blockColor, bool onColoredSurface);
    Q_INVOKABLE static QString calendarCountTooltip(int count);
};

} // namespace orvel
