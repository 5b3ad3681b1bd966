#include "app/features/projects/code_review_template_dialog_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/tracked.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/github_client/github_connect.h"
#include "app/core/github_client/github_providers.h"
#include "app/core/router/router.h"
#include "app/core/tasks/task_commands.h"
#include "app/features/projects/projects_log.h"
#include "app/shared/widgets/pickers/task_project_selector.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QPointer>

namespace orvel {

namespace {

const QString lookupFailedText = QStringLiteral("GitHub lookup failed. You can still paste a full URL.");
const QString unresolvedText =
    QStringLiteral("Enter a configured GitHub PR URL, owner/repo#123, or PR number.");
const QString createFailedText = QStringLiteral("Couldn't create the task. Try again.");

// GitHub names are not case-sensitive: a typed reference matches the pull request GitHub answered with.
bool samePullRequest(const GitHubPullRequest& pr, const GitHubPullRequestRef& ref) {
    return pr.host == ref.host && pr.number == ref.number &&
           pr.owner.compare(ref.owner, Qt::CaseInsensitive) == 0 &&
           pr.repo.compare(ref.repo, Qt::CaseInsensitive) == 0;
}

} // namespace

CodeReviewTemplateDialogModel::CodeReviewTemplateDialogModel(QObject* parent)
    : ViewModel(parent), projectList_(new TaskProjectListModel(this)) {}

CodeReviewTemplateDialogModel::~CodeReviewTemplateDialogModel() = default;

void CodeReviewTemplateDialogModel::bind(ProviderContainer&) {
    watch(taskCreationProjectsProvider, [this](const AsyncValue<std::vector<Project>>& value) {
        projectsValue_ = value;
        if (value.hasValue()) projectList_->setProjects(value.value());
        emit changed();
    });
}

TaskCreationProjectsModel::Status CodeReviewTemplateDialogModel::projectsStatus() const {
    return TaskCreationProjectsModel::statusOf(projectsValue_);
}

std::optional<Project> CodeReviewTemplateDialogModel::selectedProject() const {
    if (!selectedProjectId_ || !projectsValue_.hasValue()) return std::nullopt;
    for (const Project& project : projectsValue_.value())
        if (project.id == *selectedProjectId_) return project;
    return std::nullopt;
}

CodeReviewTemplateInput CodeReviewTemplateDialogModel::input() const {
    const std::optional<Project> project = selectedProject();
    return {reviewTarget_,  jiraText_,          project ? project->jiraSiteUrl : std::nullopt,
            referenceText_, selectedProjectId_, resolved_};
}

QString CodeReviewTemplateDialogModel::defaultTitle() const {
    return CodeReviewTemplate::buildDraft(input()).defaultTitle;
}

void CodeReviewTemplateDialogModel::recomputeResolved() {
    const std::optional<GitHubPullRequestRef> ref =
        GitHubPullRequestRef::parse(reviewTarget_.trimmed(), repositories_);
    if (!ref) {
        resolved_.reset();
        return;
    }
    for (const GitHubPullRequest& pr : openPullRequests_) {
        if (samePullRequest(pr, *ref)) {
            resolved_ = pr;
            return;
        }
    }
    if (resolved_ && !samePullRequest(*resolved_, *ref)) resolved_.reset();
}

void CodeReviewTemplateDialogModel::refresh() {
    recomputeResolved();
    if (!titleEdited_) title_ = defaultTitle();
    emit changed();
}

void CodeReviewTemplateDialogModel::setReviewTarget(const QString& text) {
    if (reviewTarget_ == text) return;
    reviewTarget_ = text;
    refresh();
}

void CodeReviewTemplateDialogModel::setJiraText(const QString& text) {
    if (jiraText_ == text) return;
    jiraText_ = text;
    refresh();
}

void CodeReviewTemplateDialogModel::setReferenceText(const QString& text) {
    if (referenceText_ == text) return;
    referenceText_ = text;
    emit changed();
}

void CodeReviewTemplateDialogModel::setTitle(const QString& text) {
    if (title_ == text) return;
    title_ = text;
    // Once the user's title differs from what the fields suggest, it is theirs for good.
    if (text != defaultTitle()) titleEdited_ = true;
    emit changed();
}

void CodeReviewTemplateDialogModel::clearLookup() {
    repositories_.clear();
    missingHosts_.clear();
    openPullRequests_.clear();
    resolved_.reset();
    message_.reset();
}

void CodeReviewTemplateDialogModel::selectProject(const QString& projectId) {
    if (saving_) return;
    const std::optional<QString> next = projectId.isEmpty() || selectedProjectId_ == projectId
                                            ? std::nullopt
                                            : std::optional<QString>(projectId);
    selectedProjectId_ = next;
    ++generation_;
    clearLookup();
    loading_ = next.has_value();
    refresh();
    if (next)
        runTracked(this, running_, loadPullRequests(*next, generation_),
                   QStringLiteral("Listing a project's pull requests"));
}

void CodeReviewTemplateDialogModel::lookupFailed(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const GitHubPullRequestLookupException& e) {
        message_ = e.message();
    } catch (const std::exception& e) {
        qCWarning(lcProjects).noquote() << "Looking up pull requests failed:" << e.what();
        message_ = lookupFailedText;
    }
    loading_ = false;
    emit changed();
}

QCoro::Task<void> CodeReviewTemplateDialogModel::loadPullRequests(QString projectId, int generation) {
    QPointer<CodeReviewTemplateDialogModel> self(this);
    const auto projects = container().read(projectsDaoProvider);
    const auto connections = container().read(githubConnectionServiceProvider);
    const auto lookup = container().read(githubPullRequestLookupServiceProvider);
    std::exception_ptr failure;
    try {
        const std::vector<ProjectGithubRepository> repositories =
            co_await projects->getGithubRepositoriesForProject(projectId);
        if (!self || !current(generation)) co_return;
        if (repositories.empty()) {
            repositories_.clear();
            missingHosts_.clear();
            loading_ = false;
            emit changed();
            co_return;
        }
        QStringList hosts;
        for (const ProjectGithubRepository& repository : repositories)
            if (!hosts.contains(repository.host)) hosts << repository.host;
        QStringList missing;
        for (const QString& host : hosts) {
            const bool connected = co_await connections->hasConnection(host);
            if (!self || !current(generation)) co_return;
            if (!connected) missing << host;
        }
        repositories_ = repositories;
        missingHosts_ = missing;
        if (!missing.isEmpty()) {
            openPullRequests_.clear();
            loading_ = false;
            message_.reset();
            emit changed();
            co_return;
        }
        emit changed();
        std::vector<GitHubPullRequest> open = co_await lookup->listOpenPullRequests(repositories);
        if (!self || !current(generation)) co_return;
        openPullRequests_ = std::move(open);
        loading_ = false;
        message_.reset();
        refresh();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self && current(generation)) lookupFailed(failure);
}

void CodeReviewTemplateDialogModel::connectHost(const QString& host) {
    if (saving_) return;
    runTracked(this, running_, runConnect(host), QStringLiteral("Connecting a GitHub host"));
}

QCoro::Task<void> CodeReviewTemplateDialogModel::runConnect(QString host) {
    QPointer<CodeReviewTemplateDialogModel> self(this);
    const auto login = co_await connectGitHubHost(container().read(rootNavigatorKey),
                                                  container().read(githubConnectionServiceProvider),
                                                  container().read(githubUrlOpenerProvider), host);
    if (!login || !self || !selectedProjectId_) co_return;
    ++generation_;
    loading_ = true;
    message_.reset();
    emit changed();
    co_await loadPullRequests(*selectedProjectId_, generation_);
}

void CodeReviewTemplateDialogModel::resolveTypedPullRequest() {
    if (!canResolve()) return;
    const std::optional<GitHubPullRequestRef> ref =
        GitHubPullRequestRef::parse(reviewTarget_.trimmed(), repositories_);
    if (!ref) {
        message_ = unresolvedText;
        resolved_.reset();
        refresh();
        return;
    }
    ++generation_;
    loading_ = true;
    message_.reset();
    emit changed();
    runTracked(this, running_, runResolve(*ref, generation_), QStringLiteral("Resolving a pull request"));
}

QCoro::Task<void> CodeReviewTemplateDialogModel::runResolve(GitHubPullRequestRef ref, int generation) {
    QPointer<CodeReviewTemplateDialogModel> self(this);
    const auto lookup = container().read(githubPullRequestLookupServiceProvider);
    std::exception_ptr failure;
    try {
        const GitHubPullRequest pr = co_await lookup->fetchPullRequest(ref);
        if (!self || !current(generation)) co_return;
        loading_ = false;
        applyPullRequest(pr);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self && current(generation)) lookupFailed(failure);
}

void CodeReviewTemplateDialogModel::applyPullRequest(const GitHubPullRequest& pullRequest) {
    resolved_ = pullRequest;
    reviewTarget_ = pullRequest.url;
    refresh();
}

void CodeReviewTemplateDialogModel::choosePullRequest(const QString& externalId) {
    if (saving_) return;
    for (const GitHubPullRequest& pr : openPullRequests_)
        if (pr.externalId() == externalId) return applyPullRequest(pr);
}

bool CodeReviewTemplateDialogModel::lookupVisible() const {
    return loading_ || !lookupMessage().isEmpty() || !missingHosts_.isEmpty() || !openPullRequests_.empty() ||
           resolved_.has_value();
}

QString CodeReviewTemplateDialogModel::lookupMessage() const {
    if (loading_) return {};
    if (message_) return *message_;
    if (!selectedProjectId_) return {};
    if (repositories_.empty())
        return QStringLiteral("This project has no GitHub repositories. Paste a full PR URL to continue.");
    if (!missingHosts_.isEmpty()) return QStringLiteral("Sign in to load pull requests for this project:");
    if (openPullRequests_.empty() && !resolved_)
        return QStringLiteral(
            "No open pull requests found for this project. Paste a full PR URL to continue.");
    return {};
}

QVariant CodeReviewTemplateDialogModel::resolvedPullRequest() const {
    if (!resolved_) return {};
    return QVariantMap{{QStringLiteral("externalId"), resolved_->externalId()},
                       {QStringLiteral("title"), resolved_->title}};
}

QVariantList CodeReviewTemplateDialogModel::pullRequestGroups() const {
    QVariantList groups;
    QStringList headers;
    std::vector<QVariantList> options;
    const size_t shown = std::min(openPullRequests_.size(), size_t(shownPullRequestLimit));
    for (size_t i = 0; i < shown; ++i) {
        const GitHubPullRequest& pr = openPullRequests_[i];
        const QString header = pr.owner + u'/' + pr.repo;
        qsizetype at = headers.indexOf(header);
        if (at < 0) {
            headers << header;
            options.emplace_back();
            at = headers.size() - 1;
        }
        const bool isResolved =
            resolved_ && resolved_->externalId() == pr.externalId() && resolved_->host == pr.host;
        options[size_t(at)].append(QVariantMap{{QStringLiteral("externalId"), pr.externalId()},
                                               {QStringLiteral("label"), pr.label()},
                                               {QStringLiteral("resolved"), isResolved}});
    }
    for (qsizetype i = 0; i < headers.size(); ++i)
        groups.append(QVariantMap{{QStringLiteral("header"), headers[i]},
                                  {QStringLiteral("options"), options[size_t(i)]}});
    return groups;
}

void CodeReviewTemplateDialogModel::submit() {
    if (!canCreate()) return;
    saving_ = true;
    error_.clear();
    emit changed();
    runTracked(this, running_, runSubmit(), QStringLiteral("Creating a code-review task"));
}

QCoro::Task<void> CodeReviewTemplateDialogModel::runSubmit() {
    QPointer<CodeReviewTemplateDialogModel> self(this);
    const auto tasks = container().read(tasksDaoProvider);
    const auto commands = container().read(taskCommandsProvider);
    std::optional<Task> task;
    try {
        task = co_await CodeReviewTemplate::createTask(commands, tasks, input(), title_);
    } catch (const std::exception& e) {
        qCWarning(lcProjects).noquote() << "Creating a code-review task failed:" << e.what();
    }
    if (!self) co_return;
    if (!task) {
        // Nothing was written: the fields stay as typed for another try.
        saving_ = false;
        error_ = createFailedText;
        emit changed();
        co_return;
    }
    emit finished(QVariant::fromValue(*task));
}

} // namespace orvel
