#include "app/core/database/daos/project_routing_decisions_dao.h"

#include "app/core/database/app_database.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/tasks.h"

namespace orvel {

ProjectRoutingDecisionsDao& AppDatabase::projectRoutingDecisionsDao() const {
    return daoOf<ProjectRoutingDecisionsDao>();
}

namespace {
Expr liveFor(const ProjectRoutingDecisionsTable& decisions, RoutedEntityType entityType,
             const QString& entityId) {
    return decisions.entityType == entityType && decisions.entityId == entityId &&
           decisions.undoneAt.isNull() && decisions.acknowledgedAt.isNull();
}

int acknowledgeLive(SqlConnection& c, const ProjectRoutingDecisionsTable& decisions,
                    RoutedEntityType entityType, const QString& entityId, const QDateTime& now) {
    ProjectRoutingDecisionsCompanion change;
    change.acknowledgedAt = now;
    return c.update(decisions, change, liveFor(decisions, entityType, entityId));
}

// Clears the project of the routed item, whatever it is now.
void clearProject(SqlConnection& c, const AppDatabase& db, RoutedEntityType entityType,
                  const QString& entityId, const QDateTime& now) {
    switch (entityType) {
    case RoutedEntityType::task: {
        TasksCompanion change;
        change.projectId = std::nullopt;
        change.updatedAt = now;
        c.update(db.tasks(), change, db.tasks().id == entityId);
        return;
    }
    case RoutedEntityType::note: {
        NotesCompanion change;
        change.projectId = std::nullopt;
        change.updatedAt = now;
        c.update(db.notes(), change, db.notes().id == entityId);
        return;
    }
    case RoutedEntityType::meeting: {
        MeetingsCompanion change;
        change.projectId = std::nullopt;
        change.updatedAt = now;
        c.update(db.meetings(), change, db.meetings().id == entityId);
        return;
    }
    }
}
} // namespace

ProjectRoutingDecisionsDao::ProjectRoutingDecisionsDao(AppDatabase& db) : db_(db) {}

const ProjectRoutingDecisionsTable& ProjectRoutingDecisionsDao::projectRoutingDecisions() const {
    return db_.projectRoutingDecisions();
}

ProjectRoutingDecision ProjectRoutingDecisionsDao::record(SqlConnection& c, RoutedEntityType entityType,
                                                          const QString& entityId,
                                                          const std::optional<QString>& projectId,
                                                          double confidence,
                                                          ProjectRoutingDisposition disposition) const {
    const ProjectRoutingDecisionsTable& decisions = db_.projectRoutingDecisions();
    auto decision = ProjectRoutingDecisionsCompanion::insert(entityType, entityId, confidence,
                                                             projectRoutingDispositionName(disposition));
    decision.id = genId();
    decision.projectId = projectId;
    return c.transaction([&](SqlConnection&) {
        acknowledgeLive(c, decisions, entityType, entityId, QDateTime::currentDateTime());
        return c.insertReturning(decisions, decision);
    });
}

QCoro::Task<ProjectRoutingDecision>
ProjectRoutingDecisionsDao::record(RoutedEntityType entityType, const QString& entityId,
                                   const std::optional<QString>& projectId, double confidence,
                                   ProjectRoutingDisposition disposition) const {
    return db_.run([this, entityType, entityId, projectId, confidence, disposition](SqlConnection& c) {
        return record(c, entityType, entityId, projectId, confidence, disposition);
    });
}

QCoro::Task<int> ProjectRoutingDecisionsDao::acknowledgeFor(RoutedEntityType entityType,
                                                            const QString& entityId) const {
    const ProjectRoutingDecisionsTable* decisions = &db_.projectRoutingDecisions();
    return db_.run([decisions, entityType, entityId](SqlConnection& c) {
        return acknowledgeLive(c, *decisions, entityType, entityId, QDateTime::currentDateTime());
    });
}

QCoro::Task<int> ProjectRoutingDecisionsDao::acknowledge(const QString& decisionId) const {
    const ProjectRoutingDecisionsTable* decisions = &db_.projectRoutingDecisions();
    return db_.run([decisions, decisionId](SqlConnection& c) {
        ProjectRoutingDecisionsCompanion change;
        change.acknowledgedAt = QDateTime::currentDateTime();
        return c.update(*decisions, change, decisions->id == decisionId);
    });
}

QCoro::Task<void> ProjectRoutingDecisionsDao::undo(const QString& decisionId) const {
    const AppDatabase* db = &db_;
    return db_.transaction([db, decisionId](SqlConnection& c) {
        const auto& decisions = db->projectRoutingDecisions();
        const auto decision = c.selectByKey(decisions, decisionId);
        if (!decision || decision->undoneAt) return;
        const QDateTime now = QDateTime::currentDateTime();
        clearProject(c, *db, decision->entityType, decision->entityId, now);
        ProjectRoutingDecisionsCompanion change;
        change.undoneAt = now;
        c.update(decisions, change, decisions.id == decisionId);
    });
}

Stream<std::optional<ProjectRoutingDecision>>
ProjectRoutingDecisionsDao::watchPending(RoutedEntityType entityType, const QString& entityId) const {
    const ProjectRoutingDecisionsTable* decisions = &db_.projectRoutingDecisions();
    const QString applyWithUndo = projectRoutingDispositionName(ProjectRoutingDisposition::applyWithUndo);
    return db_.watch([decisions, entityType, entityId, applyWithUndo](SqlConnection& c) {
        return c.select(*decisions)
            .where(liveFor(*decisions, entityType, entityId) && decisions->disposition == applyWithUndo)
            .orderBy({decisions->createdAt.desc()})
            .limit(1)
            .getSingleOrNull();
    });
}

QCoro::Task<ProjectRoutingTally> ProjectRoutingDecisionsDao::tally(const QDateTime& from,
                                                                   const QDateTime& to) const {
    const ProjectRoutingDecisionsTable* decisions = &db_.projectRoutingDecisions();
    return db_.run([decisions, from, to](SqlConnection& c) {
        Select counts(*decisions);
        counts
            .columns({countAll().as(QStringLiteral("total")),
                      count(decisions->undoneAt).as(QStringLiteral("undone"))})
            .where(decisions->createdAt >= from && decisions->createdAt <= to);
        const SqlRow row = c.querySingle(counts.sql(), counts.args());
        return ProjectRoutingTally{row.integer(u"total"), row.integer(u"undone")};
    });
}

QCoro::Task<std::vector<Meeting>>
ProjectRoutingDecisionsDao::unroutedMirroredMeetings(const QDateTime& start, const QDateTime& end) const {
    const MeetingsTable* meetings = &db_.meetings();
    const ProjectRoutingDecisionsTable* decisions = &db_.projectRoutingDecisions();
    return db_.run([meetings, decisions, start, end](SqlConnection& c) {
        Select routed(*decisions);
        routed.columns({decisions->entityId}).where(decisions->entityType == RoutedEntityType::meeting);
        return c.select(*meetings)
            .where(meetings->origin == MeetingOrigin::google && meetings->projectId.isNull() &&
                   meetings->isCancelled == false && meetings->isAllDay == false &&
                   meetings->eventType == MeetingEventType::standard && meetings->startTime >= start &&
                   meetings->startTime < end && meetings->id.isNotInQuery(routed))
            .orderBy({meetings->startTime.asc()})
            .limit(unroutedMeetingsLimit)
            .get();
    });
}

} // namespace orvel
