#pragma once

#include "app/core/database/converters.h"
#include "engine/channel_value.h"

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

    // The meeting id, "@" and the occurrence start in whole UTC epoch seconds; names the card on the channel.
    QString key() const;
    // The service of the meeting link; none without a link.
    std::optional<QString> providerLabel() const;
    // "Maybe" for tentative, "No response" for needsAction, else none.
    std::optional<QString> rsvpLabel() const;
    // The card map of "show" and "append": every key present, a missing value sent as null.
    engine::ChannelValue toMap() const;

    bool operator==(const OverlayMeeting&) const = default;
};

} // namespace orvel
