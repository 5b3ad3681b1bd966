#include "app/core/state/provider.h"
#include "tests/support/test_support.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// Each build of `loaderProvider` waits on a gate of its own, which the test opens.
std::vector<engine::Completion<int>> gates;
int loaderBuilds = 0;

QCoro::Task<int> waitForGate() {
    engine::Completion<int> gate;
    gates.push_back(gate);
    co_return co_await gate;
}

inline const FutureProvider<int> loaderProvider{"loaderProvider", [](Ref&) {
                                                    ++loaderBuilds;
                                                    return waitForGate();
                                                }};

struct GateFixture : ::testing::Test {
    void SetUp() override {
        gates.clear();
        loaderBuilds = 0;
    }
    // Every awaiting build must resume, or its coroutine frame would leak.
    void TearDown() override {
        for (auto& gate : gates)
            gate.resolve(0);
        gates.clear();
    }
};

QString describe(const AsyncValue<int>& v) {
    QString text =
        v.isLoading() ? (v.hasValue() ? "reloading" : "loading") : (v.hasError() ? "error" : "data");
    if (v.hasValue()) text += QString(" %1").arg(v.value());
    if (v.hasError()) text += QString(" (%1)").arg(v.errorMessage());
    return text;
}

std::exception_ptr failure(const char* message) {
    return std::make_exception_ptr(std::runtime_error(message));
}

} // namespace

using FutureProviderTest = GateFixture;

TEST_F(FutureProviderTest, GoesFromLoadingToDataToErrorAndReloadsKeepingTheLastValue) {
    ProviderContainer container;
    QStringList seen;
    auto sub = container.listen(loaderProvider, [&](const AsyncValue<int>& v) { seen << describe(v); },
                                {.fireImmediately = true});
    gates[0].resolve(1);
    container.invalidate(loaderProvider);
    container.flush();
    gates[1].reject(failure("offline"));
    container.invalidate(loaderProvider);
    container.flush();
    gates[2].resolve(2);
    EXPECT_EQ(seen, (QStringList{"loading", "data 1", "reloading 1", "error 1 (offline)",
                                 "reloading 1 (offline)", "data 2"}));
}

TEST_F(FutureProviderTest, AResultOfASupersededBuildIsIgnored) {
    ProviderContainer container;
    auto sub = container.listen(loaderProvider, [](const AsyncValue<int>&) {});
    container.invalidate(loaderProvider);
    container.flush();
    gates[1].resolve(2);
    gates[0].resolve(1); // the first build finishes last
    EXPECT_EQ(container.read(loaderProvider), AsyncValue<int>::data(2));
}

TEST_F(FutureProviderTest, AThrowingBuildHoldsTheErrorInsteadOfThrowing) {
    static const FutureProvider<int> throwsBeforeTask{
        "throwsBeforeTask", [](Ref&) -> QCoro::Task<int> { throw std::runtime_error("no task"); }};
    static const FutureProvider<int> throwsInTask{"throwsInTask", [](Ref&) -> QCoro::Task<int> {
                                                      throw std::runtime_error("in task");
                                                      co_return 0;
                                                  }};
    static const StreamProvider<int> throwsBeforeStream{
        "throwsBeforeStream", [](Ref&) -> Stream<int> { throw std::runtime_error("no stream"); }};
    ProviderContainer container;
    EXPECT_EQ(container.read(throwsBeforeTask).errorMessage(), "no task");
    EXPECT_EQ(container.read(throwsInTask).errorMessage(), "in task");
    EXPECT_EQ(container.read(throwsBeforeStream).errorMessage(), "no stream");
    EXPECT_FALSE(container.read(throwsInTask).isLoading());
}

TEST_F(FutureProviderTest, AwaitingTheFirstSettledValue) {
    ProviderContainer container;
    QTimer::singleShot(0, [] { gates[0].resolve(5); });
    EXPECT_EQ(test::await(container.future(loaderProvider)), 5);
    EXPECT_EQ(test::await(container.future(loaderProvider)), 5) << "settled already: at once";

    container.invalidate(loaderProvider);
    QTimer::singleShot(0, [] { gates[1].reject(failure("denied")); });
    EXPECT_THROW(test::await(container.future(loaderProvider)), std::runtime_error);
    EXPECT_THROW(test::await(container.future(loaderProvider)), std::runtime_error)
        << "an error after a value is still the settled state";
}

TEST_F(FutureProviderTest, AwaitingAProviderWhoseContainerIsDisposedFails) {
    auto container = std::make_unique<ProviderContainer>();
    QTimer::singleShot(0, [&] { container.reset(); });
    EXPECT_THROW(test::await(container->future(loaderProvider)), StateError);
}

TEST_F(FutureProviderTest, ADependentAwaitsTheValueAndRebuildsOnlyWhenItReloads) {
    static int doubledBuilds = 0;
    static const FutureProvider<int> doubled{"doubled", [](Ref& ref) -> QCoro::Task<int> {
                                                 ++doubledBuilds;
                                                 const int value = co_await ref.future(loaderProvider);
                                                 co_return value * 2;
                                             }};
    doubledBuilds = 0;
    ProviderContainer container;
    QStringList seen;
    auto sub = container.listen(doubled, [&](const AsyncValue<int>& v) { seen << describe(v); });
    gates[0].resolve(4);
    EXPECT_EQ(doubledBuilds, 1) << "the value arriving is not a change";
    container.invalidate(loaderProvider);
    container.flush();
    gates[1].resolve(5);
    EXPECT_EQ(doubledBuilds, 2);
    EXPECT_EQ(seen, (QStringList{"data 8", "reloading 8", "data 10"}));
}

TEST(StreamProvider, FollowsTheStreamAndResubscribesOnRebuild) {
    static StreamController<int>* controller = nullptr;
    static const StreamProvider<int> numbers{"numbers", [](Ref&) { return controller->stream(); },
                                             Lifetime::autoDispose};
    StreamController<int> source;
    controller = &source;
    ProviderContainer container;
    QStringList seen;
    auto sub = container.listen(numbers, [&](const AsyncValue<int>& v) { seen << describe(v); },
                                {.fireImmediately = true});
    source.add(1);
    source.addError(failure("stream broke"));
    source.add(2);
    container.invalidate(numbers);
    EXPECT_FALSE(source.hasListener()) << "invalidation ends the old subscription at once";
    container.flush();
    source.add(3);
    EXPECT_EQ(seen, (QStringList{"loading", "data 1", "error 1 (stream broke)", "data 2", "reloading 2",
                                 "data 3"}));

    sub.cancel();
    test::drainEvents();
    EXPECT_FALSE(container.exists(numbers));
    EXPECT_FALSE(source.hasListener());
}

TEST(StreamProvider, ProvidersOfOneStreamShareEachValueAndKeepItWhileReloading) {
    using Rows = std::vector<QString>;
    static StreamController<Rows>* controller = nullptr;
    static const StreamProvider<Rows> first{"first", [](Ref&) { return controller->stream(); },
                                            Lifetime::autoDispose};
    static const StreamProvider<Rows> second{"second", [](Ref&) { return controller->stream(); },
                                             Lifetime::autoDispose};
    StreamController<Rows> source;
    controller = &source;
    ProviderContainer container;
    auto a = container.listen(first, [](const AsyncValue<Rows>&) {});
    auto b = container.listen(second, [](const AsyncValue<Rows>&) {});
    source.add(Rows(1000, QStringLiteral("row")));
    const Rows* kept = container.read(first).valueOrNull();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(container.read(second).valueOrNull(), kept) << "one copy for every provider";

    container.invalidate(first);
    container.flush();
    ASSERT_TRUE(container.read(first).isLoading());
    EXPECT_EQ(container.read(first).valueOrNull(), kept) << "reloading keeps the value itself";
    source.add(Rows{QStringLiteral("next")});
    EXPECT_EQ(container.read(first).value(), Rows{QStringLiteral("next")});
    EXPECT_EQ(container.read(second).value(), Rows{QStringLiteral("next")});
}

TEST(AsyncNotifierProvider, BuildsAsyncAndThenTakesStateFromItsMethods) {
    class Profile : public AsyncNotifier<QString> {
    public:
        QCoro::Task<QString> build() override {
            const int value = co_await waitForGate();
            co_return QString("user %1").arg(value);
        }
        void rename(const QString& name) { setData(name); }
        void fail() { setState(AsyncValue<QString>::error(failure("sync failed"))); }
    };
    static const AsyncNotifierProvider<Profile> profileProvider{"profileProvider"};
    gates.clear();
    ProviderContainer container;
    EXPECT_TRUE(container.read(profileProvider).isLoading());
    gates[0].resolve(1);
    EXPECT_EQ(container.read(profileProvider).value(), "user 1");
    container.notifier(profileProvider).rename("Ada");
    container.notifier(profileProvider).fail();
    const auto& state = container.read(profileProvider);
    EXPECT_EQ(state.errorMessage(), "sync failed");
    EXPECT_EQ(state.value(), "Ada") << "the error keeps the last value";
    gates.clear();
}

TEST(NotifierProvider, NullableStateResetsWhenAnAutoDisposedNotifierIsLetGo) {
    class SidebarCollapsed : public Notifier<std::optional<bool>> {
    public:
        std::optional<bool> build() override { return std::nullopt; }
        void set(bool collapsed) { setState(collapsed); }
    };
    static const NotifierProvider<SidebarCollapsed> collapsedProvider{"collapsedProvider",
                                                                      Lifetime::autoDispose};
    ProviderContainer container;
    auto shell = std::make_unique<Subscription>(
        container.listen(collapsedProvider, [](const std::optional<bool>&) {}));
    EXPECT_EQ(container.read(collapsedProvider), std::nullopt);
    container.notifier(collapsedProvider).set(true);
    EXPECT_EQ(container.read(collapsedProvider), std::optional<bool>(true));
    shell.reset();
    test::drainEvents();
    EXPECT_EQ(container.read(collapsedProvider), std::nullopt);
}

TEST(NotifierProvider, KeepsItsObjectAcrossRebuilds) {
    class Tally : public Notifier<int> {
    public:
        int build() override { return ++builds; }
        int builds = 0;
    };
    static const NotifierProvider<Tally> tallyProvider{"tallyProvider"};
    ProviderContainer container;
    Tally* first = &container.notifier(tallyProvider);
    container.invalidate(tallyProvider);
    EXPECT_EQ(container.read(tallyProvider), 2);
    EXPECT_EQ(&container.notifier(tallyProvider), first);
}

TEST(AsyncNotifierProvider, ABuildThatOutlivesItsProviderFindsItselfDetached) {
    static QStringList seen;
    class Slow : public AsyncNotifier<int> {
    public:
        QCoro::Task<int> build() override {
            const int value = co_await waitForGate();
            seen << (state().isLoading() ? "detached" : "attached");
            try {
                ref().read(loaderProvider);
            } catch (const StateError&) {
                seen << "no ref";
            }
            co_return value;
        }
    };
    static const AsyncNotifierProvider<Slow> slowProvider{"slowProvider", Lifetime::autoDispose};
    gates.clear();
    seen.clear();
    {
        ProviderContainer container;
        container.read(slowProvider);
    }
    ASSERT_EQ(gates.size(), 1u);
    gates[0].resolve(1);
    EXPECT_EQ(seen, (QStringList{"detached", "no ref"}));
    gates.clear();
}
