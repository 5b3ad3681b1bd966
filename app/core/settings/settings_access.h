#pragma once

// Stand-in for the settings data-access object while it is being built: the settings row as a live
// value and the writes that the theme and the settings screens make. Once SettingsDao and
// settingsProvider exist, settingsRowProvider becomes settingsProvider and the writer SettingsDao.

#include "app/core/async/stream.h"
#include "app/core/database/tables/settings.h"
#include "app/core/state/provider.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel {

// The writes the settings screens make. Each completes when the row is stored.
class SettingsWriter {
public:
    virtual ~SettingsWriter() = default;
    virtual Stream<Setting> watchSettings() = 0;
    // "system", "light" or "dark".
    virtual QCoro::Task<void> setThemeMode(const QString& mode) = 0;
    virtual QCoro::Task<void> setBusinessHours(int startHour, int endHour) = 0;
    virtual QCoro::Task<void> setWeeklyPlanningPromptWeekday(int weekday) = 0;
    virtual QCoro::Task<void> setAwayDetectionEnabled(bool enabled) = 0;
    virtual QCoro::Task<void> setAwayThresholdMinutes(int minutes) = 0;
};

// The row readers see before anything was saved.
Setting initialSettings();

// Holds the row in memory for the run.
class MemorySettingsWriter final : public SettingsWriter {
public:
    MemorySettingsWriter();
    Stream<Setting> watchSettings() override;
    QCoro::Task<void> setThemeMode(const QString& mode) override;
    QCoro::Task<void> setBusinessHours(int startHour, int endHour) override;
    QCoro::Task<void> setWeeklyPlanningPromptWeekday(int weekday) override;
    QCoro::Task<void> setAwayDetectionEnabled(bool enabled) override;
    QCoro::Task<void> setAwayThresholdMinutes(int minutes) override;

    const Setting& row() const { return *row_; }
    // Every write, in order, as "name(arguments)".
    const QStringList& writes() const { return writes_; }

private:
    QCoro::Task<void> store(const QString& write, const std::function<void(Setting&)>& change);

    std::shared_ptr<Setting> row_;
    StreamController<Setting> changes_;
    QStringList writes_;
};

inline const Provider<std::shared_ptr<SettingsWriter>> settingsWriterProvider{
    "settingsWriterProvider",
    [](Ref&) -> std::shared_ptr<SettingsWriter> { return std::make_shared<MemorySettingsWriter>(); }};

// The live settings row.
inline const StreamProvider<Setting> settingsRowProvider{
    "settingsRowProvider", [](Ref& ref) { return ref.watch(settingsWriterProvider)->watchSettings(); }};

} // namespace orvel
