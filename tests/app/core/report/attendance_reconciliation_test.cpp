// Inferring attendance of past unanswered meetings from what the user did meanwhile.
#include "app/core/report/attendance_reconciliation.h"
#include "tests/app/core/report/report_rows.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::entryRow;
using test::local;
using test::meetingWith;
using test::namedProject;
using test::sessionRow;
using Signal = AttendanceSignal;
using Disposition = AttendanceReconciliationDisposition;

namespace {

const Project alpha = namedProject(QStringLiteral("alpha"), QStringLiteral("Alpha"));
const QString beta = QStringLiteral("beta");

Note noteRow(const QString& id, const QDateTime& created, const QDateTime& updated) {
    Note n;
    n.id = id;
    n.createdAt = created.toUTC();
    n.updatedAt = updated.toUTC();
    return n;
}

MeetingRecording recordingOf(const QString& meetingId, const std::optional<QDateTime>& occurrence) {
    MeetingRecording r;
    r.id = QStringLiteral("r-") + meetingId;
    r.meetingId = meetingId;
    if (occurrence) r.occurrenceStart = occurrence->toUTC();
    return r;
}

class AttendanceReconciliationTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};
    // Wednesday noon of the week of Sunday 1 March 2026.
    TestClock clock_{local(2026, 3, 4, 12)};
    ScopedClock scoped_{clock_};

    const QDateTime ten = local(2026, 3, 3, 10), eleven = local(2026, 3, 3, 11);

    AttendanceReconciliationInput input(std::vector<MeetingWithProject> meetings) const {
        AttendanceReconciliationInput in;
        in.meetings = std::move(meetings);
        in.windowStart = local(2026, 3, 1);
        in.windowEnd = local(2026, 3, 8);
        return in;
    }

    // Tuesday 10:00-11:00 on Alpha, unanswered.
    MeetingWithProject meeting(const QString& id = QStringLiteral("m")) const {
        return meetingWith(id, ten, eleven, alpha);
    }

    AttendanceEvidence evidenceFor(const MeetingWithProject& m, const std::vector<TimeEntry>& entries = {},
                                   const std::vector<WorkSession>& sessions = {},
                                   const std::vector<Note>& notes = {},
                                   const std::vector<MeetingRecording>& recordings = {},
                                   const QDateTime& now = local(2026, 3, 4, 12)) const {
        return attendanceEvidenceFor(m, m.meeting.startTime.toLocalTime(), m.meeting.endTime.toLocalTime(),
                                     entries, sessions, notes, recordings, now);
    }
};

} // namespace

TEST(AttendanceInferenceTest, WeighsTheEvidenceIntoAProbability) {
    struct Case {
        const char* name;
        AttendanceEvidence evidence;
        double probability;
        Disposition disposition;
        std::vector<Signal> found;
    };
    const auto needsAction = CalendarResponseStatus::needsAction;
    const auto accepted = CalendarResponseStatus::accepted;
    const Case cases[] = {
        {"unanswered, recorded",
         {.responseStatus = needsAction, .recording = true},
         0.917,
         Disposition::apply,
         {Signal::recording}},
        {"unanswered, timer on other work, not clocked in",
         {.timerOnOtherProjectShare = 1, .clockedInShare = 0.0},
         0.142,
         Disposition::apply,
         {Signal::timerOnOtherProject, Signal::notClockedIn}},
        {"tentative, note edited",
         {.responseStatus = CalendarResponseStatus::tentative, .noteEdited = true},
         0.768,
         Disposition::ask,
         {Signal::meetingNote}},
        {"accepted, no evidence", {.responseStatus = accepted}, 0.8, Disposition::apply, {}},
        {"accepted, timer on other work, not clocked in",
         {.responseStatus = accepted, .timerOnOtherProjectShare = 1, .clockedInShare = 0.0},
         0.351,
         Disposition::ask,
         {Signal::timerOnOtherProject, Signal::notClockedIn}},
        {"optional attendance caps the prior",
         {.responseStatus = accepted, .optionalAttendance = true},
         0.4,
         Disposition::ask,
         {}},
        {"declined", {.responseStatus = CalendarResponseStatus::declined}, 0.05, Disposition::apply, {}},
        // The meeting's own project wins over other work; half clocked in counts, just under does not.
        {"every signal, in the order found",
         {.recording = true,
          .timerOnMeetingProjectShare = 0.5,
          .timerOnOtherProjectShare = 0.5,
          .noteEdited = true,
          .clockedInShare = 0.5},
         0.9955,
         Disposition::apply,
         {Signal::recording, Signal::timerOnMeetingProject, Signal::meetingNote, Signal::clockedIn}},
        {"partly clocked in says nothing", {.clockedInShare = 0.49}, 0.55, Disposition::ask, {}},
    };
    for (const Case& c : cases) {
        const AttendanceInference inference = inferAttendance(c.evidence);
        EXPECT_NEAR(inference.probability, c.probability, 0.0005) << c.name;
        EXPECT_EQ(inference.disposition, c.disposition) << c.name;
        EXPECT_EQ(inference.attendanceSignals, c.found) << c.name;
    }
}

TEST_F(AttendanceReconciliationTest, TimerSharesCountFinishedEntriesOnlyWhenTheMeetingHasAProject) {
    const std::vector<TimeEntry> entries{
        entryRow(alpha.id, local(2026, 3, 3, 9, 30), local(2026, 3, 3, 10, 40)),  // 40 min inside
        entryRow(beta, local(2026, 3, 3, 10, 30), local(2026, 3, 3, 11, 30)),     // 30 min
        entryRow(std::nullopt, local(2026, 3, 3, 10, 50), local(2026, 3, 3, 13)), // 10 min, other work
        entryRow(alpha.id, ten, std::nullopt),                                    // running: ignored
    };
    const AttendanceEvidence withProject = evidenceFor(meeting(), entries);
    EXPECT_NEAR(withProject.timerOnMeetingProjectShare, 40.0 / 60, 1e-9);
    EXPECT_NEAR(withProject.timerOnOtherProjectShare, 40.0 / 60, 1e-9);
    // Overlapping entries may add up past the meeting's length; the share stops at all of it.
    const AttendanceEvidence full = evidenceFor(meeting(), {entries[1], entries[1], entries[2], entries[2]});
    EXPECT_EQ(full.timerOnOtherProjectShare, 1.0);

    const AttendanceEvidence withoutProject =
        evidenceFor(meetingWith(QStringLiteral("m"), ten, eleven), entries);
    EXPECT_EQ(withoutProject.timerOnMeetingProjectShare, 0);
    EXPECT_EQ(withoutProject.timerOnOtherProjectShare, 0);
}

TEST_F(AttendanceReconciliationTest, ClockedInShareNeedsSessionsAndCountsAnOpenOneUntilNow) {
    EXPECT_EQ(evidenceFor(meeting()).clockedInShare, std::nullopt);
    // A session elsewhere in the week still says the user was not clocked in during the meeting.
    EXPECT_EQ(
        evidenceFor(meeting(), {}, {sessionRow(local(2026, 3, 2, 9), local(2026, 3, 2, 17))}).clockedInShare,
        std::optional(0.0));
    const auto open = sessionRow(local(2026, 3, 3, 10, 30), std::nullopt);
    EXPECT_EQ(evidenceFor(meeting(), {}, {open}, {}, {}, local(2026, 3, 3, 10, 45)).clockedInShare,
              std::optional(0.25));
    EXPECT_EQ(evidenceFor(meeting(), {}, {open}).clockedInShare, std::optional(0.5));
}

TEST_F(AttendanceReconciliationTest, TheNoteCountsWhenChangedUntilHalfAnHourAfterTheEnd) {
    MeetingWithProject m = meeting();
    m.meeting.noteId = QStringLiteral("n");
    const QDateTime limit = eleven.addSecs(30 * 60), before = local(2026, 3, 2, 9);
    struct Case {
        const char* name;
        QDateTime created, updated;
        bool edited;
    };
    const Case cases[] = {
        {"changed at the start", before, ten, true},
        {"changed at end + 30 min", before, limit, true},
        {"changed one second later", before, limit.addSecs(1), false},
        {"changed later, created during it", local(2026, 3, 3, 10, 5), limit.addSecs(1), true},
        {"changed one second before the start", before, ten.addSecs(-1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evidenceFor(m, {}, {}, {noteRow(QStringLiteral("n"), c.created, c.updated)}).noteEdited,
                  c.edited)
            << c.name;
    // Another note, or a meeting without one, is no evidence.
    EXPECT_FALSE(evidenceFor(m, {}, {}, {noteRow(QStringLiteral("other"), ten, ten)}).noteEdited);
    EXPECT_FALSE(evidenceFor(meeting(), {}, {}, {noteRow(QStringLiteral("n"), ten, ten)}).noteEdited);
}

TEST_F(AttendanceReconciliationTest, ARecordingCountsForItsOwnOccurrence) {
    MeetingWithProject m = meeting();
    m.meeting.recurrence = QStringLiteral("RRULE:FREQ=DAILY");
    EXPECT_TRUE(evidenceFor(m, {}, {}, {}, {recordingOf(QStringLiteral("m"), ten)}).recording);
    EXPECT_TRUE(evidenceFor(m, {}, {}, {}, {recordingOf(QStringLiteral("m"), std::nullopt)}).recording);
    EXPECT_FALSE(evidenceFor(m, {}, {}, {}, {recordingOf(QStringLiteral("m"), ten.addDays(-1))}).recording);
    EXPECT_FALSE(evidenceFor(m, {}, {}, {}, {recordingOf(QStringLiteral("other"), ten)}).recording);
}

TEST_F(AttendanceReconciliationTest, SkipsWhatIsNotForItToSettle) {
    // Unanswered, with a timer on other work all through it and not clocked in: settled as not attended.
    const auto reconcile = [&](const MeetingWithProject& m, const OccurrenceAttendanceMap& answers = {}) {
        AttendanceReconciliationInput in = input({m});
        in.timeEntries = {entryRow(beta, m.meeting.startTime.toLocalTime(), m.meeting.endTime.toLocalTime())};
        in.workSessions = {sessionRow(local(2026, 3, 2, 9), local(2026, 3, 2, 17))};
        in.occurrenceAttendance = answers;
        return reconcileAttendance(in);
    };
    const WeekAttendanceReconciliation settled = reconcile(meeting());
    ASSERT_EQ(settled.applied.size(), 1u);
    EXPECT_EQ(settled.applied[0].intent(), AttendanceIntent::notAttended);
    EXPECT_EQ(settled.applied[0].title, QStringLiteral("m"));
    EXPECT_EQ(settled.applied[0].start, ten);
    EXPECT_EQ(settled.applied[0].projectName, std::optional(QStringLiteral("Alpha")));
    EXPECT_EQ(settled.inferredIntents,
              (OccurrenceAttendanceMap{
                  {attendanceOccurrenceKey(QStringLiteral("m"), ten), AttendanceIntent::notAttended}}));

    const auto with = [&](auto change) {
        MeetingWithProject m = meeting();
        change(m.meeting);
        return m;
    };
    MeetingWithProject series = meeting();
    series.meeting.recurrence = QStringLiteral("RRULE:FREQ=DAILY");
    const struct {
        const char* name;
        MeetingWithProject meeting;
        OccurrenceAttendanceMap answers;
    } skipped[] = {
        {"cancelled", with([](Meeting& m) { m.isCancelled = true; }), {}},
        {"with an actual contribution", with([](Meeting& m) { m.actualContributionSeconds = 0; }), {}},
        {"answered", with([](Meeting& m) { m.attendanceIntent = AttendanceIntent::attended; }), {}},
        {"occurrence answered",
         series,
         {{attendanceOccurrenceKey(QStringLiteral("m"), ten), AttendanceIntent::planned}}},
        {"still running", with([&](Meeting& m) { m.endTime = local(2026, 3, 4, 12, 0, 1).toUTC(); }), {}},
        {"ending now", with([&](Meeting& m) { m.endTime = local(2026, 3, 4, 12).toUTC(); }), {}},
        {"zero-length", with([&](Meeting& m) { m.endTime = m.startTime; }), {}},
        {"before the window",
         with([&](Meeting& m) {
             m.startTime = local(2026, 2, 28, 23).toUTC();
             m.endTime = local(2026, 3, 1).toUTC();
         }),
         {}},
    };
    for (const auto& c : skipped)
        EXPECT_EQ(reconcile(c.meeting, c.answers), WeekAttendanceReconciliation{}) << c.name;
}

TEST_F(AttendanceReconciliationTest, StoresOnlyInferencesThatChangeWhatCounts) {
    const auto withId = [&](const char* id, auto change) {
        MeetingWithProject m = meeting(QString::fromLatin1(id));
        change(m);
        return m;
    };
    // Accepted, nothing against it: it counts already, nothing to settle.
    const auto accepted = withId("accepted", [](MeetingWithProject& m) {
        m.meeting.responseStatus = CalendarResponseStatus::accepted;
    });
    // Optional attendance does not count unanswered; the recording makes it count.
    const auto recorded = withId("recorded", [&](MeetingWithProject& m) {
        m.optionalAttendanceDefault = true;
        m.meeting.startTime = local(2026, 3, 2, 15).toUTC();
        m.meeting.endTime = local(2026, 3, 2, 16).toUTC();
    });
    // Optional too, and clearly missed: settled, but it would not count anyway.
    const auto missed = withId("missed", [&](MeetingWithProject& m) {
        m.optionalAttendanceDefault = true;
        m.meeting.startTime = local(2026, 3, 2, 9).toUTC();
        m.meeting.endTime = local(2026, 3, 2, 10).toUTC();
    });
    // Accepted, but a timer ran on other work all through it and the user was not clocked in: asked.
    const auto doubtful = withId("doubtful", [&](MeetingWithProject& m) {
        m.meeting.responseStatus = CalendarResponseStatus::accepted;
        m.meeting.startTime = local(2026, 3, 2, 13).toUTC();
        m.meeting.endTime = local(2026, 3, 2, 14).toUTC();
    });
    const auto tentative = withId("tentative", [&](MeetingWithProject& m) {
        m.meeting.responseStatus = CalendarResponseStatus::tentative;
        m.meeting.noteId = QStringLiteral("n");
        m.meeting.startTime = local(2026, 3, 1, 13).toUTC();
        m.meeting.endTime = local(2026, 3, 1, 14).toUTC();
    });

    AttendanceReconciliationInput in = input({accepted, tentative, recorded, doubtful, missed});
    in.recordings = {recordingOf(QStringLiteral("recorded"), std::nullopt)};
    in.timeEntries = {entryRow(beta, local(2026, 3, 2, 9), local(2026, 3, 2, 10)),
                      entryRow(beta, local(2026, 3, 2, 13), local(2026, 3, 2, 14))};
    in.workSessions = {sessionRow(local(2026, 3, 2, 15), local(2026, 3, 2, 16))};
    in.notes = {noteRow(QStringLiteral("n"), local(2026, 3, 1, 13, 10), local(2026, 3, 1, 13, 10))};
    const WeekAttendanceReconciliation result = reconcileAttendance(in);

    std::vector<QString> applied, asked;
    for (const auto& e : result.applied)
        applied.push_back(e.target.meetingId);
    for (const auto& e : result.needsAnswer)
        asked.push_back(e.target.meetingId);
    EXPECT_EQ(applied, (std::vector<QString>{QStringLiteral("missed"), QStringLiteral("recorded")}));
    EXPECT_EQ(asked, (std::vector<QString>{QStringLiteral("tentative"), QStringLiteral("doubtful")}));
    EXPECT_NEAR(result.needsAnswer[1].inference.probability, 0.351, 0.0005);
    EXPECT_EQ(result.applied[0].intent(), AttendanceIntent::notAttended);
    EXPECT_EQ(result.applied[1].intent(), AttendanceIntent::attended);
    EXPECT_EQ(
        result.inferredIntents,
        (OccurrenceAttendanceMap{{attendanceOccurrenceKey(QStringLiteral("recorded"), local(2026, 3, 2, 15)),
                                  AttendanceIntent::attended}}));
}
