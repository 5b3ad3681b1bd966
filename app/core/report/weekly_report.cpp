#include "app/core/report/weekly_report.h"

#include "app/core/meetings/meeting_contribution.h"
#include "app/core/schedule/cal_date.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace orvel {

namespace {

using std::chrono::seconds;
using ProjectKey = std::optional<QString>;

// Seconds per project, in the order the projects first came up (the order rows keep on equal totals).
class Tally {
public:
    void add(const ProjectKey& id, qint64 amount) { slot(id) += amount; }
    qint64 of(const ProjectKey& id) const {
        const auto found = std::find(ids_.begin(), ids_.end(), id);
        return found == ids_.end() ? 0 : amounts_[size_t(found - ids_.begin())];
    }
    const std::vector<ProjectKey>& ids() const { return ids_; }

private:
    qint64& slot(const ProjectKey& id) {
        const auto found = std::find(ids_.begin(), ids_.end(), id);
        if (found != ids_.end()) return amounts_[size_t(found - ids_.begin())];
        ids_.push_back(id);
        amounts_.push_back(0);
        return amounts_.back();
    }

    std::vector<ProjectKey> ids_;
    std::vector<qint64> amounts_;
};

struct Interval {
    qint64 start; // epoch milliseconds
    qint64 end;
};

// The length of the union of the intervals in whole seconds; touching intervals merge, and each merged
// block is truncated to whole seconds on its own.
qint64 unionSeconds(std::vector<Interval> intervals) {
    if (intervals.empty()) return 0;
    std::sort(intervals.begin(), intervals.end(),
              [](const Interval& a, const Interval& b) { return a.start < b.start; });
    qint64 total = 0;
    Interval block = intervals.front();
    for (size_t i = 1; i < intervals.size(); ++i) {
        if (intervals[i].start > block.end) {
            total += (block.end - block.start) / 1000;
            block = intervals[i];
        } else {
            block.end = std::max(block.end, intervals[i].end);
        }
    }
    return total + (block.end - block.start) / 1000;
}

// Time-entry intervals of one day, by project.
class DayIntervals {
public:
    void add(const ProjectKey& id, Interval interval) {
        auto found = std::find_if(lists_.begin(), lists_.end(), [&](const auto& l) { return l.first == id; });
        if (found == lists_.end()) {
            lists_.push_back({id, {}});
            found = lists_.end() - 1;
        }
        found->second.push_back(interval);
    }
    Tally seconds() const {
        Tally tally;
        for (const auto& [id, intervals] : lists_)
            tally.add(id, unionSeconds(intervals));
        return tally;
    }

private:
    std::vector<std::pair<ProjectKey, std::vector<Interval>>> lists_;
};

struct Fallback {
    QString name;
    std::optional<QString> color;
};

struct RowSources {
    const QHash<QString, const Project*>& projectsById;
    const QHash<QString, Fallback>& fallbacks;
};

std::vector<ProjectTime> breakdown(const Tally& tasks, const Tally& meetings, const RowSources& sources) {
    std::vector<ProjectKey> ids = tasks.ids();
    for (const auto& id : meetings.ids())
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);

    std::vector<ProjectTime> rows;
    for (const auto& id : ids) {
        const qint64 task = tasks.of(id);
        const qint64 meeting = meetings.of(id);
        if (task == 0 && meeting == 0) continue;
        ProjectTime row{id, QStringLiteral("Unassigned"), std::nullopt, seconds(task), seconds(meeting)};
        if (id) {
            const Project* project = sources.projectsById.value(*id);
            const auto fallback = sources.fallbacks.constFind(*id);
            const bool hasFallback = fallback != sources.fallbacks.cend();
            row.name = project       ? project->name
                       : hasFallback ? fallback->name
                                     : QStringLiteral("Unknown project");
            row.color = project && project->color ? project->color
                        : hasFallback             ? fallback->color
                                                  : std::nullopt;
        }
        rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const ProjectTime& a, const ProjectTime& b) {
        if (a.projectId.has_value() != b.projectId.has_value()) return a.projectId.has_value();
        if (a.total() != b.total()) return a.total() > b.total();
        return a.name.toLower() < b.name.toLower();
    });
    return rows;
}

// The day's clocked time from the work sessions: finished sessions count their part inside the day; one
// still open counts only on the day it started, and adds no time.
void summariseSessions(DailyWork& day, const QDateTime& dayEnd, const std::vector<WorkSession>& sessions) {
    const QDateTime& dayStart = day.date;
    qint64 total = 0;
    for (const WorkSession& session : sessions) {
        const QDateTime start = session.startedAt.toLocalTime();
        if (!session.endedAt) {
            if (start < dayStart || start >= dayEnd) continue;
            if (!day.firstStart || start < *day.firstStart) day.firstStart = start;
            day.hasSession = day.inProgress = true;
            continue;
        }
        const QDateTime end = session.endedAt->toLocalTime();
        if (start >= dayEnd || end <= dayStart) continue;
        const QDateTime clippedStart = std::max(start, dayStart);
        const QDateTime clippedEnd = std::min(end, dayEnd);
        const qint64 secs = clippedStart.msecsTo(clippedEnd) / 1000;
        if (secs <= 0) continue;
        total += secs;
        if (!day.firstStart || clippedStart < *day.firstStart) day.firstStart = clippedStart;
        if (!day.lastEnd || clippedEnd > *day.lastEnd) day.lastEnd = clippedEnd;
        day.hasSession = true;
    }
    // To the nearest quarter hour, half up.
    if (total > 0) day.workingTime = seconds((total + 450) / 900 * 900);
}

} // namespace

seconds DailyWork::taskTime() const {
    seconds sum{0};
    for (const auto& row : projects)
        sum += row.taskTime;
    return sum;
}

seconds DailyWork::meetingTime() const {
    seconds sum{0};
    for (const auto& row : projects)
        sum += row.meetingTime;
    return sum;
}

bool WeeklyReport::isEmpty() const {
    return projects.empty() && !timerRunning &&
           std::none_of(days.begin(), days.end(), [](const DailyWork& d) { return d.hasSession; });
}

std::vector<std::pair<DailyWork, ProjectTime>>
WeeklyReport::daysForProject(const std::optional<QString>& projectId) const {
    std::vector<std::pair<DailyWork, ProjectTime>> found;
    for (const DailyWork& day : days) {
        const auto row = std::find_if(day.projects.begin(), day.projects.end(),
                                      [&](const ProjectTime& r) { return r.projectId == projectId; });
        if (row != day.projects.end()) found.emplace_back(day, *row);
    }
    return found;
}

std::vector<QDateTime> weekDayStarts(const QDateTime& weekStart) {
    std::vector<QDateTime> starts;
    starts.reserve(8);
    for (int i = 0; i <= 7; ++i)
        starts.push_back(CalDate::addDays(weekStart, i));
    return starts;
}

WeeklyReport buildWeeklyReport(const QDateTime& day, const OccurrenceAttendanceMap& inferredAttendance,
                               const std::vector<MeetingWithProject>& meetings,
                               const OccurrenceAttendanceMap& occurrenceAttendance,
                               const std::vector<Project>& projects, const std::vector<TimeEntry>& entries,
                               const std::vector<WorkSession>& sessions) {
    const std::vector<QDateTime> bounds = weekDayStarts(CalDate::startOfWeek(day));
    const QDateTime& weekEnd = bounds[7];
    QHash<QString, const Project*> projectsById;
    for (const Project& project : projects)
        projectsById.insert(project.id, &project);

    WeeklyReport report;
    std::array<DayIntervals, 7> intervals;
    for (const TimeEntry& entry : entries) {
        if (!entry.endedAt) {
            if (entry.startedAt < weekEnd) report.timerRunning = true;
            continue;
        }
        const qint64 start = entry.startedAt.toMSecsSinceEpoch();
        const qint64 end = entry.endedAt->toMSecsSinceEpoch();
        for (size_t i = 0; i < 7; ++i) {
            const qint64 clippedStart = std::max(start, bounds[i].toMSecsSinceEpoch());
            const qint64 clippedEnd = std::min(end, bounds[i + 1].toMSecsSinceEpoch());
            if (clippedEnd > clippedStart) intervals[i].add(entry.projectId, {clippedStart, clippedEnd});
        }
    }

    std::array<Tally, 7> meetingSeconds;
    QHash<QString, Fallback> fallbacks;
    for (const MeetingWithProject& meeting : meetings) {
        for (size_t i = 0; i < 7; ++i) {
            const qint64 s = meetingContributionSecondsInWindow(meeting, bounds[i], bounds[i + 1],
                                                                occurrenceAttendance, inferredAttendance);
            if (s <= 0) continue;
            meetingSeconds[i].add(meeting.meeting.projectId, s);
            if (meeting.meeting.projectId && meeting.project)
                fallbacks.insert(*meeting.meeting.projectId, {meeting.project->name, meeting.project->color});
        }
    }

    const RowSources sources{projectsById, fallbacks};
    Tally weekTasks;
    Tally weekMeetings;
    for (size_t i = 0; i < 7; ++i) {
        DailyWork daily;
        daily.date = bounds[i];
        summariseSessions(daily, bounds[i + 1], sessions);
        const Tally tasks = intervals[i].seconds();
        for (const auto& id : tasks.ids())
            weekTasks.add(id, tasks.of(id));
        for (const auto& id : meetingSeconds[i].ids())
            weekMeetings.add(id, meetingSeconds[i].of(id));
        daily.projects = breakdown(tasks, meetingSeconds[i], sources);
        if (daily.workingTime) report.workingTime += *daily.workingTime;
        report.days.push_back(std::move(daily));
    }
    report.projects = breakdown(weekTasks, weekMeetings, sources);
    for (const ProjectTime& row : report.projects)
        report.recordedTime += row.total();
    return report;
}

} // namespace orvel
