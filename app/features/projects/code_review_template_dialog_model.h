#pragma once

#include "app/core/database/tables/project_github_repositories.h"
#include "app/core/database/tables/projects.h"
#include "app/core/github_client/github_pull_request.h"
#include "app/core/projects/code_review_template.h"
#include "app/core/state/async_value.h"
#include "app/core/state/view_model.h"
#include "app/shared/widgets/pickers/task_project_selector.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace orvel {

// The open pull requests the dialog lists at most, and the line under them when there are more.
inline constexpr int shownPullRequestLimit = 100;
inline const QString morePullRequestsText = QStringLiteral(">100 open pull requests — showing the first 100");

// The code-review dialog: the pull request to review (typed, resolved against the project's repositories
// or picked from their open pull requests), an optional Jira ticket and reference link, and the title,
// which follows those fields until the user types one. Ends with `finished(task)` once the task is made.
class CodeReviewTemplateDialogModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString reviewTarget READ reviewTarget WRITE setReviewTarget NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString jiraText READ jiraText WRITE setJiraText NOTIFY changed)
    Q_PROPERTY(QString referenceText READ referenceText WRITE setReferenceText NOTIFY changed)
    // "loading", "error" or "ready".
    Q_PROPERTY(orvel::TaskCreationProjectsModel::Status projectsStatus READ projectsStatus NOTIFY changed)
    Q_PROPERTY(orvel::TaskProjectListModel* projects READ projects CONSTANT)
    Q_PROPERTY(QString selectedProjectId READ selectedProjectId NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool canResolve READ canResolve NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
    // The GitHub section: whether it shows, its line, the hosts to connect, the resolved pull request
    // ({externalId, title} or null) and the open ones by repository ([{header, options: [{externalId,
    // label, resolved}]}]).
    Q_PROPERTY(bool lookupVisible READ lookupVisible NOTIFY changed)
    Q_PROPERTY(QString lookupMessage READ lookupMessage NOTIFY changed)
    Q_PROPERTY(QStringList missingHosts READ missingHosts NOTIFY changed)
    Q_PROPERTY(QVariant resolvedPullRequest READ resolvedPullRequest NOTIFY changed)
    Q_PROPERTY(QVariantList pullRequestGroups READ pullRequestGroups NOTIFY changed)
    Q_PROPERTY(bool morePullRequests READ morePullRequests NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    explicit CodeReviewTemplateDialogModel(QObject* parent = nullptr);
    ~CodeReviewTemplateDialogModel() override;

    QString reviewTarget() const { return reviewTarget_; }
    QString title() const { return title_; }
    QString jiraText() const { return jiraText_; }
    QString referenceText() const { return referenceText_; }
    TaskCreationProjectsModel::Status projectsStatus() const;
    TaskProjectListModel* projects() const { return projectList_; }
    QString selectedProjectId() const { return selectedProjectId_.value_or(QString()); }
    bool loading() const { return loading_; }
    bool saving() const { return saving_; }
    bool canResolve() const { return selectedProjectId_ && !repositories_.empty() && !loading_; }
    bool canCreate() const { return !reviewTarget_.trimmed().isEmpty() && !saving_; }
    bool lookupVisible() const;
    QString lookupMessage() const;
    QStringList missingHosts() const { return missingHosts_; }
    QVariant resolvedPullRequest() const;
    QVariantList pullRequestGroups() const;
    bool morePullRequests() const { return int(openPullRequests_.size()) > shownPullRequestLimit; }
    QString error() const { return error_; }

    void setReviewTarget(const QString& text);
    void setTitle(const QString& text);
    void setJiraText(const QString& text);
    void setReferenceText(const QString& text);

    // Tapping the selected project again clears the choice.
    Q_INVOKABLE void selectProject(const QString& projectId);
    Q_INVOKABLE void connectHost(const QString& host);
    Q_INVOKABLE void resolveTypedPullRequest();
    // An option of the list, by its external id.
    Q_INVOKABLE void choosePullRequest(const QString& externalId);
    Q_INVOKABLE void submit();

    CodeReviewTemplateInput input() const;
    const std::optional<GitHubPullRequest>& resolved() const { return resolved_; }
    // Something is running (tests wait on it).
    bool isBusy() const { return running_ > 0; }

signals:
    void changed();
    // The new Task.
    void finished(const QVariant& task);

protected:
    void bind(ProviderContainer& container) override;

private:
    std::optional<Project> selectedProject() const;
    QString defaultTitle() const;
    void recomputeResolved();
    void refresh();
    void applyPullRequest(const GitHubPullRequest& pullRequest);
    void clearLookup();
    bool current(int generation) const { return generation == generation_; }
    void lookupFailed(const std::exception_ptr& error);
    QCoro::Task<void> loadPullRequests(QString projectId, int generation);
    QCoro::Task<void> runConnect(QString host);
    QCoro::Task<void> runResolve(GitHubPullRequestRef ref, int generation);
    QCoro::Task<void> runSubmit();

    QString reviewTarget_;
    QString title_ = QStringLiteral("Code review");
    QString jiraText_;
    QString referenceText_;
    bool titleEdited_ = false;

    AsyncValue<std::vector<Project>> projectsValue_ = AsyncValue<std::vector<Project>>::loading();
    TaskProjectListModel* projectList_;
    std::optional<QString> selectedProjectId_;
    std::vector<ProjectGithubRepository> repositories_;
    QStringList missingHosts_;
    std::vector<GitHubPullRequest> openPullRequests_;
    std::optional<GitHubPullRequest> resolved_;
    std::optional<QString> message_;
    bool loading_ = false;
    bool saving_ = false;
    QString error_;
    int generation_ = 0;
    int running_ = 0;
};

} // namespace orvel
