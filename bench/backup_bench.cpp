// Writing a snapshot archive of a large store: about 800 MB of generated rows and 200 MB of images (1 GB
// in all), against what a careful user would run by hand on the same files and disk: `sqlite3 .backup`
// of the database, then `zip -r` of the copy and the image folders. The goal is within 1.3x of that. Each
// side also reports its peak memory: the archive is streamed to a file, so it must stay far below the
// archive's size. Orvel's side runs in a fresh process of its own, as the tools do, so its peak is the
// backup's alone and not this process's, which built the store.
//
// ORVEL_BACKUP_BENCH_SCALE (a fraction, 1 by default) shrinks both parts alike for a quick run.
#include "app/features/backup/backup_service.h"
#include "bench/support/bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

using namespace orvel;
using namespace orvel::bench;

namespace {

double scale() {
    bool ok = false;
    const double value = qEnvironmentVariable("ORVEL_BACKUP_BENCH_SCALE").toDouble(&ok);
    return ok && value > 0 ? value : 1.0;
}

const qint64 rowBytes = qint64(800 * scale()) * 1024 * 1024;
const qint64 imageBytes = qint64(200 * scale()) * 1024 * 1024;
constexpr qint64 imageSize = 200 * 1024;

// Words of task descriptions: text compresses the way a real store's does, not like random bytes.
QString description(std::mt19937& random) {
    static const QStringList words =
        QStringLiteral("review draft budget meeting follow call client release plan "
                       "design check update notes email report quarter invoice server "
                       "deploy migration sprint backlog estimate research contract")
            .split(u' ');
    QString text;
    while (text.size() < 900)
        text += words[int(random() % words.size())] + u' ' + QString::number(random() % 10000) + u' ';
    return text;
}

void fillRows(const QString& path) {
    sqlite3* db = openRaw(path, RawSide::limit);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO tasks (id, title, description, status, priority, created_at, updated_at) "
                       "VALUES (?, ?, ?, 'done', 'medium', 1700000000, 1700000000)",
                       -1, &st, nullptr);
    std::mt19937 random(5);
    // Rows, their indexes and full-text entries take about twice the text's size.
    const qint64 rows = rowBytes / 2000;
    for (qint64 i = 0; i < rows; ++i) {
        bindText(st, 1, QStringLiteral("task-%1").arg(i));
        bindText(st, 2, QStringLiteral("Task %1").arg(i));
        bindText(st, 3, description(random));
        if (sqlite3_step(st) != SQLITE_DONE) std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Already-compressed images, as notes and articles keep them: random bytes do not deflate either.
void fillImages(const QString& appData) {
    std::mt19937 random(9);
    QByteArray bytes(imageSize, Qt::Uninitialized);
    const qint64 count = imageBytes / imageSize;
    for (qint64 i = 0; i < count; ++i) {
        const QString folder = i % 10 < 7 ? QString::fromLatin1(BackupService::noteImagesFolder)
                                          : QString::fromLatin1(BackupService::articleImagesFolder);
        QDir(appData).mkpath(folder);
        for (auto& b : bytes)
            b = char(random());
        QFile file(QDir(appData).filePath(QStringLiteral("%1/image-%2.jpg").arg(folder).arg(i)));
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }
}

struct Shared {
    QTemporaryDir appData;
    QTemporaryDir out; // archives and copies, on the same disk
    QString path;

    Shared() : path(appData.filePath(QString::fromLatin1(AppDatabase::fileName))) {
        {
            // The app's schema, made by the app.
            AppDatabase db([p = appData.path()] { return p; });
            wait(db.run([](SqlConnection& c) { return c.execute(QStringLiteral("SELECT 1")); }));
        }
        fillRows(path);
        fillImages(appData.path());
        std::fprintf(stderr, "database %.0f MiB, images %.0f MiB\n", double(QFile(path).size()) / 1048576,
                     double(imageBytes) / 1048576);
    }
};

Shared& shared() {
    static Shared s;
    return s;
}

// Runs a tool to its end and returns its peak memory in KiB (GNU time measures it: this process's own
// rusage of children would count the fork of this large process), or -1 when it failed.
qint64 run(const QString& program, const QStringList& arguments, const QString& folder) {
    const QString peakFile = QDir(folder).filePath(QStringLiteral("peak.txt"));
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("/usr/bin/time"), QStringList{QStringLiteral("-f"), QStringLiteral("%M"),
                                                               QStringLiteral("-o"), peakFile, program} +
                                                       arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        return -1;
    }
    QFile peak(peakFile);
    return peak.open(QIODevice::ReadOnly) ? peak.readAll().trimmed().toLongLong() : 0;
}

} // namespace

static void BM_Snapshot_SqliteBackupAndZip(benchmark::State& state) {
    Shared& s = shared();
    const QString copy = s.out.filePath(QString::fromLatin1(BackupService::databaseEntry));
    const QString archive = s.out.filePath(QStringLiteral("by-hand.zip"));
    qint64 size = 0, peakKiB = 0;
    for (auto _ : state) {
        const qint64 backup =
            run(QStringLiteral("sqlite3"), {s.path, QStringLiteral(".backup '%1'").arg(copy)}, s.out.path());
        const qint64 zip =
            backup < 0
                ? -1
                : run(QStringLiteral("zip"),
                      {QStringLiteral("-r"), QStringLiteral("-q"), archive, copy,
                       QDir(s.appData.path()).filePath(QString::fromLatin1(BackupService::noteImagesFolder)),
                       QDir(s.appData.path())
                           .filePath(QString::fromLatin1(BackupService::articleImagesFolder))},
                      s.out.path());
        if (zip < 0) {
            state.SkipWithError("the tools failed");
            break;
        }
        state.PauseTiming();
        peakKiB = std::max({peakKiB, backup, zip});
        size = QFile(archive).size();
        QFile::remove(copy);
        QFile::remove(archive);
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = double(peakKiB) / 1024; // the larger of the two tools
    state.counters["archive_MiB"] = double(size) / 1048576;
}
BENCHMARK(BM_Snapshot_SqliteBackupAndZip)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// createSnapshot in a process of its own: VACUUM INTO, the manifest's counts, the archive written, then
// validated as it would be before a restore.
static void BM_Snapshot_Orvel(benchmark::State& state) {
    Shared& s = shared();
    const QString archive = s.out.filePath(QStringLiteral("snapshot.zip"));
    qint64 size = 0, peakKiB = 0;
    for (auto _ : state) {
        const qint64 peak = run(QCoreApplication::applicationFilePath(),
                                {QStringLiteral("--snapshot-only"), s.appData.path(),
                                 s.out.filePath(QStringLiteral("work")), archive},
                                s.out.path());
        if (peak < 0) {
            state.SkipWithError("the snapshot failed");
            break;
        }
        state.PauseTiming();
        peakKiB = std::max(peakKiB, peak);
        size = QFile(archive).size();
        QFile::remove(archive);
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = double(peakKiB) / 1024;
    state.counters["archive_MiB"] = double(size) / 1048576;
}
BENCHMARK(BM_Snapshot_Orvel)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

namespace {
// The child's side of BM_Snapshot_Orvel: one snapshot of the store, nothing else.
int snapshotOnly(const QString& appData, const QString& work, const QString& archive) {
    auto db = std::make_shared<AppDatabase>([appData] { return appData; });
    BackupService service(db, appData, work);
    const BackupIdentity identity{QStringLiteral("bench"), QStringLiteral("dataset"), 1,
                                  QStringLiteral("device"), QStringLiteral("Bench")};
    try {
        wait(service.createSnapshot(QDateTime::currentDateTimeUtc(), identity, archive));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "snapshot failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--snapshot-only") == 0)
        return snapshotOnly(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                            QString::fromLocal8Bit(argv[4]));
    const int status = runWithRatios(
        argc, argv,
        {{"Snapshot archive of the whole store", "BM_Snapshot_Orvel/iterations:1/real_time",
          "BM_Snapshot_SqliteBackupAndZip/iterations:1/real_time", "Orvel / sqlite3 .backup + zip -r"}});
    return status;
}
