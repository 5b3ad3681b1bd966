#pragma once

#include "app/core/async/stream.h"
#include "app/core/database/tables/settings.h"
#include "app/core/database/theme_mode.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

class AppDatabase;

// The settings as readers see them before anything was saved: every column at its default, created_at
// and updated_at both now.
Setting defaultSettings();

// Refuses a value outside first..last with ArgumentError naming the argument: "Must be first through
// last". For the checks of settings writers.
void checkSettingRange(int value, int first, int last, const char* name);

// The only reader and writer of the settings row "app". Every writer stores only its own columns and
// updated_at, creating the row on the first write; a value out of range raises ArgumentError (with the
// argument's name and "Must be a through b") through the returned task, and nothing is written.
//
// The writers here are those of the General pane; each feature keeps the writers of its own settings
// beside it (<feature>_settings.h), built on update().
class SettingsDao {
public:
    explicit SettingsDao(AppDatabase& db);

    // The row, or the defaults while there is none; re-emits whenever the settings change. Every call
    // gives the same live query, so a screen opened while the app listens starts from the latest row
    // without a trip to the database thread. Call on the UI thread.
    Stream<Setting> watchSettings() const;
    // The row, or the defaults while there is none, read once.
    QCoro::Task<Setting> getSettings() const;

    // Upserts row "app" with the present columns of `changes` and a fresh updated_at. `check` runs first,
    // in the same job, so a refusal reaches the caller through the task and nothing is written.
    QCoro::Task<void> update(SettingsCompanion changes, std::function<void()> check = {}) const;
    // Reads the stored row (none while there is none) and writes what `decide` returns from it (none:
    // nothing), in one transaction. `decide` runs on the database worker.
    QCoro::Task<void> updateFromStored(
        std::function<std::optional<SettingsCompanion>(const std::optional<Setting>&)> decide) const;

    // Hours 0 to 23, the end not before the start; checked start, end, then their order.
    QCoro::Task<void> setBusinessHours(int startHour, int endHour) const;
    QCoro::Task<void> setThemeMode(ThemeMode mode) const;
    QCoro::Task<void> setWeeklyPlanningPromptWeekday(int weekday) const; // 0 never, 1 Monday to 7 Sunday

private:
    AppDatabase& db_;
    mutable Stream<Setting> settings_;
};

} // namespace orvel
