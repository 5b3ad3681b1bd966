#include "app/core/schedule/overlap_layout.h"

#include <gtest/gtest.h>
#include <utility>

using namespace orvel;

namespace {

using Block = std::pair<double, double>; // start and end hours

std::vector<OverlapSlot> layout(const std::vector<Block>& blocks) {
    return layoutOverlaps(
        blocks, [](const Block& b) { return b.first; }, [](const Block& b) { return b.second; });
}

std::vector<OverlapCluster> clusters(const std::vector<Block>& blocks) {
    return clusterOverlaps(
        blocks, [](const Block& b) { return b.first; }, [](const Block& b) { return b.second; });
}

} // namespace

TEST(OverlapLayout, LanesAndClusters) {
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        std::vector<OverlapSlot> expectedSlots;
    };
    const Case cases[] = {
        {"a lane freed at the start is reused", {{9, 10}, {9.5, 10.5}, {10, 11}}, {{0, 2}, {1, 2}, {0, 2}}},
        {"touching blocks do not overlap", {{9, 10}, {10, 11}}, {{0, 1}, {0, 1}}},
        {"a long block keeps its lane", {{9, 12}, {9.5, 10}, {10.5, 11}}, {{0, 2}, {1, 2}, {1, 2}}},
        {"identical blocks keep list order", {{9, 10}, {9, 10}}, {{0, 2}, {1, 2}}},
        {"input order does not matter", {{10, 11}, {9, 10}, {9.5, 10.5}}, {{0, 2}, {0, 2}, {1, 2}}},
        {"the whole cluster shares its lane count",
         {{9, 11}, {9, 10}, {9.5, 10.5}, {10.5, 12}},
         {{1, 3}, {0, 3}, {2, 3}, {0, 3}}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout(c.blocks), c.expectedSlots) << c.name;

    const auto found = clusters({{10, 11}, {9, 10}, {9.5, 10.5}, {13, 14}});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].members, (std::vector<OverlapMember>{{1, 0}, {2, 1}, {0, 0}}));
    EXPECT_EQ(found[0].laneCount, 2);
    EXPECT_EQ(found[1].members, (std::vector<OverlapMember>{{3, 0}}));
    EXPECT_EQ(found[1].laneCount, 1);
}

TEST(OverlapLayout, NextLaneStartLooksOnlyAtLaterBlocksInOverlappingLanes) {
    // Lane 0 of 2: 9-12; lane 1 of 2: 9-10, 10.5-11. A one-lane block later on its own.
    const std::vector<OverlapSlot> lanes = {{0, 2}, {1, 2}, {1, 2}, {0, 1}, {0, 2}};
    const std::vector<double> tops = {9, 9, 10.5, 13, 9};
    EXPECT_EQ(nextLaneStart(0, lanes, tops), 13.0); // lane 1 is beside it, and an equal top is no neighbour
    EXPECT_EQ(nextLaneStart(1, lanes, tops), 10.5);
    EXPECT_EQ(nextLaneStart(2, lanes, tops), 13.0);
    EXPECT_EQ(nextLaneStart(3, lanes, tops), std::nullopt);
}
