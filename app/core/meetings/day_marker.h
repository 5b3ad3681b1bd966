#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/tables/meetings.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace orvel {

// A day-level mark made from a working-location or out-of-office event, shown as a small icon in day
// headers, month cells and the Today header (DayMarkerIcons).
struct DayMarker {
    Q_GADGET
    QML_VALUE_TYPE(dayMarker)
    Q_PROPERTY(QString eventType READ eventTypeName CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString subtype READ subtypeText CONSTANT)
    Q_PROPERTY(QString meetingId MEMBER meetingId CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(bool isWorkingLocation READ isWorkingLocation CONSTANT)

public:
    MeetingEventType eventType = MeetingEventType::workingLocation; // workingLocation or outOfOffice
    QString label;                                                  // the event's title
    std::optional<QString> subtype; // the event's location column: a working location's type
    QString meetingId;

    // The marker of a working-location or out-of-office meeting; none for any other meeting.
    static std::optional<DayMarker> fromMeeting(const Meeting& meeting);

    // Home, office, another place, out of office; any other kind of event gets a generic event icon.
    QString icon() const;
    // The generic event icon reads along the text, so it mirrors in right-to-left layouts.
    bool mirrorsInRightToLeft() const;
    bool isWorkingLocation() const { return eventType == MeetingEventType::workingLocation; }

    QString eventTypeName() const { return enumName(eventType); }
    QString subtypeText() const { return subtype.value_or(QString()); }

    bool operator==(const DayMarker&) const = default;
};

} // namespace orvel
