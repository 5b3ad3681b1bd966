#include "app/features/search/search_feature.h"

namespace orvel {

FeatureDescriptor searchFeature() {
    const QString module = QStringLiteral("Orvel.Search");
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("search");
    descriptor.routes = {
        pageRoute(QStringLiteral("/search"), module, QStringLiteral("SearchScreen"),
                  QStringLiteral("Search")),
    };
    descriptor.navigation = {
        {QStringLiteral("Search"), QStringLiteral("/search"), QStringLiteral("search"),
         QStringLiteral("searchSelected"), 90, false},
    };
    return descriptor;
}

} // namespace orvel
