#pragma once

// A provider container over a fresh database in New York on a test clock, with GitHub (as the server
// "127.0.0.1") and Jira faked by one recording server on 127.0.0.1, and helpers that write the rows a
// context pack reads.

#include "app/core/context_pack/context_pack_providers.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/github_client/github_providers.h"
#include "app/core/jira/jira_providers.h"
#include "app/core/storage/secure_token_store.h"
#include "app/core/timer/timer_controller.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_http_server.h"
#include "tests/support/test_support.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace orvel::test {

class ContextPackFixture : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    TestClock clock_{local(2026, 3, 10, 10, 0)};
    ScopedClock scopedClock_{clock_};
    TestHttpServer server;
    QTemporaryDir dir{scratchTemplate()};
    std::shared_ptr<InMemoryTokenStore> tokens = std::make_shared<InMemoryTokenStore>();
    std::unique_ptr<ProviderContainer> container_ = std::make_unique<ProviderContainer>(overrides({}));

    ~ContextPackFixture() override {
        container_.reset();
        drainEvents();
    }

    std::vector<Override> overrides(std::vector<Override> more) {
        more.push_back(appDataDirectoryProvider.overrideWithValue(dir.path()));
        more.push_back(tokenStoreProvider.overrideWithValue(tokens));
        more.push_back(githubEndpointsProvider.overrideWithValue(
            GitHubEndpoints{QStringLiteral("http"), server.port(), QStringLiteral("localhost"),
                            QStringLiteral("127.0.0.1")}));
        return more;
    }
    ProviderContainer& c() { return *container_; }
    AppDatabase& db() { return *c().read(appDatabaseProvider); }
    template <typename F> void write(F f) { await(db().run(std::move(f))); }

    // Lets the live queries answer and the providers rebuild.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            await(db().run([](SqlConnection&) {}));
            drainEvents();
        }
    }

    // A project with the repository 127.0.0.1/team/app saved and a Jira connection to the fake site.
    QString addProject(const QString& name = QStringLiteral("Atlas")) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        project.color = QStringLiteral("#7A5AF8");
        write([&](SqlConnection& conn) { conn.insert(db().projects(), project); });
        await(c().read(projectsDaoProvider)
                  ->insertGithubRepository(id,
                                           {QStringLiteral("127.0.0.1"), QStringLiteral("team"),
                                            QStringLiteral("app"),
                                            QStringLiteral("https://127.0.0.1/team/app")},
                                           0));
        await(c().read(githubConnectionServiceProvider)
                  ->saveConnection(QStringLiteral("127.0.0.1"), QStringLiteral("octo"), GithubAuthMethod::pat,
                                   QStringLiteral("ghp_t0ken")));
        await(c().read(jiraConnectionServiceProvider)
                  ->save(id, server.baseText(), QStringLiteral("ada@example.com"), QStringLiteral("t0ken")));
        return id;
    }

    QString addTask(const QString& title, const std::optional<QString>& projectId = std::nullopt,
                    const std::optional<QString>& noteId = std::nullopt) {
        auto task = TasksCompanion::insert(title);
        const QString id = genId();
        task.id = id;
        if (projectId) task.projectId = *projectId;
        if (noteId) task.noteId = *noteId;
        write([&](SqlConnection& conn) { conn.insert(db().tasks(), task); });
        return id;
    }

    QString addNote(const QString& title, const QDateTime& updatedAt,
                    const std::optional<QString>& projectId = std::nullopt) {
        auto note = NotesCompanion::insert(title);
        const QString id = genId();
        note.id = id;
        note.updatedAt = updatedAt;
        if (projectId) note.projectId = *projectId;
        write([&](SqlConnection& conn) { conn.insert(db().notes(), note); });
        return id;
    }

    QString addLink(const QString& taskId, ExternalLinkType type, const QString& url,
                    const std::optional<QString>& externalId = std::nullopt,
                    const std::optional<QString>& metadata = std::nullopt) {
        auto link = TaskLinksCompanion::insert(taskId, type, url.section(u'/', -1), url);
        const QString id = genId();
        link.id = id;
        if (externalId) link.externalId = *externalId;
        if (metadata) link.metadata = *metadata;
        write([&](SqlConnection& conn) { conn.insert(db().taskLinks(), link); });
        return id;
    }

    QString addEntry(const QString& taskId, const QDateTime& start, qint64 seconds,
                     const std::optional<QString>& projectId = std::nullopt) {
        auto entry = TimeEntriesCompanion::insert(start);
        const QString id = genId();
        entry.id = id;
        entry.taskId = taskId;
        if (projectId) entry.projectId = *projectId;
        entry.endedAt = start.addSecs(seconds);
        entry.durationSeconds = seconds;
        write([&](SqlConnection& conn) { conn.insert(db().timeEntries(), entry); });
        return id;
    }

    QString addMeeting(const QString& title, const QDateTime& start, const std::optional<QString>& projectId,
                       const std::function<void(MeetingsCompanion&)>& adjust = {}) {
        auto meeting = MeetingsCompanion::insert(title, start.toUTC(), start.addSecs(1800).toUTC());
        const QString id = genId();
        meeting.id = id;
        if (projectId) meeting.projectId = *projectId;
        if (adjust) adjust(meeting);
        write([&](SqlConnection& conn) { conn.insert(db().meetings(), meeting); });
        return id;
    }

    QString addRecording(const QString& meetingId, RecordingStatus status, const QDateTime& startedAt,
                         const QString& summary, const std::optional<QDateTime>& occurrenceStart = {}) {
        auto recording = MeetingRecordingsCompanion::insert(meetingId);
        const QString id = genId();
        recording.id = id;
        recording.status = status;
        recording.startedAt = startedAt;
        recording.summary = summary;
        if (occurrenceStart) recording.occurrenceStart = *occurrenceStart;
        write([&](SqlConnection& conn) { conn.insert(db().meetingRecordings(), recording); });
        return id;
    }

    TimerController& timer() { return c().notifier(timerControllerProvider); }
};

} // namespace orvel::test
