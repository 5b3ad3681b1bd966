#pragma once

#include "app/core/database/converters.h"

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

// How a meeting's attendance and calendar answer look on every surface that shows a meeting: the
// intent's colour, icon and words, which intents a meeting offers, and the outline of a block by its
// RSVP. Pure functions; the widgets in Orvel.Widgets draw them.

namespace orvel {

namespace AttendanceIntentDisplay {

QColor color(AttendanceIntent intent);
// The intent's icon glyph (Icons).
QString glyph(AttendanceIntent intent);
// The badge's short words: notAttended reads "Not planning" before the meeting and "Missed" after it.
QString badgeText(AttendanceIntent intent, bool past);
// The full words of chips and menu rows: notAttended reads "Didn't attend" once the meeting is past.
QString labelFor(AttendanceIntent intent, bool past);

} // namespace AttendanceIntentDisplay

// What can be said about a meeting: before it, planned or notAttended; after it, attended or
// notAttended.
std::vector<AttendanceIntent> offeredAttendanceIntents(bool past);

// The intent after tapping a chip: the selected one again clears it, another one replaces it.
std::optional<AttendanceIntent> tappedAttendanceIntent(std::optional<AttendanceIntent> current,
                                                       AttendanceIntent tapped);

// An intent by its stored name; none for anything else (the empty text included).
std::optional<AttendanceIntent> attendanceIntentNamed(const QString& name);

inline const QString inferredAttendanceTooltip =
    QStringLiteral("Orvel assumed this from recordings, notes and timers. Answer it to make it a record.");

// How a meeting block shows the user's answer on the calendar.
enum class RsvpTreatment { none, declined, tentative, needsAction };

RsvpTreatment rsvpTreatmentFor(std::optional<CalendarResponseStatus> status);
// The treatment's key ("declined-meeting-treatment", ...); empty for none.
QString rsvpTreatmentKey(RsvpTreatment treatment);

// The outline of a tentative or unanswered block, in logical pixels.
struct RsvpOutlineStyle {
    qreal dash = 0;
    qreal gap = 0;
    qreal strokeWidth = 0;
    bool roundCaps = false;
    bool operator==(const RsvpOutlineStyle&) const = default;
};
// Dashes for tentative, dots for needsAction; none for the rest.
std::optional<RsvpOutlineStyle> rsvpOutlineStyle(RsvpTreatment treatment);

// The outline's colour before its 80 % opacity: on a plain surface the block's own colour; on a
// coloured one white over a dark colour and black at alpha 221 over a light one.
QColor rsvpOutlineColor(const QColor& blockColor, bool onColoredSurface);

// "On 3 calendars".
QString calendarCountTooltip(int count);

} // namespace orvel
