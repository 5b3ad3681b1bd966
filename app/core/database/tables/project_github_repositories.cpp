#include "app/core/database/tables/project_github_repositories.h"

namespace orvel {

const TableSchema& ProjectGithubRepositoriesTable::tableSchema() {
    static const TableSchema schema =
        makeTableSchema<ProjectGithubRepository, ProjectGithubRepositoriesCompanion>(
            QStringLiteral("project_github_repositories"), QStringLiteral("ProjectGithubRepository"),
            QStringLiteral("ProjectGithubRepositoriesCompanion"),
            {
                column<&ProjectGithubRepository::id, &ProjectGithubRepositoriesCompanion::id>("id").byGenId(),
                column<&ProjectGithubRepository::projectId, &ProjectGithubRepositoriesCompanion::projectId>(
                    "project_id")
                    .references(QStringLiteral("projects (id) ON DELETE CASCADE")),
                column<&ProjectGithubRepository::host, &ProjectGithubRepositoriesCompanion::host>("host")
                    .defaultsTo("github.com"),
                column<&ProjectGithubRepository::owner, &ProjectGithubRepositoriesCompanion::owner>("owner"),
                column<&ProjectGithubRepository::repo, &ProjectGithubRepositoriesCompanion::repo>("repo"),
                column<&ProjectGithubRepository::url, &ProjectGithubRepositoriesCompanion::url>("url"),
                column<&ProjectGithubRepository::sortOrder, &ProjectGithubRepositoriesCompanion::sortOrder>(
                    "sort_order")
                    .defaultsTo(0),
                column<&ProjectGithubRepository::createdAt, &ProjectGithubRepositoriesCompanion::createdAt>(
                    "created_at")
                    .byNow(),
            },
            {QStringLiteral("id")},
            {{QStringLiteral("project_id"), QStringLiteral("host"), QStringLiteral("owner"),
              QStringLiteral("repo")}});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(ProjectGithubRepository, ProjectGithubRepositoriesTable)
ORVEL_DEFINE_COMPANION_RECORD(ProjectGithubRepositoriesCompanion, ProjectGithubRepositoriesTable)

ProjectGithubRepositoriesCompanion ProjectGithubRepositoriesCompanion::insert(const QString& projectId,
                                                                              const QString& owner,
                                                                              const QString& repo,
                                                                              const QString& url) {
    ProjectGithubRepositoriesCompanion companion;
    companion.projectId = projectId;
    companion.owner = owner;
    companion.repo = repo;
    companion.url = url;
    return companion;
}

} // namespace orvel
