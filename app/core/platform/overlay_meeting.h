#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/database/tables/projects.h"
#include "engine/channel_value.h"
#include "engine/protocol/join_overlay.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// One card of the join overlay: a meeting, or one occurrence of a recurring meeting, that is starting.
struct OverlayMeeting {
    QString meetingId; // for an occurrence, the series row
    QDateTime occurrenceStart;
    QDateTime end;
    QString title;
    QString startLabel; // the start as local time, "9:05 AM"
    bool isRecurring = false;
    std::optional<QString> iCalUid;
    std::optional<QString> meetingLink;
    std::optional<QString> projectName;
    std::optional<QString> projectColorHex;
    // The user's answer to the invitation, as the meeting row holds it.
    std::optional<CalendarResponseStatus> responseStatus;

    // The meeting id, "@" and the occurrence start in whole UTC epoch seconds; names the card on the channel
    // and equals the occurrence's attendanceOccurrenceKey.
    QString key() const;
    // The same occurrence however it reached the app: "uid:", the series UID, "@" and the start's epoch
    // seconds, so copies on two calendars, or a row re-created by a later sync, share it; the key when
    // there is no iCalendar UID.
    QString occurrenceIdentity() const;
    // The service of the meeting link; none without a link.
    std::optional<QString> providerLabel() const;
    // "Maybe" for tentative, "No response" for needsAction, else none.
    std::optional<QString> rsvpLabel() const;
    // The card of "show" and "append", and its map: every key present, a missing value sent as null.
    protocol::join_overlay::Card toCard() const;
    engine::ChannelValue toMap() const;

    bool operator==(const OverlayMeeting&) const = default;
};

// The card of a meeting row (for an occurrence, the expanded row) and its project.
OverlayMeeting overlayMeetingFrom(const Meeting& meeting, const std::optional<Project>& project);

} // namespace orvel
