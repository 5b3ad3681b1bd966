// The meeting editor over a real database: what it loads for each kind of row, and what its actions
// write, including writes that fail.
#include "app/core/database/daos/project_routing_decisions_dao.h"
#include "app/core/time/meeting_time.h"
#include "app/shared/widgets/meetings/meeting_editor_model.h"
#include "tests/app/shared/widgets/meetings/meeting_fixture.h"
#include "tests/support/app_intents.h"

#include <QUrlQuery>

using namespace orvel;
using namespace orvel::test;

namespace {

const QDate wednesday(2026, 3, 4);
const QDate lastWeek(2026, 2, 24);

class MeetingEditorModelTest : public MeetingFixture {
protected:
    std::unique_ptr<MeetingEditorModel> open(const Meeting& meeting,
                                             std::optional<QDateTime> occurrenceStart = std::nullopt) {
        auto model = std::make_unique<MeetingEditorModel>();
        model->setMeeting(QVariant::fromValue(meeting));
        if (occurrenceStart) model->setOccurrenceStart(*occurrenceStart);
        model->setMessenger(&messenger);
        model->attach(container);
        EXPECT_TRUE(waitUntil([&] { return !model->isBusy(); }));
        return model;
    }
    void settle(MeetingEditorModel& model) {
        EXPECT_TRUE(waitUntil([&] { return !model.isBusy(); }));
    }
    Meeting reread(const QString& id) { return *await(meetings().getMeetingById(id)); }
};

} // namespace

TEST_F(MeetingEditorModelTest, ASeriesRowHasNoAttendanceAndItsExceptionFilesUnderTheSeries) {
    const QString project = addProject(QStringLiteral("Atlas"));
    const Meeting series = addMeeting(
        wednesday, [](MeetingsCompanion& m) { m.recurrence = QStringLiteral("RRULE:FREQ=WEEKLY"); });
    await(meetings().setMeetingProject(series.id, project));
    const Meeting exception =
        addMeeting(wednesday.addDays(7), [&](MeetingsCompanion& m) { m.recurringMeetingId = series.id; });

    const auto seriesEditor = open(series);
    EXPECT_FALSE(seriesEditor->attendanceSupported());
    EXPECT_TRUE(seriesEditor->recordingOccurrenceStart().isValid());

    const auto editor = open(exception);
    EXPECT_TRUE(editor->attendanceSupported());
    EXPECT_EQ(editor->projectRowId(), series.id);
    EXPECT_EQ(editor->projectId(), project);

    editor->chooseProject(project); // the selected one: cleared, on the series row
    settle(*editor);
    EXPECT_EQ(editor->projectId(), "");
    EXPECT_EQ(reread(series.id).projectId, std::nullopt);
    EXPECT_EQ(reread(exception.id).projectId, std::nullopt);
}

TEST_F(MeetingEditorModelTest, TimeLinesAndHintsBeforeAndAfter) {
    const auto allDay = open(addMeeting(wednesday, [](MeetingsCompanion& m) {
        m.isAllDay = true;
        m.startTime = MeetingTime::allDayStart(wednesday);
        m.endTime = MeetingTime::allDayStart(wednesday.addDays(1));
    }));
    EXPECT_EQ(allDay->timeText(), "All day · Wed, Mar 4");
    EXPECT_FALSE(allDay->attendanceSupported());

    const auto future = open(addMeeting(wednesday));
    EXPECT_EQ(future->timeText(), "Wed, Mar 4 · 9:00 AM – 10:00 AM");
    EXPECT_FALSE(future->isPast());
    EXPECT_EQ(future->attendanceHint(),
              "Mark whether you're planning to attend. This stays in Orvel and never "
              "changes your calendar response.");

    const auto past = open(addMeeting(lastWeek));
    EXPECT_TRUE(past->isPast());
    EXPECT_EQ(past->attendanceHint(),
              "Record whether you attended. This stays in Orvel and never changes your calendar response.");
}

TEST_F(MeetingEditorModelTest, AMeetingOnTwoCalendarsListsBothWithTheirAnswers) {
    const CalendarSubscription work = calendar(QStringLiteral("me@work.com"), QStringLiteral("Work"));
    const CalendarSubscription home = calendar(QStringLiteral("me@home.com"), QStringLiteral("Home"));
    const auto copyOn = [&](const CalendarSubscription& c, CalendarResponseStatus status) {
        return addMeeting(wednesday, [&](MeetingsCompanion& m) {
            m.origin = MeetingOrigin::google;
            m.calendarSubscriptionId = c.id;
            m.externalId = QStringLiteral("ev-") + c.displayName;
            m.iCalUid = QStringLiteral("uid-1@google.com");
            m.responseStatus = status;
            m.googleCalendarUrl = QStringLiteral("https://www.google.com/calendar/event?eid=abc");
        });
    };
    const Meeting onWork = copyOn(work, CalendarResponseStatus::accepted);
    copyOn(home, CalendarResponseStatus::tentative);

    const auto editor = open(onWork);
    const QVariantList rows = editor->calendars();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap()["name"], "Home");
    EXPECT_EQ(rows[0].toMap()["chipText"], "Maybe");
    EXPECT_EQ(rows[1].toMap()["name"], "Work");
    EXPECT_EQ(rows[1].toMap()["email"], "me@work.com");
    EXPECT_EQ(rows[1].toMap()["chipText"], "Going");
    EXPECT_EQ(editor->calendarsText(),
              "This meeting is on 2 of your connected calendars. Orvel shows and counts it once.");

    // Opening the page goes to the account that holds this copy.
    editor->openInGoogleCalendar();
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(QUrlQuery(opener->opened[0]).queryItemValue("authuser", QUrl::FullyDecoded), "me@work.com");

    const auto single = open(addMeeting(wednesday, [&](MeetingsCompanion& m) {
        m.calendarSubscriptionId = work.id;
        m.iCalUid = QStringLiteral("uid-2@google.com");
    }));
    EXPECT_TRUE(single->calendars().isEmpty());
    EXPECT_EQ(single->calendarsText(), "");
}

TEST_F(MeetingEditorModelTest, OneOccurrenceOpensItsOwnGooglePage) {
    const CalendarSubscription work = calendar(QStringLiteral("me@x.com"), QStringLiteral("Work"));
    const Meeting series = addMeeting(wednesday, [&](MeetingsCompanion& m) {
        m.origin = MeetingOrigin::google;
        m.calendarSubscriptionId = work.id;
        m.externalId = QStringLiteral("k2j");
        m.recurrence = QStringLiteral("RRULE:FREQ=WEEKLY");
        m.googleCalendarUrl = QStringLiteral("https://www.google.com/calendar/event?eid=c2VyaWVz");
    });
    const auto editor = open(series, QDateTime(QDate(2026, 3, 4), QTime(15, 0), Qt::UTC));
    editor->openInGoogleCalendar();
    ASSERT_EQ(opener->opened.size(), 1);
    const QUrlQuery query{opener->opened[0]};
    EXPECT_EQ(query.queryItemValue("eid", QUrl::FullyDecoded), "azJqXzIwMjYwMzA0VDE1MDAwMFogbWVAeC5jb20=");
    EXPECT_EQ(query.queryItemValue("authuser", QUrl::FullyDecoded), "me@x.com");
}

TEST_F(MeetingEditorModelTest, LinksOpenOnlyAsWebPages) {
    const auto pending = open(addMeeting(wednesday, [](MeetingsCompanion& m) {
        m.origin = MeetingOrigin::google;
        m.meetingLink = QStringLiteral("https://us02web.zoom.us/j/123");
    }));
    EXPECT_TRUE(pending->isGoogle());
    EXPECT_FALSE(pending->hasCalendarUrl());
    EXPECT_EQ(pending->joinText(), "Join Zoom");
    pending->join();
    EXPECT_EQ(opener->texts(QUrl::FullyEncoded), QStringList{"https://us02web.zoom.us/j/123"});

    const auto unsafe = open(addMeeting(wednesday, [](MeetingsCompanion& m) {
        m.meetingLink = QStringLiteral("file:///etc/passwd");
        m.googleCalendarUrl = QStringLiteral("http://www.google.com/calendar/event?eid=abc");
    }));
    unsafe->join();
    EXPECT_EQ(shownText(), "Couldn't open the meeting link");
    unsafe->openInGoogleCalendar();
    EXPECT_EQ(shownText(), "Couldn't open Google Calendar");
    EXPECT_EQ(opener->opened.size(), 1);
}

TEST_F(MeetingEditorModelTest, AttendanceChipsWriteTheRowAndOfferTheDeclineBeforehand) {
    const Meeting meeting = addMeeting(wednesday);
    const auto editor = open(meeting);
    editor->tapAttendance(QStringLiteral("planned"));
    settle(*editor);
    EXPECT_EQ(reread(meeting.id).attendanceIntent, AttendanceIntent::planned);
    EXPECT_TRUE(decline->offers.empty());

    editor->tapAttendance(QStringLiteral("notAttended"));
    settle(*editor);
    EXPECT_EQ(reread(meeting.id).attendanceIntent, AttendanceIntent::notAttended);
    ASSERT_EQ(decline->offers.size(), 1u);
    EXPECT_EQ(decline->offers[0].meetingId, meeting.id);
    EXPECT_FALSE(decline->offers[0].isOccurrence);
    EXPECT_EQ(decline->offers[0].wording, DeclineOfferWording::meetingEditor);

    editor->tapAttendance(QStringLiteral("notAttended")); // the selected chip: cleared
    settle(*editor);
    EXPECT_EQ(editor->intent(), "");
    EXPECT_EQ(reread(meeting.id).attendanceIntent, std::nullopt);

    const Meeting past = addMeeting(lastWeek);
    const auto after = open(past);
    after->tapAttendance(QStringLiteral("notAttended"));
    settle(*after);
    EXPECT_EQ(reread(past.id).attendanceIntent, AttendanceIntent::notAttended);
    EXPECT_EQ(decline->offers.size(), 1u);
}

TEST_F(MeetingEditorModelTest, AFailedWriteShowsTheStoredValueAgainAndSaysWhy) {
    const QString atlas = addProject(QStringLiteral("Atlas"));
    const Meeting meeting =
        addMeeting(wednesday, [](MeetingsCompanion& m) { m.attendanceIntent = AttendanceIntent::planned; });
    const auto editor = open(meeting);
    failMeetingWrites();

    editor->tapAttendance(QStringLiteral("notAttended"));
    EXPECT_EQ(editor->intent(), "notAttended"); // shown at once
    settle(*editor);
    EXPECT_EQ(editor->intent(), "planned");
    EXPECT_EQ(shownText(), "Couldn't save: the database refused the change.") << "a sentence, never SQL";
    EXPECT_TRUE(decline->offers.empty());

    messenger.hideCurrent();
    editor->chooseProject(atlas);
    settle(*editor);
    EXPECT_EQ(editor->projectId(), "");
    EXPECT_EQ(shownText(), "Couldn't save: the database refused the change.");

    // A note created before its link failed stays, unlinked; the buttons come back.
    messenger.hideCurrent();
    editor->addNote();
    settle(*editor);
    EXPECT_FALSE(editor->creatingNote());
    EXPECT_FALSE(editor->hasNote());
    EXPECT_EQ(shownText(), "Couldn't save: the database refused the change.");
    EXPECT_EQ(await(notes().watchAllNotes().first()).size(), 1u);
}

TEST_F(MeetingEditorModelTest, ChoosingAProjectSettlesTheSuggestionForTheMeeting) {
    const QString atlas = addProject(QStringLiteral("Atlas"));
    const QString beacon = addProject(QStringLiteral("Beacon"));
    const Meeting meeting = addMeeting(wednesday);
    auto& decisions = *container.read(projectRoutingDecisionsDaoProvider);
    await(decisions.record(RoutedEntityType::meeting, meeting.id, beacon, 0.9,
                           ProjectRoutingDisposition::applyWithUndo));
    ASSERT_TRUE(await(decisions.watchPending(RoutedEntityType::meeting, meeting.id).first()).has_value());
    const auto editor = open(meeting);
    editor->chooseProject(atlas);
    settle(*editor);
    EXPECT_EQ(reread(meeting.id).projectId, atlas);
    EXPECT_FALSE(await(decisions.watchPending(RoutedEntityType::meeting, meeting.id).first()).has_value());
}

TEST_F(MeetingEditorModelTest, NotesAreAddedOnceLinkedDetachedAndOpened) {
    const Meeting meeting = addMeeting(wednesday);
    const auto editor = open(meeting);
    editor->addNote();
    editor->addNote(); // still creating: ignored
    settle(*editor);
    const auto all = await(notes().watchAllNotes().first());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].title, "Design review");
    EXPECT_EQ(editor->noteTitle(), "Design review");
    EXPECT_EQ(reread(meeting.id).noteId, all[0].id);

    editor->detachNote();
    settle(*editor);
    EXPECT_FALSE(editor->hasNote());
    EXPECT_EQ(reread(meeting.id).noteId, std::nullopt);
    EXPECT_TRUE(await(notes().getNoteById(all[0].id)).has_value());

    const Note other = await(notes().createNote(QString()));
    editor->linkNote(other.id);
    settle(*editor);
    EXPECT_EQ(editor->noteTitle(), "Untitled note");
    EXPECT_EQ(reread(meeting.id).noteId, other.id);

    const auto router = container.read(routerProvider);
    bool closed = false;
    QObject::connect(editor.get(), &MeetingEditorModel::closeRequested, [&] { closed = true; });
    editor->openNote();
    EXPECT_TRUE(closed);
    EXPECT_EQ(router->location(), "/notes/" + other.id);
}

TEST_F(MeetingEditorModelTest, RecordingShowsOnlyForRecordableRowsWhereTheComputerCanRecord) {
    Meeting standard = addMeeting(wednesday);
    EXPECT_FALSE(open(standard)->recordingShown()); // no recorder on this computer

    QTemporaryDir elsewhere(scratchTemplate());
    ProviderContainer recorder{{test::appIntentsOverride(),
                                appDataDirectoryProvider.overrideWithValue(elsewhere.path()),
                                meetingRecordingAvailableProvider.overrideWithValue(true)}};
    Meeting cancelled = standard;
    cancelled.isCancelled = true;
    Meeting away = standard;
    away.eventType = MeetingEventType::outOfOffice;
    const std::pair<Meeting, bool> cases[] = {{standard, true}, {cancelled, false}, {away, false}};
    for (const auto& [meeting, shown] : cases) {
        MeetingEditorModel model;
        model.setMeeting(QVariant::fromValue(meeting));
        model.attach(recorder);
        ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }));
        drainEvents();
        EXPECT_EQ(model.recordingShown(), shown) << meeting.toString().toStdString();
    }
}
