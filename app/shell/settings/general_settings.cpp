#include "app/shell/settings/general_settings.h"

#include "app/core/async/detached.h"
#include "app/core/database/database_provider.h"

#include <algorithm>

namespace orvel {

QString formatHour(int hour) {
    const int clock = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
    return QStringLiteral("%1 %2").arg(clock).arg(hour < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

BusinessHours businessHoursForStart(int startHour, int currentEndHour) {
    return {startHour, std::max(currentEndHour, startHour)};
}

QList<int> startHourChoices() {
    return endHourChoices(0);
}

QList<int> endHourChoices(int startHour) {
    QList<int> hours;
    for (int hour = std::clamp(startHour, 0, 23); hour <= 23; ++hour)
        hours << hour;
    return hours;
}

QList<int> planWeekdayChoices() {
    return {7, 1, 2, 3, 4, 5, 6, 0};
}

QString planWeekdayLabel(int weekday) {
    static const QStringList names{QStringLiteral("Never"),    QStringLiteral("Monday"),
                                   QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"),
                                   QStringLiteral("Thursday"), QStringLiteral("Friday"),
                                   QStringLiteral("Saturday"), QStringLiteral("Sunday")};
    return names.value(weekday);
}

namespace {

QList<OptionListModel::Option> hourOptions(const QList<int>& hours) {
    QList<OptionListModel::Option> options;
    for (int hour : hours)
        options.push_back({hour, formatHour(hour)});
    return options;
}

} // namespace

GeneralSettingsModel::GeneralSettingsModel(QObject* parent)
    : ViewModel(parent), startHourOptions_(new OptionListModel(this)),
      endHourOptions_(new OptionListModel(this)), planWeekdayOptions_(new OptionListModel(this)) {
    startHourOptions_->setOptions(hourOptions(startHourChoices()));
    endHourOptions_->setOptions(hourOptions(endHourChoices(hours_.startHour)));
    QList<OptionListModel::Option> weekdays;
    for (int weekday : planWeekdayChoices())
        weekdays.push_back({weekday, planWeekdayLabel(weekday)});
    planWeekdayOptions_->setOptions(weekdays);
}

void GeneralSettingsModel::bind(ProviderContainer&) {
    watch(settingsProvider, [this](const AsyncValue<Setting>& settings) {
        // The defaults stand while the row has not arrived.
        const Setting* row = settings.valueOrNull();
        if (!row) return;
        show(row->themeMode, {int(row->businessDayStartHour), int(row->businessDayEndHour)},
             int(row->weeklyPlanningPromptWeekday));
    });
}

void GeneralSettingsModel::show(const QString& themeMode, BusinessHours hours, int planWeekday) {
    if (themeMode == themeMode_ && hours == hours_ && planWeekday == planWeekday_) return;
    themeMode_ = themeMode;
    hours_ = hours;
    planWeekday_ = planWeekday;
    endHourOptions_->setOptions(hourOptions(endHourChoices(hours_.startHour)));
    emit changed();
}

void GeneralSettingsModel::chooseTheme(const QString& mode) {
    runDetached(container().read(settingsDaoProvider)->setThemeMode(themeModeFromName(mode)),
                QStringLiteral("Saving the theme"));
}

void GeneralSettingsModel::chooseStartHour(int hour) {
    const BusinessHours next = businessHoursForStart(hour, hours_.endHour);
    runDetached(container().read(settingsDaoProvider)->setBusinessHours(next.startHour, next.endHour),
                QStringLiteral("Saving the business hours"));
}

void GeneralSettingsModel::chooseEndHour(int hour) {
    runDetached(container().read(settingsDaoProvider)->setBusinessHours(hours_.startHour, hour),
                QStringLiteral("Saving the business hours"));
}

void GeneralSettingsModel::choosePlanWeekday(int weekday) {
    runDetached(container().read(settingsDaoProvider)->setWeeklyPlanningPromptWeekday(weekday),
                QStringLiteral("Saving the plan-the-week day"));
}

} // namespace orvel
