#include "app/core/time/local_day.h"
#include "tests/app/core/context_pack/context_pack_fixture.h"

using namespace orvel;
using namespace std::chrono_literals;
using test::local;
using test::Reply;

namespace {

class ContextPackProviders : public test::ContextPackFixture {
protected:
    std::optional<ContextPack> pack(const QString& taskId) { return c().read(contextPackProvider(taskId)); }

    void start(const QString& taskId) {
        test::await(timer().start(taskId));
        settle();
    }
    void stop() {
        test::await(timer().stop());
        settle();
    }
};

QStringList noteTitles(const ContextPack& pack) {
    QStringList titles;
    for (const ContextNote& note : pack.notes)
        titles << note.title;
    return titles;
}

} // namespace

TEST_F(ContextPackProviders, ThePackFollowsItsSourcesAndNeverCountsTheRunningEntry) {
    const QString project = addProject();
    const QString note = addNote("Plan", local(2026, 3, 9, 9, 0), project);
    const QString task = addTask("Write the report", project, note);
    const QString other = addTask("Other", project);
    addEntry(task, local(2026, 3, 9, 14, 0), 3900, project);
    addEntry(other, local(2026, 3, 9, 16, 0), 600, project);
    server.on("GET", "/api/v3/repos/team/app/pulls/12", Reply::json(500, QJsonObject{}));
    auto watching = c().listen(contextPackProvider(task), [](const auto&) {});
    settle();

    ASSERT_TRUE(pack(task));
    EXPECT_EQ(pack(task)->projectName, "Atlas");
    EXPECT_EQ(noteTitles(*pack(task)), QStringList{"Plan"});
    EXPECT_EQ(pack(task)->loggedSeconds, 3900);
    ASSERT_EQ(pack(task)->recentEntries.size(), 2u);
    EXPECT_EQ(pack(task)->recentEntries[0].taskTitle, "Other");
    EXPECT_FALSE(pack(task)->recentEntries[0].sameTask);

    // A note edited, a link added: the lookup fails, so the stored state shows.
    write([&](SqlConnection& conn) {
        auto update = NotesCompanion();
        update.title = QStringLiteral("Plan v2");
        conn.update(db().notes(), update, db().notes().id == note);
    });
    addLink(task, ExternalLinkType::github, "https://127.0.0.1/team/app/pull/12", {}, R"({"state":"open"})");
    settle();
    ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == 1; }));
    settle();
    EXPECT_EQ(noteTitles(*pack(task)), QStringList{"Plan v2"});
    ASSERT_EQ(pack(task)->links.size(), 1u);
    EXPECT_EQ(pack(task)->links[0].status, "Open");
    EXPECT_FALSE(pack(task)->links[0].isLive);

    // The running entry stays out until it is finished.
    start(task);
    clock_.advance(20min);
    EXPECT_EQ(pack(task)->sittings, 1);
    EXPECT_EQ(pack(task)->recentEntries.size(), 2u);
    stop();
    EXPECT_EQ(pack(task)->sittings, 2);
    EXPECT_EQ(pack(task)->loggedSeconds, 3900 + 1200);
    EXPECT_EQ(pack(task)->recentEntries.size(), 3u);
    EXPECT_TRUE(pack(task)->recentEntries[0].sameTask);
}

TEST_F(ContextPackProviders, TheActivePackFollowsTheTimerAndADeletedTaskHasNone) {
    const QString task = addTask("Inbox work");
    auto watching = c().listen(activeContextPackProvider, [](const auto&) {});
    settle();
    EXPECT_FALSE(c().read(activeContextPackProvider));

    start(task);
    ASSERT_TRUE(c().read(activeContextPackProvider));
    EXPECT_EQ(c().read(activeContextPackProvider)->taskId, task);
    EXPECT_EQ(c().read(activeContextPackProvider)->projectName, "Inbox");
    EXPECT_TRUE(c().read(activeContextPackProvider)->isEmpty());
    stop();
    EXPECT_FALSE(c().read(activeContextPackProvider));

    auto byId = c().listen(contextPackProvider(task), [](const auto&) {});
    settle();
    ASSERT_TRUE(pack(task));
    write([&](SqlConnection& conn) { conn.deleteWhere(db().tasks(), db().tasks().id == task); });
    settle();
    EXPECT_FALSE(pack(task));
}

TEST_F(ContextPackProviders, ALoadingOrFailedSourceCountsAsEmpty) {
    const auto failing = [](Ref&, const QString&) {
        return Stream<std::vector<TaskLink>>([](auto sink) -> std::function<void()> {
            sink->addError(std::make_exception_ptr(std::runtime_error("disk I/O error")));
            return {};
        });
    };
    const auto silent = [](Ref&, const QString&) {
        return Stream<std::vector<Note>>([](auto) -> std::function<void()> { return {}; });
    };
    container_ = std::make_unique<ProviderContainer>(overrides(
        {contextTaskLinksProvider.overrideWith(failing), contextLinkedNotesProvider.overrideWith(silent)}));
    const QString task = addTask("Inbox work");
    addEntry(task, local(2026, 3, 9, 14, 0), 600);
    auto watching = c().listen(contextPackProvider(task), [](const auto&) {});
    settle();
    ASSERT_TRUE(pack(task));
    EXPECT_TRUE(pack(task)->links.empty());
    EXPECT_TRUE(pack(task)->notes.empty());
    EXPECT_EQ(pack(task)->sittings, 1);
}

TEST_F(ContextPackProviders, TheRecordingPrefersACompletedOneAndKeepsToItsOccurrence) {
    const QString meeting = addMeeting("Weekly sync", local(2026, 3, 3, 9, 0), std::nullopt);
    const QDateTime march3 = local(2026, 3, 3, 9, 0), march10 = local(2026, 3, 10, 9, 0);
    addRecording(meeting, RecordingStatus::completed, march3, "The done one", march3);
    addRecording(meeting, RecordingStatus::failed, march3.addSecs(600), "", march3);
    addRecording(meeting, RecordingStatus::failed, march10, "This week", march10);
    const auto summaryOf = [&](const std::optional<QDateTime>& occurrence) -> QString {
        auto watching =
            c().listen(contextMeetingRecordingProvider({meeting, occurrence}), [](const auto&) {});
        settle();
        const auto& value = c().read(contextMeetingRecordingProvider({meeting, occurrence}));
        return value.hasValue() && value.value() ? value.value()->summary.value_or("") : "none";
    };
    EXPECT_EQ(summaryOf(std::nullopt), "The done one");
    EXPECT_EQ(summaryOf(march3), "The done one");
    EXPECT_EQ(summaryOf(march10), "This week");
    EXPECT_EQ(summaryOf(local(2026, 3, 17, 9, 0)), "none");
}

TEST_F(ContextPackProviders, TheLastMeetingIsTheProjectsLatestWithinThirtyDays) {
    const QString project = addProject();
    const QString task = addTask("Plan", project);
    const QString series =
        addMeeting("Daily sync", local(2026, 3, 9, 9, 0), project,
                   [](MeetingsCompanion& m) { m.recurrence = QStringLiteral("RRULE:FREQ=DAILY"); });
    addMeeting("Kickoff", local(2026, 3, 9, 11, 0), project,
               [](MeetingsCompanion& m) { m.responseStatus = CalendarResponseStatus::declined; });
    addMeeting("Later today", local(2026, 3, 10, 15, 0), project);
    auto watching = c().listen(contextPackProvider(task), [](const auto&) {});
    settle();

    // Today's occurrence, with its own start.
    ASSERT_TRUE(pack(task)->lastMeeting);
    EXPECT_EQ(pack(task)->lastMeeting->id, series);
    EXPECT_EQ(pack(task)->lastMeeting->start, local(2026, 3, 10, 9, 0));
    EXPECT_EQ(pack(task)->lastMeeting->occurrenceStart, local(2026, 3, 10, 9, 0));

    // Once the later one starts it is the last meeting.
    clock_.set(local(2026, 3, 10, 15, 1));
    settle();
    EXPECT_EQ(pack(task)->lastMeeting->title, "Later today");
    EXPECT_FALSE(pack(task)->lastMeeting->occurrenceStart);
}

TEST_F(ContextPackProviders, AMeetingThirtyOneDaysAgoIsOutOfRange) {
    for (const char* zone : {"America/New_York", "America/Havana"}) {
        SCOPED_TRACE(zone);
        test::ScopedTimeZone pinned(zone);
        clock_.set(local(2026, 3, 10, 10, 0));
        container_ = std::make_unique<ProviderContainer>(overrides({}));
        const QString project = addProject();
        const QString task = addTask("Plan", project);
        addMeeting("Retro", local(2026, 2, 7, 12, 0), project);
        auto watching = c().listen(contextPackProvider(task), [](const auto&) {});
        settle();
        EXPECT_FALSE(pack(task)->lastMeeting);

        addMeeting("Review", local(2026, 2, 8, 12, 0), project);
        settle();
        ASSERT_TRUE(pack(task)->lastMeeting);
        EXPECT_EQ(pack(task)->lastMeeting->title, "Review");
        watching.cancel();
        container_.reset();
        test::drainEvents();
    }
}
