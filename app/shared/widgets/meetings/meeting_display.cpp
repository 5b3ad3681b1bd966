#include "app/shared/widgets/meetings/meeting_display.h"

#include "app/core/meetings/attendance_display.h"

namespace orvel {

namespace {

std::optional<CalendarResponseStatus> statusNamed(const QString& name) {
    for (const CalendarResponseStatus status :
         {CalendarResponseStatus::needsAction, CalendarResponseStatus::accepted,
          CalendarResponseStatus::tentative, CalendarResponseStatus::declined})
        if (enumName(status) == name) return status;
    return std::nullopt;
}

} // namespace

QString MeetingDisplay::inferredTooltip() {
    return inferredAttendanceTooltip;
}

QString MeetingDisplay::badgeText(const QString& intent, bool past) {
    const auto named = attendanceIntentNamed(intent);
    return named ? AttendanceIntentDisplay::badgeText(*named, past) : QString();
}

QString MeetingDisplay::label(const QString& intent, bool past) {
    const auto named = attendanceIntentNamed(intent);
    return named ? AttendanceIntentDisplay::labelFor(*named, past) : QString();
}

QColor MeetingDisplay::color(const QString& intent) {
    const auto named = attendanceIntentNamed(intent);
    return named ? AttendanceIntentDisplay::color(*named) : QColor();
}

QString MeetingDisplay::glyph(const QString& intent) {
    const auto named = attendanceIntentNamed(intent);
    return named ? AttendanceIntentDisplay::glyph(*named) : QString();
}

QStringList MeetingDisplay::offered(bool past) {
    QStringList names;
    for (const AttendanceIntent intent : offeredAttendanceIntents(past))
        names << enumName(intent);
    return names;
}

QString MeetingDisplay::tapped(const QString& current, const QString& intent) {
    const auto named = attendanceIntentNamed(intent);
    if (!named) return current;
    const auto next = tappedAttendanceIntent(attendanceIntentNamed(current), *named);
    return next ? enumName(*next) : QString();
}

QString MeetingDisplay::treatmentKey(const QString& responseStatus) {
    return rsvpTreatmentKey(rsvpTreatmentFor(statusNamed(responseStatus)));
}

QVariantMap MeetingDisplay::outlineStyle(const QString& responseStatus) {
    const auto style = rsvpOutlineStyle(rsvpTreatmentFor(statusNamed(responseStatus)));
    if (!style) return {};
    return {{QStringLiteral("dash"), style->dash},
            {QStringLiteral("gap"), style->gap},
            {QStringLiteral("strokeWidth"), style->strokeWidth},
            {QStringLiteral("roundCaps"), style->roundCaps}};
}

QColor MeetingDisplay::outlineColor(const QColor& blockColor, bool onColoredSurface) {
    return rsvpOutlineColor(blockColor, onColoredSurface);
}

QString MeetingDisplay::calendarCountTooltip(int count) {
    return orvel::calendarCountTooltip(count);
}

} // namespace orvel
