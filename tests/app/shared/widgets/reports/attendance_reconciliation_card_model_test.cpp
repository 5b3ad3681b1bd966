// The attendance card's rules (header forms, group labels, entry lines, keys, the selected answer) and
// its model over a database: where an answer is stored, the entry leaving the card and the report
// following it, a double tap, and a failing write.
#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/report/report_providers.h"
#include "app/core/time/local_day.h"
#include "app/shared/widgets/reports/attendance_reconciliation_card_model.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::local;

namespace {

AttendanceReconciliationEntry entryAt(const QString& meetingId, const QDateTime& start,
                                      std::optional<QString> project,
                                      std::vector<AttendanceSignal> signalList, double probability) {
    return {.target = {.meetingId = meetingId, .occurrenceStart = start},
            .title = QStringLiteral("Sync"),
            .start = start,
            .projectName = std::move(project),
            .inference = {.probability = probability,
                          .disposition = AttendanceReconciliationDisposition::apply,
                          .attendanceSignals = std::move(signalList)}};
}

} // namespace

TEST(AttendanceCardRules, HeaderFollowsTheCountsOfBothGroups) {
    const struct {
        qsizetype settled;
        qsizetype asking;
        const char* header;
    } cases[] = {
        {0, 2, "These meetings need an answer before they count."},
        {3, 0, "Orvel worked these out from what it already had."},
        {3, 1, "Orvel worked out 3 from what it already had; 1 still needs an answer."},
        {1, 2, "Orvel worked out 1 from what it already had; 2 still need an answer."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(attendanceCardHeader(c.settled, c.asking), QString::fromUtf8(c.header))
            << c.settled << " settled, " << c.asking << " asking";
    EXPECT_EQ(attendanceGroupLabel(QStringLiteral("Settled by Orvel"), 3),
              QStringLiteral("Settled by Orvel · 3"));
}

TEST(AttendanceCardRules, EntryLinesKeysAndTheSelectedAnswer) {
    test::ScopedTimeZone zone("America/New_York");
    const QDateTime monday = local(2026, 3, 9, 14);
    struct Case {
        const char* name;
        AttendanceReconciliationEntry entry;
        bool settled;
        const char* detail;
        const char* selected;
    };
    const std::vector<Case> cases{
        {"recorded, on a project, attended",
         entryAt("m1", monday, QStringLiteral("Website"), {AttendanceSignal::recording}, 0.9), true,
         "Mon 9, 14:00 · Website · You recorded it", "attended"},
        {"two signals, settled as not attended",
         entryAt("m1", monday, std::nullopt,
                 {AttendanceSignal::timerOnOtherProject, AttendanceSignal::notClockedIn}, 0.14),
         true, "Mon 9, 14:00 · A timer ran on other work · You were not clocked in", "notAttended"},
        {"nothing either way, asked", entryAt("m1", monday, QStringLiteral("Website"), {}, 0.55), false,
         "Mon 9, 14:00 · Website · Nothing recorded either way", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AttendanceEntryRow row = attendanceEntryRow(c.entry, c.settled);
        EXPECT_EQ(row.detail, QString::fromUtf8(c.detail));
        EXPECT_EQ(row.selected, QString::fromUtf8(c.selected));
        EXPECT_EQ(row.inferred, c.settled);
        const QString key =
            QStringLiteral("attendance-answer-m1@") + QString::number(monday.toSecsSinceEpoch());
        EXPECT_EQ(row.attendedKey, key + QStringLiteral("-attended"));
        EXPECT_EQ(row.notAttendedKey, key + QStringLiteral("-notAttended"));
    }

    // Two occurrences of one series differ by their start.
    const auto first = entryAt("series", monday, std::nullopt, {}, 0.5);
    const auto second = entryAt("series", monday.addDays(1), std::nullopt, {}, 0.5);
    EXPECT_NE(attendanceAnswerKey(first, AttendanceIntent::attended),
              attendanceAnswerKey(second, AttendanceIntent::attended));

    // A meeting at the first moment of a day whose clocks jump over midnight.
    test::ScopedTimeZone havana("America/Havana");
    const QDateTime dayStart = localDayOf(local(2025, 3, 9, 12));
    EXPECT_EQ(attendanceEntryRow(entryAt("m1", dayStart, std::nullopt, {}, 0.5), false).detail,
              QStringLiteral("Sun 9, 1:00 · Nothing recorded either way"));
}

namespace {

// The clock stands at Tuesday 4 March 2025, 10:00 in New York; the card shows the week of 2 to 8 March.
// The user was clocked in Monday 9:00-16:00 and since 8:30 today. Every meeting was only "maybe":
// - "Design review" Monday 14:00-15:00 on Website was recorded: settled as attended;
// - "Planning" Monday 17:00-18:00, after the session: settled as not attended;
// - "Standup", daily at 9:00 for 15 minutes on Monday and today, clocked in: asked both times.
class AttendanceCardModelTest : public test::ScheduleDataTest {
protected:
    QString review_;
    QString planning_;
    QString standup_;
    SnackBarMessenger messenger_;
    std::unique_ptr<AttendanceReconciliationCardModel> model_;

    void seed() {
        const SettingsDao& settings = db().settingsDao();
        test::await(setAiAssistEnabled(settings, true));
        test::await(setAiFeatureEnabled(settings, AiFeature::meetingAttendanceReconciliation, true));
        auto project = ProjectsCompanion::insert(QStringLiteral("Website"));
        const QString website = genId();
        project.id = website;
        write([&](SqlConnection& c) { c.insert(db().projects(), project); });
        const auto maybe = [](MeetingsCompanion& m) { m.responseStatus = CalendarResponseStatus::tentative; };
        review_ = addMeeting(QStringLiteral("Design review"), local(2025, 3, 3, 14), local(2025, 3, 3, 15),
                             [&](MeetingsCompanion& m) {
                                 maybe(m);
                                 m.projectId = website;
                             });
        planning_ =
            addMeeting(QStringLiteral("Planning"), local(2025, 3, 3, 17), local(2025, 3, 3, 18), maybe);
        standup_ = addMeeting(QStringLiteral("Standup"), local(2025, 3, 3, 9), local(2025, 3, 3, 9, 15),
                              [&](MeetingsCompanion& m) {
                                  maybe(m);
                                  m.projectId = website;
                                  m.recurrence = QStringLiteral("RRULE:FREQ=DAILY;COUNT=2");
                              });
        auto recording = MeetingRecordingsCompanion::insert(review_);
        recording.id = genId();
        recording.status = RecordingStatus::completed;
        recording.startedAt = local(2025, 3, 3, 14, 1).toUTC();
        auto monday = WorkSessionsCompanion::insert(local(2025, 3, 3).toUTC(), local(2025, 3, 3, 9).toUTC());
        monday.id = genId();
        monday.endedAt = local(2025, 3, 3, 16).toUTC();
        auto today =
            WorkSessionsCompanion::insert(local(2025, 3, 4).toUTC(), local(2025, 3, 4, 8, 30).toUTC());
        today.id = genId();
        write([&](SqlConnection& c) {
            c.insert(db().meetingRecordings(), recording);
            c.insert(db().workSessions(), monday);
            c.insert(db().workSessions(), today);
        });
    }
    AttendanceReconciliationCardModel& open() {
        model_ = std::make_unique<AttendanceReconciliationCardModel>();
        model_->setMessenger(&messenger_);
        model_->setWeek(local(2025, 3, 5, 15)); // any day of the week
        model_->attach(c());
        test::waitUntil([&] { return model_->shown(); });
        settle();
        return *model_;
    }
    QString key(const QString& meetingId, const QDateTime& start, const char* intent) const {
        return QStringLiteral("attendance-answer-") + meetingId + u'@' +
               QString::number(start.toSecsSinceEpoch()) + u'-' + QLatin1String(intent);
    }
    static QStringList column(const AttendanceEntryRowsModel* rows, const char* role) {
        QStringList out;
        for (int i = 0; i < rows->count(); ++i)
            out << rows->data(rows->index(i), rows->roleNames().key(role)).toString();
        return out;
    }
    std::chrono::seconds mondayMeetings() {
        const auto& report = c().read(weeklyReportProvider(DateRange::week(local(2025, 3, 2))));
        return report.days[1].meetingTime();
    }
    void refuse(const char* table, const char* when) {
        write([&](SqlConnection& c) {
            c.executeScript(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %2 ON %1 "
                                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END;")
                                .arg(QLatin1String(table), QLatin1String(when)));
        });
    }
};

} // namespace

TEST_F(AttendanceCardModelTest, HiddenWithoutMeetingsAndOneGroupPerDisposition) {
    auto empty = std::make_unique<AttendanceReconciliationCardModel>();
    empty->setWeek(local(2025, 3, 4));
    empty->attach(c());
    settle();
    EXPECT_FALSE(empty->shown());
    EXPECT_EQ(empty->header(), QString());

    seed();
    AttendanceReconciliationCardModel& model = open();
    QAbstractItemModelTester settledTester(model.settled(),
                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester askingTester(model.asking(),
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.header(),
              QStringLiteral("Orvel worked out 2 from what it already had; 2 still need an answer."));
    EXPECT_EQ(model.settledLabel(), QStringLiteral("Settled by Orvel · 2"));
    EXPECT_EQ(model.askingLabel(), QStringLiteral("Needs you · 2"));
    EXPECT_EQ(column(model.settled(), "title"), (QStringList{"Design review", "Planning"}));
    EXPECT_EQ(column(model.settled(), "detail"),
              (QStringList{"Mon 3, 14:00 · Website · You recorded it · You were clocked in",
                           "Mon 3, 17:00 · You were not clocked in"}));
    EXPECT_EQ(column(model.settled(), "selected"), (QStringList{"attended", "notAttended"}));
    EXPECT_EQ(column(model.asking(), "title"), (QStringList{"Standup", "Standup"}));
    EXPECT_EQ(column(model.asking(), "selected"), (QStringList{"", ""}));
    EXPECT_EQ(column(model.asking(), "attendedKey"),
              (QStringList{key(standup_, local(2025, 3, 3, 9), "attended"),
                           key(standup_, local(2025, 3, 4, 9), "attended")}));
    // The recorded review counts on Monday; the rest wait for an answer or count nothing.
    EXPECT_EQ(mondayMeetings(), 1h);
}

TEST_F(AttendanceCardModelTest, AnAnswerIsStoredWhereItBelongsAndTheEntryLeaves) {
    seed();
    AttendanceReconciliationCardModel& model = open();
    QSignalSpy changed(&model, &AttendanceReconciliationCardModel::entriesChanged);

    // Today's standup, an occurrence of a series: answered for that occurrence alone.
    model.answer(key(standup_, local(2025, 3, 4, 9), "attended"));
    EXPECT_TRUE(model.asking()->rows()[1].busy);
    ASSERT_TRUE(test::waitUntil([&] { return model.asking()->count() == 1; }));
    settle();
    const auto occurrences = test::await(db().meetingsDao().watchOccurrenceAttendance().first());
    ASSERT_EQ(occurrences.size(), 1u);
    EXPECT_EQ(occurrences[0].meetingId, standup_);
    EXPECT_EQ(occurrences[0].occurrenceStart, local(2025, 3, 4, 9).toUTC());
    EXPECT_EQ(occurrences[0].intent, AttendanceIntent::attended);
    EXPECT_EQ(test::await(db().meetingsDao().getMeetingById(standup_))->attendanceIntent, std::nullopt);
    EXPECT_EQ(model.header(),
              QStringLiteral("Orvel worked out 2 from what it already had; 1 still needs an answer."));

    // "Planning", a single meeting settled as not attended: "Attended" overrules it on the meeting itself,
    // and Monday's meeting time takes its hour.
    model.answer(key(planning_, local(2025, 3, 3, 17), "attended"));
    ASSERT_TRUE(test::waitUntil([&] { return model.settled()->count() == 1; }));
    settle();
    EXPECT_EQ(test::await(db().meetingsDao().getMeetingById(planning_))->attendanceIntent,
              std::optional(AttendanceIntent::attended));
    EXPECT_EQ(mondayMeetings(), 2h);
    EXPECT_GE(changed.count(), 2);
    EXPECT_EQ(messenger_.current(), nullptr);
}

TEST_F(AttendanceCardModelTest, AFailedAnswerSaysSoOnceAndKeepsTheEntry) {
    seed();
    AttendanceReconciliationCardModel& model = open();
    refuse("meetings", "UPDATE");
    QSignalSpy snacks(&messenger_, &SnackBarMessenger::currentChanged);
    const QString didnt = key(review_, local(2025, 3, 3, 14), "notAttended");
    model.answer(didnt);
    model.answer(didnt);                                           // a double tap
    model.answer(key(review_, local(2025, 3, 3, 14), "attended")); // the entry is busy with the first
    ASSERT_TRUE(test::waitUntil([&] { return messenger_.current() != nullptr; }));
    settle();
    EXPECT_EQ(snacks.count(), 1);
    EXPECT_EQ(
        messenger_.current()->text(),
        QStringLiteral("Couldn't save your answer for Design review: the database refused the change."));
    EXPECT_EQ(column(model.settled(), "title"), (QStringList{"Design review", "Planning"}));
    EXPECT_FALSE(model.settled()->rows()[0].busy);

    // Once the store takes writes again, the same button answers.
    write([](SqlConnection& c) { c.executeScript(QStringLiteral("DROP TRIGGER refuse_meetings;")); });
    model.answer(didnt);
    ASSERT_TRUE(test::waitUntil([&] { return model.settled()->count() == 1; }));
    settle();
    EXPECT_EQ(test::await(db().meetingsDao().getMeetingById(review_))->attendanceIntent,
              std::optional(AttendanceIntent::notAttended));
    EXPECT_EQ(mondayMeetings(), 0s);
}
