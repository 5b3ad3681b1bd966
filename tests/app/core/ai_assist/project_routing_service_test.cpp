#include "app/core/ai_assist/project_routing.h"
#include "app/core/database/daos/project_routing_decisions_dao.h"
#include "tests/app/core/ai_assist/routing_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::await;

namespace {

RoutableItem projectRoutingServiceTask(const QString& id, const QString& title) {
    return RoutableItem{id, RoutableKind::task, title, {}, {}, {}};
}

QJsonObject contextOf(const engine::ChannelValue& arguments) {
    return QJsonDocument::fromJson(arguments.value(u"context").toString().toUtf8()).object();
}

struct RoutingFixture : test::AiAssistFixture {
    std::shared_ptr<ProjectRoutingService> service = store.container.read(projectRoutingServiceProvider);
};

} // namespace

TEST(ProjectRouting, AsksNothingWhileOffOrWithoutProjects) {
    RoutingFixture f;
    f.native.answer("evaluate", engine::mapOf({{"answers", engine::ChannelMap{}}}));
    f.turn(AiFeature::projectRouting, true);
    EXPECT_TRUE(await(f.service->suggest({projectRoutingServiceTask("t", "Fix login")})).isEmpty())
        << "no projects to offer";

    f.addProject("Website");
    f.turn(AiFeature::projectRouting, false);
    EXPECT_FALSE(f.service->isEnabled());
    EXPECT_TRUE(await(f.service->suggest({projectRoutingServiceTask("t", "Fix login")})).isEmpty());
    EXPECT_TRUE(f.native.calls().empty());
}

TEST(ProjectRouting, CertaintyDecidesWhatHappensToTheAnswer) {
    RoutingFixture f;
    const QString website = f.addProject("Website");
    const QString zeta = f.addProject("Zeta");
    // The timer runs on a task of Zeta; the entry itself names no project.
    await(f.db().timeEntriesDao().startTimer(f.addTask("Deploy", zeta), std::nullopt, f.clock.now()));
    await(f.db().timeEntriesDao().createProjectTimeEntry(website, f.clock.now().addDays(-1),
                                                         f.clock.now().addDays(-1).addSecs(3600)));
    f.turn(AiFeature::projectRouting, true);
    f.native.answerWith("evaluate", [](const engine::ChannelValue&) {
        return test::choices({{"high", "website", "high"},
                              {"medium", "website", "medium"},
                              {"low", "website", "low"},
                              {"leave", "leave_unassigned", "high"},
                              {"unknown", "mobile", "high"}});
    });

    std::vector<RoutableItem> items;
    for (const char* id : {"high", "medium", "low", "leave", "unknown", "unanswered"})
        items.push_back(projectRoutingServiceTask(id, "Fix login"));
    const auto suggestions = await(f.service->suggest(items));

    using D = ProjectRoutingDisposition;
    const struct {
        const char* id;
        std::optional<QString> project;
        double certainty;
        D disposition;
    } cases[] = {
        {"high", website, 0.9, D::applySilently},           {"medium", website, 0.75, D::applyWithUndo},
        {"low", std::nullopt, 0.6, D::leaveUnassigned},     {"leave", std::nullopt, 0.9, D::leaveUnassigned},
        {"unknown", std::nullopt, 0.9, D::leaveUnassigned},
    };
    for (const auto& c : cases)
        EXPECT_EQ(suggestions.value(c.id), (ProjectRoutingSuggestion{c.project, c.certainty, c.disposition}))
            << c.id;
    EXPECT_FALSE(suggestions.contains("unanswered"));

    ASSERT_EQ(f.native.calls().size(), 1u);
    const engine::ChannelValue arguments = f.native.lastArguments("evaluate");
    EXPECT_EQ(arguments.value(u"model"), engine::ChannelValue("contentTagging"));
    const QJsonObject cues = contextOf(arguments).value("signals").toObject();
    EXPECT_EQ(cues.value("running_timer_project"), "zeta");
    EXPECT_TRUE(cues.value("projects_worked_on_this_week").toArray().contains("website"));
    EXPECT_EQ(cues.value("local_time"), "2025-03-07 09:05 Friday");
    EXPECT_EQ(contextOf(arguments).value("projects").toArray().first().toObject().value("key"), "zeta")
        << "the timer's project is offered first";
}

TEST(ProjectRouting, RecordsOnlyAppliedAnswersAndRetiresTheEarlierOne) {
    RoutingFixture f;
    const QString website = f.addProject("Website");
    const QString taskId = f.addTask("Fix login");
    const ProjectRoutingDecisionsDao& decisions = f.db().projectRoutingDecisionsDao();

    EXPECT_EQ(await(f.service->record({std::nullopt, 0.9, ProjectRoutingDisposition::leaveUnassigned},
                                      RoutedEntityType::task, taskId)),
              std::nullopt);
    EXPECT_EQ(await(f.service->record({website, 0.9, ProjectRoutingDisposition::leaveUnassigned},
                                      RoutedEntityType::task, taskId)),
              std::nullopt);
    const auto first = await(f.service->record({website, 0.75, ProjectRoutingDisposition::applyWithUndo},
                                               RoutedEntityType::task, taskId));
    ASSERT_TRUE(first);
    EXPECT_EQ(await(decisions.watchPending(RoutedEntityType::task, taskId).first())->id, *first);

    const auto second = await(f.service->record({website, 0.9, ProjectRoutingDisposition::applySilently},
                                                RoutedEntityType::task, taskId));
    ASSERT_TRUE(second);
    EXPECT_EQ(await(decisions.watchPending(RoutedEntityType::task, taskId).first()), std::nullopt)
        << "the silent decision retired the one that offered Undo";
    EXPECT_EQ(f.count("project_routing_decisions"), 2);
}

TEST(ProjectRouting, AModelFailureIsNoAnswerAndOneDebugLine) {
    RoutingFixture f;
    f.addProject("Website");
    f.turn(AiFeature::projectRouting, true);
    f.native.answerError("evaluate", "failed", "The model stopped");

    test::AiAssistFixture::DebugLines debug;
    EXPECT_TRUE(await(f.service->suggest({projectRoutingServiceTask("t", "Fix login")})).isEmpty());
    EXPECT_TRUE(debug.lines().contains("Project routing unavailable: The model stopped"))
        << debug.lines().join('\n').toStdString();
}

TEST(ProjectRouting, OneItemWaitsTwoSecondsAndALateAnswerGoesNowhere) {
    RoutingFixture f;
    f.addProject("Website");
    f.turn(AiFeature::projectRouting, true);
    f.native.hold("evaluate");

    auto pending = f.service->suggestOne(projectRoutingServiceTask("t", "Fix login"));
    ASSERT_TRUE(f.native.waitForCalls(1));
    f.clock.advance(1999ms);
    test::drainEvents();
    EXPECT_FALSE(pending.isReady());
    f.clock.advance(1ms);
    EXPECT_EQ(await(std::move(pending)), std::nullopt);

    f.native.release("evaluate", test::choices({{"t", "website", "high"}}));
    test::drainEvents();
    EXPECT_EQ(f.count("project_routing_decisions"), 0);
}
