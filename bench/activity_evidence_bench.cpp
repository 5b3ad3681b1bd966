// Work Day Replay asks what each untracked gap was spent on: activityEvidence for a two-hour gap of a full
// day of samples (1,440, one a minute), beside readBetween of the same two hours from the day's file,
// the read that any question about the gap starts with. The gap is mostly one repository whose branch
// names no ticket or pull request, so every rule runs down to matching the branch against task titles;
// the candidates are those of a heavy user (100,000 tasks, of which the open ones and those done in the
// past week: 5,000, each with a Jira and a GitHub link), and 200 linked repositories. The summary prints
// the ratio.
#include "app/core/activity/activity_evidence.h"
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
constexpr int candidateTasks = 5000;
constexpr int repositories = 200;

QDateTime dayStart() {
    return day.startOfDay(Qt::LocalTime);
}
QDateTime gapStart() {
    return dayStart().addSecs(14 * 3600);
}
QDateTime gapEnd() {
    return dayStart().addSecs(16 * 3600);
}

// Three minutes of four in one repository and branch, the fourth on a website.
std::vector<ActivitySample> daySamples() {
    std::vector<ActivitySample> samples;
    samples.reserve(1440);
    for (int minute = 0; minute < 1440; ++minute) {
        ActivitySample sample{dayStart().addSecs(minute * 60),
                              QStringLiteral("Code"),
                              QStringLiteral("com.example.code"),
                              {},
                              {},
                              {},
                              {}};
        if (minute % 4 != 3) {
            sample.owner = QStringLiteral("acme");
            sample.repo = QStringLiteral("widgets");
            sample.branch = QStringLiteral("fix/9999-payment-retries");
        } else {
            sample.app = QStringLiteral("Firefox");
            sample.bundleId = QStringLiteral("org.mozilla.firefox");
            sample.domain = QStringLiteral("docs.example.com");
        }
        samples.push_back(std::move(sample));
    }
    return samples;
}

ActivityCandidates candidates() {
    ActivityCandidates all;
    for (int i = 0; i < repositories; ++i)
        all.repositories.push_back({QStringLiteral("project-%1").arg(i % 50),
                                    QStringLiteral("Project %1").arg(i % 50), QStringLiteral("acme"),
                                    QStringLiteral("repo-%1").arg(i)});
    all.repositories.push_back({QStringLiteral("project-7"), QStringLiteral("Project 7"),
                                QStringLiteral("acme"), QStringLiteral("widgets")});
    for (int i = 0; i < candidateTasks; ++i) {
        ActivityTask task{
            QStringLiteral("task-%1").arg(i),
            QStringLiteral("Review the payment form for release %1 and update the checkout docs").arg(i),
            i % 3 == 0 ? std::nullopt : std::optional(QStringLiteral("project-%1").arg(i % 50)),
            {}};
        task.links.push_back({ExternalLinkType::jira,
                              QStringLiteral("https://acme.atlassian.net/browse/PAY-%1").arg(i),
                              QStringLiteral("PAY-%1").arg(i)});
        task.links.push_back(
            {ExternalLinkType::github, QStringLiteral("https://github.com/acme/widgets/pull/%1").arg(i), {}});
        all.tasks.push_back(std::move(task));
    }
    // The one task the branch is named like.
    all.tasks[4321].title = QStringLiteral("Payment retries");
    all.tasks[4321].projectId = QStringLiteral("project-7");
    return all;
}

void BM_EvidenceForTwoHourGap(benchmark::State& state) {
    const std::vector<ActivitySample> samples = daySamples();
    const ActivityCandidates candidates = ::candidates();
    for (auto _ : state) {
        const std::optional<ActivityEvidence> evidence =
            activityEvidence({.start = gapStart(),
                              .end = gapEnd(),
                              .samples = samples,
                              .repositories = candidates.repositories,
                              .tasks = candidates.tasks});
        if (!evidence || !evidence->target || evidence->target->taskId != QStringLiteral("task-4321"))
            state.SkipWithError("the gap did not point to its task");
        benchmark::DoNotOptimize(evidence);
    }
}
BENCHMARK(BM_EvidenceForTwoHourGap)->Unit(benchmark::kMicrosecond);

// The baseline: the same two hours read back from the day's file.
void BM_ReadBetweenTwoHours(benchmark::State& state) {
    QTemporaryDir dir;
    ActivityLog log([&dir] { return dir.path(); });
    {
        QFile file(QDir(dir.path()).filePath(ActivityLog::fileNameOf(day)));
        file.open(QIODevice::WriteOnly);
        for (const ActivitySample& sample : daySamples())
            file.write(activityLogLine(sample));
    }
    for (auto _ : state) {
        const std::vector<ActivitySample> samples = wait(log.readBetween(gapStart(), gapEnd()));
        if (samples.size() != 120) state.SkipWithError("the gap did not read back whole");
        benchmark::DoNotOptimize(samples.data());
    }
}
BENCHMARK(BM_ReadBetweenTwoHours)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return runWithRatios(argc, argv,
                         {
                             {"evidence for a two-hour gap", "BM_EvidenceForTwoHourGap",
                              "BM_ReadBetweenTwoHours", "activityEvidence / readBetween of the gap"},
                         });
}
