#include "app/shared/widgets/tasks/task_row_card.h"

namespace orvel {

TaskRowCardState::MetaKind TaskRowCardState::metaKind() const {
    if (running_) return runningTime_.isEmpty() ? MetaKind::RunningChip : MetaKind::RunningTime;
    if (!firstMeta_.isEmpty()) return MetaKind::Accent;
    if (!secondMeta_.isEmpty()) return MetaKind::Warning;
    if (!estimate_.isEmpty()) return MetaKind::Estimate;
    return MetaKind::None;
}

QString TaskRowCardState::metaText() const {
    // A scheduled or due task keeps its estimate in view after the date.
    const QString estimate = estimate_.isEmpty() ? QString() : QStringLiteral(" · ~") + estimate_;
    switch (metaKind()) {
    case MetaKind::RunningTime:
        return runningTime_;
    case MetaKind::Accent:
        return firstMeta_ + estimate;
    case MetaKind::Warning:
        return secondMeta_ + estimate;
    case MetaKind::Estimate:
        return QStringLiteral("~") + estimate_;
    case MetaKind::None:
    case MetaKind::RunningChip:
        break;
    }
    return {};
}

QString TaskRowCardState::followUpText() const {
    if (followUp_.isEmpty()) return {};
    return QStringLiteral("Follow up · ") + followUp_;
}

QStringList TaskRowCardState::menuActions() const {
    QStringList actions{QStringLiteral("edit"), QStringLiteral("toggleDone")};
    if (canStopWaiting_) actions << QStringLiteral("stopWaiting");
    if (showsPlay()) actions << QStringLiteral("start");
    actions << QStringLiteral("delete");
    return actions;
}

QString TaskRowCardState::menuLabel(const QString& action) const {
    if (action == u"edit") return QStringLiteral("Edit task");
    if (action == u"toggleDone")
        return done_ ? QStringLiteral("Mark incomplete") : QStringLiteral("Mark complete");
    if (action == u"stopWaiting")
        return waitingOnAgent_ ? QStringLiteral("Take back from agent") : QStringLiteral("Stop waiting");
    if (action == u"start") return QStringLiteral("Start timer");
    if (action == u"delete") return QStringLiteral("Delete task");
    return {};
}

} // namespace orvel
