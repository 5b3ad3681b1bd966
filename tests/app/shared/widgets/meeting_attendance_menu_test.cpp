// A meeting's attendance menu: which rows it shows, and what a choice writes and offers next.
#include "app/core/async/detached.h"
#include "app/shared/widgets/meeting_attendance_menu.h"
#include "tests/app/shared/widgets/meeting_fixture.h"

using namespace orvel;
using namespace orvel::test;

namespace {

using Intent = AttendanceIntent;

QStringList describe(const std::vector<AttendanceMenuEntry>& entries) {
    QStringList rows;
    for (const AttendanceMenuEntry& e : entries)
        rows << (e.dividerBefore ? QStringLiteral("— ") : QString()) + e.label +
                    (e.current ? QStringLiteral(" ✓") : QString());
    return rows;
}

class MeetingAttendanceMenuTest : public MeetingFixture {
protected:
    std::shared_ptr<RootNavigator> navigator = std::make_shared<RootNavigator>();
    QObject screen;
    bool done = false;

    QCoro::Task<void> run(AttendanceTarget target, bool past) {
        co_await showMeetingAttendanceMenu(navigator, container.read(meetingsDaoProvider), decline, target,
                                           QPointF(120, 80), past, &messenger, &screen);
        done = true;
    }

    // Opens the menu, checks it is shown at the pointer, and picks `choice` (none: dismisses it).
    void choose(const AttendanceTarget& target, bool past, const QVariant& choice) {
        done = false;
        runDetached(run(target, past), QStringLiteral("The attendance menu"));
        ASSERT_TRUE(waitUntil([&] { return navigator->count() == 1; }));
        const QVariantMap properties =
            navigator->data(navigator->index(0), RootNavigator::PropertiesRole).toMap();
        EXPECT_EQ(properties["x"].toReal(), 120);
        EXPECT_EQ(properties["y"].toReal(), 80);
        navigator->close(navigator->idOf(QString::fromLatin1(attendanceMenuName)), choice);
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }
};

} // namespace

TEST(AttendanceMenuEntries, IntentsForTheMomentThenClearOnlyWhenAnswered) {
    EXPECT_EQ(describe(attendanceMenuEntries(std::nullopt, false)),
              (QStringList{"Planning to attend", "Not planning to attend"}));
    EXPECT_EQ(describe(attendanceMenuEntries(Intent::planned, false)),
              (QStringList{"Planning to attend ✓", "Not planning to attend", "— Clear attendance"}));
    EXPECT_EQ(describe(attendanceMenuEntries(Intent::notAttended, true)),
              (QStringList{"Attended", "Didn't attend ✓", "— Clear attendance"}));
    // A planned answer left on a past meeting is not offered again, but can still be cleared.
    EXPECT_EQ(describe(attendanceMenuEntries(Intent::planned, true)),
              (QStringList{"Attended", "Didn't attend", "— Clear attendance"}));

    const QVariantMap first = attendanceMenuModel(attendanceMenuEntries(Intent::planned, false))[0].toMap();
    EXPECT_EQ(first["choice"], "planned");
    EXPECT_EQ(first["color"].value<QColor>(), QColor::fromRgb(0x246585));
    EXPECT_TRUE(first["current"].toBool());
}

TEST_F(MeetingAttendanceMenuTest, ChoicesWriteTheOccurrenceOrTheRow) {
    const Meeting single = addMeeting(QDate(2026, 3, 4));
    choose({single.id, single.startTime, false, std::nullopt}, false, QStringLiteral("planned"));
    EXPECT_EQ(await(meetings().getMeetingById(single.id))->attendanceIntent, Intent::planned);
    choose({single.id, single.startTime, false, Intent::planned}, false, QStringLiteral("clear"));
    EXPECT_EQ(await(meetings().getMeetingById(single.id))->attendanceIntent, std::nullopt);

    const Meeting series = addMeeting(
        QDate(2026, 2, 24), [](MeetingsCompanion& m) { m.recurrence = QStringLiteral("RRULE:FREQ=WEEKLY"); });
    const QDateTime occurrence = series.startTime.addDays(7);
    const auto answers = [&] { return await(meetings().watchOccurrenceAttendance().first()); };
    choose({series.id, occurrence, true, std::nullopt}, true, QStringLiteral("attended"));
    ASSERT_EQ(answers().size(), 1u);
    EXPECT_EQ(answers()[0].intent, Intent::attended);
    EXPECT_EQ(await(meetings().getMeetingById(series.id))->attendanceIntent, std::nullopt);
    choose({series.id, occurrence, true, Intent::attended}, true, QStringLiteral("clear"));
    EXPECT_TRUE(answers().empty());

    choose({single.id, single.startTime, false, std::nullopt}, false, QVariant()); // dismissed
    EXPECT_EQ(await(meetings().getMeetingById(single.id))->attendanceIntent, std::nullopt);
}

TEST_F(MeetingAttendanceMenuTest, NotPlanningBeforehandOffersTheDecline) {
    const Meeting series = addMeeting(
        QDate(2026, 3, 4), [](MeetingsCompanion& m) { m.recurrence = QStringLiteral("RRULE:FREQ=WEEKLY"); });
    const QDateTime occurrence = series.startTime.addDays(7);
    choose({series.id, occurrence, true, std::nullopt}, false, QStringLiteral("notAttended"));
    ASSERT_EQ(decline->offers.size(), 1u);
    EXPECT_EQ(decline->offers[0],
              (DeclineOfferRequest{series.id, true, occurrence, DeclineOfferWording::attendanceMenu}));

    const Meeting past = addMeeting(QDate(2026, 2, 24));
    choose({past.id, past.startTime, false, std::nullopt}, true, QStringLiteral("notAttended"));
    choose({series.id, occurrence, true, std::nullopt}, false, QStringLiteral("planned"));
    EXPECT_EQ(decline->offers.size(), 1u);
}

TEST_F(MeetingAttendanceMenuTest, AFailedWriteSaysWhyAndOffersNothing) {
    const Meeting meeting = addMeeting(QDate(2026, 3, 4));
    failMeetingWrites();
    choose({meeting.id, meeting.startTime, false, std::nullopt}, false, QStringLiteral("notAttended"));
    EXPECT_EQ(shownText(), "Couldn't save: the database refused the change.") << "a sentence, never SQL";
    EXPECT_TRUE(decline->offers.empty());
}
