#include "app/core/async/detached.h"
#include "engine/completion.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/test_support.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

QCoro::Task<void> waitFor(engine::Completion<bool> done, bool* ended) {
    co_await done;
    *ended = true;
}

QCoro::Task<void> failAfter(engine::Completion<bool> done) {
    co_await done;
    throw std::runtime_error("disk full");
}

// Starts the next piece of work as it ends, as a save that schedules a sync does.
QCoro::Task<void> startAnotherAfter(engine::Completion<bool> done, engine::Completion<bool> next,
                                    bool* ended) {
    co_await done;
    runDetached(waitFor(next, ended), QStringLiteral("Syncing"));
    QTimer::singleShot(20, [next]() mutable { next.resolve(true); });
}

} // namespace

TEST(DetachedWork, WorkWaitingOnACompletionIsListedAndWaitedFor) {
    engine::Completion<bool> saved;
    bool ended = false;
    runDetached(waitFor(saved, &ended), QStringLiteral("Saving the note"));
    EXPECT_TRUE(detachedWorkRunning());
    EXPECT_EQ(runningDetachedWork(), QStringList{QStringLiteral("Saving the note")});

    QTimer::singleShot(20, [saved]() mutable { saved.resolve(true); });
    EXPECT_EQ(waitForDetachedWork(5s), QStringList());
    EXPECT_TRUE(ended);
    EXPECT_FALSE(detachedWorkRunning());
}

TEST(DetachedWork, WorkStartedByWorkThatEndsIsWaitedForToo) {
    engine::Completion<bool> saved;
    engine::Completion<bool> synced;
    bool ended = false;
    runDetached(startAnotherAfter(saved, synced, &ended), QStringLiteral("Saving the note"));
    QTimer::singleShot(20, [saved]() mutable { saved.resolve(true); });
    EXPECT_EQ(waitForDetachedWork(5s), QStringList());
    EXPECT_TRUE(ended) << "the work the first one started ran to its end";
}

TEST(DetachedWork, AFailureIsReportedUnderItsNameAndTheWorkNoLongerRuns) {
    test::QmlWarnings warnings;
    engine::Completion<bool> written;
    runDetached(failAfter(written), QStringLiteral("Saving the note"));
    written.resolve(true);
    EXPECT_FALSE(detachedWorkRunning());
    ASSERT_EQ(warnings.messages().size(), 1);
    EXPECT_TRUE(warnings.messages().front().startsWith(QStringLiteral("Saving the note failed:")))
        << warnings.messages().front().toStdString();
    EXPECT_TRUE(warnings.messages().front().contains(QStringLiteral("disk full")));
}

TEST(DetachedWork, TheWaitGivesUpAfterItsLimitAndNamesWhatStillRuns) {
    engine::Completion<bool> answered;
    bool ended = false;
    engine::Completion<bool> quick;
    bool quickEnded = false;
    runDetached(waitFor(answered, &ended), QStringLiteral("Asking the host"));
    runDetached(waitFor(quick, &quickEnded), QStringLiteral("Saving the note"));
    QTimer::singleShot(0, [quick]() mutable { quick.resolve(true); });

    EXPECT_EQ(waitForDetachedWork(50ms), QStringList{QStringLiteral("Asking the host")});
    EXPECT_TRUE(quickEnded);
    EXPECT_FALSE(ended);

    // Nothing is left behind once it does end.
    answered.resolve(true);
    EXPECT_TRUE(ended);
    EXPECT_EQ(waitForDetachedWork(0ms), QStringList());
}
