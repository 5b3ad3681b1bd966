#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace orvel {

// Lets a task run on without anyone awaiting it. Its failure is written to the debug console under `what`
// instead of vanishing with the task.
void runDetached(QCoro::Task<void> task, QString what);

// Completes on the next turn of the event loop, and nothing more.
QCoro::Task<void> nextEventLoopTurn();

} // namespace orvel
