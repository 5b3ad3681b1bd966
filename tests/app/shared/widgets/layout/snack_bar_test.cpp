#include "app/shared/widgets/layout/snack_bar.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;

TEST(SnackBar, ANewSnackBarReplacesTheOldOneAndClosesItselfAfterItsTime) {
    TestClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    ScopedClock installed(clock);
    SnackBarMessenger messenger;

    QPointer<SnackBar> first =
        showSelfDismissingSnackBar(messenger, QStringLiteral("Moved 3 tasks"), QStringLiteral("Undo"), 4s);
    EXPECT_EQ(messenger.current(), first);
    clock.advance(3s);
    EXPECT_TRUE(first->isOpen());

    QPointer<SnackBar> second = showSelfDismissingSnackBar(messenger, QStringLiteral("Saved"), {}, 4s);
    EXPECT_FALSE(first->isOpen()) << "the first is hidden";
    EXPECT_EQ(first->closedReason(), SnackBar::ClosedReason::hidden);
    EXPECT_EQ(messenger.current(), second);

    clock.advance(1s); // the first one's time is up: it finds itself closed and does nothing
    EXPECT_TRUE(second->isOpen());
    clock.advance(3s);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->isOpen());
    EXPECT_EQ(second->closedReason(), SnackBar::ClosedReason::timeout);
    EXPECT_EQ(messenger.current(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "closed snack bars are freed";
}

TEST(SnackBar, StaysUnderAccessibleNavigationAndClosesOnItsAction) {
    TestClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    ScopedClock installed(clock);
    SnackBarMessenger messenger;

    SnackBar* kept =
        showSelfDismissingSnackBar(messenger, QStringLiteral("Moved"), QStringLiteral("Undo"), 4s, true);
    clock.advance(1min);
    EXPECT_TRUE(kept->isOpen()) << "it waits for the user";

    int undone = 0;
    QObject::connect(kept, &SnackBar::actionTriggered, [&] { ++undone; });
    kept->triggerAction();
    kept->triggerAction();
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(kept->closedReason(), SnackBar::ClosedReason::action);
    EXPECT_EQ(messenger.current(), nullptr);

    SnackBar* dismissed = showSelfDismissingSnackBar(messenger, QStringLiteral("Saved"), {}, 4s);
    dismissed->dismiss();
    EXPECT_EQ(dismissed->closedReason(), SnackBar::ClosedReason::dismissed);
    clock.advance(5s);
    EXPECT_EQ(dismissed->closedReason(), SnackBar::ClosedReason::dismissed)
        << "closing twice keeps the first reason";
}
