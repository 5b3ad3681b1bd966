#include "app/features/backup/backup_destination.h"

#include <QStringList>
#include <algorithm>

namespace orvel {

namespace {
const QString extension = QStringLiteral(".orvelbak");
const QString separator = QStringLiteral("__");

std::optional<qint64> integerAfter(const QString& part, QChar prefix) {
    if (!part.startsWith(prefix)) return std::nullopt;
    bool ok = false;
    const qint64 value = part.mid(1).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}
} // namespace

QString BackupFileName::format(const BackupManifest& manifest) {
    return QStringList{QStringLiteral("orvel"), manifest.datasetId,
                       QStringLiteral("r%1").arg(manifest.revision), QStringLiteral("d") + manifest.deviceId,
                       QStringLiteral("t%1").arg(manifest.createdAt.toMSecsSinceEpoch())}
               .join(separator) +
           extension;
}

std::optional<SnapshotRef> BackupFileName::tryParse(const QString& name, const QString& handle) {
    if (!name.endsWith(extension)) return std::nullopt;
    const QStringList parts = name.chopped(extension.size()).split(separator);
    if (parts.size() != 5 || parts[0] != QLatin1String("orvel") || parts[1].isEmpty()) return std::nullopt;
    const auto revision = integerAfter(parts[2], u'r');
    if (!revision) return std::nullopt;
    if (!parts[3].startsWith(u'd') || parts[3].size() < 2) return std::nullopt;
    const auto millis = integerAfter(parts[4], u't');
    if (!millis) return std::nullopt;
    const QDateTime createdAt = QDateTime::fromMSecsSinceEpoch(*millis, Qt::UTC);
    if (!createdAt.isValid()) return std::nullopt;
    return SnapshotRef{handle, parts[1], *revision, parts[3].mid(1), createdAt};
}

void sortNewestFirst(std::vector<SnapshotRef>& snapshots) {
    std::stable_sort(snapshots.begin(), snapshots.end(), [](const SnapshotRef& a, const SnapshotRef& b) {
        if (a.revision != b.revision) return a.revision > b.revision;
        return a.createdAt > b.createdAt;
    });
}

QCoro::Task<std::optional<SnapshotRef>> BackupDestination::latestSnapshot() {
    const std::vector<SnapshotRef> all = co_await listSnapshots();
    if (all.empty()) co_return std::nullopt;
    co_return all.front();
}

} // namespace orvel
