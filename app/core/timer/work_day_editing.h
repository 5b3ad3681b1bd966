#pragma once

#include "app/core/database/tables/work_sessions.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <qcoro/qcorotask.h>

// Correcting a past working day from the calendars: a double click on the day opens the work-session
// editor, and its answer is written here.

namespace orvel {

class RootNavigator;
class WorkSessionsDao;

// How long a refused correction's sentence stays.
inline constexpr int workDayEditErrorMs = 4000;

// Opens the editor on the session and writes what it answers: nothing when cancelled, a delete for a
// reset, the new times for an update. A refused or failed write leaves the session as it was and says why
// on `messenger` (any object with showSelfDismissing(text, actionLabel, durationMs)); nothing escapes.
QCoro::Task<void> editWorkSessionForDay(std::shared_ptr<RootNavigator> navigator,
                                        std::shared_ptr<WorkSessionsDao> sessions, WorkSession session,
                                        QPointer<QObject> messenger);

} // namespace orvel
