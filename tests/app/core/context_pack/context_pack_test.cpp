#include "app/core/context_pack/context_pack.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::local;

namespace {

Note note(const QString& id, const QString& title = QStringLiteral("Note")) {
    Note n;
    n.id = id;
    n.title = title;
    return n;
}

TaskLink link(const QString& id, std::optional<QString> metadata) {
    TaskLink l;
    l.id = id;
    l.title = id;
    l.url = QStringLiteral("https://example.com/") + id;
    l.metadata = std::move(metadata);
    return l;
}

TimeEntry entry(const QString& id, const QDateTime& start, std::optional<qint64> seconds,
                const QString& taskId = QStringLiteral("t")) {
    TimeEntry e;
    e.id = id;
    e.taskId = taskId;
    e.startedAt = start;
    if (seconds) {
        e.endedAt = start.addSecs(*seconds);
        e.durationSeconds = seconds;
    }
    return e;
}

ContextPackInputs inputs() {
    ContextPackInputs in;
    in.task.id = QStringLiteral("t");
    in.task.title = QStringLiteral("Write the report");
    return in;
}

std::vector<QString> noteIds(const ContextPack& pack) {
    std::vector<QString> ids;
    for (const ContextNote& n : pack.notes)
        ids.push_back(n.id);
    return ids;
}

} // namespace

TEST(ContextPack, NotesWorkingFirstAndProjectNotesOnlyWithoutOne) {
    ContextPackInputs in = inputs();
    in.linkedNotes = {note("w"), note("l1", "  "), note("l2")};
    in.projectNotes = {note("p1"), note("p2"), note("p3")};
    in.workingNote = note("w", " Plan ");
    ContextPack pack = buildContextPack(in);
    EXPECT_EQ(noteIds(pack), (std::vector<QString>{"w", "l1", "l2"}));
    EXPECT_EQ(pack.notes[0].kind, ContextNoteKind::working); // linked as well, listed once
    EXPECT_EQ(pack.notes[0].title, "Plan");
    EXPECT_EQ(pack.notes[1].title, "Untitled note");

    in.workingNote.reset();
    in.linkedNotes = {note("l1"), note("l2")};
    pack = buildContextPack(in);
    EXPECT_EQ(noteIds(pack), (std::vector<QString>{"l1", "l2", "p1", "p2"}));
    EXPECT_EQ(pack.notes[2].kind, ContextNoteKind::project);
    EXPECT_EQ(pack.projectName, "Inbox");
    EXPECT_FALSE(pack.projectId);
}

TEST(ContextPack, LinksOpenFirstWithStoredOrLiveStatus) {
    const struct {
        const char* metadata;
        std::optional<QString> status;
    } stored[] = {
        {R"({"state":" open "})", "Open"},
        {R"({"status":"In Progress"})", "In Progress"},
        {R"({"state":"  ","status":"Done"})", "Done"},
        {R"({"state":3})", std::nullopt},
        {"[1]", std::nullopt},
        {"{not json", std::nullopt},
        {"  ", std::nullopt},
    };
    for (const auto& c : stored)
        EXPECT_EQ(storedLinkStatus(QString::fromUtf8(c.metadata)), c.status) << c.metadata;
    EXPECT_EQ(storedLinkStatus(std::nullopt), std::nullopt);

    ContextPackInputs in = inputs();
    const QString merged = QStringLiteral(R"({"state":"merged"})");
    in.links = {link("a", merged),       link("b", std::nullopt), link("c", merged),
                link("d", std::nullopt), link("e", std::nullopt), link("f", std::nullopt)};
    in.liveLinkStatuses = {{QStringLiteral("f"), QStringLiteral("Closed")},
                           {QStringLiteral("b"), QStringLiteral("Open")}};
    const ContextPack pack = buildContextPack(in);
    std::vector<QString> ids;
    for (const ContextLink& l : pack.links)
        ids.push_back(l.id);
    EXPECT_EQ(ids, (std::vector<QString>{"b", "d", "e", "a", "c"}));
    EXPECT_TRUE(pack.links[0].isLive);
    EXPECT_FALSE(pack.links[0].isClosed);
    EXPECT_EQ(pack.links[3].status, "Merged");
    EXPECT_TRUE(pack.links[3].isClosed);
    EXPECT_FALSE(pack.links[3].isLive);
}

TEST(ContextPack, WorkLeavesOutTheRunningEntryAndLabelsProjectTime) {
    const test::ScopedTimeZone zone("Europe/Berlin");
    ContextPackInputs in = inputs();
    in.taskEntries = {entry("running", local(2026, 3, 29, 12), std::nullopt),
                      entry("r2", local(2026, 3, 29, 11), 600), entry("t2", local(2026, 3, 29, 9), 1800),
                      entry("t1", local(2026, 3, 28, 9), 3600)};
    in.runningEntryId = QStringLiteral("r2"); // written with an end already: still the timer's entry
    TimeEntryWithTaskAndProject mine{entry("t2", local(2026, 3, 29, 9), 1800), in.task, {}};
    TimeEntryWithTaskAndProject projectTime{entry("p1", local(2026, 3, 29, 10), 900, {}), {}, {}};
    projectTime.entry.taskId.reset();
    Task other;
    other.id = QStringLiteral("o");
    other.title = QStringLiteral("Other");
    TimeEntryWithTaskAndProject others{entry("o1", local(2026, 3, 27, 10), 60, "o"), other, {}};
    TimeEntryWithTaskAndProject sameTaskOnlyInProject{entry("t0", local(2026, 3, 26, 10), 60), in.task, {}};
    TimeEntryWithTaskAndProject old{entry("o0", local(2026, 3, 20, 10), 60, "o"), other, {}};
    in.projectEntries = {projectTime, mine, others, sameTaskOnlyInProject, old};
    const ContextPack pack = buildContextPack(in);
    EXPECT_EQ(pack.loggedSeconds, 5400);
    EXPECT_EQ(pack.sittings, 2);
    std::vector<QString> ids, labels;
    for (const ContextEntry& e : pack.recentEntries) {
        ids.push_back(e.id);
        labels.push_back(e.taskTitle + (e.sameTask ? "*" : ""));
    }
    EXPECT_EQ(ids, (std::vector<QString>{"p1", "t2", "t1", "o1", "t0"}));
    EXPECT_EQ(labels, (std::vector<QString>{"Project time", "Write the report*", "Write the report*", "Other",
                                            "Write the report*"}));
    EXPECT_FALSE(pack.isEmpty());
    EXPECT_TRUE(buildContextPack(inputs()).isEmpty());
}

TEST(ContextPack, LastMeetingIsThePastAttendedStandardOne) {
    const test::ScopedTimeZone zone("Europe/Berlin");
    const QDateTime now = local(2026, 9, 23, 12);
    const auto meeting = [](const char* id, const QDateTime& start, auto change) {
        MeetingWithProject row;
        row.meeting.id = QString::fromUtf8(id);
        row.meeting.startTime = start;
        row.meeting.endTime = start.addSecs(1800);
        row.meeting.projectId = QStringLiteral("p");
        change(row.meeting);
        return row;
    };
    const auto same = [](Meeting&) {};
    const std::vector<MeetingWithProject> rows{
        meeting("first", local(2026, 9, 22, 10), same),
        meeting("tie", local(2026, 9, 22, 10), same),
        meeting("older", local(2026, 9, 21, 10), same),
        meeting("declined", local(2026, 9, 23, 9),
                [](Meeting& m) { m.responseStatus = CalendarResponseStatus::declined; }),
        meeting("allDay", local(2026, 9, 23), [](Meeting& m) { m.isAllDay = true; }),
        meeting("cancelled", local(2026, 9, 23, 8), [](Meeting& m) { m.isCancelled = true; }),
        meeting("focus", local(2026, 9, 23, 8),
                [](Meeting& m) { m.eventType = MeetingEventType::focusTime; }),
        meeting("future", local(2026, 9, 23, 13), same),
        meeting("otherProject", local(2026, 9, 23, 11),
                [](Meeting& m) { m.projectId = QStringLiteral("q"); }),
    };
    const auto latest = latestProjectMeeting(now, rows, QStringLiteral("p"));
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->meeting.id, "first");
    EXPECT_FALSE(latestProjectMeeting(now, rows, std::nullopt));

    ContextPackInputs in = inputs();
    in.meeting = latest->meeting;
    in.meeting->recurrence = QStringLiteral("RRULE:FREQ=DAILY");
    MeetingRecording recording;
    recording.summary = QStringLiteral("  Agreed the scope. ");
    recording.transcript = QStringLiteral(" ");
    in.recording = recording;
    const ContextPack pack = buildContextPack(in);
    ASSERT_TRUE(pack.lastMeeting);
    EXPECT_EQ(pack.lastMeeting->summary, "Agreed the scope.");
    EXPECT_FALSE(pack.lastMeeting->hasTranscript);
    EXPECT_EQ(pack.lastMeeting->occurrenceStart, local(2026, 9, 22, 10));
}
