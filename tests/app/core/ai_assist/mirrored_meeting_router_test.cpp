#include "app/core/ai_assist/mirrored_meeting_router.h"
#include "app/core/ai_assist/project_routing.h"
#include "app/core/database/daos/calendar_accounts_dao.h"
#include "app/core/database/daos/calendar_subscriptions_dao.h"
#include "app/core/database/daos/meetings_dao.h"
#include "tests/app/core/ai_assist/routing_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace orvel;
using namespace std::chrono_literals;
using test::await;

namespace {

struct MirrorFixture : test::AiAssistFixture {
    MirrorFixture() {
        const auto account =
            await(db().calendarAccountsDao().upsertAccount("me@example.com", "Me", "token-key"));
        calendarId =
            await(db().calendarSubscriptionsDao().upsertSubscription(account.id, "work", "Work", {})).id;
        website = addProject("Website");
    }

    QString mirror(const QString& title, const QDateTime& start) {
        MeetingsCompanion m = MeetingsCompanion::insert(title, start, start.addSecs(1800));
        const QString id = genId();
        m.id = id;
        m.origin = MeetingOrigin::google;
        m.calendarSubscriptionId = calendarId;
        m.externalId = id;
        m.location = QStringLiteral("Room 4");
        m.attendees = QStringLiteral(R"(["ana@Acme.com", {"email": "bo@acme.com"}])");
        await(db().run([this, m](SqlConnection& c) { c.insert(db().meetings(), m); }));
        return id;
    }

    std::optional<QString> projectOf(const QString& meetingId) {
        return await(db().meetingsDao().getMeetingById(meetingId))->projectId;
    }

    std::shared_ptr<MirroredMeetingRouter> router = store.container.read(mirroredMeetingRouterProvider);
    QString calendarId;
    QString website;
};

// Routing that fails on its own, outside the model.
class BrokenRouting final : public ProjectRoutingService {
public:
    using ProjectRoutingService::ProjectRoutingService;
    QCoro::Task<QHash<QString, ProjectRoutingSuggestion>>
    suggest(std::vector<RoutableItem>, std::optional<std::chrono::milliseconds>) override {
        throw std::runtime_error("disk I/O error");
        co_return {};
    }
};

} // namespace

TEST(MirroredMeetingRouter, FilesTheMeetingsNoOneFiledMeanwhile) {
    MirrorFixture f;
    const QString standup = f.mirror("Standup", f.clock.now().addDays(1));
    const QString review = f.mirror("Design review", f.clock.now().addDays(2));
    const QString retro = f.mirror("Retro", f.clock.now().addDays(3));
    f.mirror("Long ago", f.clock.now().addDays(-8));
    f.native.hold("evaluate");

    EXPECT_EQ(await(f.router->routeNewlyMirrored()), 0) << "routing is off";
    EXPECT_TRUE(f.native.calls().empty());

    f.turn(AiFeature::projectRouting, true);
    auto routing = f.router->routeNewlyMirrored();
    ASSERT_TRUE(f.native.waitForCalls(1));
    const QString other = f.addProject("Other");
    await(f.db().meetingsDao().setMeetingProject(review, other));
    f.native.release("evaluate", test::choices({{standup, "website", "medium"},
                                                {review, "website", "medium"},
                                                {retro, "website", "high"}}));

    EXPECT_EQ(await(std::move(routing)), 2);
    EXPECT_EQ(f.projectOf(standup), f.website);
    EXPECT_EQ(f.projectOf(retro), f.website);
    EXPECT_EQ(f.projectOf(review), other) << "the user's choice stands";
    EXPECT_EQ(f.count("project_routing_decisions"), 2);
    EXPECT_TRUE(
        await(f.db().projectRoutingDecisionsDao().watchPending(RoutedEntityType::meeting, standup).first()));
    EXPECT_FALSE(
        await(f.db().projectRoutingDecisionsDao().watchPending(RoutedEntityType::meeting, retro).first()))
        << "a silent decision offers no Undo";

    const auto subjects = f.native.lastArguments("evaluate").value(u"subjects").toList();
    ASSERT_EQ(subjects.size(), 3u) << "only the meetings in range";
    EXPECT_EQ(QJsonDocument::fromJson(subjects[0].value(u"facts").toString().toUtf8()).object(),
              QJsonDocument::fromJson(R"({"kind": "meeting", "title": "Standup", "description": "Room 4",
                                          "attendee_domains": ["acme.com"], "source_calendar": "Work"})")
                  .object());

    f.native.answer("evaluate", test::choices({}).value);
    EXPECT_EQ(await(f.router->routeNewlyMirrored()), 0);
    EXPECT_EQ(f.native.calls().size(), 1u) << "every meeting was routed or filed: nothing is asked again";
}

TEST(MirroredMeetingRouter, AFailureRoutesNothingAndSaysSoInTheDebugConsole) {
    MirrorFixture f;
    const QString standup = f.mirror("Standup", f.clock.now().addDays(1));
    f.turn(AiFeature::projectRouting, true);
    f.native.answerError("evaluate", "failed", "The model stopped");

    {
        test::AiAssistFixture::DebugLines debug;
        EXPECT_EQ(await(f.router->routeNewlyMirrored()), 0);
        EXPECT_TRUE(debug.lines().contains("Project routing unavailable: The model stopped"));
    }
    {
        auto broken = std::make_shared<BrokenRouting>(
            ProjectRoutingService::Sources{.gate = f.store.container.read(aiAssistGateProvider)});
        MirroredMeetingRouter router(broken, f.store.container.read(appDatabaseProvider));
        test::AiAssistFixture::DebugLines debug;
        EXPECT_EQ(await(router.routeNewlyMirrored()), 0);
        EXPECT_TRUE(debug.lines().contains("Routing mirrored meetings failed: disk I/O error"))
            << debug.lines().join('\n').toStdString();
    }
    {
        // No native end to build the routing service with: this run fails, the sync does not.
        MirroredMeetingRouter router([]() -> MirroredMeetingRouter::Parts {
            throw std::logic_error("binaryMessengerProvider must be overridden");
        });
        test::AiAssistFixture::DebugLines debug;
        EXPECT_EQ(await(router.routeNewlyMirrored()), 0);
        EXPECT_TRUE(debug.lines().contains(
            "Routing mirrored meetings failed: binaryMessengerProvider must be overridden"));
    }
    EXPECT_EQ(f.projectOf(standup), std::nullopt);
}

TEST(MirroredMeetingRouter, AModelThatNeverAnswersIsLeftAfterTwoMinutes) {
    MirrorFixture f;
    const QString standup = f.mirror("Standup", f.clock.now().addDays(1));
    f.turn(AiFeature::projectRouting, true);
    f.native.hold("evaluate");

    test::AiAssistFixture::DebugLines debug;
    auto routing = f.router->routeNewlyMirrored();
    ASSERT_TRUE(f.native.waitForCalls(1));
    f.clock.advance(119s);
    test::drainEvents();
    EXPECT_FALSE(routing.isReady());
    f.clock.advance(1s);
    EXPECT_EQ(await(std::move(routing)), 0);
    EXPECT_TRUE(debug.lines().contains("Project routing unavailable: timed out after 120 s"));

    f.native.release("evaluate", test::choices({{standup, "website", "high"}}));
    test::drainEvents();
    EXPECT_EQ(f.projectOf(standup), std::nullopt) << "the late answer writes nothing";
    EXPECT_EQ(f.count("project_routing_decisions"), 0);
}
