#pragma once

#include <QDateTime>
#include <chrono>
#include <concepts>
#include <optional>
#include <utility>

namespace orvel {

// How meeting times cross the database boundary: meetings are written as UTC instants and shown in
// local time. Only static helpers; never instantiated.
class MeetingTime {
public:
    MeetingTime() = delete;

    // The stored range of the local calendar day named by the value's own year, month and day (a UTC
    // value names its UTC day): local midnight to exactly 24 hours later, both as UTC. On a 23-hour day
    // the range ends at 01:00 of the next day, on a 25-hour day at 23:00 of the same day.
    static std::pair<QDateTime, QDateTime> localDayAsStoredUtcRange(const QDateTime& day);

    // The same instant as a UTC date-time, for every meeting write and every instant compared with one.
    static QDateTime storeTimedInstant(const QDateTime& instant);

    // The same instant as a local date-time, wherever a meeting's start or end is shown.
    static QDateTime displayTimedInstant(const QDateTime& instant);

    // Where an all-day meeting's local calendar day begins, as a UTC instant: local midnight, the first
    // moment after a gap at midnight, or the first of two midnights when the clocks go back at midnight.
    // (A local date-time at a repeated midnight resolves to either one, depending on earlier calls.)
    static QDateTime allDayStart(QDate day);
};

// A meeting row as the contribution helpers read it.
template <typename M>
concept MeetingTimes = requires(const M& meeting) {
    { meeting.startTime } -> std::convertible_to<QDateTime>;
    { meeting.endTime } -> std::convertible_to<QDateTime>;
    { meeting.actualContributionSeconds } -> std::convertible_to<std::optional<qint64>>;
};

// The meeting's end minus its start; negative when the end lies before the start.
template <MeetingTimes M> std::chrono::milliseconds scheduledDuration(const M& meeting) {
    return std::chrono::milliseconds(QDateTime(meeting.startTime).msecsTo(meeting.endTime));
}

// The time the user says they actually spent in the meeting, when recorded.
template <MeetingTimes M> std::optional<std::chrono::seconds> actualContribution(const M& meeting) {
    const std::optional<qint64> seconds = meeting.actualContributionSeconds;
    if (!seconds) return std::nullopt;
    return std::chrono::seconds(*seconds);
}

// The time a meeting counts for in reports and gap analysis: the recorded contribution (even 0), else
// the scheduled length.
template <MeetingTimes M> std::chrono::milliseconds effectiveContribution(const M& meeting) {
    if (const auto actual = actualContribution(meeting)) return *actual;
    return scheduledDuration(meeting);
}

// The share of a meeting's counted seconds that falls in [windowStart, windowEnd): the contribution is
// spread over the scheduled span [start, end) in proportion to the overlap, in whole seconds rounded half
// away from zero, so the windows of consecutive days add up to the contribution. A meeting without length
// counts whole in the window holding its start. Never negative.
qint64 contributionSecondsInWindow(const QDateTime& start, const QDateTime& end, qint64 contributionSeconds,
                                   const QDateTime& windowStart, const QDateTime& windowEnd);

} // namespace orvel
