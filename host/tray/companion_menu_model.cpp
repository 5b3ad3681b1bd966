#include "host/tray/companion_menu_model.h"

#include "engine/protocol/companion.h"
#include "engine/protocol/payload.h"

#include <QLocale>
#include <cmath>

namespace orvel::host {

namespace {
namespace companion_contract = protocol::companion;
using engine::ChannelValue;
using ChannelKind = ChannelValue::Kind;

ChannelValue valueAt(const ChannelValue& map, QStringView key) {
    return map.kind() == ChannelKind::Map ? map.value(key) : ChannelValue();
}

std::optional<QString> text(const ChannelValue& map, QStringView key) {
    return protocol::textIfText(valueAt(map, key));
}

// Times are milliseconds since the epoch, of any number kind; anything else is missing.
std::optional<QDateTime> instant(const ChannelValue& map, QStringView key) {
    const ChannelValue value = valueAt(map, key);
    if (!value.isNumber() || !std::isfinite(value.toDouble())) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(value.toDouble()), Qt::UTC);
}

double secondsBetween(const QDateTime& from, const QDateTime& to) {
    return double(from.msecsTo(to)) / 1000.0;
}

// Whole seconds, truncated toward zero, never below zero.
qint64 wholeSeconds(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return 0;
    return qint64(std::trunc(seconds));
}
} // namespace

std::optional<ChannelValue> CompanionMenuAction::command() const {
    const auto named = [](QStringView command) { return engine::mapOf({{"command", command.toString()}}); };
    switch (kind) {
    case Kind::StartTimer:
        return engine::mapOf({{"command", companion_contract::startTimer.toString()}, {"taskId", argument}});
    case Kind::JoinMeeting:
        return engine::mapOf({{"command", companion_contract::joinMeeting.toString()}, {"key", argument}});
    case Kind::StopTimer:
        return named(companion_contract::stopTimer);
    case Kind::ClockIn:
        return named(companion_contract::clockIn);
    case Kind::ClockOut:
        return named(companion_contract::clockOut);
    case Kind::QuickCapture:
    case Kind::OpenOrvel:
    case Kind::Quit:
        break;
    }
    return std::nullopt;
}

CompanionMenuModel::CompanionMenuModel(const ChannelValue& snapshot, TimeLabel timeLabel)
    : timeLabel_(std::move(timeLabel)) {
    const ChannelValue timer = valueAt(snapshot, u"timer");
    const auto taskId = text(timer, u"taskId");
    const auto timerTitle = text(timer, u"title");
    const auto timerStart = instant(timer, u"startedAt");
    if (taskId && timerTitle && timerStart) timer_ = RunningTimer{*taskId, *timerTitle, *timerStart};

    const ChannelValue workDay = valueAt(snapshot, u"workDay");
    if (const auto clockedIn = instant(workDay, u"startedAt"))
        workDay_ = WorkDay{*clockedIn, instant(workDay, u"endedAt"),
                           protocol::isTrue(valueAt(workDay, u"carriedOver"))};

    const ChannelValue meeting = valueAt(snapshot, u"nextMeeting");
    const auto key = text(meeting, u"key");
    const auto meetingTitle = text(meeting, u"title");
    const auto start = instant(meeting, u"start");
    const auto end = instant(meeting, u"end");
    if (key && meetingTitle && start && end)
        meeting_ = Meeting{*key,   *meetingTitle, text(meeting, u"startLabel").value_or(QString()),
                           *start, *end,          text(meeting, u"link")};

    const ChannelValue tasks = valueAt(snapshot, u"tasks");
    if (tasks.kind() == ChannelKind::List) {
        for (const ChannelValue& task : tasks.toList()) {
            const auto id = text(task, u"id");
            const auto title = text(task, u"title");
            if (id && title) tasks_.push_back({*id, *title, text(task, u"projectName")});
        }
    }
}

std::vector<CompanionMenuItem> CompanionMenuModel::items(const QDateTime& now) const {
    using Item = CompanionMenuItem;
    using Action = CompanionMenuAction;
    std::vector<Item> items;

    std::vector<Item> taskEntries;
    for (const TaskRow& task : tasks_) {
        const QString title =
            task.projectName ? task.title + QStringLiteral(" — ") + *task.projectName : task.title;
        taskEntries.push_back(Item::choice(title, {Action::Kind::StartTimer, task.id}));
    }

    if (timer_) {
        items.push_back(Item::label(QStringLiteral("Timing ") + timer_->title + QStringLiteral(" · ") +
                                    clock(secondsBetween(timer_->startedAt, now))));
        items.push_back(Item::choice(QStringLiteral("Stop Timer"), {Action::Kind::StopTimer}));
        if (!taskEntries.empty()) items.push_back(Item::submenu(QStringLiteral("Switch To"), taskEntries));
    } else {
        items.push_back(Item::label(QStringLiteral("No timer running")));
        if (!taskEntries.empty())
            items.push_back(Item::submenu(QStringLiteral("Start Timer"), taskEntries));
        else
            items.push_back(Item::label(QStringLiteral("Today's list is clear")));
    }
    items.push_back(Item::separator());

    // A meeting that has ended is gone at the next rebuild, even while the snapshot still carries it.
    if (meeting_ && meeting_->end > now) {
        items.push_back(Item::label(meeting_->start <= now
                                        ? QStringLiteral("Now: ") + meeting_->title
                                        : QStringLiteral("Next: ") + meeting_->title +
                                              QStringLiteral(" at ") + meeting_->startLabel));
        if (meeting_->link && !meeting_->link->isEmpty())
            items.push_back(Item::choice(QStringLiteral("Join ") + meeting_->title,
                                         {Action::Kind::JoinMeeting, meeting_->key}));
    } else {
        items.push_back(Item::label(QStringLiteral("No more meetings today")));
    }
    items.push_back(Item::separator());

    items.push_back(Item::choice(QStringLiteral("Quick Capture…"), {Action::Kind::QuickCapture}));
    items.push_back(Item::separator());

    if (!workDay_) {
        items.push_back(Item::choice(QStringLiteral("Clock In"), {Action::Kind::ClockIn}));
    } else if (workDay_->carriedOver) {
        items.push_back(Item::label(QStringLiteral("Still clocked in from an earlier day")));
        items.push_back(Item::choice(QStringLiteral("Clock Out…"), {Action::Kind::ClockOut}));
    } else if (!workDay_->endedAt) {
        items.push_back(Item::label(QStringLiteral("Clocked in since ") + timeLabel_(workDay_->startedAt) +
                                    QStringLiteral(" · ") +
                                    hoursMinutes(secondsBetween(workDay_->startedAt, now))));
        items.push_back(Item::choice(QStringLiteral("Clock Out"), {Action::Kind::ClockOut}));
    } else {
        items.push_back(Item::label(QStringLiteral("Clocked out at ") + timeLabel_(*workDay_->endedAt)));
        items.push_back(Item::choice(QStringLiteral("Clock In"), {Action::Kind::ClockIn}));
    }
    items.push_back(Item::separator());

    items.push_back(Item::choice(QStringLiteral("Open Orvel"), {Action::Kind::OpenOrvel}));
    items.push_back(Item::choice(QStringLiteral("Quit Orvel"), {Action::Kind::Quit}));
    return items;
}

QString CompanionMenuModel::clock(double seconds) {
    const qint64 total = wholeSeconds(seconds);
    if (total >= 3600)
        return QString::asprintf("%lld:%02lld:%02lld", total / 3600, (total / 60) % 60, total % 60);
    return QString::asprintf("%02lld:%02lld", total / 60, total % 60);
}

QString CompanionMenuModel::hoursMinutes(double seconds) {
    const qint64 total = wholeSeconds(seconds);
    return QString::asprintf("%lldh %02lldm", total / 3600, (total / 60) % 60);
}

QString CompanionMenuModel::shortTime(const QDateTime& instant) {
    return QLocale().toString(instant.toLocalTime().time(), QLocale::ShortFormat);
}

} // namespace orvel::host
