#include "app/core/meetings/merged_meeting.h"

#include "app/core/meetings/attendance.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace orvel {

namespace {

QString dedupKey(const Meeting& meeting) {
    // Occurrences of an app-made series share the series row's id: each start is its own meeting.
    if (!meeting.iCalUid || meeting.iCalUid->isEmpty())
        return QStringLiteral("row:") + meeting.id + u'@' +
               QString::number(utcEpochSeconds(meeting.startTime));
    return QStringLiteral("uid:") + iCalSeriesUid(*meeting.iCalUid) + u'@' +
           QString::number(utcEpochSeconds(meeting.startTime));
}

bool carriesLocalData(const Meeting& meeting) {
    return meeting.projectId || meeting.noteId || meeting.attendanceIntent ||
           meeting.actualContributionSeconds;
}

MeetingCalendarCopy copyOf(const MeetingWithProject& row) {
    return {row.meeting.id, row.meeting.calendarSubscriptionId, row.meeting.responseStatus,
            row.optionalAttendanceDefault};
}

MergedMeeting merge(const std::vector<const MeetingWithProject*>& group) {
    if (group.size() == 1) return {*group.front(), {copyOf(*group.front())}};

    const MeetingWithProject* representative = *std::min_element(
        group.begin(), group.end(), [](const MeetingWithProject* a, const MeetingWithProject* b) {
            const bool aLocal = carriesLocalData(a->meeting);
            const bool bLocal = carriesLocalData(b->meeting);
            if (aLocal != bLocal) return aLocal;
            return a->meeting.id < b->meeting.id;
        });

    std::vector<MeetingCalendarCopy> copies;
    std::vector<std::optional<CalendarResponseStatus>> statuses;
    bool optionalByDefault = false;
    for (const MeetingWithProject* row : group) {
        copies.push_back(copyOf(*row));
        statuses.push_back(row->meeting.responseStatus);
        optionalByDefault = optionalByDefault || row->optionalAttendanceDefault;
    }
    std::sort(copies.begin(), copies.end(), [](const MeetingCalendarCopy& a, const MeetingCalendarCopy& b) {
        return a.meetingId < b.meetingId;
    });

    MeetingWithProject merged = *representative;
    merged.meeting.responseStatus = mergeResponseStatuses(statuses);
    merged.optionalAttendanceDefault = optionalByDefault;
    return {std::move(merged), std::move(copies)};
}

} // namespace

std::vector<MergedMeeting> dedupeMeetings(const std::vector<MeetingWithProject>& rows) {
    std::vector<const MeetingWithProject*> pointers;
    pointers.reserve(rows.size());
    for (const MeetingWithProject& row : rows)
        pointers.push_back(&row);
    return dedupeMeetings(pointers);
}

std::vector<MergedMeeting> dedupeMeetings(const std::vector<const MeetingWithProject*>& rows) {
    QHash<QString, qsizetype> groupOfKey;
    groupOfKey.reserve(qsizetype(rows.size()));
    std::vector<std::vector<const MeetingWithProject*>> groups;
    for (const MeetingWithProject* row : rows) {
        const QString key = dedupKey(row->meeting);
        const auto found = groupOfKey.constFind(key);
        if (found != groupOfKey.cend()) {
            groups[size_t(*found)].push_back(row);
        } else {
            groupOfKey.insert(key, qsizetype(groups.size()));
            groups.push_back({row});
        }
    }
    std::vector<MergedMeeting> merged;
    merged.reserve(groups.size());
    for (const auto& group : groups)
        merged.push_back(merge(group));
    return merged;
}

std::optional<CalendarResponseStatus>
mergeResponseStatuses(const std::vector<std::optional<CalendarResponseStatus>>& statuses) {
    const auto any = [&](const std::optional<CalendarResponseStatus>& status) {
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    };
    if (any(CalendarResponseStatus::accepted)) return CalendarResponseStatus::accepted;
    if (any(std::nullopt)) return std::nullopt;
    if (any(CalendarResponseStatus::tentative)) return CalendarResponseStatus::tentative;
    if (any(CalendarResponseStatus::needsAction)) return CalendarResponseStatus::needsAction;
    return CalendarResponseStatus::declined;
}

QString iCalSeriesUid(const QString& uid) {
    // Most UIDs carry no split suffix; the pattern runs only where one may be.
    if (!uid.contains(QLatin1String("_R"))) return uid;
    // \z, not $: the suffix must end the whole text, not a line.
    static const QRegularExpression splitSuffix(QStringLiteral("_R[0-9]{8}(?:T[0-9]{6}Z?)?(?=@|\\z)"));
    return QString(uid).remove(splitSuffix);
}

} // namespace orvel
