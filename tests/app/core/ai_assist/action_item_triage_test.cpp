// Action-item triage: who the user is, what the model is asked about each item, and how its answers
// become verdicts.
#include "app/core/ai_assist/action_item_triage.h"
#include "app/core/database/daos/calendar_accounts_dao.h"
#include "tests/app/core/ai_assist/routing_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::await;

namespace {

struct TriageFixture : test::AiAssistFixture {
    std::shared_ptr<ActionItemTriageService> service = store.container.read(actionItemTriageServiceProvider);

    TriageFixture() { turn(AiFeature::meetingActionItemFiltering, true); }

    void addAccount(const QString& email, const std::optional<QString>& displayName) {
        await(db().calendarAccountsDao().upsertAccount(email, displayName, "token-" + email));
    }
    QJsonObject context() const {
        return QJsonDocument::fromJson(native.lastArguments("evaluate").value(u"context").toString().toUtf8())
            .object();
    }
    // Each subject's id, facts and question ids, as sent.
    struct Sent {
        QString id;
        QString facts;
        QStringList questions;
    };
    std::vector<Sent> sent() const {
        std::vector<Sent> subjects;
        const engine::ChannelValue all = native.lastArguments("evaluate").value(u"subjects");
        for (const engine::ChannelValue& s : all.toList()) {
            Sent one{s.value(u"id").toString(), s.value(u"facts").toString(), {}};
            const engine::ChannelValue questions = s.value(u"questions");
            for (const engine::ChannelValue& q : questions.toList())
                one.questions << q.value(u"id").toString();
            subjects.push_back(one);
        }
        return subjects;
    }
};

std::vector<ExtractedCandidate> items(int count) {
    std::vector<ExtractedCandidate> list;
    for (int i = 0; i < count; ++i)
        list.push_back({QString::number(i), QStringLiteral("Send the deck %1").arg(i)});
    return list;
}

Meeting meetingWith(const char* attendees, std::optional<QString> projectId = std::nullopt) {
    Meeting meeting;
    meeting.id = QStringLiteral("m1");
    meeting.title = QStringLiteral("Planning");
    meeting.attendees = QString::fromUtf8(attendees);
    meeting.projectId = std::move(projectId);
    return meeting;
}

engine::ChannelValue noul(bool holds, const char* certainty) {
    return engine::mapOf({{"type", "noul"}, {"certainty", certainty}, {"holds", holds}});
}
engine::ChannelValue choice(const char* key, const char* certainty) {
    return engine::mapOf({{"type", "choice"}, {"certainty", certainty}, {"choice", key}});
}
void expectVerdict(const ActionItemVerdict& actual, const ActionItemVerdict& expected, const char* name) {
    EXPECT_NEAR(actual.actionability, expected.actionability, 1e-9) << name;
    EXPECT_NEAR(actual.ownership, expected.ownership, 1e-9) << name;
    EXPECT_EQ(actual.urgency, expected.urgency) << name;
    EXPECT_NEAR(actual.urgencyCertainty, expected.urgencyCertainty, 1e-9) << name;
}

engine::MethodReply answers(engine::ChannelMap map) {
    return engine::MethodReply::success(engine::mapOf({{"answers", std::move(map)}}));
}

} // namespace

TEST(ActionItemTriage, SplitsAttendeesIntoTheUsersLabelsAndOthers) {
    const QStringList mine{" Me@Example.com ", ""};
    struct Case {
        const char* name;
        std::optional<QString> json;
        AttendeeLabels labels;
    };
    const Case cases[] = {
        {"none", std::nullopt, {}},
        {"blank", QStringLiteral("  "), {}},
        {"malformed", QStringLiteral("[{"), {}},
        {"not a list", QStringLiteral(R"({"email":"a@b.co"})"), {}},
        {"the user in other case, a name and an address",
         QStringLiteral(
             R"([{"email":"ME@example.COM","displayName":"Sam Me"},{"name":" Ana ","email":"ana@x.io"},"bo@x.io"])"),
         {{"Sam Me"}, {"Ana", "bo"}}},
        {"names, strings that are no address, repeats and unusable entries",
         QStringLiteral(
             R"(["Chris", " ", 5, null, {"email":"no-at-sign"}, {"displayName":"Chris"}, {"name":"","displayName":"Dee"}, {"email":"@x.io"}])"),
         {{}, {"Chris", "Dee"}}},
        {"the user known only by address", QStringLiteral(R"(["me@example.com"])"), {{"me"}, {}}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(splitAttendees(k.json, mine), k.labels) << k.name;
}

TEST(ActionItemTriage, TheUserIsKnownByAccountNamesAndTheirOwnAttendeeEntry) {
    TriageFixture f;
    f.addAccount("sam.jones@example.com", QStringLiteral("  Sam Jones "));
    f.addAccount("sam@work.io", QStringLiteral("Sam Jones"));
    f.addAccount("sam.jones@other.org", std::nullopt);
    const QString project = f.addProject("Website");
    f.native.answer("evaluate", engine::mapOf({{"answers", engine::ChannelMap{}}}));

    const Meeting meeting = meetingWith(
        R"([{"email":"SAM@Work.IO","name":"Sammy"},{"name":"Ana Diaz","email":"ana@client.com"},"bo@client.com"])",
        project);
    await(f.service->triage(items(1), meeting));
    EXPECT_EQ(QString::fromUtf8(QJsonDocument(f.context()).toJson(QJsonDocument::Compact)),
              QStringLiteral(
                  R"({"meeting":{"attendee_count":3,"other_attendees":["Ana Diaz","bo"],)"
                  R"("project":"Website"},"user":{"known_as":["Sam Jones","sam.jones","sam","Sammy"]}})"));
    // Member order as sent, and never an address anywhere on the wire.
    const QString sentContext = f.native.lastArguments("evaluate").value(u"context").toString();
    EXPECT_TRUE(sentContext.startsWith(R"({"meeting":{"project":"Website","other_attendees")"))
        << sentContext.toStdString();
    EXPECT_FALSE(engine::debugString(f.native.lastArguments("evaluate")).contains(u'@'));

    await(f.service->triage(items(1), meetingWith("[]")));
    EXPECT_EQ(f.context().value("meeting").toObject(), (QJsonObject{{"project", "none"}}));
}

TEST(ActionItemTriage, TwentyItemsAtMostEachAskedAsThreeQuestions) {
    TriageFixture f;
    f.addAccount("sam@example.com", std::nullopt);
    f.native.answer("evaluate", engine::mapOf({{"answers", engine::ChannelMap{}}}));
    await(f.service->triage(items(25), std::nullopt));

    const auto subjects = f.sent();
    ASSERT_EQ(subjects.size(), 20u);
    EXPECT_EQ(subjects.back().id, "19");
    EXPECT_EQ(subjects.front().facts, R"("Send the deck 0")")
        << "the facts are the item's text as a JSON string";
    EXPECT_EQ(subjects.front().questions, (QStringList{"0.actionable", "0.mine", "0.urgency"}));
    EXPECT_EQ(f.context().value("meeting").toObject(), (QJsonObject{{"project", "none"}})) << "no meeting";

    const engine::ChannelList questions =
        f.native.lastArguments("evaluate").value(u"subjects").toList().front().value(u"questions").toList();
    const struct {
        const char* type;
        const char* instructions;
    } expected[] = {
        {"noul",
         "This action item is a concrete piece of work that somebody has to go and do. It is not a topic "
         "that was merely discussed, a decision that was recorded, an FYI, or a vague aspiration like "
         "\"we should look into this sometime\"."},
        {"noul", "The work in this action item is the user's own to do — they committed to it, or it was "
                 "assigned to them. The user is the person named under \"user\"; anyone else in the room is "
                 "listed under \"meeting\". An item that names somebody else as the one doing it is not the "
                 "user's, and neither is something the group agreed to in general."},
        {"choice", "How soon does this action item want doing? Judge it from what the item itself says about "
                   "timing."},
    };
    ASSERT_EQ(questions.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(questions[i].value(u"type").toString(), expected[i].type);
        EXPECT_EQ(questions[i].value(u"instructions").toString(),
                  QString::fromUtf8(expected[i].instructions));
    }
    QStringList keys;
    const engine::ChannelValue options = questions[2].value(u"options");
    for (const engine::ChannelValue& option : options.toList())
        keys << option.value(u"key").toString();
    EXPECT_EQ(keys, (QStringList{"immediate", "soon", "whenever"}));
}

TEST(ActionItemTriage, AnswersBecomeVerdicts) {
    TriageFixture f;
    f.addAccount("sam@example.com", std::nullopt);
    f.native.answerWith("evaluate", [](const engine::ChannelValue&) {
        return answers({
            {"0.actionable", noul(false, "high")},
            {"0.mine", noul(true, "high")},
            {"0.urgency", choice("soon", "low")},
            {"1.actionable", noul(true, "medium")},
            {"1.mine", noul(true, "low")},
            {"1.urgency", choice("immediate", "high")},
            {"2.mine", noul(true, "high")},
            {"2.urgency", choice("soon", "high")},
            {"3.actionable", noul(true, "high")},
            {"3.urgency", choice("soon", "high")},
            {"4.actionable", noul(true, "high")},
            {"4.mine", noul(false, "medium")},
            {"4.urgency", choice("asap", "high")},
            {"5.actionable", choice("yes", "high")},
            {"5.mine", noul(true, "high")},
        });
    });
    const auto verdicts = await(f.service->triage(items(6), std::nullopt));
    using U = ActionItemUrgency;
    expectVerdict(verdicts.value("0"), {0.1, 0.9, U::soon, 0.6}, "no at high");
    expectVerdict(verdicts.value("1"), {0.75, 0.6, U::immediate, 0.9}, "yes at low on .mine");
    EXPECT_FALSE(verdicts.contains("2")) << "no answer to .actionable";
    EXPECT_FALSE(verdicts.contains("3")) << "no answer to .mine, which was asked";
    expectVerdict(verdicts.value("4"), {0.9, 0.25, U::soon, 0.0}, "an urgency not offered");
    EXPECT_FALSE(verdicts.contains("5")) << "an answer of the other kind";
}

TEST(ActionItemTriage, WithoutAnAccountOwnershipIsNotAsked) {
    TriageFixture f;
    f.native.answerWith("evaluate", [](const engine::ChannelValue&) {
        return answers({{"0.actionable", noul(true, "high")}});
    });
    const auto verdicts = await(f.service->triage(items(1), meetingWith(R"(["ana@client.com"])")));
    EXPECT_FALSE(f.context().contains("user"));
    EXPECT_EQ(f.sent().front().questions, (QStringList{"0.actionable", "0.urgency"}));
    expectVerdict(verdicts.value("0"), {0.9, 1.0, ActionItemUrgency::soon, 0.0}, "mine without an account");
}

TEST(ActionItemTriage, NoVerdictsWhenOffFailingOrTooSlow) {
    TriageFixture f;
    test::AiAssistFixture::DebugLines debug;

    f.native.answerError("evaluate", "failed", "The model stopped");
    EXPECT_TRUE(await(f.service->triage(items(2), std::nullopt)).isEmpty());
    EXPECT_TRUE(debug.lines().contains("Action item triage unavailable: The model stopped"));

    f.native.hold("evaluate");
    auto pending = f.service->triage(items(2), std::nullopt);
    ASSERT_TRUE(f.native.waitForCalls(2));
    f.clock.advance(119s);
    test::drainEvents();
    EXPECT_FALSE(pending.isReady());
    f.clock.advance(1s);
    EXPECT_TRUE(await(std::move(pending)).isEmpty());
    EXPECT_TRUE(debug.lines().contains("Action item triage unavailable: timed out after 120 s"))
        << debug.lines().join('\n').toStdString();
    f.native.release("evaluate", answers({{"0.actionable", noul(false, "high")}}));
    test::drainEvents();

    f.turn(AiFeature::meetingActionItemFiltering, false);
    EXPECT_FALSE(f.service->isEnabled());
    EXPECT_TRUE(await(f.service->triage(items(2), std::nullopt)).isEmpty());
    EXPECT_TRUE(await(f.service->triage({}, std::nullopt)).isEmpty());
    EXPECT_EQ(f.native.calls().size(), 2u);
}
