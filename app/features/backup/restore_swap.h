#pragma once

#include "app/features/backup/backup_manifest.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace orvel {

// One file of a restored data set as it was written: its path inside its part (empty for the database
// file itself), its size and its CRC-32.
struct SwapFile {
    QString path;
    qint64 size = 0;
    quint32 crc = 0;
};

// One part of the data set that is swapped as a whole: the database file or an image folder.
struct SwapItem {
    QString name; // "orvel.sqlite", "note-images", "article-images"
    bool folder = false;
    std::vector<SwapFile> files;
};

// How a start-up found the app-data folder.
enum class RestoreRecovery {
    nothingToDo,
    // A restore that was cut short had every new file in place: it was finished.
    finished,
    // It had not: the data set aside was put back.
    rolledBack,
};

// Puts a restored data set in place of the live one so that a crash at any moment leaves one of the two
// whole. The new files are first written completely into a staging folder beside the live ones and
// flushed; a small journal then names every part with its files; renames set the live parts aside
// (".restore-backup-<µs>") and move the staged ones in; the journal is marked committed and only then is
// what was set aside removed. A start-up that finds a journal finishes the swap when every new file is
// present and unchanged, and otherwise puts back what was set aside.
//
// All of it is file work for a pool thread; the database must be closed.
class RestoreSwap {
public:
    static constexpr const char* journalName = "restore-journal.json";
    static constexpr const char* stagingName = "restore-incoming";

    // Where the new data set is written before swapSteps: a folder in the app-data directory, on the
    // same file system, so the swap is renames only.
    static QString stagingPath(const QString& appDataDirectory);
    // Flushes everything written under the folder to the disk.
    static void flushFileSystem(const QString& folder);

    // Swaps the staged parts in. On a failure the previous data is put back and the error is rethrown.
    static void swapIn(const QString& appDataDirectory, const std::vector<SwapItem>& items,
                       const QString& suffix, const BackupManifest& manifest);

    // At start-up, before the database opens: finishes or rolls back a swap that was cut short and
    // removes what it left. The manifest of a finished restore is handed back through `finished`.
    static RestoreRecovery recover(const QString& appDataDirectory, BackupManifest* finished = nullptr);

    // Called with the name of each step as it is done ("journaled", "aside orvel.sqlite",
    // "placed note-images", "committed", "cleaned"...): tests stop the process there.
    static void setStepObserver(std::function<void(const QString& step)> observer);
    // Tells the observer of a step taken outside the swap (the staging).
    static void reportStep(const QString& step);
};

} // namespace orvel
