// The meeting widgets on screen, in both themes, wide and narrow, without a QML warning: the editor for
// a Google meeting on two calendars and for an all-day meeting made in the app, the attendance menu, the
// badges, chips and RSVP treatments, the decline offer, and the working-location control, menu and prompt.
// With ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/async/detached.h"
#include "app/core/database/daos/meeting_recordings_dao.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/meetings/meeting_editor.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "app/core/time/meeting_time.h"
#include "app/shared/widgets/meetings/meeting_attendance_menu.h"
#include "app/shared/widgets/meetings/meeting_editor_model.h"
#include "app/shared/widgets/meetings/working_location_menu.h"
#include "tests/app/shared/widgets/meetings/meeting_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"

#include <QDir>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace orvel;
using namespace orvel::test;

namespace {

const char* const host = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router

ApplicationWindow {
    id: root

    width: 1200
    height: 860
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    property RootNavigator navigator

    Flow {
        objectName: "meeting-samples"
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        AttendanceBadge { intent: "planned" }
        AttendanceBadge { intent: "attended"; past: true }
        AttendanceBadge { intent: "notAttended" }
        AttendanceBadge { intent: "notAttended"; past: true }
        InferredAttendanceMarker {}
        CalendarCountBadge { count: 3; tone: "#2D7DA0" }
        AttendanceIntentControl { width: 360; intent: "planned" }
        AttendanceIntentControl { width: 360; intent: "notAttended"; past: true }
        WorkingLocationControl { size: 18 }

        Repeater {
            model: [["declined", false], ["tentative", false], ["needsAction", false], ["accepted", false],
                    ["tentative", true], ["needsAction", true]]

            MeetingRsvpTreatment {
                required property var modelData
                readonly property color tone: modelData[1] ? "#246585" : "#C89B5C"

                responseStatus: modelData[0]
                blockColor: tone
                coloredSurface: modelData[1]
                radius: 8
                width: 150
                height: 56

                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: parent.parent.modelData[1] ? parent.parent.tone
                                                      : Qt.rgba(parent.parent.tone.r, parent.parent.tone.g, parent.parent.tone.b, 0.16)

                    Label {
                        anchors.centerIn: parent
                        text: parent.parent.parent.modelData[0]
                        color: parent.parent.parent.modelData[1] ? "white" : Theme.palette.textPrimary
                    }
                }
            }
        }
    }

    RootDialogHost {
        anchors.fill: parent
        navigator: root.navigator
    }
}
)";

class MeetingWidgetsView : public MeetingFixture {
protected:
    std::shared_ptr<RootNavigator> navigator = test::navigatorWithAppIntents();
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;
    QObject screen;

    void SetUp() override {
        QString error;
        window = showQmlWindow(engine, container, host, &error, {},
                               {{"navigator", QVariant::fromValue(navigator.get())}});
        ASSERT_TRUE(window) << error.toStdString();
        theme = themeOf(engine);
    }

    void TearDown() override {
        navigator->dismissAll();
        drainEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
        if (window) window->grabWindow();
        window.reset();
    }

    void useTheme(ThemeMode mode) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }

    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }

    MeetingEditorModel* editor() const {
        QQuickItem* loader = find(QStringLiteral("root-dialog-MeetingEditorDialog"));
        auto* popup = loader ? loader->property("item").value<QObject*>() : nullptr;
        if (!popup || !popup->property("opened").toBool()) return nullptr;
        auto* content = popup->property("contentItem").value<QQuickItem*>();
        auto* loaded = content ? content->property("item").value<QObject*>() : nullptr;
        return loaded ? loaded->findChild<MeetingEditorModel*>() : nullptr;
    }

    void openEditor(const Meeting& meeting) {
        runDetached(showMeetingEditorById(navigator, container.read(meetingsDaoProvider), meeting.id),
                    QStringLiteral("The meeting editor"));
        ASSERT_TRUE(waitUntil([&] { return editor() && !editor()->isBusy(); }));
        drainEvents();
        window->grabWindow();
        drainEvents();
    }

    void close() {
        navigator->dismissAll();
        ASSERT_TRUE(waitUntil([&] { return navigator->count() == 0; }));
        drainEvents();
    }

    void screenshot(const QString& name) {
        EXPECT_TRUE(saveScreenshot(window.get(), name)) << name.toStdString();
    }

    Meeting googleMeetingOnTwoCalendars() {
        const CalendarSubscription work = calendar(QStringLiteral("me@work.com"), QStringLiteral("Work"));
        const CalendarSubscription team = calendar(QStringLiteral("me@team.com"), QStringLiteral("Team"));
        Meeting first;
        const std::pair<CalendarSubscription, CalendarResponseStatus> copies[] = {
            {work, CalendarResponseStatus::accepted}, {team, CalendarResponseStatus::tentative}};
        for (const auto& [subscription, status] : copies) {
            const Meeting copy = addMeeting(QDate(2026, 3, 4), [&](MeetingsCompanion& m) {
                m.title = QStringLiteral("Quarterly planning with the platform team");
                m.origin = MeetingOrigin::google;
                m.calendarSubscriptionId = subscription.id;
                m.externalId = QStringLiteral("ev-") + subscription.displayName;
                m.iCalUid = QStringLiteral("uid-7@google.com");
                m.responseStatus = status;
                m.location = QStringLiteral("Room 4 (Atlas)");
                m.attendees = QStringLiteral(R"([{"displayName":"Ana Ruiz"},{"email":"bo@work.com"}])");
                m.meetingLink = QStringLiteral("https://meet.google.com/abc-defg-hij");
                m.googleCalendarUrl = QStringLiteral("https://www.google.com/calendar/event?eid=abc");
            });
            if (first.id.isEmpty()) first = copy;
        }
        return first;
    }
};

} // namespace

TEST_F(MeetingWidgetsView, EditorMenuAndBadgesRenderInBothThemesAndWidthsWithoutWarnings) {
    QmlWarnings warnings;
    addProject(QStringLiteral("Atlas"));
    addProject(QStringLiteral("Hiring"));
    const Meeting google = googleMeetingOnTwoCalendars();
    const Meeting allDay = addMeeting(QDate(2026, 3, 4), [](MeetingsCompanion& m) {
        m.title = QStringLiteral("Offsite");
        m.isAllDay = true;
        m.startTime = MeetingTime::allDayStart(QDate(2026, 3, 4));
        m.endTime = MeetingTime::allDayStart(QDate(2026, 3, 5));
    });

    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        for (const int width : {1200, 400}) {
            window->setWidth(width);
            const QString suffix = QStringLiteral("-%1-%2").arg(mode == ThemeMode::dark ? "dark" : "light",
                                                                width > 500 ? "wide" : "narrow");
            useTheme(mode);
            drainEvents();
            window->grabWindow();
            EXPECT_TRUE(find("declined-meeting-treatment"));
            EXPECT_TRUE(find("tentative-meeting-treatment"));
            EXPECT_TRUE(find("needsaction-meeting-treatment"));
            EXPECT_TRUE(find("attendance-badge-notAttended"));
            screenshot("meeting-badges" + suffix);

            openEditor(google);
            EXPECT_TRUE(find("meeting-editor-calendar-1"));
            EXPECT_TRUE(find("meeting-editor-join"));
            EXPECT_TRUE(find("meeting-editor-attendance"));
            EXPECT_TRUE(find("meeting-editor-open-calendar"));
            EXPECT_FALSE(find("meeting-editor-recording"));
            screenshot("meeting-editor-google" + suffix);
            close();

            openEditor(allDay);
            EXPECT_EQ(find("meeting-editor-time")->childItems().at(1)->property("text").toString(),
                      "All day · Wed, Mar 4");
            EXPECT_FALSE(find("meeting-editor-attendance"));
            EXPECT_FALSE(find("meeting-editor-calendar-0"));
            screenshot("meeting-editor-all-day" + suffix);
            close();

            bool done = false;
            const auto showMenu = [&]() -> QCoro::Task<void> {
                // Built apart: GCC 12 destroys a temporary written inside co_await twice.
                const AttendanceTarget target{google.id, google.startTime, false, AttendanceIntent::planned};
                const auto dao = container.read(meetingsDaoProvider);
                // Able to record, so the menu shows its recording row too.
                const AttendanceMenuRecording recording{nullptr, container.read(meetingRecordingsDaoProvider),
                                                        TranscriptionCapability{true, true}};
                co_await showMeetingAttendanceMenu(navigator, dao, decline, recording, target,
                                                   QPointF(60, 60), false, &messenger, &screen);
                done = true;
            };
            runDetached(showMenu(), QStringLiteral("The attendance menu"));
            ASSERT_TRUE(waitUntil([&] { return find("attendance-menu-clear"); }));
            ASSERT_TRUE(waitUntil([&] {
                QQuickItem* clear = find("attendance-menu-clear");
                QObject* menu = clear ? clear->parent() : nullptr;
                while (menu && !menu->inherits("QQuickPopup"))
                    menu = menu->parent();
                return !menu || menu->property("opened").toBool();
            }));
            window->grabWindow();
            EXPECT_TRUE(find("attendance-menu-check"));
            screenshot("meeting-attendance-menu" + suffix);
            close();
            ASSERT_TRUE(waitUntil([&] { return done; }));
        }
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(MeetingWidgetsView, APendingGoogleLinkShowsItsIcon) {
    const Meeting meeting =
        addMeeting(QDate(2026, 3, 4), [](MeetingsCompanion& m) { m.origin = MeetingOrigin::google; });
    openEditor(meeting);
    QQuickItem* pending = find("meeting-editor-calendar-pending");
    ASSERT_TRUE(pending);
    EXPECT_FALSE(find("meeting-editor-open-calendar"));
    EXPECT_FALSE(find("meeting-editor-join"));
}

namespace {

QCoro::Task<void> showOn(std::shared_ptr<RootNavigator> navigator, QString module, QString name,
                         QVariantMap properties) {
    const QmlComponentName dialog{module, name};
    co_await navigator->show(dialog, properties);
}

} // namespace

TEST_F(MeetingWidgetsView, DeclineOfferAndWorkingLocationPiecesRenderInBothThemesWithoutWarnings) {
    QmlWarnings warnings;
    const auto show = [&](const char* name, const QVariantMap& properties, const char* shownItem) {
        runDetached(showOn(navigator, QStringLiteral("Orvel.Widgets"), QString::fromLatin1(name), properties),
                    QStringLiteral("A dialog"));
        return waitUntil([&] {
            QQuickItem* item = find(QString::fromLatin1(shownItem));
            QObject* popup = item ? item->parent() : nullptr;
            while (popup && !popup->inherits("QQuickPopup"))
                popup = popup->parent();
            return item && (!popup || popup->property("opened").toBool());
        });
    };

    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        useTheme(mode);
        window->grabWindow();
        QQuickItem* control = find("working-location-control-icon");
        ASSERT_TRUE(control);
        EXPECT_EQ(control->property("color").value<QColor>(), QColor("#C2CDD6"));

        ASSERT_TRUE(show(declineOfferDialogName,
                         {{"message", declineOfferMessage(QStringLiteral("Standup"),
                                                          DeclineOfferWording::attendanceMenu, true)}},
                         "decline-offer-decline"));
        window->grabWindow();
        EXPECT_TRUE(find("decline-offer-keep"));
        screenshot("decline-offer" + suffix);
        close();

        const WorkingLocation office{WorkingLocationType::office, QStringLiteral("Tower")};
        ASSERT_TRUE(show(workingLocationMenuName,
                         {{"entries", workingLocationMenuModel(workingLocationMenuEntries(office))},
                          {"screenX", 80},
                          {"screenY", 90}},
                         "working-location-menu-office"));
        window->grabWindow();
        EXPECT_TRUE(find("working-location-menu-check"));
        EXPECT_TRUE(find("working-location-menu-custom"));
        screenshot("working-location-menu" + suffix);
        close();

        ASSERT_TRUE(
            show(workingLocationPromptName, {{"text", "Coffee shop"}}, "working-location-prompt-field"));
        window->grabWindow();
        EXPECT_EQ(find("working-location-prompt-field")->property("text").toString(), "Coffee shop");
        screenshot("working-location-prompt" + suffix);
        close();
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
