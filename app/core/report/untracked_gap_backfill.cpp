#include "app/core/report/untracked_gap_backfill.h"

#include "app/core/database/argument_error.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/clock.h"

#include <functional>

namespace orvel {

namespace {

using Write = std::function<void(SqlConnection&)>;

// The write, if any, and the dismissal: both or neither.
QCoro::Task<void> answer(std::shared_ptr<AppDatabase> db, QDateTime day, DismissedGap gap, Write write) {
    auto both = [db, day, gap, write](SqlConnection& c) {
        if (write) write(c);
        db->untrackedGapDismissalsDao().dismiss(c, day, gap);
    };
    co_await db->transaction(std::move(both));
}

QCoro::Task<void> refuse(ArgumentError error) {
    throw error;
    co_return;
}

QString kindName(GapKind kind) {
    switch (kind) {
    case GapKind::breakTaken:
        return QStringLiteral("breakTaken");
    case GapKind::meetingOverran:
        return QStringLiteral("meetingOverran");
    case GapKind::undertrackedPreviousTask:
        return QStringLiteral("undertrackedPreviousTask");
    case GapKind::contextSwitch:
        return QStringLiteral("contextSwitch");
    }
    return {};
}

} // namespace

UntrackedGapBackfill::UntrackedGapBackfill(std::shared_ptr<AppDatabase> db) : db_(std::move(db)) {}

QCoro::Task<void> UntrackedGapBackfill::accept(const QDateTime& day, const UntrackedGap& gap,
                                               GapKind kind) const {
    AppDatabase* db = db_.get();
    const QDateTime start = gap.start, end = gap.end;
    Write write;
    if (kind == GapKind::meetingOverran && gap.meetingBefore) {
        const GapMeetingRef meeting = *gap.meetingBefore;
        if (meeting.recurring) {
            write = [db, meeting, start, end](SqlConnection& c) {
                db->timeEntriesDao().createProjectTimeEntry(c, meeting.projectId, start, end);
            };
        } else {
            const QDateTime now = clockNow();
            const std::chrono::milliseconds contribution(meeting.start.msecsTo(end));
            write = [db, meeting, contribution, now](SqlConnection& c) {
                db->meetingsDao().setActualContribution(c, meeting.meetingId, contribution, now);
            };
        }
    } else if (kind == GapKind::undertrackedPreviousTask && gap.taskBefore) {
        const GapTaskRef task = *gap.taskBefore;
        write = [db, task, start, end](SqlConnection& c) {
            if (task.taskId)
                db->timeEntriesDao().createManualEntry(c, task.taskId, task.projectId, start, end);
            else
                db->timeEntriesDao().createProjectTimeEntry(c, task.projectId, start, end);
        };
    } else {
        return refuse(ArgumentError(kindName(kind), QStringLiteral("kind"),
                                    QStringLiteral("nothing to backfill for gap")));
    }
    return answer(db_, day, {start, end}, std::move(write));
}

QCoro::Task<void> UntrackedGapBackfill::acceptActivity(const QDateTime& day, const UntrackedGap& gap) const {
    if (!gap.activity || !gap.activity->focus || !gap.activity->target)
        return refuse(ArgumentError(gap.start.toString(Qt::ISODate), QStringLiteral("gap"),
                                    QStringLiteral("no activity to log")));
    AppDatabase* db = db_.get();
    const ActivityFocus focus = *gap.activity->focus;
    const ActivityTarget target = *gap.activity->target;
    Write write = [db, focus, target](SqlConnection& c) {
        if (target.taskId)
            db->timeEntriesDao().createManualEntry(c, target.taskId, target.projectId, focus.start,
                                                   focus.end);
        else
            db->timeEntriesDao().createProjectTimeEntry(c, target.projectId, focus.start, focus.end);
    };
    return answer(db_, day, {gap.start, gap.end}, std::move(write));
}

QCoro::Task<void> UntrackedGapBackfill::leave(const QDateTime& day, const UntrackedGap& gap) const {
    return answer(db_, day, {gap.start, gap.end}, {});
}

const Provider<std::shared_ptr<UntrackedGapBackfill>> untrackedGapBackfillProvider{
    "untrackedGapBackfillProvider",
    [](Ref& ref) { return std::make_shared<UntrackedGapBackfill>(ref.watch(appDatabaseProvider)); }};

} // namespace orvel
