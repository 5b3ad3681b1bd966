#include "app/core/context_pack/context_pack_providers.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/router/router.h"
#include "app/core/timer/timer_controller.h"
#include "app/features/today/context_pack_panel.h"
#include "app/shared/widgets/layout/external_link.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "tests/support/app_intents.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_link_opener.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QVariantMap>
#include <gtest/gtest.h>

using namespace orvel;
using test::local;

namespace {

ContextPack packWith(int notes, int entries, qint64 loggedSeconds = 0, int sittings = 0) {
    ContextPack pack;
    pack.taskId = QStringLiteral("t");
    pack.taskTitle = QStringLiteral("Write the report");
    pack.projectName = QStringLiteral("Inbox");
    for (int i = 0; i < notes; ++i)
        pack.notes.push_back({QStringLiteral("n%1").arg(i), QStringLiteral("Note %1").arg(i),
                              local(2026, 3, 10, 9, 5),
                              i == 0 ? ContextNoteKind::working : ContextNoteKind::linked});
    for (int i = 0; i < entries; ++i)
        pack.recentEntries.push_back({QStringLiteral("e%1").arg(i), local(2026, 3, 9 - i, 14, 0), 1800,
                                      i == 0 ? pack.taskTitle : QStringLiteral("Project time"), i == 0});
    pack.loggedSeconds = loggedSeconds;
    pack.sittings = sittings;
    return pack;
}

QVariantMap section(const ContextPackSections& s, const QString& name) {
    for (const QVariant& item : s.sections)
        if (item.toMap().value("name") == name) return item.toMap();
    return {};
}

QVariantMap rowOf(const ContextPackSections& s, const QString& name, int index) {
    return section(s, name).value("rows").toList().value(index).toMap();
}

} // namespace

TEST(ContextPackPanel, RelativeMomentCountsCalendarDays) {
    const struct {
        const char* zone;
        QDateTime time;
        QDateTime now;
        const char* expected;
    } cases[] = {
        {"America/New_York", local(2026, 3, 10, 9, 5), local(2026, 3, 10, 10, 0), "Today 9:05 AM"},
        {"America/New_York", local(2026, 3, 9, 23, 30), local(2026, 3, 10, 10, 0), "Yesterday 11:30 PM"},
        // Two days back across the spring-forward night: 47 hours, still two calendar days.
        {"America/New_York", local(2026, 3, 8, 1, 30), local(2026, 3, 10, 0, 30), "Sun 1:30 AM"},
        {"America/New_York", local(2026, 3, 4, 16, 0), local(2026, 3, 10, 10, 0), "Wed 4:00 PM"},
        {"America/New_York", local(2026, 3, 3, 12, 0), local(2026, 3, 10, 10, 0), "Mar 3"},
        {"America/New_York", local(2026, 3, 2, 12, 0), local(2026, 3, 10, 10, 0), "Mar 2"},
        {"America/New_York", local(2026, 3, 11, 9, 0), local(2026, 3, 10, 10, 0), "Mar 11"},
        // Havana skips from midnight to 1:00 on 8 March: the first minute of that day is 1:00.
        {"America/Havana", local(2026, 3, 8, 1, 0), local(2026, 3, 9, 0, 15), "Yesterday 1:00 AM"},
        {"America/Havana", local(2026, 3, 7, 23, 59), local(2026, 3, 8, 1, 0), "Yesterday 11:59 PM"},
    };
    for (const auto& c : cases) {
        test::ScopedTimeZone pinned(c.zone);
        SCOPED_TRACE(std::string(c.zone) + " " + c.expected);
        // The rows were made in the default zone; read them again as wall times of this one.
        const QDateTime time(c.time.date(), c.time.time());
        const QDateTime now(c.now.date(), c.now.time());
        EXPECT_EQ(relativeMoment(time, now), c.expected);
    }
}

TEST(ContextPackPanel, CountAndMetaLeaveTheLoggedTimeOutOfTheItems) {
    EXPECT_EQ(contextPackItemCount(packWith(2, 3, 3900, 3)), 5);
    EXPECT_EQ(contextPackMetaText(packWith(2, 3, 3900, 3)), "1h 05m logged · 3 sittings");
    EXPECT_EQ(contextPackMetaText(packWith(0, 1, 3900, 1)), "1h 05m logged");
    EXPECT_EQ(contextPackMetaText(packWith(2, 0)), "");
    EXPECT_TRUE(contextPackSections(ContextPack{}, local(2026, 3, 10, 10, 0)).sections.isEmpty());
}

TEST(ContextPackPanel, SectionsSayWhereEachRowLeads) {
    test::ScopedTimeZone pinned("America/New_York");
    const QDateTime now = local(2026, 3, 10, 10, 0);
    ContextPack pack = packWith(2, 2);
    pack.lastMeeting =
        ContextMeeting{"m",          "Weekly sync", local(2026, 3, 9, 9, 0), local(2026, 3, 9, 9, 0),
                       std::nullopt, true,          QStringLiteral("mn")};
    pack.links = {{"l1", ExternalLinkType::github, "Fix the sync", "https://github.com/a/b/pull/1", "Merged",
                   true, true},
                  {"l2", ExternalLinkType::jira, "ABC-1", "https://x.atlassian.net/browse/ABC-1",
                   "In Progress", false, false},
                  {"l3", ExternalLinkType::url, "Spec", "https://example.com", std::nullopt, false, false}};
    const ContextPackSections s = contextPackSections(pack, now);

    QStringList names;
    for (const QVariant& item : s.sections)
        names << item.toMap().value("name").toString();
    EXPECT_EQ(names, (QStringList{"Notes", "Last meeting", "Links", "Recent work"}));

    EXPECT_EQ(rowOf(s, "Notes", 0).value("subtitle"), "Working note · Today 9:05 AM");
    EXPECT_EQ(rowOf(s, "Notes", 0).value("tooltip"), "Open working note");
    EXPECT_EQ(rowOf(s, "Notes", 1).value("subtitle"), "Linked note · Today 9:05 AM");
    EXPECT_EQ(rowOf(s, "Notes", 1).value("tooltip"), "Open note");
    EXPECT_EQ(s.actions[rowOf(s, "Notes", 1).value("action").toInt()],
              (ContextPackAction{ContextPackAction::Kind::openNote, "n1", std::nullopt}));

    // A transcript without a summary, then the meeting's note.
    EXPECT_EQ(rowOf(s, "Last meeting", 0).value("subtitle"), "Yesterday 9:00 AM");
    EXPECT_EQ(s.actions[rowOf(s, "Last meeting", 0).value("action").toInt()],
              (ContextPackAction{ContextPackAction::Kind::openMeeting, "m", local(2026, 3, 9, 9, 0)}));
    EXPECT_EQ(rowOf(s, "Last meeting", 1).value("kind"), "text");
    EXPECT_EQ(rowOf(s, "Last meeting", 1).value("title"), transcriptOnlyText);
    EXPECT_EQ(rowOf(s, "Last meeting", 2).value("title"), "Meeting note");
    pack.lastMeeting->summary = QStringLiteral("We agreed to ship.");
    EXPECT_EQ(rowOf(contextPackSections(pack, now), "Last meeting", 1).value("title"), "We agreed to ship.");

    // Live statuses show the URL alone; stored ones say so.
    EXPECT_EQ(rowOf(s, "Links", 0).value("tooltip"), "https://github.com/a/b/pull/1");
    EXPECT_EQ(rowOf(s, "Links", 0).value("chipClosed"), true);
    EXPECT_EQ(rowOf(s, "Links", 1).value("tooltip"),
              "https://x.atlassian.net/browse/ABC-1\nIn Progress when it was linked");
    EXPECT_EQ(rowOf(s, "Links", 2).value("chip"), "");
    EXPECT_EQ(rowOf(s, "Links", 2).value("tooltip"), "https://example.com");

    // This task's work is titled by its moment; other work by its task.
    EXPECT_EQ(rowOf(s, "Recent work", 0).value("title"), "Yesterday 2:00 PM");
    EXPECT_EQ(rowOf(s, "Recent work", 0).value("subtitle"), "");
    EXPECT_EQ(rowOf(s, "Recent work", 0).value("trailing"), "0h 30m");
    EXPECT_EQ(rowOf(s, "Recent work", 0).value("action"), -1);
    EXPECT_EQ(rowOf(s, "Recent work", 1).value("title"), "Project time");
    EXPECT_EQ(rowOf(s, "Recent work", 1).value("subtitle"), "Sun 2:00 PM");
}

namespace {

// The panel over a real timer; the pack of any task is `pack` (with that task's id).
class ContextPackPanelModelTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};
    TestClock clock_{local(2026, 3, 10, 10, 0)};
    ScopedClock scopedClock_{clock_};
    QTemporaryDir dir_{test::scratchTemplate()};
    std::shared_ptr<test::FakeLinkOpener> opener = std::make_shared<test::FakeLinkOpener>();
    ContextPack pack = packWith(1, 0);
    ProviderContainer container{{
        test::appIntentsOverride(),
        appDataDirectoryProvider.overrideWithValue(dir_.path()),
        urlOpenerProvider.overrideWithValue(opener->asUrlOpener()),
        routeTableProvider.overrideWithValue(std::make_shared<const RouteTable>(
            std::vector<Route>{
                {.path = QStringLiteral("/today"), .page = QStringLiteral("TodayScreen")},
                {.path = QStringLiteral("/notes"),
                 .page = QStringLiteral("NotesScreen"),
                 .children = {{.path = QStringLiteral(":id"), .page = QStringLiteral("NoteScreen")}}}},
            QStringLiteral("/today"))),
        contextPackProvider.overrideWith([this](Ref&, const QString& taskId) {
            ContextPack p = pack;
            p.taskId = taskId;
            return std::optional(p);
        }),
    }};
    SnackBarMessenger messenger;
    ContextPackPanelModel model;

    void SetUp() override {
        model.setMessenger(&messenger);
        model.attach(container);
    }
    AppDatabase& db() { return *container.read(appDatabaseProvider); }
    QString addTask() {
        auto task = TasksCompanion::insert(QStringLiteral("Write the report"));
        const QString id = genId();
        task.id = id;
        test::await(db().run([&](SqlConnection& c) { c.insert(db().tasks(), task); }));
        return id;
    }
    void settle() {
        test::await(db().run([](SqlConnection&) {}));
        test::drainEvents();
    }
    TimerController& timer() { return container.notifier(timerControllerProvider); }
};

} // namespace

TEST_F(ContextPackPanelModelTest, ThePillComesAndGoesWithTheTimerAndANewPackStartsClosed) {
    const QString task = addTask();
    settle();
    EXPECT_FALSE(model.shown());
    model.toggle();
    EXPECT_FALSE(model.isOpen()); // nothing to open

    test::await(timer().start(task));
    settle();
    ASSERT_TRUE(model.shown());
    EXPECT_EQ(model.count(), 1);
    EXPECT_EQ(model.tooltip(), "Show context");
    model.toggle();
    EXPECT_TRUE(model.isOpen());
    EXPECT_EQ(model.tooltip(), "Hide context");
    model.toggle();
    EXPECT_FALSE(model.isOpen());
    model.setOpen(true);

    test::await(timer().stop());
    settle();
    EXPECT_FALSE(model.shown());
    EXPECT_FALSE(model.isOpen());
    test::await(timer().start(task));
    settle();
    EXPECT_TRUE(model.shown());
    EXPECT_FALSE(model.isOpen());
}

TEST_F(ContextPackPanelModelTest, RowsOpenNotesMeetingsAndOnlyWebLinks) {
    const auto meetingRow = [&](bool recurring) {
        auto m = MeetingsCompanion::insert(QStringLiteral("Weekly sync"), local(2026, 3, 9, 9, 0).toUTC(),
                                           local(2026, 3, 9, 9, 30).toUTC());
        const QString id = genId();
        m.id = id;
        if (recurring) m.recurrence = QStringLiteral("RRULE:FREQ=WEEKLY");
        test::await(db().run([&](SqlConnection& c) { c.insert(db().meetings(), m); }));
        ContextMeeting meeting{id, "Weekly sync", local(2026, 3, 9, 9, 0)};
        if (recurring) meeting.occurrenceStart = local(2026, 3, 9, 9, 0);
        return meeting;
    };
    const ContextMeeting single = meetingRow(false);
    const ContextMeeting series = meetingRow(true);
    pack.links = {{"l1", ExternalLinkType::url, "Page", "https://example.com/a", std::nullopt, false, false},
                  {"l2", ExternalLinkType::url, "Local", "file:///etc/passwd", std::nullopt, false, false},
                  {"l3", ExternalLinkType::url, "Script", "javascript:alert(1)", std::nullopt, false, false}};
    const QString task = addTask();
    test::await(timer().start(task));
    settle();

    const auto actionOf = [&](ContextPackAction::Kind kind, const QString& target) {
        for (std::size_t i = 0; i < model.actions().size(); ++i)
            if (model.actions()[i].kind == kind && model.actions()[i].target == target) return int(i);
        return -1;
    };
    model.activate(actionOf(ContextPackAction::Kind::openNote, "n0"));
    EXPECT_EQ(container.read(routerProvider)->location(), "/notes/n0");

    model.activate(actionOf(ContextPackAction::Kind::openLink, "https://example.com/a"));
    EXPECT_EQ(opener->texts(), QStringList{"https://example.com/a"});
    for (const char* unsafe : {"file:///etc/passwd", "javascript:alert(1)"}) {
        model.activate(actionOf(ContextPackAction::Kind::openLink, unsafe));
        ASSERT_TRUE(messenger.current());
        EXPECT_EQ(messenger.current()->text(), "Couldn't open the link");
    }
    EXPECT_EQ(opener->opened.size(), 1);

    // The meeting editor opens on the occurrence only for a series.
    const auto navigator = container.read(rootNavigatorKey);
    for (const ContextMeeting& meeting : {single, series}) {
        pack.lastMeeting = meeting;
        test::await(timer().stop());
        test::await(timer().start(task));
        settle();
        navigator->dismissAll();
        model.activate(actionOf(ContextPackAction::Kind::openMeeting, meeting.id));
        ASSERT_TRUE(test::waitUntil([&] { return navigator->count() == 1; }));
        const QVariantMap properties =
            navigator->data(navigator->index(0), RootNavigator::PropertiesRole).toMap();
        EXPECT_EQ(properties.value("occurrenceStart").toDateTime(),
                  meeting.occurrenceStart.value_or(QDateTime()));
    }
    navigator->dismissAll();
}
