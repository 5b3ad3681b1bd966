#include "app/core/database/argument_error.h"
#include "app/core/database/tables/notes.h"
#include "app/core/time/meeting_time.h"
#include "tests/support/calendar_test_fixture.h"

#include <QSet>
#include <algorithm>

using namespace orvel;
using namespace std::chrono_literals;
using test::await;
using test::local;

namespace {

class MeetingsDaoTest : public test::CalendarDaoTest {
protected:
    QStringList titles(const std::vector<MeetingWithProject>& rows) {
        QStringList out;
        for (const auto& r : rows)
            out << r.meeting.title;
        return out;
    }
    QStringList today(const QDateTime& day) {
        return titles(await(meetings().watchTodayWithProject(day).first()));
    }
    qint64 meetingCount() { return f_.count(QStringLiteral("meetings")); }
};

} // namespace

TEST_F(MeetingsDaoTest, DayWindow_HoldsWhatOverlapsLocalMidnightToExactly24HoursLater) {
    struct Case {
        const char* title;
        QDateTime start;
        QDateTime end;
        bool onJan15;
        bool onMar9; // a 23-hour day: the window runs to 01:00 on the 10th
    };
    const Case cases[] = {
        {"ends at the midnight that starts the day", local(2025, 1, 14, 23), local(2025, 1, 15), false,
         false},
        {"starts at the midnight that ends the day", local(2025, 1, 16), local(2025, 1, 16, 1), false, false},
        {"ends a second into the day", local(2025, 1, 14, 23), local(2025, 1, 15, 0, 0, 1), true, false},
        {"starts a second before the day ends", local(2025, 1, 15, 23, 59, 59), local(2025, 1, 16, 1), true,
         false},
        {"spans the whole day", local(2025, 1, 14, 22), local(2025, 1, 16, 2), true, false},
        {"spans several days", local(2025, 1, 1), local(2025, 3, 31), true, true},
        {"morning", local(2025, 1, 15, 9), local(2025, 1, 15, 10), true, false},
        {"after midnight of the short day", local(2025, 3, 10, 0, 30), local(2025, 3, 10, 0, 45), false,
         true},
        {"at one after the short day", local(2025, 3, 10, 1), local(2025, 3, 10, 2), false, false},
    };
    for (const auto& c : cases)
        add(MeetingsCompanion::insert(c.title, c.start, c.end));

    QStringList onJan15, onMar9;
    for (const auto& c : cases) {
        if (c.onJan15) onJan15 << c.title;
        if (c.onMar9) onMar9 << c.title;
    }
    // Whatever time of day names the day; a UTC value names its UTC date.
    const QStringList jan15 = today(local(2025, 1, 15, 18));
    EXPECT_EQ(QSet<QString>(jan15.begin(), jan15.end()), QSet<QString>(onJan15.begin(), onJan15.end()));
    const QStringList mar9 = today(QDateTime(QDate(2025, 3, 9), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(QSet<QString>(mar9.begin(), mar9.end()), QSet<QString>(onMar9.begin(), onMar9.end()));

    // Ordered by start, times handed back as UTC for the same instants.
    const auto rows = await(meetings().watchTodayWithProject(local(2025, 1, 15)).first());
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.front().meeting.title, "spans several days");
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(rows[i - 1].meeting.startTime, rows[i].meeting.startTime);
    for (const auto& r : rows) {
        EXPECT_EQ(r.meeting.startTime.timeSpec(), Qt::UTC) << r.meeting.title.toStdString();
        EXPECT_EQ(r.meeting.endTime.timeSpec(), Qt::UTC) << r.meeting.title.toStdString();
    }
}

TEST_F(MeetingsDaoTest, StartAndEndAreStoredAndReturnedAsUtcInstants) {
    // 09:30 in New York in July is 13:30 UTC (daylight time).
    const QDateTime start = local(2025, 7, 1, 9, 30);
    const QString id = add(MeetingsCompanion::insert("Planning", start, start.addSecs(3600)));

    const auto stored = f_.run([&](SqlConnection& c) {
        return c.querySingle("SELECT start_time AS s FROM meetings WHERE id = ?", {id}).integer(u"s");
    });
    EXPECT_EQ(stored, QDateTime(QDate(2025, 7, 1), QTime(13, 30), Qt::UTC).toSecsSinceEpoch());

    const auto read = meeting(id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->startTime.timeSpec(), Qt::UTC);
    EXPECT_EQ(read->startTime.time(), QTime(13, 30));
    EXPECT_EQ(read->startTime, start);
    EXPECT_EQ(MeetingTime::displayTimedInstant(read->startTime).time(), QTime(9, 30));

    // A range given in local time finds it; one ending at its start does not.
    const auto found =
        await(meetings().watchInRangeWithProject(local(2025, 7, 1, 9), local(2025, 7, 1, 10)).first());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().meeting.endTime.timeSpec(), Qt::UTC);
    EXPECT_TRUE(await(meetings().watchInRangeWithProject(local(2025, 7, 1, 8), start).first()).empty());
}

TEST_F(MeetingsDaoTest, SeriesMastersAndExceptionsStayOutOfRangeReads) {
    const auto work = calendar("work", "Work");
    const QDateTime nine = local(2025, 1, 15, 9);
    auto master = mirror(work.id, "series", nine, nine.addSecs(1800), "Standup series");
    master.recurrence = QStringLiteral("RRULE:FREQ=DAILY");
    const QString masterId = add(master);
    auto moved = mirror(work.id, "series_20250115", nine.addSecs(3600), nine.addSecs(5400), "Moved standup");
    moved.recurringMeetingId = masterId;
    moved.originalStartTime = nine;
    add(moved);
    add(mirror(work.id, "single", nine, nine.addSecs(600), "Single"));

    EXPECT_EQ(today(nine), QStringList{"Single"});
    EXPECT_EQ(titles(await(meetings().watchInRangeWithProject(nine.addDays(-1), nine.addDays(1)).first())),
              QStringList{"Single"});
    EXPECT_EQ(titles(await(meetings().watchRecurringMastersWithProject().first())),
              QStringList{"Standup series"});
    EXPECT_EQ(titles(await(meetings().watchRecurringExceptionsWithProject().first())),
              QStringList{"Moved standup"});

    // Exceptions come back as stored: the same instants, in UTC.
    const auto exceptions = await(meetings().getExceptionsForMaster(masterId));
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_EQ(exceptions.front().startTime.timeSpec(), Qt::UTC);
    EXPECT_EQ(exceptions.front().originalStartTime, nine);
}

TEST_F(MeetingsDaoTest, ADisabledCalendarHidesItsMirrorsFromEveryScheduleAndCopyQuery) {
    const auto work = calendar("work", "Work");
    const QDateTime nine = local(2025, 1, 15, 9);
    auto single = mirror(work.id, "e1", nine, nine.addSecs(1800), "Mirrored");
    single.iCalUid = QStringLiteral("uid-1");
    const QString mirroredId = add(single);
    auto master = mirror(work.id, "series", nine, nine.addSecs(1800), "Series");
    master.recurrence = QStringLiteral("RRULE:FREQ=DAILY");
    const QString masterId = add(master);
    auto exception = mirror(work.id, "series_1", nine, nine.addSecs(1800), "Exception");
    exception.recurringMeetingId = masterId;
    add(exception);
    add(MeetingsCompanion::insert("Native", nine, nine.addSecs(600)));

    test::LiveValues heard(meetings().watchTodayWithProject(nine));
    ASSERT_TRUE(heard.waitFor(1));
    EXPECT_EQ(titles(heard.last()), (QStringList{"Mirrored", "Native"}));

    // The flag alone hides them: rows an older sync left behind stay out too.
    f_.run([&](SqlConnection& c) { c.execute("UPDATE calendar_subscriptions SET enabled = 0"); });
    ASSERT_TRUE(heard.waitFor(2)) << "the schedule did not follow the calendar";
    EXPECT_EQ(titles(heard.last()), QStringList{"Native"});
    EXPECT_TRUE(await(meetings().watchRecurringMastersWithProject().first()).empty());
    EXPECT_TRUE(await(meetings().watchRecurringExceptionsWithProject().first()).empty());
    EXPECT_FALSE(await(meetings().getMeetingCalendarCopyById(mirroredId)));
    EXPECT_TRUE(await(meetings().getMeetingCopiesByICalUid(QStringLiteral("uid-1"))).empty());
    // Single-meeting reads by id are not schedule reads.
    EXPECT_TRUE(meeting(mirroredId));
}

TEST_F(MeetingsDaoTest, ScheduleRowsCarryTheProjectAndTheCalendarsOptionalDefault) {
    const auto work = calendar("work", "Work");
    await(subscriptions().setOptionalAttendanceDefault(work.id, true));
    const QString projectId = genId();
    f_.run([&](SqlConnection& c) {
        auto p = ProjectsCompanion::insert("Orvel");
        p.id = projectId;
        c.insert(f_.db->projects(), p);
    });
    const QDateTime nine = local(2025, 1, 15, 9);
    const QString mirroredId = add(mirror(work.id, "e1", nine, nine.addSecs(1800), "Mirrored"));
    const QString nativeId = add(MeetingsCompanion::insert("Native", nine.addSecs(3600), nine.addSecs(4000)));
    EXPECT_EQ(await(meetings().setMeetingProject(nativeId, projectId)), 1);

    const auto rows = await(meetings().watchTodayWithProject(nine).first());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].meeting.id, mirroredId);
    EXPECT_FALSE(rows[0].project);
    EXPECT_TRUE(rows[0].optionalAttendanceDefault);
    EXPECT_EQ(rows[1].meeting.id, nativeId);
    ASSERT_TRUE(rows[1].project);
    EXPECT_EQ(rows[1].project->name, "Orvel");
    EXPECT_FALSE(rows[1].optionalAttendanceDefault);

    EXPECT_EQ(await(meetings().getProjectForMeeting(nativeId))->id, projectId);
    EXPECT_FALSE(await(meetings().getProjectForMeeting(mirroredId)));
    EXPECT_FALSE(await(meetings().getProjectForMeeting("missing")));
}

TEST_F(MeetingsDaoTest, CalendarCopiesComeWithTheirCalendarAndAccountSortedByCalendarName) {
    const auto work = calendar("work", "Work");
    const auto team = calendar("team", "Apollo team");
    const QDateTime nine = local(2025, 1, 15, 9);
    QString workCopy;
    for (const auto& sub : {work, team}) {
        auto m = mirror(sub.id, "e-" + sub.externalId, nine, nine.addSecs(1800), "Review");
        m.iCalUid = QStringLiteral("uid-1");
        const QString id = add(m);
        if (sub.id == work.id) workCopy = id;
    }
    auto instance = mirror(work.id, "instance", nine, nine.addSecs(1800), "Instance");
    instance.iCalUid = QStringLiteral("uid-1");
    instance.recurringMeetingId = workCopy;
    add(instance);
    auto native = MeetingsCompanion::insert("Native", nine, nine.addSecs(60));
    native.iCalUid = QStringLiteral("uid-1");
    const QString nativeId = add(native);

    const auto copies = await(meetings().getMeetingCopiesByICalUid(QStringLiteral("uid-1")));
    ASSERT_EQ(copies.size(), 3u);
    // A meeting of no calendar sorts first (its calendar name is NULL).
    EXPECT_EQ(copies[0].meeting.id, nativeId);
    EXPECT_FALSE(copies[0].subscription);
    EXPECT_FALSE(copies[0].account);
    EXPECT_EQ(copies[1].subscription->displayName, "Apollo team");
    EXPECT_EQ(copies[2].subscription->displayName, "Work");
    EXPECT_EQ(copies[2].account->email, "me@example.com");
    EXPECT_EQ(copies[2].meeting.startTime.timeSpec(), Qt::UTC);

    EXPECT_TRUE(await(meetings().getMeetingCopiesByICalUid(std::nullopt)).empty());
    EXPECT_TRUE(await(meetings().getMeetingCopiesByICalUid(QString())).empty());

    const auto copy = await(meetings().getMeetingCalendarCopyById(workCopy));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->subscription->id, work.id);
    EXPECT_FALSE(await(meetings().getMeetingCalendarCopyById("missing")));
}

TEST_F(MeetingsDaoTest, UpsertingAGoogleMirrorTwiceKeepsItsIdAndUntouchedColumns) {
    const auto work = calendar("work", "Work");
    const QDateTime nine = local(2025, 1, 15, 9);
    auto first = mirror(work.id, "evt", nine, nine.addSecs(1800), "Draft title");
    first.location = QStringLiteral("Room 4");
    EXPECT_GT(await(meetings().upsertGoogleMirror(first)), 0);
    const auto id = await(meetings().findGoogleMirrorId(work.id, "evt"));
    ASSERT_TRUE(id);
    const QDateTime createdAt = meeting(*id)->createdAt;

    clock_.advance(5min);
    auto second = mirror(work.id, "evt", nine.addSecs(600), nine.addSecs(2400), "Final title");
    EXPECT_EQ(await(meetings().upsertGoogleMirror(second)), 1);

    EXPECT_EQ(meetingCount(), 1);
    const auto row = meeting(*id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->title, "Final title");
    EXPECT_EQ(row->startTime, nine.addSecs(600));
    EXPECT_EQ(row->location, "Room 4") << "a column the update left absent changed";
    EXPECT_EQ(row->createdAt, createdAt);
    EXPECT_EQ(row->updatedAt, clockNow());

    EXPECT_EQ(await(meetings().deleteGoogleMirror(work.id, "evt")), 1);
    EXPECT_FALSE(await(meetings().findGoogleMirrorId(work.id, "evt")));
}

TEST_F(MeetingsDaoTest, AGoogleMirrorWithoutCalendarOrEventIdIsRefusedAndNothingWritten) {
    const auto work = calendar("work", "Work");
    const QDateTime nine = local(2025, 1, 15, 9);
    auto noEvent = mirror(work.id, "x", nine, nine);
    noEvent.externalId = std::nullopt;
    auto noCalendar = mirror(work.id, "x", nine, nine);
    noCalendar.calendarSubscriptionId = ColumnValue<QString>::absent();
    for (const auto& m : {noEvent, noCalendar}) {
        try {
            await(meetings().upsertGoogleMirror(m));
            ADD_FAILURE() << "accepted " << m.toString().toStdString();
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.message(), "Google mirror meetings require calendarSubscriptionId and externalId.");
        }
    }
    EXPECT_EQ(meetingCount(), 0);
}

TEST_F(MeetingsDaoTest, DeleteMirrorsNotIn_KeepsTheListedEventsAndAnEmptySetClearsTheCalendar) {
    const auto work = calendar("work", "Work");
    const auto home = calendar("home", "Home");
    const QDateTime nine = local(2025, 1, 15, 9);
    for (const char* e : {"a", "b", "c"})
        add(mirror(work.id, e, nine, nine.addSecs(60)));
    add(mirror(home.id, "a", nine, nine.addSecs(60)));
    add(MeetingsCompanion::insert("Native", nine, nine.addSecs(60)));

    EXPECT_EQ(await(meetings().deleteMirrorsNotIn(work.id, {"a", "c", "unknown"})), 1);
    EXPECT_EQ(f_.count("meetings", QString("calendar_subscription_id = '%1'").arg(work.id)), 2);

    EXPECT_EQ(await(meetings().deleteMirrorsNotIn(work.id, {})), 2);
    EXPECT_EQ(f_.count("meetings", QString("calendar_subscription_id = '%1'").arg(work.id)), 0);
    EXPECT_EQ(meetingCount(), 2) << "another calendar's or a native meeting went too";
}

TEST_F(MeetingsDaoTest, PruningDeletesMirrorsThatEndedBeforeTheCutoffButNeverSeriesMasters) {
    const auto work = calendar("work", "Work");
    const QDateTime cutoff = local(2025, 1, 1);
    const QString ended = add(mirror(work.id, "ended", cutoff.addDays(-3), cutoff.addSecs(-1)));
    const QString endsAtCutoff = add(mirror(work.id, "at", cutoff.addSecs(-3600), cutoff));
    auto master = mirror(work.id, "series", cutoff.addYears(-2), cutoff.addYears(-2).addSecs(1800));
    master.recurrence = QStringLiteral("RRULE:FREQ=WEEKLY");
    const QString masterId = add(master);
    const QString native = add(MeetingsCompanion::insert("Native", cutoff.addDays(-9), cutoff.addDays(-8)));

    EXPECT_EQ(await(meetings().pruneMirrorsEndingBefore(work.id, cutoff.toUTC())), 1);
    EXPECT_FALSE(meeting(ended));
    EXPECT_TRUE(meeting(endsAtCutoff));
    EXPECT_TRUE(meeting(masterId));
    EXPECT_TRUE(meeting(native));
}

TEST_F(MeetingsDaoTest, OccurrenceAttendanceIsUpsertedPerOccurrenceAndRemovedWithNoIntent) {
    const QDateTime nine = local(2025, 1, 15, 9);
    const QString id = add(MeetingsCompanion::insert("Standup", nine, nine.addSecs(900)));
    const QDateTime tomorrow = nine.addDays(1);

    await(meetings().setOccurrenceAttendance(id, nine, AttendanceIntent::planned));
    await(meetings().setOccurrenceAttendance(id, nine.toUTC(), AttendanceIntent::notAttended));
    await(meetings().setAttendance(id, AttendanceIntent::attended, true, tomorrow));
    auto rows = await(meetings().watchOccurrenceAttendance().first());
    ASSERT_EQ(rows.size(), 2u);
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.occurrenceStart < b.occurrenceStart; });
    EXPECT_EQ(rows[0].occurrenceStart, nine);
    EXPECT_EQ(rows[0].intent, AttendanceIntent::notAttended);
    EXPECT_EQ(rows[1].intent, AttendanceIntent::attended);

    await(meetings().setOccurrenceAttendance(id, nine, std::nullopt));
    rows = await(meetings().watchOccurrenceAttendance().first());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].occurrenceStart, tomorrow);

    // Without the occurrence flag the meeting's own intent changes, and the occurrences stay.
    EXPECT_EQ(await(meetings().setAttendance(id, AttendanceIntent::planned, false, nine)), 1);
    EXPECT_EQ(meeting(id)->attendanceIntent, AttendanceIntent::planned);
    EXPECT_EQ(await(meetings().setAttendanceIntent(id, std::nullopt)), 1);
    EXPECT_FALSE(meeting(id)->attendanceIntent);
    EXPECT_EQ(f_.count("meeting_attendances"), 1);
}

TEST_F(MeetingsDaoTest, ActualContributionStoresWholeSecondsAndRefusesNegativeTime) {
    const QDateTime nine = local(2025, 1, 15, 9);
    const QString id = add(MeetingsCompanion::insert("Review", nine, nine.addSecs(3600)));

    EXPECT_EQ(await(meetings().setActualContribution(id, 90900ms)), 1);
    EXPECT_EQ(meeting(id)->actualContributionSeconds, 90);
    EXPECT_EQ(effectiveContribution(*meeting(id)), 90s);

    EXPECT_EQ(await(meetings().setActualContribution(id, 0ms)), 1);
    EXPECT_EQ(meeting(id)->actualContributionSeconds, 0);
    EXPECT_EQ(effectiveContribution(*meeting(id)), 0s);

    try {
        await(meetings().setActualContribution(id, -1s));
        ADD_FAILURE() << "a negative contribution was accepted";
    } catch (const ArgumentError& e) {
        EXPECT_EQ(e.name(), "contribution");
        EXPECT_EQ(e.message(), "actual contribution must not be negative");
        EXPECT_EQ(e.invalidValue(), "-1s");
    }
    EXPECT_EQ(meeting(id)->actualContributionSeconds, 0);
    EXPECT_EQ(await(meetings().setActualContribution("missing", 5s)), 0);
}

TEST_F(MeetingsDaoTest, SingleColumnWritesTouchOnlyTheirColumnAndUpdatedAt) {
    const QDateTime nine = local(2025, 1, 15, 9);
    auto m = MeetingsCompanion::insert("Review", nine, nine.addSecs(3600));
    m.location = QStringLiteral("Room 4");
    const QString id = add(m);
    const Meeting before = *meeting(id);

    clock_.advance(1h);
    EXPECT_EQ(await(meetings().setResponseStatus(id, CalendarResponseStatus::declined)), 1);
    const Meeting after = *meeting(id);
    EXPECT_EQ(after.responseStatus, CalendarResponseStatus::declined);
    EXPECT_EQ(after.updatedAt, clockNow());
    Meeting expected = before;
    expected.responseStatus = CalendarResponseStatus::declined;
    expected.updatedAt = after.updatedAt;
    EXPECT_EQ(after, expected);

    const QString noteId = genId();
    f_.run([&](SqlConnection& c) {
        auto n = NotesCompanion::insert("Minutes");
        n.id = noteId;
        c.insert(f_.db->notes(), n);
    });
    EXPECT_EQ(await(meetings().setMeetingNote(id, noteId)), 1);
    EXPECT_EQ(meeting(id)->noteId, noteId);
    EXPECT_EQ(await(meetings().setMeetingNote(id, std::nullopt)), 1);
    EXPECT_FALSE(meeting(id)->noteId);
    EXPECT_EQ(await(meetings().setMeetingProject("missing", std::nullopt)), 0);
}

TEST_F(MeetingsDaoTest, InsertMeetingWithProjectFilesItUnderTheGivenProjectOnly) {
    const QDateTime nine = local(2025, 1, 15, 9);
    auto m = MeetingsCompanion::insert("Away: errand", nine, nine.addSecs(1200));
    const QString id = genId();
    m.id = id;
    m.projectId = QStringLiteral("ignored");
    EXPECT_GT(await(meetings().insertMeetingWithProject(m, std::nullopt)), 0);
    const auto row = meeting(id);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->projectId);
    EXPECT_EQ(row->startTime, nine);
    EXPECT_EQ(row->origin, MeetingOrigin::native);
}
