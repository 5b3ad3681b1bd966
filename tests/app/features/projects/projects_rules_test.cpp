#include "app/features/projects/project_editor_model.h"
#include "app/features/projects/projects_screen_model.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

Project project(const QString& id, const std::optional<QString>& spaceId) {
    Project row;
    row.id = id;
    row.name = id;
    row.spaceId = spaceId;
    return row;
}

Space space(const QString& id) {
    Space row;
    row.id = id;
    row.name = QStringLiteral("Space ") + id;
    return row;
}

QStringList describe(const std::vector<ProjectGroup>& groups) {
    QStringList out;
    for (const ProjectGroup& group : groups) {
        QStringList ids;
        for (const Project& p : group.projects)
            ids << p.id;
        out << group.title() + u':' + ids.join(u',');
    }
    return out;
}

TEST(ProjectsRulesTest, GroupsFollowSpaceOrderAndUnfiledTakesTheRest) {
    const std::vector<Project> projects{project("a", "s2"), project("b", std::nullopt), project("c", "s1"),
                                        project("d", "gone"), project("e", "s2")};
    EXPECT_EQ(describe(groupProjects(projects, {space("s1"), space("s2"), space("empty")})),
              (QStringList{"Space s1:c", "Space s2:a,e", "Unfiled:b,d"}));
    EXPECT_EQ(describe(groupProjects({project("a", "s1")}, {space("s1")})), QStringList{"Space s1:a"});
    EXPECT_TRUE(groupProjects({}, {space("s1")}).empty());
}

TEST(ProjectsRulesTest, CountTexts) {
    EXPECT_EQ(projectCountText(1), "1 project");
    EXPECT_EQ(projectCountText(2), "2 projects");
    EXPECT_EQ(taskCountText(1), "1 task");
    EXPECT_EQ(taskCountText(0), "0 tasks");
}

TEST(ProjectsRulesTest, DeleteConfirmationSaysWhatGoesWithTheProject) {
    struct Case {
        ProjectCascade cascade;
        QString text;
    } cases[] = {
        {{2, 1, 3},
         "This also deletes the 2 tasks and 1 note in it, along with any tracked work. 3 meetings will "
         "become "
         "unassigned. This can’t be undone."},
        {{0, 0, 0}, "This removes the project. This can’t be undone."},
        {{1, 0, 1},
         "This also deletes the 1 task in it, along with any tracked work. 1 meeting will become unassigned. "
         "This can’t be undone."},
        {{0, 2, 0},
         "This also deletes the 2 notes in it, along with any tracked work. This can’t be undone."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(deleteProjectMessage(c.cascade), c.text);
    EXPECT_EQ(deleteProjectTitle("Acme"), "Delete “Acme”?");
}

} // namespace
} // namespace orvel
