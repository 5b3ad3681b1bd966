#include "app/features/tasks/task_dialog_rules.h"

#include "app/core/schedule/day_capacity.h"
#include "app/core/time/local_day.h"

#include <QRegularExpression>

namespace orvel {

std::optional<qint64> parseEstimate(const QString& text) {
    const QString input = text.trimmed().toLower();
    if (input.isEmpty()) return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral("^(?:(\\d+)\\s*h)?\\s*(?:(\\d+)\\s*m?)?$"));
    const QRegularExpressionMatch match = pattern.match(input);
    if (!match.hasMatch()) return std::nullopt;
    bool ok = false;
    qint64 hours = match.captured(1).toLongLong(&ok);
    if (!ok) hours = 0;
    qint64 minutes = match.captured(2).toLongLong(&ok);
    if (!ok) minutes = 0;
    const qint64 total = hours * 60 + minutes;
    if (total <= 0) return std::nullopt;
    return total;
}

QString estimateText(std::optional<qint64> minutes) {
    if (!minutes) return {};
    return formatCapacityMinutes(int(*minutes));
}

std::optional<QDate> dayOfStored(const std::optional<QDateTime>& value) {
    if (!value || !value->isValid()) return std::nullopt;
    return localDate(*value);
}

std::optional<QDateTime> storedDay(const std::optional<QDate>& day) {
    if (!day) return std::nullopt;
    return localMidnight(*day);
}

QString customRuleInitialText(const std::optional<QString>& rule) {
    if (!rule) return {};
    QString text = *rule;
    const qsizetype at = text.indexOf(QStringLiteral("RRULE:"));
    if (at >= 0) text.remove(at, 6);
    return text;
}

bool sharedFieldsChanged(const Task& stored, const TasksCompanion& update) {
    return update.title.value() != std::optional<QString>(stored.title) ||
           update.description.value() != stored.description || update.projectId.value() != stored.projectId ||
           update.priority.value() != std::optional<TaskPriority>(stored.priority) ||
           update.estimatedDuration.value() != stored.estimatedDuration;
}

WaitingWrite waitingWrite(const Task& stored, const WaitingState& editor) {
    const bool wasWaiting = stored.status == TaskStatus::waiting;
    const QString text = editor.text.trimmed();
    // An agent's wait is the agent's to end; only "Take back" (clearing the kind) ends it here.
    if (editor.kind == WaitingOnKind::agent) return {};
    if (!editor.kind || text.isEmpty())
        return wasWaiting ? WaitingWrite{.change = WaitingWrite::Change::stop} : WaitingWrite{};
    if (wasWaiting && stored.waitingOnKind == editor.kind && stored.waitingOn.value_or(QString()) == text &&
        dayOfStored(stored.followUpDate) == editor.followUp)
        return {};
    return {WaitingWrite::Change::set, *editor.kind, text, storedDay(editor.followUp)};
}

TaskEditWrites editWrites(TasksCompanion update, const std::optional<QString>& rule,
                          const std::optional<QString>& loadedRule, EditScope scope, WaitingWrite waiting) {
    TaskEditWrites writes{std::move(update), std::nullopt, false, std::move(waiting)};
    if (!rule)
        writes.stopRepeating = loadedRule.has_value();
    else if (rule != loadedRule || scope == EditScope::future)
        writes.seriesRule = rule;
    return writes;
}

} // namespace orvel
