#pragma once

// Opening the time dialogs from any screen, and the rules they share with their callers. The dialogs are
// shared widgets shown on the root navigator by name: the Today screen and the week view both log and
// edit project time and correct the working day through them.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>
#include <vector>

namespace orvel {

class RootNavigator;

// ---- Project time ----

// A stretch of the day already taken (another entry, a meeting...), as the caller sees it.
struct BusyRange {
    QDateTime start;
    QDateTime end;
    bool operator==(const BusyRange&) const = default;
};

// The range overlaps a busy one; ranges that only touch at an end do not.
bool logTimeOverlaps(const QDateTime& start, const QDateTime& end, const std::vector<BusyRange>& busy);

// The busy ranges as the dialog carries them ({start, end} maps), and back; malformed items are dropped.
QVariantList busyRangesToList(const std::vector<BusyRange>& busy);
std::vector<BusyRange> busyRangesFromList(const QVariant& list);

// An existing project entry the dialog edits.
struct ProjectTimeEntryDraft {
    QString id;
    std::optional<QString> projectId;
    std::optional<QString> notes;
};

inline constexpr const char* logTimeDialogName = "LogTimeDialog";

// The properties the dialog opens with: the range, the busy ranges and, for an edit, "entryId",
// "projectId" and "notes".
QVariantMap logTimeDialogProperties(const QDateTime& start, const QDateTime& end,
                                    const std::vector<BusyRange>& busy,
                                    const std::optional<ProjectTimeEntryDraft>& entry);

// New project time for the range; true once saved, none when the dialog closes otherwise.
QCoro::Task<std::optional<bool>> showLogTimeDialog(std::shared_ptr<RootNavigator> navigator, QDateTime start,
                                                   QDateTime end, std::vector<BusyRange> busy);
// The same dialog on an existing entry, which it can also delete; true after a save or a delete.
QCoro::Task<std::optional<bool>> showEditProjectTimeDialog(std::shared_ptr<RootNavigator> navigator,
                                                           QString entryId, QDateTime start, QDateTime end,
                                                           std::vector<BusyRange> busy,
                                                           std::optional<QString> projectId,
                                                           std::optional<QString> notes);

// ---- The working day ----

struct WorkSessionTimeEdit {
    QDateTime startedAt;
    std::optional<QDateTime> endedAt; // none keeps the day open
    bool operator==(const WorkSessionTimeEdit&) const = default;
};
// "Reset": the caller deletes the session.
struct WorkSessionCleared {
    bool operator==(const WorkSessionCleared&) const = default;
};
struct WorkSessionTimesUpdated {
    WorkSessionTimeEdit times;
    bool operator==(const WorkSessionTimesUpdated&) const = default;
};
using WorkSessionEditorResult = std::variant<WorkSessionCleared, WorkSessionTimesUpdated>;

// How an editor's answer crosses the navigator: {"kind": "cleared"} or {"kind": "timesUpdated",
// "startedAt", "endedAt" (absent while open)}; none for anything else (a dismissed dialog).
QVariantMap workSessionEditorResultToMap(const WorkSessionEditorResult& result);
std::optional<WorkSessionEditorResult> workSessionEditorResultFromMap(const QVariant& value);

// None when there is no end or it is strictly after the start; otherwise the interval message.
std::optional<QString> workSessionTimeValidationError(const QDateTime& start,
                                                      const std::optional<QDateTime>& end);

// When a day left running probably ended: the machine's last sleep when that fell later the same day,
// else `endHour`:00 of that day when it is after the start, else an hour after the start.
QDateTime defaultForgottenStopEnd(int endHour, const std::optional<QDateTime>& lastSleep,
                                  const QDateTime& start);

inline constexpr const char* workSessionEditorName = "WorkSessionEditor";
inline constexpr const char* forgottenStopPromptName = "ForgottenStopPrompt";

// Corrects the working day's start and stop, reopens it, or resets it; none when closed otherwise.
QCoro::Task<std::optional<WorkSessionEditorResult>>
showWorkSessionEditor(std::shared_ptr<RootNavigator> navigator, QDateTime startedAt,
                      std::optional<QDateTime> endedAt);
// Asks when a day left running ended, proposing `proposedEnd`; the chosen end, or none when cancelled.
QCoro::Task<std::optional<QDateTime>> showForgottenStopPrompt(std::shared_ptr<RootNavigator> navigator,
                                                              QDateTime proposedEnd, QDateTime start);

} // namespace orvel
