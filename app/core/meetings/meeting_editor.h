#pragma once

// Opening the meeting editor from any screen, and the rules of what it shows. The dialog is a shared
// widget shown on the root navigator by its name; every surface that lists meetings opens it here.

#include "app/core/database/converters.h"
#include "app/core/database/tables/meetings.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

class MeetingsDao;
class RootNavigator;

// The dialog's name on the root navigator; the shell owns the intent "meeting/edit".
inline constexpr const char* meetingEditorName = "MeetingEditorDialog";

// The properties the dialog opens with: the row ("meeting") and, for one occurrence of a series, its
// start ("occurrenceStart").
QVariantMap meetingEditorProperties(const Meeting& meeting, const std::optional<QDateTime>& occurrenceStart);
// The row a dialog was opened on, or none.
std::optional<Meeting> meetingFromDialogProperty(const QVariant& value);

// Reads the meeting and shows the editor for it (for that occurrence when a start is given); completes
// when the dialog closes. A meeting that is gone shows nothing.
QCoro::Task<void> showMeetingEditorById(std::shared_ptr<RootNavigator> navigator,
                                        std::shared_ptr<MeetingsDao> meetings, QString meetingId,
                                        std::optional<QDateTime> occurrenceStart = std::nullopt);

// The meeting has ended by `now`.
bool isPastMeeting(const Meeting& meeting, const QDateTime& now);
// Attendance is answered on the row: not all-day and no series row (a series is answered per
// occurrence, from the attendance menu).
bool meetingAttendanceSupported(const Meeting& meeting);
// A standard event that is not cancelled can be recorded.
bool meetingRecordingSupported(const Meeting& meeting);
// Where the project lives: an exception row's series row, else the row itself.
QString meetingProjectRowId(const Meeting& meeting);

// "All day · Tue, Mar 4", or "Tue, Mar 4 · 9:00 AM – 10:00 AM" in local time.
QString meetingTimeText(const Meeting& meeting);

// The attendees column (JSON) as one line: each entry's trimmed display name, else its trimmed e-mail,
// once each, joined by ", ". Anything but a list reads as no one.
QString meetingAttendeesText(const std::optional<QString>& attendeesJson);

// "This meeting is on 2 of your connected calendars. Orvel shows and counts it once."
QString meetingCalendarsText(int count);

// The Google Calendar page of one occurrence: the link with "eid" set to the Base64 of the event id,
// "_", the occurrence's start ("yyyyMMdd" of its day for an all-day event, else "yyyyMMdd'T'HHmmss'Z'"
// in UTC), a space and the account's e-mail (empty when unknown). A link that does not parse is kept.
QString occurrenceCalendarUrl(const QString& calendarUrl, const QString& externalEventId,
                              const QDateTime& occurrenceStart, bool allDay,
                              const std::optional<QString>& accountEmail);

// A calendar copy's answer as a chip: "Going", "Maybe", "Declined" or "No response" (no colour of its
// own: the palette's muted one).
struct RsvpChip {
    QString text;
    std::optional<QColor> color;
    bool operator==(const RsvpChip&) const = default;
};
RsvpChip rsvpChipFor(std::optional<CalendarResponseStatus> status);

} // namespace orvel
