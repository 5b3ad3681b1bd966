#include "app/features/read_later/read_later_feature.h"

#include "app/features/read_later/read_later_startup.h"

namespace orvel {

FeatureDescriptor readLaterFeature() {
    const QString module = QStringLiteral("Orvel.ReadLater");
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("read_later");
    descriptor.routes = {
        pageRoute(QStringLiteral("/reading"), module, QStringLiteral("ReadLaterScreen"),
                  QStringLiteral("Reading list")),
    };
    descriptor.navigation = {
        {QStringLiteral("Read"), QStringLiteral("/reading"), QStringLiteral("reading"),
         QStringLiteral("readingSelected"), 70, false},
    };
    descriptor.services = {
        {QStringLiteral("readLaterStartup"), StartPhase::services,
         [](ProviderContainer& container) {
             container.read(readLaterStartupProvider);
             return Subscription();
         }},
    };
    return descriptor;
}

} // namespace orvel
