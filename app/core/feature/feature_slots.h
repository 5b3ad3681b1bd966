#pragma once

// The pieces every feature shows on other features' screens, by slot name. The shared FeatureSlot item
// reads them from here, so a screen names only the slot, never the features that fill it.

#include "app/core/feature/feature_descriptor.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace orvel {

class FeatureSlots {
public:
    FeatureSlots() = default;
    // Every feature's pieces; within a slot, smallest order first and, at equal orders, in feature order.
    explicit FeatureSlots(const FeatureList& features);

    // The slot's components in order; none for a slot no feature fills.
    std::vector<QmlComponentName> components(const QString& slot) const;

private:
    QHash<QString, std::vector<SlotPiece>> pieces_;
};

// The slots of the app's features (featureListProvider).
inline const Provider<std::shared_ptr<const FeatureSlots>> featureSlotsProvider{
    "featureSlotsProvider",
    [](Ref& ref) { return std::make_shared<const FeatureSlots>(*ref.watch(featureListProvider)); }};

} // namespace orvel
