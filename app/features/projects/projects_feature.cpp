#include "app/features/projects/projects_feature.h"

#include "app/features/projects/projects_icons.h"

namespace orvel {

FeatureDescriptor projectsFeature() {
    const QString module = QStringLiteral("Orvel.Projects");
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("projects");
    descriptor.routes = {
        pageRoute(QStringLiteral("/projects"), module, QStringLiteral("ProjectsScreen"),
                  QStringLiteral("Projects"), {},
                  {pageRoute(QStringLiteral(":id"), module, QStringLiteral("ProjectDetailScreen"),
                             QStringLiteral("Project"))}),
    };
    descriptor.navigation = {
        {QStringLiteral("Projects"), QStringLiteral("/projects"), QStringLiteral("projects"),
         QStringLiteral("projectsSelected"), 80, false},
    };
    descriptor.intents = {
        {intents::taskFollowUp, {module, QStringLiteral("TaskFollowUpDialog")}, {}},
        {intents::reviewInbox, {module, QStringLiteral("ReviewInboxDialog")}, {}},
        {intents::codeReview, {module, QStringLiteral("CodeReviewTemplateDialog")}, {}},
    };
    descriptor.icons = ProjectsIcons::entries();
    return descriptor;
}

} // namespace orvel
