#include "app/features/meeting_recording/recording_end_prompt.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/async/tracked.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "app/core/router/root_navigator.h"
#include "app/core/router/router.h"
#include "app/core/state/clock.h"
#include "app/features/meeting_recording/meeting_recording_log.h"

#include <QLoggingCategory>
#include <QPointer>
#include <array>
#include <utility>

namespace orvel {

namespace {

const QString dialogName = QStringLiteral("RecordingEndDialog");

struct NamedChoice {
    const char16_t* name;
    RecordingEndChoice choice;
    int snoozeMinutes;
};
constexpr std::array<NamedChoice, 5> choices{{
    {u"stop", RecordingEndChoice::stop, 0},
    {u"continue5", RecordingEndChoice::continue5, 5},
    {u"continue10", RecordingEndChoice::continue10, 10},
    {u"continue15", RecordingEndChoice::continue15, 15},
    {u"untilStopped", RecordingEndChoice::untilStopped, 0},
}};

int snoozeMinutes(RecordingEndChoice choice) {
    for (const NamedChoice& named : choices)
        if (named.choice == choice) return named.snoozeMinutes;
    return 0;
}

} // namespace

std::optional<RecordingEndChoice> recordingEndChoiceNamed(const QString& name) {
    for (const NamedChoice& named : choices)
        if (name == QStringView(named.name)) return named.choice;
    return std::nullopt;
}

RecordingEndPrompt::RecordingEndPrompt(std::shared_ptr<MeetingsDao> meetings,
                                       std::shared_ptr<MeetingTranscriptionService> service,
                                       std::shared_ptr<RootNavigator> navigator, QObject* parent)
    : QObject(parent), meetings_(std::move(meetings)), service_(std::move(service)),
      navigator_(std::move(navigator)) {}

std::unique_ptr<RecordingEndPrompt> RecordingEndPrompt::create(ProviderContainer& container) {
    return std::make_unique<RecordingEndPrompt>(container.read(meetingsDaoProvider),
                                                container.read(meetingTranscriptionServiceProvider),
                                                container.read(rootNavigatorKey));
}

RecordingEndPrompt::~RecordingEndPrompt() {
    // The question waiting on the dialog then finds no session and does nothing.
    session_.reset();
    timer_.cancel();
    closeDialog();
}

void RecordingEndPrompt::setSession(const MeetingRecording& session) {
    session_ = session;
    const bool recording = session.status == RecordingStatus::recording;
    if (session.id != armedId_) {
        armedId_ = session.id;
        suppressed_ = false;
        cancelDeadline();
        closeDialog();
        if (recording)
            runDetached(armForScheduledEnd(session.id, session),
                        QStringLiteral("Reading when a recorded meeting ends"));
        return;
    }
    if (!recording) {
        cancelDeadline();
        closeDialog();
    }
}

QCoro::Task<void> RecordingEndPrompt::armForScheduledEnd(QString sessionId, MeetingRecording session) {
    QPointer<RecordingEndPrompt> self(this);
    const auto meetings = meetings_;
    const std::optional<Meeting> meeting = co_await meetings->getMeetingById(session.meetingId);
    if (!self || armedId_ != sessionId || !meeting) co_return;
    // An occurrence of a series ends as long after its own start as the series' meetings last.
    const QDateTime start = session.occurrenceStart.value_or(meeting->startTime);
    setDeadline(start.addMSecs(meeting->startTime.msecsTo(meeting->endTime)));
}

void RecordingEndPrompt::setDeadline(const QDateTime& when) {
    cancelDeadline();
    if (suppressed_) return;
    deadline_ = when;
    timer_ = Timer::at(when, [this] { fire(); });
}

void RecordingEndPrompt::cancelDeadline() {
    timer_.cancel();
    deadline_.reset();
}

void RecordingEndPrompt::fire() {
    deadline_.reset();
    if (suppressed_ || dialogShowing_ || !session_ || session_->status != RecordingStatus::recording) return;
    runDetached(ask(), QStringLiteral("Asking whether to stop a recording"));
}

QCoro::Task<void> RecordingEndPrompt::ask() {
    QPointer<RecordingEndPrompt> self(this);
    const auto navigator = navigator_;
    const auto service = service_;
    dialogShowing_ = true;
    const QmlComponentName dialog{QStringLiteral("Orvel.MeetingRecording"), dialogName};
    const QVariant answer = co_await navigator->show(dialog);
    if (!self) co_return;
    dialogShowing_ = false;
    if (!session_ || session_->status != RecordingStatus::recording) co_return;
    const std::optional<RecordingEndChoice> choice = recordingEndChoiceNamed(answer.toString());
    if (!choice) co_return;
    switch (*choice) {
    case RecordingEndChoice::stop: {
        // The session's row and the recording panel show how the stop went.
        QCoro::Task<MeetingRecording> stop = service->stopRecording(session_->id);
        const Failure failure = co_await attempt(std::move(stop));
        if (failure)
            qCInfo(lcMeetingRecording).noquote()
                << "Stopping at the meeting's end failed:" << exceptionDetails(failure.error);
        co_return;
    }
    case RecordingEndChoice::continue5:
    case RecordingEndChoice::continue10:
    case RecordingEndChoice::continue15:
        setDeadline(clockNow().addSecs(60 * snoozeMinutes(*choice)));
        co_return;
    case RecordingEndChoice::untilStopped:
        suppressed_ = true;
        cancelDeadline();
        co_return;
    }
}

void RecordingEndPrompt::closeDialog() {
    if (!dialogShowing_) return;
    dialogShowing_ = false;
    // Only this question closes: a dialog opened under or over it stays.
    if (const int id = navigator_->idOf(dialogName)) navigator_->close(id);
}

} // namespace orvel
