#include "app/core/activity/activity_log.h"

#include "app/core/async/background.h"
#include "app/core/async/exception_message.h"
#include "app/core/time/local_day.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>
#include <stdexcept>

namespace orvel {

namespace {
Q_LOGGING_CATEGORY(lcActivity, "orvel.activity")

constexpr auto ownerOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QString extension = QStringLiteral(".jsonl");

[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

// The day files of the folder with their dates; a name that is no date is not one of them.
std::vector<std::pair<QDate, QString>> dayFiles(const QString& folder) {
    std::vector<std::pair<QDate, QString>> files;
    const QDir dir(folder);
    if (!dir.exists()) return files;
    for (const QFileInfo& entry :
         dir.entryInfoList({QStringLiteral("*") + extension}, QDir::Files | QDir::Hidden)) {
        if (!entry.fileName().endsWith(extension)) continue;
        const QString stem = entry.fileName().chopped(extension.size());
        files.emplace_back(QDate::fromString(stem, QStringLiteral("yyyy-MM-dd")), entry.absoluteFilePath());
    }
    return files;
}

void removeFile(const QString& path) {
    QFile file(path);
    if (!file.remove()) fail(QStringLiteral("Could not delete %1: %2").arg(path, file.errorString()));
}

void appendLine(const QString& folder, const QString& name, const QByteArray& line) {
    const QDir dir(folder);
    if (!dir.exists()) {
        // Only the log's own folder is made private; the folders above it belong to the app.
        const QFileInfo info(folder);
        const bool made = QDir().mkpath(info.absolutePath()) &&
                          QDir(info.absolutePath()).mkdir(info.fileName(), ownerOnlyFolder);
        if (!made && !dir.exists()) fail(QStringLiteral("Could not create the folder %1").arg(folder));
    }
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, ownerOnlyFile))
        fail(QStringLiteral("Could not open %1: %2").arg(file.fileName(), file.errorString()));
    if (file.write(line) != line.size() || !file.flush())
        fail(QStringLiteral("Could not write to %1: %2").arg(file.fileName(), file.errorString()));
}

std::vector<ActivitySample> readDays(const QString& folder, const QDateTime& from, const QDateTime& to) {
    std::vector<ActivitySample> samples;
    const QDir dir(folder);
    for (QDate day = localDate(from); localMidnight(day) < to; day = day.addDays(1)) {
        const QFileInfo info(dir.filePath(ActivityLog::fileNameOf(day)));
        if (!info.exists()) continue;
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("Could not read %1: %2").arg(file.fileName(), file.errorString()));
        const QByteArray bytes = file.readAll();
        for (qsizetype start = 0; start < bytes.size();) {
            qsizetype end = bytes.indexOf('\n', start);
            if (end < 0) end = bytes.size();
            const QByteArrayView line = QByteArrayView(bytes).sliced(start, end - start).trimmed();
            start = end + 1;
            if (line.isEmpty()) continue;
            std::optional<ActivitySample> sample = parseActivityLogLine(line);
            if (sample && from <= sample->at && sample->at < to) samples.push_back(std::move(*sample));
        }
    }
    std::stable_sort(samples.begin(), samples.end(),
                     [](const ActivitySample& a, const ActivitySample& b) { return a.at < b.at; });
    return samples;
}

// Runs after `previous` has ended, however it ended.
QCoro::Task<void> runAfter(SharedFuture<void> previous, QString what,
                           std::function<void(const QString&)> work, QString folder) {
    try {
        co_await previous;
    } catch (...) {
        // The earlier operation has reported its own failure.
    }
    try {
        auto job = [work = std::move(work), folder] { work(folder); };
        co_await runInBackground(std::move(job));
    } catch (...) {
        qCWarning(lcActivity).noquote() << what << "failed:" << exceptionDetails(std::current_exception());
        throw;
    }
}

} // namespace

ActivityLog::ActivityLog(std::function<QString()> folder) : folderOf_(std::move(folder)) {
    last_.resolve();
}

QString ActivityLog::fileNameOf(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd")) + extension;
}

const QString& ActivityLog::folder() {
    if (!folder_) folder_ = folderOf_();
    return *folder_;
}

QCoro::Task<void> ActivityLog::enqueue(QString what, std::function<void(const QString&)> work) {
    // Chained here, before the first suspension, so the queue keeps the order of the calls; the operation
    // runs whether or not the caller awaits it.
    const SharedFuture<void> done =
        SharedFuture<void>::fromTask(runAfter(last_, std::move(what), std::move(work), folder()));
    last_ = done;
    co_await done;
}

QCoro::Task<void> ActivityLog::append(ActivitySample sample) {
    const QString name = fileNameOf(localDate(sample.at));
    const QByteArray line = activityLogLine(sample);
    return enqueue(QStringLiteral("Appending an activity sample"),
                   [name, line](const QString& folder) { appendLine(folder, name, line); });
}

QCoro::Task<void> ActivityLog::prune(QDateTime now) {
    const QDate oldestKept = localDate(now).addDays(-7);
    return enqueue(QStringLiteral("Pruning the activity log"), [oldestKept](const QString& folder) {
        for (const auto& [day, path] : dayFiles(folder))
            if (day.isValid() && day < oldestKept) removeFile(path);
    });
}

QCoro::Task<void> ActivityLog::clear() {
    return enqueue(QStringLiteral("Clearing the activity log"), [](const QString& folder) {
        for (const auto& file : dayFiles(folder))
            removeFile(file.second);
    });
}

QCoro::Task<std::vector<ActivitySample>> ActivityLog::readBetween(QDateTime from, QDateTime to) {
    const SharedFuture<void> pending = last_;
    try {
        co_await pending;
    } catch (...) {
        // A failed write has warned already; what is on disk is still worth reading.
    }
    if (!(from < to)) co_return std::vector<ActivitySample>{};
    auto read = [folder = folder(), from = from.toLocalTime(), to = to.toLocalTime()] {
        return readDays(folder, from, to);
    };
    co_return co_await runInBackground(std::move(read));
}

} // namespace orvel
