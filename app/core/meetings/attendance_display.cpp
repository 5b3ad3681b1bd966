#include "app/core/meetings/attendance_display.h"

#include "app/core/theme/icons.h"
#include "app/core/theme/orvel_colors.h"

namespace orvel {

namespace AttendanceIntentDisplay {

QColor color(AttendanceIntent intent) {
    switch (intent) {
    case AttendanceIntent::planned:
        return QColor::fromRgba(0xFF246585);
    case AttendanceIntent::attended:
        return QColor::fromRgba(0xFF4A7B4C);
    case AttendanceIntent::notAttended:
        break;
    }
    return QColor::fromRgba(0xFFC8503C);
}

QString glyph(AttendanceIntent intent) {
    switch (intent) {
    case AttendanceIntent::planned:
        return Icons::attendancePlanned();
    case AttendanceIntent::attended:
        return Icons::attendanceAttended();
    case AttendanceIntent::notAttended:
        break;
    }
    return Icons::attendanceNotAttended();
}

QString badgeText(AttendanceIntent intent, bool past) {
    switch (intent) {
    case AttendanceIntent::planned:
        return QStringLiteral("Planning");
    case AttendanceIntent::attended:
        return QStringLiteral("Attended");
    case AttendanceIntent::notAttended:
        break;
    }
    return past ? QStringLiteral("Missed") : QStringLiteral("Not planning");
}

QString labelFor(AttendanceIntent intent, bool past) {
    switch (intent) {
    case AttendanceIntent::planned:
        return QStringLiteral("Planning to attend");
    case AttendanceIntent::attended:
        return QStringLiteral("Attended");
    case AttendanceIntent::notAttended:
        break;
    }
    return past ? QStringLiteral("Didn't attend") : QStringLiteral("Not planning to attend");
}

} // namespace AttendanceIntentDisplay

std::vector<AttendanceIntent> offeredAttendanceIntents(bool past) {
    if (past) return {AttendanceIntent::attended, AttendanceIntent::notAttended};
    return {AttendanceIntent::planned, AttendanceIntent::notAttended};
}

std::optional<AttendanceIntent> tappedAttendanceIntent(std::optional<AttendanceIntent> current,
                                                       AttendanceIntent tapped) {
    if (current == tapped) return std::nullopt;
    return tapped;
}

std::optional<AttendanceIntent> attendanceIntentNamed(const QString& name) {
    for (const AttendanceIntent intent :
         {AttendanceIntent::planned, AttendanceIntent::attended, AttendanceIntent::notAttended})
        if (enumName(intent) == name) return intent;
    return std::nullopt;
}

RsvpTreatment rsvpTreatmentFor(std::optional<CalendarResponseStatus> status) {
    if (!status) return RsvpTreatment::none;
    switch (*status) {
    case CalendarResponseStatus::declined:
        return RsvpTreatment::declined;
    case CalendarResponseStatus::tentative:
        return RsvpTreatment::tentative;
    case CalendarResponseStatus::needsAction:
        return RsvpTreatment::needsAction;
    case CalendarResponseStatus::accepted:
        break;
    }
    return RsvpTreatment::none;
}

QString rsvpTreatmentKey(RsvpTreatment treatment) {
    switch (treatment) {
    case RsvpTreatment::declined:
        return QStringLiteral("declined-meeting-treatment");
    case RsvpTreatment::tentative:
        return QStringLiteral("tentative-meeting-treatment");
    case RsvpTreatment::needsAction:
        return QStringLiteral("needsaction-meeting-treatment");
    case RsvpTreatment::none:
        break;
    }
    return {};
}

std::optional<RsvpOutlineStyle> rsvpOutlineStyle(RsvpTreatment treatment) {
    if (treatment == RsvpTreatment::tentative) return RsvpOutlineStyle{5, 3, 1.3, false};
    // Short dashes with round ends read as dots.
    if (treatment == RsvpTreatment::needsAction) return RsvpOutlineStyle{0.5, 4, 1.6, true};
    return std::nullopt;
}

QColor rsvpOutlineColor(const QColor& blockColor, bool onColoredSurface) {
    if (!onColoredSurface) return blockColor;
    return isDarkColor(blockColor) ? QColor(Qt::white) : QColor::fromRgba(0xDD000000);
}

QString calendarCountTooltip(int count) {
    return QStringLiteral("On %1 calendars").arg(count);
}

} // namespace orvel
