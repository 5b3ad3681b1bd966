#include "app/core/router/intents.h"

namespace orvel {

const QStringList& openedIntents() {
    static const QStringList all{
        intents::taskNew,          intents::taskEdit,      intents::noteOpen,    intents::timeLog,
        intents::workSessionEdit,  intents::forgottenStop, intents::jiraLookup,  intents::githubToken,
        intents::githubDeviceFlow, intents::githubAlert,   intents::meetingEdit, intents::taskFollowUp,
        intents::reviewInbox,      intents::codeReview,    intents::fileChoose,  intents::statusUpdate,
    };
    return all;
}

void IntentRegistry::add(const QString& owner, IntentTarget target) {
    const QString intent = target.intent;
    targets_[intent].push_back({owner, std::move(target)});
}

const IntentTarget* IntentRegistry::find(const QString& intent) const {
    const auto it = targets_.constFind(intent);
    if (it == targets_.constEnd() || it->size() != 1) return nullptr;
    return &it->front().target;
}

QStringList IntentRegistry::problems(const QStringList& opened) const {
    QStringList found;
    for (const QString& intent : opened) {
        const std::vector<Registered> owners = targets_.value(intent);
        if (owners.empty()) {
            found << QStringLiteral("No feature opens \"%1\".").arg(intent);
        } else if (owners.size() > 1) {
            QStringList names;
            for (const Registered& registered : owners)
                names << registered.owner;
            found << QStringLiteral("\"%1\" is opened by more than one feature: %2.")
                         .arg(intent, names.join(", "));
        }
    }
    return found;
}

} // namespace orvel
