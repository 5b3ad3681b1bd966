#include "app/shared/widgets/meetings/join_overlay_actions.h"

#include "app/core/database/database_provider.h"
#include "app/shared/widgets/layout/external_link.h"
#include "app/shared/widgets/meetings/join_meeting_button.h"

#include <utility>

namespace orvel {

DaoJoinOverlayActions::DaoJoinOverlayActions(std::shared_ptr<MeetingsDao> meetings,
                                             std::shared_ptr<MeetingRecordingsDao> recordings,
                                             std::shared_ptr<MeetingTranscriptionService> recorder,
                                             OpenLink openLink)
    : meetings_(std::move(meetings)), recordings_(std::move(recordings)), recorder_(std::move(recorder)),
      openLink_(std::move(openLink)) {}

QCoro::Task<void> DaoJoinOverlayActions::markAttended(OverlayMeeting card) {
    return mark(std::move(card), AttendanceIntent::attended);
}

QCoro::Task<void> DaoJoinOverlayActions::markNotAttended(OverlayMeeting card) {
    return mark(std::move(card), AttendanceIntent::notAttended);
}

QCoro::Task<void> DaoJoinOverlayActions::mark(OverlayMeeting card, AttendanceIntent intent) {
    const auto meetings = meetings_;
    if (card.isRecurring)
        co_await meetings->setOccurrenceAttendance(card.meetingId, card.occurrenceStart, intent);
    else
        co_await meetings->setAttendanceIntent(card.meetingId, intent);
}

QCoro::Task<bool> DaoJoinOverlayActions::launch(QString link) {
    co_return openLink_&& openLink_(link);
}

QCoro::Task<std::optional<QString>> DaoJoinOverlayActions::startRecording(OverlayMeeting card) {
    const auto recorder = recorder_;
    const std::optional<QDateTime> occurrence =
        card.isRecurring ? std::optional<QDateTime>(card.occurrenceStart) : std::nullopt;
    try {
        co_await recorder->startRecording(card.meetingId, occurrence);
    } catch (const TranscriptionException& refused) {
        co_return refused.message();
    }
    co_return std::nullopt;
}

QCoro::Task<void> DaoJoinOverlayActions::stopRecording(OverlayMeeting card) {
    const auto recordings = recordings_;
    const auto recorder = recorder_;
    const std::optional<MeetingRecording> session = co_await recordings->getActiveSession();
    if (!session || session->status != RecordingStatus::recording || session->meetingId != card.meetingId)
        co_return;
    const std::optional<qint64> sessionStart =
        session->occurrenceStart ? std::optional<qint64>(session->occurrenceStart->toMSecsSinceEpoch())
                                 : std::nullopt;
    const std::optional<qint64> cardStart =
        card.isRecurring ? std::optional<qint64>(card.occurrenceStart.toMSecsSinceEpoch()) : std::nullopt;
    if (sessionStart != cardStart) co_return;
    co_await recorder->stopRecording(session->id);
}

const Provider<std::shared_ptr<JoinOverlayActions>> joinOverlayActionsProvider{
    "joinOverlayActionsProvider", [](Ref& ref) -> std::shared_ptr<JoinOverlayActions> {
        std::shared_ptr<UrlOpener> opener = ref.watch(urlOpenerProvider);
        return std::make_shared<DaoJoinOverlayActions>(
            ref.watch(meetingsDaoProvider), ref.watch(meetingRecordingsDaoProvider),
            ref.watch(meetingTranscriptionServiceProvider),
            [opener](const QString& link) { return openMeetingLink(*opener, nullptr, link); });
    }};

} // namespace orvel
