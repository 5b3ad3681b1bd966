// The start-up benchmark's report of the first frame with content: written as that frame is swapped, so
// work the GUI thread takes up after the frame is not counted as part of it.
#include "host/window/first_frame.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace orvel {
namespace {

TEST(FirstFrame, IsReportedBeforeWorkQueuedBehindTheFrame) {
    QTemporaryFile out;
    ASSERT_TRUE(out.open());
    std::fflush(stdout);
    const int savedOut = dup(STDOUT_FILENO);
    ASSERT_GE(savedOut, 0);
    ASSERT_GE(dup2(out.handle(), STDOUT_FILENO), 0);
    const auto reported = [&out] {
        std::fflush(stdout);
        QFile written(out.fileName());
        return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    };

    {
        QQuickWindow window;
        window.resize(120, 80);
        auto* content = new QQuickItem(window.contentItem());
        content->setSize({120, 80});
        content->setProperty("contentReady", true);
        // Work the GUI thread takes up once a frame is swapped, queued ahead of anything the report queues.
        QByteArray afterFirstSwap;
        bool swapped = false;
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window,
            [&] {
                if (swapped) return;
                swapped = true;
                afterFirstSwap = reported();
            },
            Qt::QueuedConnection);
        host::reportFirstContentFrame(window, host::hasReadyContent, host::AfterFirstContent::stay);
        window.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return swapped; }, 5000));
        EXPECT_EQ(afterFirstSwap, QByteArray("first content frame 1\n"));
    }

    std::fflush(stdout);
    dup2(savedOut, STDOUT_FILENO);
    close(savedOut);
}

} // namespace
} // namespace orvel
