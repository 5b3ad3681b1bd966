// The Today screen's model hears of the task timer every second. A tick must only move the running time:
// the filtered groups, the day markers and the schedule's items for the widgets stay as they are. Here
// one tick with 300 tasks and 60 schedule items, side by side with one full recompute of the groups and
// items it would otherwise cost; the summary prints the ratio.
#include "app/core/time/local_day.h"
#include "app/features/today/day_planner_screen_model.h"
#include "bench/support/bench_support.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace orvel;
using namespace orvel::bench;

namespace {

const QDateTime today = localMidnight(QDate(2026, 3, 10));

TodayTask taskNumber(int i) {
    TodayTask t;
    t.id = QStringLiteral("task-%1").arg(i);
    t.title = QStringLiteral("Task number %1").arg(i);
    t.projectName = QStringLiteral("Project %1").arg(i % 12);
    t.projectId = QStringLiteral("project-%1").arg(i % 12);
    t.done = i % 7 == 0;
    t.scheduledLabel = QStringLiteral("Mar 10");
    return t;
}

TaskGroups groups() {
    TaskGroups g;
    for (int i = 0; i < 300; ++i) {
        switch (i % 5) {
        case 0:
            g.today.push_back(taskNumber(i));
            break;
        case 1:
            g.overdue.push_back(taskNumber(i));
            break;
        case 2:
            g.waiting.push_back(taskNumber(i));
            break;
        case 3:
            g.review.push_back(taskNumber(i));
            break;
        default:
            g.backlog.push_back(taskNumber(i));
            break;
        }
    }
    return g;
}

std::vector<ScheduleItem> schedule() {
    std::vector<ScheduleItem> items;
    for (int i = 0; i < 60; ++i) {
        ScheduleItem item;
        item.start = today.addSecs(7 * 3600 + i * 600);
        item.end = item.start.addSecs(1800);
        item.startLabel = formatTwelveHourClock(item.start);
        item.endLabel = formatTwelveHourClock(item.end);
        item.title = QStringLiteral("Item %1").arg(i);
        item.color = QColor(0x2D7DA0);
        item.isMeeting = i % 2 == 0;
        if (item.isMeeting)
            item.meetingId = QStringLiteral("meeting-%1").arg(i);
        else
            item.timeEntryId = QStringLiteral("entry-%1").arg(i);
        if (i == 3) item.eventType = MeetingEventType::workingLocation;
        items.push_back(item);
    }
    return items;
}

} // namespace

static void BM_TimerTick(benchmark::State& state) {
    DayPlannerScreenModel model;
    model.setToday(today);
    model.setGroups(groups());
    model.setSchedule(schedule());
    TimerSession session{QStringLiteral("task-0"), 0, today.addSecs(9 * 3600), QStringLiteral("entry-1"), 1};
    model.setTimerSession(session);
    for (auto _ : state) {
        session = session.copyWith(session.elapsedSeconds + 1);
        model.setTimerSession(session);
        benchmark::DoNotOptimize(model.runningTime());
    }
}
BENCHMARK(BM_TimerTick);

// The baseline: what every tick would cost if it rebuilt everything.
static void BM_FullRecompute(benchmark::State& state) {
    DayPlannerScreenModel model;
    model.setToday(today);
    const TaskGroups g = groups();
    const std::vector<ScheduleItem> items = schedule();
    for (auto _ : state) {
        model.setGroups(g);
        model.setSchedule(items);
        benchmark::DoNotOptimize(model.timelineItems().data());
    }
}
BENCHMARK(BM_FullRecompute);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return runWithRatios(argc, argv,
                         {{"Today screen: one timer tick, 300 tasks and 60 items", "BM_TimerTick",
                           "BM_FullRecompute", "tick / full recompute"}});
}
