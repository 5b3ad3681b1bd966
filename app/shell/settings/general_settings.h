#pragma once

#include "app/core/state/view_model.h"
#include "app/shared/widgets/dialogs/option_list_model.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// An hour of the day on the 12-hour clock: 0 → "12 am", 9 → "9 am", 12 → "12 pm", 17 → "5 pm".
QString formatHour(int hour);

struct BusinessHours {
    int startHour;
    int endHour;
    bool operator==(const BusinessHours&) const = default;
};

// Choosing a new start keeps the end unless it would fall before the start, where it moves up to it.
BusinessHours businessHoursForStart(int startHour, int currentEndHour);
// The start picker offers 0 to 23.
QList<int> startHourChoices();
// The end picker offers the start hour to 23.
QList<int> endHourChoices(int startHour);

// The plan-week picker: Sunday (7), Monday (1) … Saturday (6), then Never (0).
QList<int> planWeekdayChoices();
QString planWeekdayLabel(int weekday);

// The General pane: theme, business hours and the plan-the-week day, from the settings row (its
// defaults while the row is not there yet), and the writes the pane makes.
class GeneralSettingsModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString themeMode READ themeMode NOTIFY changed)
    Q_PROPERTY(int startHour READ startHour NOTIFY changed)
    Q_PROPERTY(int endHour READ endHour NOTIFY changed)
    Q_PROPERTY(int planWeekday READ planWeekday NOTIFY changed)
    Q_PROPERTY(orvel::OptionListModel* startHourOptions READ startHourOptions CONSTANT)
    Q_PROPERTY(orvel::OptionListModel* endHourOptions READ endHourOptions CONSTANT)
    Q_PROPERTY(orvel::OptionListModel* planWeekdayOptions READ planWeekdayOptions CONSTANT)
public:
    explicit GeneralSettingsModel(QObject* parent = nullptr);

    QString themeMode() const { return themeMode_; }
    int startHour() const { return hours_.startHour; }
    int endHour() const { return hours_.endHour; }
    int planWeekday() const { return planWeekday_; }
    OptionListModel* startHourOptions() const { return startHourOptions_; }
    OptionListModel* endHourOptions() const { return endHourOptions_; }
    OptionListModel* planWeekdayOptions() const { return planWeekdayOptions_; }

    // "light", "system" or "dark".
    Q_INVOKABLE void chooseTheme(const QString& mode);
    Q_INVOKABLE void chooseStartHour(int hour);
    Q_INVOKABLE void chooseEndHour(int hour);
    Q_INVOKABLE void choosePlanWeekday(int weekday);

signals:
    void changed();

protected:
    void bind(ProviderContainer& container) override;

private:
    void show(const QString& themeMode, BusinessHours hours, int planWeekday);

    QString themeMode_ = QStringLiteral("system");
    BusinessHours hours_{8, 17};
    int planWeekday_ = 1;
    OptionListModel* startHourOptions_;
    OptionListModel* endHourOptions_;
    OptionListModel* planWeekdayOptions_;
};

} // namespace orvel
