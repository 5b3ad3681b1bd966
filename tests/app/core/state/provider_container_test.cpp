#include "app/core/state/provider.h"
#include "tests/support/test_support.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// Counts builds and records what happens, in order, across one test.
struct Log {
    QStringList lines;
    int count(const QString& line) const { return int(lines.count(line)); }
};
Log* activeLog = nullptr;
void note(const QString& line) {
    activeLog->lines << line;
}

struct LogScope {
    Log log;
    LogScope() { activeLog = &log; }
    ~LogScope() { activeLog = nullptr; }
};

// ---- Providers shared by the tests below ----

inline const Provider<QString> appDataDirectoryProvider{
    "appDataDirectoryProvider", [](Ref&) -> QString {
        throw StateError(
            "appDataDirectoryProvider must be overridden with the resolved app data directory before use "
            "(see initAppDataDirectory in main).");
    }};
inline const Provider<QString> databasePathProvider{
    "databasePathProvider", [](Ref& ref) { return ref.watch(appDataDirectoryProvider) + "/orvel.sqlite"; }};

class Counter : public Notifier<int> {
public:
    int build() override {
        note("build counter");
        return 0;
    }
    void increment() { setState(state() + 1); }
    void set(int value) { setState(value); }
};
inline const NotifierProvider<Counter> counterProvider{"counterProvider"};

inline const Provider<QString> plainProvider{"plainProvider", [](Ref&) {
                                                 note("build plain");
                                                 return QStringLiteral("plain");
                                             }};
inline const FutureProvider<int> futureProvider{"futureProvider", [](Ref&) -> QCoro::Task<int> {
                                                    note("build future");
                                                    co_return 7;
                                                }};
inline const StreamProvider<int> streamProvider{
    "streamProvider", [](Ref&) {
        note("build stream");
        return Stream<int>([](std::shared_ptr<StreamSink<int>> sink) -> std::function<void()> {
            sink->add(3);
            return {};
        });
    }};
class LoadedName : public AsyncNotifier<QString> {
public:
    QCoro::Task<QString> build() override {
        note("build async notifier");
        co_return QStringLiteral("loaded");
    }
};
inline const AsyncNotifierProvider<LoadedName> loadedNameProvider{"loadedNameProvider"};

} // namespace

TEST(ProviderContainer, BuildsEachKindLazilyOnceAndCachesIt) {
    struct Case {
        const char* name;
        const char* buildLine;
        std::function<const void*(ProviderContainer&)> read; // the address of what the container holds
    };
    const Case cases[] = {
        {"plain", "build plain", [](ProviderContainer& c) -> const void* { return &c.read(plainProvider); }},
        {"future", "build future",
         [](ProviderContainer& c) -> const void* { return &c.read(futureProvider); }},
        {"stream", "build stream",
         [](ProviderContainer& c) -> const void* { return &c.read(streamProvider); }},
        {"notifier", "build counter",
         [](ProviderContainer& c) -> const void* { return &c.notifier(counterProvider); }},
        {"async notifier", "build async notifier",
         [](ProviderContainer& c) -> const void* { return &c.notifier(loadedNameProvider); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        LogScope scope;
        ProviderContainer container;
        EXPECT_EQ(scope.log.count(test.buildLine), 0);
        const void* first = test.read(container);
        const void* second = test.read(container);
        test::drainEvents();
        EXPECT_EQ(test.read(container), first);
        EXPECT_EQ(first, second);
        EXPECT_EQ(scope.log.count(test.buildLine), 1);
    }
}

TEST(ProviderContainer, AsyncKindsThatFinishAtOnceHoldDataWithoutLoading) {
    LogScope scope;
    ProviderContainer container;
    EXPECT_EQ(container.read(futureProvider), AsyncValue<int>::data(7));
    EXPECT_EQ(container.read(streamProvider), AsyncValue<int>::data(3));
    EXPECT_EQ(container.read(loadedNameProvider), AsyncValue<QString>::data("loaded"));
}

TEST(ProviderContainer, ReadingAProviderThatMustBeOverriddenRaisesItsMessage) {
    ProviderContainer container;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            container.read(databasePathProvider);
            FAIL() << "no error";
        } catch (const StateError& e) {
            EXPECT_STREQ(e.what(), "appDataDirectoryProvider must be overridden with the resolved app data "
                                   "directory before use (see initAppDataDirectory in main).");
        }
    }
}

TEST(ProviderContainer, OverridesStandInForTheProviderInThatContainerOnly) {
    ProviderContainer plain;
    ProviderContainer overridden({appDataDirectoryProvider.overrideWithValue("/data")});
    ProviderContainer rebuilt(
        {appDataDirectoryProvider.overrideWith([](Ref&) { return QStringLiteral("/built"); })});
    EXPECT_EQ(overridden.read(databasePathProvider), "/data/orvel.sqlite");
    EXPECT_EQ(rebuilt.read(databasePathProvider), "/built/orvel.sqlite");
    EXPECT_THROW(plain.read(databasePathProvider), StateError);

    class FixedCounter : public Counter {
    public:
        int build() override { return 41; }
    };
    ProviderContainer faked(
        {counterProvider.overrideWith([](Ref&) { return std::make_unique<FixedCounter>(); }),
         futureProvider.overrideWithValue(5), streamProvider.overrideWithValue(6)});
    faked.notifier(counterProvider).increment();
    EXPECT_EQ(faked.read(counterProvider), 42);
    EXPECT_EQ(faked.read(futureProvider), AsyncValue<int>::data(5));
    EXPECT_EQ(faked.read(streamProvider), AsyncValue<int>::data(6));
}

TEST(ProviderContainer, SyncBuildErrorsReachReadersAndListenersAndClearOnRebuild) {
    static bool fail = true;
    static const Provider<int> flaky{"flaky", [](Ref&) {
                                         if (fail) throw std::runtime_error("flaky failed");
                                         return 1;
                                     }};
    fail = true;
    ProviderContainer container;
    int errors = 0, values = 0;
    auto sub =
        container.listen(flaky, [&](int) { ++values; }, {.onError = [&](std::exception_ptr) { ++errors; }});
    EXPECT_THROW(container.read(flaky), std::runtime_error);
    fail = false;
    container.invalidate(flaky);
    container.flush();
    EXPECT_EQ(container.read(flaky), 1);
    EXPECT_EQ(values, 1);
    fail = true;
    container.invalidate(flaky);
    container.flush();
    EXPECT_EQ(errors, 1);
}

TEST(ProviderContainer, KeepAliveOutlivesItsListenersAndAutoDisposeGoesOneTurnLater) {
    struct Case {
        const char* name;
        Lifetime lifetime;
        bool existsAfterward;
    };
    for (const Case& test : {Case{"keep alive", Lifetime::keepAlive, true},
                             Case{"auto dispose", Lifetime::autoDispose, false}}) {
        SCOPED_TRACE(test.name);
        LogScope scope;
        const Provider<int> provider{"provider",
                                     [](Ref& ref) {
                                         note("build");
                                         ref.onDispose([] { note("dispose"); });
                                         return 1;
                                     },
                                     test.lifetime};
        ProviderContainer container;
        {
            auto sub = container.listen(provider, [](int) {});
        }
        EXPECT_TRUE(container.exists(provider)) << "disposal waits for the next turn";
        test::drainEvents();
        EXPECT_EQ(container.exists(provider), test.existsAfterward);
        EXPECT_EQ(scope.log.count("dispose"), test.existsAfterward ? 0 : 1);

        // Read once and never listened to: the same rule.
        container.read(provider);
        test::drainEvents();
        EXPECT_EQ(container.exists(provider), test.existsAfterward);
    }
}

TEST(ProviderContainer, AutoDisposeLetGoAndTakenUpInOneTurnKeepsItsState) {
    LogScope scope;
    static const Provider<int> shared{"shared",
                                      [](Ref&) {
                                          note("build shared");
                                          return 1;
                                      },
                                      Lifetime::autoDispose};
    static bool watchShared = true;
    static const Provider<int> viewer{"viewer", [](Ref& ref) {
                                          note("build viewer");
                                          // Every rebuild lets go of its old dependencies and takes them up
                                          // again.
                                          return watchShared ? ref.watch(shared) : 0;
                                      }};
    watchShared = true;
    ProviderContainer container;
    {
        auto first = container.listen(shared, [](int) {});
    }
    auto second = container.listen(shared, [](int) {});
    test::drainEvents();
    EXPECT_EQ(scope.log.count("build shared"), 1);

    second.cancel();
    auto viewing = container.listen(viewer, [](int) {});
    container.invalidate(viewer);
    test::drainEvents();
    EXPECT_EQ(scope.log.count("build viewer"), 2);
    EXPECT_EQ(scope.log.count("build shared"), 1) << "re-watched in the rebuild, so never disposed";

    watchShared = false;
    container.invalidate(viewer);
    test::drainEvents();
    EXPECT_FALSE(container.exists(shared)) << "no longer watched by the rebuild";
}

TEST(ProviderContainer, DependentsRebuildAfterTheirOldStateIsDisposed) {
    LogScope scope;
    static const Provider<int> base{"base", [](Ref& ref) {
                                        const int value = ref.watch(counterProvider);
                                        note(QString("build base %1").arg(value));
                                        ref.onDispose(
                                            [value] { note(QString("dispose base %1").arg(value)); });
                                        return value * 10;
                                    }};
    static const Provider<int> top{"top", [](Ref& ref) {
                                       const int value = ref.watch(base);
                                       note(QString("build top %1").arg(value));
                                       ref.onDispose([value] { note(QString("dispose top %1").arg(value)); });
                                       return value + 1;
                                   }};
    ProviderContainer container;
    QList<int> seen;
    auto sub = container.listen(top, [&](int v) { seen << v; });
    scope.log.lines.clear();

    container.notifier(counterProvider).increment();
    EXPECT_EQ(scope.log.lines, QStringList{"dispose base 0"}) << "the rebuild itself waits for the next turn";
    test::drainEvents();
    EXPECT_EQ(scope.log.lines,
              (QStringList{"dispose base 0", "build base 1", "dispose top 0", "build top 10"}))
        << scope.log.lines.join(", ").toStdString();
    EXPECT_EQ(seen, (QList<int>{11}));

    // A read pulls the chain up to date at once, before the turn ends.
    container.notifier(counterProvider).increment();
    EXPECT_EQ(container.read(top), 21);
}

TEST(ProviderContainer, EqualValuesDoNotRebuildDependents) {
    LogScope scope;
    static const Provider<bool> isPositive{"isPositive",
                                           [](Ref& ref) { return ref.watch(counterProvider) > 0; }};
    static const Provider<QString> label{"label", [](Ref& ref) {
                                             note("build label");
                                             return ref.watch(isPositive) ? QStringLiteral("yes")
                                                                          : QStringLiteral("no");
                                         }};
    ProviderContainer container;
    auto sub = container.listen(label, [](const QString&) {});
    container.notifier(counterProvider).set(1);
    test::drainEvents();
    container.notifier(counterProvider).set(2);
    test::drainEvents();
    EXPECT_EQ(scope.log.count("build label"), 2);
}

TEST(ProviderContainer, ListenCallsOnChangesAndOptionallyAtOnce) {
    struct Case {
        const char* name;
        bool fireImmediately;
        QStringList expectedAtOnce;
    };
    for (const Case& test :
         {Case{"without immediate call", false, {}}, Case{"with immediate call", true, {"none -> 0"}}}) {
        SCOPED_TRACE(test.name);
        LogScope scope;
        ProviderContainer container;
        QStringList calls;
        auto sub = container.listen(
            counterProvider,
            [&](const int* previous, const int& next) {
                calls << QString("%1 -> %2").arg(previous ? QString::number(*previous) : "none").arg(next);
            },
            {.fireImmediately = test.fireImmediately});
        EXPECT_EQ(calls, test.expectedAtOnce);
        container.notifier(counterProvider).increment();
        container.notifier(counterProvider).set(1); // unchanged: no call
        sub.cancel();
        container.notifier(counterProvider).increment();
        EXPECT_EQ(calls, test.expectedAtOnce + QStringList{"0 -> 1"});
    }
}

TEST(ProviderContainer, SelectRebuildsOnlyWhenTheProjectionChanges) {
    struct TimerSnapshot {
        QString taskId;
        int elapsedSeconds = 0;
        bool operator==(const TimerSnapshot&) const = default;
    };
    class TimerState : public Notifier<TimerSnapshot> {
    public:
        TimerSnapshot build() override { return {"a", 0}; }
        void tick() { setState({state().taskId, state().elapsedSeconds + 1}); }
        void start(const QString& id) { setState({id, 0}); }
    };
    static const NotifierProvider<TimerState> timerProvider{"timerProvider"};
    LogScope scope;
    static const Provider<QString> snapshot{
        "snapshot", [](Ref& ref) {
            note("build snapshot");
            return ref.watch(timerProvider.select([](const TimerSnapshot& t) { return t.taskId; }));
        }};
    ProviderContainer container;
    QStringList heard;
    auto watched = container.listen(snapshot, [](const QString&) {});
    auto selected = container.listen(timerProvider.select([](const TimerSnapshot& t) { return t.taskId; }),
                                     [&](const QString& id) { heard << id; });
    auto& timer = container.notifier(timerProvider);
    for (int i = 0; i < 3; ++i) {
        timer.tick();
        test::drainEvents();
    }
    EXPECT_EQ(scope.log.count("build snapshot"), 1);
    EXPECT_TRUE(heard.isEmpty());
    timer.start("b");
    test::drainEvents();
    EXPECT_EQ(scope.log.count("build snapshot"), 2);
    EXPECT_EQ(container.read(snapshot), "b");
    EXPECT_EQ(heard, QStringList{"b"});
}

TEST(ProviderContainer, InvalidateRebuildsFromOutsideAndFromInside) {
    LogScope scope;
    static const Provider<int> selfRefreshing{"selfRefreshing", [](Ref& ref) {
                                                  note("build");
                                                  static int builds = 0;
                                                  if (++builds == 1)
                                                      ref.invalidateSelf(); // asks for one more build
                                                  return builds;
                                              }};
    ProviderContainer container;
    auto sub = container.listen(selfRefreshing, [](int) {});
    test::drainEvents();
    EXPECT_EQ(scope.log.count("build"), 2);
    container.invalidate(selfRefreshing);
    container.invalidate(selfRefreshing); // coalesced
    EXPECT_EQ(scope.log.count("build"), 2);
    test::drainEvents();
    EXPECT_EQ(scope.log.count("build"), 3);
}

TEST(ProviderContainer, DependencyCyclesFailInsteadOfRecursing) {
    static const Provider<int>* secondPointer = nullptr;
    static const Provider<int> first{"first", [](Ref& ref) { return ref.watch(*secondPointer) + 1; }};
    static const Provider<int> second{"second", [](Ref& ref) { return ref.watch(first) + 1; }};
    secondPointer = &second;
    ProviderContainer container;
    try {
        container.read(first);
        FAIL() << "no error";
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(), "first depends on itself");
    }
}

TEST(ProviderContainer, DisposalRunsEveryHookOnceDependentsFirstThenNewestFirst) {
    LogScope scope;
    static const Provider<int> a{"a", [](Ref& ref) {
                                     ref.onDispose([] { note("dispose a"); });
                                     return 1;
                                 }};
    static const Provider<int> b{"b", [](Ref& ref) {
                                     ref.onDispose([] { note("dispose b"); });
                                     return ref.watch(a) + 1;
                                 }};
    static const Provider<int> c{"c",
                                 [](Ref& ref) {
                                     ref.onDispose([] { note("dispose c"); });
                                     ref.onDispose([] { note("dispose c again"); });
                                     return 3;
                                 },
                                 Lifetime::autoDispose};
    auto container = std::make_unique<ProviderContainer>();
    auto keepC = container->listen(c, [](int) {});
    container->read(b); // b is created before a, but a is watched by b
    container->invalidate(a);
    test::drainEvents(); // a's first state is disposed; a rebuilds to an equal value, so b stays
    EXPECT_EQ(scope.log.lines, (QStringList{"dispose a"}));
    scope.log.lines.clear();

    container->dispose();
    EXPECT_EQ(scope.log.lines, (QStringList{"dispose b", "dispose a", "dispose c", "dispose c again"}));
    container.reset();
    keepC.cancel(); // after the container: harmless
    EXPECT_EQ(scope.log.lines.size(), 4);
}

TEST(ProviderContainer, ServiceProvidersHandOutTheObjectOfTheCurrentDependency) {
    struct Database {
        int closes = 0;
    };
    struct Dao {
        Database* database;
    };
    static QList<std::shared_ptr<Database>> opened;
    static const Provider<std::shared_ptr<Database>> databaseProvider{
        "databaseProvider", [](Ref& ref) {
            auto database = std::make_shared<Database>();
            opened << database;
            ref.onDispose([database] { ++database->closes; });
            return database;
        }};
    static const Provider<std::shared_ptr<Dao>> daoProvider{
        "daoProvider",
        [](Ref& ref) { return std::make_shared<Dao>(Dao{ref.watch(databaseProvider).get()}); }};
    opened.clear();
    ProviderContainer container;
    const Dao* first = container.read(daoProvider).get();
    EXPECT_EQ(container.read(daoProvider).get(), first);
    EXPECT_EQ(first->database, opened[0].get());

    // Reopening: nothing listens, yet the next read already sees the new object.
    container.invalidate(databaseProvider);
    EXPECT_EQ(opened[0]->closes, 1);
    const Database* current = container.read(daoProvider)->database;
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(current, opened[1].get());
    container.dispose();
    EXPECT_EQ(opened[1]->closes, 1);
    EXPECT_EQ(opened[0]->closes, 1);
}

TEST(ProviderContainer, UseAfterDisposalRaisesStateError) {
    ProviderContainer container;
    container.dispose();
    EXPECT_THROW(container.read(plainProvider), StateError);
    EXPECT_THROW(container.invalidate(plainProvider), StateError);
}
