#include "app/core/settings/settings_access.h"

#include "app/core/database/argument_error.h"

#include <QDateTime>

namespace orvel {

namespace {

QCoro::Task<void> completed() {
    co_return;
}

QCoro::Task<void> failed(std::exception_ptr error) {
    std::rethrow_exception(error);
    co_return;
}

void checkRange(int value, int low, int high, const char* name) {
    if (value < low || value > high)
        throw ArgumentError(QString::number(value), QString::fromLatin1(name),
                            QStringLiteral("Must be %1 through %2").arg(low).arg(high));
}

} // namespace

Setting initialSettings() {
    const QDateTime now = QDateTime::currentDateTime();
    Setting row;
    row.id = QStringLiteral("app");
    row.businessDayStartHour = 8;
    row.businessDayEndHour = 17;
    row.fullScreenJoinOverlayEnabled = true;
    row.themeMode = QStringLiteral("system");
    row.aiAssistEnabled = true;
    row.aiMeetingAttendanceEnabled = true;
    row.aiGapClassificationEnabled = true;
    row.nudgeClockInDelayMinutes = 30;
    row.awayThresholdMinutes = 10;
    row.weeklyPlanningPromptWeekday = 1;
    row.createdAt = now;
    row.updatedAt = now;
    return row;
}

MemorySettingsWriter::MemorySettingsWriter() : row_(std::make_shared<Setting>(initialSettings())) {}

Stream<Setting> MemorySettingsWriter::watchSettings() {
    const std::shared_ptr<const Setting> row = row_;
    const Stream<Setting> changes = changes_.stream();
    return Stream<Setting>(
        [row, changes](std::shared_ptr<StreamSink<Setting>> sink) -> std::function<void()> {
            sink->add(*row);
            auto subscription =
                std::make_shared<Subscription>(changes.listen([sink](const Setting& s) { sink->add(s); }));
            return [subscription] { subscription->cancel(); };
        });
}

QCoro::Task<void> MemorySettingsWriter::store(const QString& write,
                                              const std::function<void(Setting&)>& change) {
    Setting next = *row_;
    try {
        change(next);
    } catch (...) {
        return failed(std::current_exception());
    }
    next.updatedAt = QDateTime::currentDateTime();
    *row_ = next;
    writes_ << write;
    changes_.add(next);
    return completed();
}

QCoro::Task<void> MemorySettingsWriter::setThemeMode(const QString& mode) {
    return store(QStringLiteral("setThemeMode(%1)").arg(mode), [mode](Setting& s) { s.themeMode = mode; });
}

QCoro::Task<void> MemorySettingsWriter::setBusinessHours(int startHour, int endHour) {
    return store(QStringLiteral("setBusinessHours(%1, %2)").arg(startHour).arg(endHour), [=](Setting& s) {
        checkRange(startHour, 0, 23, "startHour");
        checkRange(endHour, 0, 23, "endHour");
        if (endHour < startHour)
            throw ArgumentError(QString::number(endHour), QStringLiteral("endHour"),
                                QStringLiteral("Must be greater than or equal to startHour"));
        s.businessDayStartHour = startHour;
        s.businessDayEndHour = endHour;
    });
}

QCoro::Task<void> MemorySettingsWriter::setWeeklyPlanningPromptWeekday(int weekday) {
    return store(QStringLiteral("setWeeklyPlanningPromptWeekday(%1)").arg(weekday), [weekday](Setting& s) {
        checkRange(weekday, 0, 7, "weekday");
        s.weeklyPlanningPromptWeekday = weekday;
    });
}

QCoro::Task<void> MemorySettingsWriter::setAwayDetectionEnabled(bool enabled) {
    return store(QStringLiteral("setAwayDetectionEnabled(%1)").arg(enabled ? "true" : "false"),
                 [enabled](Setting& s) { s.awayDetectionEnabled = enabled; });
}

QCoro::Task<void> MemorySettingsWriter::setAwayThresholdMinutes(int minutes) {
    return store(QStringLiteral("setAwayThresholdMinutes(%1)").arg(minutes), [minutes](Setting& s) {
        checkRange(minutes, 1, 120, "minutes");
        s.awayThresholdMinutes = minutes;
    });
}

} // namespace orvel
