#include "app/features/search/search_feature.h"

#include "app/features/search/search_icons.h"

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
    descriptor.icons = SearchIcons::entries();
    return descriptor;
}

} // namespace orvel
