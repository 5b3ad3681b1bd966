#pragma once

// Small row fixtures for the schedule's value and rule tests.
#include "app/core/meetings/merged_meeting.h"
#include "app/core/schedule/cal_event.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel::test {

inline Meeting meetingRow(const QString& id, const QDateTime& start, const QDateTime& end,
                          const QString& title = QStringLiteral("Sync")) {
    Meeting m;
    m.id = id;
    m.title = title;
    m.startTime = start.toUTC();
    m.endTime = end.toUTC();
    return m;
}

inline Project projectRow(const QString& id, const std::optional<QString>& color,
                          const std::optional<QString>& spaceId = std::nullopt) {
    Project p;
    p.id = id;
    p.name = QStringLiteral("Project ") + id;
    p.color = color;
    p.spaceId = spaceId;
    return p;
}

// A calendar block with just the fields the rules read.
inline CalEvent block(const QString& id, const QDateTime& start, const QDateTime& end,
                      MeetingEventType type = MeetingEventType::standard, bool isAllDay = false) {
    CalEvent e;
    e.id = id;
    e.title = id;
    e.start = start;
    e.end = end;
    e.isMeeting = true;
    e.eventType = type;
    e.isAllDay = isAllDay;
    return e;
}

} // namespace orvel::test
