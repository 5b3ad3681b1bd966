#include "app/features/projects/review_inbox_dialog_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/tracked.h"
#include "app/core/database/daos/github_connections_dao.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/github_client/github_providers.h"
#include "app/core/schedule/day_capacity.h"
#include "app/core/tasks/task_commands.h"
#include "app/core/time/current_time.h"
#include "app/core/time/day_text.h"
#include "app/core/time/local_day.h"
#include "app/features/projects/projects_log.h"
#include "app/shared/widgets/pickers/date_picker.h"

#include <QDebug>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>

namespace orvel {

namespace {

const QString loadFailedText = QStringLiteral("Couldn't load your review requests. Try again.");
const QString queueFailedText = QStringLiteral("Couldn't queue those reviews. Try again.");
const QString separator = QStringLiteral("  ·  ");
constexpr int pickerDays = 365;

} // namespace

QString reviewEntryDetail(const ReviewInboxEntry& entry) {
    QStringList parts{entry.pullRequest.externalId()};
    if (!entry.pullRequest.author.isEmpty()) parts << entry.pullRequest.author;
    if (entry.existingTask) {
        const auto& scheduled = entry.existingTask->scheduledDate;
        parts << (scheduled ? QStringLiteral("Queued ") +
                                  QLocale(QLocale::English, QLocale::UnitedStates)
                                      .toString(localDate(*scheduled), QStringLiteral("MMM d"))
                            : QStringLiteral("In backlog"));
    }
    return parts.join(separator);
}

QString reviewPicksSummary(const std::vector<ReviewPick>& picks) {
    if (picks.empty()) return QStringLiteral("Pick the reviews to queue");
    int total = 0;
    for (const ReviewPick& pick : picks)
        total += pick.minutes;
    const QString count =
        picks.size() == 1 ? QStringLiteral("1 review") : QStringLiteral("%1 reviews").arg(picks.size());
    return count + separator + formatCapacityMinutes(total);
}

QDateTime nextCalendarDay(const QDateTime& day) {
    return localMidnight(localDate(day).addDays(1));
}

QString reviewDayLabel(const QDateTime& day, const QDateTime& today) {
    const QDate date = localDate(day);
    const QDate first = localDate(today);
    if (date == first) return QStringLiteral("today");
    if (date == first.addDays(1)) return QStringLiteral("tomorrow");
    return formatShortDay(date);
}

ReviewInboxEntryListModel::ReviewInboxEntryListModel(QObject* parent)
    : RowListModel<ReviewInboxRow>(
          {
              {"url", [](const ReviewInboxRow& r) { return r.entry.pullRequest.url; }},
              {"externalId", [](const ReviewInboxRow& r) { return r.entry.pullRequest.externalId(); }},
              {"title", [](const ReviewInboxRow& r) { return r.entry.pullRequest.title; }},
              {"detail", [](const ReviewInboxRow& r) { return reviewEntryDetail(r.entry); }},
              {"hasProject", [](const ReviewInboxRow& r) { return r.entry.projectId.has_value(); }},
              {"estimate", [](const ReviewInboxRow& r) { return r.estimate; }},
              {"picked", [](const ReviewInboxRow& r) { return r.picked; }},
          },
          parent) {}

ReviewInboxDialogModel::ReviewInboxDialogModel(QObject* parent)
    : ViewModel(parent), list_(new ReviewInboxEntryListModel(this)) {}

ReviewInboxDialogModel::~ReviewInboxDialogModel() = default;

void ReviewInboxDialogModel::bind(ProviderContainer&) {
    watch(currentDayProvider, [this](const QDateTime& today) {
        today_ = today;
        if (!targetDay_.isValid() || targetDay_ < today_) targetDay_ = today_;
        emit changed();
    });
    refresh();
}

QVariantList ReviewInboxDialogModel::estimateChoices() const {
    QVariantList choices;
    for (const int minutes : ReviewInbox::estimateChoices)
        choices.append(QVariantMap{{QStringLiteral("minutes"), minutes},
                                   {QStringLiteral("label"), formatCapacityMinutes(minutes)}});
    return choices;
}

std::vector<ReviewPick> ReviewInboxDialogModel::picks() const {
    std::vector<ReviewPick> picks;
    for (const ReviewInboxEntry& entry : entries_) {
        const QString& url = entry.pullRequest.url;
        if (picked_.contains(url))
            picks.push_back({entry, estimates_.value(url, ReviewInbox::defaultEstimate(entry))});
    }
    return picks;
}

QString ReviewInboxDialogModel::queueText() const {
    if (submitting_) return QStringLiteral("Queuing...");
    return QStringLiteral("Queue for ") + reviewDayLabel(targetDay_, today_);
}

QString ReviewInboxDialogModel::dayChoice() const {
    if (!today_.isValid() || targetDay_ == today_) return QStringLiteral("today");
    if (targetDay_ == nextCalendarDay(today_)) return QStringLiteral("tomorrow");
    return QStringLiteral("other");
}

QString ReviewInboxDialogModel::pickDayText() const {
    if (dayChoice() != u"other") return QStringLiteral("Pick a day…");
    return formatShortDay(localDate(targetDay_));
}

QString ReviewInboxDialogModel::targetDayText() const {
    return isoDay(localDate(targetDay_));
}

QString ReviewInboxDialogModel::firstDayText() const {
    return isoDay(localDate(today_));
}

QString ReviewInboxDialogModel::lastDayText() const {
    return isoDay(localDate(today_).addDays(pickerDays));
}

void ReviewInboxDialogModel::refresh() {
    if (submitting_) return;
    state_ = Loading;
    loadError_.clear();
    emit changed();
    runTracked(this, running_, runLoad(++generation_), QStringLiteral("Loading the review inbox"));
}

QCoro::Task<void> ReviewInboxDialogModel::runLoad(int generation) {
    QPointer<ReviewInboxDialogModel> self(this);
    const auto connectionsDao = container().read(githubConnectionsDaoProvider);
    const auto reviews = container().read(githubReviewRequestServiceProvider);
    const auto projects = container().read(projectsDaoProvider);
    const auto tasks = container().read(tasksDaoProvider);
    bool failed = false;
    try {
        const std::vector<GithubConnection> connections = co_await connectionsDao->getConnections();
        if (!self || generation != generation_) co_return;
        if (connections.empty()) {
            state_ = NotConnected;
            emit changed();
            co_return;
        }
        QStringList hosts;
        for (const GithubConnection& connection : connections)
            if (!hosts.contains(connection.host)) hosts << connection.host;
        const GitHubReviewRequests result = co_await reviews->listReviewRequests(hosts);
        std::vector<ReviewInboxEntry> entries =
            co_await ReviewInbox::entriesFor(projects, result.pullRequests, tasks);
        if (!self || generation != generation_) co_return;

        // Hosts in connection order, then any other the service named.
        QStringList failedHosts;
        for (const QString& host : hosts)
            if (result.errorsByHost.contains(host)) failedHosts << host;
        for (auto it = result.errorsByHost.cbegin(); it != result.errorsByHost.cend(); ++it)
            if (!failedHosts.contains(it.key())) failedHosts << it.key();
        hostErrors_.clear();
        for (const QString& host : failedHosts)
            hostErrors_ << host + QStringLiteral(": ") + result.errorsByHost.value(host);

        entries_ = std::move(entries);
        estimates_.clear();
        picked_.clear();
        for (const ReviewInboxEntry& entry : entries_) {
            estimates_.insert(entry.pullRequest.url, ReviewInbox::defaultEstimate(entry));
            // A review already tracked by a task is picked only on purpose: queuing moves that task.
            if (!entry.existingTask) picked_.insert(entry.pullRequest.url);
        }
        publish();
        state_ = Ready;
        emit changed();
    } catch (const std::exception& e) {
        qCWarning(lcProjects).noquote() << "Loading the review inbox failed:" << e.what();
        failed = true;
    }
    if (failed && self && generation == generation_) {
        state_ = Error;
        loadError_ = loadFailedText;
        emit changed();
    }
}

int ReviewInboxDialogModel::rowOf(const QString& url) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].pullRequest.url == url) return int(i);
    return -1;
}

// A pick or an estimate changes its row in place, so the list keeps its place and the focus.
void ReviewInboxDialogModel::publish() {
    std::vector<ReviewInboxRow> rows;
    for (const ReviewInboxEntry& entry : entries_) {
        const QString& url = entry.pullRequest.url;
        rows.push_back(
            {entry, estimates_.value(url, ReviewInbox::defaultEstimate(entry)), picked_.contains(url)});
    }
    list_->setRows(std::move(rows), &ReviewInboxRow::estimate, &ReviewInboxRow::picked);
}

void ReviewInboxDialogModel::setPicked(const QString& url, bool picked) {
    const int row = rowOf(url);
    if (row < 0 || submitting_) return;
    if (picked)
        picked_.insert(url);
    else
        picked_.remove(url);
    publish();
    emit changed();
}

void ReviewInboxDialogModel::setEstimate(const QString& url, int minutes) {
    const int row = rowOf(url);
    if (row < 0 || submitting_ || minutes <= 0) return;
    estimates_.insert(url, minutes);
    picked_.insert(url);
    publish();
    emit changed();
}

void ReviewInboxDialogModel::chooseToday() {
    targetDay_ = today_;
    emit changed();
}

void ReviewInboxDialogModel::chooseTomorrow() {
    targetDay_ = nextCalendarDay(today_);
    emit changed();
}

void ReviewInboxDialogModel::pickDay(const QString& day) {
    const QDate date = dayFromIso(day);
    const QDate first = localDate(today_);
    if (!date.isValid() || date < first || date > first.addDays(pickerDays)) return;
    targetDay_ = localMidnight(date);
    emit changed();
}

void ReviewInboxDialogModel::queue() {
    std::vector<ReviewPick> chosen = picks();
    if (chosen.empty() || submitting_) return;
    submitting_ = true;
    emit changed();
    runTracked(this, running_, runQueue(std::move(chosen)), QStringLiteral("Queuing reviews"));
}

QCoro::Task<void> ReviewInboxDialogModel::runQueue(std::vector<ReviewPick> picks) {
    QPointer<ReviewInboxDialogModel> self(this);
    const auto tasks = container().read(tasksDaoProvider);
    const auto commands = container().read(taskCommandsProvider);
    std::optional<std::vector<Task>> queued;
    try {
        queued = co_await ReviewInbox::queue(targetDay_, std::move(picks), commands, tasks);
    } catch (const std::exception& e) {
        qCWarning(lcProjects).noquote() << "Queuing reviews failed:" << e.what();
    }
    if (!self) co_return;
    if (!queued) {
        submitting_ = false;
        emit changed();
        emit queueFailed(queueFailedText);
        co_return;
    }
    emit finished(QVariant::fromValue(*queued));
}

} // namespace orvel
