// The overlay's views rendered offscreen, dark and light, with no card, one, and three (one showing an
// error, one recording, one with a project): their texts, the primary Join, and not one QML warning.
#include "host/join_overlay/join_overlay_palette.h"
#include "tests/host/join_overlay/join_overlay_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using engine::ChannelValue;
using engine::mapOf;
using test::cardMap;
using test::cardsOf;
using test::OverlayFixture;
namespace overlay = protocol::join_overlay;

QString textOf(QQuickItem* item) {
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

TEST(JoinOverlayViews, DrawTheHeadingCardsAndDismissInBothLooks) {
    const ChannelValue plain = cardMap("a@1", "Design Review");
    const ChannelValue withProject = mapOf({{"key", "b@1"},
                                            {"title", "Weekly 1:1"},
                                            {"startLabel", "9:00 AM"},
                                            {"meetingLink", "https://zoom.us/j/1"},
                                            {"providerLabel", ChannelValue()},
                                            {"projectName", "Orvel"},
                                            {"projectColorHex", " #2f6FeD "},
                                            {"rsvpLabel", "Maybe"}});
    const ChannelValue linkless = cardMap("c@1", "Lunch with Sam", std::nullopt, std::nullopt);
    for (const bool dark : {true, false}) {
        for (const int count : {0, 1, 3}) {
            const std::string name =
                std::string(dark ? "dark" : "light") + ", " + std::to_string(count) + " cards";
            test::QmlWarnings warnings;
            {
                OverlayFixture overlay({QRect(0, 0, 1280, 800)});
                const engine::ChannelList all{plain, withProject, linkless};
                overlay.call(overlay::show, cardsOf(engine::ChannelList(all.begin(), all.begin() + count),
                                                    dark, count == 3));
                if (count == 3) {
                    overlay.call(overlay::showError,
                                 mapOf({{"key", "a@1"}, {"message", "Couldn't open the meeting link"}}));
                    overlay.call(overlay::setRecording, mapOf({{"key", "b@1"}, {"recording", true}}));
                }
                QQuickWindow* window = overlay.windows().at(0);
                ASSERT_TRUE(test::waitUntil([&] { return window->isExposed(); })) << name;
                const auto find = [&](const QString& objectName) {
                    return test::findVisibleItem(window, objectName);
                };
                EXPECT_EQ(textOf(find("join-overlay-heading")),
                          count > 1 ? "Meetings starting" : "Meeting starting")
                    << name;
                EXPECT_TRUE(find("join-overlay-dismiss")) << name;
                EXPECT_EQ(textOf(find("join-overlay-dismiss")), "Dismiss") << name;
                if (count >= 1) {
                    EXPECT_EQ(textOf(find("join-overlay-title-a@1")), "Design Review") << name;
                    EXPECT_EQ(textOf(find("join-overlay-join-a@1")), "Join Google Meet") << name;
                    EXPECT_EQ(find("join-overlay-join-a@1")->property("fillOpacity").toReal(), 1.0) << name;
                    EXPECT_EQ(textOf(find("join-overlay-skip-a@1")), "Skip") << name;
                    EXPECT_EQ(find("join-overlay-record-a@1") != nullptr, count == 3) << name;
                }
                if (count == 3) {
                    EXPECT_EQ(textOf(find("join-overlay-error-a@1")), "Couldn't open the meeting link")
                        << name;
                    EXPECT_EQ(textOf(find("join-overlay-join-b@1")), "Join") << name;
                    EXPECT_NEAR(find("join-overlay-join-b@1")->property("fillOpacity").toReal(), 0.82, 1e-9)
                        << name;
                    EXPECT_EQ(textOf(find("join-overlay-meta-b@1")) + " · " +
                                  textOf(find("join-overlay-rsvp-b@1")),
                              "9:00 AM · Maybe")
                        << name;
                    EXPECT_FALSE(find("join-overlay-rsvp-a@1")) << name;
                    EXPECT_TRUE(find("join-overlay-chip-b@1")) << name;
                    EXPECT_EQ(find("join-overlay-dot-b@1")->property("color").value<QColor>(),
                              QColor(0x2f, 0x6f, 0xed))
                        << name;
                    EXPECT_EQ(find("join-overlay-record-a@1")->property("label").toString(), "Record")
                        << name;
                    EXPECT_EQ(find("join-overlay-record-b@1")->property("label").toString(), "Recording")
                        << name;
                    EXPECT_FALSE(find("join-overlay-join-c@1")) << name << ": no link, no Join";
                    EXPECT_TRUE(find("join-overlay-skip-c@1")) << name;
                }
                // The switches finish moving.
                test::waitUntil([] { return false; }, 300);
                test::saveScreenshot(
                    window, QStringLiteral("join-overlay-%1-%2").arg(dark ? "dark" : "light").arg(count));
            }
            EXPECT_TRUE(warnings.messages().isEmpty()) << name << ":\n"
                                                       << warnings.messages().join('\n').toStdString();
        }
    }
}

TEST(JoinOverlayViews, AProjectColourIsSixHexDigitsElseTheChipsTextColour) {
    const struct {
        const char* text;
        std::optional<QColor> colour;
    } cases[] = {
        {" #2f6FeD ", QColor(0x2f, 0x6f, 0xed)},
        {"\t2F6FED", QColor(0x2f, 0x6f, 0xed)},
        {"#2f6fed", QColor(0x2f, 0x6f, 0xed)},
        {"#2f6fe", std::nullopt},
        {"#2f6fed0", std::nullopt},
        {"ZZZZZZ", std::nullopt},
        {"##2f6fed", std::nullopt},
        {"+2f6fed", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::colorFromHex(QString::fromLatin1(c.text)), c.colour) << c.text;

    OverlayFixture overlay;
    overlay.call(overlay::show, cardsOf({mapOf({{"key", "a@1"},
                                                {"title", "Design Review"},
                                                {"startLabel", "9:00 AM"},
                                                {"projectName", "Orvel"},
                                                {"projectColorHex", "ZZZZZZ"}})},
                                        false));
    EXPECT_EQ(overlay.model().index(0).data(host::JoinOverlayModel::ProjectColorRole).value<QColor>(),
              host::JoinOverlayPalette::of(false).chipText);
    overlay.call(overlay::append, cardsOf({}, true));
    EXPECT_EQ(overlay.model().index(0).data(host::JoinOverlayModel::ProjectColorRole).value<QColor>(),
              host::JoinOverlayPalette::of(true).chipText);
}

} // namespace
} // namespace orvel
