#include "app/features/weekly_planning/weekly_planning_screen_model.h"

#include "app/core/router/router.h"
#include "app/core/schedule/cal_date.h"
#include "app/core/schedule/planning_week.h"
#include "app/core/time/current_time.h"
#include "app/core/time/local_day.h"

#include <QLocale>

namespace orvel {

QString planningWeekLabel(const QDateTime& weekStart) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDate first = localDate(weekStart);
    const QDate last = first.addDays(6);
    const QString end = first.month() == last.month() ? QString::number(last.day())
                                                      : us.toString(last, QStringLiteral("MMM d"));
    return QStringLiteral("%1 – %2, %3")
        .arg(us.toString(first, QStringLiteral("MMM d")), end)
        .arg(last.year());
}

QString WeeklyPlanningScreenModel::subtitle() const {
    if (!week_.isValid()) return {};
    return planningWeekLabel(week_) + QStringLiteral(" · ") +
           relativeWeekLabel(week_, CalDate::startOfWeek(today_));
}

QDateTime WeeklyPlanningScreenModel::reportWeek() const {
    return week_.isValid() ? addWeeks(week_, -1) : QDateTime();
}

QString WeeklyPlanningScreenModel::reportHeading() const {
    return week_.isValid() ? QStringLiteral("Last week, ") + planningWeekLabel(reportWeek()) : QString();
}

void WeeklyPlanningScreenModel::bind(ProviderContainer&) {
    watch(currentDayProvider, [this](const QDateTime& today) {
        today_ = localDayOf(today);
        emit weekChanged();
    });
    // Another week's route keeps this page on screen, so the page follows the route's week itself.
    Router* router = container().read(routerProvider).get();
    connect(router, &Router::locationChanged, this, [this, router] {
        if (router->page() == QStringLiteral("WeeklyPlanningScreen")) followRoute(*router);
    });
    followRoute(*router);
}

void WeeklyPlanningScreenModel::followRoute(const Router& router) {
    const std::optional<QDate> date = router.date(QStringLiteral("weekStart"));
    showWeek(date ? CalDate::startOfWeek(localMidnight(*date)) : planningWeekFor(today_));
}

void WeeklyPlanningScreenModel::showWeek(const QDateTime& week) {
    if (week == week_) return;
    week_ = week;
    emit weekChanged();
}

void WeeklyPlanningScreenModel::previousWeek() {
    if (week_.isValid()) showWeek(addWeeks(week_, -1));
}

void WeeklyPlanningScreenModel::nextWeek() {
    if (week_.isValid()) showWeek(addWeeks(week_, 1));
}

void WeeklyPlanningScreenModel::goToday() {
    if (today_.isValid()) showWeek(planningWeekFor(today_));
}

} // namespace orvel
