#pragma once

#include "app/core/activity/activity_sample.h"
#include "app/core/async/shared_future.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// The day log of activity samples: one JSON-lines file per local day ("2025-03-07.jsonl") in one folder,
// readable by the user alone. Appends, pruning and clearing run off the UI thread, one at a time in the
// order they were asked for; each starts once the one before has ended, whether that one succeeded or
// failed, so one failure never stops the log. A failed operation writes one warning and fails the task the
// caller awaits.
class ActivityLog {
public:
    // `folder` names the log's folder; it is asked when the first operation needs it.
    explicit ActivityLog(std::function<QString()> folder);

    // Adds the sample's line to the file of its local day, creating the folder and the file as needed.
    QCoro::Task<void> append(ActivitySample sample);
    // The samples with from <= at < to, oldest first, once every queued operation has ended.
    QCoro::Task<std::vector<ActivitySample>> readBetween(QDateTime from, QDateTime to);
    // Deletes the files of days before the calendar day seven days before now's; that day and later stay.
    QCoro::Task<void> prune(QDateTime now);
    // Deletes every day file; other files in the folder stay.
    QCoro::Task<void> clear();

    static QString fileNameOf(const QDate& day);

private:
    QCoro::Task<void> enqueue(QString what, std::function<void(const QString& folder)> work);
    const QString& folder();

    std::function<QString()> folderOf_;
    std::optional<QString> folder_;
    SharedFuture<void> last_;
};

} // namespace orvel
