#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// What every task drag carries, wherever it starts (Today rows, backlog rows, calendar chips, the weekly
// plan) and wherever it lands, and the rule that turns a drop between rows into a new order.

namespace orvel {

// The payload of a task drag. The colour is the project's, used to paint the drag feedback; invalid when
// the task has none.
struct DraggableTask {
    Q_GADGET
    QML_VALUE_TYPE(draggableTask)
    Q_PROPERTY(QString taskId MEMBER taskId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QColor color MEMBER color)
public:
    QString taskId;
    QString title;
    QColor color;

    bool operator==(const DraggableTask&) const = default;

    // A payload from QML: a draggableTask value, or an object with the keys taskId, title and color
    // (a colour or its text). None for anything else, or without a task id.
    static std::optional<DraggableTask> fromVariant(const QVariant& value);
};

// The ids after moving `movedId` to `targetSlot`, counted in the list as shown before the move (slot k
// lies just above the row at k; slot n below the last). An id that was not in the list is inserted at the
// slot; a slot out of range is clamped. The input is left as it is.
QStringList reorderedTaskIds(const QStringList& ids, const QString& movedId, int targetSlot);

// For QML: making payloads, the drag keys, and whether drags start by long press.
class TaskDrag : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList keys READ keys CONSTANT)
    Q_PROPERTY(bool touchPlatform READ isTouchPlatform CONSTANT)
public:
    using QObject::QObject;

    static QStringList keys() { return {QStringLiteral("application/x-orvel-task")}; }
    // Phones and tablets: a drag starts after a long press, and a tap opens instead of a double click.
    static bool isTouchPlatform();

    // color may be a colour, its text, or nothing.
    Q_INVOKABLE static orvel::DraggableTask payload(const QString& taskId, const QString& title,
                                                    const QVariant& color = {});
    // The payload carried by a drag source item (its `payload` property), as a draggableTask value, or
    // undefined when the item carries none.
    Q_INVOKABLE static QVariant payloadOf(QObject* source);
};

} // namespace orvel

Q_DECLARE_METATYPE(orvel::DraggableTask)
