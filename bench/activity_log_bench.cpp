// Work Day Replay reads a day of activity: readBetween over a full day's file (1,440 one-minute lines,
// every fourth with a repository and branch, the others with a website domain), beside the bare floor of
// that work: reading the same file with QFile and splitting it into lines. The summary prints the ratio.
#include "app/core/activity/activity_log.h"
#include "bench/support/bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orvel;
using namespace orvel::bench;

namespace {

const QDate day(2026, 3, 10);

struct DayLog {
    QTemporaryDir dir;
    ActivityLog log{[this] { return dir.path(); }};
    QString path = QDir(dir.path()).filePath(ActivityLog::fileNameOf(day));

    DayLog() {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        const QDateTime start = day.startOfDay(Qt::LocalTime);
        for (int minute = 0; minute < 1440; ++minute) {
            ActivitySample sample{start.addSecs(minute * 60),
                                  QStringLiteral("Code"),
                                  QStringLiteral("com.example.code"),
                                  {},
                                  {},
                                  {},
                                  {}};
            if (minute % 4 == 0) {
                sample.owner = QStringLiteral("acme");
                sample.repo = QStringLiteral("widgets");
                sample.branch = QStringLiteral("feature/ABC-%1-login").arg(minute);
            } else {
                sample.app = QStringLiteral("Firefox");
                sample.bundleId = QStringLiteral("org.mozilla.firefox");
                sample.domain = QStringLiteral("docs.example.com");
            }
            file.write(activityLogLine(sample));
        }
    }
};

void BM_ReadBetweenFullDay(benchmark::State& state) {
    DayLog scratch;
    const QDateTime from = day.startOfDay(Qt::LocalTime);
    const QDateTime to = day.addDays(1).startOfDay(Qt::LocalTime);
    for (auto _ : state) {
        const std::vector<ActivitySample> samples = wait(scratch.log.readBetween(from, to));
        if (samples.size() != 1440) state.SkipWithError("the day did not read back whole");
        benchmark::DoNotOptimize(samples.data());
    }
}
BENCHMARK(BM_ReadBetweenFullDay)->Unit(benchmark::kMicrosecond);

// The floor: the file's bytes and its lines, with no JSON, no dates and no thread hop.
void BM_BareReadAndSplit(benchmark::State& state) {
    DayLog scratch;
    for (auto _ : state) {
        QFile file(scratch.path);
        file.open(QIODevice::ReadOnly);
        const QList<QByteArray> lines = file.readAll().split('\n');
        if (lines.size() != 1441) state.SkipWithError("the day did not read back whole");
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_BareReadAndSplit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return runWithRatios(argc, argv,
                         {
                             {"day of activity", "BM_ReadBetweenFullDay", "BM_BareReadAndSplit",
                              "readBetween / QFile read and line split"},
                         });
}
