#include "app/shared/widgets/tasks/task_drag.h"

#include <QJSValue>
#include <QVariantMap>
#include <algorithm>

namespace orvel {

namespace {

QColor colorFrom(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QColor) return value.value<QColor>();
    const QString text = value.toString();
    if (text.isEmpty()) return {};
    return QColor::fromString(text);
}

} // namespace

std::optional<DraggableTask> DraggableTask::fromVariant(const QVariant& given) {
    const QVariant value =
        given.metaType() == QMetaType::fromType<QJSValue>() ? given.value<QJSValue>().toVariant() : given;
    std::optional<DraggableTask> task;
    if (value.metaType() == QMetaType::fromType<DraggableTask>()) {
        task = value.value<DraggableTask>();
    } else if (value.canConvert<QVariantMap>() && value.metaType().id() != QMetaType::QString) {
        const QVariantMap map = value.toMap();
        task = DraggableTask{map.value(QStringLiteral("taskId")).toString(),
                             map.value(QStringLiteral("title")).toString(),
                             colorFrom(map.value(QStringLiteral("color")))};
    }
    if (!task || task->taskId.isEmpty()) return std::nullopt;
    return task;
}

QStringList reorderedTaskIds(const QStringList& ids, const QString& movedId, int targetSlot) {
    const qsizetype from = ids.indexOf(movedId);
    QStringList reordered = ids;
    if (from >= 0) reordered.removeAt(from);
    qsizetype insertAt = (from >= 0 && from < targetSlot) ? targetSlot - 1 : targetSlot;
    insertAt = std::clamp<qsizetype>(insertAt, 0, reordered.size());
    reordered.insert(insertAt, movedId);
    return reordered;
}

bool TaskDrag::isTouchPlatform() {
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return true;
#else
    return false;
#endif
}

DraggableTask TaskDrag::payload(const QString& taskId, const QString& title, const QVariant& color) {
    return {taskId, title, colorFrom(color)};
}

QVariant TaskDrag::payloadOf(QObject* source) {
    if (!source) return {};
    const auto task = DraggableTask::fromVariant(source->property("payload"));
    return task ? QVariant::fromValue(*task) : QVariant();
}

} // namespace orvel
