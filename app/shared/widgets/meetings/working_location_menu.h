#pragma once

#include "app/core/meetings/day_marker.h"
#include "app/core/meetings/working_location.h"

#include <QDate>
#include <QDateTime>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class ProviderContainer;
class RootNavigator;
class SnackBarMessenger;
class WorkingLocationController;

// The menu's and the custom prompt's module and root-navigator names.
inline constexpr const char* workingLocationMenuModule = "Orvel.Widgets";
inline constexpr const char* workingLocationMenuName = "WorkingLocationMenu";
inline constexpr const char* workingLocationPromptName = "WorkingLocationPrompt";

// One row of the working-location menu.
struct WorkingLocationMenuEntry {
    QString choice; // "home", "office" or "custom"
    QString label;
    QString glyph;
    bool current = false;
    bool operator==(const WorkingLocationMenuEntry&) const = default;
};

// Home, Office and Custom…, the current location's type marked.
std::vector<WorkingLocationMenuEntry>
workingLocationMenuEntries(const std::optional<WorkingLocation>& current);
// The rows as the menu's QML reads them (choice, label, glyph, current).
QVariantList workingLocationMenuModel(const std::vector<WorkingLocationMenuEntry>& entries);
// The icon of a location's type, or the "not set" pin without one.
QString workingLocationGlyph(const std::optional<WorkingLocation>& location);

// What a failed write says: a refused write asks for the account to be reconnected, the controller's own
// refusals say theirs, anything else asks to try again.
QString workingLocationFailureMessage(const std::exception_ptr& error);

// What the menu needs of the app, and of the screen it opens over.
struct WorkingLocationMenuContext {
    std::shared_ptr<RootNavigator> navigator;
    std::shared_ptr<WorkingLocationController> locations;
    // The screen's messenger; nothing is shown without one.
    QPointer<SnackBarMessenger> messenger;
    // Once it is gone, the menu stops quietly.
    QPointer<QObject> screen;
    // Whether assistive navigation is on, read as a choice is applied: its messages then stay until
    // dismissed.
    std::function<bool()> accessibleNavigation;
};
// From the app's providers, for a screen and its messenger.
WorkingLocationMenuContext workingLocationMenuContext(ProviderContainer& container,
                                                      SnackBarMessenger* messenger, QObject* screen);

// Pops the menu up at `position` (screen coordinates) and sets the chosen location of the local `day`
// (a custom one after asking its name, pre-filled with the current custom name), saying how it went.
// `existingMeetingId` is the day's working-location entry, if any.
QCoro::Task<void> showWorkingLocationMenu(WorkingLocationMenuContext context,
                                          std::optional<WorkingLocation> current, QDate day, QPointF position,
                                          std::optional<QString> existingMeetingId);

// The menu for a day of the week or month view: the first working-location marker of the day gives the
// current location and its entry.
QCoro::Task<void> showWorkingLocationMenuForDay(WorkingLocationMenuContext context, QDateTime day,
                                                QPointF position, std::vector<DayMarker> markers);

} // namespace orvel
