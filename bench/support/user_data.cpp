#include "bench/support/user_data.h"

#include "app/core/database/gen_id.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/projects.h"

#include <algorithm>
#include <random>
#include <unordered_map>

namespace orvel::bench {

namespace {

qint64 secs(const QDateTime& t) {
    return t.toSecsSinceEpoch();
}

// Local midnights around the day, cached: a few thousand distinct days over the whole data set.
class Days {
public:
    explicit Days(const QDateTime& day) : day_(day) {}
    qint64 at(int offset) {
        auto found = cache_.find(offset);
        if (found != cache_.end()) return found->second;
        return cache_.emplace(offset, secs(day_.addDays(offset))).first->second;
    }

private:
    QDateTime day_;
    std::unordered_map<int, qint64> cache_;
};

QStringList addProjectRows(SqlConnection& c, const ProjectsTable& projects, int count) {
    QStringList ids;
    for (int i = 0; i < count; ++i) {
        auto project = ProjectsCompanion::insert(QStringLiteral("Project %1").arg(i));
        const QString id = QStringLiteral("project-%1").arg(i);
        project.id = id;
        c.insert(projects, project);
        ids << id;
    }
    return ids;
}

} // namespace

UserData generateUserData(SqlConnection& c, const AppDatabase& db, const QDateTime& day,
                          const UserDataSize& size, unsigned seed) {
    std::mt19937 random(seed);
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    Days days(day);
    UserData out;
    out.projectIds = addProjectRows(c, db.projects(), size.projects);
    const auto someProject = [&]() -> SqlValue {
        return pick(4) ? SqlValue(out.projectIds[pick(size.projects)]) : SqlValue();
    };

    QStringList series;
    for (int s = 0; s < size.taskSeries; ++s) {
        const QString id = QStringLiteral("series-task-%1").arg(s);
        c.execute(
            QStringLiteral("INSERT INTO task_series (id, rule, anchor_date, last_occurrence_date, title, "
                           "project_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, s % 2 ? QStringLiteral("RRULE:FREQ=WEEKLY") : QStringLiteral("RRULE:FREQ=DAILY"),
             days.at(-400 + s), days.at(7), QStringLiteral("Repeating %1").arg(s), someProject(),
             days.at(-400 + s), days.at(-400 + s)});
        series << id;
    }

    out.taskIds.reserve(size_t(size.tasks));
    for (int i = 0; i < size.tasks; ++i) {
        const QString id = QStringLiteral("task-%1").arg(i);
        out.taskIds.push_back(id);
        const int kind = pick(100);
        const int pastOffset = -1 - pick(1000);
        const qint64 past = days.at(pastOffset);
        QString status = QStringLiteral("done");
        SqlValue scheduled = past, due, completed = past + 15 * 3600, seriesId, occurrence, waitingKind,
                 waitingOn, followUp;
        if (pick(5) == 0) due = days.at(pastOffset + pick(3));
        if (kind >= 88 && kind < 91) { // dropped
            status = QStringLiteral("cancelled");
            completed = SqlValue();
        } else if (kind == 91) { // waiting on someone
            status = QStringLiteral("waiting");
            completed = SqlValue();
            scheduled = pick(2) ? SqlValue(days.at(pick(20) - 10)) : SqlValue();
            waitingKind = QStringLiteral("person");
            waitingOn = QStringLiteral("Someone %1").arg(pick(30));
            followUp = days.at(pick(14) - 7);
        } else if (kind >= 92 && kind < 96) { // planned around the day, overdue ones included
            status = QStringLiteral("todo");
            completed = SqlValue();
            scheduled = days.at(pick(60) - 30);
            due = pick(3) ? SqlValue() : SqlValue(days.at(pick(60) - 30));
        } else if (kind == 96) { // the backlog
            status = QStringLiteral("todo");
            completed = SqlValue();
            scheduled = SqlValue();
            due = pick(2) ? SqlValue(days.at(pick(40) - 10)) : SqlValue();
        } else if (kind == 97) {
            status = QStringLiteral("inProgress");
            completed = SqlValue();
            scheduled = days.at(pick(7) - 3);
        } else if (kind == 98) { // done these last days, some of them today
            const int offset = pick(5) - 3;
            scheduled = days.at(offset + pick(2));
            completed = days.at(offset) + 3600 * (1 + pick(22));
        } else if (kind == 99 && !series.isEmpty()) { // an occurrence of a repeating task
            const int offset = pick(67) - 60;
            seriesId = series[pick(int(series.size()))];
            occurrence = days.at(offset);
            scheduled = occurrence;
            if (offset >= 0) {
                status = QStringLiteral("todo");
                completed = SqlValue();
            } else {
                completed = days.at(offset) + 17 * 3600;
            }
        }
        if (out.openTaskToday.isEmpty() && status == u"todo" && scheduled.isInteger() &&
            scheduled.toInteger() == days.at(0))
            out.openTaskToday = id;
        c.execute(
            QStringLiteral("INSERT INTO tasks (id, project_id, title, status, priority, due_date, "
                           "scheduled_date, completed_at, estimated_duration, series_id, occurrence_date, "
                           "waiting_on_kind, waiting_on, follow_up_date, sort_order, created_at, "
                           "updated_at) VALUES (?, ?, ?, ?, 'medium', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, someProject(), QStringLiteral("Task %1").arg(i), status, due, scheduled, completed,
             pick(2) ? SqlValue(qint64(pick(8) + 1) * 15) : SqlValue(), seriesId, occurrence, waitingKind,
             waitingOn, followUp, pick(3) ? SqlValue(qint64(pick(500))) : SqlValue(), past, past});
    }

    // Half an hour of work on a random task, mostly in working hours; the last one is still running.
    for (int i = 0; i < size.timeEntries && size.tasks > 0; ++i) {
        const bool running = i == size.timeEntries - 1;
        const qint64 start = days.at(-pick(1000)) + 8 * 3600 + pick(36000);
        c.execute(QStringLiteral("INSERT INTO time_entries (id, task_id, project_id, started_at, ended_at, "
                                 "duration_seconds, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {genId(), out.taskIds[size_t(pick(size.tasks))], someProject(), start,
                   running ? SqlValue() : SqlValue(start + 1800), running ? SqlValue() : SqlValue(1800),
                   start, start});
    }

    // Weekly series that started up to a year ago, each with two occurrences moved by an hour.
    const int seriesCount = std::min(size.meetingSeries, size.meetings / 3);
    for (int s = 0; s < seriesCount; ++s) {
        const QDateTime start = day.addDays(-qint64(pick(365))).addSecs(9 * 3600 + (s % 16) * 1800);
        auto master = MeetingsCompanion::insert(QStringLiteral("Series %1").arg(s), start.toUTC(),
                                                start.addSecs(1800).toUTC());
        const QString masterId = QStringLiteral("series-%1").arg(s);
        master.id = masterId;
        master.recurrence = QStringLiteral("RRULE:FREQ=WEEKLY");
        if (s % 2) master.projectId = out.projectIds[s % size.projects];
        c.insert(db.meetings(), master);
        for (int e = 1; e <= 2; ++e) {
            const QDateTime original = start.addDays(7 * qint64(pick(60)));
            auto moved =
                MeetingsCompanion::insert(QStringLiteral("Series %1").arg(s), original.addSecs(3600).toUTC(),
                                          original.addSecs(5400).toUTC());
            moved.id = QStringLiteral("series-%1-moved-%2").arg(s).arg(e);
            moved.recurringMeetingId = masterId;
            moved.originalStartTime = original.toUTC();
            c.insert(db.meetings(), moved);
        }
    }
    for (int m = 0; m < size.meetings - 3 * seriesCount; ++m) {
        const QDateTime start =
            day.addDays(qint64(pick(1000)) - 500).addSecs(8 * 3600 + qint64(pick(18)) * 1800);
        auto meeting = MeetingsCompanion::insert(QStringLiteral("Meeting %1").arg(m), start.toUTC(),
                                                 start.addSecs(1800 * qint64(pick(3) + 1)).toUTC());
        meeting.id = QStringLiteral("meeting-%1").arg(m);
        if (pick(4) == 0) meeting.projectId = out.projectIds[pick(size.projects)];
        c.insert(db.meetings(), meeting);
    }

    // Notes of a few paragraphs each.
    for (int n = 0; n < size.notes; ++n) {
        auto note = NotesCompanion::insert(QStringLiteral("Note %1").arg(n));
        const QString id = QStringLiteral("note-%1").arg(n);
        note.id = id;
        if (pick(3) == 0) note.projectId = out.projectIds[pick(size.projects)];
        QStringList words;
        for (int w = 0; w < 120; ++w)
            words << QStringLiteral("w%1").arg(pick(5000));
        const QString plain = words.join(u' ');
        note.contentPlain = plain;
        note.content = QStringLiteral("[{\"insert\":\"%1\\n\"}]").arg(plain);
        note.isArchived = pick(10) == 0;
        c.insert(db.notes(), note);
        if (out.someNote.isEmpty()) out.someNote = id;
    }
    return out;
}

} // namespace orvel::bench
