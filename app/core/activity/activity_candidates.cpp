#include "app/core/activity/activity_candidates.h"

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/time/local_day.h"

#include <QHash>

namespace orvel {

namespace {

QCoro::Task<ActivityCandidates> loadCandidates(std::shared_ptr<TasksDao> tasksDao,
                                               std::shared_ptr<ProjectsDao> projectsDao, QDate day) {
    const std::vector<TaskWithLinks> active =
        co_await tasksDao->getTasksWithLinksActiveSince(localMidnight(day.addDays(-7)));
    const std::vector<Project> projects = co_await projectsDao->getAllProjects();
    const std::vector<ProjectGithubRepository> links = co_await projectsDao->getAllGithubRepositories();

    ActivityCandidates candidates;
    candidates.tasks.reserve(active.size());
    for (const auto& [task, taskLinks] : active) {
        ActivityTask candidate{task.id, task.title, task.projectId, {}};
        candidate.links.reserve(taskLinks.size());
        for (const TaskLink& link : taskLinks)
            candidate.links.push_back(ActivityTaskLink{link.type, link.url, link.externalId});
        candidates.tasks.push_back(std::move(candidate));
    }
    QHash<QString, QString> projectNames;
    for (const Project& project : projects)
        projectNames.insert(project.id, project.name);
    for (const ProjectGithubRepository& link : links) {
        const auto name = projectNames.constFind(link.projectId);
        if (name == projectNames.cend()) continue;
        candidates.repositories.push_back(ActivityRepository{link.projectId, *name, link.owner, link.repo});
    }
    co_return candidates;
}

} // namespace

const FutureProviderFamily<ActivityCandidates, QDate> activityCandidatesProvider{
    "activityCandidatesProvider",
    [](Ref& ref, const QDate& day) {
        return loadCandidates(ref.watch(tasksDaoProvider), ref.watch(projectsDaoProvider), day);
    },
    Lifetime::autoDispose};

} // namespace orvel
