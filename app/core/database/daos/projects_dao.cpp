#include "app/core/database/daos/projects_dao.h"

#include "app/core/database/app_database.h"

namespace orvel {

ProjectsDao& AppDatabase::projectsDao() const {
    return daoOf<ProjectsDao>();
}

ProjectsDao::ProjectsDao(AppDatabase& db) : db_(db) {}

QCoro::Task<std::vector<Project>> ProjectsDao::getTaskCreationProjects() const {
    const ProjectsTable& projects = db_.projects();
    return db_.run([&projects](SqlConnection& c) {
        return c.select(projects)
            .where(projects.status == ProjectStatus::active)
            .orderBy({projects.sortOrder.isNull().asc(), projects.sortOrder.asc(), projects.name.asc()})
            .get();
    });
}

QCoro::Task<std::vector<Project>> ProjectsDao::getAllProjects() const {
    const ProjectsTable& projects = db_.projects();
    return db_.run([&projects](SqlConnection& c) {
        return c.select(projects).orderBy({projects.sortOrder.asc()}).get();
    });
}

Stream<std::vector<Project>> ProjectsDao::watchAllProjects() const {
    const ProjectsTable& projects = db_.projects();
    return db_.watch([&projects](SqlConnection& c) {
        return c.select(projects).orderBy({projects.sortOrder.asc()}).get();
    });
}

QCoro::Task<std::optional<Project>> ProjectsDao::getProjectById(const QString& id) const {
    const ProjectsTable& projects = db_.projects();
    return db_.run([&projects, id](SqlConnection& c) { return c.selectByKey(projects, id); });
}

Stream<QHash<QString, qint64>> ProjectsDao::watchTaskCounts() const {
    return db_.watch([](SqlConnection& c) {
        QHash<QString, qint64> counts;
        for (const SqlRow& row :
             c.query(QStringLiteral("SELECT project_id AS pid, COUNT(*) AS cnt FROM tasks "
                                    "WHERE project_id IS NOT NULL GROUP BY project_id")))
            counts.insert(row.text(u"pid"), row.integer(u"cnt"));
        return counts;
    });
}

QCoro::Task<std::vector<ProjectGithubRepository>> ProjectsDao::getAllGithubRepositories() const {
    const ProjectGithubRepositoriesTable& repositories = db_.projectGithubRepositories();
    return db_.run([&repositories](SqlConnection& c) {
        return c.select(repositories)
            .orderBy({repositories.projectId.asc(), repositories.sortOrder.asc()})
            .get();
    });
}

QCoro::Task<std::vector<ProjectGithubRepository>>
ProjectsDao::getGithubRepositoriesForProject(const QString& projectId) const {
    const ProjectGithubRepositoriesTable& repositories = db_.projectGithubRepositories();
    return db_.run([&repositories, projectId](SqlConnection& c) {
        return c.select(repositories)
            .where(repositories.projectId == projectId)
            .orderBy({repositories.sortOrder.asc()})
            .get();
    });
}

qint64 ProjectsDao::insertGithubRepository(SqlConnection& c, const QString& projectId,
                                           const GithubRepositoryLinkInput& link, qint64 sortOrder) const {
    auto row = ProjectGithubRepositoriesCompanion::insert(projectId, link.owner, link.repo, link.url);
    row.host = link.host;
    row.sortOrder = sortOrder;
    return c.insert(db_.projectGithubRepositories(), row);
}

void ProjectsDao::replaceGithubRepositories(SqlConnection& c, const QString& projectId,
                                            const std::vector<GithubRepositoryLinkInput>& links) const {
    const ProjectGithubRepositoriesTable& repositories = db_.projectGithubRepositories();
    c.transaction([&](SqlConnection& tx) {
        tx.deleteWhere(repositories, repositories.projectId == projectId);
        for (size_t i = 0; i < links.size(); ++i)
            insertGithubRepository(tx, projectId, links[i], qint64(i));
    });
}

QCoro::Task<void> ProjectsDao::replaceGithubRepositories(const QString& projectId,
                                                         std::vector<GithubRepositoryLinkInput> links) const {
    return db_.run([this, projectId, links = std::move(links)](SqlConnection& c) {
        replaceGithubRepositories(c, projectId, links);
    });
}

QCoro::Task<qint64> ProjectsDao::insertGithubRepository(const QString& projectId,
                                                        GithubRepositoryLinkInput link,
                                                        qint64 sortOrder) const {
    return db_.run([this, projectId, link = std::move(link), sortOrder](SqlConnection& c) {
        return insertGithubRepository(c, projectId, link, sortOrder);
    });
}

QCoro::Task<qint64> ProjectsDao::insertProject(ProjectsCompanion project) const {
    const ProjectsTable& projects = db_.projects();
    return db_.run(
        [&projects, project = std::move(project)](SqlConnection& c) { return c.insert(projects, project); });
}

QCoro::Task<bool> ProjectsDao::updateProject(ProjectsCompanion project) const {
    const ProjectsTable& projects = db_.projects();
    return db_.run([&projects, project = std::move(project)](SqlConnection& c) {
        return c.updateByPrimaryKey(projects, project) > 0;
    });
}

QCoro::Task<int> ProjectsDao::deleteProject(const QString& id) const {
    const ProjectsTable& projects = db_.projects();
    return db_.run([&projects, id](SqlConnection& c) { return c.deleteWhere(projects, projects.id == id); });
}

QCoro::Task<ProjectCascade> ProjectsDao::countCascade(const QString& id) const {
    // One job on the worker: no write can land between the three counts.
    auto count = [id](SqlConnection& c, const char* table) {
        return c
            .querySingle(QStringLiteral("SELECT COUNT(*) AS cnt FROM %1 WHERE project_id = ?")
                             .arg(QLatin1String(table)),
                         {id})
            .integer(u"cnt");
    };
    return db_.run([count](SqlConnection& c) {
        ProjectCascade cascade;
        cascade.taskCount = count(c, "tasks");
        cascade.noteCount = count(c, "notes");
        cascade.meetingCount = count(c, "meetings");
        return cascade;
    });
}

} // namespace orvel
