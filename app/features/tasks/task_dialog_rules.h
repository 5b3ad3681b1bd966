#pragma once

#include "app/features/tasks/task_editor_store.h"

#include <QDate>
#include <QString>
#include <optional>

namespace orvel {

// The answer to "Edit recurring task".
enum class EditScope { thisTask, future };

// An estimate typed by hand in whole minutes: "1h 30m" and "90" are 90, "2H" 120, "45 m" 45; none for
// an empty text, a text that is no estimate, or a total of 0. A bare number is minutes.
std::optional<qint64> parseEstimate(const QString& text);
// How a stored estimate fills the field: "45m", "2h", "1h 30m"; empty for none.
QString estimateText(std::optional<qint64> minutes);

// The calendar day of a stored date-time, or none.
std::optional<QDate> dayOfStored(const std::optional<QDateTime>& value);
// The stored form of a day: its local midnight, or none.
std::optional<QDateTime> storedDay(const std::optional<QDate>& day);

// The custom-repeat field's first text: the rule with its "RRULE:" taken off once; empty for none.
QString customRuleInitialText(const std::optional<QString>& rule);

// Whether the edit changes a field the series shares with its later occurrences (title, description,
// project, priority or estimate). Dates are not shared.
bool sharedFieldsChanged(const Task& stored, const TasksCompanion& update);

// The waiting-on block as the editor holds it.
struct WaitingState {
    std::optional<WaitingOnKind> kind;
    QString text;
    std::optional<QDate> followUp;
};

// What saving the block writes for the stored task.
WaitingWrite waitingWrite(const Task& stored, const WaitingState& editor);

// The writes of one save in edit mode: the fields through this occurrence or its series, an ended series,
// and the waiting state.
TaskEditWrites editWrites(TasksCompanion update, const std::optional<QString>& rule,
                          const std::optional<QString>& loadedRule, EditScope scope, WaitingWrite waiting);

} // namespace orvel
