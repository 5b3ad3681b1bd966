// The away prompt on screen, opened by name on the root navigator as away detection opens it: each
// option's fields render in both themes without a QML warning, each answer reaches the caller, and a
// stretch worth asking is settled by what the user picks. With ORVEL_SCREENSHOT_DIR set it saves what it
// drew there.
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/timer/timer_controller.h"
#include "app/features/time_tracking/away_handler.h"
#include "tests/support/dialog_host_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/timer_fixture.h"

#include <functional>

using namespace orvel;
using namespace orvel::test;

namespace {

const QString promptName = QString::fromLatin1(awayPromptName);

template <typename Dao> std::function<std::shared_ptr<Dao>()> unowned(Dao& dao) {
    return [&dao] { return std::shared_ptr<Dao>(std::shared_ptr<void>(), &dao); };
}

// The window is in front: no notification is needed.
QCoro::Task<bool> inFront() {
    co_return false;
}

class AwayPromptView : public TimerFixture, public DialogHostFixture {
protected:
    std::optional<AwayAttribution> answer;

    void SetUp() override { load(QStringLiteral("import Orvel.TimeTracking"), 640, 720); }
    void TearDown() override { unload(); }

    static QDateTime at(int h, int m) { return local(2026, 3, 9, h, m); }

    AwayPromptRequest request() {
        AwayPromptRequest r;
        r.others = {
            {QStringLiteral("t-review"), QStringLiteral("Review the quarterly hiring plan with the team")}};
        r.projects = {{QStringLiteral("p-hiring"), QStringLiteral("Hiring")},
                      {QStringLiteral("p-orvel"), QStringLiteral("Orvel")}};
        r.span = {at(10, 0), at(10, 40)};
        r.projectId = QStringLiteral("p-orvel");
        r.taskTitle = QStringLiteral("Write report");
        return r;
    }
    void ask(AwayPromptRequest r) { open(showAwayPrompt(navigator, std::move(r)), answer, promptName); }
    void waitForAnswer() {
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    }
    // Picks an entry of an open drop-down.
    void choose(const QString& comboBox, int index) {
        QQuickItem* combo = find(comboBox);
        ASSERT_TRUE(combo);
        combo->setProperty("currentIndex", index);
        QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, index));
        auto* popup = combo->property("popup").value<QObject*>();
        if (popup) QMetaObject::invokeMethod(popup, "close");
        ASSERT_TRUE(waitUntil([&] { return !popup || !popup->property("visible").toBool(); }));
        drainEvents();
    }
};

TEST_F(AwayPromptView, EachOptionRendersInBothThemesWithoutWarnings) {
    QmlWarnings warnings;
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        useTheme(mode);
        ask(request());
        EXPECT_EQ(textOf("away-title"), "You were away 40m");
        EXPECT_EQ(textOf("away-text"), "10:00 AM – 10:40 AM. A break, a hallway meeting, or still on Write "
                                       "report? Tracking paused while you were gone.");
        EXPECT_TRUE(find("away-choice-keep")->property("checked").toBool());
        EXPECT_EQ(textOf("away-choice-keep"), "Still on Write report");
        EXPECT_FALSE(find("away-other-target"));
        EXPECT_TRUE(find("away-save")->isEnabled());
        screenshot("away-prompt" + suffix);

        click("away-choice-other");
        ASSERT_TRUE(find("away-other-target"));
        EXPECT_EQ(find("away-other-target")->property("displayText").toString(), "Choose a task or project");
        EXPECT_FALSE(find("away-save")->isEnabled());
        screenshot("away-prompt-other" + suffix);
        click("away-other-target");
        ASSERT_TRUE(waitUntil([&] {
            QObject* popup = find("away-other-target")->property("popup").value<QObject*>();
            return popup && popup->property("opened").toBool();
        }));
        screenshot("away-prompt-other-open" + suffix);
        choose("away-other-target", 2);
        EXPECT_TRUE(find("away-save")->isEnabled());

        click("away-choice-meeting");
        EXPECT_FALSE(find("away-other-target"));
        EXPECT_EQ(textOf("away-meeting-title"), "Ad-hoc meeting");
        EXPECT_EQ(find("away-meeting-project")->property("currentText").toString(), "Orvel");
        screenshot("away-prompt-meeting" + suffix);
        type("away-meeting-title", QStringLiteral("   "));
        EXPECT_FALSE(find("away-save")->isEnabled());
        screenshot("away-prompt-meeting-untitled" + suffix);

        tapBarrier();
        waitForAnswer();
        EXPECT_EQ(answer, AwayAttribution(KeepOnTask{}));
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(AwayPromptView, SaveAnswersWhatWasChosen) {
    struct Case {
        const char* name;
        std::function<void()> choose;
        AwayAttribution answer;
    };
    const Case cases[] = {
        {"keep", [] {}, KeepOnTask{}},
        {"discard", [this] { click("away-choice-discard"); }, DiscardAway{}},
        {"another task",
         [this] {
             click("away-choice-other");
             choose("away-other-target", 0);
         },
         LogToTask{QStringLiteral("t-review")}},
        {"a project",
         [this] {
             click("away-choice-other");
             choose("away-other-target", 1);
         },
         LogToProject{QStringLiteral("p-hiring")}},
        {"a meeting",
         [this] {
             click("away-choice-meeting");
             type("away-meeting-title", QStringLiteral(" Hallway sync "));
             choose("away-meeting-project", 0);
         },
         LogAsMeeting{QStringLiteral("Hallway sync"), std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ask(request());
        c.choose();
        click("away-save");
        waitForAnswer();
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(AwayPromptView, WithNothingElseTodayTheOtherDropDownIsEmpty) {
    AwayPromptRequest r = request();
    r.others.clear();
    r.projects.clear();
    ask(r);
    click("away-choice-other");
    EXPECT_EQ(find("away-other-target")->property("count").toInt(), 0);
    EXPECT_FALSE(find("away-save")->isEnabled());
    click("away-choice-meeting");
    EXPECT_EQ(find("away-meeting-project")->property("currentText").toString(), "No project");
}

TEST_F(AwayPromptView, AStretchWorthAskingIsSettledByThePrompt) {
    const QString project = addProject(QStringLiteral("Orvel"));
    const QString task = addTask(QStringLiteral("Write report"), project);
    await(restoredTimer().start(task));
    clock_.set(at(10, 40));

    const AwayDaos daos{unowned(f_.db->timeEntriesDao()), unowned(f_.db->tasksDao()),
                        unowned(f_.db->projectsDao()), unowned(f_.db->meetingsDao())};
    AwaySummons summons;
    summons.callAttention = [] { return inFront(); };
    const auto shown = navigator;
    TimerAwayHandler handler(
        timer(), daos, std::move(summons), [shown] { return shown->hostAttached(); },
        [shown](AwayPromptRequest r) { return showAwayPrompt(shown, std::move(r)); });

    ASSERT_TRUE(await(handler.wentAway(at(10, 0))));
    bool settled = false;
    auto cameBack = [&]() -> QCoro::Task<void> {
        const AwaySpan span{at(10, 0), at(10, 40)};
        co_await handler.cameBack(span, true);
        settled = true;
    };
    runDetached(cameBack(), QStringLiteral("Coming back"));
    waitForDialog(promptName);
    EXPECT_EQ(textOf("away-title"), "You were away 40m");
    click("away-choice-discard");
    click("away-save");
    ASSERT_TRUE(waitUntil([&] { return settled; }));
    // A break: the entry ends at 10:00 and the task runs again from 10:40.
    EXPECT_EQ(timer().current()->startedAt, at(10, 40));
    const std::vector<TimeEntry> rows = entries();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].endedAt, at(10, 0));
}

} // namespace
