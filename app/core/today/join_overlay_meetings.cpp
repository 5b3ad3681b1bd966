#include "app/core/today/join_overlay_meetings.h"

#include "app/core/database/database_provider.h"
#include "app/core/meetings/merged_meeting.h"
#include "app/core/meetings/occurrence_attendance_provider.h"
#include "app/core/today/today_providers.h"

#include <algorithm>

namespace orvel {

QList<OverlayMeeting> joinOverlayCards(const std::vector<MeetingWithProject>& standalone,
                                       const std::vector<MeetingWithProject>& occurrences,
                                       const OccurrenceAttendanceMap& attendance, bool skipNotAttending) {
    std::vector<MeetingWithProject> rows;
    rows.reserve(standalone.size() + occurrences.size());
    rows.insert(rows.end(), standalone.begin(), standalone.end());
    rows.insert(rows.end(), occurrences.begin(), occurrences.end());

    QList<OverlayMeeting> cards;
    for (const MergedMeeting& merged : dedupeMeetings(rows)) {
        const Meeting& meeting = merged.row.meeting;
        if (meeting.isAllDay || meeting.eventType != MeetingEventType::standard) continue;
        if (meeting.responseStatus == CalendarResponseStatus::declined) continue;
        if (skipNotAttending && isUncommittedMeeting(meeting, attendance)) continue;
        cards << overlayMeetingFrom(meeting, merged.row.project);
    }
    std::stable_sort(cards.begin(), cards.end(), [](const OverlayMeeting& a, const OverlayMeeting& b) {
        return a.occurrenceStart < b.occurrenceStart;
    });
    return cards;
}

const Provider<QList<OverlayMeeting>> joinOverlayMeetingsProvider{
    "joinOverlayMeetingsProvider", [](Ref& ref) {
        const Setting* settings = ref.watch(settingsProvider).valueOrNull();
        return joinOverlayCards(ref.watch(todayMeetingRowsProvider).valueOr({}),
                                ref.watch(todayRecurringMeetingRowsProvider),
                                ref.watch(occurrenceAttendanceProvider),
                                settings && settings->suppressJoinOverlayWhenNotAttending);
    }};

} // namespace orvel
