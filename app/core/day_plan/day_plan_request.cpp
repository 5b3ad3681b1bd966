#include "app/core/day_plan/day_plan_request.h"

#include "app/core/ai_assist/state_format.h"
#include "app/core/time/local_day.h"

#include <algorithm>

namespace orvel {

QString dayPlanBucketName(DayPlanBucket bucket) {
    switch (bucket) {
    case DayPlanBucket::today:
        return QStringLiteral("today");
    case DayPlanBucket::thisWeek:
        return QStringLiteral("thisWeek");
    case DayPlanBucket::later:
        return QStringLiteral("later");
    case DayPlanBucket::stay:
        break;
    }
    return QStringLiteral("stay");
}

std::optional<DayPlanBucket> parseDayPlanBucket(const QString& name) {
    for (DayPlanBucket bucket :
         {DayPlanBucket::today, DayPlanBucket::thisWeek, DayPlanBucket::later, DayPlanBucket::stay})
        if (dayPlanBucketName(bucket) == name) return bucket;
    return std::nullopt;
}

namespace {

std::vector<DecisionOption> bucketOptions() {
    return {
        {QStringLiteral("today"),
         QStringLiteral("Put it on today. It is due imminently, it continues work already in flight, or it "
                        "is a small remainder that fits what is left of the day. Only pick this if it would "
                        "genuinely be worked on today given the free minutes left.")},
        {QStringLiteral("thisWeek"),
         QStringLiteral("Real work to start in the next few days, but not today — it does not fit what is "
                        "left of today, or something else has to happen first.")},
        {QStringLiteral("later"), QStringLiteral("Worth keeping and worth doing, but further out than this "
                                                 "week. Nothing about it is urgent yet.")},
        {QStringLiteral("stay"),
         QStringLiteral("Leave it in the backlog. It is vague, blocked, waiting on someone else, or not work "
                        "the user means to pick up soon. Prefer this over a guess.")},
    };
}

// Soonest due first (undated last), then most recently worked (never worked last), then by title in
// UTF-16 code unit order; the sort is stable, so equal tasks keep the order they came in.
bool sortsBefore(const DayPlanCandidate* a, const DayPlanCandidate* b) {
    if (a->dueDate.has_value() != b->dueDate.has_value()) return a->dueDate.has_value();
    if (a->dueDate && *a->dueDate != *b->dueDate) return *a->dueDate < *b->dueDate;
    if (a->lastWorkedAt.has_value() != b->lastWorkedAt.has_value()) return a->lastWorkedAt.has_value();
    if (a->lastWorkedAt && *a->lastWorkedAt != *b->lastWorkedAt) return *a->lastWorkedAt > *b->lastWorkedAt;
    return QString::compare(a->title, b->title, Qt::CaseSensitive) < 0;
}

std::vector<const DayPlanCandidate*> shortlist(const std::vector<DayPlanCandidate>& candidates) {
    std::vector<const DayPlanCandidate*> list;
    for (const DayPlanCandidate& candidate : candidates)
        list.push_back(&candidate);
    if (list.size() <= DayPlanRequest::shortlistSize) return list;
    std::stable_sort(list.begin(), list.end(), sortsBefore);
    list.resize(DayPlanRequest::shortlistSize);
    return list;
}

OrderedJson taskState(const DayPlanCandidate& candidate, const QDateTime& now) {
    const QDate today = localDate(now);
    OrderedJson::Object facts{{"title", candidate.title}};
    if (candidate.description) {
        const QString description = candidate.description->trimmed();
        if (!description.isEmpty()) facts.emplace_back("description", description);
    }
    facts.emplace_back("project", candidate.projectName.value_or(QStringLiteral("none")));
    if (candidate.dueDate) {
        const QDate due = localDate(*candidate.dueDate);
        facts.emplace_back("due", formatLocalDate(due));
        facts.emplace_back("days_until_due", today.daysTo(due));
    }
    if (candidate.lastWorkedAt) {
        const QDate worked = localDate(*candidate.lastWorkedAt);
        facts.emplace_back("last_worked", formatLocalDate(worked));
        facts.emplace_back("days_since_last_worked", worked.daysTo(today));
    } else {
        facts.emplace_back("last_worked", "never");
    }
    if (candidate.minutesSpent > 0) facts.emplace_back("minutes_already_spent", candidate.minutesSpent);
    if (candidate.estimatedMinutes) {
        facts.emplace_back("estimated_minutes", *candidate.estimatedMinutes);
        facts.emplace_back("estimated_minutes_remaining",
                           std::max(0, *candidate.estimatedMinutes - candidate.minutesSpent));
    }
    return OrderedJson::object(std::move(facts));
}

} // namespace

std::optional<DayPlanRequest> DayPlanRequest::build(const std::vector<DayPlanCandidate>& candidates,
                                                    const DayLoad& load) {
    if (candidates.empty()) return std::nullopt;
    const int free = load.remainingCapacityMinutes();
    if (free == 0) return std::nullopt; // a full day asks nothing

    DayPlanRequest request;
    const OrderedJson day = OrderedJson::object({
        {"date", formatLocalDate(localDate(load.day))},
        {"local_time", formatLocalTime(load.now)},
        {"time_of_day", timeOfDayLabel(load.now)},
        {"business_hours", QString::number(load.businessStartHour) + QStringLiteral(":00–") +
                               QString::number(load.businessEndHour) + QStringLiteral(":00")},
        {"meeting_minutes_today", load.meetingMinutes},
        {"meeting_minutes_still_ahead", load.meetingMinutesAhead},
        {"working_minutes_left", load.workingMinutesLeft()},
        {"tasks_already_scheduled_today", load.scheduledTaskCount},
        {"minutes_already_committed_today", load.committedMinutes},
        {"free_minutes_left", free},
    });
    request.context = OrderedJson::object({{"day", day}});

    const QString instructions = QStringLiteral(
        "When should this backlog task be worked on? Judge it against the day in the context — "
        "what is left of it, and what is already on it.");
    const std::vector<DecisionOption> options = bucketOptions();
    for (const DayPlanCandidate* candidate : shortlist(candidates)) {
        request.taskIds.push_back(candidate->taskId);
        request.subjects.emplace_back(
            candidate->taskId, DecisionSubject{taskState(*candidate, load.now),
                                               {{candidate->taskId, ChoiceQuestion{instructions, options}}}});
    }
    return request;
}

} // namespace orvel
