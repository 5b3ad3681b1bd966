// What a stretch of activity samples says: how much of it they cover, what held the user's attention,
// and which task or project a repository focus points to.
#include "app/core/activity/activity_evidence.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::local;

namespace {

QDateTime at(int hour, int minute, int second = 0) {
    return local(2026, 3, 10, hour, minute, second);
}

ActivitySample inRepo(const QDateTime& time, const QString& branch = QStringLiteral("main")) {
    return ActivitySample{time,
                          QStringLiteral("Code"),
                          QStringLiteral("com.visualstudio.code"),
                          QStringLiteral("acme"),
                          QStringLiteral("widgets"),
                          branch,
                          std::nullopt};
}
ActivitySample onWeb(const QDateTime& time) {
    return ActivitySample{time,
                          QStringLiteral("Firefox"),
                          QStringLiteral("org.mozilla.firefox"),
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          QStringLiteral("example.com")};
}
ActivitySample inApp(const QDateTime& time,
                     const QString& bundleId = QStringLiteral("org.example.terminal")) {
    return ActivitySample{time, QStringLiteral("Terminal"), bundleId, {}, {}, {}, {}};
}
ActivitySample inOrvel(const QDateTime& time) {
    return ActivitySample{time, QStringLiteral("Orvel"), QStringLiteral("com.halvenor.orvel"), {}, {}, {},
                          {}};
}

// `count` samples of one kind, `step` apart from `first`.
template <typename Make>
std::vector<ActivitySample> every(Make make, const QDateTime& first, int count,
                                  std::chrono::seconds step = 60s) {
    std::vector<ActivitySample> samples;
    for (int i = 0; i < count; ++i)
        samples.push_back(make(first.addSecs(i * step.count())));
    return samples;
}
std::vector<ActivitySample> joined(std::initializer_list<std::vector<ActivitySample>> parts) {
    std::vector<ActivitySample> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class ActivityEvidenceTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"Europe/Berlin"};
};

} // namespace

TEST_F(ActivityEvidenceTest, CoverageAndTheMainFocusOfAStretch) {
    struct Case {
        const char* name;
        QDateTime end; // every stretch starts at 10:00
        std::vector<ActivitySample> samples;
        double coverage;
        // The focus's description and its span, or none.
        std::optional<QString> focus;
        QDateTime focusStart;
        QDateTime focusEnd;
    };
    const auto repo = [](const QDateTime& t) { return inRepo(t); };
    const auto web = [](const QDateTime& t) { return onWeb(t); };
    const auto app = [](const QDateTime& t) { return inApp(t); };
    const Case cases[] = {
        {"ten samples cover half of twenty minutes", at(10, 20), every(app, at(10, 0), 10), 0.5,
         QStringLiteral("0h 10m in Terminal"), at(10, 0), at(10, 10)},
        {"more samples than minutes cover it all", at(10, 20), every(app, at(10, 0), 25, 48s), 1.0,
         QStringLiteral("0h 25m in Terminal"), at(10, 0), at(10, 20)},
        {"samples outside the stretch do not count; its start does, its end does not", at(10, 20),
         joined({every(app, at(9, 50), 10), every(app, at(10, 0), 5), every(app, at(10, 20), 3)}), 0.25,
         QStringLiteral("0h 05m in Terminal"), at(10, 0), at(10, 5)},
        {"four minutes make no focus", at(10, 20), every(repo, at(10, 0), 4), 0.2, std::nullopt, {}, {}},
        {"six minutes apart stays one focus", at(11, 0),
         joined({every(repo, at(10, 0), 1), every(repo, at(10, 6), 4)}), 5.0 / 60,
         QStringLiteral("0h 05m in widgets on main"), at(10, 0), at(10, 10)},
        {"10:00, 10:06 and 10:13 make a group of two, then a new one", at(11, 0),
         joined({every(repo, at(10, 0), 1), every(repo, at(10, 6), 1), every(repo, at(10, 13), 5)}), 7.0 / 60,
         QStringLiteral("0h 05m in widgets on main"), at(10, 13), at(10, 18)},
        {"other apps in between do not break a focus", at(11, 0),
         joined({every(repo, at(10, 0), 2), every(web, at(10, 2), 3), every(repo, at(10, 5), 3)}), 8.0 / 60,
         QStringLiteral("0h 05m in widgets on main"), at(10, 0), at(10, 8)},
        {"another branch is another focus", at(11, 0),
         joined({every(repo, at(10, 0), 3),
                 every([](const QDateTime& t) { return inRepo(t, QStringLiteral("fix/482-crash")); },
                       at(10, 3), 6)}),
         9.0 / 60, QStringLiteral("0h 06m in widgets on fix/482-crash"), at(10, 3), at(10, 9)},
        {"of two equal groups the first is the main one", at(11, 0),
         joined({every(web, at(10, 0), 5), every(repo, at(10, 5), 5)}), 10.0 / 60,
         QStringLiteral("0h 05m on example.com"), at(10, 0), at(10, 5)},
        {"the longest group wins over the first", at(11, 0),
         joined({every(web, at(10, 0), 5), every(repo, at(10, 5), 6)}), 11.0 / 60,
         QStringLiteral("0h 06m in widgets on main"), at(10, 5), at(10, 11)},
        {"Orvel's own samples count as covered but are no focus", at(10, 20),
         joined({every(inOrvel, at(10, 0), 10), every(app, at(10, 10), 5)}), 0.75,
         QStringLiteral("0h 05m in Terminal"), at(10, 10), at(10, 15)},
        {"the focus ends with the stretch", at(10, 19, 30), every(repo, at(10, 15), 5), 300.0 / 1170,
         QStringLiteral("0h 05m in widgets on main"), at(10, 15), at(10, 19, 30)},
        {"no samples", at(10, 20), {}, 0.0, std::nullopt, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ActivityEvidence> evidence =
            activityEvidence({.start = at(10, 0), .end = c.end, .samples = c.samples});
        ASSERT_TRUE(evidence.has_value());
        EXPECT_DOUBLE_EQ(evidence->coverage, c.coverage);
        EXPECT_EQ(evidence->focus.has_value(), c.focus.has_value());
        if (!evidence->focus || !c.focus) continue;
        EXPECT_EQ(evidence->focus->describe(), *c.focus);
        EXPECT_EQ(evidence->focus->start, c.focusStart);
        EXPECT_EQ(evidence->focus->end, c.focusEnd);
    }
}

TEST_F(ActivityEvidenceTest, AStretchThatDoesNotEndAfterItStartsHasNoEvidence) {
    const auto samples = every([](const QDateTime& t) { return inApp(t); }, at(10, 0), 10);
    EXPECT_FALSE(activityEvidence({.start = at(10, 0), .end = at(10, 0), .samples = samples}));
    EXPECT_FALSE(activityEvidence({.start = at(10, 10), .end = at(10, 0), .samples = samples}));
}

TEST_F(ActivityEvidenceTest, ABranchPointsToTheOneTaskOrProjectItFits) {
    const auto jira = [](std::optional<QString> key,
                         QString url = QStringLiteral("https://acme.atlassian.net/browse/X")) {
        return ActivityTaskLink{ExternalLinkType::jira, std::move(url), std::move(key)};
    };
    const auto github = [](QString url) {
        return ActivityTaskLink{ExternalLinkType::github, std::move(url), {}};
    };
    const auto task = [](QString id, QString title, std::optional<QString> project = std::nullopt,
                         std::vector<ActivityTaskLink> links = {}) {
        return ActivityTask{std::move(id), std::move(title), std::move(project), std::move(links)};
    };
    const auto widgetsOf = [](QString project, QString owner = QStringLiteral("acme")) {
        return ActivityRepository{project, project + QStringLiteral(" project"), std::move(owner),
                                  QStringLiteral("widgets")};
    };
    const auto toTask = [](QString id, ActivityMatch match, std::optional<QString> project = std::nullopt,
                           QString title = {}) {
        return ActivityTarget{std::move(id), std::move(project), std::move(title), match};
    };

    struct Case {
        const char* name;
        std::optional<QString> branch;
        std::vector<ActivityTask> tasks;
        std::vector<ActivityRepository> repositories;
        std::optional<ActivityTarget> target;
        QString focusOwner = QStringLiteral("acme");
    };
    const Case cases[] = {
        {"a Jira key in the branch names the ticket's task",
         QStringLiteral("feature/ABC-123_login"),
         {task("a", "Sign-in", {}, {jira(QStringLiteral("abc-123"))}), task("b", "Other")},
         {},
         toTask("a", ActivityMatch::jiraKey, {}, "Sign-in")},
        {"a Jira link's address counts when it has no key",
         QStringLiteral("ABC-123"),
         {task("a", "Sign-in", QStringLiteral("p"),
               {jira(std::nullopt, QStringLiteral("https://acme.atlassian.net/browse/abc-123"))})},
         {},
         toTask("a", ActivityMatch::jiraKey, QStringLiteral("p"), "Sign-in")},
        {"a key two tasks link to falls through to the next rule",
         QStringLiteral("feature/ABC-123_login"),
         {task("a", "Login", {}, {jira(QStringLiteral("ABC-123"))}),
          task("b", "Login", {}, {jira(QStringLiteral("ABC-123"))}), task("c", "ABC login page")},
         {},
         toTask("c", ActivityMatch::branchName, {}, "ABC login page")},
        {"a number in the branch names the linked pull request",
         QStringLiteral("fix/482-crash"),
         {task("a", "Crash on start", {},
               {github(QStringLiteral("https://github.com/acme/widgets/pull/482"))}),
          task("b", "Crash report", {},
               {github(QStringLiteral("https://github.com/acme/widgets/issues/48"))})},
         {},
         toTask("a", ActivityMatch::linkedIssue, {}, "Crash on start")},
        {"482 is not 0482, and another repository's 482 does not count",
         QStringLiteral("fix/482-crash"),
         {task("a", "Review", {}, {github(QStringLiteral("https://github.com/acme/widgets/pull/0482"))}),
          task("b", "Review", {}, {github(QStringLiteral("https://github.com/acme/gadgets/pull/482"))}),
          task("c", "Review", {}, {github(QStringLiteral("https://github.com/other/widgets/issues/482"))})},
         {},
         std::nullopt},
        {"the branch named like one title picks it",
         QStringLiteral("payment-retries"),
         {task("a", "Payment retries"), task("b", "Add payment form")},
         {},
         toTask("a", ActivityMatch::branchName, {}, "Payment retries")},
        {"two titles named alike are a tie",
         QStringLiteral("add-payment-retries"),
         {task("a", "Payment retries"), task("b", "Add payment form")},
         {},
         std::nullopt},
        {"a branch of stop words never matches by name",
         QStringLiteral("feature/main"),
         {task("a", "Main feature"), task("b", "The main release")},
         {},
         std::nullopt},
        {"a repository of one project names the project",
         QStringLiteral("chore/cleanup"),
         {task("a", "Payment retries")},
         {widgetsOf(QStringLiteral("p"))},
         ActivityTarget{std::nullopt, QStringLiteral("p"), QStringLiteral("p project"),
                        ActivityMatch::repository}},
        {"without a branch only the repository counts",
         std::nullopt,
         {task("a", "Widgets", QStringLiteral("p"))},
         {widgetsOf(QStringLiteral("p"))},
         ActivityTarget{std::nullopt, QStringLiteral("p"), QStringLiteral("p project"),
                        ActivityMatch::repository}},
        {"the owner is compared without case",
         QStringLiteral("chore/cleanup"),
         {},
         {widgetsOf(QStringLiteral("p"), QStringLiteral("ACME"))},
         ActivityTarget{std::nullopt, QStringLiteral("p"), QStringLiteral("p project"),
                        ActivityMatch::repository},
         QStringLiteral("Acme")},
        {"another owner's repository of that name does not count",
         QStringLiteral("chore/cleanup"),
         {},
         {widgetsOf(QStringLiteral("p"), QStringLiteral("other"))},
         std::nullopt},
        {"a repository linked to two projects names neither",
         QStringLiteral("chore/cleanup"),
         {},
         {widgetsOf(QStringLiteral("p")), widgetsOf(QStringLiteral("q"))},
         std::nullopt},
        {"a repository's project keeps other projects' tasks out of name matching",
         QStringLiteral("payment-retries"),
         {task("a", "Payment retries", QStringLiteral("q")),
          task("b", "Payment retries ui", QStringLiteral("p"))},
         {widgetsOf(QStringLiteral("p"))},
         toTask("b", ActivityMatch::branchName, QStringLiteral("p"), "Payment retries ui")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto samples = every(
            [&](const QDateTime& t) {
                ActivitySample sample = inRepo(t);
                sample.owner = c.focusOwner;
                sample.branch = c.branch;
                return sample;
            },
            at(10, 0), 20);
        const std::optional<ActivityEvidence> evidence = activityEvidence({.start = at(10, 0),
                                                                           .end = at(10, 30),
                                                                           .samples = samples,
                                                                           .repositories = c.repositories,
                                                                           .tasks = c.tasks});
        ASSERT_TRUE(evidence && evidence->focus);
        EXPECT_EQ(evidence->target, c.target)
            << (evidence->target ? evidence->target->title.toStdString() : std::string("no target"));
    }
}

TEST_F(ActivityEvidenceTest, AWebsiteFocusHasNoTargetAndDescribesItsDomain) {
    const auto samples = every([](const QDateTime& t) { return onWeb(t); }, at(10, 0), 12);
    const std::vector<ActivityTask> tasks{{QStringLiteral("a"), QStringLiteral("example.com"), {}, {}}};
    const auto evidence =
        activityEvidence({.start = at(10, 0), .end = at(10, 30), .samples = samples, .tasks = tasks});
    ASSERT_TRUE(evidence && evidence->focus);
    EXPECT_EQ(evidence->focus->describe(), QStringLiteral("0h 12m on example.com"));
    EXPECT_FALSE(evidence->target);
}

TEST_F(ActivityEvidenceTest, DescribesAFocusByWhatItWasIn) {
    const auto focus = [](std::optional<QString> repo, std::optional<QString> branch,
                          std::optional<QString> domain, std::chrono::minutes length) {
        return ActivityFocus{QStringLiteral("Terminal"),
                             {},
                             std::move(repo),
                             std::move(branch),
                             std::move(domain),
                             at(10, 0),
                             at(10, 0).addSecs(length.count() * 60),
                             length};
    };
    EXPECT_EQ(focus(QStringLiteral("widgets"), QStringLiteral("fix/482-crash"), {}, 50min).describe(),
              QStringLiteral("0h 50m in widgets on fix/482-crash"));
    EXPECT_EQ(focus(QStringLiteral("widgets"), {}, QStringLiteral("example.com"), 75min).describe(),
              QStringLiteral("1h 15m in widgets"));
    EXPECT_EQ(focus({}, {}, QStringLiteral("example.com"), 12min).describe(),
              QStringLiteral("0h 12m on example.com"));
    EXPECT_EQ(focus({}, {}, {}, 5min).describe(), QStringLiteral("0h 05m in Terminal"));
    EXPECT_EQ(activityMatchText(ActivityMatch::linkedIssue),
              QStringLiteral("the branch names its linked issue or pull request"));
}
