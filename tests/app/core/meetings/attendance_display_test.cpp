// How attendance and calendar answers read on a meeting: the intent table, the offered intents, chip
// taps, the RSVP outline and the merged-calendar badge.
#include "app/core/meetings/attendance_display.h"
#include "app/core/theme/orvel_colors.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

using Intent = AttendanceIntent;
namespace Display = AttendanceIntentDisplay;

} // namespace

TEST(AttendanceDisplay, WordsAndColoursOfEachIntentBeforeAndAfterTheMeeting) {
    struct Row {
        Intent intent;
        bool past;
        QString badge;
        QString label;
        QRgb color;
    };
    const Row rows[] = {
        {Intent::planned, false, "Planning", "Planning to attend", 0xFF246585},
        {Intent::attended, true, "Attended", "Attended", 0xFF4A7B4C},
        {Intent::notAttended, false, "Not planning", "Not planning to attend", 0xFFC8503C},
        {Intent::notAttended, true, "Missed", "Didn't attend", 0xFFC8503C},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(enumName(row.intent).toStdString() + (row.past ? " past" : " future"));
        EXPECT_EQ(Display::badgeText(row.intent, row.past), row.badge);
        EXPECT_EQ(Display::labelFor(row.intent, row.past), row.label);
        EXPECT_EQ(Display::color(row.intent).rgba(), row.color);
        EXPECT_FALSE(Display::glyph(row.intent).isEmpty());
    }
}

TEST(AttendanceDisplay, OffersPlannedOnlyBeforeAndAttendedOnlyAfter) {
    EXPECT_EQ(offeredAttendanceIntents(false), (std::vector{Intent::planned, Intent::notAttended}));
    EXPECT_EQ(offeredAttendanceIntents(true), (std::vector{Intent::attended, Intent::notAttended}));
}

TEST(AttendanceDisplay, TappingTheSelectedChipClearsAndAnotherReplaces) {
    EXPECT_EQ(tappedAttendanceIntent(Intent::planned, Intent::planned), std::nullopt);
    EXPECT_EQ(tappedAttendanceIntent(Intent::planned, Intent::notAttended), Intent::notAttended);
    EXPECT_EQ(tappedAttendanceIntent(std::nullopt, Intent::attended), Intent::attended);
    EXPECT_EQ(attendanceIntentNamed(QStringLiteral("notAttended")), Intent::notAttended);
    EXPECT_EQ(attendanceIntentNamed(QString()), std::nullopt);
    EXPECT_EQ(inferredAttendanceTooltip,
              "Orvel assumed this from recordings, notes and timers. Answer it to make it a record.");
}

TEST(AttendanceDisplay, TreatmentByResponseStatus) {
    using S = CalendarResponseStatus;
    EXPECT_EQ(rsvpTreatmentKey(rsvpTreatmentFor(S::declined)), "declined-meeting-treatment");
    EXPECT_EQ(rsvpTreatmentKey(rsvpTreatmentFor(S::tentative)), "tentative-meeting-treatment");
    EXPECT_EQ(rsvpTreatmentKey(rsvpTreatmentFor(S::needsAction)), "needsaction-meeting-treatment");
    EXPECT_EQ(rsvpTreatmentFor(S::accepted), RsvpTreatment::none);
    EXPECT_EQ(rsvpTreatmentFor(std::nullopt), RsvpTreatment::none);

    EXPECT_EQ(rsvpOutlineStyle(RsvpTreatment::tentative), (RsvpOutlineStyle{5, 3, 1.3, false}));
    EXPECT_EQ(rsvpOutlineStyle(RsvpTreatment::needsAction), (RsvpOutlineStyle{0.5, 4, 1.6, true}));
    EXPECT_EQ(rsvpOutlineStyle(RsvpTreatment::declined), std::nullopt);
}

TEST(AttendanceDisplay, OutlineIsTheBlockColourOnPlainSurfacesAndContrastsOnColouredOnes) {
    const QColor navy = QColor::fromRgb(0x246585);
    const QColor butter = QColor::fromRgb(0xF6E8D0);
    EXPECT_EQ(rsvpOutlineColor(navy, false), navy);
    EXPECT_EQ(rsvpOutlineColor(butter, false), butter);
    EXPECT_EQ(rsvpOutlineColor(navy, true), QColor(Qt::white));
    EXPECT_EQ(rsvpOutlineColor(butter, true).rgba(), 0xDD000000u);
    // Either side of the line: mid grey (luminance ~0.22) is dark, a lighter grey (~0.35) is light.
    EXPECT_TRUE(isDarkColor(QColor::fromRgb(0x808080)));
    EXPECT_FALSE(isDarkColor(QColor::fromRgb(0xA0A0A0)));
}

TEST(AttendanceDisplay, CalendarCountTooltip) {
    EXPECT_EQ(calendarCountTooltip(3), "On 3 calendars");
}
