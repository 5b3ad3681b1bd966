#include "app/features/morning_briefing/morning_briefing_card_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/briefing/morning_briefing_providers.h"
#include "app/core/database/database_provider.h"
#include "app/core/schedule/cal_date.h"
#include "app/core/schedule/day_capacity.h"
#include "app/core/state/clock.h"
#include "app/core/tasks/task_commands.h"
#include "app/core/theme/orvel_colors.h"
#include "app/core/time/local_day.h"
#include "app/features/morning_briefing/morning_briefing_settings.h"

#include <QAccessible>
#include <QLocale>
#include <QVariantMap>
#include <algorithm>
#include <chrono>

namespace orvel {

namespace {

const QString separator = QStringLiteral(" · ");
const QString pushTomorrowPrefix = QStringLiteral("briefing-push-follow-up-tomorrow-");
const QString pushNextWeekPrefix = QStringLiteral("briefing-push-follow-up-next-week-");

QString actionName(BriefingAction action) {
    switch (action) {
    case BriefingAction::doToday:
        return QStringLiteral("today");
    case BriefingAction::moveToTomorrow:
        return QStringLiteral("tomorrow");
    case BriefingAction::moveToBacklog:
        return QStringLiteral("backlog");
    case BriefingAction::pushFollowUp:
        return QStringLiteral("push-follow-up");
    case BriefingAction::stopWaiting:
        return QStringLiteral("stop-waiting");
    case BriefingAction::done:
        return QStringLiteral("done");
    }
    return {};
}

QString actionLabel(BriefingAction action) {
    switch (action) {
    case BriefingAction::doToday:
        return QStringLiteral("Do today");
    case BriefingAction::moveToTomorrow:
        return QStringLiteral("Move to tomorrow");
    case BriefingAction::moveToBacklog:
        return QStringLiteral("Move to backlog");
    case BriefingAction::pushFollowUp:
        return QStringLiteral("Push follow-up");
    case BriefingAction::stopWaiting:
        return QStringLiteral("Stop waiting");
    case BriefingAction::done:
        return QStringLiteral("Done");
    }
    return {};
}

std::optional<QColor> projectColor(const TaskWithProject& row) {
    if (!row.project) return std::nullopt;
    return hexColor(row.project->color.value_or(QString()));
}

BriefingRow taskRow(const TaskWithProject& row, QString subtitle, bool warning,
                    std::initializer_list<BriefingAction> actions) {
    BriefingRow out;
    out.id = row.task.id;
    out.title = row.task.title;
    out.subtitle = std::move(subtitle);
    out.warning = warning;
    out.color = projectColor(row);
    for (BriefingAction action : actions)
        out.actions.push_back({action, actionLabel(action)});
    return out;
}

// The row's own text followed by its deadline note, when it has a risk.
std::pair<QString, bool> withDeadlineNote(const QString& text, const Task& task, const QDateTime& day) {
    const auto risk = deadlineRiskOf(task, day);
    if (!risk) return {text, false};
    const QString label = deadlineLabel(task, *risk);
    return {text.isEmpty() ? label : text + separator + label, true};
}

QString formatDay(const std::optional<QDateTime>& day) {
    return day ? formatScheduleDay(*day) : QString();
}

} // namespace

QString deadlineLabel(const Task& task, DeadlineRisk risk) {
    switch (risk) {
    case DeadlineRisk::overdue:
        return QStringLiteral("Overdue · was due ") + formatDay(task.dueDate);
    case DeadlineRisk::dueToday:
        return QStringLiteral("Due today");
    case DeadlineRisk::scheduledAfterDue:
        return QStringLiteral("Due ") + formatDay(task.dueDate) + QStringLiteral(", scheduled ") +
               formatDay(task.scheduledDate);
    }
    return {};
}

QString followUpSubtitle(const QString& waitingOn, int daysLate) {
    QString lateness;
    if (daysLate <= 0)
        lateness = QStringLiteral("follow up today");
    else if (daysLate == 1)
        lateness = QStringLiteral("follow-up 1 day late");
    else
        lateness = QStringLiteral("follow-up %1 days late").arg(daysLate);
    return QStringLiteral("Waiting on ") + waitingOn + separator + lateness;
}

QString briefingDayTitle(const QDateTime& day) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(localDate(day), QStringLiteral("dddd, MMMM d"));
}

QString briefingActionKey(BriefingAction action, const QString& taskId) {
    return QStringLiteral("briefing-") + actionName(action) + QLatin1Char('-') + taskId;
}

std::vector<BriefingSection> briefingSections(const MorningBriefing& briefing) {
    const QDateTime& day = briefing.day;
    std::vector<BriefingSection> sections;
    const auto add = [&sections](const char* key, const char* title, std::vector<BriefingRow> rows) {
        if (!rows.empty())
            sections.push_back({QString::fromLatin1(key), QString::fromUtf8(title), std::move(rows)});
    };

    std::vector<BriefingRow> meetings;
    for (const CalEvent& event : briefing.meetings) {
        BriefingRow row;
        row.id = event.id;
        row.title = event.title;
        row.subtitle = formatClockTime(event.start) + QStringLiteral(" – ") + formatClockTime(event.end);
        row.color = event.color;
        meetings.push_back(std::move(row));
    }
    add("meetings", "Meetings", std::move(meetings));

    std::vector<BriefingRow> carried;
    for (const TaskWithProject& task : briefing.carriedOver) {
        const auto [subtitle, warning] =
            withDeadlineNote(QStringLiteral("From ") + formatDay(task.task.scheduledDate), task.task, day);
        carried.push_back(taskRow(
            task, subtitle, warning,
            {BriefingAction::doToday, BriefingAction::moveToTomorrow, BriefingAction::moveToBacklog}));
    }
    add("carriedOver", "Carried over", std::move(carried));

    std::vector<BriefingRow> planned;
    for (const TaskWithProject& task : briefing.planned) {
        const QString estimate = task.task.estimatedDuration
                                     ? formatCapacityMinutes(int(*task.task.estimatedDuration))
                                     : QString();
        const auto [subtitle, warning] = withDeadlineNote(estimate, task.task, day);
        planned.push_back(taskRow(task, subtitle, warning,
                                  {BriefingAction::moveToTomorrow, BriefingAction::moveToBacklog}));
    }
    add("planned", "Today's plan", std::move(planned));

    std::vector<BriefingRow> deadlines;
    for (const BriefingDeadline& deadline : briefing.deadlines)
        deadlines.push_back(taskRow(deadline.task, deadlineLabel(deadline.task.task, deadline.risk), true,
                                    {BriefingAction::doToday}));
    add("deadlines", "Deadlines", std::move(deadlines));

    std::vector<BriefingRow> followUps;
    for (const BriefingFollowUp& followUp : briefing.followUps) {
        const bool warning = deadlineRiskOf(followUp.task.task, day).has_value();
        followUps.push_back(
            taskRow(followUp.task, followUpSubtitle(followUp.waitingOn, followUp.daysLate), warning,
                    {BriefingAction::pushFollowUp, BriefingAction::stopWaiting, BriefingAction::done}));
    }
    add("followUps", "Follow up", std::move(followUps));

    std::vector<BriefingRow> agents;
    for (const BriefingAgentWork& work : briefing.agentWork) {
        const QString subtitle = work.progress && !work.progress->isEmpty()
                                     ? work.agentName + separator + *work.progress
                                     : work.agentName;
        agents.push_back(taskRow(work.task, subtitle, deadlineRiskOf(work.task.task, day).has_value(), {}));
    }
    add("agentWork", "Agent work", std::move(agents));
    return sections;
}

int briefingRowKind(const BriefingRow& row) {
    return (row.subtitle.isEmpty() ? 0 : 1) | (row.color ? 2 : 0) | (row.actions.empty() ? 0 : 4) |
           (row.warning ? 8 : 0);
}

QString briefingClosedMessage(bool accepted, int carried) {
    if (!accepted) return QStringLiteral("Briefing skipped for today");
    if (carried <= 0) return QStringLiteral("Plan accepted");
    if (carried == 1) return QStringLiteral("Plan accepted · carried forward 1 task");
    return QStringLiteral("Plan accepted · carried forward %1 tasks").arg(carried);
}

// ---- The card ----------------------------------------------------------------------------------------

namespace {

QVariantList sectionsValue(const std::vector<BriefingSection>& sections) {
    QVariantList out;
    for (size_t index = 0; index < sections.size(); ++index) {
        const BriefingSection& section = sections[index];
        QVariantList blocks;
        const int count = int(section.rows.size());
        for (int first = 0; first < count; first += briefingRowsPerBlock) {
            const int inBlock = std::min(briefingRowsPerBlock, count - first);
            QVariantList kinds;
            kinds.reserve(inBlock);
            for (int i = first; i < first + inBlock; ++i)
                kinds << briefingRowKind(section.rows[size_t(i)]);
            blocks << QVariantMap{{QStringLiteral("first"), first},
                                  {QStringLiteral("count"), inBlock},
                                  {QStringLiteral("kinds"), kinds}};
        }
        out << QVariantMap{{QStringLiteral("key"), section.key},
                           {QStringLiteral("title"), section.title},
                           {QStringLiteral("index"), int(index)},
                           {QStringLiteral("blocks"), blocks}};
    }
    return out;
}

QVariantMap rowValue(const BriefingRow& row) {
    QVariantList actions;
    for (const BriefingRowAction& action : row.actions) {
        QVariantMap map{{QStringLiteral("key"), briefingActionKey(action.action, row.id)},
                        {QStringLiteral("kind"), actionName(action.action)},
                        {QStringLiteral("label"), action.label}};
        if (action.action == BriefingAction::pushFollowUp)
            map.insert(QStringLiteral("menu"),
                       QVariantList{QVariantMap{{QStringLiteral("label"), QStringLiteral("Tomorrow")},
                                                {QStringLiteral("key"), pushTomorrowPrefix + row.id}},
                                    QVariantMap{{QStringLiteral("label"), QStringLiteral("Next week")},
                                                {QStringLiteral("key"), pushNextWeekPrefix + row.id}}});
        actions << map;
    }
    return {{QStringLiteral("id"), row.id},
            {QStringLiteral("title"), row.title},
            {QStringLiteral("subtitle"), row.subtitle},
            {QStringLiteral("warning"), row.warning},
            {QStringLiteral("hasColor"), row.color.has_value()},
            {QStringLiteral("color"), row.color.value_or(QColor())},
            {QStringLiteral("actions"), actions}};
}

void say(const QPointer<SnackBarMessenger>& messenger, const QString& text) {
    if (messenger) messenger->showSelfDismissing(text, {}, briefingFailureMessageMs);
}

QString failureOf(BriefingAction action) {
    switch (action) {
    case BriefingAction::doToday:
        return QStringLiteral("Couldn't move the task to today");
    case BriefingAction::moveToTomorrow:
        return QStringLiteral("Couldn't move the task to tomorrow");
    case BriefingAction::moveToBacklog:
        return QStringLiteral("Couldn't move the task to the backlog");
    case BriefingAction::pushFollowUp:
        return QStringLiteral("Couldn't push the follow-up");
    case BriefingAction::stopWaiting:
        return QStringLiteral("Couldn't stop waiting on the task");
    case BriefingAction::done:
        return QStringLiteral("Couldn't complete the task");
    }
    return {};
}

QCoro::Task<void> undoClose(std::shared_ptr<TasksDao> tasks, std::shared_ptr<SettingsDao> settings,
                            QMap<QString, QDateTime> previous, QPointer<SnackBarMessenger> messenger) {
    try {
        if (!previous.isEmpty()) co_await tasks->restoreScheduledDates(previous);
        co_await restoreMorningBriefing(*settings);
    } catch (...) {
        say(messenger, failureMessage(QStringLiteral("Couldn't undo"), std::current_exception()));
    }
}

} // namespace

void MorningBriefingCardModel::bind(ProviderContainer&) {
    watch(showMorningBriefingProvider, [this](bool shown) {
        if (shown_ == shown) return;
        shown_ = shown;
        emit shownChanged();
    });
    watch(morningBriefingProvider, [this](const AsyncValue<MorningBriefing>& value) {
        // Keeps the last briefing while a new day loads: the card is hidden then anyway.
        if (!value.hasValue()) return;
        const bool same = briefing_ && (briefing_->valueOrNull() == value.valueOrNull() ||
                                        briefing_->value() == value.value());
        // The provider's copy, even of the same briefing, so that one copy is kept rather than two.
        briefing_ = value;
        if (same) return;
        sections_ = briefingSections(briefing_->value());
        sectionsValue_ = sectionsValue(sections_);
        emit changed();
    });
}

QString MorningBriefingCardModel::dayTitle() const {
    return briefing_ ? briefingDayTitle(briefing_->value().day) : QString();
}

QVariantList MorningBriefingCardModel::rows(int section, int first, int count) const {
    QVariantList out;
    if (section < 0 || size_t(section) >= sections_.size() || first < 0 || count <= 0) return out;
    const std::vector<BriefingRow>& rows = sections_[size_t(section)].rows;
    const size_t end = std::min(rows.size(), size_t(first) + size_t(count));
    for (size_t i = size_t(first); i < end; ++i)
        out << rowValue(rows[i]);
    return out;
}

void MorningBriefingCardModel::act(const QString& key) {
    if (!isAttached() || !briefing_) return;
    // Only the keys of rows on the card: a key names its action and task exactly.
    const auto onCard = [this](BriefingAction wanted, const QString& taskId) {
        for (const BriefingSection& section : sections_)
            for (const BriefingRow& row : section.rows)
                if (row.id == taskId)
                    for (const BriefingRowAction& action : row.actions)
                        if (action.action == wanted) return true;
        return false;
    };
    for (const auto& [prefix, days] : {std::pair(pushTomorrowPrefix, 1), std::pair(pushNextWeekPrefix, 7)}) {
        if (key.startsWith(prefix)) {
            if (!onCard(BriefingAction::pushFollowUp, key.mid(prefix.size()))) return;
            runDetached(runAction(BriefingAction::pushFollowUp, key.mid(prefix.size()), days),
                        QStringLiteral("Pushing a follow-up from the briefing"));
            return;
        }
    }
    // A row's own action: its key is the action's prefix and the task id. A push of a follow-up runs only
    // from its menu, above.
    for (BriefingAction action :
         {BriefingAction::doToday, BriefingAction::moveToTomorrow, BriefingAction::moveToBacklog,
          BriefingAction::stopWaiting, BriefingAction::done}) {
        const QString prefix = briefingActionKey(action, QString());
        if (!key.startsWith(prefix)) continue;
        const QString taskId = key.mid(prefix.size());
        if (onCard(action, taskId))
            runDetached(runAction(action, taskId, 0), QStringLiteral("Acting on a briefing row"));
        return;
    }
}

QCoro::Task<void> MorningBriefingCardModel::runAction(BriefingAction action, QString taskId, int days) {
    QPointer<MorningBriefingCardModel> self(this);
    QPointer<SnackBarMessenger> messenger = this->messenger();
    const QDateTime day = briefing_->value().day;
    const auto commands = container().read(taskCommandsProvider);
    try {
        switch (action) {
        case BriefingAction::doToday:
            co_await commands->schedule(taskId, day);
            break;
        case BriefingAction::moveToTomorrow:
            co_await commands->schedule(taskId, CalDate::addDays(day, 1));
            break;
        case BriefingAction::moveToBacklog:
            co_await commands->moveToBacklog(taskId, day);
            break;
        case BriefingAction::pushFollowUp: {
            TaskEdit edit;
            edit.update.id = taskId;
            edit.update.followUpDate = CalDate::addDays(day, days).toUTC();
            edit.update.updatedAt = clockNow().toUTC();
            co_await commands->update(std::move(edit));
            break;
        }
        case BriefingAction::stopWaiting: {
            TaskEdit edit;
            edit.update.id = taskId;
            edit.update.updatedAt = clockNow().toUTC();
            edit.waiting.change = WaitingWrite::Change::stop;
            co_await commands->update(std::move(edit));
            break;
        }
        case BriefingAction::done:
            co_await commands->complete(taskId);
            break;
        }
    } catch (...) {
        say(messenger, failureMessage(failureOf(action), std::current_exception()));
    }
    if (self) emit self->settled();
}

void MorningBriefingCardModel::accept() {
    if (!isAttached() || !briefing_) return;
    runDetached(runClose(true), QStringLiteral("Accepting the morning briefing"));
}

void MorningBriefingCardModel::skip() {
    if (!isAttached() || !briefing_) return;
    runDetached(runClose(false), QStringLiteral("Skipping the morning briefing"));
}

QCoro::Task<void> MorningBriefingCardModel::runClose(bool accept) {
    QPointer<MorningBriefingCardModel> self(this);
    // Taken before any change: the card goes away with the dismissal.
    QPointer<SnackBarMessenger> messenger = this->messenger();
    const QDateTime day = briefing_->value().day;
    const bool carries = accept && !briefing_->value().carriedOver.empty();
    const auto tasks = container().read(tasksDaoProvider);
    const auto settings = container().read(settingsDaoProvider);
    QMap<QString, QDateTime> previous;
    try {
        // The dismissal comes last, so a failed carry-over leaves the briefing open.
        if (carries) previous = co_await tasks->carryOverTo(day);
        co_await dismissMorningBriefing(*settings, day);
    } catch (...) {
        say(messenger, failureMessage(accept ? QStringLiteral("Couldn't accept the plan")
                                             : QStringLiteral("Couldn't skip the briefing"),
                                      std::current_exception()));
        if (self) emit self->settled();
        co_return;
    }
    if (messenger) {
        SnackBar* bar = showSelfDismissingSnackBar(
            *messenger, briefingClosedMessage(accept, int(previous.size())), QStringLiteral("Undo"),
            std::chrono::milliseconds(briefingUndoMs), QAccessible::isActive());
        QObject::connect(bar, &SnackBar::actionTriggered, bar, [tasks, settings, previous, messenger] {
            runDetached(undoClose(tasks, settings, previous, messenger),
                        QStringLiteral("Undoing the morning briefing"));
        });
    }
    if (self) emit self->settled();
}

} // namespace orvel
