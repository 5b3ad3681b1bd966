#pragma once

// The front doors between features. A feature lets others open its dialogs and pages by intent ("task/edit"
// with the task's properties) and registers what each intent opens; callers name only the intent, never the
// owner's QML module or its paths. Every intent callers open has exactly one owner: start-up checks it.

#include "app/core/router/qml_component.h"
#include "app/core/state/provider.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

namespace orvel {

// The intents opened from below the features, with the arguments each takes.
namespace intents {
// The task dialog: none for a new task, the row ("task") for an edit.
inline const QString taskNew = QStringLiteral("task/new");
inline const QString taskEdit = QStringLiteral("task/edit");
// The note's editor page: "id".
inline const QString noteOpen = QStringLiteral("note/open");
// The manual time dialog: a new entry, or "entry" to edit one.
inline const QString timeLog = QStringLiteral("time/log");
// The work-session editor, and the prompt for a day whose clock was never stopped.
inline const QString workSessionEdit = QStringLiteral("work-session/edit");
inline const QString forgottenStop = QStringLiteral("time/forgotten-stop");
// Looking a Jira issue up to import it as a task.
inline const QString jiraLookup = QStringLiteral("jira/lookup");
// Connecting to a GitHub host: with a token, through the device flow, and the alert that ends either.
inline const QString githubToken = QStringLiteral("github/connect-token");
inline const QString githubDeviceFlow = QStringLiteral("github/connect-device");
inline const QString githubAlert = QStringLiteral("github/alert");
// A meeting's editor: the meeting ("meeting") and the occurrence.
inline const QString meetingEdit = QStringLiteral("meeting/edit");
// The dialogs of projects and code reviews.
inline const QString taskFollowUp = QStringLiteral("project/task-follow-up");
inline const QString reviewInbox = QStringLiteral("project/review-inbox");
inline const QString codeReview = QStringLiteral("project/code-review");
// The app's own file chooser, where the desktop has none.
inline const QString fileChoose = QStringLiteral("file/choose");
// A status draft to edit and copy: "title" and "text".
inline const QString statusUpdate = QStringLiteral("report/status-update");
} // namespace intents

// Every intent above: each needs one owner.
const QStringList& openedIntents();

// What one intent opens: a dialog on the root navigator, or the location of a page built from the
// arguments.
struct IntentTarget {
    QString intent;
    QmlComponentName dialog;
    std::function<QString(const QVariantMap& arguments)> location;
};

class IntentRegistry {
public:
    // `owner` names the feature, for the start-up check's message.
    void add(const QString& owner, IntentTarget target);
    // The intent's one target; none when it has no owner or more than one.
    const IntentTarget* find(const QString& intent) const;
    // One sentence per intent of `opened` that has no owner or more than one, in that order.
    QStringList problems(const QStringList& opened = openedIntents()) const;

private:
    struct Registered {
        QString owner;
        IntentTarget target;
    };
    QHash<QString, std::vector<Registered>> targets_;
};

// The features' intents. The shell provides them (it overrides this provider); a container without them
// opens nothing by intent.
inline const Provider<std::shared_ptr<const IntentRegistry>> intentRegistryProvider{
    "intentRegistryProvider", [](Ref&) { return std::make_shared<const IntentRegistry>(); }};

} // namespace orvel
