// The untracked-gaps card's rules (header, row texts, keys, the highlighted answer) and its model over a
// database: what an answer writes, a double tap, and a failing answer.
#include "app/core/activity/activity_providers.h"
#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/time/local_day.h"
#include "app/features/day_replay/untracked_gaps_card_model.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::local;

namespace {

UntrackedGap gapAt(const QDateTime& start, const QDateTime& end, GapKind kind, double confidence) {
    UntrackedGap gap;
    gap.start = start;
    gap.end = end;
    gap.classification.kind = kind;
    gap.classification.shares = {{kind, confidence}};
    return gap;
}

GapMeetingRef meeting(const QString& title) {
    return {QStringLiteral("m1"), title, std::nullopt, false, {}};
}

GapTaskRef task(const QString& title) {
    return {QStringLiteral("t1"), std::nullopt, title};
}

// Fifty minutes in widgets on a branch that names the Jira ticket of "Fix login".
ActivityEvidence pointingAtFixLogin(const QDateTime& start) {
    ActivityFocus focus;
    focus.app = QStringLiteral("Code");
    focus.repo = QStringLiteral("widgets");
    focus.branch = QStringLiteral("WEB-12-login");
    focus.start = start;
    focus.end = start.addSecs(50 * 60);
    focus.duration = 50min;
    return {0.9, focus,
            ActivityTarget{QStringLiteral("t9"), std::nullopt, QStringLiteral("Fix login"),
                           ActivityMatch::jiraKey}};
}

} // namespace

TEST(UntrackedGapsCardRules, HeaderCountsTheStretches) {
    EXPECT_EQ(untrackedGapsHeader(1), QStringLiteral("One stretch of the day went unrecorded."));
    EXPECT_EQ(untrackedGapsHeader(3), QStringLiteral("3 stretches of the day went unrecorded."));
}

TEST(UntrackedGapsCardRules, RowTextsNameTheTimesWhatCameBeforeAndTheKind) {
    struct Case {
        const char* name;
        UntrackedGap gap;
        const char* times;
        const char* detail;
        const char* activity;
    };
    test::ScopedTimeZone newYork("America/New_York");
    UntrackedGap afterSync =
        gapAt(local(2025, 3, 3, 10), local(2025, 3, 3, 10, 15), GapKind::meetingOverran, 0.756);
    afterSync.meetingBefore = meeting(QStringLiteral("Sync"));
    UntrackedGap afterTask =
        gapAt(local(2025, 3, 3, 13), local(2025, 3, 3, 14), GapKind::undertrackedPreviousTask, 0.25);
    afterTask.taskBefore = task(QStringLiteral("Fix login"));
    afterTask.activity = pointingAtFixLogin(local(2025, 3, 3, 13));
    const std::vector<Case> cases{
        {"a meeting ran over", afterSync, "10:00 AM – 10:15 AM · 0h 15m",
         "After Sync · Meeting ran over · 76%", ""},
        {"work went on after a task", afterTask, "1:00 PM – 2:00 PM · 1h 00m",
         "After Fix login · Kept working · 25%", "0h 50m in widgets on WEB-12-login"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UntrackedGapRow row = untrackedGapRow(c.gap);
        EXPECT_EQ(row.key, QStringLiteral("gap-") + QString::number(c.gap.start.toMSecsSinceEpoch()));
        EXPECT_EQ(row.times, QString::fromUtf8(c.times));
        EXPECT_EQ(row.detail, QString::fromUtf8(c.detail));
        EXPECT_EQ(row.activity, QString::fromUtf8(c.activity));
    }

    // The first stretch of a day with nothing before it, where the clocks jump over midnight: in Havana
    // 9 March 2025 begins at 1:00.
    test::ScopedTimeZone havana("America/Havana");
    const QDateTime start = localDayOf(local(2025, 3, 9, 12));
    const UntrackedGapRow first =
        untrackedGapRow(gapAt(start, start.addSecs(30 * 60), GapKind::breakTaken, 0.5));
    EXPECT_EQ(first.times, QStringLiteral("1:00 AM – 1:30 AM · 0h 30m"));
    EXPECT_EQ(first.detail, QStringLiteral("Nothing tracked before · Break · 50%"));
}

TEST(UntrackedGapsCardRules, OneAnswerIsHighlighted) {
    test::ScopedTimeZone zone("America/New_York");
    const QDateTime start = local(2025, 3, 3, 13);
    struct Case {
        const char* name;
        GapKind kind;
        bool meetingBefore;
        bool taskBefore;
        bool target;
        std::vector<QString> suffixes; // of the buttons' keys, in order
        QString highlighted;
    };
    const std::vector<Case> cases{
        {"a target wins over the kind",
         GapKind::meetingOverran,
         true,
         false,
         true,
         {"-activity-log", "-meeting", "-leave"},
         QStringLiteral("Log to Fix login")},
        {"a meeting that ran over",
         GapKind::meetingOverran,
         true,
         false,
         false,
         {"-meeting", "-leave"},
         QStringLiteral("Add to meeting")},
        {"work after a task",
         GapKind::undertrackedPreviousTask,
         false,
         true,
         false,
         {"-task", "-leave"},
         QStringLiteral("Log to task")},
        {"a break after a meeting",
         GapKind::breakTaken,
         true,
         false,
         false,
         {"-meeting", "-leave"},
         QStringLiteral("Leave it")},
        {"switching gears after a task",
         GapKind::contextSwitch,
         false,
         true,
         false,
         {"-task", "-leave"},
         QStringLiteral("Leave it")},
        {"nothing before", GapKind::breakTaken, false, false, false, {"-leave"}, QStringLiteral("Leave it")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UntrackedGap gap = gapAt(start, start.addSecs(3600), c.kind, 0.6);
        if (c.meetingBefore) gap.meetingBefore = meeting(QStringLiteral("Sync"));
        if (c.taskBefore) gap.taskBefore = task(QStringLiteral("Write docs"));
        if (c.target) gap.activity = pointingAtFixLogin(start);
        const UntrackedGapRow row = untrackedGapRow(gap);
        std::vector<QString> suffixes;
        QStringList highlighted;
        for (const GapAnswerButton& b : row.answers) {
            suffixes.push_back(b.key.mid(row.key.size()));
            if (b.highlighted) highlighted << b.label;
        }
        EXPECT_EQ(suffixes, c.suffixes);
        EXPECT_EQ(highlighted, QStringList{c.highlighted});
    }

    UntrackedGap gap = gapAt(start, start.addSecs(3600), GapKind::contextSwitch, 0.6);
    gap.activity = pointingAtFixLogin(start);
    const GapAnswerButton log = untrackedGapRow(gap).answers.front();
    EXPECT_EQ(log.tooltip, QStringLiteral("Log 0h 50m to Fix login — the branch names its Jira ticket"));
    EXPECT_TRUE(log.narrow);
    // Evidence that names no target offers nothing to log to.
    gap.activity->target.reset();
    EXPECT_EQ(untrackedGapRow(gap).answers.front().label, QStringLiteral("Leave it"));
}

namespace {

// The clock stands at Tuesday 4 March 2025, 10:00 in New York. On Monday, "Sync" ran 9:00-10:00 and
// "Fix login" was timed 10:15-11:00, with the fix-login branch open in between.
class UntrackedGapsCardModelTest : public test::ScheduleDataTest {
protected:
    const QDateTime monday_ = local(2025, 3, 3);
    QString sync_;
    QString fixLogin_;
    SnackBarMessenger messenger_;
    std::unique_ptr<UntrackedGapsCardModel> model_;

    void seed() {
        sync_ = addMeeting(QStringLiteral("Sync"), local(2025, 3, 3, 9), local(2025, 3, 3, 10),
                           [](MeetingsCompanion& m) { m.responseStatus = CalendarResponseStatus::accepted; });
        fixLogin_ = addTask(QStringLiteral("Fix login"));
        addEntry(fixLogin_, local(2025, 3, 3, 10, 15).toUTC(), local(2025, 3, 3, 11).toUTC());
        const auto log = c().read(activityLogProvider);
        for (int minute = 0; minute < 15; ++minute)
            test::await(log->append({local(2025, 3, 3, 10, minute), QStringLiteral("Code"),
                                     QStringLiteral("com.example.code"), QStringLiteral("acme"),
                                     QStringLiteral("site"), QStringLiteral("fix-login"), std::nullopt}));
        const SettingsDao& settings = db().settingsDao();
        test::await(setAiAssistEnabled(settings, true));
        test::await(setAiFeatureEnabled(settings, AiFeature::untrackedGapClassification, true));
        SettingsCompanion changes;
        changes.activitySuggestionsEnabled = true;
        test::await(settings.update(std::move(changes)));
    }
    UntrackedGapsCardModel& open() {
        model_ = std::make_unique<UntrackedGapsCardModel>();
        model_->setMessenger(&messenger_);
        model_->setDay(monday_.addSecs(15 * 3600)); // any time of the day names the day
        model_->attach(c());
        test::waitUntil([&] { return !model_->gaps().empty() && model_->gaps()[0].activity; });
        settle();
        return *model_;
    }
    QString key(const QString& suffix) const {
        return QStringLiteral("gap-") + QString::number(local(2025, 3, 3, 10).toMSecsSinceEpoch()) + suffix;
    }
    void refuseDismissals() {
        write([](SqlConnection& c) {
            c.executeScript(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON untracked_gap_dismissals "
                                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
        });
    }
};

} // namespace

TEST_F(UntrackedGapsCardModelTest, HiddenWithoutGapsAndOneRowPerGap) {
    auto empty = std::make_unique<UntrackedGapsCardModel>();
    empty->setDay(monday_);
    empty->attach(c());
    settle();
    EXPECT_FALSE(empty->shown());
    EXPECT_EQ(empty->header(), QString());

    seed();
    UntrackedGapsCardModel& model = open();
    QAbstractItemModelTester tester(model.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(model.shown());
    EXPECT_EQ(model.header(), QStringLiteral("One stretch of the day went unrecorded."));
    const QModelIndex row = model.rows()->index(0);
    const auto role = [&](const char* name) {
        return model.rows()->data(row, model.rows()->roleNames().key(name));
    };
    EXPECT_EQ(role("key"), key({}));
    EXPECT_EQ(role("activityKey"), key(QStringLiteral("-activity")));
    EXPECT_EQ(role("detail"), QStringLiteral("After Sync · Meeting ran over · 72%"));
    EXPECT_EQ(role("activity"), QStringLiteral("0h 15m in site on fix-login"));
    const QVariantList answers = role("answers").toList();
    ASSERT_EQ(answers.size(), 3);
    EXPECT_EQ(answers[0].toMap().value("label"), QStringLiteral("Log to Fix login"));
    EXPECT_TRUE(answers[0].toMap().value("highlighted").toBool());
}

TEST_F(UntrackedGapsCardModelTest, EachAnswerWritesForTheCardsDayAndTheRowGoes) {
    seed();
    UntrackedGapsCardModel& model = open();
    QSignalSpy shown(&model, &UntrackedGapsCardModel::gapsChanged);
    model.answer(key(QStringLiteral("-activity-log")));
    EXPECT_TRUE(model.rows()->rows()[0].busy);
    settle();
    test::waitUntil([&] { return !model.shown(); });
    EXPECT_FALSE(model.shown());
    EXPECT_EQ(shown.count(), 1);
    // The focus span went to the task the branch names, and the day keeps the answer.
    const auto entries =
        test::await(db().timeEntriesDao().watchInRangeWithTaskAndProject(monday_, local(2025, 3, 4)).first());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].entry.taskId, std::optional<QString>(fixLogin_));
    EXPECT_EQ(entries[0].entry.startedAt, local(2025, 3, 3, 10).toUTC());
    EXPECT_EQ(entries[0].entry.endedAt, std::optional<QDateTime>(local(2025, 3, 3, 10, 15).toUTC()));
    EXPECT_EQ(test::await(db().untrackedGapDismissalsDao().watchDismissedOn(monday_).first()).size(), 1u);
    EXPECT_EQ(messenger_.current(), nullptr);
}

TEST_F(UntrackedGapsCardModelTest, AFailedAnswerSaysSoOnceAndKeepsTheRow) {
    seed();
    UntrackedGapsCardModel& model = open();
    refuseDismissals();
    QSignalSpy snacks(&messenger_, &SnackBarMessenger::currentChanged);
    model.answer(key(QStringLiteral("-meeting")));
    model.answer(key(QStringLiteral("-meeting"))); // a double tap
    model.answer(key(QStringLiteral("-leave")));   // the row is busy with the first
    settle();
    test::waitUntil([&] { return messenger_.current() != nullptr; });
    ASSERT_NE(messenger_.current(), nullptr);
    EXPECT_EQ(snacks.count(), 1);
    EXPECT_EQ(messenger_.current()->text(),
              QStringLiteral("Couldn't add the time to the meeting: the database refused the change."));
    EXPECT_TRUE(model.shown());
    EXPECT_FALSE(model.rows()->rows()[0].busy);
    EXPECT_EQ(test::await(db().meetingsDao().getMeetingById(sync_))->actualContributionSeconds, std::nullopt);

    // Once the store takes writes again, the same row answers.
    write([](SqlConnection& c) { c.executeScript(QStringLiteral("DROP TRIGGER refuse;")); });
    model.answer(key(QStringLiteral("-meeting")));
    test::waitUntil([&] { return !model.shown(); });
    EXPECT_EQ(test::await(db().meetingsDao().getMeetingById(sync_))->actualContributionSeconds,
              std::optional<qint64>(4500));
}
