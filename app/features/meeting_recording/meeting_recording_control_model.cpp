#include "app/features/meeting_recording/meeting_recording_control_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/async/tracked.h"
#include "app/core/database/daos/project_routing_decisions_dao.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/recording/meeting_action_items.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "app/core/recording/recording_elapsed.h"
#include "app/core/recording/transcript_note.h"
#include "app/core/router/router.h"
#include "app/core/state/clock.h"
#include "app/features/meeting_recording/meeting_recording_log.h"

#include <QLoggingCategory>
#include <chrono>

namespace orvel {

namespace {

using namespace std::chrono_literals;

const QString somethingWentWrong = QStringLiteral("Something went wrong with the recording.");
const QString modelNotInstalled = QStringLiteral("The language model could not be installed.");
const QString trackingText = QStringLiteral("Tracking it as waiting — Today flags it to follow up in 3 days");

std::shared_ptr<MeetingTranscriptionService> serviceOf(ProviderContainer& container) {
    return container.read(meetingTranscriptionServiceProvider);
}

// Each step holds what it uses by value, so it finishes even if the panel closes meanwhile.
QCoro::Task<void> stopSession(std::shared_ptr<MeetingTranscriptionService> service, QString id) {
    co_await service->stopRecording(std::move(id));
}
QCoro::Task<void> cancelSession(std::shared_ptr<MeetingTranscriptionService> service, QString id) {
    co_await service->cancelRecording(std::move(id));
}
QCoro::Task<void> retrySession(std::shared_ptr<MeetingTranscriptionService> service, QString id) {
    co_await service->retryTranscription(std::move(id));
}
QCoro::Task<void> removeSession(std::shared_ptr<MeetingTranscriptionService> service, QString id) {
    co_await service->removeRecording(std::move(id));
}
QCoro::Task<void> createTasks(ActionItemTasks& result, std::shared_ptr<MeetingActionItemsService> service,
                              MeetingRecording session, QStringList items, bool triage) {
    result = co_await service->createTasksFromActionItems(std::move(session), std::move(items), triage);
}
QCoro::Task<void> trackWaiting(std::shared_ptr<MeetingActionItemsService> service, MeetingRecording session,
                               QString item) {
    co_await service->trackAsWaiting(std::move(session), std::move(item));
}
QCoro::Task<void> undoDecisions(std::shared_ptr<ProjectRoutingDecisionsDao> decisions, QStringList ids) {
    for (const QString& id : ids)
        co_await decisions->undo(id);
}

} // namespace

RecordingPanelRow recordingPanelRow(const std::optional<TranscriptionCapability>& capability,
                                    const std::vector<MeetingRecording>& sessions) {
    if (!capability || !capability->supported) return RecordingPanelRow::none;
    if (sessions.empty()) return RecordingPanelRow::idle;
    switch (sessions.front().status) {
    case RecordingStatus::recording:
        return RecordingPanelRow::recording;
    case RecordingStatus::processing:
        return RecordingPanelRow::processing;
    case RecordingStatus::completed:
        return RecordingPanelRow::completed;
    case RecordingStatus::failed:
        return RecordingPanelRow::failed;
    case RecordingStatus::cancelled:
        break;
    }
    return RecordingPanelRow::idle;
}

QString actionItemsDestination(const std::set<std::optional<QString>>& projectIds,
                               const std::function<std::optional<QString>(const QString&)>& projectName) {
    const bool inbox = projectIds.contains(std::nullopt);
    std::vector<QString> projects;
    for (const auto& id : projectIds)
        if (id) projects.push_back(*id);
    if (projects.empty()) return QStringLiteral("Inbox");
    const QString andInbox = inbox ? QStringLiteral(" and the Inbox") : QString();
    if (projects.size() >= 2)
        return QString::number(projects.size()) + QStringLiteral(" projects") + andInbox;
    return projectName(projects.front()).value_or(QStringLiteral("Inbox")) + andInbox;
}

QCoro::Task<QString> readActionItemsDestination(std::shared_ptr<ProjectsDao> projects,
                                                std::set<std::optional<QString>> projectIds) {
    std::optional<QString> only;
    for (const auto& id : projectIds)
        if (id) only = only ? std::optional<QString>() : id;
    std::optional<QString> name;
    if (only)
        if (const auto project = co_await projects->getProjectById(*only)) name = project->name;
    co_return actionItemsDestination(projectIds, [&name](const QString&) { return name; });
}

QString actionItemsAddedMessage(int added, int dismissed, const QString& destination) {
    QString text = QStringLiteral("Added ") + QString::number(added) +
                   (added == 1 ? QStringLiteral(" task to ") : QStringLiteral(" tasks to ")) + destination;
    if (dismissed > 0)
        text += QStringLiteral(", ") + QString::number(dismissed) + QStringLiteral(" filtered out");
    return text;
}

QString nothingAddedMessage(int dismissed) {
    if (dismissed == 1) return QStringLiteral("Nothing added — that item was filtered out.");
    return QStringLiteral("Nothing added — ") + QString::number(dismissed) +
           QStringLiteral(" items were filtered out.");
}

// ---- RecordingActionItemsModel ------------------------------------------------------------------------

RecordingActionItemsModel::RecordingActionItemsModel(QObject* parent)
    : RowListModel(
          {
              {"text", [](const RecordingActionItemRow& r) { return QVariant(r.text); }},
              {"handled", [](const RecordingActionItemRow& r) { return QVariant(r.handled); }},
              {"filtered", [](const RecordingActionItemRow& r) { return QVariant(r.dismissal.has_value()); }},
              {"reasonLabel",
               [](const RecordingActionItemRow& r) {
                   return QVariant(r.dismissal ? actionItemDismissalLabel(*r.dismissal) : QString());
               }},
              {"addTooltip",
               [](const RecordingActionItemRow& r) {
                   return QVariant(QStringLiteral("Add \"") + r.text +
                                   (r.dismissal ? QStringLiteral("\" as a task anyway")
                                                : QStringLiteral("\" as a task")));
               }},
              {"canTrackWaiting",
               [](const RecordingActionItemRow& r) {
                   return QVariant(!r.handled && r.dismissal == ActionItemDismissalReason::notYours);
               }},
          },
          parent) {}

// ---- MeetingRecordingControlModel ---------------------------------------------------------------------

MeetingRecordingControlModel::MeetingRecordingControlModel(QObject* parent)
    : SnackBarViewModel(parent), items_(new RecordingActionItemsModel(this)) {}

MeetingRecordingControlModel::~MeetingRecordingControlModel() = default;

void MeetingRecordingControlModel::setMeetingId(const QString& id) {
    if (id == meetingId_) return;
    meetingId_ = id;
    emit keyChanged();
    if (isAttached()) watchSessions();
}

QVariant MeetingRecordingControlModel::occurrenceStartValue() const {
    return occurrenceStart_ ? QVariant(*occurrenceStart_) : QVariant();
}

void MeetingRecordingControlModel::setOccurrenceStart(const QVariant& value) {
    const QDateTime start = value.toDateTime();
    const auto next = start.isValid() ? std::optional<QDateTime>(start) : std::nullopt;
    if (next == occurrenceStart_) return;
    occurrenceStart_ = next;
    emit keyChanged();
    if (isAttached()) watchSessions();
}

void MeetingRecordingControlModel::bind(ProviderContainer& container) {
    watch(transcriptionCapabilityProvider, [this](const AsyncValue<TranscriptionCapability>& capability) {
        // Unknown, still loading or failed reads as unsupported.
        std::optional<TranscriptionCapability> next;
        if (capability.hasValue() && !capability.hasError()) next = capability.value();
        if (next == capability_) return;
        capability_ = next;
        emit stateChanged();
    });
    const auto service = serviceOf(container);
    QPointer<MeetingRecordingControlModel> self(this);
    progressWatch_ = service->downloadProgress().listen([self](const double& fraction) {
        if (!self || !self->downloading_) return;
        self->progress_ = fraction;
        emit self->stateChanged();
    });
    liveWatch_ = service->volatileTranscripts().listen([self](const VolatileTranscript& event) {
        if (!self || event.sessionId != self->liveSessionId_ || event.text == self->live_) return;
        self->live_ = event.text;
        emit self->liveTextChanged();
    });
    watchSessions();
}

void MeetingRecordingControlModel::watchSessions() {
    sessionsWatch_.cancel();
    if (meetingId_.isEmpty()) {
        sessionsChanged({});
        return;
    }
    sessionsWatch_ = container().listen(
        recordingsForMeetingProvider(MeetingOccurrenceKey{meetingId_, occurrenceStart_}),
        [this](const AsyncValue<std::vector<MeetingRecording>>& sessions) {
            sessionsChanged(sessions.valueOr({}));
        },
        ListenOptions{.fireImmediately = true});
}

void MeetingRecordingControlModel::sessionsChanged(std::vector<MeetingRecording> sessions) {
    if (sessions == sessions_) return;
    sessions_ = std::move(sessions);
    const auto session = latest();
    const QString id = session ? session->id : QString();
    if (id != liveSessionId_) {
        liveSessionId_ = id;
        if (!live_.isEmpty()) {
            live_.clear();
            emit liveTextChanged();
        }
    }
    if (row() == RecordingPanelRow::recording) {
        if (!tick_.isActive()) tick_ = Timer::periodic(1s, [this] { updateElapsed(); });
    } else {
        tick_.cancel();
    }
    updateElapsed();
    updateItems();
    emit stateChanged();
}

std::optional<MeetingRecording> MeetingRecordingControlModel::latest() const {
    if (sessions_.empty()) return std::nullopt;
    return sessions_.front();
}

QString MeetingRecordingControlModel::rowName() const {
    switch (row()) {
    case RecordingPanelRow::none:
        return {};
    case RecordingPanelRow::idle:
        return QStringLiteral("idle");
    case RecordingPanelRow::recording:
        return QStringLiteral("recording");
    case RecordingPanelRow::processing:
        return QStringLiteral("processing");
    case RecordingPanelRow::completed:
        return QStringLiteral("completed");
    case RecordingPanelRow::failed:
        return QStringLiteral("failed");
    }
    return {};
}

void MeetingRecordingControlModel::updateElapsed() {
    const auto session = latest();
    QString text = session && row() == RecordingPanelRow::recording
                       ? recordingElapsedText(session->startedAt, clockNow())
                       : QString();
    if (text == elapsed_) return;
    elapsed_ = std::move(text);
    emit elapsedChanged();
}

QString MeetingRecordingControlModel::captureHint() const {
    if (row() != RecordingPanelRow::recording || !isAttached()) return {};
    if (serviceOf(container())->capturingSystemAudio())
        return QStringLiteral(
            "Capturing your microphone and this computer's audio — the transcript will label Me and Them.");
    return QStringLiteral(
        "Microphone only — system audio isn't being captured, so the transcript won't label speakers.");
}

QString MeetingRecordingControlModel::errorHint() const {
    const auto session = latest();
    const auto r = row();
    if (!session || (r != RecordingPanelRow::failed && r != RecordingPanelRow::completed)) return {};
    return session->errorMessage.value_or(QString());
}

bool MeetingRecordingControlModel::canRetry() const {
    const auto session = latest();
    return row() == RecordingPanelRow::failed && session && session->audioPath &&
           !session->audioPath->isEmpty();
}

QString MeetingRecordingControlModel::silentAudioHint() const {
    const auto session = latest();
    if (row() != RecordingPanelRow::completed || !session || !isAttached() ||
        !serviceOf(container())->systemAudioWasSilent(session->id))
        return {};
    return QStringLiteral("System audio was silent, so the transcript has no \"Them\" lines. If the other "
                          "side of the call was audible, check that Orvel may record system audio, then "
                          "record again.");
}

QStringList MeetingRecordingControlModel::storedItems() const {
    const auto session = latest();
    if (!session || row() != RecordingPanelRow::completed) return {};
    return decodeActionItems(session->actionItems);
}

bool MeetingRecordingControlModel::isOpen(const QString& item) const {
    return !handled_.contains(item) && !filtered_.contains(item);
}

bool MeetingRecordingControlModel::canAddAll() const {
    if (busy_) return false;
    const QStringList items = storedItems();
    return std::any_of(items.begin(), items.end(), [this](const QString& item) { return isOpen(item); });
}

void MeetingRecordingControlModel::updateItems() {
    std::vector<RecordingActionItemRow> rows;
    for (const QString& item : storedItems()) {
        std::optional<ActionItemDismissalReason> dismissal;
        if (const auto it = filtered_.constFind(item); it != filtered_.cend()) dismissal = *it;
        rows.push_back({item, handled_.contains(item), dismissal});
    }
    items_->setRows(std::move(rows));
}

void MeetingRecordingControlModel::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    emit stateChanged();
}

void MeetingRecordingControlModel::say(const QString& text, const QString& action,
                                       std::function<void()> onAction) {
    if (!messenger()) return;
    SnackBar* bar = messenger()->showSelfDismissing(text, action);
    if (bar && onAction) connect(bar, &SnackBar::actionTriggered, bar, std::move(onAction));
}

void MeetingRecordingControlModel::failed(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const TranscriptionException& e) {
        say(e.message());
        return;
    } catch (...) {
    }
    qCWarning(lcMeetingRecording).noquote() << "A recording action failed:" << exceptionDetails(error);
    say(somethingWentWrong);
}

QCoro::Task<bool> MeetingRecordingControlModel::guarded(std::function<QCoro::Task<void>()> action) {
    QPointer<MeetingRecordingControlModel> self(this);
    setBusy(true);
    const Failure failure = co_await attempt(action());
    if (!self) co_return false;
    if (failure) failed(failure.error);
    setBusy(false);
    co_return !failure;
}

QCoro::Task<void> MeetingRecordingControlModel::runGuarded(std::function<QCoro::Task<void>()> action) {
    co_await guarded(std::move(action));
}

void MeetingRecordingControlModel::download() {
    if (!isAttached() || downloading_) return;
    runDetached(downloadLanguage(), QStringLiteral("Downloading the language model"));
}

QCoro::Task<void> MeetingRecordingControlModel::downloadLanguage() {
    QPointer<MeetingRecordingControlModel> self(this);
    QPointer<QObject> containerLife = container().lifetimeObject();
    const auto service = serviceOf(container());
    downloading_ = true;
    progress_.reset();
    emit stateChanged();
    std::exception_ptr unexpected;
    try {
        const bool installed = co_await service->downloadLanguage();
        if (!installed && self) self->say(modelNotInstalled);
    } catch (const TranscriptionException& e) {
        if (self) self->say(e.message());
    } catch (...) {
        unexpected = std::current_exception();
    }
    if (self) {
        self->downloading_ = false;
        emit self->stateChanged();
    }
    // Read again from the native side whatever happened, so every surface sees what is installed now.
    if (ProviderContainer* container = ProviderContainer::fromLifetimeObject(containerLife))
        container->invalidate(transcriptionCapabilityProvider);
    if (unexpected) std::rethrow_exception(unexpected);
}

void MeetingRecordingControlModel::stop() {
    const auto session = latest();
    if (!isAttached() || busy_ || !session) return;
    runDetached(
        runGuarded([service = serviceOf(container()), id = session->id] { return stopSession(service, id); }),
        QStringLiteral("Stopping a recording"));
}

void MeetingRecordingControlModel::cancel() {
    const auto session = latest();
    if (!isAttached() || busy_ || !session) return;
    runDetached(runGuarded([service = serviceOf(container()), id = session->id] {
                    return cancelSession(service, id);
                }),
                QStringLiteral("Cancelling a recording"));
}

void MeetingRecordingControlModel::retry() {
    const auto session = latest();
    if (!isAttached() || busy_ || !session) return;
    runDetached(runGuarded([service = serviceOf(container()), id = session->id] {
                    return retrySession(service, id);
                }),
                QStringLiteral("Retrying a transcription"));
}

void MeetingRecordingControlModel::discard() {
    cancel();
}

void MeetingRecordingControlModel::remove() {
    const auto session = latest();
    if (!isAttached() || busy_ || !session) return;
    runDetached(confirmRemove(session->id), QStringLiteral("Removing a recording"));
}

QCoro::Task<void> MeetingRecordingControlModel::confirmRemove(QString sessionId) {
    QPointer<MeetingRecordingControlModel> self(this);
    const auto navigator = container().read(rootNavigatorKey);
    const auto service = serviceOf(container());
    const QmlComponentName dialog{QStringLiteral("Orvel.MeetingRecording"),
                                  QStringLiteral("RemoveRecordingDialog")};
    const QVariant answer = co_await navigator->show(dialog);
    if (!self || answer.toBool() != true) co_return;
    std::function<QCoro::Task<void>()> remove = [service, sessionId] {
        return removeSession(service, sessionId);
    };
    co_await guarded(std::move(remove));
}

void MeetingRecordingControlModel::addAll() {
    if (!isAttached() || busy_) return;
    runDetached(addItems(storedItems(), true), QStringLiteral("Adding action items as tasks"));
}

void MeetingRecordingControlModel::addItem(int index) {
    const QStringList items = storedItems();
    if (!isAttached() || busy_ || index < 0 || index >= items.size()) return;
    const QString item = items[index];
    runDetached(addItems({item}, !filtered_.contains(item)),
                QStringLiteral("Adding an action item as a task"));
}

QCoro::Task<void> MeetingRecordingControlModel::addItems(QStringList items, bool triage) {
    const auto session = latest();
    if (!session) co_return;
    QStringList kept;
    for (const QString& item : items)
        if (triage ? isOpen(item) : !handled_.contains(item)) kept << item;
    if (kept.isEmpty()) co_return;

    QPointer<MeetingRecordingControlModel> self(this);
    const auto actions = container().read(meetingActionItemsServiceProvider);
    const auto projects = container().read(projectsDaoProvider);
    const auto decisions = container().read(projectRoutingDecisionsDaoProvider);
    ActionItemTasks result;
    // Named before the co_await: GCC 12 destroys a lambda temporary inside one twice.
    std::function<QCoro::Task<void>()> create = [&result, actions, session = *session, kept, triage] {
        return createTasks(result, actions, session, kept, triage);
    };
    const bool ok = co_await guarded(std::move(create));
    if (!self || !ok) co_return;

    QHash<QString, ActionItemDismissalReason> dismissed;
    for (const DismissedActionItem& item : result.dismissed)
        dismissed.insert(item.text, item.reason);
    int added = 0;
    for (const QString& item : kept) {
        if (dismissed.contains(item)) continue;
        ++added;
        handled_.insert(item);
        filtered_.remove(item);
    }
    for (auto it = dismissed.cbegin(); it != dismissed.cend(); ++it)
        filtered_.insert(it.key(), it.value());
    updateItems();
    emit stateChanged();

    if (added == 0) {
        say(nothingAddedMessage(int(dismissed.size())));
        co_return;
    }
    const QString destination = co_await readActionItemsDestination(projects, result.projectIds);
    if (!self) co_return;
    const QString text = actionItemsAddedMessage(added, int(dismissed.size()), destination);
    if (result.undoableDecisionIds.isEmpty()) {
        say(text);
        co_return;
    }
    say(text, QStringLiteral("Undo"), [decisions, ids = result.undoableDecisionIds] {
        runDetached(undoDecisions(decisions, ids), QStringLiteral("Undoing the action items' projects"));
    });
}

void MeetingRecordingControlModel::trackAsWaiting(int index) {
    const QStringList items = storedItems();
    if (!isAttached() || busy_ || index < 0 || index >= items.size()) return;
    if (handled_.contains(items[index])) return;
    runDetached(trackItem(items[index]), QStringLiteral("Tracking an action item as waiting"));
}

QCoro::Task<void> MeetingRecordingControlModel::trackItem(QString item) {
    const auto session = latest();
    if (!session) co_return;
    QPointer<MeetingRecordingControlModel> self(this);
    const auto actions = container().read(meetingActionItemsServiceProvider);
    std::function<QCoro::Task<void>()> track = [actions, session = *session, item] {
        return trackWaiting(actions, session, item);
    };
    const bool ok = co_await guarded(std::move(track));
    if (!self || !ok) co_return;
    handled_.insert(item);
    filtered_.remove(item);
    updateItems();
    emit stateChanged();
    say(trackingText);
}

} // namespace orvel
