// The join overlay's channel, playing the library's end: what the library's calls do to the model and
// the windows, and what the user's choices send back.
#include "tests/host/join_overlay/join_overlay_fixture.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using engine::ChannelValue;
using engine::mapOf;
using engine::MethodReply;
using test::cardMap;
using test::cardsOf;
using test::OverlayFixture;
namespace overlay = protocol::join_overlay;

TEST(JoinOverlayChannel, ReadsWhatItCanOfShowAndDropsOnlyTheCardsItCannot) {
    const ChannelValue full = cardMap("m1@100", "Design Review");
    const ChannelValue noStart =
        mapOf({{"key", "m2@100"}, {"title", "Standup"}, {"meetingLink", "https://meet.google.com/b"}});
    const ChannelValue oddOptionals = mapOf({{"key", "m3@100"},
                                             {"title", "Weekly 1:1"},
                                             {"startLabel", "9:00 AM"},
                                             {"meetingLink", 42},
                                             {"providerLabel", ChannelValue()},
                                             {"rsvpLabel", true},
                                             {"projectColorHex", mapOf({{"hex", "#2D7DA0"}})}});
    const ChannelValue numberTitle = mapOf({{"key", "m4@100"}, {"title", 7}, {"startLabel", "9:00 AM"}});
    const struct {
        const char* name;
        ChannelValue arguments;
        QStringList keys;
        bool dark;
        bool recordable;
    } cases[] = {
        {"a card without a start label is dropped, its siblings kept",
         cardsOf({full, noStart, oddOptionals}, false, true),
         {"m1@100", "m3@100"},
         false,
         true},
        {"a required value of another kind drops the card",
         cardsOf({numberTitle, full}),
         {"m1@100"},
         true,
         false},
        {"look flags of another kind: dark reads true, recordable false",
         mapOf({{"dark", "no"}, {"recordable", 1}, {"cards", ChannelValue(engine::ChannelList{full})}}),
         {"m1@100"},
         true,
         false},
        {"look flags missing",
         mapOf({{"cards", ChannelValue(engine::ChannelList{full})}}),
         {"m1@100"},
         true,
         false},
        {"a list with one entry that is not a map reads as no cards",
         mapOf({{"dark", false}, {"cards", ChannelValue(engine::ChannelList{full, "m2@100"})}}),
         {},
         false,
         false},
        {"cards that are not a list", mapOf({{"cards", "m1@100"}}), {}, true, false},
        {"arguments that are not a map", ChannelValue("show"), {}, true, false},
    };
    for (const auto& c : cases) {
        OverlayFixture overlay;
        const MethodReply reply = overlay.call(overlay::show, c.arguments);
        EXPECT_EQ(reply.kind, MethodReply::Kind::Success) << c.name;
        EXPECT_EQ(reply.value, ChannelValue()) << c.name;
        EXPECT_EQ(overlay.keys(), c.keys) << c.name;
        EXPECT_EQ(overlay.model().dark(), c.dark) << c.name;
        EXPECT_EQ(overlay.model().recordable(), c.recordable) << c.name;
        // With no card the overlay still comes up, with its heading and Dismiss.
        EXPECT_TRUE(overlay.raised()) << c.name;
        EXPECT_EQ(overlay.windows().size(), 1u) << c.name;
    }

    OverlayFixture overlay;
    overlay.call(overlay::show, cardsOf({oddOptionals}));
    ASSERT_EQ(overlay.model().cards().size(), 1u);
    const host::JoinOverlayCard& card = overlay.model().cards()[0];
    EXPECT_EQ(card.meetingLink, std::nullopt);
    EXPECT_EQ(card.providerLabel, std::nullopt);
    EXPECT_EQ(card.rsvpLabel, std::nullopt);
    EXPECT_EQ(card.projectColorHex, std::nullopt);
    EXPECT_EQ(card.errorMessage, std::nullopt);
}

TEST(JoinOverlayChannel, AppendAddsOnlyNewKeysAndKeepsWhatTheShownCardsHave) {
    OverlayFixture overlay;
    QAbstractItemModelTester tester(&overlay.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    overlay.call(overlay::show, cardsOf({cardMap("a@1", "Design Review"), cardMap("b@1", "Standup")}));
    overlay.call(overlay::showError, mapOf({{"key", "a@1"}, {"message", "Couldn't open the meeting link"}}));
    overlay.call(overlay::setRecording, mapOf({{"key", "b@1"}, {"recording", true}}));

    overlay.call(overlay::append, cardsOf({cardMap("a@1", "Design Review, renamed"), cardMap("c@1", "Retro"),
                                           cardMap("c@1", "Retro, the other calendar")},
                                          false, true));
    EXPECT_EQ(overlay.keys(), (QStringList{"a@1", "b@1", "c@1", "c@1"}));
    EXPECT_EQ(overlay.model().cards()[0].title, "Design Review");
    EXPECT_EQ(overlay.model().cards()[0].errorMessage, "Couldn't open the meeting link");
    EXPECT_EQ(overlay.model().cards()[3].title, "Retro, the other calendar");
    EXPECT_EQ(overlay.model().recordingKeys(), QStringList{"b@1"});
    EXPECT_FALSE(overlay.model().dark());
    EXPECT_TRUE(overlay.model().recordable());
}

TEST(JoinOverlayChannel, RemovingTheLastCardLeavesTheOverlayUpUntilTheLibraryDismissesIt) {
    OverlayFixture overlay;
    overlay.call(overlay::show, cardsOf({cardMap("a@1", "Design Review")}));
    overlay.call(overlay::setRecording, mapOf({{"key", "a@1"}, {"recording", true}}));
    overlay.call(overlay::removeCard, mapOf({{"key", "a@1"}}));
    EXPECT_TRUE(overlay.keys().isEmpty());
    EXPECT_TRUE(overlay.model().recordingKeys().isEmpty());
    EXPECT_TRUE(overlay.raised());
    EXPECT_EQ(overlay.windows().size(), 1u);

    overlay.call(overlay::dismiss);
    EXPECT_FALSE(overlay.raised());
    EXPECT_TRUE(overlay.windows().empty());
    EXPECT_EQ(overlay.windowing, (QStringList{"remember", "prepare", "shown", "restore"}));
}

TEST(JoinOverlayChannel, ARecordingKeyWithoutItsCardWaitsForItUntilTheNextShow) {
    OverlayFixture overlay;
    overlay.call(overlay::show, cardsOf({cardMap("a@1", "Design Review")}, true, true));
    overlay.call(overlay::setRecording, mapOf({{"key", "later@1"}, {"recording", true}}));
    EXPECT_EQ(overlay.model().recordingKeys(), QStringList{"later@1"});
    overlay.call(overlay::append, cardsOf({cardMap("later@1", "Retro")}, true, true));
    const QModelIndex later = overlay.model().index(1);
    EXPECT_TRUE(later.data(host::JoinOverlayModel::IsRecordingRole).toBool());

    overlay.call(overlay::show, cardsOf({cardMap("later@1", "Retro")}, true, true));
    EXPECT_TRUE(overlay.model().recordingKeys().isEmpty());
}

TEST(JoinOverlayChannel, OnlyShowAndAppendBringTheWindowsInLineAndOtherMethodsAreNotImplemented) {
    OverlayFixture overlay({QRect(0, 0, 1280, 800), QRect(1280, 0, 1920, 1080)});
    const int before = overlay.screens->reads;
    overlay.call(overlay::show, cardsOf({cardMap("a@1", "Design Review"), cardMap("b@1", "Standup")}));
    EXPECT_EQ(overlay.screens->reads, before + 1);
    overlay.call(overlay::removeCard, mapOf({{"key", "b@1"}}));
    overlay.call(overlay::showError, mapOf({{"key", "a@1"}, {"message", "No link"}}));
    overlay.call(overlay::setRecording, mapOf({{"key", "a@1"}, {"recording", true}}));
    EXPECT_EQ(overlay.screens->reads, before + 1);
    overlay.call(overlay::append, cardsOf({cardMap("c@1", "Retro")}));
    EXPECT_EQ(overlay.screens->reads, before + 2);

    // Missing or mistyped arguments change nothing and still succeed.
    for (const auto& [method, arguments] : std::vector<std::pair<QStringView, ChannelValue>>{
             {overlay::removeCard, mapOf({{"key", 3}})},
             {overlay::showError, mapOf({{"key", "a@1"}})},
             {overlay::setRecording, mapOf({{"key", "a@1"}, {"recording", "yes"}})},
             {overlay::removeCard, ChannelValue()}}) {
        EXPECT_EQ(overlay.call(method, arguments).kind, MethodReply::Kind::Success)
            << method.toString().toStdString();
    }
    EXPECT_EQ(overlay.keys(), (QStringList{"a@1", "c@1"}));
    EXPECT_EQ(overlay.model().cards()[0].errorMessage, "No link");
    EXPECT_EQ(overlay.model().recordingKeys(), QStringList{"a@1"});

    EXPECT_EQ(overlay.call(u"raise").kind, MethodReply::Kind::NotImplemented);
    EXPECT_EQ(overlay.call(overlay::onJoin, "a@1").kind, MethodReply::Kind::NotImplemented);
}

TEST(JoinOverlayChannel, TheUsersChoicesGoBackAsTheLibraryReadsThem) {
    OverlayFixture overlay;
    overlay.call(overlay::show, cardsOf({cardMap("a@1", "Design Review")}, true, true));
    host::JoinOverlayModel& model = overlay.model();
    model.join("a@1");
    model.skip("a@1");
    model.toggleRecording("a@1", true);
    ASSERT_EQ(overlay.methods(3), (QStringList{"onJoin", "onSkip", "onRecordToggle"}));
    model.toggleRecording("a@1", false);
    ASSERT_EQ(overlay.methods(4), (QStringList{"onJoin", "onSkip", "onRecordToggle", "onRecordToggle"}));
    EXPECT_EQ(overlay.sent[0].arguments, ChannelValue("a@1"));
    EXPECT_EQ(overlay.sent[1].arguments, ChannelValue("a@1"));
    EXPECT_EQ(overlay.sent[2].arguments, mapOf({{"key", "a@1"}, {"on", true}}));
    EXPECT_EQ(overlay.sent[2].recordingKeys, QStringList{"a@1"});
    EXPECT_EQ(overlay.sent[3].arguments, mapOf({{"key", "a@1"}, {"on", false}}));
    EXPECT_TRUE(overlay.sent[3].recordingKeys.isEmpty());
    // Nothing closes on a choice: the library answers it.
    EXPECT_EQ(overlay.keys(), QStringList{"a@1"});
    EXPECT_TRUE(overlay.raised());
}

TEST(JoinOverlayChannel, ThePrimaryJoinIsTheFirstCardWithALink) {
    OverlayFixture overlay;
    overlay.call(overlay::show, cardsOf({cardMap("a@1", "Lunch", std::nullopt, std::nullopt),
                                         cardMap("b@1", "Focus", QString(), std::nullopt),
                                         cardMap("c@1", "Design Review"), cardMap("d@1", "Standup")}));
    EXPECT_EQ(overlay.model().primaryJoinKey(), "c@1");
    QStringList primary;
    for (int row = 0; row < overlay.model().rowCount(); ++row)
        if (overlay.model().index(row).data(host::JoinOverlayModel::IsPrimaryRole).toBool())
            primary << overlay.model().index(row).data(host::JoinOverlayModel::KeyRole).toString();
    EXPECT_EQ(primary, QStringList{"c@1"});

    overlay.call(overlay::show, cardsOf({cardMap("a@1", "Lunch", std::nullopt, std::nullopt)}));
    EXPECT_EQ(overlay.model().primaryJoinKey(), std::nullopt);
}

} // namespace
} // namespace orvel
