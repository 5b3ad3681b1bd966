#pragma once

#include "app/core/async/stream.h"
#include "app/core/database/tables/project_github_repositories.h"
#include "app/core/database/tables/projects.h"
#include "app/core/github/github_repository_link.h"

#include <QHash>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class AppDatabase;
class SqlConnection;

// What deleting a project takes with it: its tasks and notes are deleted, its meetings detached.
struct ProjectCascade {
    qint64 taskCount = 0;
    qint64 noteCount = 0;
    qint64 meetingCount = 0;
    bool operator==(const ProjectCascade&) const = default;
};

// Projects and the GitHub repositories linked to them.
class ProjectsDao {
public:
    explicit ProjectsDao(AppDatabase& db);

    // Active projects for pickers: those with a sort order first, in it, then the rest by name.
    QCoro::Task<std::vector<Project>> getTaskCreationProjects() const;
    // Every project by sort order (projects without one first).
    QCoro::Task<std::vector<Project>> getAllProjects() const;
    Stream<std::vector<Project>> watchAllProjects() const;
    QCoro::Task<std::optional<Project>> getProjectById(const QString& id) const;
    // Tasks per project, whatever their status; a project without tasks has no entry. Re-emits on any
    // change of tasks.
    Stream<QHash<QString, qint64>> watchTaskCounts() const;

    QCoro::Task<std::vector<ProjectGithubRepository>> getAllGithubRepositories() const;
    QCoro::Task<std::vector<ProjectGithubRepository>>
    getGithubRepositoriesForProject(const QString& projectId) const;
    // Stores exactly these links, in this order, in one transaction: a failure (a repository twice,
    // say) keeps the links the project had.
    QCoro::Task<void> replaceGithubRepositories(const QString& projectId,
                                                std::vector<GithubRepositoryLinkInput> links) const;
    QCoro::Task<qint64> insertGithubRepository(const QString& projectId, GithubRepositoryLinkInput link,
                                               qint64 sortOrder) const;

    QCoro::Task<qint64> insertProject(ProjectsCompanion project) const;
    // Writes the companion's present columns to the project it names (its id must be present); true
    // when a row changed. updated_at changes only when the companion carries it.
    QCoro::Task<bool> updateProject(ProjectsCompanion project) const;
    // Deletes the project; its tasks, series, notes, time entries and repository links go with it.
    QCoro::Task<int> deleteProject(const QString& id) const;
    // The three counts run as one job on the worker, so no write lands between them.
    QCoro::Task<ProjectCascade> countCascade(const QString& id) const;

    // The same writes on a connection, to join a caller's transaction.
    qint64 insertGithubRepository(SqlConnection& c, const QString& projectId,
                                  const GithubRepositoryLinkInput& link, qint64 sortOrder) const;
    void replaceGithubRepositories(SqlConnection& c, const QString& projectId,
                                   const std::vector<GithubRepositoryLinkInput>& links) const;

private:
    AppDatabase& db_;
};

} // namespace orvel
