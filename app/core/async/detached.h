#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace orvel {

// Lets a task run on without anyone awaiting it. Its failure is written to the debug console under `what`
// instead of vanishing with the task. The task counts as running detached work until it ends, failed or
// not, so whoever takes the app down can let it finish first (waitForDetachedWork).
void runDetached(QCoro::Task<void> task, QString what);

// The detached work still running, by the names it was started under (a name once per task).
QStringList runningDetachedWork();
bool detachedWorkRunning();

// Runs the calling thread's event loop, without user input, until no detached work is running or `limit`
// has passed, and answers what is still running then (empty when everything ended). Detached work resumes
// on the event loop, so only a wait that turns it lets the work finish. For taking the app down (and tests
// doing the same), before the database and channels the work uses are disposed.
QStringList waitForDetachedWork(std::chrono::milliseconds limit);

// Completes on the next turn of the event loop, and nothing more.
QCoro::Task<void> nextEventLoopTurn();

} // namespace orvel
