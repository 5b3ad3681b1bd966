#pragma once

#include "app/core/async/stream.h"
#include "app/core/database/app_database.h"
#include "app/core/database/project_routing_disposition.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/database/tables/project_routing_decisions.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// How automatic project routing fared over a period: the decisions made and how many of them the user
// undid.
struct ProjectRoutingTally {
    qint64 total = 0;
    qint64 undone = 0;
    qint64 kept() const { return total - undone; }
    bool operator==(const ProjectRoutingTally&) const = default;
};

// The log of projects assigned automatically to new tasks, notes and mirrored meetings. A decision is
// live until it is undone or acknowledged; each item has at most one live decision, and a live one made
// with undo on offer is the item's pending decision.
class ProjectRoutingDecisionsDao {
public:
    explicit ProjectRoutingDecisionsDao(AppDatabase& db);

    // Logs a decision, retiring (acknowledging) the item's live ones in the same transaction.
    QCoro::Task<ProjectRoutingDecision> record(RoutedEntityType entityType, const QString& entityId,
                                               const std::optional<QString>& projectId, double confidence,
                                               ProjectRoutingDisposition disposition) const;
    // The user chose a project by hand: silences the item's live decisions; the count.
    QCoro::Task<int> acknowledgeFor(RoutedEntityType entityType, const QString& entityId) const;
    // Whatever the decision's state.
    QCoro::Task<int> acknowledge(const QString& decisionId) const;
    // Clears the item's project and stamps the decision, once; an unknown or undone decision is left alone.
    QCoro::Task<void> undo(const QString& decisionId) const;
    // The item's live decision when it offers undo, or none.
    Stream<std::optional<ProjectRoutingDecision>> watchPending(RoutedEntityType entityType,
                                                               const QString& entityId) const;
    // The decisions created from `from` to `to`, both included.
    QCoro::Task<ProjectRoutingTally> tally(const QDateTime& from, const QDateTime& to) const;
    // Up to 25 timed, standard, uncancelled mirrored meetings in [start, end) without a project that were
    // never routed, earliest first.
    QCoro::Task<std::vector<Meeting>> unroutedMirroredMeetings(const QDateTime& start,
                                                               const QDateTime& end) const;

    static constexpr int unroutedMeetingsLimit = 25;

    // ---- One transaction across data-access objects ----------------------------------------------
    // Runs body(connection) on the database worker as one transaction, all of it or none, and resumes
    // with its result (an exception rolls everything back and is rethrown here). The body calls the
    // synchronous forms, those taking the SqlConnection, of this and the other data-access objects.
    template <typename F> auto transaction(F body) const { return db_.transaction(std::move(body)); }

    // ---- Synchronous forms, for transactions (database worker only) -----------------------------
    ProjectRoutingDecision record(SqlConnection& c, RoutedEntityType entityType, const QString& entityId,
                                  const std::optional<QString>& projectId, double confidence,
                                  ProjectRoutingDisposition disposition) const;

    const ProjectRoutingDecisionsTable& projectRoutingDecisions() const;

private:
    AppDatabase& db_;
};

} // namespace orvel
