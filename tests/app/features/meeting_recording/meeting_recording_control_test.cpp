// The recording panel of a meeting's editor: which row it shows for the stored sessions, the running
// recording's clock and live line, the download, the buttons and their messages, and the action items.
#include "app/core/database/daos/project_routing_decisions_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/router/root_navigator.h"
#include "app/features/meeting_recording/meeting_recording_control_model.h"
#include "tests/app/features/meeting_recording/recording_fakes.h"

#include <QAbstractItemModelTester>
#include <stdexcept>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

using Row = RecordingPanelRow;
using Status = RecordingStatus;

class RecordingControlTest : public RecordingFakesFixture {
protected:
    SnackBarMessenger messenger;
    std::unique_ptr<MeetingRecordingControlModel> panel;
    std::unique_ptr<QAbstractItemModelTester> tester;

    // What the panel started finishes before the database goes.
    void TearDown() override {
        drainEvents();
        tester.reset();
        panel.reset();
        messenger.hideCurrent();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
    }

    MeetingRecordingControlModel& open(const QString& meetingId,
                                       const std::optional<QDateTime>& occurrence = std::nullopt) {
        panel = std::make_unique<MeetingRecordingControlModel>();
        panel->setMeetingId(meetingId);
        if (occurrence) panel->setOccurrenceStart(*occurrence);
        panel->setMessenger(&messenger);
        tester = std::make_unique<QAbstractItemModelTester>(
            panel->actionItems(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        panel->attach(container);
        settle();
        return *panel;
    }
    // Lets the capability and the sessions' live query arrive.
    void settle() {
        waitUntil([&] { return !panel->rowName().isEmpty() || !service->capability.supported; }, 2000);
        drainEvents();
    }
    void waitForRow(Row row) {
        ASSERT_TRUE(waitUntil([&] { return panel->row() == row; })) << panel->rowName().toStdString();
    }
    QString shown() const { return messenger.current() ? messenger.current()->text() : QString(); }
    void waitForMessage(const QString& text) {
        EXPECT_TRUE(waitUntil([&] { return shown() == text; })) << shown().toStdString();
        EXPECT_TRUE(waitUntil([&] { return !panel->busy(); }));
    }
    QVariant item(int row, const char* role) const {
        const auto* model = panel->actionItems();
        const int key = model->roleNames().key(role);
        return model->data(model->index(row), key);
    }
    std::optional<Task> task(const QString& title) {
        AppDatabase* db = database().get();
        return await(db->run([db, title](SqlConnection& c) {
            return c.select(db->tasks()).where(db->tasks().title == title).getSingleOrNull();
        }));
    }
    // A completed session of a new meeting holding these action items.
    QString completedWith(const QStringList& items, const std::optional<QString>& projectId = std::nullopt) {
        const QString meeting = addMeeting(clock.now().addSecs(-3600), 30, false, projectId);
        QString json = QStringLiteral("[");
        for (const QString& i : items)
            json +=
                (json.size() > 1 ? QStringLiteral(",\"") : QStringLiteral("\"")) + i + QStringLiteral("\"");
        json += QStringLiteral("]");
        addSession(meeting, [&](MeetingRecordingsCompanion& r) {
            r.status = Status::completed;
            r.actionItems = json;
        });
        return meeting;
    }
};

} // namespace

TEST(RecordingPanelRules, DestinationAndMessages) {
    const auto names = [](const QString& id) -> std::optional<QString> {
        if (id == u"a") return QStringLiteral("A");
        return std::nullopt;
    };
    using Ids = std::set<std::optional<QString>>;
    const struct {
        Ids ids;
        const char* text;
    } destinations[] = {
        {{}, "Inbox"},
        {{std::nullopt}, "Inbox"},
        {{QStringLiteral("a")}, "A"},
        {{QStringLiteral("a"), std::nullopt}, "A and the Inbox"},
        {{QStringLiteral("gone")}, "Inbox"},
        {{QStringLiteral("a"), QStringLiteral("b")}, "2 projects"},
        {{QStringLiteral("a"), QStringLiteral("b"), std::nullopt}, "2 projects and the Inbox"},
    };
    for (const auto& c : destinations)
        EXPECT_EQ(actionItemsDestination(c.ids, names), c.text) << c.text;

    EXPECT_EQ(actionItemsAddedMessage(2, 0, QStringLiteral("A and the Inbox")),
              "Added 2 tasks to A and the Inbox");
    EXPECT_EQ(actionItemsAddedMessage(3, 1, QStringLiteral("2 projects")),
              "Added 3 tasks to 2 projects, 1 filtered out");
    EXPECT_EQ(actionItemsAddedMessage(1, 0, QStringLiteral("Inbox")), "Added 1 task to Inbox");
    EXPECT_EQ(nothingAddedMessage(1), "Nothing added — that item was filtered out.");
    EXPECT_EQ(nothingAddedMessage(2), "Nothing added — 2 items were filtered out.");
}

TEST_F(RecordingControlTest, TheLatestSessionChoosesTheRow) {
    const auto session = [&](Status status,
                             const std::function<void(MeetingRecordingsCompanion&)>& more = {}) {
        return [status, more](MeetingRecordingsCompanion& r) {
            r.status = status;
            if (more) more(r);
        };
    };
    using Edit = std::function<void(MeetingRecordingsCompanion&)>;
    const struct Case {
        const char* name;
        std::vector<Edit> sessions; // oldest first
        Row row;
        bool canRetry;
        const char* errorHint;
        int items;
        bool silent;
    } cases[] = {
        {"no session", {}, Row::idle, false, "", 0, false},
        {"cancelled", {session(Status::cancelled)}, Row::idle, false, "", 0, false},
        {"completed then cancelled",
         {session(Status::completed, [](auto& r) { r.actionItems = QStringLiteral("[\"Send the deck\"]"); }),
          session(Status::cancelled)},
         Row::idle,
         false,
         "",
         0,
         false},
        {"recording", {session(Status::recording)}, Row::recording, false, "", 0, false},
        {"processing", {session(Status::processing)}, Row::processing, false, "", 0, false},
        {"failed with audio",
         {session(Status::failed,
                  [](auto& r) {
                      r.audioPath = QStringLiteral("/tmp/a.wav");
                      r.errorMessage = QStringLiteral("Transcription failed: disk full.");
                  })},
         Row::failed,
         true,
         "Transcription failed: disk full.",
         0,
         false},
        {"failed, audio lost",
         {session(Status::failed,
                  [](auto& r) { r.errorMessage = QStringLiteral("Recording interrupted unexpectedly."); })},
         Row::failed,
         false,
         "Recording interrupted unexpectedly.",
         0,
         false},
        {"completed",
         {session(Status::completed,
                  [](auto& r) {
                      r.actionItems = QStringLiteral("[\"Send the deck\", \" \", \"Book the room\"]");
                      r.errorMessage = QStringLiteral("Summary unavailable: no model.");
                  })},
         Row::completed,
         false,
         "Summary unavailable: no model.",
         2,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString meeting = addMeeting(clock.now());
        QString latest;
        for (std::size_t i = 0; i < c.sessions.size(); ++i) {
            clock.advance(1min);
            latest = addSession(meeting, c.sessions[i]).id;
        }
        service->silentSession = c.silent ? latest : QString();
        open(meeting);
        waitForRow(c.row);
        EXPECT_EQ(panel->canRetry(), c.canRetry);
        EXPECT_EQ(panel->errorHint(), c.errorHint);
        EXPECT_EQ(panel->actionItems()->count(), c.items);
        EXPECT_EQ(panel->silentAudioHint().isEmpty(), !c.silent);
    }
    EXPECT_EQ(item(0, "text"), "Send the deck");
    EXPECT_EQ(
        panel->silentAudioHint(),
        "System audio was silent, so the transcript has no \"Them\" lines. If the other side of the call "
        "was audible, check that Orvel may record system audio, then record again.");

    service->capability = TranscriptionCapability::unsupported();
    container.invalidate(transcriptionCapabilityProvider);
    EXPECT_TRUE(waitUntil([&] { return panel->row() == Row::none; }))
        << "an unsupported device shows no panel";
    EXPECT_EQ(panel->rowName(), "");
}

TEST_F(RecordingControlTest, TheRecordingRowTicksAndShowsThisSessionsLiveLine) {
    const QString meeting = addMeeting(clock.now());
    clock.advance(7s);
    const MeetingRecording session =
        addSession(meeting, [&](auto& r) { r.startedAt = local(2026, 3, 27, 10, 0); });
    open(meeting);
    waitForRow(Row::recording);
    EXPECT_EQ(panel->elapsedText(), "00:07");
    clock.advance(747s);
    EXPECT_EQ(panel->elapsedText(), "12:34");
    clock.set(local(2026, 3, 27, 10, 59, 59));
    EXPECT_EQ(panel->elapsedText(), "59:59");
    clock.advance(1s);
    EXPECT_EQ(panel->elapsedText(), "1:00:00");
    EXPECT_EQ(panel->captureHint(),
              "Capturing your microphone and this computer's audio — the transcript will label Me and Them.");

    // A session whose start lies ahead of the clock (a clock set back) reads zero.
    const QString later = addMeeting(clock.now());
    addSession(later, [&](auto& r) { r.startedAt = clock.now().addSecs(90); });
    service->systemAudio = false;
    MeetingRecordingControlModel& other = open(later);
    waitForRow(Row::recording);
    EXPECT_EQ(other.elapsedText(), "00:00");
    EXPECT_EQ(other.captureHint(),
              "Microphone only — system audio isn't being captured, so the transcript won't label speakers.");

    open(meeting);
    waitForRow(Row::recording);
    EXPECT_EQ(panel->liveText(), "") << "nothing before the first event";
    service->live.add({session.id, QStringLiteral("so the deck goes out")});
    service->live.add({QStringLiteral("another"), QStringLiteral("someone else's words")});
    drainEvents();
    EXPECT_EQ(panel->liveText(), "so the deck goes out");
    service->live.add({session.id, QString()});
    drainEvents();
    EXPECT_EQ(panel->liveText(), "") << "an empty latest text shows nothing";
}

TEST_F(RecordingControlTest, ButtonsCallTheServiceAndWordTheirFailures) {
    const QString meeting = addMeeting(clock.now());
    const MeetingRecording session = addSession(meeting);
    open(meeting);
    waitForRow(Row::recording);

    panel->stop();
    EXPECT_TRUE(waitUntil([&] { return !panel->busy(); }));
    panel->cancel();
    EXPECT_TRUE(waitUntil([&] { return !panel->busy(); }));
    EXPECT_EQ(service->calls, (QStringList{"stop " + session.id, "cancel " + session.id}));

    service->actionError = std::make_exception_ptr(RecordingConflictException());
    panel->stop();
    waitForMessage("Another recording is already in progress. Stop it before starting a new one.");
    service->actionError = std::make_exception_ptr(std::runtime_error("no such table: meeting_recordings"));
    panel->cancel();
    waitForMessage("Something went wrong with the recording.");

    setStatus(session.id, Status::failed);
    waitForRow(Row::failed);
    service->calls.clear();
    panel->discard();
    EXPECT_TRUE(waitUntil([&] { return !panel->busy(); }));
    EXPECT_EQ(service->calls, QStringList{"cancel " + session.id}) << "Discard cancels the failed session";
}

TEST_F(RecordingControlTest, RemovingAsksFirstAndOnlyRemoveRemoves) {
    const QString meeting = addMeeting(clock.now());
    const MeetingRecording session = addSession(meeting, [](auto& r) { r.status = Status::completed; });
    open(meeting);
    waitForRow(Row::completed);
    const auto navigator = container.read(rootNavigatorKey);
    for (const QVariant& answer : {QVariant(false), QVariant()}) {
        panel->remove();
        ASSERT_TRUE(waitUntil([&] { return navigator->idOf(QStringLiteral("RemoveRecordingDialog")) != 0; }));
        navigator->close(navigator->idOf(QStringLiteral("RemoveRecordingDialog")), answer);
        drainEvents();
    }
    EXPECT_TRUE(service->calls.isEmpty()) << "keeping or dismissing removes nothing";
    panel->remove();
    ASSERT_TRUE(waitUntil([&] { return navigator->idOf(QStringLiteral("RemoveRecordingDialog")) != 0; }));
    navigator->close(navigator->idOf(QStringLiteral("RemoveRecordingDialog")), true);
    EXPECT_TRUE(waitUntil([&] { return service->calls == QStringList{"remove " + session.id}; }));
}

TEST_F(RecordingControlTest, TheDownloadSaysWhatWentWrongAndReadsTheCapabilityAgain) {
    service->capability = {true, false};
    const QString meeting = addMeeting(clock.now());
    open(meeting);
    waitForRow(Row::idle);
    EXPECT_FALSE(panel->modelInstalled());
    const int reads = service->capabilityReads;

    engine::Completion<bool> refused;
    service->heldDownload = refused;
    panel->download();
    EXPECT_TRUE(panel->downloading());
    EXPECT_EQ(panel->downloadProgress(), -1) << "indeterminate before the first fraction";
    service->heldDownload.reset();
    refused.resolve(false);
    waitForMessage("The language model could not be installed.");
    EXPECT_FALSE(panel->downloading());
    EXPECT_TRUE(waitUntil([&] { return service->capabilityReads == reads + 1; }));

    service->downloadError =
        std::make_exception_ptr(TranscriptionException("Could not download the language model: offline."));
    panel->download();
    waitForMessage("Could not download the language model: offline.");
    EXPECT_TRUE(waitUntil([&] { return service->capabilityReads == reads + 2; }));

    // While it runs the indicator shows the latest fraction; then the model is there.
    engine::Completion<bool> held;
    service->heldDownload = held;
    service->capability = {true, true};
    panel->download();
    service->progress.add(0.25);
    service->progress.add(0.5);
    drainEvents();
    EXPECT_EQ(panel->downloadProgress(), 0.5);
    held.resolve(true);
    EXPECT_TRUE(waitUntil([&] { return panel->modelInstalled(); }));
    EXPECT_FALSE(panel->downloading());
}

TEST_F(RecordingControlTest, AddingItemsReportsWhereTheyWentAndWhatWasFilteredOut) {
    const QString projectA = addProject(QStringLiteral("A"));
    const QString projectB = addProject(QStringLiteral("B"));
    // Two items, one to A and one left in the Inbox.
    open(completedWith({QStringLiteral("Send the deck"), QStringLiteral("Book the room")}));
    waitForRow(Row::completed);
    routing->byText.insert(QStringLiteral("Send the deck"),
                           {projectA, 0.9, ProjectRoutingDisposition::applySilently});
    EXPECT_TRUE(panel->canAddAll());
    panel->addAll();
    waitForMessage("Added 2 tasks to A and the Inbox");
    EXPECT_EQ(task(QStringLiteral("Send the deck"))->projectId, projectA);
    EXPECT_EQ(task(QStringLiteral("Book the room"))->projectId, std::nullopt);
    EXPECT_EQ(item(0, "handled"), true);
    EXPECT_FALSE(panel->canAddAll()) << "every item handled";
    EXPECT_TRUE(messenger.current()->actionLabel().isEmpty()) << "nothing to undo";

    // Three into two projects, one filtered out; "Undo" undoes every routing decision of that result.
    open(completedWith({QStringLiteral("Draft the plan"), QStringLiteral("Call legal"),
                        QStringLiteral("Ping Sam"), QStringLiteral("Nice weather")},
                       projectA));
    waitForRow(Row::completed);
    routing->byText.insert(QStringLiteral("Draft the plan"),
                           {projectA, 0.8, ProjectRoutingDisposition::applyWithUndo});
    routing->byText.insert(QStringLiteral("Call legal"),
                           {projectB, 0.8, ProjectRoutingDisposition::applyWithUndo});
    triage->verdicts.insert(QStringLiteral("Nice weather"), {0.1, 0.9});
    panel->addAll();
    waitForMessage("Added 3 tasks to 2 projects, 1 filtered out");
    ASSERT_EQ(messenger.current()->actionLabel(), "Undo");
    messenger.current()->triggerAction();
    EXPECT_TRUE(waitUntil([&] {
        return task(QStringLiteral("Draft the plan"))->projectId == std::nullopt &&
               task(QStringLiteral("Call legal"))->projectId == std::nullopt;
    }));
    EXPECT_EQ(item(3, "reasonLabel"), "Not a task");
    EXPECT_EQ(item(3, "canTrackWaiting"), false);
    EXPECT_FALSE(panel->canAddAll()) << "the rest are handled or filtered";
}

TEST_F(RecordingControlTest, SomeoneElsesItemCanBeAddedAnywayOrTrackedAsWaiting) {
    const QString projectA = addProject(QStringLiteral("A"));
    open(
        completedWith({QStringLiteral("Ana sends the deck"), QStringLiteral("Bo books the room")}, projectA));
    waitForRow(Row::completed);
    triage->verdicts.insert(QStringLiteral("Ana sends the deck"), {0.9, 0.1});
    triage->verdicts.insert(QStringLiteral("Bo books the room"), {0.9, 0.2});
    EXPECT_EQ(item(0, "addTooltip"), "Add \"Ana sends the deck\" as a task");

    panel->addItem(0);
    waitForMessage("Nothing added — that item was filtered out.");
    EXPECT_FALSE(task(QStringLiteral("Ana sends the deck")));
    EXPECT_EQ(item(0, "reasonLabel"), "Someone else's");
    EXPECT_EQ(item(0, "addTooltip"), "Add \"Ana sends the deck\" as a task anyway");
    EXPECT_EQ(item(0, "canTrackWaiting"), true);

    // Added anyway: without triage, so the same verdict does not leave it out again.
    panel->addItem(0);
    waitForMessage("Added 1 task to A");
    EXPECT_TRUE(task(QStringLiteral("Ana sends the deck")));
    EXPECT_EQ(item(0, "handled"), true);
    EXPECT_EQ(item(0, "filtered"), false);
    EXPECT_EQ(item(0, "canTrackWaiting"), false);

    panel->addAll();
    waitForMessage("Nothing added — that item was filtered out.");
    panel->trackAsWaiting(1);
    waitForMessage("Tracking it as waiting — Today flags it to follow up in 3 days");
    const auto waiting = task(QStringLiteral("Bo books the room"));
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->waitingOn, "Them · Design review");
    EXPECT_EQ(item(1, "handled"), true);
    EXPECT_EQ(item(1, "filtered"), false);
    EXPECT_FALSE(panel->canAddAll());

    panel->trackAsWaiting(1);
    drainEvents();
    EXPECT_EQ(shown(), "Tracking it as waiting — Today flags it to follow up in 3 days");
    AppDatabase* db = database().get();
    EXPECT_EQ(await(db->run([db](SqlConnection& c) {
                  return c.select(db->tasks())
                      .where(db->tasks().title == QStringLiteral("Bo books the room"))
                      .get()
                      .size();
              })),
              1u)
        << "an item already handled is not tracked twice";
}

TEST_F(RecordingControlTest, AFailedAddWordsItAndClearsBusy) {
    open(completedWith({QStringLiteral("Send the deck")}));
    waitForRow(Row::completed);
    AppDatabase* db = database().get();
    await(db->run([](SqlConnection& c) {
        c.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tasks "
                                 "BEGIN SELECT RAISE(ABORT, 'The disk is full'); END"));
        return 0;
    }));
    panel->addAll();
    waitForMessage("Something went wrong with the recording.");
    EXPECT_EQ(item(0, "handled"), false);
    EXPECT_TRUE(panel->canAddAll());
}
