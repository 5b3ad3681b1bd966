// The Today groups and schedule are rebuilt in memory on every change of any of their rows (a timer tick,
// a completed task, a meeting synced): classify 500 task rows into five sorted groups and merge 100
// meetings with 100 time entries. Each side by side with one std::stable_sort of the same task rows by
// sort order, the least any ordered list costs; the summary prints the ratios.
#include "app/core/time/local_day.h"
#include "app/core/today/today_rules.h"
#include "bench/support/bench_support.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>

using namespace orvel;
using namespace orvel::bench;

namespace {

const QDateTime today = localMidnight(QDate(2025, 3, 11));

std::vector<Project> projects() {
    std::vector<Project> list;
    for (int i = 0; i < 12; ++i) {
        Project p;
        p.id = QStringLiteral("project-%1").arg(i);
        p.name = QStringLiteral("Project %1").arg(i);
        p.color = i % 4 == 0 ? std::nullopt
                             : std::optional(QStringLiteral("#%1").arg(0x204060 + i * 0x1111, 6, 16));
        list.push_back(p);
    }
    return list;
}

// A busy list: a fifth each due or scheduled today, overdue, waiting, undated, in the coming week; a
// third with a sort order.
std::vector<TaskWithProject> taskRows() {
    std::mt19937 random(7);
    const auto all = projects();
    std::vector<TaskWithProject> rows;
    for (int i = 0; i < 500; ++i) {
        Task t;
        t.id = QStringLiteral("task-%1").arg(i);
        t.title = QStringLiteral("Task number %1").arg(i);
        t.status = i % 7 == 0 ? TaskStatus::done : TaskStatus::todo;
        t.priority = TaskPriority(random() % 4);
        const int day = int(random() % 15) - 7;
        switch (i % 5) {
        case 0:
            t.scheduledDate = today;
            break;
        case 1:
            t.dueDate = localMidnight(today.date().addDays(-1 - (i % 9)));
            break;
        case 2:
            t.status = TaskStatus::waiting;
            t.waitingOn = QStringLiteral("Dana");
            t.waitingOnKind = WaitingOnKind::person;
            if (i % 3) t.followUpDate = localMidnight(today.date().addDays(day));
            break;
        case 3:
            break;
        default:
            t.scheduledDate = localMidnight(today.date().addDays(1 + i % 6));
            break;
        }
        if (i % 3 == 0) t.sortOrder = int(random() % 200);
        if (i % 4 == 0) t.estimatedDuration = 30 + i % 90;
        std::optional<Project> project;
        if (i % 5 != 3) project = all[size_t(i) % all.size()];
        rows.push_back({t, project});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const TaskWithProject& a, const TaskWithProject& b) {
        return a.task.sortOrder.value_or(1 << 30) < b.task.sortOrder.value_or(1 << 30);
    });
    return rows;
}

std::vector<MeetingWithProject> meetingRows() {
    const auto all = projects();
    std::vector<MeetingWithProject> rows;
    for (int i = 0; i < 100; ++i) {
        Meeting m;
        m.id = QStringLiteral("meeting-%1").arg(i);
        m.title = QStringLiteral("Meeting %1").arg(i);
        m.startTime = today.addSecs(7 * 3600 + i * 420).toUTC();
        m.endTime = m.startTime.addSecs(1800);
        m.iCalUid = QStringLiteral("uid-%1@google.com").arg(i % 80); // a fifth seen on two calendars
        m.calendarSubscriptionId = QStringLiteral("calendar-%1").arg(i % 3);
        rows.push_back({m, all[size_t(i) % all.size()], false});
    }
    return rows;
}

std::vector<TimeEntryWithTaskAndProject> entryRows(const std::vector<TaskWithProject>& tasks) {
    std::vector<TimeEntryWithTaskAndProject> rows;
    for (int i = 0; i < 100; ++i) {
        TimeEntry e;
        e.id = QStringLiteral("entry-%1").arg(i);
        e.startedAt = today.addSecs(6 * 3600 + i * 480);
        if (i != 99) e.endedAt = e.startedAt.addSecs(450);
        const auto& task = tasks[size_t(i * 5) % tasks.size()];
        e.taskId = task.task.id;
        rows.push_back({e, task.task, task.project});
    }
    return rows;
}

} // namespace

static void BM_TodayTaskGroups(benchmark::State& state) {
    const auto rows = taskRows();
    QSet<QString> review;
    for (int i = 0; i < 500; i += 11)
        review.insert(QStringLiteral("task-%1").arg(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(todayTaskGroups(rows, review, {}, today));
}
BENCHMARK(BM_TodayTaskGroups);

// The same rows as the database hands them over: their dates in UTC.
static void BM_TodayTaskGroups_StoredDates(benchmark::State& state) {
    auto rows = taskRows();
    for (auto& row : rows)
        for (std::optional<QDateTime>* date :
             {&row.task.dueDate, &row.task.scheduledDate, &row.task.followUpDate, &row.task.completedAt})
            if (*date) **date = (*date)->toUTC();
    QSet<QString> review;
    for (int i = 0; i < 500; i += 11)
        review.insert(QStringLiteral("task-%1").arg(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(todayTaskGroups(rows, review, {}, today));
}
BENCHMARK(BM_TodayTaskGroups_StoredDates);

static void BM_TodaySchedule(benchmark::State& state) {
    const auto meetings = meetingRows();
    const auto entries = entryRows(taskRows());
    const QDateTime now = today.addSecs(15 * 3600);
    for (auto _ : state)
        benchmark::DoNotOptimize(todaySchedule(meetings, {}, entries, {}, now));
}
BENCHMARK(BM_TodaySchedule);

// The baseline: one ordered copy of the same rows.
static void BM_StableSortBySortOrder(benchmark::State& state) {
    auto rows = taskRows();
    std::shuffle(rows.begin(), rows.end(), std::mt19937(3));
    for (auto _ : state) {
        auto copy = rows;
        std::stable_sort(copy.begin(), copy.end(), [](const TaskWithProject& a, const TaskWithProject& b) {
            return a.task.sortOrder.value_or(1 << 30) < b.task.sortOrder.value_or(1 << 30);
        });
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_StableSortBySortOrder);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return runWithRatios(
        argc, argv,
        {{"Today groups of 500 tasks", "BM_TodayTaskGroups", "BM_StableSortBySortOrder",
          "groups / one stable_sort"},
         {"Today groups of 500 tasks as stored (UTC dates)", "BM_TodayTaskGroups_StoredDates",
          "BM_StableSortBySortOrder", "groups / one stable_sort"},
         {"Today schedule of 100 meetings and 100 entries", "BM_TodaySchedule", "BM_StableSortBySortOrder",
          "schedule / one stable_sort"}});
}
