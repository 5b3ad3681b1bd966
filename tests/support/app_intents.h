#pragma once

// What the app's features open by intent, for suites that do not link the features or the shell: their
// containers open the same dialogs and pages as the app does. The shell's suite checks that this list
// matches the features' own registrations.

#include "app/core/router/intents.h"
#include "app/core/router/root_navigator.h"

#include <memory>

namespace orvel::test {

inline std::shared_ptr<const IntentRegistry> appIntents() {
    static const auto registry = [] {
        auto intents = std::make_shared<IntentRegistry>();
        const auto dialog = [&](const char* owner, const QString& intent, const char* module,
                                const char* name) {
            intents->add(QString::fromLatin1(owner),
                         {intent, {QString::fromLatin1(module), QString::fromLatin1(name)}, {}});
        };
        dialog("tasks", intents::taskNew, "Orvel.Tasks", "TaskDialog");
        dialog("tasks", intents::taskEdit, "Orvel.Tasks", "TaskDialog");
        dialog("jira", intents::jiraLookup, "Orvel.Jira", "JiraLookupDialog");
        dialog("github", intents::githubToken, "Orvel.Github", "GitHubTokenDialog");
        dialog("github", intents::githubDeviceFlow, "Orvel.Github", "GitHubDeviceFlowDialog");
        dialog("github", intents::githubAlert, "Orvel.Github", "GitHubAlertDialog");
        dialog("projects", intents::taskFollowUp, "Orvel.Projects", "TaskFollowUpDialog");
        dialog("projects", intents::reviewInbox, "Orvel.Projects", "ReviewInboxDialog");
        dialog("projects", intents::codeReview, "Orvel.Projects", "CodeReviewTemplateDialog");
        dialog("shell", intents::timeLog, "Orvel.Widgets", "LogTimeDialog");
        dialog("shell", intents::workSessionEdit, "Orvel.Widgets", "WorkSessionEditor");
        dialog("shell", intents::forgottenStop, "Orvel.Widgets", "ForgottenStopPrompt");
        dialog("shell", intents::meetingEdit, "Orvel.Widgets", "MeetingEditorDialog");
        dialog("shell", intents::fileChoose, "Orvel.Widgets", "FileChooserDialog");
        dialog("shell", intents::statusUpdate, "Orvel.Widgets", "StatusUpdateDialog");
        intents->add(QStringLiteral("notes"), {intents::noteOpen, {}, [](const QVariantMap& arguments) {
                                                   return QStringLiteral("/notes/") +
                                                          arguments.value(QStringLiteral("id")).toString();
                                               }});
        return std::shared_ptr<const IntentRegistry>(std::move(intents));
    }();
    return registry;
}

// For a container: its root navigator and router open what the app's features would.
inline Override appIntentsOverride() {
    return intentRegistryProvider.overrideWithValue(appIntents());
}

// A root navigator of its own that opens the app's dialogs by intent.
inline std::shared_ptr<RootNavigator> navigatorWithAppIntents() {
    auto navigator = std::make_shared<RootNavigator>();
    navigator->setIntents(appIntents());
    return navigator;
}

} // namespace orvel::test
