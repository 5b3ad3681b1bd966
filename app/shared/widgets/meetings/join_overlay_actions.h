#pragma once

#include "app/core/database/daos/meeting_recordings_dao.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/platform/overlay_meeting.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "app/core/state/provider.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// What a join-overlay card's buttons do beyond the overlay itself: attendance, the meeting link and
// recording. The companion's join command uses the same object.
class JoinOverlayActions {
public:
    virtual ~JoinOverlayActions() = default;
    virtual QCoro::Task<void> markAttended(OverlayMeeting card) = 0;
    virtual QCoro::Task<void> markNotAttended(OverlayMeeting card) = 0;
    // Whether the link was opened.
    virtual QCoro::Task<bool> launch(QString link) = 0;
    // The sentence to show when recording could not start; none once it runs.
    virtual QCoro::Task<std::optional<QString>> startRecording(OverlayMeeting card) = 0;
    // Stops the recording of exactly this meeting and occurrence, if one is under way.
    virtual QCoro::Task<void> stopRecording(OverlayMeeting card) = 0;
};

// The card actions over the database and the recording service. A recurring card's answer is kept for
// its one occurrence; any other on the meeting row.
class DaoJoinOverlayActions : public JoinOverlayActions {
public:
    // Opens a link with the desktop; false when it could not.
    using OpenLink = std::function<bool(const QString& link)>;

    DaoJoinOverlayActions(std::shared_ptr<MeetingsDao> meetings,
                          std::shared_ptr<MeetingRecordingsDao> recordings,
                          std::shared_ptr<MeetingTranscriptionService> recorder, OpenLink openLink);

    QCoro::Task<void> markAttended(OverlayMeeting card) override;
    QCoro::Task<void> markNotAttended(OverlayMeeting card) override;
    QCoro::Task<bool> launch(QString link) override;
    QCoro::Task<std::optional<QString>> startRecording(OverlayMeeting card) override;
    QCoro::Task<void> stopRecording(OverlayMeeting card) override;

private:
    QCoro::Task<void> mark(OverlayMeeting card, AttendanceIntent intent);

    std::shared_ptr<MeetingsDao> meetings_;
    std::shared_ptr<MeetingRecordingsDao> recordings_;
    std::shared_ptr<MeetingTranscriptionService> recorder_;
    OpenLink openLink_;
};

// Over the desktop's opener with the meeting editor's Join rule: invitations can carry file:, smb: or other
// apps' links, so only an http or https address with a host reaches the desktop.
extern const Provider<std::shared_ptr<JoinOverlayActions>> joinOverlayActionsProvider;

} // namespace orvel
