#pragma once

#include "app/core/ai_assist/action_item_triage.h"
#include "app/core/ai_assist/project_routing.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "app/core/router/router.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "engine/completion.h"
#include "tests/support/app_intents.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/stop_recorder.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QStringList>
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace orvel::test {

// A recorder that answers from the test's script and notes every call: "stop rec-1", "remove rec-1".
class ScriptedTranscriptionService : public IdleTranscriptionService {
public:
    TranscriptionCapability capability{true, true};
    bool systemAudio = true;
    QString silentSession;
    // What the next download answers, or raises when set.
    bool downloadAnswer = true;
    std::exception_ptr downloadError;
    // When set, the download answers only once the test resolves it.
    std::optional<engine::Completion<bool>> heldDownload;
    // What the next action raises (stop, cancel, retry, remove), once.
    std::exception_ptr actionError;
    // Runs before an action answers: a test writes the row the real service would.
    std::function<void(const QString& call)> onCall;
    QStringList calls;
    int capabilityReads = 0;
    StreamController<double> progress;
    StreamController<VolatileTranscript> live;

    QCoro::Task<TranscriptionCapability> checkAvailability() override {
        ++capabilityReads;
        co_return capability;
    }
    Stream<double> downloadProgress() const override { return progress.stream(); }
    Stream<VolatileTranscript> volatileTranscripts() const override { return live.stream(); }
    QCoro::Task<bool> downloadLanguage() override {
        calls << QStringLiteral("download");
        if (downloadError) std::rethrow_exception(std::exchange(downloadError, {}));
        if (heldDownload) {
            const auto held = *heldDownload;
            co_return co_await held;
        }
        co_return downloadAnswer;
    }
    QCoro::Task<MeetingRecording> startRecording(QString meetingId, std::optional<QDateTime> start) override {
        note(QStringLiteral("start ") + meetingId +
             (start ? QStringLiteral(" at ") + start->toString(Qt::ISODate) : QString()));
        co_return MeetingRecording();
    }
    QCoro::Task<MeetingRecording> stopRecording(QString id) override {
        note(QStringLiteral("stop ") + id);
        co_return MeetingRecording();
    }
    QCoro::Task<MeetingRecording> cancelRecording(QString id) override {
        note(QStringLiteral("cancel ") + id);
        co_return MeetingRecording();
    }
    QCoro::Task<MeetingRecording> retryTranscription(QString id) override {
        note(QStringLiteral("retry ") + id);
        co_return MeetingRecording();
    }
    QCoro::Task<void> removeRecording(QString id) override {
        note(QStringLiteral("remove ") + id);
        co_return;
    }
    bool systemAudioWasSilent(const QString& id) const override { return id == silentSession; }
    bool capturingSystemAudio() const override { return systemAudio; }

private:
    void note(const QString& call) {
        calls << call;
        if (onCall) onCall(call);
        if (actionError) std::rethrow_exception(std::exchange(actionError, {}));
    }
};

class ScriptedTriage : public ActionItemTriageService {
public:
    ScriptedTriage() : ActionItemTriageService({}) {}
    bool isEnabled() const override { return true; }
    // Verdicts by item text.
    QHash<QString, ActionItemVerdict> verdicts;
    QCoro::Task<QHash<QString, ActionItemVerdict>> triage(std::vector<ExtractedCandidate> candidates,
                                                          std::optional<Meeting>) override {
        QHash<QString, ActionItemVerdict> byId;
        for (const ExtractedCandidate& c : candidates)
            if (verdicts.contains(c.text)) byId.insert(c.id, verdicts.value(c.text));
        co_return byId;
    }
};

class ScriptedRouting : public ProjectRoutingService {
public:
    explicit ScriptedRouting(std::shared_ptr<ProjectRoutingDecisionsDao> decisions)
        : ProjectRoutingService({.decisions = std::move(decisions)}) {}
    bool isEnabled() const override { return true; }
    // Suggestions by item text.
    QHash<QString, ProjectRoutingSuggestion> byText;
    QCoro::Task<QHash<QString, ProjectRoutingSuggestion>>
    suggest(std::vector<RoutableItem> items, std::optional<std::chrono::milliseconds>) override {
        QHash<QString, ProjectRoutingSuggestion> byId;
        for (const RoutableItem& item : items)
            if (byText.contains(item.title)) byId.insert(item.id, byText.value(item.title));
        co_return byId;
    }
};

// The app's providers over a fresh database in Berlin time on a test clock, with the recorder, the
// triage and the routing scripted, and helpers that write meetings and recording sessions.
class RecordingFakesFixture : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"Europe/Berlin"};
    TestClock clock{local(2026, 3, 27, 10, 0)};
    ScopedClock scopedClock_{clock};
    QTemporaryDir dir_{scratchTemplate()};
    std::shared_ptr<ScriptedTranscriptionService> service = std::make_shared<ScriptedTranscriptionService>();
    std::shared_ptr<ScriptedTriage> triage = std::make_shared<ScriptedTriage>();
    std::shared_ptr<ScriptedRouting> routing;
    ProviderContainer container{{
        appIntentsOverride(),
        appDataDirectoryProvider.overrideWithValue(dir_.path()),
        meetingTranscriptionServiceProvider.overrideWithValue(
            std::shared_ptr<MeetingTranscriptionService>(service)),
        actionItemTriageServiceProvider.overrideWithValue(std::shared_ptr<ActionItemTriageService>(triage)),
        projectRoutingServiceProvider.overrideWith(
            [this](Ref& ref) -> std::shared_ptr<ProjectRoutingService> {
                routing = std::make_shared<ScriptedRouting>(ref.watch(projectRoutingDecisionsDaoProvider));
                return routing;
            }),
    }};

    RecordingFakesFixture() { container.read(projectRoutingServiceProvider); }

    // Lambdas for the worker take the raw pointer: one that held the database could, released on the
    // worker after the test, be the last owner.
    std::shared_ptr<AppDatabase> database() { return container.read(appDatabaseProvider); }

    // A meeting from `start`, `minutes` long; with a weekly rule when `weekly`.
    QString addMeeting(const QDateTime& start, int minutes = 30, bool weekly = false,
                       const std::optional<QString>& projectId = std::nullopt) {
        auto m = MeetingsCompanion::insert(QStringLiteral("Design review"), start.toUTC(),
                                           start.addSecs(60 * minutes).toUTC());
        const QString id = genId();
        m.id = id;
        if (weekly) m.recurrence = QStringLiteral("RRULE:FREQ=WEEKLY");
        await(container.read(meetingsDaoProvider)->insertMeetingWithProject(m, projectId));
        return id;
    }

    QString addProject(const QString& name) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        await(container.read(projectsDaoProvider)->insertProject(project));
        return id;
    }

    // A session of the meeting as `edit` shapes it (status recording, started now, unless changed).
    MeetingRecording addSession(const QString& meetingId,
                                const std::function<void(MeetingRecordingsCompanion&)>& edit = {}) {
        auto row = MeetingRecordingsCompanion::insert(meetingId);
        const QString id = genId();
        row.id = id;
        row.startedAt = clock.now();
        row.createdAt = clock.now();
        row.updatedAt = clock.now();
        if (edit) edit(row);
        AppDatabase* db = database().get();
        await(db->run([db, row](SqlConnection& c) {
            c.insert(db->meetingRecordings(), row);
            return 0;
        }));
        return *await(container.read(meetingRecordingsDaoProvider)->getById(id));
    }

    void setStatus(const QString& sessionId, RecordingStatus status) {
        AppDatabase* db = database().get();
        await(db->run([db, sessionId, status](SqlConnection& c) {
            auto change = MeetingRecordingsCompanion();
            change.status = status;
            c.update(db->meetingRecordings(), change, db->meetingRecordings().id == sessionId);
            return 0;
        }));
    }
};

} // namespace orvel::test
