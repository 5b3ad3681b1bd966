#pragma once

#include "app/core/database/daos/sent_nudges_dao.h"
#include "app/core/database/nudge_kind.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel {

// Which nudges went out, so each arrives at most once per kind, key and local day.
class NudgeLog {
public:
    virtual ~NudgeLog() = default;
    virtual QCoro::Task<bool> wasSent(NudgeKind kind, QString key, QDateTime day) = 0;
    // Recording one twice keeps one entry.
    virtual QCoro::Task<void> recordSent(NudgeKind kind, QString key, QDateTime day, QDateTime sentAt) = 0;
    // Forgets the days before `day`; only today's entries decide anything.
    virtual QCoro::Task<void> pruneBefore(QDateTime day) = 0;
};

// The log kept in the sent_nudges table, so it outlasts a restart.
class DatabaseNudgeLog final : public NudgeLog {
public:
    explicit DatabaseNudgeLog(std::shared_ptr<SentNudgesDao> sent) : sent_(std::move(sent)) {}

    QCoro::Task<bool> wasSent(NudgeKind kind, QString key, QDateTime day) override {
        return sent_->wasSent(nudgeKindName(kind), key, day);
    }
    QCoro::Task<void> recordSent(NudgeKind kind, QString key, QDateTime day, QDateTime sentAt) override {
        return sent_->recordSent(nudgeKindName(kind), key, day, sentAt);
    }
    QCoro::Task<void> pruneBefore(QDateTime day) override { return sent_->pruneBefore(day); }

private:
    std::shared_ptr<SentNudgesDao> sent_;
};

} // namespace orvel
