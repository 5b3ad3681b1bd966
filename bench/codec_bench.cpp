// The codec runs on every channel message; a companion snapshot is the largest regular one.
#include "engine/standard_codec.h"

#include <benchmark/benchmark.h>

using namespace orvel::engine;

namespace {
ChannelValue snapshot() {
    ChannelList tasks;
    for (int i = 0; i < 50; ++i)
        tasks.push_back(
            mapOf({{"id", QStringLiteral("3f1c2a9e-0000-4000-8000-%1").arg(i, 12, 10, QChar(u'0'))},
                   {"title", QStringLiteral("Review the quarterly plan %1").arg(i)},
                   {"minutes", i * 15},
                   {"startedAt", 1765700000000LL + i}}));
    return mapOf({{"timer", mapOf({{"taskId", "abc"}, {"elapsed", 1234.5}})}, {"tasks", tasks}});
}
} // namespace

static void BM_EncodeSnapshot(benchmark::State& state) {
    const ChannelValue value = snapshot();
    for (auto _ : state)
        benchmark::DoNotOptimize(StandardCodec::encode(value));
}
BENCHMARK(BM_EncodeSnapshot);

static void BM_DecodeSnapshot(benchmark::State& state) {
    const QByteArray bytes = StandardCodec::encode(snapshot());
    for (auto _ : state)
        benchmark::DoNotOptimize(StandardCodec::decode(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeSnapshot);

BENCHMARK_MAIN();
