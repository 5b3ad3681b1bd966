#include "app/core/platform/companion_snapshot.h"

#include <gtest/gtest.h>

using namespace orvel;
using engine::ChannelList;
using engine::ChannelValue;
using engine::mapOf;

TEST(CompanionSnapshot, AnEmptyDaySendsOnlyTheTaskList) {
    EXPECT_EQ(CompanionSnapshot{}.toNative(), mapOf({{"tasks", ChannelList{}}}));
}

TEST(CompanionSnapshot, LeavesOutOptionalPartsRatherThanSendingNull) {
    const auto at = [](qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms); };
    CompanionSnapshot snapshot;
    snapshot.timer = CompanionTimer{"t1", "Write notes", at(1736157600000)};
    snapshot.workDay = CompanionWorkDay{at(1736150400000), std::nullopt, true};
    snapshot.nextMeeting = CompanionMeeting{"m1@1736161200",   "Review", "11:00 AM",  at(1736161200000),
                                            at(1736163000000), false,    std::nullopt};
    snapshot.tasks = {{"t2", "Plan sprint", "Orvel"}, {"t3", "Inbox zero", std::nullopt}};

    EXPECT_EQ(
        snapshot.toNative(),
        mapOf(
            {{"timer", mapOf({{"taskId", "t1"},
                              {"title", "Write notes"},
                              {"startedAt", ChannelValue::integer(1736157600000)}})},
             {"workDay", mapOf({{"startedAt", ChannelValue::integer(1736150400000)}, {"carriedOver", true}})},
             {"nextMeeting", mapOf({{"key", "m1@1736161200"},
                                    {"title", "Review"},
                                    {"startLabel", "11:00 AM"},
                                    {"start", ChannelValue::integer(1736161200000)},
                                    {"end", ChannelValue::integer(1736163000000)}})},
             {"tasks", ChannelList{mapOf({{"id", "t2"}, {"title", "Plan sprint"}, {"projectName", "Orvel"}}),
                                   mapOf({{"id", "t3"}, {"title", "Inbox zero"}})}}}));

    snapshot.workDay->endedAt = at(1736179200000);
    snapshot.nextMeeting->link = "https://zoom.us/j/1";
    const ChannelValue map = snapshot.toNative();
    EXPECT_EQ(map.value(u"workDay").value(u"endedAt"), ChannelValue::integer(1736179200000));
    EXPECT_EQ(map.value(u"nextMeeting").value(u"link"), ChannelValue("https://zoom.us/j/1"));
}
