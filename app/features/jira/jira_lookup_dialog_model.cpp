#include "app/features/jira/jira_lookup_dialog_model.h"

#include "app/core/async/detached.h"
#include "app/core/jira/jira_lookup_dialog.h"
#include "app/core/jira/jira_providers.h"
#include "app/core/jira/jira_ticket.h"
#include "app/core/jira/jira_ticket_ref.h"
#include "app/core/state/clock.h"
#include "app/core/time/local_day.h"
#include "app/features/jira/jira_importer_provider.h"

#include <QDebug>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

namespace orvel {

namespace {
Q_LOGGING_CATEGORY(lcJira, "orvel.jira")
} // namespace

const StreamProvider<std::vector<Project>> jiraDialogProjectsProvider{
    "jiraDialogProjectsProvider", [](Ref& ref) { return ref.watch(projectsDaoProvider)->watchAllProjects(); },
    Lifetime::autoDispose};

namespace {

bool present(const std::optional<QString>& text) {
    return text && !text->trimmed().isEmpty();
}

std::optional<QString> trimmedOrNone(const std::optional<QString>& text) {
    return present(text) ? std::optional<QString>(text->trimmed()) : std::nullopt;
}

} // namespace

bool hasJiraConnection(const Project& project) {
    return present(project.jiraSiteUrl) && present(project.jiraEmail) && present(project.jiraTokenRef);
}

std::vector<Project> jiraDialogProjects(const std::vector<Project>& projects,
                                        const std::optional<QString>& chosenId) {
    std::vector<Project> offered;
    for (const Project& project : projects)
        if (hasJiraConnection(project) && (project.status == ProjectStatus::active || project.id == chosenId))
            offered.push_back(project);
    return offered;
}

bool defaultJiraReassign(const JiraIssue& issue, bool alreadyImported, const std::optional<JiraUser>& user) {
    if (alreadyImported || !user) return false;
    if (issue.assignedTo(user->accountId)) return false;
    return !issue.assigneeAccountId && !issue.assigneeName;
}

// ---- Lists ------------------------------------------------------------------------------------------

JiraProjectListModel::JiraProjectListModel(QObject* parent)
    : RowListModel({{"projectId", [](const Project& p) { return QVariant(p.id); }},
                    {"name", [](const Project& p) { return QVariant(p.name); }},
                    {"projectColor", [](const Project& p) { return QVariant(p.color.value_or(QString())); }}},
                   parent, /*displayRole*/ 1) {}

JiraTicketListModel::JiraTicketListModel(QObject* parent)
    : RowListModel({{"ticketKey", [](const JiraPickerIssue& e) { return QVariant(e.issue.key); }},
                    {"summary", [](const JiraPickerIssue& e) { return QVariant(e.issue.summary); }},
                    {"assignedToMe", [](const JiraPickerIssue& e) { return QVariant(e.assignedToMe); }}},
                   parent, /*displayRole*/ 1) {}

// ---- The dialog -------------------------------------------------------------------------------------

JiraLookupDialogModel::JiraLookupDialogModel(QObject* parent)
    : ViewModel(parent), projects_(new JiraProjectListModel(this)), tickets_(new JiraTicketListModel(this)) {}

JiraLookupDialogModel::~JiraLookupDialogModel() = default;

void JiraLookupDialogModel::bind(ProviderContainer&) {
    watch(jiraDialogProjectsProvider, [this](const AsyncValue<std::vector<Project>>& projects) {
        allProjects_ = projects.valueOr({});
        refresh();
    });
}

std::optional<Project> JiraLookupDialogModel::chosenProject() const {
    if (!projectId_) return std::nullopt;
    for (const Project& project : projects_->projects())
        if (project.id == *projectId_) return project;
    return std::nullopt;
}

std::optional<QString> JiraLookupDialogModel::chosenPrefix() const {
    const auto project = chosenProject();
    return project ? trimmedOrNone(project->jiraTicketPrefix) : std::nullopt;
}

std::optional<JiraUser> JiraLookupDialogModel::currentUser() const {
    if (!ticketKey_ || !ticketData_.hasValue() || ticketData_.isLoading()) return std::nullopt;
    return ticketData_.value().currentUser;
}

// Brings the lists and the ticket subscription in line with the projects and the choice.
void JiraLookupDialogModel::refresh() {
    projects_->setProjects(jiraDialogProjects(allProjects_, projectId_));
    watchTickets();
    emit stateChanged();
}

void JiraLookupDialogModel::watchTickets() {
    std::optional<std::pair<QString, QString>> key;
    if (const auto project = chosenProject(); project && chosenPrefix())
        key = std::pair(project->id, *chosenPrefix());
    if (key == ticketKey_) return;
    ticketKey_ = key;
    ticketSubscription_ = Subscription();
    ticketData_ = AsyncValue<JiraProjectImportData>::loading();
    tickets_->setIssues({});
    if (!key) return;
    ticketSubscription_ = container().listen(
        projectImportIssuesProvider(*key),
        [this](const AsyncValue<JiraProjectImportData>& data) {
            ticketData_ = data;
            tickets_->setIssues(data.hasValue() && !data.hasError() ? data.value().issues
                                                                    : std::vector<JiraPickerIssue>{});
            emit stateChanged();
        },
        ListenOptions{.fireImmediately = true});
}

int JiraLookupDialogModel::projectIndex() const {
    if (!projectId_) return -1;
    const auto& offered = projects_->projects();
    for (std::size_t i = 0; i < offered.size(); ++i)
        if (offered[i].id == *projectId_) return int(i);
    return -1;
}

QString JiraLookupDialogModel::notice() const {
    if (connected()) return {};
    if (projects_->count() == 0)
        return QStringLiteral("No projects are connected to Jira yet. Add a Jira connection in a project's "
                              "settings to import its tickets.");
    return QStringLiteral("Choose a project to import its tickets.");
}

QString JiraLookupDialogModel::boardUrl() const {
    const auto project = chosenProject();
    return project ? trimmedOrNone(project->jiraBoardUrl).value_or(QString()) : QString();
}

QString JiraLookupDialogModel::prefix() const {
    return chosenPrefix().value_or(QString());
}

QString JiraLookupDialogModel::guidanceExample() const {
    const QString board = boardUrl();
    return JiraTicketEntryGuidance::forProject(board.isEmpty() ? std::nullopt : std::optional(board),
                                               chosenPrefix())
        .example;
}

QString JiraLookupDialogModel::guidanceMessage() const {
    const QString board = boardUrl();
    return JiraTicketEntryGuidance::forProject(board.isEmpty() ? std::nullopt : std::optional(board),
                                               chosenPrefix())
        .message;
}

JiraLookupDialogModel::TicketsState JiraLookupDialogModel::ticketsState() const {
    if (!ticketKey_ || !connected()) return Hidden;
    if (ticketData_.isLoading()) return Loading;
    if (ticketData_.hasError()) return Failed;
    return tickets_->count() == 0 ? Empty : Ready;
}

QString JiraLookupDialogModel::ticketsText() const {
    const TicketsState state = ticketsState();
    if (state == Loading) return QStringLiteral("Loading %1 tickets…").arg(prefix());
    if (state == Failed) return QStringLiteral("Couldn't load %1 tickets — enter one below.").arg(prefix());
    if (state == Empty) return QStringLiteral("No To Do tickets in %1.").arg(prefix());
    return {};
}

int JiraLookupDialogModel::selectedTicketIndex() const {
    if (!selectedKey_) return -1;
    const auto& issues = tickets_->issues();
    for (std::size_t i = 0; i < issues.size(); ++i)
        if (issues[i].issue.key == *selectedKey_) return int(i);
    return -1;
}

QString JiraLookupDialogModel::issueKey() const {
    return issue_ ? issue_->key : QString();
}

QString JiraLookupDialogModel::issueSummary() const {
    return issue_ ? issue_->summary : QString();
}

QString JiraLookupDialogModel::issueType() const {
    return issue_ ? issue_->issueType.value_or(QString()) : QString();
}

QString JiraLookupDialogModel::issueStatus() const {
    return issue_ ? issue_->status.value_or(QString()) : QString();
}

QString JiraLookupDialogModel::assigneeText() const {
    if (!issue_) return {};
    return issue_->assigneeName ? QStringLiteral("Assignee: ") + *issue_->assigneeName
                                : QStringLiteral("Unassigned");
}

bool JiraLookupDialogModel::showAssignOption() const {
    const auto user = currentUser();
    return issue_ && !existingTask_ && user && !issue_->assignedTo(user->accountId);
}

QString JiraLookupDialogModel::assignOptionText() const {
    if (!issue_) return {};
    const bool hasAssignee = issue_->assigneeName || issue_->assigneeAccountId;
    return hasAssignee ? QStringLiteral("Reassign this ticket to me in Jira")
                       : QStringLiteral("Assign this ticket to me in Jira");
}

bool JiraLookupDialogModel::canLookUp() const {
    return JiraTicketRef::parse(query_).has_value() && !loading_ && !confirming_;
}

QString JiraLookupDialogModel::primaryText() const {
    if (!issue_) return QStringLiteral("Look up");
    return existingTask_ ? QStringLiteral("Open existing task") : QStringLiteral("Create task");
}

bool JiraLookupDialogModel::primaryEnabled() const {
    return issue_ ? !confirming_ : canLookUp();
}

bool JiraLookupDialogModel::primaryBusy() const {
    return issue_ ? confirming_ : loading_;
}

void JiraLookupDialogModel::setQuery(const QString& text) {
    if (text == query_) return;
    query_ = text;
    // A new key or link makes the preview, its error and the list's choice stale.
    if (issue_ || existingTask_ || error_) {
        issue_.reset();
        existingTask_.reset();
        error_.reset();
        selectedKey_.reset();
        reassign_ = false;
    }
    emit stateChanged();
}

void JiraLookupDialogModel::setReassign(bool value) {
    if (value == reassign_ || confirming_) return;
    reassign_ = value;
    emit stateChanged();
}

void JiraLookupDialogModel::chooseProject(const QString& projectId) {
    if (projectId_ == projectId) return;
    projectId_ = projectId;
    issue_.reset();
    existingTask_.reset();
    error_.reset();
    selectedKey_.reset();
    reassign_ = false;
    refresh();
}

void JiraLookupDialogModel::chooseProjectAt(int index) {
    const auto& offered = projects_->projects();
    if (index < 0 || std::size_t(index) >= offered.size()) return;
    chooseProject(offered[std::size_t(index)].id);
}

void JiraLookupDialogModel::lookUp() {
    const std::optional<JiraTicketRef> ticket = JiraTicketRef::parse(query_);
    if (!ticket || !projectId_ || loading_) return;
    runDetached(runLookUp(*ticket, *projectId_), QStringLiteral("Looking up a Jira ticket"));
}

void JiraLookupDialogModel::selectTicket(int index) {
    const auto& issues = tickets_->issues();
    if (confirming_ || index < 0 || std::size_t(index) >= issues.size()) return;
    runDetached(runSelect(issues[std::size_t(index)].issue), QStringLiteral("Picking a Jira ticket"));
}

void JiraLookupDialogModel::confirm() {
    if (!issue_ || confirming_ || !projectId_) return;
    runDetached(runConfirm(*issue_, *projectId_), QStringLiteral("Importing a Jira ticket"));
}

void JiraLookupDialogModel::primary() {
    if (issue_)
        confirm();
    else if (canLookUp())
        lookUp();
}

void JiraLookupDialogModel::openBoard() const {
    const QUrl url(boardUrl());
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https") QDesktopServices::openUrl(url);
}

// Every step after an await first checks that the dialog is still there.
QCoro::Task<void> JiraLookupDialogModel::runLookUp(JiraTicketRef ticket, QString projectId) {
    QPointer<JiraLookupDialogModel> self(this);
    const auto lookup = container().read(jiraTicketLookupServiceProvider);
    const auto tasks = container().read(tasksDaoProvider);
    loading_ = true;
    error_.reset();
    issue_.reset();
    existingTask_.reset();
    emit stateChanged();

    std::optional<JiraIssue> issue;
    std::optional<Task> existing;
    std::optional<QString> failure;
    try {
        issue = co_await lookup->fetch(projectId, ticket);
        existing = co_await tasks->findTaskByExternalLink(issue->key, issue->url);
    } catch (const JiraLookupException& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        qCWarning(lcJira).noquote() << "Looking up a Jira ticket failed:" << e.what();
        failure = QStringLiteral("Something went wrong looking up the ticket.");
    }
    if (!self) co_return;
    if (failure) {
        error_ = failure;
    } else {
        issue_ = issue;
        existingTask_ = existing;
        reassign_ = defaultJiraReassign(*issue, existing.has_value(), currentUser());
    }
    loading_ = false;
    emit stateChanged();
}

QCoro::Task<void> JiraLookupDialogModel::runSelect(JiraIssue issue) {
    QPointer<JiraLookupDialogModel> self(this);
    const auto tasks = container().read(tasksDaoProvider);
    loading_ = true;
    error_.reset();
    emit stateChanged();

    std::optional<Task> existing;
    bool found = false;
    try {
        existing = co_await tasks->findTaskByExternalLink(issue.key, issue.url);
        found = true;
    } catch (const std::exception& e) {
        qCWarning(lcJira).noquote() << "Picking a Jira ticket failed:" << e.what();
    }
    if (!self) co_return;
    if (found) {
        issue_ = issue;
        existingTask_ = existing;
        selectedKey_ = issue.key;
        reassign_ = defaultJiraReassign(issue, existing.has_value(), currentUser());
    } else {
        error_ = QStringLiteral("Something went wrong looking up the ticket.");
    }
    loading_ = false;
    emit stateChanged();
}

QCoro::Task<void> JiraLookupDialogModel::runConfirm(JiraIssue issue, QString projectId) {
    QPointer<JiraLookupDialogModel> self(this);
    const auto lookup = container().read(jiraTicketLookupServiceProvider);
    const auto importer = container().read(jiraTaskImporterProvider);
    const std::optional<JiraUser> user = currentUser();
    const bool assign = user && !existingTask_ && reassign_ && !issue.assignedTo(user->accountId);
    confirming_ = true;
    error_.reset();
    emit stateChanged();

    std::optional<QString> failure;
    if (assign) {
        try {
            co_await lookup->assignIssue(projectId, issue.key, user->accountId);
            issue = issue.assignedToUser(*user);
        } catch (const JiraLookupException& e) {
            failure = e.message();
        } catch (const std::exception& e) {
            qCWarning(lcJira).noquote() << "Assigning a Jira ticket failed:" << e.what();
            failure = QStringLiteral("Couldn't reassign the ticket in Jira.");
        }
        if (!self) co_return;
        if (failure) {
            confirming_ = false;
            error_ = failure;
            emit stateChanged();
            co_return;
        }
        issue_ = issue;
    }

    std::optional<JiraImportResult> result;
    try {
        // The planner's day: the local calendar day of the replaceable clock.
        result = co_await importer->importIssue(issue, projectId, localDayOf(clockNow()));
    } catch (const std::exception& e) {
        qCWarning(lcJira).noquote() << "Importing a Jira ticket failed:" << e.what();
    }
    if (!self) co_return;
    if (!result) {
        // Leaves the dialog usable (and the ticket's assignment done) instead of busy for good.
        confirming_ = false;
        error_ = QStringLiteral("Couldn't create the task. Try again.");
        emit stateChanged();
        co_return;
    }
    const bool created = std::holds_alternative<JiraTaskCreated>(*result);
    emit finished(jiraImportResult(importedTask(*result).id, created, issue.key, assign));
}

} // namespace orvel
