#include "host/activity/desktop_entries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

namespace orvel::host {

namespace {

// The keys of a desktop entry file's [Desktop Entry] group that are wanted here.
struct EntryKeys {
    QHash<QString, QString> values;
    bool hidden = false;
};

EntryKeys readEntryFile(const QString& path) {
    EntryKeys keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return keys;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Only the first group describes the application; actions follow it.
            if (inGroup) break;
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inGroup) continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0) continue;
        const QString key = line.left(equals).trimmed();
        if (!keys.values.contains(key)) keys.values.insert(key, line.mid(equals + 1).trimmed());
    }
    keys.hidden = keys.values.value(QStringLiteral("Hidden")) == QLatin1String("true");
    return keys;
}

QString localisedName(const QHash<QString, QString>& values) {
    const QString locale = QLocale::system().name(); // "de_DE"
    const QString language = locale.section(QLatin1Char('_'), 0, 0);
    for (const QString& key :
         {QStringLiteral("Name[%1]").arg(locale), QStringLiteral("Name[%1]").arg(language)})
        if (values.contains(key)) return values.value(key);
    return values.value(QStringLiteral("Name"));
}

} // namespace

DesktopEntries::DesktopEntries(QStringList folders) : folders_(std::move(folders)) {}

std::optional<DesktopEntry> DesktopEntries::forWindow(const QString& windowClass, const QString& instance) {
    const std::lock_guard lock(mutex_);
    refresh();
    const auto isWindow = [&](const QString& name) {
        return !name.isEmpty() && (name.compare(windowClass, Qt::CaseInsensitive) == 0 ||
                                   name.compare(instance, Qt::CaseInsensitive) == 0);
    };
    for (const Read& read : entries_)
        if (isWindow(read.startupWmClass)) return read.entry;
    for (const Read& read : entries_)
        if (isWindow(read.entry.id)) return read.entry;
    return std::nullopt;
}

void DesktopEntries::refresh() {
    QList<QDateTime> stamps;
    for (const QString& folder : folders_)
        stamps << QFileInfo(folder).lastModified();
    if (read_ && stamps == stamps_) return;
    read_ = true;
    stamps_ = stamps;
    entries_.clear();
    // An id found in an earlier folder hides the same id further down.
    QSet<QString> seen;
    for (const QString& folder : folders_) {
        const QDir root(folder);
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QString id = root.relativeFilePath(path);
            id.chop(int(sizeof(".desktop") - 1));
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id)) continue;
            seen.insert(id);
            const EntryKeys keys = readEntryFile(path);
            if (keys.hidden || keys.values.value(QStringLiteral("Type")) != QLatin1String("Application"))
                continue;
            entries_.push_back(
                {{id, localisedName(keys.values)}, keys.values.value(QStringLiteral("StartupWMClass"))});
        }
    }
}

} // namespace orvel::host
