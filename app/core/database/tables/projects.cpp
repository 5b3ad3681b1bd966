#include "app/core/database/tables/projects.h"

namespace orvel {

const TableSchema& ProjectsTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<Project, ProjectsCompanion>(
        QStringLiteral("projects"), QStringLiteral("Project"), QStringLiteral("ProjectsCompanion"),
        {
            column<&Project::id, &ProjectsCompanion::id>("id").byGenId(),
            column<&Project::spaceId, &ProjectsCompanion::spaceId>("space_id")
                .references(QStringLiteral("spaces (id) ON DELETE SET NULL")),
            column<&Project::name, &ProjectsCompanion::name>("name"),
            column<&Project::description, &ProjectsCompanion::description>("description"),
            column<&Project::color, &ProjectsCompanion::color>("color"),
            column<&Project::icon, &ProjectsCompanion::icon>("icon"),
            column<&Project::jiraBoardUrl, &ProjectsCompanion::jiraBoardUrl>("jira_board_url"),
            column<&Project::jiraTicketPrefix, &ProjectsCompanion::jiraTicketPrefix>("jira_ticket_prefix"),
            column<&Project::jiraSiteUrl, &ProjectsCompanion::jiraSiteUrl>("jira_site_url"),
            column<&Project::jiraEmail, &ProjectsCompanion::jiraEmail>("jira_email"),
            column<&Project::jiraTokenRef, &ProjectsCompanion::jiraTokenRef>("jira_token_ref"),
            column<&Project::status, &ProjectsCompanion::status>("status").defaultsTo("active"),
            column<&Project::role, &ProjectsCompanion::role>("role").defaultsTo("owner"),
            column<&Project::isDefault, &ProjectsCompanion::isDefault>("is_default").defaultsTo(false),
            column<&Project::sortOrder, &ProjectsCompanion::sortOrder>("sort_order"),
            column<&Project::createdAt, &ProjectsCompanion::createdAt>("created_at").byNow(),
            column<&Project::updatedAt, &ProjectsCompanion::updatedAt>("updated_at").byNow(),
        },
        {QStringLiteral("id")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(Project, ProjectsTable)
ORVEL_DEFINE_COMPANION_RECORD(ProjectsCompanion, ProjectsTable)

ProjectsCompanion ProjectsCompanion::insert(const QString& name) {
    ProjectsCompanion companion;
    companion.name = name;
    return companion;
}

} // namespace orvel
