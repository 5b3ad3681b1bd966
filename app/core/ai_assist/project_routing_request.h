#pragma once

// What project routing asks the on-device model: which of the user's projects each item belongs to, with
// a shortlist of projects and what the user is working on now.

#include "app/core/ai_assist/on_device_decisions.h"
#include "app/core/database/project_routing_disposition.h"
#include "app/core/json/ordered_json.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace orvel {

// What kind of thing asks for a project; each has the noun the model is asked about.
enum class RoutableKind { task, note, meeting, actionItem };
// "task", "note", "meeting", "action item".
QString routableKindNoun(RoutableKind kind);

// One thing to file under a project. The id is the caller's, unique within one call.
struct RoutableItem {
    QString id;
    RoutableKind kind = RoutableKind::task;
    QString title;
    std::optional<QString> description;
    QStringList attendeeDomains;
    std::optional<QString> sourceCalendar;
};

// A project the model may pick, with what tells it apart.
struct RoutingCandidate {
    QString projectId;
    QString name;
    std::optional<QString> description;
    std::optional<QString> jiraTicketPrefix;
    std::optional<QString> spaceName;
};

// What the user is doing: the running timer's project and the projects of the last seven days' entries,
// most recent first.
struct RoutingSignals {
    QDateTime now;
    std::optional<QString> runningTimerProjectId;
    QStringList recentProjectIds;
};

// The project picked for an item (none: leave it unassigned), how sure the model was, and what to do.
struct ProjectRoutingSuggestion {
    std::optional<QString> projectId;
    double certainty = 0;
    ProjectRoutingDisposition disposition = ProjectRoutingDisposition::leaveUnassigned;
    bool operator==(const ProjectRoutingSuggestion&) const = default;
};

// How sure the model must be to file an item silently, or with Undo on offer. With the model's three
// certainties: high files silently, medium with Undo, low not at all.
struct ProjectRoutingThresholds {
    double silent = 0.85;
    double withUndo = 0.75;
};

// The key of a project in the request: its name in lower case, apostrophes dropped, every other run of
// characters outside a-z and 0-9 one "-", none at either end; "project" when nothing is left.
QString slugify(const QString& name);

// The option that leaves an item where it is; always offered last.
inline constexpr char16_t leaveUnassignedKey[] = u"leave_unassigned";

struct ProjectRoutingRequest {
    OrderedJson context;
    // One subject per item, its one question under the item's id.
    DecisionSubjects subjects;
    // The project behind each option key offered.
    QHash<QString, QString> projectIdByKey;

    // How many projects one request offers at most.
    static constexpr int shortlistSize = 31;

    // None when there is nothing to ask: no items, or no candidates. The shortlist puts the running
    // timer's project first, then the recent ones in their order, then the rest by name in lower case.
    static std::optional<ProjectRoutingRequest> build(const std::vector<RoutableItem>& items,
                                                      const std::vector<RoutingCandidate>& candidates,
                                                      const RoutingSignals& cues);
};

} // namespace orvel
