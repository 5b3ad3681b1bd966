#include "app/core/ai_assist/project_routing_request.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::local;

namespace {

RoutingCandidate candidate(const QString& id, const QString& name) {
    return RoutingCandidate{id, name, {}, {}, {}};
}

RoutableItem task(const QString& id, const QString& title) {
    return RoutableItem{id, RoutableKind::task, title, {}, {}, {}};
}

// The option keys offered, in order.
QStringList optionKeys(const ProjectRoutingRequest& request) {
    QStringList keys;
    for (const DecisionOption& option :
         std::get<ChoiceQuestion>(request.subjects.front().second.questions.front().second).options)
        keys << option.key;
    return keys;
}

const ChoiceQuestion& questionOf(const ProjectRoutingRequest& request, std::size_t subject = 0) {
    return std::get<ChoiceQuestion>(request.subjects.at(subject).second.questions.front().second);
}

} // namespace

TEST(ProjectRoutingRequest, NothingToAskWithoutItemsOrProjects) {
    const RoutingSignals cues{local(2025, 3, 7, 9, 5), {}, {}};
    EXPECT_FALSE(ProjectRoutingRequest::build({}, {candidate("p", "Website")}, cues));
    EXPECT_FALSE(ProjectRoutingRequest::build({task("t", "Fix login")}, {}, cues));
}

TEST(ProjectRoutingRequest, KeysAreSlugsOfTheNames) {
    const struct {
        const char* name;
        const char* key;
    } cases[] = {
        {"Client Work", "client-work"},
        {"Q3 Roadmap!", "q3-roadmap"},
        {"Ann’s Stuff", "anns-stuff"},
        {"Ann's Stuff", "anns-stuff"},
        {"!!!", "project"},
        {"  Über--Plan  ", "ber-plan"},
        {"", "project"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(slugify(QString::fromUtf8(c.name)), QString::fromUtf8(c.key)) << c.name;
}

TEST(ProjectRoutingRequest, OffersEachProjectUnderItsOwnKeyAndLeavingItLast) {
    RoutingCandidate website{"web", "Website", "Public site", "WEB", "Clients"};
    const std::vector<RoutingCandidate> candidates{candidate("a", "Client Work"),
                                                   candidate("b", "Client Work"), website,
                                                   candidate("c", "Leave_Unassigned")};
    const auto request = ProjectRoutingRequest::build({task("t", "Fix login")}, candidates,
                                                      RoutingSignals{local(2025, 3, 7, 9, 5), {}, {}});
    ASSERT_TRUE(request);

    EXPECT_EQ(optionKeys(*request), QStringList({"client-work", "client-work-2", "leave-unassigned",
                                                 "website", "leave_unassigned"}));
    EXPECT_EQ(request->projectIdByKey.value("client-work"), "a");
    EXPECT_EQ(request->projectIdByKey.value("client-work-2"), "b");
    EXPECT_FALSE(request->projectIdByKey.contains("leave_unassigned"));
    const auto& options = questionOf(*request).options;
    EXPECT_EQ(options[3].description, "Website in Clients — Public site (Jira tickets start with WEB-)");
    EXPECT_EQ(options[0].description, "Client Work");
    EXPECT_EQ(
        options.back().description,
        "None of the projects above fit, or the item is personal, administrative, or too vague to place. "
        "Prefer this over a guess.");
    EXPECT_EQ(request->context.value("projects").items()[3].toJson(),
              R"({"key":"website","name":"Website","description":"Public site","jira_ticket_prefix":"WEB",)"
              R"("space":"Clients"})");
}

TEST(ProjectRoutingRequest, ShortlistsTheTimerThenRecentThenByLowerCaseName) {
    const test::ScopedTimeZone zone("Europe/Berlin");
    std::vector<RoutingCandidate> forty;
    for (int i = 0; i < 40; ++i)
        // Upper and lower case interleave: "P00", "p01", ... so only a case-blind order keeps the numbers.
        forty.push_back(
            candidate(QString::number(i), QString(i % 2 ? "p%1" : "P%1").arg(39 - i, 2, 10, QChar('0'))));
    const QDateTime evening = local(2025, 3, 30, 19, 45); // the evening the clocks went forward

    const auto plain =
        ProjectRoutingRequest::build({task("t", "Fix login")}, forty, RoutingSignals{evening, {}, {}});
    ASSERT_TRUE(plain);
    const QStringList keys = optionKeys(*plain);
    ASSERT_EQ(keys.size(), 32);
    EXPECT_EQ(keys.first(), "p00");
    EXPECT_EQ(keys[30], "p30");
    EXPECT_EQ(
        plain->context.value("signals").toJson(),
        R"({"local_time":"2025-03-30 19:45 Sunday","time_of_day":"evening","projects_worked_on_this_week":[]})");

    // p39 sorts last; the timer's project leads anyway, then the recent ones in their own order.
    const auto busy = ProjectRoutingRequest::build({task("t", "Fix login")}, forty,
                                                   RoutingSignals{evening, "0", {"5", "0", "unknown", "38"}});
    ASSERT_TRUE(busy);
    const QStringList busyKeys = optionKeys(*busy);
    EXPECT_EQ(busyKeys.mid(0, 4), QStringList({"p39", "p34", "p01", "p00"}));
    EXPECT_EQ(busyKeys[30], "p28") << "the recent ones take the places of the last by name";
    EXPECT_EQ(
        busy->context.value("signals").toJson(),
        R"({"local_time":"2025-03-30 19:45 Sunday","time_of_day":"evening","running_timer_project":"p39",)"
        R"("projects_worked_on_this_week":["p34","p39","p01"]})");

    // A timer on a project that is not offered is not mentioned.
    const auto elsewhere =
        ProjectRoutingRequest::build({task("t", "Fix login")}, {candidate("a", "Alpha")},
                                     RoutingSignals{local(2025, 3, 30, 5, 59), "gone", {}});
    EXPECT_EQ(
        elsewhere->context.value("signals").toJson(),
        R"({"local_time":"2025-03-30 05:59 Sunday","time_of_day":"night","projects_worked_on_this_week":[]})");
}

TEST(ProjectRoutingRequest, EachItemIsOneSubjectWithOnlyTheFactsItHas) {
    const std::vector<RoutableItem> items{
        {"t1", RoutableKind::task, "Fix login", {}, {}, {}},
        {"n1", RoutableKind::note, "Ideas", "", {}, ""},
        {"m1", RoutableKind::meeting, "Sync", "Room 4", {"acme.com", "corp.io"}, "Work"},
        {"a1", RoutableKind::actionItem, "Send the deck", "From the meeting \"Sync\"", {}, {}},
    };
    const auto request = ProjectRoutingRequest::build(items, {candidate("p", "Website")},
                                                      RoutingSignals{local(2025, 3, 7, 9, 5), {}, {}});
    ASSERT_TRUE(request);
    ASSERT_EQ(request->subjects.size(), 4u);

    const struct {
        const char* facts;
        const char* question;
    } expected[] = {
        {R"({"kind":"task","title":"Fix login"})", "Which of the projects does this task belong to?"},
        {R"({"kind":"note","title":"Ideas"})", "Which of the projects does this note belong to?"},
        {R"({"kind":"meeting","title":"Sync","description":"Room 4","attendee_domains":["acme.com","corp.io"],)"
         R"("source_calendar":"Work"})",
         "Which of the projects does this meeting belong to?"},
        {R"({"kind":"action item","title":"Send the deck","description":"From the meeting \"Sync\""})",
         "Which of the projects does this action item belong to?"},
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& [id, subject] = request->subjects[i];
        EXPECT_EQ(id, items[i].id);
        ASSERT_EQ(subject.questions.size(), 1u);
        EXPECT_EQ(subject.questions.front().first, items[i].id) << "the question goes under the item's id";
        EXPECT_EQ(subject.facts.toJson(), QByteArray(expected[i].facts)) << id.toStdString();
        EXPECT_EQ(questionOf(*request, i).instructions, expected[i].question);
    }
}
