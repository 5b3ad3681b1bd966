#include "app/features/backup/restore_swap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <fcntl.h>
#include <map>
#include <stdexcept>
#include <unistd.h>
#include <zlib.h>

namespace orvel {

namespace {

Q_LOGGING_CATEGORY(restoreLog, "orvel.backup")

const QStringList sidecarSuffixes{QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

std::function<void(const QString&)>& stepObserver() {
    static std::function<void(const QString&)> observer;
    return observer;
}

void step(const QString& name) {
    if (stepObserver()) stepObserver()(name);
}

[[noreturn]] void failRestore(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

// Makes the folder's own entries (names created, renamed or removed in it) durable.
void syncFolder(const QString& folder) {
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

bool exists(const QString& path) {
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

void removePath(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink()) {
        if (!QDir(path).removeRecursively()) failRestore(QStringLiteral("Could not remove %1.").arg(path));
    } else if (exists(path) && !QFile::remove(path)) {
        failRestore(QStringLiteral("Could not remove %1.").arg(path));
    }
}

void renamePath(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        failRestore(QStringLiteral("Could not move %1 to %2: %3").arg(from, to, qt_error_string(errno)));
}

// The size and CRC-32 of a file, or none when it cannot be read.
std::optional<SwapFile> describe(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    SwapFile described;
    uLong crc = crc32(0L, Z_NULL, 0);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.constData()), uInt(n));
        described.size += n;
    }
    described.crc = quint32(crc);
    return described;
}

// The journal on disk: what the swap moves, where it was set aside, and how far it got.
struct Journal {
    enum class State { swapping, committed, rollingBack };

    State state = State::swapping;
    QString suffix;
    std::vector<SwapItem> items;
    // Items that existed before the swap, and the database's side files that did.
    QStringList hadOriginal;
    QStringList sidecars;
    QByteArray manifest;

    static QString path(const QString& directory) {
        return QDir(directory).filePath(QString::fromLatin1(RestoreSwap::journalName));
    }

    QByteArray encode() const {
        QJsonArray itemArray;
        for (const SwapItem& item : items) {
            QJsonArray files;
            for (const SwapFile& file : item.files)
                files.append(QJsonObject{{QStringLiteral("path"), file.path},
                                         {QStringLiteral("size"), double(file.size)},
                                         {QStringLiteral("crc"), double(file.crc)}});
            itemArray.append(QJsonObject{{QStringLiteral("name"), item.name},
                                         {QStringLiteral("folder"), item.folder},
                                         {QStringLiteral("files"), files}});
        }
        const char* stateName = state == State::swapping    ? "swapping"
                                : state == State::committed ? "committed"
                                                            : "rolling-back";
        return QJsonDocument(
                   QJsonObject{{QStringLiteral("state"), QLatin1String(stateName)},
                               {QStringLiteral("suffix"), suffix},
                               {QStringLiteral("items"), itemArray},
                               {QStringLiteral("hadOriginal"), QJsonArray::fromStringList(hadOriginal)},
                               {QStringLiteral("sidecars"), QJsonArray::fromStringList(sidecars)},
                               {QStringLiteral("manifest"), QString::fromUtf8(manifest)}})
            .toJson();
    }

    static std::optional<Journal> decode(const QByteArray& text) {
        const QJsonObject object = QJsonDocument::fromJson(text).object();
        Journal journal;
        const QString state = object.value(QStringLiteral("state")).toString();
        if (state == QLatin1String("swapping"))
            journal.state = State::swapping;
        else if (state == QLatin1String("committed"))
            journal.state = State::committed;
        else if (state == QLatin1String("rolling-back"))
            journal.state = State::rollingBack;
        else
            return std::nullopt;
        journal.suffix = object.value(QStringLiteral("suffix")).toString();
        // The suffix becomes part of names in the app-data folder.
        if (!journal.suffix.startsWith(QLatin1String(".restore-backup-")) || journal.suffix.contains(u'/'))
            return std::nullopt;
        for (const QJsonValue& value : object.value(QStringLiteral("items")).toArray()) {
            const QJsonObject item = value.toObject();
            SwapItem parsed{item.value(QStringLiteral("name")).toString(),
                            item.value(QStringLiteral("folder")).toBool(),
                            {}};
            if (!isItemName(parsed.name)) return std::nullopt;
            for (const QJsonValue& file : item.value(QStringLiteral("files")).toArray()) {
                const QJsonObject f = file.toObject();
                parsed.files.push_back({f.value(QStringLiteral("path")).toString(),
                                        qint64(f.value(QStringLiteral("size")).toDouble()),
                                        quint32(f.value(QStringLiteral("crc")).toDouble())});
            }
            journal.items.push_back(std::move(parsed));
        }
        for (const QJsonValue& v : object.value(QStringLiteral("hadOriginal")).toArray())
            journal.hadOriginal << v.toString();
        for (const QJsonValue& v : object.value(QStringLiteral("sidecars")).toArray())
            if (sidecarSuffixes.contains(v.toString())) journal.sidecars << v.toString();
        journal.manifest = object.value(QStringLiteral("manifest")).toString().toUtf8();
        return journal;
    }

    static bool isItemName(const QString& name) {
        return name == QLatin1String("orvel.sqlite") || name == QLatin1String("note-images") ||
               name == QLatin1String("article-images");
    }

    // Written whole or not at all: a new file, flushed, renamed over the old one.
    void save(const QString& directory) const {
        const QString target = path(directory);
        const QString temporary = target + QStringLiteral(".new");
        QFile file(temporary);
        const QByteArray bytes = encode();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
            !file.flush() || ::fsync(file.handle()) != 0)
            failRestore(QStringLiteral("Could not write the restore journal: %1").arg(file.errorString()));
        file.close();
        renamePath(temporary, target);
        syncFolder(directory);
    }
};

// Where each part is: live, set aside, staged.
struct Places {
    QString live;
    QString aside;
    QString staged;
};

Places placesOf(const QString& directory, const Journal& journal, const QString& name) {
    const QDir dir(directory);
    return {dir.filePath(name), dir.filePath(name + journal.suffix),
            QDir(RestoreSwap::stagingPath(directory)).filePath(name)};
}

// Where the new content of an item is now: still staged, or already in place. None when it is nowhere.
std::optional<QString> newContent(const QString& directory, const Journal& journal, const SwapItem& item) {
    const Places places = placesOf(directory, journal, item.name);
    if (exists(places.staged)) return places.staged;
    const bool setAside = journal.hadOriginal.contains(item.name) ? exists(places.aside) : true;
    if (setAside && exists(places.live)) return places.live;
    return std::nullopt;
}

// Every file the journal names is there, whole and unchanged, and nothing else is.
bool verify(const QString& path, const SwapItem& item) {
    if (!item.folder) {
        if (item.files.size() != 1 || !QFileInfo(path).isFile()) return false;
        const auto described = describe(path);
        return described && described->size == item.files[0].size && described->crc == item.files[0].crc;
    }
    if (!QFileInfo(path).isDir()) return false;
    const QDir folder(path);
    if (qsizetype(item.files.size()) !=
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size())
        return false;
    for (const SwapFile& file : item.files) {
        if (file.path.isEmpty() || file.path.contains(u'/')) return false;
        const auto described = describe(folder.filePath(file.path));
        if (!described || described->size != file.size || described->crc != file.crc) return false;
    }
    return true;
}

void moveAside(const QString& directory, const Journal& journal, const SwapItem& item) {
    const Places places = placesOf(directory, journal, item.name);
    if (!item.folder) {
        // The old database's side files hold data of their own: they go with it.
        for (const QString& sidecar : journal.sidecars) {
            const Places side = placesOf(directory, journal, item.name + sidecar);
            if (exists(side.live) && !exists(side.aside)) renamePath(side.live, side.aside);
        }
    }
    if (journal.hadOriginal.contains(item.name) && exists(places.live) && !exists(places.aside))
        renamePath(places.live, places.aside);
    step(QStringLiteral("aside ") + item.name);
}

void place(const QString& directory, const Journal& journal, const SwapItem& item) {
    const Places places = placesOf(directory, journal, item.name);
    if (exists(places.staged)) {
        if (exists(places.live))
            failRestore(QStringLiteral("%1 is in the way of the restored data.").arg(places.live));
        renamePath(places.staged, places.live);
    }
    step(QStringLiteral("placed ") + item.name);
}

// What was set aside goes only once the journal says the new data is in place.
void cleanUp(const QString& directory, const Journal& journal) {
    for (const SwapItem& item : journal.items) {
        removePath(placesOf(directory, journal, item.name).aside);
        if (!item.folder)
            for (const QString& sidecar : journal.sidecars)
                removePath(placesOf(directory, journal, item.name + sidecar).aside);
    }
    removePath(RestoreSwap::stagingPath(directory));
    removePath(Journal::path(directory));
    syncFolder(directory);
    step(QStringLiteral("cleaned"));
}

void commit(const QString& directory, Journal& journal) {
    syncFolder(directory);
    journal.state = Journal::State::committed;
    journal.save(directory);
    step(QStringLiteral("committed"));
    cleanUp(directory, journal);
}

void rollBack(const QString& directory, Journal& journal) {
    if (journal.state != Journal::State::rollingBack) {
        journal.state = Journal::State::rollingBack;
        journal.save(directory);
    }
    for (const SwapItem& item : journal.items) {
        const Places places = placesOf(directory, journal, item.name);
        if (exists(places.aside)) {
            removePath(places.live);
            renamePath(places.aside, places.live);
        } else if (!journal.hadOriginal.contains(item.name) && !exists(places.staged)) {
            // A part the old data did not have, already moved in.
            removePath(places.live);
        }
        if (!item.folder) {
            for (const QString& sidecar : journal.sidecars) {
                const Places side = placesOf(directory, journal, item.name + sidecar);
                if (!exists(side.aside)) continue;
                removePath(side.live);
                renamePath(side.aside, side.live);
            }
        }
    }
    syncFolder(directory);
    removePath(RestoreSwap::stagingPath(directory));
    removePath(Journal::path(directory));
    syncFolder(directory);
    step(QStringLiteral("rolled back"));
}

void swapSteps(const QString& directory, const Journal& journal) {
    for (const SwapItem& item : journal.items) {
        moveAside(directory, journal, item);
        place(directory, journal, item);
    }
}

// A journal that cannot be read names nothing: what was set aside is found by its suffix and put back.
void rollBackUnreadable(const QString& directory) {
    const QDir dir(directory);
    const QStringList asides =
        dir.entryList({QStringLiteral("*.restore-backup-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
    std::map<QString, QString> newest; // live name -> its newest aside
    for (const QString& aside : asides) {
        const QString live = aside.section(QStringLiteral(".restore-backup-"), 0, 0);
        const bool known = Journal::isItemName(live) || (live.startsWith(QLatin1String("orvel.sqlite")) &&
                                                         sidecarSuffixes.contains(live.mid(12)));
        if (known && (!newest.count(live) || newest[live] < aside)) newest[live] = aside;
    }
    for (const auto& [live, aside] : newest) {
        removePath(dir.filePath(live));
        renamePath(dir.filePath(aside), dir.filePath(live));
    }
    removePath(RestoreSwap::stagingPath(directory));
    removePath(Journal::path(directory));
    syncFolder(directory);
}

} // namespace

QString RestoreSwap::stagingPath(const QString& appDataDirectory) {
    return QDir(appDataDirectory).filePath(QString::fromLatin1(stagingName));
}

void RestoreSwap::flushFileSystem(const QString& folder) {
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        failRestore(QStringLiteral("Could not open %1: %2").arg(folder, qt_error_string(errno)));
    const int result = ::syncfs(descriptor);
    const int error = errno;
    ::close(descriptor);
    if (result != 0)
        failRestore(QStringLiteral("Could not flush %1 to the disk: %2").arg(folder, qt_error_string(error)));
}

void RestoreSwap::swapIn(const QString& appDataDirectory, const std::vector<SwapItem>& items,
                         const QString& suffix, const BackupManifest& manifest) {
    Journal journal;
    journal.suffix = suffix;
    journal.items = items;
    journal.manifest = manifest.encode();
    const QDir dir(appDataDirectory);
    for (const SwapItem& item : items) {
        if (exists(dir.filePath(item.name))) journal.hadOriginal << item.name;
        if (!item.folder)
            for (const QString& sidecar : sidecarSuffixes)
                if (exists(dir.filePath(item.name + sidecar))) journal.sidecars << sidecar;
    }
    journal.save(appDataDirectory);
    step(QStringLiteral("journaled"));
    try {
        swapSteps(appDataDirectory, journal);
    } catch (...) {
        rollBack(appDataDirectory, journal);
        throw;
    }
    try {
        commit(appDataDirectory, journal);
    } catch (const std::exception& e) {
        // The new data is in place; what is left over goes at the next start.
        qCWarning(restoreLog) << "Cleaning up after a restore failed:" << e.what();
    }
}

RestoreRecovery RestoreSwap::recover(const QString& appDataDirectory, BackupManifest* finished) {
    const QString journalPath = Journal::path(appDataDirectory);
    QFile::remove(journalPath + QStringLiteral(".new"));
    if (!exists(journalPath)) {
        // Staging that never got a journal: nothing was moved yet.
        removePath(stagingPath(appDataDirectory));
        return RestoreRecovery::nothingToDo;
    }
    QFile file(journalPath);
    std::optional<Journal> journal;
    if (file.open(QIODevice::ReadOnly)) journal = Journal::decode(file.readAll());
    file.close();
    if (!journal) {
        qCWarning(restoreLog) << "The restore journal could not be read; putting the previous data back.";
        rollBackUnreadable(appDataDirectory);
        return RestoreRecovery::rolledBack;
    }

    const auto manifest = [&] {
        if (finished) {
            try {
                *finished = BackupManifest::decode(journal->manifest);
            } catch (const BackupManifestFormatError&) {
            }
        }
    };
    switch (journal->state) {
    case Journal::State::committed:
        cleanUp(appDataDirectory, *journal);
        manifest();
        return RestoreRecovery::finished;
    case Journal::State::rollingBack:
        rollBack(appDataDirectory, *journal);
        return RestoreRecovery::rolledBack;
    case Journal::State::swapping:
        break;
    }
    bool whole = !journal->items.empty();
    for (const SwapItem& item : journal->items) {
        const auto content = newContent(appDataDirectory, *journal, item);
        whole = whole && content && verify(*content, item);
    }
    if (!whole) {
        qCWarning(restoreLog) << "An interrupted restore was incomplete; putting the previous data back.";
        rollBack(appDataDirectory, *journal);
        return RestoreRecovery::rolledBack;
    }
    qCInfo(restoreLog) << "Finishing a restore that was interrupted.";
    swapSteps(appDataDirectory, *journal);
    commit(appDataDirectory, *journal);
    manifest();
    return RestoreRecovery::finished;
}

void RestoreSwap::reportStep(const QString& name) {
    step(name);
}

void RestoreSwap::setStepObserver(std::function<void(const QString& step)> observer) {
    stepObserver() = std::move(observer);
}

} // namespace orvel
