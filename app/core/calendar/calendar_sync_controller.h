#pragma once

#include "app/core/state/provider.h"

#include <QString>
#include <optional>

namespace orvel {

enum class CalendarSyncActivity { idle, refreshingCalendars, syncing, failed };

// What calendar sync is doing, for the shell's avatar and failure pill and for the settings sheet.
struct CalendarSyncStatus {
    CalendarSyncActivity activity = CalendarSyncActivity::idle;
    std::optional<QString> message;

    bool operator==(const CalendarSyncStatus&) const = default;
};

// Holds the calendar sync status. Until calendar sync is built it stays idle.
class CalendarSyncController : public Notifier<CalendarSyncStatus> {
public:
    CalendarSyncStatus build() override { return {}; }
};

inline const NotifierProvider<CalendarSyncController> calendarSyncControllerProvider{
    "calendarSyncControllerProvider"};

} // namespace orvel
