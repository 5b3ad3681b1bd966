#include "app/core/async/exception_message.h"
#include "app/core/async/tracked.h"
#include "engine/completion.h"
#include "tests/support/test_support.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace orvel;

namespace {

// Ends on the next turn of the event loop, failing with `failure` when it is not empty.
QCoro::Task<void> later(QString failure) {
    engine::Completion<int> done;
    QTimer::singleShot(0, [done]() mutable { done.resolve(0); });
    co_await done;
    if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
}

} // namespace

TEST(Tracked, TheCountFallsWhenTheTaskEndsFailedOrNotAndOnlyWhileItsOwnerLives) {
    QObject owner;
    int running = 0;
    runTracked(&owner, running, later({}), QStringLiteral("Succeeding"));
    runTracked(&owner, running, later(QStringLiteral("boom")), QStringLiteral("Failing"));
    EXPECT_EQ(running, 2);
    EXPECT_TRUE(test::waitUntil([&] { return running == 0; }));

    auto gone = std::make_unique<QObject>();
    int counted = 0;
    runTracked(gone.get(), counted, later({}), QStringLiteral("Outliving its owner"));
    gone.reset();
    counted = 7; // the owner's memory is not touched after it went
    test::drainEvents();
    EXPECT_EQ(counted, 7);
}

TEST(Tracked, AttemptAnswersTheFailureOrNone) {
    EXPECT_FALSE(test::await(attempt(later({}))));
    const Failure failure = test::await(attempt(later(QStringLiteral("Disk full"))));
    ASSERT_TRUE(failure);
    EXPECT_EQ(exceptionMessage(failure.error), "Disk full");
}
