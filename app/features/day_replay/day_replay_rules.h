#pragma once

#include "app/core/report/day_replay.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What the replay screen says about a day, as pure functions of the replay.

namespace orvel {

// "Today", "Yesterday", "Tomorrow", the weekday name from 2 to 6 days back, "14 days ago", "in 3 days":
// counted in calendar days, so the evening before reads "Yesterday" whatever the hour.
QString replayDayLabel(const QDate& day, const QDate& today);
// "Monday, March 9, 2026".
QString replayDaySubtitle(const QDate& day);

// The titles of the out-of-office items, "Away" for an untitled one, joined with ", ".
QString replayMarkerLabels(const std::vector<MeetingReplayItem>& outOfOffice);

// What replaces the body of an empty replay: a heading and a line (none under "Out of office").
struct ReplayEmptyState {
    QString heading;
    QString body;
    bool operator==(const ReplayEmptyState&) const = default;
};
ReplayEmptyState replayEmptyState(const DayReplay& replay, bool isToday);

QString replayHeadline(const DayReplay& replay);

// One figure of the summary card: "8h 15m" over "clocked".
struct ReplayFigure {
    QString value;
    QString label;
    bool operator==(const ReplayFigure&) const = default;
};
std::vector<ReplayFigure> replayFigures(const DayReplay& replay);

// "All day", or "10:00 AM – 11:00 AM · Website".
QString replayMeetingSubtitle(const MeetingReplayItem& meeting);
// "Build bot · working · Running tests".
QString replayAgentSubtitle(const AgentWorkReplayItem& item);
// "1 completed", "2 carrying over".
QString replayCompletedHeader(qsizetype count);
QString replayCarriedHeader(qsizetype count);

// The reflection field: what the user types is kept until it is saved, and a stored value replaces it
// only while the user is not typing and no failed save is waiting to be retried.
class ReflectionDraft {
public:
    QString text() const { return text_; }
    QString stored() const { return stored_; }
    // A new day: its stored text, whatever was typed before.
    void showDay(const QString& stored);
    // The stored text changed; true when the field now shows it.
    bool storedChanged(const QString& stored, bool focused);
    void edit(const QString& text) { text_ = text; }
    // The text to write on save, or none when it is the stored text with spaces around.
    std::optional<QString> pendingWrite() const;
    void saved() { failed_ = false; }
    void saveFailed() { failed_ = true; }

private:
    QString text_;
    QString stored_;
    bool failed_ = false;
};

} // namespace orvel
