#include "app/features/jira/jira_feature.h"

namespace orvel {

FeatureDescriptor jiraFeature() {
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("jira");
    return descriptor;
}

} // namespace orvel
