#pragma once

#include <algorithm>
#include <numeric>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// Blocks that overlap in time are drawn side by side: each takes a lane of its cluster of overlapping
// blocks and the width 1 / laneCount. Generic over the item type; callers pass how to read an item's
// start and end (anything ordered: instants, fractional hours).

namespace orvel {

struct OverlapSlot {
    int lane = 0;
    int laneCount = 1;
    bool operator==(const OverlapSlot&) const = default;
};

struct OverlapMember {
    int index = 0; // the item's position in the caller's list
    int lane = 0;
    bool operator==(const OverlapMember&) const = default;
};

struct OverlapCluster {
    std::vector<OverlapMember> members; // in placement order
    int laneCount = 1;
    bool operator==(const OverlapCluster&) const = default;
};

// The clusters of blocks chained by overlap, in time order. Blocks that only touch do not overlap, and a
// block may reuse the lane of one that ended exactly when it starts.
template <typename Item, typename StartOf, typename EndOf>
std::vector<OverlapCluster> clusterOverlaps(const std::vector<Item>& items, StartOf startOf, EndOf endOf) {
    using Time = std::decay_t<decltype(startOf(items.front()))>;
    std::vector<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<Time> starts, ends;
    starts.reserve(items.size());
    ends.reserve(items.size());
    for (const auto& item : items) {
        starts.push_back(startOf(item));
        ends.push_back(endOf(item));
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        if (starts[a] != starts[b]) return starts[a] < starts[b];
        if (ends[a] != ends[b]) return ends[a] < ends[b];
        return a < b;
    });

    std::vector<OverlapCluster> clusters;
    std::vector<OverlapMember> members;
    std::vector<Time> laneEnds;
    std::optional<Time> maxEnd;
    const auto close = [&] {
        if (!members.empty()) clusters.push_back({std::move(members), int(laneEnds.size())});
        members.clear();
        laneEnds.clear();
        maxEnd.reset();
    };
    for (int index : order) {
        if (maxEnd && !(starts[index] < *maxEnd)) close();
        auto free = std::find_if(laneEnds.begin(), laneEnds.end(),
                                 [&](const Time& end) { return !(starts[index] < end); });
        int lane;
        if (free != laneEnds.end()) {
            lane = int(free - laneEnds.begin());
            *free = ends[index];
        } else {
            lane = int(laneEnds.size());
            laneEnds.push_back(ends[index]);
        }
        members.push_back({index, lane});
        if (!maxEnd || *maxEnd < ends[index]) maxEnd = ends[index];
    }
    close();
    return clusters;
}

// One slot per item, at the item's own index.
template <typename Item, typename StartOf, typename EndOf>
std::vector<OverlapSlot> layoutOverlaps(const std::vector<Item>& items, StartOf startOf, EndOf endOf) {
    std::vector<OverlapSlot> laneSlots(items.size());
    for (const auto& cluster : clusterOverlaps(items, startOf, endOf))
        for (const auto& member : cluster.members)
            laneSlots[member.index] = {member.lane, cluster.laneCount};
    return laneSlots;
}

// The top of the nearest later block whose lane span overlaps the block at `index`, or none: how far the
// block's content may reach down before it runs under its neighbour.
template <typename Top>
std::optional<Top> nextLaneStart(int index, const std::vector<OverlapSlot>& laneSlots,
                                 const std::vector<Top>& tops) {
    const auto span = [&](int i) {
        return std::pair(double(laneSlots[i].lane) / laneSlots[i].laneCount,
                         double(laneSlots[i].lane + 1) / laneSlots[i].laneCount);
    };
    const auto [left, right] = span(index);
    std::optional<Top> nearest;
    for (int j = 0; j < int(laneSlots.size()); ++j) {
        if (j == index) continue;
        const auto [jLeft, jRight] = span(j);
        if (!(left < jRight && jLeft < right)) continue;
        if (!(tops[index] < tops[j])) continue;
        if (!nearest || tops[j] < *nearest) nearest = tops[j];
    }
    return nearest;
}

} // namespace orvel
