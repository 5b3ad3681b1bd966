#pragma once

#include "app/core/database/app_database.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/sql/sql_connection.h"
#include "app/core/database/tables/tasks.h"
#include "app/features/backup/backup_service.h"
#include "tests/support/database_fixture.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>
#include <zip.h>

namespace orvel::test {

using ZipEntries = std::vector<std::pair<QString, QByteArray>>;

// Every entry of an archive with its bytes, in archive order.
inline ZipEntries readZip(const QString& path) {
    ZipEntries entries;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(zip, zip_uint64_t(i), 0, &st);
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (file) {
            zip_fread(file, bytes.data(), st.size);
            zip_fclose(file);
        }
        entries.emplace_back(QString::fromUtf8(st.name), bytes);
    }
    zip_discard(zip);
    return entries;
}

inline QStringList namesOf(const ZipEntries& entries) {
    QStringList names;
    for (const auto& [name, bytes] : entries)
        names << name;
    return names;
}

// Writes an archive of exactly these entries; stored (not compressed) when asked, so a test can find and
// damage an entry's bytes in the file. `raw` adds entries whose names are stored byte for byte, each at
// its position, with the bytes "evil".
inline void writeZip(const QString& path, const ZipEntries& entries, bool stored = false,
                     zip_int32_t method = ZIP_CM_DEFAULT,
                     const std::vector<std::pair<int, QByteArray>>& raw = {}) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    static const QByteArray evil = "evil";
    const auto add = [&](const QByteArray& name, const QByteArray& bytes, zip_flags_t flags) {
        zip_source_t* source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(zip, name.constData(), source, flags);
        ASSERT_GE(index, 0) << name.toStdString();
        if (stored)
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
        else if (method != ZIP_CM_DEFAULT)
            zip_set_file_compression(zip, zip_uint64_t(index), method, 0);
    };
    for (int i = 0; i <= int(entries.size()); ++i) {
        for (const auto& [at, name] : raw)
            if (at == i) add(name, evil, ZIP_FL_ENC_GUESS);
        if (i < int(entries.size()))
            add(entries[size_t(i)].first.toUtf8(), entries[size_t(i)].second, ZIP_FL_ENC_UTF_8);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A live database in an app-data folder of its own, with the service over it.
class BackupServiceFixture : public ::testing::Test {
protected:
    QTemporaryDir dataDir_{scratchTemplate()};
    QTemporaryDir work_{scratchTemplate()};
    std::shared_ptr<AppDatabase> db_ = openDatabase();
    QTemporaryDir cache_{scratchTemplate()};
    std::unique_ptr<BackupService> service_ =
        std::make_unique<BackupService>(db_, dataDir_.path(), workPath());

    // The service's work directory, inside the test's own cache folder.
    QString workPath() const { return QDir(cache_.path()).filePath(QStringLiteral("backup-work")); }

    std::shared_ptr<AppDatabase> openDatabase() {
        return std::make_shared<AppDatabase>([path = dataDir_.path()] { return path; });
    }

    QString addTask(const QString& title) {
        auto task = TasksCompanion::insert(title);
        const QString id = genId();
        task.id = id;
        await(db_->run([&](SqlConnection& c) { c.insert(db_->tasks(), task); }));
        return id;
    }
    qint64 taskCount(AppDatabase& db) {
        return await(db.run([](SqlConnection& c) {
            return c.querySingle(QStringLiteral("SELECT COUNT(*) AS n FROM tasks")).integer(u"n");
        }));
    }

    BackupIdentity identity(qint64 revision = 1) const {
        return {QStringLiteral("0.3.0"), QStringLiteral("dataset-1"), revision, QStringLiteral("device-1"),
                QStringLiteral("Desk")};
    }
    QString snapshot(const QString& name = QStringLiteral("snap.orvelbak")) {
        const QString path = work_.filePath(name);
        await(service_->createSnapshot(QDateTime::currentDateTimeUtc(), identity(), path));
        return path;
    }
    QString dataPath(const QString& relative) const { return QDir(dataDir_.path()).filePath(relative); }
};

} // namespace orvel::test
