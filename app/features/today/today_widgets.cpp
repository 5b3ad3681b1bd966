#include "app/features/today/today_widgets.h"

#include <algorithm>

namespace orvel {

namespace {

QString tasks(int count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" task") : QStringLiteral(" tasks"));
}

} // namespace

QString TodayWidgets::carryOverText(int count) {
    return tasks(count) + QStringLiteral(" unfinished from earlier");
}

QString TodayWidgets::encouragementHeadline(int done, int total) {
    return done == total ? QStringLiteral("Everything's done.") : QStringLiteral("You're ahead of the day.");
}

QString TodayWidgets::encouragementDetail(int done, int total) {
    if (done == total)
        return total == 1 ? QStringLiteral("Today's only task is cleared.")
                          : QStringLiteral("All ") + QString::number(total) +
                                QStringLiteral(" tasks cleared today.");
    return tasks(total - done) + QStringLiteral(" remaining today.");
}

double TodayWidgets::progressFraction(int done, int total) {
    if (total <= 0) return 0;
    return std::clamp(double(done) / double(total), 0.0, 1.0);
}

QString TodayWidgets::progressText(int done, int total) {
    return QString::number(done) + QStringLiteral(" / ") + QString::number(total);
}

} // namespace orvel
