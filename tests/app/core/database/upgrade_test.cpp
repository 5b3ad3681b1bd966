#include "app/core/database/schema.h"
#include "app/core/database/tables/articles.h"
#include "app/core/database/tables/calendar_subscriptions.h"
#include "app/core/database/tables/meeting_recordings.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/project_github_repositories.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/settings.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/database/tables/time_entries.h"
#include "tests/app/core/database/schema_fixtures.h"
#include "tests/support/database_fixture.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using namespace orvel;

namespace {
const QStringList& freshSnapshot() {
    static const QStringList snapshot = [] {
        QTemporaryDir dir{test::scratchTemplate()};
        {
            AppDatabase db([&] { return dir.path(); });
            test::await(db.run([](SqlConnection&) {}));
        }
        SqlConnection c;
        c.open(dir.filePath(QStringLiteral("orvel.sqlite")));
        return test::schemaSnapshot(c);
    }();
    return snapshot;
}

QStringList difference(const QStringList& a, const QStringList& b) {
    QStringList out;
    for (const auto& line : a)
        if (!b.contains(line)) out << QStringLiteral("- ") + line;
    for (const auto& line : b)
        if (!a.contains(line)) out << QStringLiteral("+ ") + line;
    return out;
}

// A fixture of the given version in a folder of its own, opened through the app's database.
struct OldFile {
    explicit OldFile(int version, const test::FixtureOptions& options = {}) {
        test::writeFixture(path(), version, options);
        db = std::make_unique<AppDatabase>([p = dir.path()] { return p; });
    }
    QString path() const { return dir.filePath(QStringLiteral("orvel.sqlite")); }
    template <typename F> auto run(F f) { return test::await(db->run(std::move(f))); }

    QTemporaryDir dir{test::scratchTemplate()};
    std::unique_ptr<AppDatabase> db;
};

// Records the upgrade steps that run while it lives.
struct StepLog {
    StepLog() {
        setSchemaUpgradeObserver([this](int step) { steps.push_back(step); });
    }
    ~StepLog() { setSchemaUpgradeObserver({}); }
    std::vector<int> steps;
};

std::vector<int> range(int first, int last, std::initializer_list<int> without = {}) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i)
        if (std::find(without.begin(), without.end(), i) == without.end()) out.push_back(i);
    return out;
}

QByteArray upgradeFileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void checkUpgraded(int version, const test::FixtureOptions& options) {
    const std::string name =
        "version " + std::to_string(version) +
        (options.withNotesAndTasksFullText ? "" : " without note and task full-text tables");
    OldFile file(version, options);
    const AppDatabase& db = *file.db;
    file.run([&](SqlConnection& c) {
        EXPECT_EQ(c.userVersion(), 53) << name;
        const QStringList snapshot = test::schemaSnapshot(c);
        EXPECT_EQ(snapshot, freshSnapshot())
            << name << "\n"
            << difference(freshSnapshot(), snapshot).join(u'\n').toStdString();

        // The rows written by the old version, read as records.
        const Project project = c.select(db.projects()).getSingle();
        EXPECT_EQ(project.name, QStringLiteral("Launch")) << name;
        EXPECT_EQ(project.jiraSiteUrl, std::nullopt) << name; // nothing of jira_connection is carried over
        const Task task = c.select(db.tasks()).getSingle();
        EXPECT_EQ(task.title, QStringLiteral("Draft the roadmap")) << name;
        EXPECT_EQ(task.status, TaskStatus::inProgress) << name;
        EXPECT_EQ(task.priority, TaskPriority::high) << name;
        EXPECT_EQ(task.waitingOnKind, std::nullopt) << name;
        EXPECT_EQ(task.createdAt.toSecsSinceEpoch(), test::seedTime) << name;
        const Note note = c.select(db.notes()).getSingle();
        EXPECT_EQ(note.contentPlain, QStringLiteral("alpha findings for the quarter")) << name;
        EXPECT_FALSE(note.isArchived) << name;
        EXPECT_EQ(c.select(db.timeEntries()).getSingle().durationSeconds, 1800) << name;
        const Meeting meeting = c.select(db.meetings()).getSingle();
        EXPECT_EQ(meeting.title, QStringLiteral("Planning")) << name;
        EXPECT_EQ(meeting.origin, MeetingOrigin::native) << name;
        EXPECT_EQ(meeting.eventType, MeetingEventType::standard) << name;
        if (version >= 2) {
            const Setting setting = c.select(db.settings()).getSingle();
            EXPECT_EQ(setting.businessDayStartHour, 9) << name;
            EXPECT_EQ(setting.weeklyPlanningPromptWeekday, 1) << name;
            EXPECT_TRUE(setting.aiAssistEnabled) << name;
        }
        if (version >= 6) {
            const auto token = c.select(db.calendarSubscriptions()).getSingle().syncToken;
            // Steps 7, 10, 11, 21 and 25 force a full sync; a file past them keeps its token.
            EXPECT_EQ(token, version < 25 ? std::nullopt : std::optional<QString>(QStringLiteral("tok-1")))
                << name;
        }
        if (version >= 23) {
            EXPECT_EQ(c.select(db.meetingRecordings()).getSingle().locale, QStringLiteral("en-US")) << name;
        }
        if (version >= 26) {
            const auto repo = c.select(db.projectGithubRepositories()).getSingle();
            EXPECT_EQ(repo.host, QStringLiteral("github.com")) << name;
            EXPECT_EQ(repo.repo, QStringLiteral("orvel")) << name;
        }

        // Full-text search finds what was written before the upgrade.
        const qint64 noteRow = c.querySingle(QStringLiteral("SELECT rowid FROM notes")).integer(u"rowid");
        const qint64 taskRow = c.querySingle(QStringLiteral("SELECT rowid FROM tasks")).integer(u"rowid");
        EXPECT_EQ(c.querySingle(QStringLiteral("SELECT rowid FROM notes_fts WHERE notes_fts MATCH 'alpha'"))
                      .integer(u"rowid"),
                  noteRow)
            << name;
        EXPECT_EQ(c.querySingle(QStringLiteral("SELECT rowid FROM tasks_fts WHERE tasks_fts MATCH 'beta'"))
                      .integer(u"rowid"),
                  taskRow)
            << name;
        if (version >= 46) {
            EXPECT_EQ(
                c.query(QStringLiteral("SELECT rowid FROM articles_fts WHERE articles_fts MATCH 'gamma'"))
                    .size(),
                1u)
                << name;
        }
        for (const char* fts : {"notes_fts", "tasks_fts", "articles_fts"})
            EXPECT_NO_THROW(
                c.execute(QStringLiteral("INSERT INTO %1(%1, rank) VALUES ('integrity-check', 1)").arg(fts)))
                << name << " " << fts;
        // And keeps following new writes.
        c.insert(db.notes(), NotesCompanion::insert(QStringLiteral("Delta")));
        EXPECT_EQ(c.query(QStringLiteral("SELECT rowid FROM notes_fts WHERE notes_fts MATCH 'delta'")).size(),
                  1u)
            << name;
    });
}
} // namespace

// One case per older version, so they run side by side.
class UpgradeFromOlderVersion : public ::testing::TestWithParam<int> {};

TEST_P(UpgradeFromOlderVersion, EndsWithTheSchemaOfANewFileAndItsRows) {
    checkUpgraded(GetParam(), {});
}

INSTANTIATE_TEST_SUITE_P(Versions, UpgradeFromOlderVersion, ::testing::Range(1, 53),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Version" + std::to_string(info.param);
                         });

TEST(Upgrade, FilesWithoutNoteAndTaskFullTextTablesGetThemFilled) {
    test::FixtureOptions options;
    options.withNotesAndTasksFullText = false;
    for (int version : {1, 20, 37, 45, 46, 52})
        checkUpgraded(version, options);
}

TEST(Upgrade, WhichStepsRunDependsOnTheOldVersion) {
    struct Case {
        int version;
        std::vector<int> steps;
    };
    const Case cases[] = {
        {52, {53}},
        {26, range(27, 53)},
        {25, range(26, 53, {27})},
        {46, range(47, 53)},
        {1, range(2, 53, {9, 12, 14, 24, 27, 29})},
        {2, range(3, 53, {12, 27})},
    };
    for (const auto& k : cases) {
        StepLog log;
        OldFile file(k.version);
        file.run([](SqlConnection&) {});
        EXPECT_EQ(log.steps, k.steps) << "from version " << k.version;
    }
}

TEST(Upgrade, Version26MovesRepositoryLinksToThePublicHostAndVersion25CreatesTheTable) {
    for (int version : {25, 26}) {
        OldFile file(version);
        const auto repos = file.run([&](SqlConnection& c) {
            c.insert(file.db->projectGithubRepositories(),
                     ProjectGithubRepositoriesCompanion::insert(
                         QStringLiteral("p1"), QStringLiteral("acme"), QStringLiteral("api"),
                         QStringLiteral("https://github.com/acme/api")));
            return c.select(file.db->projectGithubRepositories())
                .orderBy({file.db->projectGithubRepositories().repo.asc()})
                .get();
        });
        ASSERT_EQ(repos.size(), version == 26 ? 2u : 1u) << version;
        for (const auto& r : repos)
            EXPECT_EQ(r.host, QStringLiteral("github.com")) << version;
    }
}

TEST(Upgrade, TheSettingsRowOfVersion2GetsTheDefaultsOfTheColumnsAddedSince) {
    OldFile file(2);
    const Setting s = file.run([&](SqlConnection& c) { return c.select(file.db->settings()).getSingle(); });
    EXPECT_EQ(s.businessDayStartHour, 9);
    EXPECT_EQ(s.businessDayEndHour, 17);
    EXPECT_FALSE(s.showDeclinedMeetings);
    EXPECT_EQ(s.themeMode, QStringLiteral("system"));
    EXPECT_EQ(s.joinOverlayLeadMinutes, 0);
    EXPECT_TRUE(s.fullScreenJoinOverlayEnabled);
    EXPECT_EQ(s.nudgeClockInDelayMinutes, 30);
    EXPECT_EQ(s.weeklyPlannedWeek, std::nullopt);

    // Version 1 had no settings table: step 2 makes it whole, and no later step adds to it.
    OldFile first(1);
    const auto columns = first.run([](SqlConnection& c) {
        return c.query(QStringLiteral("SELECT name FROM pragma_table_info('settings')")).size();
    });
    EXPECT_EQ(columns, 35u);
}

TEST(Upgrade, Version32RecordingsWithArtifactIdAreDroppedAndTheTableMadeAnew) {
    test::FixtureOptions options;
    options.recordingsWithArtifactId = true;
    OldFile file(32, options);
    const auto state = file.run([&](SqlConnection& c) {
        return std::pair(c.select(file.db->meetingRecordings()).get().size(),
                         tableHasColumn(c, "meeting_recordings", "artifact_id"));
    });
    EXPECT_EQ(state.first, 0u);
    EXPECT_FALSE(state.second);
    EXPECT_EQ(file.run([](SqlConnection& c) { return test::schemaSnapshot(c); }), freshSnapshot());
}

TEST(Upgrade, AFailingStepLeavesTheFileAsItWasAndALaterOpenSucceeds) {
    QTemporaryDir dir{test::scratchTemplate()};
    const QString path = dir.filePath(QStringLiteral("orvel.sqlite"));
    test::writeFixture(path, 20);
    const QByteArray before = upgradeFileHash(path);
    {
        setSchemaUpgradeObserver([](int step) {
            if (step == 37) throw DatabaseError(QStringLiteral("The disk went away."));
        });
        AppDatabase db([&] { return dir.path(); });
        try {
            test::await(db.run([](SqlConnection&) {}));
            ADD_FAILURE() << "the upgrade did not fail";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("The disk went away."));
        }
        setSchemaUpgradeObserver({});
    }
    EXPECT_EQ(upgradeFileHash(path), before);
    {
        SqlConnection c;
        c.open(path);
        EXPECT_EQ(c.userVersion(), 20);
    }

    AppDatabase db([&] { return dir.path(); });
    const auto after = test::await(db.run([&](SqlConnection& c) {
        return std::pair(c.userVersion(), c.select(db.tasks()).getSingle().title);
    }));
    EXPECT_EQ(after.first, 53);
    EXPECT_EQ(after.second, QStringLiteral("Draft the roadmap"));
}
