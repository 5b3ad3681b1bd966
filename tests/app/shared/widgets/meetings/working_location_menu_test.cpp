// The working-location menu and the Today header's control: what the menu offers, what a choice writes
// to Google, what it says afterwards, and the control that opens it.
#include "app/core/async/detached.h"
#include "app/core/calendar/working_location_controller.h"
#include "app/core/router/root_navigator.h"
#include "app/core/router/router.h"
#include "app/core/time/meeting_time.h"
#include "app/shared/widgets/meetings/working_location_control.h"
#include "app/shared/widgets/meetings/working_location_menu.h"
#include "tests/app/shared/widgets/meetings/meeting_fixture.h"
#include "tests/support/calendar_sync_fakes.h"

#include <QColor>
#include <QSignalSpy>
#include <chrono>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

const WorkingLocation home{WorkingLocationType::home, std::nullopt};
const WorkingLocation coffeeShop{WorkingLocationType::custom, QStringLiteral("Coffee shop")};

QStringList workingLocationMenuDescribe(const std::vector<WorkingLocationMenuEntry>& entries) {
    QStringList rows;
    for (const WorkingLocationMenuEntry& e : entries)
        rows << e.label + (e.current ? QStringLiteral(" ✓") : QString());
    return rows;
}

class WorkingLocationMenuTest : public MeetingFixture {
protected:
    std::shared_ptr<RootNavigator> navigator = std::make_shared<RootNavigator>();
    std::shared_ptr<FakeCalendarApi> api = std::make_shared<FakeCalendarApi>();
    std::shared_ptr<WorkingLocationController> locations = std::make_shared<WorkingLocationController>(
        container.read(meetingsDaoProvider), container.read(calendarSubscriptionsDaoProvider),
        container.read(calendarAccountsDaoProvider), std::make_shared<FakeCalendarAuth>(), api,
        [this]() -> QCoro::Task<void> {
            api->writes << QStringLiteral("sync");
            co_return;
        });
    QObject screen;
    QObject* screenShown = &screen;
    bool accessible = false;
    bool done = false;
    QVariantMap shownMenu;
    QString shownPrompt;

    WorkingLocationMenuContext context() {
        return {navigator, locations, &messenger, screenShown, [this] { return accessible; }};
    }

    QCoro::Task<void> run(std::optional<WorkingLocation> current, std::optional<QString> existing) {
        co_await showWorkingLocationMenu(context(), current, QDate(2026, 3, 5), QPointF(300, 120), existing);
        done = true;
    }

    // Waits for the dialog, notes its properties, and closes it with `result`.
    QVariantMap closeDialog(const char* name, const QVariant& result) {
        const QString dialog = QString::fromLatin1(name);
        if (!waitUntil([&] { return navigator->idOf(dialog) != 0; })) {
            ADD_FAILURE() << name << " never came up";
            return {};
        }
        const QVariantMap properties =
            navigator->data(navigator->index(navigator->count() - 1), RootNavigator::PropertiesRole).toMap();
        navigator->close(navigator->idOf(dialog), result);
        return properties;
    }

    // Opens the menu and picks `choice`; for "custom" answers the prompt with `name` (none: cancels it).
    void choose(const QString& choice, std::optional<WorkingLocation> current = std::nullopt,
                const std::optional<QVariant>& name = std::nullopt,
                std::optional<QString> existing = std::nullopt) {
        done = false;
        runDetached(run(current, existing), QStringLiteral("The working-location menu"));
        shownMenu = closeDialog(workingLocationMenuName, choice);
        if (choice == u"custom") {
            shownPrompt =
                closeDialog(workingLocationPromptName, name.value_or(QVariant()))["text"].toString();
        }
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }

    QString addAccount() { return calendar(QStringLiteral("me@work.com"), QStringLiteral("Work")).id; }
};

} // namespace

TEST(WorkingLocationMenuEntries, TheCurrentTypeIsMarked) {
    EXPECT_EQ(workingLocationMenuDescribe(workingLocationMenuEntries(std::nullopt)),
              (QStringList{"Home", "Office", "Custom…"}));
    EXPECT_EQ(workingLocationMenuDescribe(workingLocationMenuEntries(home)),
              (QStringList{"Home ✓", "Office", "Custom…"}));
    EXPECT_EQ(workingLocationMenuDescribe(workingLocationMenuEntries(coffeeShop)),
              (QStringList{"Home", "Office", "Custom… ✓"}));
    EXPECT_EQ(workingLocationMenuModel(workingLocationMenuEntries(home))[0].toMap()["choice"], "home");
}

TEST_F(WorkingLocationMenuTest, AChoiceIsWrittenToGoogleAndConfirmedByItsLabel) {
    addAccount();
    struct Case {
        const char* choice;
        std::optional<QVariant> name;
        const char* written;
        const char* shown;
    };
    const Case cases[] = {
        {"home", {}, "home", "Working location set to Home"},
        {"office", {}, "office", "Working location set to Office"},
        {"custom", QVariant("  Client site "), "custom:Client site", "Working location set to Client site"},
        {"custom", QVariant(""), "custom:", "Working location set to Custom"},
    };
    for (const Case& c : cases) {
        api->writes.clear();
        choose(c.choice, std::nullopt, c.name);
        EXPECT_EQ(
            api->writes,
            (QStringList{QStringLiteral("insertWorkingLocation access-me@work.com primary 2026-03-05 ") +
                             c.written,
                         "sync"}))
            << c.choice;
        EXPECT_EQ(shownText(), c.shown);
        EXPECT_EQ(messenger.current()->duration(), 4000ms);
    }
    EXPECT_EQ(shownMenu["screenX"].toReal(), 300);
    EXPECT_EQ(shownMenu["screenY"].toReal(), 120);
    const auto db = container.read(appDatabaseProvider);
    EXPECT_EQ(await(db->run([](SqlConnection& c) {
                  return c.querySingle(QStringLiteral("SELECT COUNT(*) AS n FROM meetings")).integer(u"n");
              })),
              0)
        << "nothing is written here";
}

TEST_F(WorkingLocationMenuTest, CustomStartsFromTheCurrentNameAndCancellingChangesNothing) {
    addAccount();
    messenger.show(QStringLiteral("Earlier news"));

    choose(QStringLiteral("custom"), coffeeShop, std::nullopt);

    EXPECT_EQ(shownPrompt, "Coffee shop");
    EXPECT_EQ(api->writes, QStringList());
    EXPECT_EQ(shownText(), "Earlier news");

    choose(QStringLiteral("custom"), WorkingLocation{WorkingLocationType::office, QStringLiteral("Tower")},
           std::nullopt);
    EXPECT_EQ(shownPrompt, "") << "only a custom name is offered again";
}

TEST_F(WorkingLocationMenuTest, DismissingTheMenuOrLeavingTheScreenDoesNothing) {
    addAccount();
    choose(QString(), home);
    EXPECT_EQ(api->writes, QStringList());

    auto leaving = std::make_unique<QObject>();
    screenShown = leaving.get();
    done = false;
    runDetached(run(home, std::nullopt), QStringLiteral("The working-location menu"));
    ASSERT_TRUE(waitUntil([&] { return navigator->count() == 1; }));
    leaving.reset();
    navigator->close(navigator->idOf(QString::fromLatin1(workingLocationMenuName)), "office");
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(api->writes, QStringList());
}

TEST_F(WorkingLocationMenuTest, AFailureSaysWhatToDo) {
    struct Case {
        const char* name;
        bool connected;
        std::exception_ptr error;
        const char* shown;
    };
    const Case cases[] = {
        {"no account", false, nullptr, "Connect a Google account to set your working location."},
        {"refused", true, std::make_exception_ptr(CalendarWriteForbidden()),
         "Reconnect your Google account in Settings to edit working location."},
        {"Google's error", true,
         std::make_exception_ptr(GoogleCalendarApiError(500, QStringLiteral("Backend"))),
         "Couldn't update working location. Please try again."},
    };
    for (const Case& c : cases) {
        if (c.connected && (await(container.read(calendarAccountsDaoProvider)->getAll())).empty())
            addAccount();
        api->writeError = c.error;
        choose(QStringLiteral("home"));
        EXPECT_EQ(shownText(), c.shown) << c.name;
        EXPECT_FALSE(api->writes.contains("sync")) << c.name;
        api->writes.clear();
    }
}

TEST_F(WorkingLocationMenuTest, WithAssistiveNavigationTheMessageStaysUntilDismissed) {
    addAccount();
    for (const bool on : {false, true}) {
        accessible = on;
        choose(QStringLiteral("home"));
        SnackBar* shown = messenger.current();
        ASSERT_TRUE(shown);
        clock_.advance(4001ms);
        drainEvents();
        EXPECT_EQ(shown->isOpen(), on) << (on ? "assistive navigation on" : "off");
    }
}

TEST_F(WorkingLocationMenuTest, ADaysMarkersGiveTheCurrentLocationAndTheEntryToChange) {
    const QString calendarId = addAccount();
    const Meeting entry = addMeeting(QDate(2026, 3, 5), [&](MeetingsCompanion& m) {
        m.title = QStringLiteral("Tower");
        m.origin = MeetingOrigin::google;
        m.calendarSubscriptionId = calendarId;
        m.externalId = QStringLiteral("wl-5");
        m.eventType = MeetingEventType::workingLocation;
        m.location = QStringLiteral("officeLocation");
        m.isAllDay = true;
        m.startTime = MeetingTime::allDayStart(QDate(2026, 3, 5));
        m.endTime = MeetingTime::allDayStart(QDate(2026, 3, 6));
    });
    const DayMarker away{MeetingEventType::outOfOffice, QStringLiteral("Dentist"), std::nullopt,
                         QStringLiteral("ooo-1")};
    const DayMarker office = *DayMarker::fromMeeting(entry);

    done = false;
    const auto open = [&]() -> QCoro::Task<void> {
        const std::vector<DayMarker> markers{away, office};
        co_await showWorkingLocationMenuForDay(context(), local(2026, 3, 5), QPointF(10, 10), markers);
        done = true;
    };
    runDetached(open(), QStringLiteral("The working-location menu"));
    const QVariantList entries = closeDialog(workingLocationMenuName, "home")["entries"].toList();
    ASSERT_TRUE(waitUntil([&] { return done; }));

    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries[1].toMap()["current"].toBool());
    EXPECT_EQ(api->writes,
              (QStringList{"patchWorkingLocationEvent access-me@work.com work wl-5 home", "sync"}));
}

// ---- The Today header's control ----------------------------------------------------------------------

TEST_F(WorkingLocationMenuTest, TheControlShowsTodaysLocationAndOpensTheMenuForToday) {
    WorkingLocationControlModel model;
    model.setMessenger(&messenger);
    model.attach(container);
    drainEvents();
    EXPECT_FALSE(model.hasLocation());
    EXPECT_EQ(model.tooltip(), "Set working location");
    EXPECT_EQ(model.color(), QColor("#C2CDD6"));

    QSignalSpy changed(&model, &WorkingLocationControlModel::locationChanged);
    const QString calendarId = addAccount();
    addMeeting(QDate(2026, 3, 3), [&](MeetingsCompanion& m) {
        m.title = QStringLiteral("Home");
        m.origin = MeetingOrigin::google;
        m.calendarSubscriptionId = calendarId;
        m.externalId = QStringLiteral("wl-3");
        m.eventType = MeetingEventType::workingLocation;
        m.location = QStringLiteral("homeOffice");
        m.isAllDay = true;
        m.startTime = MeetingTime::allDayStart(QDate(2026, 3, 3));
        m.endTime = MeetingTime::allDayStart(QDate(2026, 3, 4));
    });
    ASSERT_TRUE(waitUntil([&] { return model.hasLocation(); }));
    EXPECT_EQ(model.tooltip(), "Working location: Home · tap to change");
    EXPECT_EQ(model.color(), QColor("#9AA8B4"));

    const auto appNavigator = container.read(rootNavigatorKey);
    model.openMenu(QPointF(50, 60));
    ASSERT_TRUE(waitUntil([&] { return appNavigator->count() == 1; }));
    const QVariantMap menu =
        appNavigator->data(appNavigator->index(0), RootNavigator::PropertiesRole).toMap();
    EXPECT_TRUE(menu["entries"].toList()[0].toMap()["current"].toBool());
    EXPECT_EQ(menu["screenX"].toReal(), 50);
    appNavigator->dismissAll();
    drainEvents();
}
