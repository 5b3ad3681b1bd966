#include "app/features/time_tracking/away_handler.h"

#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/router/root_navigator.h"
#include "app/core/state/clock.h"
#include "app/core/time/local_day.h"
#include "app/core/timer/timer_controller.h"

#include <QVariantList>
#include <exception>

namespace orvel {

namespace {
QVariantList pairList(const std::vector<std::pair<QString, QString>>& pairs, const QString& label) {
    QVariantList list;
    for (const auto& [id, text] : pairs)
        list << QVariantMap{{QStringLiteral("id"), id}, {label, text}};
    return list;
}
} // namespace

QVariantMap awayPromptProperties(const AwayPromptRequest& request) {
    return {{QStringLiteral("others"), pairList(request.others, QStringLiteral("title"))},
            {QStringLiteral("projects"), pairList(request.projects, QStringLiteral("name"))},
            {QStringLiteral("spanStart"), request.span.start},
            {QStringLiteral("spanEnd"), request.span.end},
            {QStringLiteral("projectId"), request.projectId ? QVariant(*request.projectId) : QVariant()},
            {QStringLiteral("taskTitle"), request.taskTitle}};
}

QCoro::Task<AwayAttribution> showAwayPrompt(std::shared_ptr<RootNavigator> navigator,
                                            AwayPromptRequest request) {
    const QmlComponentName dialog{QString::fromLatin1(awayPromptModule), QString::fromLatin1(awayPromptName)};
    QVariantMap properties = awayPromptProperties(request);
    const QVariant result = co_await navigator->show(dialog, std::move(properties));
    co_return awayAttributionFromMap(result).value_or(KeepOnTask{});
}

QCoro::Task<AwayAttribution> AwaySummons::around(AwaySpan span, QString taskTitle,
                                                 std::function<QCoro::Task<AwayAttribution>()> body) const {
    const bool inactive = co_await callAttention();
    if (inactive) {
        const QString title = QStringLiteral("You were away ") + awayLabel(span.duration());
        const QString text = QStringLiteral("A break, a meeting, or still on ") + taskTitle +
                             QStringLiteral("? The timer waits until you say.");
        co_await notify(title, text);
    }
    std::optional<AwayAttribution> answer;
    std::exception_ptr error;
    try {
        answer = co_await body();
    } catch (...) {
        error = std::current_exception();
    }
    if (inactive) co_await withdraw();
    if (error) std::rethrow_exception(error);
    co_return *answer;
}

TimerAwayHandler::TimerAwayHandler(TimerController& timer, AwayDaos daos, AwaySummons summons,
                                   std::function<bool()> canAsk, Prompt prompt)
    : timer_(timer), daos_(daos), resolver_(timer, daos), summons_(std::move(summons)),
      canAsk_(std::move(canAsk)), prompt_(std::move(prompt)) {}

bool TimerAwayHandler::tracking() const {
    const auto& session = timer_.current();
    return session && session->entryId;
}

QCoro::Task<bool> TimerAwayHandler::wentAway(QDateTime since) {
    paused_ = co_await resolver_.pause(since);
    co_return paused_.has_value();
}

QCoro::Task<void> TimerAwayHandler::cameBack(AwaySpan span, bool worthAsking) {
    const std::optional<PausedTimer> paused = std::exchange(paused_, std::nullopt);
    if (!paused) co_return;
    const AwayAttribution attribution =
        worthAsking ? co_await ask(*paused, span) : AwayAttribution(KeepOnTask{});
    co_await resolver_.resolve(*paused, span, attribution);
}

QCoro::Task<AwayAttribution> TimerAwayHandler::ask(PausedTimer paused, AwaySpan span) {
    const auto tasks = daos_.tasks();
    const auto projects = daos_.projects();
    const std::optional<Task> task = co_await tasks->getTaskById(paused.taskId);
    const std::vector<Task> today = co_await tasks->getTasksForDate(localDayOf(clockNow()));
    const std::vector<Project> offered = co_await projects->getTaskCreationProjects();
    // Nobody would see the dialog: rather than hold every later check, the time stays on the task.
    if (!task || !canAsk_()) co_return KeepOnTask{};

    AwayPromptRequest request;
    for (const Task& other : today) {
        if (other.id != task->id && other.status != TaskStatus::done)
            request.others.emplace_back(other.id, other.title);
    }
    for (const Project& project : offered)
        request.projects.emplace_back(project.id, project.name);
    request.span = span;
    request.projectId = task->projectId;
    request.taskTitle = task->title;
    auto showPrompt = [prompt = prompt_, request]() { return prompt(request); };
    co_return co_await summons_.around(span, task->title, std::move(showPrompt));
}

} // namespace orvel
