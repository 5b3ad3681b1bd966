#pragma once

// Busy state around a coroutine a view model starts: the count its busy flag reads goes up as the task
// starts and down when it ends, failed or not, as long as the model lives. Like runDetached, a failure
// is written to the debug console under `what`.

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

namespace orvel {

// `running` is a member of `owner`, touched after the task only while `owner` lives.
void runTracked(QObject* owner, int& running, QCoro::Task<void> task, QString what);

} // namespace orvel
