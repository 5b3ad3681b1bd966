#pragma once

#include "app/core/activity/activity_candidates.h"
#include "app/core/activity/activity_sample.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>
#include <span>

namespace orvel {

// Why a stretch of activity was matched to its task or project, strongest rule first.
enum class ActivityMatch {
    jiraKey,     // the branch names a Jira ticket the task links to
    linkedIssue, // the branch names the number of a GitHub issue or pull request the task links to
    branchName,  // the branch's words are mostly the task title's words
    repository,  // the repository is linked to exactly one project
};

// The reason as the user reads it: "the branch names its Jira ticket".
QString activityMatchText(ActivityMatch match);

// What the user mainly had in front of them during a stretch: one app, repository and branch, or website,
// with the samples a minute apart at most six minutes.
struct ActivityFocus {
    QString app;
    std::optional<QString> owner;
    std::optional<QString> repo;
    std::optional<QString> branch;
    std::optional<QString> domain;
    // From the first sample to a minute after the last, cut at the stretch's end.
    QDateTime start;
    QDateTime end;
    // A minute per sample.
    std::chrono::milliseconds duration{0};

    // "0h 50m in widgets on fix/482-crash", "0h 12m in widgets", "0h 12m on example.com" or
    // "0h 05m in Terminal".
    QString describe() const;

    bool operator==(const ActivityFocus&) const = default;
};

// The task, or for a repository match the project alone, that a focus on a repository points to.
struct ActivityTarget {
    std::optional<QString> taskId; // none for a repository match
    std::optional<QString> projectId;
    // The task's title, or the project's name for a repository match.
    QString title;
    ActivityMatch match{};

    bool operator==(const ActivityTarget&) const = default;
};

// What the activity samples say about one stretch of time.
struct ActivityEvidence {
    // The share of the stretch the samples cover, 0 to 1, a minute per sample.
    double coverage = 0;
    // None when no one thing held five minutes of the samples.
    std::optional<ActivityFocus> focus;
    // None unless the focus is a repository that one task, or one project, fits.
    std::optional<ActivityTarget> target;

    bool operator==(const ActivityEvidence&) const = default;
};

// A stretch of a day, its samples and what they may be matched to.
struct ActivityEvidenceInput {
    QDateTime start;
    QDateTime end;
    // The day's samples; those in [start, end) count, in the given order.
    std::span<const ActivitySample> samples;
    std::span<const ActivityRepository> repositories;
    std::span<const ActivityTask> tasks;
};

// How much of the stretch the samples cover, what they mainly show, and which task or project that most
// likely was; none when the stretch does not end after it starts. Orvel's own samples are left out of
// the focus. A task is named only when it alone fits a rule.
std::optional<ActivityEvidence> activityEvidence(const ActivityEvidenceInput& input);

} // namespace orvel
