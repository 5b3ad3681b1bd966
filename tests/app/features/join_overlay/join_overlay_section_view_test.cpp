// The Meetings pane's "Meeting join overlay" section and the overlay's channel over a fake native
// join_overlay end: the switches and the drop-down store the settings, the preview puts the two sample
// cards on screen even while the overlay is off, and each card list says whether to draw dark and whether
// recording is offered. Renders in both themes without a QML warning.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/theme/theme.h"
#include "app/features/join_overlay/join_overlay_manager.h"
#include "app/features/join_overlay/join_overlay_settings.h"
#include "engine/binary_messenger.h"
#include "engine/protocol/join_overlay.h"
#include "engine/protocol/meeting_transcription.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;
namespace join_overlay = protocol::join_overlay;

namespace {

const char* const host = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.JoinOverlay

ApplicationWindow {
    width: 640
    height: 420
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background

    JoinOverlayPreviewSection {
        x: 24
        y: 24
        width: parent.width - 48
    }
}
)";

class JoinOverlaySection : public ::testing::Test {
protected:
    ScopedTimeZone zone{"Europe/Berlin"};
    TestClock clock{local(2026, 3, 9, 14, 37)};
    ScopedClock scopedClock{clock};
    QmlWarnings warnings;
    QTemporaryDir dir{scratchTemplate()};
    engine::MessengerPair pair;
    FakeNativeChannel native{pair.first(), u"join_overlay"};
    FakeNativeChannel recorder{pair.first(), u"meeting_transcription"};
    std::shared_ptr<Theme> appearance = std::make_shared<Theme>(nullptr);
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir.path()),
                                 binaryMessengerProvider.overrideWithValue(&pair.second()),
                                 systemAppearanceProvider.overrideWithValue(appearance)}};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    void SetUp() override { native.answerNothing(QStringLiteral("show")); }
    void TearDown() override {
        if (window) window->grabWindow();
        window.reset();
        drainEvents();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    }

    void open() {
        QString error;
        window = showQmlWindow(engine, container, host, &error);
        ASSERT_TRUE(window) << error.toStdString();
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    void click(const QString& name) {
        window->grabWindow();
        drainEvents();
        ASSERT_TRUE(find(name)) << name.toStdString();
        clickCentre(window.get(), find(name));
    }
    Setting stored() { return await(container.read(settingsDaoProvider)->watchSettings().first()); }
    QString leadShown() const { return find("join-overlay-lead")->property("displayText").toString(); }
    // The last "show" the native end received.
    join_overlay::Cards lastShow() const {
        return join_overlay::decodeCards(native.lastArguments(QStringLiteral("show")));
    }
    void setThemeMode(ThemeMode mode) { await(container.read(settingsDaoProvider)->setThemeMode(mode)); }
};

} // namespace

TEST_F(JoinOverlaySection, SwitchesAndTheDropDownStoreTheSettings) {
    open();
    ASSERT_TRUE(waitUntil([&] { return find("join-overlay-lead") && leadShown() == "at start"; }));
    EXPECT_TRUE(find("join-overlay-enabled")->property("checked").toBool()) << "on by default";
    EXPECT_FALSE(find("join-overlay-skip-not-attending")->property("checked").toBool());

    click("join-overlay-enabled");
    ASSERT_TRUE(waitUntil([&] { return !stored().fullScreenJoinOverlayEnabled; }));
    click("join-overlay-skip-not-attending");
    ASSERT_TRUE(waitUntil([&] { return stored().suppressJoinOverlayWhenNotAttending; }));

    QStringList labels;
    QQuickItem* picker = find("join-overlay-lead");
    for (int i = 0; i < picker->property("count").toInt(); ++i) {
        QString text;
        QMetaObject::invokeMethod(picker, "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, i));
        labels << text;
    }
    EXPECT_EQ(labels, (QStringList{"at start", "1 min prior", "2 min prior", "5 min prior"}));
    QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, 3));
    ASSERT_TRUE(waitUntil([&] { return stored().joinOverlayLeadMinutes == 5; }));
    EXPECT_TRUE(waitUntil([&] { return leadShown() == "5 min prior"; }));
    EXPECT_FALSE(find("join-overlay-enabled")->property("checked").toBool());
}

TEST_F(JoinOverlaySection, ALeadOutsideTheChoicesReadsAtStartWhileTheOverlayKeepsIt) {
    await(setJoinOverlayLeadMinutes(*container.read(settingsDaoProvider), 10));
    open();
    ASSERT_TRUE(waitUntil([&] { return find("join-overlay-lead"); }));
    drainEvents();
    EXPECT_EQ(leadShown(), "at start");
    EXPECT_EQ(container.read(joinOverlayManagerProvider)->lead(), 10min);
}

TEST_F(JoinOverlaySection, PreviewShowsTheTwoSampleCardsAlsoWhileTheOverlayIsOff) {
    await(setFullScreenJoinOverlayEnabled(*container.read(settingsDaoProvider), false));
    open();
    ASSERT_TRUE(waitUntil([&] { return find("join-overlay-preview"); }));
    click("join-overlay-preview");
    ASSERT_TRUE(native.waitForCalls(1));
    EXPECT_EQ(native.methods(), QStringList{"show"});
    const auto shown = lastShow();
    ASSERT_EQ(shown.cards.size(), 2u);
    EXPECT_EQ(shown.cards[0].title, "Design Review");
    EXPECT_EQ(shown.cards[0].providerLabel, "Google Meet");
    EXPECT_EQ(shown.cards[0].projectName, "Orvel");
    EXPECT_EQ(shown.cards[0].projectColorHex, "#2F6FED");
    EXPECT_EQ(shown.cards[0].rsvpLabel, std::nullopt);
    EXPECT_EQ(shown.cards[1].title, "Weekly 1:1");
    EXPECT_EQ(shown.cards[1].meetingLink, std::nullopt);
    EXPECT_EQ(shown.cards[1].rsvpLabel, "Maybe");
    EXPECT_EQ(shown.cards[0].startLabel, "2:00 PM");
    EXPECT_EQ(shown.cards[1].startLabel, "2:00 PM");
    EXPECT_FALSE(shown.recordable) << "nothing on this computer records";
}

TEST_F(JoinOverlaySection, EachCardListSaysWhetherToDrawDarkAndWhetherToOfferRecording) {
    appearance->setDesktopPrefersDark(true);
    const auto channel = container.read(joinOverlayChannelProvider);
    const auto samples = sampleJoinOverlayCards(clockNow());
    struct Case {
        ThemeMode mode;
        bool systemDark;
        bool dark;
    };
    const Case cases[] = {
        {ThemeMode::light, true, false},
        {ThemeMode::dark, false, true},
        {ThemeMode::system, true, true},
        {ThemeMode::system, false, false},
    };
    for (const Case& c : cases) {
        setThemeMode(c.mode);
        ASSERT_TRUE(waitUntil([&] {
            const Setting* row = container.read(settingsProvider).valueOrNull();
            return row && row->themeMode == themeModeName(c.mode);
        }));
        appearance->setDesktopPrefersDark(c.systemDark);
        await(channel->show(samples));
        EXPECT_EQ(lastShow().dark, c.dark) << themeModeName(c.mode).toStdString() << " " << c.systemDark;
    }

    protocol::meeting_transcription::Capability capability{true, false, QStringLiteral("en-US")};
    recorder.answer(QStringLiteral("checkAvailability"),
                    protocol::meeting_transcription::encodeCapability(capability));
    await(channel->show(samples));
    EXPECT_FALSE(lastShow().recordable) << "the language model is not installed";
    capability.localeInstalled = true;
    recorder.answer(QStringLiteral("checkAvailability"),
                    protocol::meeting_transcription::encodeCapability(capability));
    await(channel->show(samples));
    EXPECT_TRUE(lastShow().recordable);
}

TEST_F(JoinOverlaySection, RendersInBothThemes) {
    open();
    ASSERT_TRUE(waitUntil([&] { return find("join-overlay-preview"); }));
    Theme* theme = themeOf(engine);
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        setThemeMode(mode);
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
        window->grabWindow();
        EXPECT_TRUE(saveScreenshot(window.get(), mode == ThemeMode::dark
                                                     ? QStringLiteral("join-overlay-section-dark")
                                                     : QStringLiteral("join-overlay-section-light")));
    }
}
