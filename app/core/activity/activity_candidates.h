#pragma once

#include "app/core/database/converters.h"
#include "app/core/state/provider.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace orvel {

// A ticket or pull-request link of a candidate task.
struct ActivityTaskLink {
    ExternalLinkType type{};
    QString url;
    std::optional<QString> externalId;

    bool operator==(const ActivityTaskLink&) const = default;
};

// A task that a stretch of activity may have been spent on: one still open, or done in the last week.
struct ActivityTask {
    QString id;
    QString title;
    std::optional<QString> projectId;
    // Its Jira and GitHub links only.
    std::vector<ActivityTaskLink> links;

    bool operator==(const ActivityTask&) const = default;
};

// A GitHub repository linked to a project.
struct ActivityRepository {
    QString projectId;
    QString projectName;
    QString owner;
    QString repo;

    bool operator==(const ActivityRepository&) const = default;
};

// What the activity of a day can be matched to.
struct ActivityCandidates {
    std::vector<ActivityRepository> repositories;
    std::vector<ActivityTask> tasks;

    bool operator==(const ActivityCandidates&) const = default;
};

// The candidates for a local day, read once: the tasks neither cancelled nor done before the local
// midnight seven days earlier, with their Jira and GitHub links, and the repositories of projects that
// exist.
extern const FutureProviderFamily<ActivityCandidates, QDate> activityCandidatesProvider;

} // namespace orvel
