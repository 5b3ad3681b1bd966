#pragma once

#include "app/core/meetings/attendance.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class DeclineOffer;
class MeetingsDao;
class RootNavigator;
class SnackBarMessenger;

// The menu's module and root-navigator name.
inline constexpr const char* attendanceMenuModule = "Orvel.Widgets";
inline constexpr const char* attendanceMenuName = "MeetingAttendanceMenu";

// One row of a meeting's attendance menu.
struct AttendanceMenuEntry {
    // The intent's stored name, or "clear".
    QString choice;
    QString label;
    QString glyph;
    // The intent's colour; none for "Clear attendance", which takes the palette's.
    std::optional<QColor> color;
    bool current = false;
    bool dividerBefore = false;
    bool operator==(const AttendanceMenuEntry&) const = default;
};

// The intents the meeting offers, then "Clear attendance" when one is set.
std::vector<AttendanceMenuEntry> attendanceMenuEntries(std::optional<AttendanceIntent> current, bool past);
// The rows as the menu's QML reads them (choice, label, glyph, color, current, dividerBefore).
QVariantList attendanceMenuModel(const std::vector<AttendanceMenuEntry>& entries);

// Pops the attendance menu up at `position` (window coordinates) and carries out the choice: the answer
// goes to the occurrence or the row as the target says; "Not planning to attend" before the meeting then
// hands it to the decline offer. A failed write says why on the messenger. Stops quietly once `screen`
// is gone.
QCoro::Task<void> showMeetingAttendanceMenu(std::shared_ptr<RootNavigator> navigator,
                                            std::shared_ptr<MeetingsDao> meetings,
                                            std::shared_ptr<DeclineOffer> declineOffer,
                                            AttendanceTarget target, QPointF position, bool past,
                                            QPointer<SnackBarMessenger> messenger, QPointer<QObject> screen);

} // namespace orvel
