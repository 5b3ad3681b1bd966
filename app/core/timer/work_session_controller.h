#pragma once

#include "app/core/state/provider.h"
#include "app/core/state/timer.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// The working day on screen: from clock-in to clock-out, or on to now while the day is open.
struct WorkSessionState {
    QDateTime startedAt;
    std::optional<QDateTime> endedAt;
    qint64 elapsedSeconds = 0; // whole seconds to the end, or to now as of the last tick; never negative

    bool isActive() const { return !endedAt; }
    // To the second while open; once ended, rounded to the quarter hour as the stored session is.
    qint64 displaySeconds() const;
    // "1h 04m".
    QString formattedElapsed() const;
    // An absent value keeps the current one, so an end cannot be cleared this way.
    WorkSessionState copyWith(std::optional<qint64> elapsed,
                              std::optional<QDateTime> ended = std::nullopt) const;

    bool operator==(const WorkSessionState&) const = default;
};

// The work-day clock. It never touches the database: its callers pair each change with the matching
// write, and the stored session read back through syncFromPersisted settles any difference.
class WorkSessionController : public Notifier<std::optional<WorkSessionState>> {
public:
    std::optional<WorkSessionState> build() override { return session_; }

    // Opens a new day from now, unless an open one shows.
    void start();
    void stop();
    // Ends the open day at `at`; elapsed 0 when that lies before the start.
    void stopAt(const QDateTime& at);
    // Follows the stored session, unless it already shows exactly these instants.
    void syncFromPersisted(const QDateTime& startedAt, const std::optional<QDateTime>& endedAt);
    void clear();
    // Drops an ended day; an open one stays.
    void clearIfInactive();

    const std::optional<WorkSessionState>& current() const { return session_; }

private:
    void publish(std::optional<WorkSessionState> session);
    void tick();

    std::optional<WorkSessionState> session_;
    Timer ticker_;
};

inline const NotifierProvider<WorkSessionController> workSessionControllerProvider{
    "workSessionControllerProvider"};

} // namespace orvel
