#include "app/shared/widgets/meetings/meeting_attendance_menu.h"

#include "app/core/async/exception_message.h"
#include "app/core/async/tracked.h"
#include "app/core/database/daos/meeting_recordings_dao.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/meetings/attendance_display.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "app/core/router/root_navigator.h"
#include "app/core/theme/icons.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/meetings/decline_offer.h"
#include "app/shared/widgets/widgets_log.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QVariantMap>

namespace orvel {

namespace {

// How long a recording that cannot start or stop says why.
constexpr int recordingFailureMs = 6000;

bool sameOccurrence(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
    if (!a || !b) return !a && !b;
    return a->toMSecsSinceEpoch() == b->toMSecsSinceEpoch();
}

QCoro::Task<void> startRecordingFor(std::shared_ptr<MeetingTranscriptionService> service, QString meetingId,
                                    std::optional<QDateTime> occurrenceStart) {
    co_await service->startRecording(std::move(meetingId), std::move(occurrenceStart));
}

QCoro::Task<void> stopRecordingOf(std::shared_ptr<MeetingTranscriptionService> service, QString sessionId) {
    co_await service->stopRecording(std::move(sessionId));
}

} // namespace

AttendanceMenuRecording attendanceMenuRecording(ProviderContainer& container) {
    const AsyncValue<TranscriptionCapability> capability = container.read(transcriptionCapabilityProvider);
    std::optional<TranscriptionCapability> known;
    if (capability.hasValue() && !capability.hasError()) known = capability.value();
    return {container.read(meetingTranscriptionServiceProvider), container.read(meetingRecordingsDaoProvider),
            known};
}

RecordingMenuEntry recordingMenuEntry(const std::optional<TranscriptionCapability>& capability,
                                      const std::optional<MeetingRecording>& active,
                                      const std::optional<MeetingRecording>& latest, const QString& meetingId,
                                      const std::optional<QDateTime>& occurrenceStart) {
    if (!capability || !capability->supported || !capability->localeInstalled)
        return RecordingMenuEntry::none;
    if (active) {
        const bool thisOne = active->status == RecordingStatus::recording && active->meetingId == meetingId &&
                             sameOccurrence(active->occurrenceStart, occurrenceStart);
        return thisOne ? RecordingMenuEntry::stop : RecordingMenuEntry::none;
    }
    if (!latest || latest->status == RecordingStatus::cancelled) return RecordingMenuEntry::record;
    return RecordingMenuEntry::none;
}

std::vector<AttendanceMenuEntry> attendanceMenuEntries(std::optional<AttendanceIntent> current, bool past,
                                                       RecordingMenuEntry recording) {
    std::vector<AttendanceMenuEntry> entries;
    for (const AttendanceIntent intent : offeredAttendanceIntents(past))
        entries.push_back({enumName(intent), AttendanceIntentDisplay::labelFor(intent, past),
                           AttendanceIntentDisplay::glyph(intent), AttendanceIntentDisplay::color(intent),
                           current == intent, false});
    if (current)
        entries.push_back({QStringLiteral("clear"), QStringLiteral("Clear attendance"),
                           Icons::attendanceClear(), std::nullopt, false, true});
    const QColor recordingColor = QColor::fromRgb(0xC8503C);
    if (recording == RecordingMenuEntry::record)
        entries.push_back({QStringLiteral("record"), QStringLiteral("Record meeting"), Icons::recordMeeting(),
                           recordingColor, false, true});
    else if (recording == RecordingMenuEntry::stop)
        entries.push_back({QStringLiteral("stop"), QStringLiteral("Stop recording"), Icons::stop(),
                           recordingColor, false, true});
    return entries;
}

QVariantList attendanceMenuModel(const std::vector<AttendanceMenuEntry>& entries) {
    QVariantList model;
    for (const AttendanceMenuEntry& entry : entries)
        model.push_back(
            QVariantMap{{QStringLiteral("choice"), entry.choice},
                        {QStringLiteral("label"), entry.label},
                        {QStringLiteral("glyph"), entry.glyph},
                        {QStringLiteral("color"), entry.color ? QVariant(*entry.color) : QVariant()},
                        {QStringLiteral("current"), entry.current},
                        {QStringLiteral("dividerBefore"), entry.dividerBefore}});
    return model;
}

QCoro::Task<void> showMeetingAttendanceMenu(std::shared_ptr<RootNavigator> navigator,
                                            std::shared_ptr<MeetingsDao> meetings,
                                            std::shared_ptr<DeclineOffer> declineOffer,
                                            AttendanceMenuRecording recording, AttendanceTarget target,
                                            QPointF position, bool past,
                                            QPointer<SnackBarMessenger> messenger, QPointer<QObject> screen) {
    // The recording row is worked out before the menu opens, so the menu never changes under the pointer.
    const std::optional<QDateTime> occurrence =
        target.isOccurrence ? std::optional<QDateTime>(target.occurrenceStart) : std::nullopt;
    RecordingMenuEntry recordingEntry = RecordingMenuEntry::none;
    std::optional<MeetingRecording> active;
    const auto& capability = recording.capability;
    if (capability && capability->supported && capability->localeInstalled && recording.recordings) {
        const auto recordings = recording.recordings;
        active = co_await recordings->getActiveSession();
        std::optional<MeetingRecording> latest;
        if (!active) latest = co_await recordings->latestForMeeting(target.meetingId, occurrence);
        if (!screen) co_return;
        recordingEntry = recordingMenuEntry(capability, active, latest, target.meetingId, occurrence);
    }

    const QmlComponentName menu{QString::fromLatin1(attendanceMenuModule),
                                QString::fromLatin1(attendanceMenuName)};
    const QVariantMap properties{{QStringLiteral("entries"), attendanceMenuModel(attendanceMenuEntries(
                                                                 target.intent, past, recordingEntry))},
                                 {QStringLiteral("x"), position.x()},
                                 {QStringLiteral("y"), position.y()}};
    const QVariant chosen = co_await navigator->show(menu, properties);
    if (!chosen.isValid() || !screen) co_return;
    const QString choice = chosen.toString();
    if (choice == u"record" || choice == u"stop") {
        const auto service = recording.service;
        const QString activeId = active ? active->id : QString();
        QCoro::Task<void> action = choice == u"record"
                                       ? startRecordingFor(service, target.meetingId, occurrence)
                                       : stopRecordingOf(service, activeId);
        const Failure failure = co_await attempt(std::move(action));
        if (!failure) co_return;
        try {
            std::rethrow_exception(failure.error);
        } catch (const TranscriptionException& e) {
            if (screen && messenger) messenger->showSelfDismissing(e.message(), {}, recordingFailureMs);
        }
        co_return;
    }
    const std::optional<AttendanceIntent> intent = attendanceIntentNamed(choice);
    if (!intent && choice != u"clear") co_return;

    const Failure failure = co_await attempt(
        meetings->setAttendance(target.meetingId, intent, target.isOccurrence, target.occurrenceStart));
    if (!screen) co_return;
    if (failure) {
        qCWarning(lcWidgets).noquote() << "Recording attendance failed:" << exceptionDetails(failure.error);
        if (messenger) messenger->showSelfDismissing(exceptionMessage(failure.error));
        co_return;
    }
    if (intent != AttendanceIntent::notAttended || past) co_return;
    const DeclineOfferRequest request{target.meetingId, target.isOccurrence, target.occurrenceStart,
                                      DeclineOfferWording::attendanceMenu};
    co_await declineOffer->offer(request, messenger);
}

} // namespace orvel
