// The project-time, working-day and forgotten-stop dialogs on screen, opened by name on the root
// navigator as the Today screen and the week view open them: each state renders in both themes without a
// QML warning, and what the user does there comes back to the caller. With ORVEL_SCREENSHOT_DIR set it
// saves what it drew there.
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/gen_id.h"
#include "app/core/timer/time_dialogs.h"
#include "tests/support/dialog_host_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

using namespace orvel;
using namespace orvel::test;

namespace {

class TimeDialogsView : public ::testing::Test, public DialogHostFixture {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    TestClock clock_{local(2026, 3, 9, 15, 20)};
    ScopedClock scopedClock_{clock_};

    std::optional<std::optional<bool>> logged;
    std::optional<std::optional<WorkSessionEditorResult>> edited;
    std::optional<std::optional<QDateTime>> finished;

    void SetUp() override { load(); }
    void TearDown() override { unload(); }

    static QDateTime at(int h, int m) { return local(2026, 3, 9, h, m); }

    QString addProject(const QString& name, const QString& color) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        project.color = color;
        await(container.read(projectsDaoProvider)->insertProject(project));
        return id;
    }
    std::vector<TimeEntry> dayEntries() {
        std::vector<TimeEntry> rows;
        const auto entries = container.read(timeEntriesDaoProvider);
        for (const auto& row : await(entries->watchForDayWithTaskAndProject(at(0, 0)).first()))
            rows.push_back(row.entry);
        return rows;
    }

    void logTime(const QDateTime& start, const QDateTime& end, std::vector<BusyRange> busy) {
        open(showLogTimeDialog(navigator, start, end, std::move(busy)), logged,
             QString::fromLatin1(logTimeDialogName));
    }
    void editTime(const TimeEntry& entry) {
        open(showEditProjectTimeDialog(navigator, entry.id, entry.startedAt, *entry.endedAt, {},
                                       entry.projectId, entry.notes),
             logged, QString::fromLatin1(logTimeDialogName));
    }
    void editDay(const QDateTime& start, std::optional<QDateTime> end) {
        open(showWorkSessionEditor(navigator, start, end), edited,
             QString::fromLatin1(workSessionEditorName));
    }
    void askForgottenStop(const QDateTime& proposed, const QDateTime& start) {
        open(showForgottenStopPrompt(navigator, proposed, start), finished,
             QString::fromLatin1(forgottenStopPromptName));
    }
    template <typename T> void waitForAnswer(const std::optional<T>& outcome) {
        ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    }
};

TEST_F(TimeDialogsView, EachStateRendersInBothThemesWithoutWarnings) {
    QmlWarnings warnings;
    const QString atlas = addProject(QStringLiteral("Atlas"), QStringLiteral("#2D7DA0"));
    addProject(QStringLiteral("Hiring"), QStringLiteral("#C8503C"));
    await(
        container.read(timeEntriesDaoProvider)
            ->createProjectTimeEntry(atlas, at(13, 0), at(14, 30), std::nullopt, QStringLiteral("Invoices")));
    const TimeEntry entry = dayEntries().at(0);

    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        useTheme(mode);

        logTime(at(9, 0), at(10, 1), {{at(10, 0), at(11, 0)}});
        EXPECT_EQ(textOf("log-time-title"), "Log project time");
        EXPECT_EQ(textOf("log-time-start-text"), "9:00 AM");
        EXPECT_TRUE(find("log-time-overlap"));
        EXPECT_EQ(textOf("log-time-overlap-text"),
                  "Overlaps existing time on this day. You can still save it.");
        EXPECT_FALSE(find("log-time-delete"));
        EXPECT_TRUE(find("note-project-chip-inbox"));
        screenshot("log-time-overlap" + suffix);
        pickTime("log-time-stop", QStringLiteral("08:30"));
        EXPECT_EQ(textOf("log-time-error-text"), "Stop time must be after the start time.");
        EXPECT_FALSE(find("log-time-overlap"));
        EXPECT_FALSE(find("log-time-save")->isEnabled());
        screenshot("log-time-error" + suffix);
        tapBarrier();
        waitForAnswer(logged);
        EXPECT_EQ(*logged, std::nullopt);

        editTime(entry);
        EXPECT_EQ(textOf("log-time-title"), "Edit project time");
        EXPECT_TRUE(find("log-time-delete"));
        EXPECT_EQ(textOf("log-time-notes"), "Invoices");
        screenshot("log-time-edit" + suffix);
        click("log-time-cancel");
        waitForAnswer(logged);

        editDay(at(9, 0), std::nullopt);
        EXPECT_EQ(textOf("work-session-title"), "Edit working day");
        EXPECT_EQ(textOf("work-session-stop-time-text"), "Not set");
        EXPECT_FALSE(find("work-session-clear-stop"));
        screenshot("work-session-running" + suffix);
        pickTime("work-session-stop-time", QStringLiteral("17:30"));
        EXPECT_TRUE(find("work-session-clear-stop"));
        screenshot("work-session-clearable" + suffix);
        pickTime("work-session-stop-time", QStringLiteral("09:00"));
        EXPECT_EQ(textOf("work-session-error-text"), "Stop time must be after the start time.");
        EXPECT_FALSE(find("work-session-save")->isEnabled());
        screenshot("work-session-error" + suffix);
        tapBarrier();
        waitForAnswer(edited);
        EXPECT_EQ(*edited, std::nullopt);

        askForgottenStop(at(17, 0), at(9, 0));
        EXPECT_EQ(textOf("forgotten-stop-text"),
                  "Your work timer was still running from Monday, March 9. When did you wrap up that day?");
        EXPECT_EQ(textOf("forgotten-stop-start-time"), "9:00 AM");
        EXPECT_EQ(textOf("forgotten-stop-end-time"), "5:00 PM");
        screenshot("forgotten-stop" + suffix);
        pickTime("forgotten-stop-end-time", QStringLiteral("08:00"));
        EXPECT_TRUE(find("forgotten-stop-error"));
        EXPECT_FALSE(find("forgotten-stop-save")->isEnabled());
        screenshot("forgotten-stop-error" + suffix);
        click("forgotten-stop-cancel");
        waitForAnswer(finished);
        EXPECT_EQ(*finished, std::nullopt);
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(TimeDialogsView, LoggedTimeReachesTheDatabaseAndTheCallerHearsOfIt) {
    const QString atlas = addProject(QStringLiteral("Atlas"), QStringLiteral("#2D7DA0"));
    logTime(at(9, 0), at(10, 0), {});
    click("note-project-chip-" + atlas);
    type("log-time-notes", QStringLiteral("  Planning  "));
    click("log-time-save");
    waitForAnswer(logged);
    EXPECT_EQ(*logged, std::optional<bool>(true));
    std::vector<TimeEntry> rows = dayEntries();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].projectId, atlas);
    EXPECT_EQ(rows[0].notes, "Planning");

    editTime(rows[0]);
    click("log-time-delete");
    waitForAnswer(logged);
    EXPECT_EQ(*logged, std::optional<bool>(true));
    EXPECT_TRUE(dayEntries().empty());
}

TEST_F(TimeDialogsView, TheWorkingDayAndTheForgottenStopAnswerTheirCallers) {
    editDay(at(9, 0), std::nullopt);
    pickTime("work-session-stop-time", QStringLiteral("17:30"));
    click("work-session-clear-stop");
    click("work-session-save");
    waitForAnswer(edited);
    EXPECT_EQ(*edited, WorkSessionEditorResult(WorkSessionTimesUpdated{{at(9, 0), std::nullopt}}));

    editDay(at(9, 0), at(17, 0));
    pickTime("work-session-start-time", QStringLiteral("08:45"));
    click("work-session-save");
    waitForAnswer(edited);
    EXPECT_EQ(*edited, WorkSessionEditorResult(WorkSessionTimesUpdated{{at(8, 45), at(17, 0)}}));

    editDay(at(9, 0), at(17, 0));
    click("work-session-reset");
    waitForAnswer(edited);
    EXPECT_EQ(*edited, WorkSessionEditorResult(WorkSessionCleared{}));

    askForgottenStop(at(17, 0), at(9, 0));
    pickTime("forgotten-stop-end-time", QStringLiteral("18:40"));
    click("forgotten-stop-save");
    waitForAnswer(finished);
    EXPECT_EQ(*finished, std::optional<QDateTime>(at(18, 40)));
}

} // namespace
