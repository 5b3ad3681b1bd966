// One meeting seen on several calendars becomes one merged meeting: which rows merge, which copy
// represents them, and how the calendars' answers combine.
#include "app/core/meetings/merged_meeting.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

using Status = CalendarResponseStatus;

const QDateTime nine(QDate(2024, 1, 8), QTime(9, 0), Qt::UTC);

MeetingWithProject copy(const QString& id, const std::optional<QString>& uid, const QDateTime& start = nine,
                        std::optional<Status> status = Status::accepted, bool optionalDefault = false) {
    MeetingWithProject row;
    row.meeting.id = id;
    row.meeting.title = id;
    row.meeting.iCalUid = uid;
    row.meeting.startTime = start;
    row.meeting.endTime = start.addSecs(1800);
    row.meeting.calendarSubscriptionId = QStringLiteral("calendar-") + id;
    row.meeting.responseStatus = status;
    row.optionalAttendanceDefault = optionalDefault;
    return row;
}

std::string groups(const std::vector<MergedMeeting>& merged) {
    QStringList out;
    for (const MergedMeeting& meeting : merged) {
        QStringList ids;
        for (const MeetingCalendarCopy& c : meeting.copies)
            ids << c.meetingId;
        out << meeting.row.meeting.id + u'[' + ids.join(u',') + u']';
    }
    return out.join(u' ').toStdString();
}

} // namespace

TEST(DedupeMeetings, MergesCopiesOfOneOccurrence) {
    const QString uid = QStringLiteral("evt@google.com");
    struct Case {
        const char* name;
        std::vector<MeetingWithProject> rows;
        const char* expected;
    };
    const Case cases[] = {
        {"one UID and start on two calendars is one meeting, copies by id",
         {copy("b", uid), copy("a", uid)},
         "a[a,b]"},
        {"a second apart stays separate", {copy("a", uid), copy("b", uid, nine.addSecs(1))}, "a[a] b[b]"},
        {"milliseconds apart merge", {copy("a", uid), copy("b", uid, nine.addMSecs(999))}, "a[a,b]"},
        {"no UID or an empty one never merges",
         {copy("a", std::nullopt), copy("b", std::nullopt), copy("c", QString()), copy("d", QString())},
         "a[a] b[b] c[c] d[d]"},
        {"occurrences of a series without a UID stay apart",
         {copy("s", std::nullopt), copy("s", std::nullopt, nine.addDays(7))},
         "s[s] s[s]"},
        {"the halves of a split series share their series UID",
         {copy("a", QStringLiteral("evt_R20240101T100000Z@google.com")), copy("b", uid)},
         "a[a,b]"},
        {"meetings keep the order of their first row",
         {copy("z", QStringLiteral("other")), copy("b", uid), copy("x", QStringLiteral("other"))},
         "x[x,z] b[b]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(groups(dedupeMeetings(c.rows)), c.expected) << c.name;
}

TEST(DedupeMeetings, TheCopyWithLocalDataRepresentsTheMeeting) {
    const QString uid = QStringLiteral("evt@google.com");
    MeetingWithProject linked = copy("z", uid, nine, Status::declined);
    linked.meeting.projectId = QStringLiteral("p1");
    linked.project = Project{};
    linked.project->id = QStringLiteral("p1");
    linked.project->name = QStringLiteral("Apollo");
    const MeetingWithProject plain = copy("a", uid, nine, Status::accepted, true);

    const auto merged = dedupeMeetings({plain, linked});
    ASSERT_EQ(merged.size(), 1u);
    const MeetingWithProject& row = merged[0].row;
    EXPECT_EQ(row.meeting.id, "z") << "local data beats the smaller id";
    EXPECT_EQ(row.project, linked.project);
    EXPECT_EQ(row.meeting.responseStatus, Status::accepted) << "accepted on one calendar is accepted";
    EXPECT_TRUE(row.optionalAttendanceDefault) << "optional when any calendar says so";
    const std::vector<MeetingCalendarCopy> copies{
        {QStringLiteral("a"), QStringLiteral("calendar-a"), Status::accepted, true},
        {QStringLiteral("z"), QStringLiteral("calendar-z"), Status::declined, false},
    };
    EXPECT_EQ(merged[0].copies, copies);

    for (auto setLocal : {+[](Meeting& m) { m.noteId = QStringLiteral("n1"); },
                          +[](Meeting& m) { m.attendanceIntent = AttendanceIntent::planned; },
                          +[](Meeting& m) { m.actualContributionSeconds = 0; }}) {
        MeetingWithProject other = copy("z", uid);
        setLocal(other.meeting);
        EXPECT_EQ(dedupeMeetings({plain, other})[0].row.meeting.id, "z");
    }
}

TEST(MergeResponseStatuses, AcceptedWinsDeclinedOnlyWhenAllDeclined) {
    struct Case {
        std::vector<std::optional<Status>> statuses;
        std::optional<Status> expected;
    };
    const Case cases[] = {
        {{Status::declined, Status::accepted}, Status::accepted},
        {{Status::declined, std::nullopt}, std::nullopt},
        {{std::nullopt, Status::accepted}, Status::accepted},
        {{Status::needsAction, Status::tentative}, Status::tentative},
        {{Status::declined, Status::needsAction}, Status::needsAction},
        {{Status::declined, Status::declined}, Status::declined},
        {{}, Status::declined},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mergeResponseStatuses(c.statuses), c.expected) << c.statuses.size() << " statuses";
}

TEST(ICalSeriesUid, StripsTheSplitSuffixOnly) {
    struct Case {
        const char* uid;
        const char* expected;
    };
    const Case cases[] = {
        {"abc_R20240101T100000Z@google.com", "abc@google.com"},
        {"abc_R20240101T100000@google.com", "abc@google.com"},
        {"abc_R20240101", "abc"},
        {"abc_R123@google.com", "abc_R123@google.com"},
        {"abc_R20240101x@google.com", "abc_R20240101x@google.com"},
        {"abc_r20240101@google.com", "abc_r20240101@google.com"},
        {"abc_R20240101\n", "abc_R20240101\n"},
        {"abc@google.com", "abc@google.com"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(iCalSeriesUid(QString::fromLatin1(c.uid)).toStdString(), c.expected) << c.uid;
}
