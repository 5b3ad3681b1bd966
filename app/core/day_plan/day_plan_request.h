#pragma once

// What the day plan asks the on-device model: for each open backlog task, when it should be worked on,
// judged against what is left of the day.

#include "app/core/ai_assist/on_device_decisions.h"
#include "app/core/json/ordered_json.h"
#include "app/core/schedule/day_load.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace orvel {

// When a backlog task should be worked on, in the order the options are offered.
enum class DayPlanBucket { today, thisWeek, later, stay };
// "today", "thisWeek", "later", "stay".
QString dayPlanBucketName(DayPlanBucket bucket);
std::optional<DayPlanBucket> parseDayPlanBucket(const QString& name);

// One open backlog task as the model sees it.
struct DayPlanCandidate {
    QString taskId;
    QString title;
    std::optional<QString> description;
    std::optional<QString> projectName;
    std::optional<QDateTime> dueDate;
    std::optional<QDateTime> lastWorkedAt; // the start of its latest time entry
    int minutesSpent = 0;
    std::optional<int> estimatedMinutes;
};

struct DayPlanRequest {
    OrderedJson context;
    // One subject per shortlisted task, its one question under the task's id.
    DecisionSubjects subjects;
    // The ids asked about, in order.
    std::vector<QString> taskIds;

    // How many tasks one request asks about at most.
    static constexpr std::size_t shortlistSize = 40;

    // None when there is nothing to ask: no candidates, or no free minutes left in the day. With more
    // candidates than fit, the soonest due, then the most recently worked, then by title are asked.
    static std::optional<DayPlanRequest> build(const std::vector<DayPlanCandidate>& candidates,
                                               const DayLoad& load);
};

} // namespace orvel
