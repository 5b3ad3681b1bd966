#include "app/features/projects/project_editor_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/tracked.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/github_client/github_connect.h"
#include "app/core/github_client/github_providers.h"
#include "app/core/jira/jira_connection_fields.h"
#include "app/core/jira/jira_providers.h"
#include "app/core/projects/project_providers.h"
#include "app/core/projects/user_action.h"
#include "app/core/router/router.h"
#include "app/features/projects/projects_log.h"
#include "app/features/projects/projects_screen_model.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QDebug>
#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>

namespace orvel {

namespace {

// This feature's own dialogs, shown on the root navigator.
constexpr const char* projectsModule = "Orvel.Projects";

QCoro::Task<std::optional<bool>> showEditor(std::shared_ptr<RootNavigator> navigator,
                                            QVariantMap properties) {
    const QmlComponentName dialog{QString::fromLatin1(projectsModule),
                                  QString::fromLatin1(projectEditorDialogName)};
    const QVariant result = co_await navigator->show(dialog, std::move(properties));
    if (!result.isValid() || !result.toBool()) co_return std::nullopt;
    co_return true;
}

std::optional<QString> noneWhenEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QString countOf(qint64 count, const char* one, const char* many) {
    return count == 1 ? QString::fromUtf8(one) : QString::number(count) + u' ' + QString::fromUtf8(many);
}

template <typename E> std::optional<E> enumFromName(const QString& name) {
    for (E value : enumValues<E>())
        if (enumName(value) == name) return value;
    return std::nullopt;
}

const QString saveFailed = QStringLiteral("Couldn't save the project. Try again.");
const QString deleteFailed = QStringLiteral("Couldn't delete the project. Try again.");
const QString testFailed = QStringLiteral("Couldn't test the connection.");

} // namespace

QCoro::Task<std::optional<bool>> showCreateProjectDialog(std::shared_ptr<RootNavigator> navigator) {
    return showEditor(std::move(navigator), {});
}

QCoro::Task<std::optional<bool>> showEditProjectDialog(std::shared_ptr<RootNavigator> navigator,
                                                       Project project) {
    return showEditor(std::move(navigator), {{QStringLiteral("project"), QVariant::fromValue(project)}});
}

const QStringList& projectColors() {
    static const QStringList colors{"#2D7DA0", "#6FB1D4", "#3E8E7E", "#4A7B4C", "#6D9755", "#C89B5C",
                                    "#D99E4E", "#C8503C", "#C45B79", "#7A5C8E", "#2A4E6E", "#6E7E8C"};
    return colors;
}

QString deleteProjectTitle(const QString& name) {
    return QStringLiteral("Delete “") + name + QStringLiteral("”?");
}

QString deleteProjectMessage(const ProjectCascade& cascade) {
    QStringList parts;
    if (cascade.taskCount > 0) parts << countOf(cascade.taskCount, "1 task", "tasks");
    if (cascade.noteCount > 0) parts << countOf(cascade.noteCount, "1 note", "notes");
    QString text = parts.isEmpty()
                       ? QStringLiteral("This removes the project.")
                       : QStringLiteral("This also deletes the ") + parts.join(QStringLiteral(" and ")) +
                             QStringLiteral(" in it, along with any tracked work.");
    if (cascade.meetingCount > 0)
        text += u' ' + countOf(cascade.meetingCount, "1 meeting", "meetings") +
                QStringLiteral(" will become unassigned.");
    return text + QStringLiteral(" This can’t be undone.");
}

ProjectEditorModel::ProjectEditorModel(QObject* parent)
    : ViewModel(parent), color_(projectColors().front()) {}

ProjectEditorModel::~ProjectEditorModel() = default;

QVariant ProjectEditorModel::project() const {
    return project_ ? QVariant::fromValue(*project_) : QVariant();
}

void ProjectEditorModel::setProject(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<Project>()) return;
    const Project row = value.value<Project>();
    project_ = row;
    name_ = row.name;
    description_ = row.description.value_or(QString());
    boardUrl_ = row.jiraBoardUrl.value_or(QString());
    prefix_ = row.jiraTicketPrefix.value_or(QString());
    siteUrl_ = row.jiraSiteUrl.value_or(QString());
    email_ = row.jiraEmail.value_or(QString());
    spaceId_ = row.spaceId;
    color_ = row.color.value_or(projectColors().front());
    status_ = row.status;
    role_ = row.role;
    repositoriesLoaded_ = false;
    emit changed();
}

void ProjectEditorModel::bind(ProviderContainer&) {
    watch(allSpacesProvider, [this](const AsyncValue<std::vector<Space>>& value) {
        spaces_ = value.hasValue() ? value.value() : std::vector<Space>{};
        emit changed();
    });
    if (project_)
        runTracked(this, running_, runLoadRepositories(project_->id),
                   QStringLiteral("Reading a project's repositories"));
}

QCoro::Task<void> ProjectEditorModel::runLoadRepositories(QString projectId) {
    QPointer<ProjectEditorModel> self(this);
    const auto projects = container().read(projectsDaoProvider);
    std::optional<std::vector<ProjectGithubRepository>> rows;
    try {
        rows = co_await projects->getGithubRepositoriesForProject(projectId);
    } catch (const std::exception& e) {
        // The list stays unloaded, so a save never overwrites the stored links with a guess.
        qCWarning(lcProjects).noquote() << "Reading a project's repositories failed:" << e.what();
    }
    if (!self) co_return;
    if (rows) {
        repositories_.clear();
        for (const ProjectGithubRepository& row : *rows)
            repositories_.push_back({row.host, row.owner, row.repo, row.url});
        repositoriesLoaded_ = true;
    }
    emit repositoriesSettled();
    emit changed();
}

QString ProjectEditorModel::title() const {
    return editing() ? QStringLiteral("Edit project") : QStringLiteral("New project");
}

QString ProjectEditorModel::submitText() const {
    return editing() ? QStringLiteral("Save") : QStringLiteral("Add project");
}

bool ProjectEditorModel::hasStoredToken() const {
    return project_ && project_->jiraTokenRef && !project_->jiraTokenRef->trimmed().isEmpty();
}

QString ProjectEditorModel::tokenHint() const {
    return hasStoredToken() ? QStringLiteral("Stored — leave blank to keep")
                            : QStringLiteral("Paste your API token");
}

QVariantList ProjectEditorModel::repositories() const {
    QVariantList list;
    for (const GithubRepositoryLinkInput& link : repositories_)
        list.append(
            QVariantMap{{QStringLiteral("key"), link.key()}, {QStringLiteral("label"), link.label()}});
    return list;
}

QVariantList ProjectEditorModel::spaces() const {
    QVariantList list;
    for (const Space& space : spaces_)
        list.append(QVariantMap{{QStringLiteral("id"), space.id},
                                {QStringLiteral("name"), space.name},
                                {QStringLiteral("color"), space.color.value_or(QString())}});
    return list;
}

QString ProjectEditorModel::lockedSpaceName() const {
    if (spaceId_)
        for (const Space& space : spaces_)
            if (space.id == *spaceId_) return space.name;
    return QStringLiteral("No space");
}

QString ProjectEditorModel::status() const {
    return enumName(status_);
}

QString ProjectEditorModel::role() const {
    return enumName(role_);
}

QString ProjectEditorModel::jiraStatus() const {
    if (saveJiraError_) return *saveJiraError_;
    if (!testResult_) return {};
    if (const auto* ok = std::get_if<JiraVerificationSuccess>(&*testResult_))
        return ok->displayName ? QStringLiteral("Connected as ") + *ok->displayName + u'.'
                               : QStringLiteral("Connection works.");
    return std::get<JiraVerificationFailure>(*testResult_).message;
}

bool ProjectEditorModel::jiraStatusIsError() const {
    return saveJiraError_ || (testResult_ && std::holds_alternative<JiraVerificationFailure>(*testResult_));
}

void ProjectEditorModel::edit(QString& field, const QString& text) {
    if (field == text) return;
    field = text;
    emit changed();
}

void ProjectEditorModel::setName(const QString& text) {
    edit(name_, text);
}
void ProjectEditorModel::setDescription(const QString& text) {
    edit(description_, text);
}
void ProjectEditorModel::setBoardUrl(const QString& text) {
    edit(boardUrl_, text);
}
void ProjectEditorModel::setPrefix(const QString& text) {
    edit(prefix_, text);
}
void ProjectEditorModel::setSiteUrl(const QString& text) {
    edit(siteUrl_, text);
}
void ProjectEditorModel::setEmail(const QString& text) {
    edit(email_, text);
}
void ProjectEditorModel::setToken(const QString& text) {
    edit(token_, text);
}
void ProjectEditorModel::setRepoEntry(const QString& text) {
    edit(repoEntry_, text);
}

void ProjectEditorModel::setColor(const QString& color) {
    if (!projectColors().contains(color)) return;
    edit(color_, color);
}

void ProjectEditorModel::setStatus(const QString& status) {
    if (const auto value = enumFromName<ProjectStatus>(status); value && *value != status_) {
        status_ = *value;
        emit changed();
    }
}

void ProjectEditorModel::setRole(const QString& role) {
    if (const auto value = enumFromName<ProjectRole>(role); value && *value != role_) {
        role_ = *value;
        emit changed();
    }
}

void ProjectEditorModel::chooseSpace(const QString& spaceId) {
    if (isDefaultProject()) return;
    spaceId_ = noneWhenEmpty(spaceId);
    emit changed();
}

std::optional<GithubRepositoryLinkInput> ProjectEditorModel::parseRepoEntry(bool* refused) {
    *refused = false;
    const QString text = repoEntry_.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const std::optional<GithubRepositoryLinkInput> link = GithubRepositoryLinkParser::parse(text);
    if (!link) {
        repoError_ = QStringLiteral("Enter a GitHub repo as owner/repo or URL.");
    } else if (std::any_of(repositories_.begin(), repositories_.end(),
                           [&](const GithubRepositoryLinkInput& r) { return r.key() == link->key(); })) {
        repoError_ = link->label() + QStringLiteral(" is already linked.");
    } else {
        return link;
    }
    *refused = true;
    emit changed();
    return std::nullopt;
}

void ProjectEditorModel::commitRepository(const GithubRepositoryLinkInput& link) {
    repositories_.push_back(link);
    repoEntry_.clear();
    repoError_.clear();
    emit changed();
}

void ProjectEditorModel::addRepository() {
    bool refused = false;
    if (const auto link = parseRepoEntry(&refused)) commitRepository(*link);
}

void ProjectEditorModel::removeRepository(const QString& key) {
    const auto gone = std::remove_if(repositories_.begin(), repositories_.end(),
                                     [&](const GithubRepositoryLinkInput& r) { return r.key() == key; });
    if (gone == repositories_.end()) return;
    repositories_.erase(gone, repositories_.end());
    emit changed();
}

QCoro::Task<bool> ProjectEditorModel::linkPendingRepository() {
    QPointer<ProjectEditorModel> self(this);
    bool refused = false;
    const std::optional<GithubRepositoryLinkInput> link = parseRepoEntry(&refused);
    if (refused) co_return false;
    if (!link) co_return true;
    const auto github = container().read(githubConnectionServiceProvider);
    const bool connected = co_await github->hasConnection(link->host);
    if (!self) co_return false;
    if (!connected) {
        const auto navigator = container().read(rootNavigatorKey);
        const auto opener = container().read(githubUrlOpenerProvider);
        const auto login = co_await connectGitHubHost(navigator, github, opener, link->host);
        if (!self || !login) co_return false;
    }
    commitRepository(*link);
    co_return true;
}

QCoro::Task<std::optional<JiraConnectionInput>> ProjectEditorModel::resolveConnection(QString projectId) {
    JiraConnectionInput input{siteUrl_.trimmed(), email_.trimmed(), token_.trimmed(), std::nullopt};
    if (input.siteUrl.isEmpty() && input.email.isEmpty() && input.token.isEmpty()) co_return std::nullopt;
    if (input.token.isEmpty() && editing() && hasStoredToken()) {
        const auto jira = container().read(jiraConnectionServiceProvider);
        const std::optional<JiraCredentials> stored = co_await jira->loadCredentials(projectId);
        input.token = stored ? stored->apiToken : QString();
    }
    for (const std::optional<QString>& problem : {JiraConnectionFields::validateBaseUrl(input.siteUrl),
                                                  JiraConnectionFields::validateEmail(input.email),
                                                  JiraConnectionFields::validateApiToken(input.token)})
        if (problem) {
            input.error = problem;
            break;
        }
    co_return input;
}

void ProjectEditorModel::submit() {
    if (!canSubmit()) return;
    runTracked(this, running_, runSubmit(), QStringLiteral("Saving a project"));
}

QCoro::Task<void> ProjectEditorModel::runSubmit() {
    QPointer<ProjectEditorModel> self(this);
    if (name_.trimmed().isEmpty() || saving_) co_return;
    // Saving is set at once so a second press cannot start a second save while the links settle.
    saving_ = true;
    error_.clear();
    emit changed();
    auto stop = [&] {
        saving_ = false;
        emit changed();
    };
    if (!repositoriesLoaded_ && project_) {
        co_await qCoro(this, &ProjectEditorModel::repositoriesSettled);
        if (!self) co_return;
    }
    bool linked = false;
    try {
        linked = co_await linkPendingRepository();
    } catch (const std::exception& e) {
        qCWarning(lcProjects).noquote() << "Linking a repository failed:" << e.what();
        if (self) repoError_ = QStringLiteral("Couldn't check the GitHub connection. Try again.");
    }
    if (!self) co_return;
    if (!linked) co_return stop();

    saveJiraError_.reset();
    emit changed();
    if (!project_ && !pendingId_) pendingId_ = genId();
    const QString id = project_ ? project_->id : *pendingId_;
    const auto projects = container().read(projectsDaoProvider);
    const auto jira = container().read(jiraConnectionServiceProvider);

    try {
        const std::optional<JiraConnectionInput> connection = co_await resolveConnection(id);
        if (!self) co_return;
        ProjectsCompanion update;
        update.id = id;
        update.spaceId = isDefaultProject() ? project_->spaceId : spaceId_;
        update.name = name_.trimmed();
        update.description = noneWhenEmpty(description_.trimmed());
        update.color = color_;
        update.jiraBoardUrl = noneWhenEmpty(boardUrl_.trimmed());
        update.jiraTicketPrefix = noneWhenEmpty(prefix_.trimmed().toUpper());
        update.status = status_;
        update.role = role_;
        update.updatedAt = QDateTime::currentDateTime();
        if (editing() || created_) {
            co_await projects->updateProject(update);
        } else {
            co_await projects->insertProject(update);
            // A retry after a Jira error updates this row instead of adding another.
            if (self) created_ = true;
        }
        if (!self) co_return;
        if (repositoriesLoaded_) co_await projects->replaceGithubRepositories(id, repositories_);
        if (!self) co_return;
        if (connection && connection->error) {
            saveJiraError_ = connection->error;
            co_return stop();
        }
        if (connection) {
            co_await jira->save(id, connection->siteUrl, connection->email, connection->token);
        } else if (hasStoredToken()) {
            co_await jira->clear(id);
        }
    } catch (const JiraConnectionException& e) {
        if (!self) co_return;
        saveJiraError_ = e.message();
        co_return stop();
    } catch (const std::exception& e) {
        qCWarning(lcProjects).noquote() << "Saving a project failed:" << e.what();
        if (!self) co_return;
        error_ = saveFailed;
        co_return stop();
    }
    if (!self) co_return;
    emit finished();
}

void ProjectEditorModel::testConnection() {
    if (!canTest()) return;
    runTracked(this, running_, runTest(), QStringLiteral("Testing a Jira connection"));
}

QCoro::Task<void> ProjectEditorModel::runTest() {
    QPointer<ProjectEditorModel> self(this);
    const QString id = project_ ? project_->id : pendingId_.value_or(QString());
    testing_ = true;
    emit changed();
    QString token;
    try {
        const std::optional<JiraConnectionInput> connection = co_await resolveConnection(id);
        if (!self) co_return;
        if (!connection) {
            testResult_ =
                JiraVerificationFailure{QStringLiteral("Enter your Jira site, email, and API token first.")};
        } else if (connection->error) {
            testResult_ = JiraVerificationFailure{*connection->error};
        } else {
            token = connection->token;
            const auto jira = container().read(jiraConnectionServiceProvider);
            JiraCredentials credentials{JiraConnectionFields::normalizeBaseUrl(connection->siteUrl),
                                        connection->email, connection->token};
            const JiraVerificationResult result = co_await jira->verify(std::move(credentials));
            if (!self) co_return;
            testResult_ = result;
        }
    } catch (const std::exception& e) {
        QString detail = QString::fromUtf8(e.what());
        // Whatever the error says, the token stays out of the console.
        if (!token.isEmpty()) detail.replace(token, QStringLiteral("[token]"));
        qCWarning(lcProjects).noquote() << "Jira connection test failed:" << detail;
        if (!self) co_return;
        testResult_ = JiraVerificationFailure{testFailed};
    }
    saveJiraError_.reset();
    testing_ = false;
    emit changed();
}

void ProjectEditorModel::requestDelete() {
    if (!canDelete() || saving_ || deleting_) return;
    runTracked(this, running_, runDelete(), QStringLiteral("Deleting a project"));
}

QCoro::Task<void> ProjectEditorModel::runDelete() {
    QPointer<ProjectEditorModel> self(this);
    const QString id = project_->id;
    const auto projects = container().read(projectsDaoProvider);
    const auto jira = container().read(jiraConnectionServiceProvider);
    const auto navigator = container().read(rootNavigatorKey);
    error_.clear();
    emit changed();
    ProjectCascade cascade;
    try {
        cascade = co_await projects->countCascade(id);
    } catch (const std::exception& e) {
        qCWarning(lcProjects).noquote() << "Counting a project's rows failed:" << e.what();
        if (self) {
            error_ = deleteFailed;
            emit changed();
        }
        co_return;
    }
    if (!self) co_return;
    const QmlComponentName dialog{QString::fromLatin1(projectsModule),
                                  QString::fromLatin1(deleteProjectDialogName)};
    QVariantMap properties{{QStringLiteral("title"), deleteProjectTitle(project_->name)},
                           {QStringLiteral("message"), deleteProjectMessage(cascade)}};
    const QVariant confirmed = co_await navigator->show(dialog, std::move(properties));
    if (!self || !confirmed.toBool()) co_return;
    deleting_ = true;
    emit changed();
    try {
        // The project goes first: a failure here keeps both it and its token.
        co_await projects->deleteProject(id);
    } catch (const std::exception& e) {
        qCWarning(lcProjects).noquote() << "Deleting a project failed:" << e.what();
        if (!self) co_return;
        deleting_ = false;
        error_ = deleteFailed;
        emit changed();
        co_return;
    }
    try {
        co_await jira->clear(id);
    } catch (const std::exception& e) {
        qCWarning(lcProjects).noquote() << "Forgetting a deleted project's Jira token failed:" << e.what();
    }
    if (!self) co_return;
    emit finished();
}

} // namespace orvel
