// The schedule filter bar: what each menu says and lists, how many menus stand in the bar for its width,
// and that the split holds still while a menu is open.
#include "app/core/database/daos/calendar_accounts_dao.h"
#include "app/core/database/daos/calendar_subscriptions_dao.h"
#include "app/core/database/database_provider.h"
#include "app/shared/widgets/tasks/schedule_filter_bar.h"
#include "tests/support/database_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

Project scheduleFilterBarProject(const QString& id, std::optional<QString> spaceId) {
    Project p;
    p.id = id;
    p.name = QStringLiteral("Project ") + id;
    p.spaceId = std::move(spaceId);
    return p;
}

Space space(const QString& id, const QString& name) {
    Space s;
    s.id = id;
    s.name = name;
    return s;
}

const FilterSpec& specOf(const std::vector<FilterSpec>& specs, const QString& key) {
    return *std::find_if(specs.begin(), specs.end(), [&](const FilterSpec& s) { return s.key == key; });
}

TEST(ScheduleFilterSpecs, ItemsCountsTheTypesStillShown) {
    ScheduleFilters filters;
    const auto items = [&] {
        return specOf(scheduleFilterSpecs(filters, {}, {}, {}), "schedule-type-filter");
    };
    EXPECT_EQ(items().label, "Items");
    EXPECT_FALSE(items().active);
    filters.contentTypes.erase(ScheduleContentType::nonTaskWork);
    EXPECT_EQ(items().label, "Items 2");
    EXPECT_TRUE(items().active);
    filters.contentTypes.clear();
    EXPECT_EQ(items().label, "Items 0");
    EXPECT_TRUE(items().active);

    const auto specs = scheduleFilterSpecs(filters, {}, {}, {});
    QStringList keys;
    for (const FilterSpec& spec : specs)
        keys << spec.key;
    EXPECT_EQ(keys,
              (QStringList{"schedule-type-filter", "schedule-project-filter", "schedule-calendar-filter",
                           "schedule-date-filter", "schedule-status-filter"}));
}

TEST(ScheduleFilterSpecs, CalendarsStartWithTheAppsOwnAndProjectsSayWhenThereAreNone) {
    const auto none = scheduleFilterSpecs({}, {}, {}, {});
    const auto& calendars = specOf(none, "schedule-calendar-filter").entries;
    ASSERT_EQ(calendars.size(), 1u);
    EXPECT_EQ(calendars[0].value, nativeCalendarSource);
    EXPECT_EQ(calendars[0].label, "Orvel");

    CalendarSubscription work;
    work.id = QStringLiteral("sub-1");
    work.displayName = QStringLiteral("Work");
    ScheduleFilters filters;
    filters.calendarSourceIds = {QStringLiteral("sub-1")};
    const auto some = scheduleFilterSpecs(filters, {}, {}, {work});
    const auto& spec = specOf(some, "schedule-calendar-filter");
    EXPECT_EQ(spec.label, "Calendars 1");
    ASSERT_EQ(spec.entries.size(), 2u);
    EXPECT_EQ(spec.entries[1].label, "Work");
    EXPECT_TRUE(spec.entries[1].selected);

    const auto& projects = specOf(none, "schedule-project-filter").entries;
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0].label, "No projects yet");
    EXPECT_FALSE(projects[0].enabled);
    EXPECT_FALSE(projects[0].value);
}

TEST(ProjectFilterEntries, UnlistedSpacesJoinTheSpacelessUnderNoSpace) {
    const std::vector<Project> projects{
        scheduleFilterBarProject("a1", "A"), scheduleFilterBarProject("loose", std::nullopt),
        scheduleFilterBarProject("z1", "Z"), scheduleFilterBarProject("a2", "A")};
    const std::vector<Space> spaces{space("A", "Alpha"), space("B", "Beta")};
    const auto entries =
        projectFilterEntries(projects, {QStringLiteral("a1"), QStringLiteral("loose")}, spaces);

    struct Row {
        bool divider;
        QString value;
        QString label;
        bool groupHeader;
        std::optional<bool> state;
        bool selected;
    };
    const std::vector<Row> expected{
        {false, "__project_group__:A", "ALPHA", true, std::nullopt, false},
        {false, "a1", "Project a1", false, false, true},
        {false, "a2", "Project a2", false, false, false},
        {true, "", "", false, false, false},
        {false, "__project_group__:__no_space__", "NO SPACE", true, std::nullopt, false},
        {false, "loose", "Project loose", false, false, true},
        {false, "z1", "Project z1", false, false, false},
    };
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].divider, expected[i].divider);
        EXPECT_EQ(entries[i].value.value_or(QString()), expected[i].value);
        EXPECT_EQ(entries[i].label, expected[i].label);
        EXPECT_EQ(entries[i].groupHeader, expected[i].groupHeader);
        if (expected[i].groupHeader) {
            EXPECT_EQ(entries[i].groupState, expected[i].state);
        }
        EXPECT_EQ(entries[i].selected, expected[i].selected);
    }

    EXPECT_EQ(projectIdsForGroupValue(noSpaceGroupValue, projects, spaces),
              (QSet<QString>{QStringLiteral("loose"), QStringLiteral("z1")}));
    EXPECT_EQ(projectIdsForGroupValue(projectGroupPrefix + "A", projects, spaces),
              (QSet<QString>{QStringLiteral("a1"), QStringLiteral("a2")}));
    const auto all = projectFilterEntries(projects, {QStringLiteral("a1"), QStringLiteral("a2")}, spaces);
    EXPECT_EQ(all[0].groupState, true);
}

TEST(FittingFilterCount, MenusLeaveTheBarFromTheEnd) {
    // Pill widths of Items, Projects, Calendars, Dates and Status at 7 per character; More 96, Declined 107.
    const std::vector<double> pills{103, 124, 131, 103, 110};
    const std::pair<double, int> cases[] = {{718, 5}, {717, 4}, {704, 4}, {703, 3}, {593, 3}, {592, 2},
                                            {454, 2}, {453, 1}, {322, 1}, {321, 0}, {211, 0}, {50, 0}};
    for (const auto& [available, count] : cases)
        EXPECT_EQ(fittingFilterCount(pills, 96, available, 107), count) << available;
}

class ScheduleFilterBar : public ::testing::Test {
protected:
    QTemporaryDir dir{test::scratchTemplate()};
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir.path())}};
    ScheduleFilterBarModel model;

    void SetUp() override {
        model.setTextWidth([](const QString& text) { return 7.0 * text.size(); });
        model.attach(container);
    }
    void settle() {
        for (int i = 0; i < 4; ++i) {
            test::await(container.read(appDatabaseProvider)->run([](SqlConnection&) {}));
            test::drainEvents();
        }
    }
    ScheduleFilters filters() { return container.read(scheduleFiltersProvider); }
};

TEST_F(ScheduleFilterBar, TheSplitHoldsWhileAMenuIsOpen) {
    model.setAvailableWidth(718);
    EXPECT_EQ(model.visibleCount(), 5);

    model.menuOpened();
    model.toggle(QStringLiteral("schedule-type-filter"), QStringLiteral("nonTaskWork"));
    container.flush();
    EXPECT_EQ(model.filterSpecs()[0].label, "Items 2");
    EXPECT_EQ(model.visibleCount(), 5) << "frozen while the menu is open";

    model.menuClosed();
    EXPECT_EQ(model.visibleCount(), 3) << "a longer label and the Clear button take room";
    model.menuClosed();
    EXPECT_EQ(model.openMenus(), 0);
}

TEST_F(ScheduleFilterBar, ClearResetsEveryFilterIncludingDeclined) {
    EXPECT_FALSE(model.hasFilters());
    model.toggle(QStringLiteral("schedule-status-filter"), QStringLiteral("open"));
    model.toggle(QStringLiteral("schedule-date-filter"), QStringLiteral("overdue"));
    model.setIncludeDeclined(true);
    container.flush();
    EXPECT_TRUE(model.hasFilters());
    EXPECT_EQ(filters().taskStatuses, std::set{ScheduleTaskStatus::open});
    EXPECT_EQ(filters().dateRelations, std::set{ScheduleDateRelation::overdue});

    model.clear();
    container.flush();
    EXPECT_FALSE(model.hasFilters());
    EXPECT_EQ(filters(), ScheduleFilters{});
}

TEST_F(ScheduleFilterBar, AGroupHeaderSelectsTheRestThenRemovesAll) {
    auto* db = container.read(appDatabaseProvider).get();
    for (const QString& name : {QStringLiteral("One"), QStringLiteral("Two")}) {
        auto row = ProjectsCompanion::insert(name);
        row.id = name.toLower();
        test::await(db->projectsDao().insertProject(row));
    }
    settle();
    const auto header = model.filterSpecs()[1].entries.front();
    ASSERT_EQ(header.value, noSpaceGroupValue);

    model.toggle(QStringLiteral("schedule-project-filter"), QStringLiteral("one"));
    container.flush();
    EXPECT_EQ(model.filterSpecs()[1].entries.front().groupState, std::nullopt) << "partly selected";
    model.toggle(QStringLiteral("schedule-project-filter"), noSpaceGroupValue);
    container.flush();
    EXPECT_EQ(filters().projectIds, (QSet<QString>{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(model.filterSpecs()[1].label, "Projects 2");
    model.toggle(QStringLiteral("schedule-project-filter"), noSpaceGroupValue);
    container.flush();
    EXPECT_TRUE(filters().projectIds.isEmpty());
}

} // namespace
