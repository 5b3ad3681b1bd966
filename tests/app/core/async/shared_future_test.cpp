#include "app/core/async/shared_future.h"
#include "engine/completion.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {
QCoro::Task<int> plusOne(SharedFuture<int> future) {
    co_return co_await future + 1;
}

QCoro::Task<int> delayedValue(int value) {
    engine::Completion<int> later;
    QTimer::singleShot(0, [later, value]() mutable { later.resolve(value); });
    co_return co_await later;
}
} // namespace

TEST(SharedFuture, EveryAwaiterGetsTheValueBeforeOrAfterItArrives) {
    SharedFuture<int> future;
    auto early1 = plusOne(future);
    auto early2 = plusOne(future);
    EXPECT_FALSE(early1.isReady());
    future.resolve(41);
    future.resolve(0); // the first result wins
    EXPECT_EQ(test::await(std::move(early1)), 42);
    EXPECT_EQ(test::await(std::move(early2)), 42);
    EXPECT_EQ(test::await(plusOne(future)), 42);
}

TEST(SharedFuture, AnErrorReachesEveryAwaiter) {
    SharedFuture<int> future;
    auto early = plusOne(future);
    future.reject(std::make_exception_ptr(std::runtime_error("failed")));
    EXPECT_THROW(test::await(std::move(early)), std::runtime_error);
    EXPECT_THROW(test::await(plusOne(future)), std::runtime_error);
}

TEST(SharedFuture, SharesOneRunOfATask) {
    auto shared = SharedFuture<int>::fromTask(delayedValue(9));
    EXPECT_FALSE(shared.isReady());
    EXPECT_EQ(test::await(plusOne(shared)), 10);
    EXPECT_EQ(test::await(plusOne(shared)), 10);

    SharedFuture<> done;
    auto waiting = [](SharedFuture<> f) -> QCoro::Task<bool> {
        co_await f;
        co_return true;
    }(done);
    done.resolve();
    EXPECT_TRUE(test::await(std::move(waiting)));
}
