// Correcting a past working day: the editor's answer is written, and a refused one leaves the day alone
// and says why.
#include "app/core/database/daos/work_sessions_dao.h"
#include "app/core/database/gen_id.h"
#include "app/core/router/root_navigator.h"
#include "app/core/timer/time_dialogs.h"
#include "app/core/timer/work_day_editing.h"
#include "tests/support/app_intents.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_support.h"

#include <QObject>
#include <gtest/gtest.h>

using namespace orvel;
using test::local;

namespace {

class RecordingMessenger : public QObject {
    Q_OBJECT
public:
    QStringList shown;
    int lastDurationMs = 0;
    Q_INVOKABLE void showSelfDismissing(const QString& text, const QString&, int durationMs) {
        shown << text;
        lastDurationMs = durationMs;
    }
};

class WorkDayEditing : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};
    test::DatabaseFixture db_;
    std::shared_ptr<WorkSessionsDao> sessions_ = std::make_shared<WorkSessionsDao>(*db_.db);
    std::shared_ptr<RootNavigator> navigator_ = test::navigatorWithAppIntents();
    RecordingMessenger messenger_;
    WorkSession session_;

    void SetUp() override {
        session_.id = genId();
        session_.date = local(2026, 3, 9);
        session_.startedAt = local(2026, 3, 9, 9, 0);
        session_.endedAt = local(2026, 3, 9, 17, 30);
        auto row = WorkSessionsCompanion::insert(session_.date, session_.startedAt);
        row.id = session_.id;
        row.endedAt = *session_.endedAt;
        db_.run([&](SqlConnection& c) { c.insert(db_.db->workSessions(), row); });
    }

    // Opens the editor, answers it with `result` (none: cancel) and waits for the write.
    void answer(const QVariant& result) {
        auto task = editWorkSessionForDay(navigator_, sessions_, session_, &messenger_);
        ASSERT_TRUE(
            test::waitUntil([&] { return navigator_->idOf(QString::fromLatin1(workSessionEditorName)); }));
        navigator_->close(navigator_->idOf(QString::fromLatin1(workSessionEditorName)), result);
        test::await(std::move(task));
    }

    std::pair<qint64, qint64> storedTimes() {
        return db_.run([&](SqlConnection& c) {
            const auto row =
                c.querySingle(QStringLiteral("SELECT started_at AS s, ended_at AS e FROM work_sessions"));
            return std::pair(row.integer(u"s"), row.integer(u"e"));
        });
    }
};

TEST_F(WorkDayEditing, CancelChangesNothingAndResetDeletesTheDay) {
    answer({});
    EXPECT_EQ(db_.count(QStringLiteral("work_sessions")), 1);
    EXPECT_EQ(storedTimes(),
              std::pair(session_.startedAt.toSecsSinceEpoch(), session_.endedAt->toSecsSinceEpoch()));

    answer(workSessionEditorResultToMap(WorkSessionCleared{}));
    EXPECT_EQ(db_.count(QStringLiteral("work_sessions")), 0);
    EXPECT_TRUE(messenger_.shown.isEmpty());
}

TEST_F(WorkDayEditing, NewTimesAreWrittenAndAnEndBeforeTheStartIsRefused) {
    const QDateTime start = local(2026, 3, 9, 8, 15);
    const QDateTime end = local(2026, 3, 9, 16, 45);
    answer(workSessionEditorResultToMap(WorkSessionTimesUpdated{{start, end}}));
    EXPECT_EQ(storedTimes(), std::pair(start.toSecsSinceEpoch(), end.toSecsSinceEpoch()));
    EXPECT_TRUE(messenger_.shown.isEmpty());

    session_.startedAt = start;
    session_.endedAt = end;
    answer(workSessionEditorResultToMap(WorkSessionTimesUpdated{{start, local(2026, 3, 9, 7, 0)}}));
    EXPECT_EQ(storedTimes(), std::pair(start.toSecsSinceEpoch(), end.toSecsSinceEpoch()));
    EXPECT_EQ(messenger_.shown, QStringList{"Stop time must be after the start time."});
    EXPECT_EQ(messenger_.lastDurationMs, 4000);
}

} // namespace

#include "work_day_editing_test.moc"
