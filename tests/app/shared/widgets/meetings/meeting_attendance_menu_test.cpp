// A meeting's attendance menu: which rows it shows, and what a choice writes and offers next.
#include "app/core/async/detached.h"
#include "app/core/database/daos/meeting_recordings_dao.h"
#include "app/shared/widgets/meetings/meeting_attendance_menu.h"
#include "tests/app/shared/widgets/meetings/meeting_fixture.h"
#include "tests/support/stop_recorder.h"

#include <QTimeZone>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

using Intent = AttendanceIntent;
using Entry = RecordingMenuEntry;

// Notes the recordings the menu starts and stops; raises `error` once when set.
class RecordingCalls : public IdleTranscriptionService {
public:
    QStringList calls;
    std::exception_ptr error;
    QCoro::Task<MeetingRecording> startRecording(QString meetingId, std::optional<QDateTime> start) override {
        calls << QStringLiteral("start ") + meetingId +
                     (start ? QStringLiteral(" at ") + start->toUTC().toString(Qt::ISODate) : QString());
        if (error) std::rethrow_exception(std::exchange(error, {}));
        co_return MeetingRecording();
    }
    QCoro::Task<MeetingRecording> stopRecording(QString id) override {
        calls << QStringLiteral("stop ") + id;
        if (error) std::rethrow_exception(std::exchange(error, {}));
        co_return MeetingRecording();
    }
};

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
    std::shared_ptr<RecordingCalls> recorder = std::make_shared<RecordingCalls>();
    // No recording entry unless a test says this computer can record.
    AttendanceMenuRecording recording{recorder, nullptr, std::nullopt};
    QObject screen;
    QVariantList shownEntries;
    bool done = false;

    QCoro::Task<void> run(AttendanceTarget target, bool past) {
        co_await showMeetingAttendanceMenu(navigator, container.read(meetingsDaoProvider), decline, recording,
                                           target, QPointF(120, 80), past, &messenger, &screen);
        done = true;
    }

    // Opens the menu, checks it is shown at the pointer, and picks `choice` (none: dismisses it).
    void choose(const AttendanceTarget& target, bool past, const QVariant& choice) {
        done = false;
        runDetached(run(target, past), QStringLiteral("The attendance menu"));
        ASSERT_TRUE(waitUntil([&] { return navigator->count() == 1; }));
        const QVariantMap properties =
            navigator->data(navigator->index(0), RootNavigator::PropertiesRole).toMap();
        shownEntries = properties["entries"].toList();
        EXPECT_EQ(properties["x"].toReal(), 120);
        EXPECT_EQ(properties["y"].toReal(), 80);
        navigator->close(navigator->idOf(QString::fromLatin1(attendanceMenuName)), choice);
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }

    // The last row's label when it is a recording row, else "".
    QString recordingRow() const {
        if (shownEntries.isEmpty()) return {};
        const QVariantMap last = shownEntries.last().toMap();
        const QString choice = last["choice"].toString();
        return choice == u"record" || choice == u"stop" ? last["label"].toString() : QString();
    }
    void canRecord() {
        recording.recordings = container.read(meetingRecordingsDaoProvider);
        recording.capability = TranscriptionCapability{true, true};
    }
    MeetingRecording addSession(const QString& meetingId, const std::optional<QDateTime>& occurrence,
                                RecordingStatus status) {
        AppDatabase* db = container.read(appDatabaseProvider).get();
        auto row = MeetingRecordingsCompanion::insert(meetingId);
        const QString id = genId();
        row.id = id;
        row.occurrenceStart = occurrence;
        row.status = status;
        await(db->run([db, row](SqlConnection& c) {
            c.insert(db->meetingRecordings(), row);
            return 0;
        }));
        return *await(container.read(meetingRecordingsDaoProvider)->getById(id));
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

TEST(AttendanceMenuRecordingEntry, RecordStopOrNothing) {
    const QDateTime start = QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);
    const auto session = [&](const char* meeting, std::optional<QDateTime> occurrence,
                             RecordingStatus status) {
        MeetingRecording s;
        s.id = QStringLiteral("rec");
        s.meetingId = QString::fromLatin1(meeting);
        s.occurrenceStart = occurrence;
        s.status = status;
        return std::optional<MeetingRecording>(s);
    };
    const TranscriptionCapability ready{true, true};
    const std::optional<MeetingRecording> none;
    const struct Case {
        const char* name;
        std::optional<TranscriptionCapability> capability;
        std::optional<MeetingRecording> active;
        std::optional<MeetingRecording> latest;
        std::optional<QDateTime> occurrence;
        Entry entry;
    } cases[] = {
        {"capability not known yet", std::nullopt, none, none, std::nullopt, Entry::none},
        {"unsupported", TranscriptionCapability{false, false}, none, none, std::nullopt, Entry::none},
        {"model not installed", TranscriptionCapability{true, false}, none, none, std::nullopt, Entry::none},
        {"never recorded", ready, none, none, std::nullopt, Entry::record},
        {"latest cancelled", ready, none, session("m", std::nullopt, RecordingStatus::cancelled),
         std::nullopt, Entry::record},
        {"latest completed", ready, none, session("m", std::nullopt, RecordingStatus::completed),
         std::nullopt, Entry::none},
        {"latest failed", ready, none, session("m", std::nullopt, RecordingStatus::failed), std::nullopt,
         Entry::none},
        {"this one recording", ready, session("m", std::nullopt, RecordingStatus::recording), none,
         std::nullopt, Entry::stop},
        {"this occurrence recording, start in another zone", ready,
         session("m", start.toTimeZone(QTimeZone("America/Havana")), RecordingStatus::recording), none, start,
         Entry::stop},
        {"another occurrence recording", ready, session("m", start.addDays(7), RecordingStatus::recording),
         none, start, Entry::none},
        {"another meeting recording", ready, session("other", std::nullopt, RecordingStatus::recording), none,
         std::nullopt, Entry::none},
        {"this one being transcribed", ready, session("m", std::nullopt, RecordingStatus::processing), none,
         std::nullopt, Entry::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recordingMenuEntry(c.capability, c.active, c.latest, QStringLiteral("m"), c.occurrence),
                  c.entry)
            << c.name;

    const auto rows = attendanceMenuEntries(std::nullopt, false, Entry::record);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.back().label, "Record meeting");
    EXPECT_TRUE(rows.back().dividerBefore);
    EXPECT_EQ(rows.back().color, QColor::fromRgb(0xC8503C));
}

TEST_F(MeetingAttendanceMenuTest, RecordsAnOccurrenceAndStopsItFromTheMenu) {
    const Meeting series = addMeeting(
        QDate(2026, 3, 3), [](MeetingsCompanion& m) { m.recurrence = QStringLiteral("RRULE:FREQ=WEEKLY"); });
    const QDateTime occurrence = series.startTime.addDays(7);
    const AttendanceTarget target{series.id, occurrence, true, std::nullopt};

    choose(target, false, QVariant());
    EXPECT_EQ(recordingRow(), "") << "no entry while the capability is not known";

    canRecord();
    choose(target, false, QStringLiteral("record"));
    EXPECT_EQ(recordingRow(), "Record meeting");
    EXPECT_EQ(recorder->calls,
              QStringList{"start " + series.id + " at " + occurrence.toUTC().toString(Qt::ISODate)});

    const MeetingRecording active = addSession(series.id, occurrence, RecordingStatus::recording);
    choose(target, false, QStringLiteral("stop"));
    EXPECT_EQ(recordingRow(), "Stop recording");
    EXPECT_EQ(recorder->calls.last(), "stop " + active.id);
    EXPECT_EQ(await(meetings().watchOccurrenceAttendance().first()).size(), 0u) << "no attendance written";

    choose({series.id, occurrence.addDays(7), true, std::nullopt}, false, QVariant());
    EXPECT_EQ(recordingRow(), "") << "another occurrence records";
}

TEST_F(MeetingAttendanceMenuTest, ARecordingThatCannotStartSaysWhyForSixSeconds) {
    canRecord();
    const Meeting meeting = addMeeting(QDate(2026, 3, 3));
    messenger.showSelfDismissing(QStringLiteral("Moved 3 tasks to today"));
    QPointer<SnackBar> before = messenger.current();
    recorder->error = std::make_exception_ptr(RecordingConflictException());
    choose({meeting.id, meeting.startTime, false, std::nullopt}, false, QStringLiteral("record"));
    EXPECT_EQ(shownText(), "Another recording is already in progress. Stop it before starting a new one.");
    EXPECT_TRUE(!before || !before->isOpen()) << "it replaces the snack bar on screen";
    QPointer<SnackBar> shown = messenger.current();
    clock_.advance(5900ms);
    EXPECT_TRUE(shown && shown->isOpen());
    clock_.advance(100ms);
    EXPECT_TRUE(!shown || !shown->isOpen());
}
