#include "app/core/async/background.h"
#include "tests/support/test_support.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace orvel;

TEST(RunInBackground, RunsOffTheUiThreadAndResumesOnIt) {
    const QString text = QStringLiteral("shared text");
    QThread* worker = nullptr;
    const QString copy = test::await(runInBackground([text, &worker] {
        worker = QThread::currentThread();
        return text;
    }));
    EXPECT_EQ(copy, text);
    EXPECT_NE(worker, QThread::currentThread());
    EXPECT_EQ(text, QStringLiteral("shared text"));
}

TEST(RunInBackground, RethrowsOnTheUiThread) {
    EXPECT_THROW(test::await(runInBackground([]() -> int { throw std::runtime_error("no"); })),
                 std::runtime_error);
    EXPECT_NO_THROW(test::await(runInBackground([] {})));
}
