#include "app/core/timer/work_day_editing.h"

#include "app/core/async/exception_message.h"
#include "app/core/database/argument_error.h"
#include "app/core/database/daos/work_sessions_dao.h"
#include "app/core/timer/time_dialogs.h"

#include <QMetaObject>
#include <variant>

namespace orvel {

namespace {

void say(const QPointer<QObject>& messenger, const QString& text) {
    if (!messenger) return;
    QMetaObject::invokeMethod(messenger.data(), "showSelfDismissing", Q_ARG(QString, text),
                              Q_ARG(QString, QString()), Q_ARG(int, workDayEditErrorMs));
}

} // namespace

QCoro::Task<void> editWorkSessionForDay(std::shared_ptr<RootNavigator> navigator,
                                        std::shared_ptr<WorkSessionsDao> sessions, WorkSession session,
                                        QPointer<QObject> messenger) {
    const auto result = co_await showWorkSessionEditor(navigator, session.startedAt, session.endedAt);
    if (!result) co_return;
    QString failure;
    try {
        if (std::holds_alternative<WorkSessionCleared>(*result)) {
            co_await sessions->deleteSession(session.id);
        } else {
            const auto& times = std::get<WorkSessionTimesUpdated>(*result).times;
            co_await sessions->updateTimes(session.id, times.startedAt, times.endedAt);
        }
    } catch (const ArgumentError& error) {
        // The store's own sentence, without the argument wrapper around it.
        failure = error.message();
    } catch (...) {
        failure = exceptionMessage(std::current_exception());
    }
    if (!failure.isEmpty()) say(messenger, failure);
}

} // namespace orvel
