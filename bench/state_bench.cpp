// Screens read and watch providers on every rebuild; a day's view touches hundreds of family members.
#include "app/core/state/provider.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace orvel;

namespace {
const Provider<int> valueProvider{"valueProvider", [](Ref&) { return 42; }};
const ProviderFamily<QString, QString> titleFamily{"titleFamily",
                                                   [](Ref&, const QString& id) { return "task " + id; }};

class Counter : public Notifier<int> {
public:
    int build() override { return 0; }
    void increment() { setState(state() + 1); }
};
const NotifierProvider<Counter> counterProvider{"counterProvider"};
const Provider<int> doubledProvider{"doubledProvider",
                                    [](Ref& ref) { return ref.watch(counterProvider) * 2; }};
const Provider<QString> labelProvider{"labelProvider",
                                      [](Ref& ref) { return QString::number(ref.watch(doubledProvider)); }};
} // namespace

static void BM_ReadCachedProvider(benchmark::State& state) {
    ProviderContainer container;
    for (auto _ : state)
        benchmark::DoNotOptimize(container.read(valueProvider));
}
BENCHMARK(BM_ReadCachedProvider);

static void BM_ReadFamilyMemberAmongThousand(benchmark::State& state) {
    ProviderContainer container;
    QStringList ids;
    for (int i = 0; i < 1000; ++i)
        ids << QStringLiteral("3f1c2a9e-0000-4000-8000-%1").arg(i, 12, 10, QChar(u'0'));
    for (const auto& id : ids)
        container.read(titleFamily(id));
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(container.read(titleFamily(ids[i++ % 1000])));
}
BENCHMARK(BM_ReadFamilyMemberAmongThousand);

static void BM_ChangeRebuildsAChainOfDependents(benchmark::State& state) {
    ProviderContainer container;
    int heard = 0;
    auto subscription = container.listen(labelProvider, [&](const QString&) { ++heard; });
    auto& counter = container.notifier(counterProvider);
    for (auto _ : state) {
        counter.increment();
        container.flush();
    }
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_ChangeRebuildsAChainOfDependents);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
