#include "app/features/jira/jira_feature.h"

namespace orvel {

FeatureDescriptor jiraFeature() {
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("jira");
    descriptor.intents = {
        {intents::jiraLookup, {QStringLiteral("Orvel.Jira"), QStringLiteral("JiraLookupDialog")}, {}},
    };
    return descriptor;
}

} // namespace orvel
