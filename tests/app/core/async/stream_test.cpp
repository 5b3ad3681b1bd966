#include "app/core/async/stream.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(StreamController, LateListenersGetOnlyLaterValues) {
    StreamController<int> controller;
    QList<int> early, late;
    auto a = controller.stream().listen([&](int v) { early << v; });
    controller.add(1);
    auto b = controller.stream().listen([&](int v) { late << v; });
    controller.add(2);
    EXPECT_EQ(early, (QList<int>{1, 2}));
    EXPECT_EQ(late, (QList<int>{2}));
}

TEST(StreamController, CloseEndsEveryListenerAndLaterListenersEndAtOnce) {
    auto controller = std::make_unique<StreamController<int>>();
    int done = 0;
    QList<int> seen;
    auto a = controller->stream().listen([&](int v) { seen << v; }, {}, [&] { ++done; });
    auto b = controller->stream().listen([](int) {}, {}, [&] { ++done; });
    controller->close();
    controller->add(3);
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(seen.isEmpty());
    auto c = controller->stream().listen([](int) {}, {}, [&] { ++done; });
    EXPECT_EQ(done, 3);

    // Destroying an open controller closes it too.
    auto other = std::make_unique<StreamController<int>>();
    auto d = other->stream().listen([](int) {}, {}, [&] { ++done; });
    other.reset();
    EXPECT_EQ(done, 4);
}

TEST(StreamController, CancellingStopsDeliveryAndReportsTheLastListener) {
    StreamController<int> controller;
    int listens = 0, cancels = 0;
    controller.setOnListen([&] { ++listens; });
    controller.setOnCancel([&] { ++cancels; });
    QList<int> seen;
    {
        auto a = controller.stream().listen([&](int v) { seen << v; });
        auto b = controller.stream().listen([](int) {});
        controller.add(1);
        a.cancel();
        controller.add(2);
        EXPECT_EQ(cancels, 0);
    }
    EXPECT_EQ(listens, 1);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(seen, (QList<int>{1}));
    EXPECT_FALSE(controller.hasListener());
}

TEST(StreamController, AListenerMayCancelItselfWhileReceiving) {
    StreamController<int> controller;
    QList<int> seen;
    Subscription sub;
    sub = controller.stream().listen([&](int v) {
        seen << v;
        sub.cancel();
    });
    controller.add(1);
    controller.add(2);
    EXPECT_EQ(seen, (QList<int>{1}));
}

TEST(Stream, MapTransformsAndPassesErrorsOn) {
    StreamController<int> controller;
    QStringList seen;
    int errors = 0;
    auto sub = controller.stream()
                   .map([](int v) {
                       if (v < 0) throw std::invalid_argument("negative");
                       return QString::number(v * 2);
                   })
                   .listen([&](const QString& s) { seen << s; }, [&](std::exception_ptr) { ++errors; });
    controller.add(2);
    controller.add(-1);
    controller.addError(std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_EQ(seen, (QStringList{"4"}));
    EXPECT_EQ(errors, 2);
}

TEST(Stream, FirstAwaitsTheNextValueOrFailsOnEnd) {
    StreamController<int> controller;
    QTimer::singleShot(0, [&] { controller.add(7); });
    EXPECT_EQ(test::await(controller.stream().first()), 7);
    EXPECT_FALSE(controller.hasListener());

    QTimer::singleShot(0, [&] { controller.close(); });
    EXPECT_THROW(test::await(controller.stream().first()), StreamClosedError);
}
