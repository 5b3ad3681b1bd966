#include "app/core/feature/feature_slots.h"

#include <algorithm>

namespace orvel {

FeatureSlots::FeatureSlots(const FeatureList& features) {
    for (const FeatureDescriptor& feature : features)
        for (const SlotPiece& piece : feature.slotPieces)
            pieces_[piece.slot].push_back(piece);
    for (auto& pieces : pieces_)
        std::stable_sort(pieces.begin(), pieces.end(),
                         [](const SlotPiece& a, const SlotPiece& b) { return a.order < b.order; });
}

std::vector<QmlComponentName> FeatureSlots::components(const QString& slot) const {
    std::vector<QmlComponentName> names;
    for (const SlotPiece& piece : pieces_.value(slot))
        names.push_back(piece.component);
    return names;
}

} // namespace orvel
