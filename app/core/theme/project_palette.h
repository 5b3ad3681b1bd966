#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// The look of a task block in a project's colour: a pale fill, a 1.5 px outline in the project colour and
// rounded corners.
struct TaskOutline {
    Q_GADGET
    QML_VALUE_TYPE(taskOutline)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(QColor borderColor MEMBER borderColor)
    Q_PROPERTY(qreal borderWidth MEMBER borderWidth)
    Q_PROPERTY(qreal radius MEMBER radius)
public:
    QColor fill;
    QColor borderColor;
    qreal borderWidth = 1.5;
    qreal radius = 0;

    bool operator==(const TaskOutline&) const = default;
};

// The colours derived from one project colour: the colour itself (dots, selected borders), a pale tint
// for backgrounds and a deep ink for text on the tint.
struct ProjectPalette {
    Q_GADGET
    QML_VALUE_TYPE(projectPalette)
    Q_PROPERTY(QColor base MEMBER base)
    Q_PROPERTY(QColor tint MEMBER tint)
    Q_PROPERTY(QColor ink MEMBER ink)
public:
    QColor base;
    QColor tint;
    QColor ink;

    static ProjectPalette fromColor(const QColor& color);
    Q_INVOKABLE orvel::TaskOutline taskOutline(qreal radius) const;

    bool operator==(const ProjectPalette&) const = default;
};

} // namespace orvel
