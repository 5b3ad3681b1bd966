#pragma once

#include "app/core/platform/companion_command.h"
#include "app/core/platform/companion_snapshot.h"
#include "app/core/state/provider.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// Carries out what the panel companion and the app shortcuts ask for: the work-day clock, the task timer,
// capturing a task or a note, what's next, and joining a meeting. Each command reads the app's current
// state itself, so one that arrives while the snapshot is being rebuilt acts on what is stored. A refusal
// is an outcome with ok false; a failed write is an error, which reaches the host as an error reply.
class CompanionActions {
public:
    explicit CompanionActions(ProviderContainer& container) : container_(container) {}

    QCoro::Task<CompanionOutcome> run(CompanionCommand command);
    // The tasks with these ids (missing ones left out), else open tasks matching the query, else the timed
    // task and today's list.
    QCoro::Task<std::vector<CompanionTask>> findTasks(std::optional<QString> query,
                                                      std::optional<QStringList> ids);

private:
    QCoro::Task<CompanionOutcome> clockIn();
    QCoro::Task<CompanionOutcome> clockOut();
    QCoro::Task<CompanionOutcome> startTimer(QString taskId);
    QCoro::Task<CompanionOutcome> stopTimer();
    QCoro::Task<CompanionOutcome> captureTask(QString text, bool today);
    QCoro::Task<CompanionOutcome> captureNote(QString text);
    QCoro::Task<CompanionOutcome> whatsNext();
    QCoro::Task<CompanionOutcome> joinMeeting(QString key);

    ProviderContainer& container_;
};

inline const QString earlierDayClockMessage =
    QStringLiteral("You're still clocked in from an earlier day. Open Orvel to say when that session ended.");

// The one set of companion actions, over the app's container.
inline const Provider<std::shared_ptr<CompanionActions>> companionActionsProvider{
    "companionActionsProvider", [](Ref& ref) { return std::make_shared<CompanionActions>(ref.container()); }};

} // namespace orvel
