// Where an attendance answer lives and which one shows, for single meetings, series occurrences,
// exceptions and all-day events.
#include "app/core/meetings/attendance.h"
#include "app/core/meetings/recurrence_expander.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

const QDateTime attendanceNine(QDate(2024, 1, 8), QTime(14, 0), Qt::UTC);

Meeting meeting(const QString& id, const QDateTime& start = attendanceNine) {
    Meeting m;
    m.id = id;
    m.title = id;
    m.startTime = start;
    m.endTime = start.addSecs(1800);
    return m;
}

Meeting seriesMaster(const QString& id) {
    Meeting m = meeting(id);
    m.recurrence = QStringLiteral("RRULE:FREQ=DAILY");
    return m;
}

} // namespace

TEST(Attendance, TargetAndShownAnswerPerKindOfMeeting) {
    const Meeting master = seriesMaster(QStringLiteral("s"));
    const auto occurrences =
        RecurrenceExpander::expand(master, {}, {attendanceNine, attendanceNine.addDays(2)});
    ASSERT_EQ(occurrences.size(), 2u);
    const Meeting& monday = occurrences[0];
    const Meeting& tuesday = occurrences[1];

    Meeting single = meeting(QStringLiteral("m"));
    single.attendanceIntent = AttendanceIntent::attended;
    Meeting exception = meeting(QStringLiteral("x"));
    exception.recurringMeetingId = master.id;
    exception.attendanceIntent = AttendanceIntent::notAttended;
    Meeting allDay = meeting(QStringLiteral("a"));
    allDay.isAllDay = true;
    allDay.attendanceIntent = AttendanceIntent::planned;
    const Meeting unanswered = meeting(QStringLiteral("u"));

    MeetingAttendance answered{master.id, monday.startTime.toLocalTime(), AttendanceIntent::planned,
                               attendanceNine};
    const OccurrenceAttendanceMap recorded = buildOccurrenceAttendanceMap({answered});
    const OccurrenceAttendanceMap inferred{
        {attendanceOccurrenceKey(master.id, tuesday.startTime), AttendanceIntent::notAttended},
        {attendanceOccurrenceKey(master.id, monday.startTime), AttendanceIntent::notAttended},
        {attendanceOccurrenceKey(unanswered.id, unanswered.startTime), AttendanceIntent::attended},
        {attendanceOccurrenceKey(single.id, single.startTime), AttendanceIntent::notAttended},
    };

    struct Case {
        const char* name;
        Meeting meeting;
        std::optional<AttendanceTarget> target;
        ResolvedAttendance shown;
    };
    const Case cases[] = {
        {"an all-day event takes no answer", allDay, std::nullopt, {}},
        {"an answered occurrence, per occurrence; the answer beats the suggestion",
         monday,
         AttendanceTarget{master.id, monday.startTime, true, AttendanceIntent::planned},
         {AttendanceIntent::planned, false}},
        {"the next occurrence has its own key: only a suggestion",
         tuesday,
         AttendanceTarget{master.id, tuesday.startTime, true, std::nullopt},
         {AttendanceIntent::notAttended, true}},
        {"a series master answers per occurrence too",
         master,
         AttendanceTarget{master.id, master.startTime, true, AttendanceIntent::planned},
         {AttendanceIntent::planned, false}},
        {"an exception keeps its answer on its own row",
         exception,
         AttendanceTarget{exception.id, exception.startTime, false, AttendanceIntent::notAttended},
         {AttendanceIntent::notAttended, false}},
        {"a single meeting's answer is on its row",
         single,
         AttendanceTarget{single.id, single.startTime, false, AttendanceIntent::attended},
         {AttendanceIntent::attended, false}},
        {"no answer: the suggestion, flagged",
         unanswered,
         AttendanceTarget{unanswered.id, unanswered.startTime, false, std::nullopt},
         {AttendanceIntent::attended, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(attendanceTargetFor(c.meeting, recorded), c.target) << c.name;
        EXPECT_EQ(resolveAttendance(c.meeting, recorded, inferred), c.shown) << c.name;
    }
    EXPECT_EQ(resolveAttendance(unanswered, recorded, {}), ResolvedAttendance{}) << "no suggestions at all";
}

TEST(Attendance, KeysAreWholeUtcSecondsAndLaterRowsWin) {
    const QDateTime start(QDate(2024, 1, 8), QTime(14, 0, 0, 999), Qt::UTC);
    EXPECT_EQ(attendanceOccurrenceKey(QStringLiteral("m1"), start), "m1@1704722400");
    EXPECT_EQ(attendanceOccurrenceKey(QStringLiteral("m1"), start.toOffsetFromUtc(-5 * 3600)),
              "m1@1704722400");
    const OccurrenceAttendanceMap map = buildOccurrenceAttendanceMap({
        {QStringLiteral("m1"), start, AttendanceIntent::planned, start},
        {QStringLiteral("m1"), start.addMSecs(-999), AttendanceIntent::attended, start},
    });
    EXPECT_EQ(map, (OccurrenceAttendanceMap{{QStringLiteral("m1@1704722400"), AttendanceIntent::attended}}));
}

TEST(Attendance, UncommittedMeetings) {
    Meeting tentative = meeting(QStringLiteral("t"));
    tentative.responseStatus = CalendarResponseStatus::tentative;
    tentative.attendanceIntent = AttendanceIntent::attended;
    Meeting declinedHere = meeting(QStringLiteral("n"));
    declinedHere.attendanceIntent = AttendanceIntent::notAttended;
    Meeting planned = meeting(QStringLiteral("p"));
    planned.attendanceIntent = AttendanceIntent::planned;
    const Meeting master = seriesMaster(QStringLiteral("s"));
    const OccurrenceAttendanceMap skipped{
        {attendanceOccurrenceKey(master.id, master.startTime), AttendanceIntent::notAttended}};

    EXPECT_TRUE(isUncommittedMeeting(tentative, {}));
    EXPECT_TRUE(isUncommittedMeeting(declinedHere, {}));
    EXPECT_TRUE(isUncommittedMeeting(master, skipped));
    EXPECT_FALSE(isUncommittedMeeting(master, {}));
    EXPECT_FALSE(isUncommittedMeeting(planned, {}));
    EXPECT_FALSE(isUncommittedMeeting(meeting(QStringLiteral("none")), {}))
        << "no answer counts as committed";
}
