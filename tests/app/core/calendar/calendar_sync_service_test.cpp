#include "app/core/calendar/calendar_sync_service.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/tables/meeting_attendances.h"
#include "app/core/database/tables/meeting_recordings.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/projects.h"
#include "app/core/network/http_client.h"
#include "tests/support/calendar_sync_fakes.h"
#include "tests/support/calendar_test_fixture.h"

#include <QMutex>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

QMutex logMutex;
QStringList logLines;
QtMessageHandler previousHandler = nullptr;
void collectLog(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    {
        QMutexLocker lock(&logMutex);
        logLines << message;
    }
    if (previousHandler) previousHandler(type, context, message);
}

// What the sync logs while it lives.
struct LogCapture {
    LogCapture() {
        QMutexLocker lock(&logMutex);
        logLines.clear();
        previousHandler = qInstallMessageHandler(collectLog);
    }
    ~LogCapture() { qInstallMessageHandler(previousHandler); }
    QStringList lines() const {
        QMutexLocker lock(&logMutex);
        return logLines;
    }
};

template <typename T> std::shared_ptr<T> calendarSyncServiceUnowned(T& object) {
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

class CalendarSyncTest : public CalendarDaoTest {
protected:
    std::shared_ptr<FakeCalendarAuth> auth_ = std::make_shared<FakeCalendarAuth>();
    std::shared_ptr<FakeCalendarApi> api_ = std::make_shared<FakeCalendarApi>();
    std::vector<QStringList> deletedAudio_;
    CalendarSyncService service_{calendarSyncServiceUnowned(accounts()),
                                 calendarSyncServiceUnowned(subscriptions()),
                                 calendarSyncServiceUnowned(meetings()),
                                 auth_,
                                 api_,
                                 [this](QStringList paths) -> QCoro::Task<void> {
                                     deletedAudio_.push_back(paths);
                                     co_return;
                                 }};

    QDateTime now() const { return clock_.now().toUTC(); }

    CalendarSyncResult sync() { return await(service_.syncAllWithResult()); }

    // The calendar's listing: the same events whatever token is sent.
    void serve(const CalendarSubscription& calendar, std::vector<GoogleCalendarEvent> events,
               std::optional<QString> nextToken = QStringLiteral("next-token")) {
        api_->listings[calendar.externalId] = [events, nextToken](const std::optional<QString>&) {
            return listingOf(events, nextToken);
        };
    }

    std::optional<QString> idOf(const CalendarSubscription& calendar, const QString& eventId) {
        return await(meetings().findGoogleMirrorId(calendar.id, eventId));
    }
    CalendarSubscription reread(const CalendarSubscription& calendar) {
        return *await(subscriptions().getById(calendar.id));
    }
    // Stores a sync state as an earlier sync would have.
    void syncedBefore(const CalendarSubscription& calendar, const QString& token,
                      const QDateTime& fullSyncAt) {
        await(subscriptions().updateSyncToken(calendar.id, token, true, fullSyncAt));
    }
    qint64 rowsOf(const CalendarSubscription& calendar) {
        return f_.count(QStringLiteral("meetings"),
                        QStringLiteral("calendar_subscription_id = '%1'").arg(calendar.id));
    }
};

TEST_F(CalendarSyncTest, ListsInFullWhenItHasNoStateOrItsLastFullListingIsAWeekOld) {
    struct Case {
        const char* name;
        std::optional<QString> token;
        std::optional<qint64> fullSyncAgoSeconds;
        bool full;
    };
    const Case cases[] = {
        {"never synced", std::nullopt, std::nullopt, true},
        {"no last full sync", QStringLiteral("t1"), std::nullopt, true},
        {"exactly 7 days ago", QStringLiteral("t1"), 604800, true},
        {"a second under 7 days", QStringLiteral("t1"), 604799, false},
    };
    for (const Case& c : cases) {
        const auto calendar = this->calendar(QString::fromLatin1(c.name), QStringLiteral("Work"));
        if (c.token) {
            f_.run([&](SqlConnection& conn) {
                conn.execute(
                    QStringLiteral("UPDATE calendar_subscriptions SET sync_token = ?, last_full_sync_at = ? "
                                   "WHERE id = ?"),
                    {*c.token,
                     c.fullSyncAgoSeconds ? SqlValue(now().toSecsSinceEpoch() - *c.fullSyncAgoSeconds)
                                          : SqlValue(),
                     calendar.id});
            });
        }
        // A row Google no longer has: only a full listing notices.
        add(mirror(calendar.id, QStringLiteral("gone"), local(2025, 1, 20, 9), local(2025, 1, 20, 10)));
        serve(calendar, {timedEvent("kept", "Kept", local(2025, 1, 16, 9), local(2025, 1, 16, 10))},
              QStringLiteral("t2"));
        api_->calls.clear();

        EXPECT_FALSE(sync().hasFailures()) << c.name;

        ASSERT_EQ(api_->calls.size(), 1u) << c.name;
        EXPECT_EQ(api_->calls[0].syncToken, c.full ? std::nullopt : c.token) << c.name;
        EXPECT_EQ(api_->calls[0].token, "access-me@example.com") << c.name;
        EXPECT_EQ(idOf(calendar, "gone").has_value(), !c.full) << c.name;
        EXPECT_TRUE(idOf(calendar, "kept")) << c.name;
        const auto after = reread(calendar);
        EXPECT_EQ(after.syncToken, "t2") << c.name;
        const QDateTime expectedFullSync = c.full ? now() : now().addSecs(-*c.fullSyncAgoSeconds);
        EXPECT_EQ(after.lastFullSyncAt, expectedFullSync) << c.name;
        // Done with this calendar: the next case's sync leaves it alone.
        await(subscriptions().setEnabled(calendar.id, false));
    }
}

TEST_F(CalendarSyncTest, AnExpiredTokenListsInFullInTheSameRun) {
    const auto calendar = this->calendar("work", "Work");
    syncedBefore(calendar, "old", now().addDays(-1));
    add(mirror(calendar.id, "gone", local(2025, 1, 20, 9), local(2025, 1, 20, 10)));
    api_->listings[calendar.externalId] = [](const std::optional<QString>& token) {
        if (token) throw CalendarSyncTokenExpired();
        return listingOf({timedEvent("a", "A", local(2025, 1, 16, 9), local(2025, 1, 16, 10))}, "fresh");
    };

    EXPECT_FALSE(sync().hasFailures());

    ASSERT_EQ(api_->calls.size(), 2u);
    EXPECT_EQ(api_->calls[0].syncToken, "old");
    EXPECT_EQ(api_->calls[1].syncToken, std::nullopt);
    EXPECT_FALSE(idOf(calendar, "gone"));
    EXPECT_TRUE(idOf(calendar, "a"));
    EXPECT_EQ(reread(calendar).syncToken, "fresh");
    EXPECT_EQ(reread(calendar).lastFullSyncAt, now());
}

TEST_F(CalendarSyncTest, AnExceptionBeforeItsMasterInOneListingFindsIt) {
    const auto calendar = this->calendar("work", "Work");
    const QDateTime original = local(2025, 1, 17, 9);
    serve(calendar, {movedOccurrence("m_1", "m", original, local(2025, 1, 17, 11), local(2025, 1, 17, 12)),
                     seriesMaster("m", "Standup", local(2025, 1, 16, 9), local(2025, 1, 16, 9, 15))});
    sync();

    const auto masterId = idOf(calendar, "m");
    const auto exceptionId = idOf(calendar, "m_1");
    ASSERT_TRUE(masterId && exceptionId);
    const auto exception = meeting(*exceptionId);
    EXPECT_EQ(exception->recurringMeetingId, masterId);
    EXPECT_EQ(exception->originalStartTime, original.toUTC());
    EXPECT_EQ(exception->startTime, local(2025, 1, 17, 11).toUTC());
}

TEST_F(CalendarSyncTest, AnExceptionWithoutItsMasterIsSkippedWithALine) {
    const auto calendar = this->calendar("work", "Work");
    serve(calendar, {movedOccurrence("lost_1", "lost", local(2025, 1, 17, 9), local(2025, 1, 17, 11),
                                     local(2025, 1, 17, 12))});
    LogCapture log;
    EXPECT_FALSE(sync().hasFailures());
    EXPECT_FALSE(idOf(calendar, "lost_1"));
    EXPECT_TRUE(log.lines().contains(
        QStringLiteral("Calendar sync: skipping exception lost_1 — master lost not mirrored.")))
        << log.lines().join('\n').toStdString();
}

TEST_F(CalendarSyncTest, ACancelledOccurrenceIsStoredAsACancelledException) {
    const auto calendar = this->calendar("work", "Work");
    const QDateTime original = local(2025, 1, 18, 9);
    serve(calendar, {seriesMaster("m", "Standup", local(2025, 1, 16, 9), local(2025, 1, 16, 9, 15)),
                     cancelledOccurrence("m_x", "m", original)});
    sync();

    const auto id = idOf(calendar, "m_x");
    ASSERT_TRUE(id);
    const auto row = meeting(*id);
    EXPECT_TRUE(row->isCancelled);
    EXPECT_EQ(row->recurringMeetingId, idOf(calendar, "m"));
    EXPECT_EQ(row->startTime, original.toUTC());
    EXPECT_EQ(row->endTime, original.toUTC());
}

TEST_F(CalendarSyncTest, DeletionsTakeTheirExceptionsAndAttendanceAlong) {
    const auto calendar = this->calendar("work", "Work");
    syncedBefore(calendar, "t1", now().addDays(-1));
    const QString master = add([&] {
        auto m = mirror(calendar.id, "m", local(2025, 1, 16, 9), local(2025, 1, 16, 9, 15));
        m.recurrence = QStringLiteral("RRULE:FREQ=DAILY");
        return m;
    }());
    auto exception = mirror(calendar.id, "m_1", local(2025, 1, 17, 11), local(2025, 1, 17, 12));
    exception.recurringMeetingId = master;
    const QString exceptionId = add(exception);
    await(meetings().setOccurrenceAttendance(master, local(2025, 1, 18, 9), AttendanceIntent::planned));
    const QString kept = add(mirror(calendar.id, "kept", local(2025, 1, 16, 13), local(2025, 1, 16, 14)));

    serve(calendar, {deletedEvent("m")});
    sync();

    EXPECT_FALSE(meeting(master));
    EXPECT_FALSE(meeting(exceptionId));
    EXPECT_EQ(f_.count("meeting_attendances"), 0);
    EXPECT_TRUE(meeting(kept)) << "an incremental listing deletes only what it names";
}

TEST_F(CalendarSyncTest, AFullListingKeepsOnlyWhatItHolds) {
    const auto calendar = this->calendar("work", "Work");
    const auto other = this->calendar("other", "Other");
    const QString otherRow = add(mirror(other.id, "x", local(2025, 1, 16, 9), local(2025, 1, 16, 10)));
    add(mirror(calendar.id, "a", local(2025, 1, 16, 9), local(2025, 1, 16, 10)));
    add(mirror(calendar.id, "b", local(2025, 1, 16, 11), local(2025, 1, 16, 12)));

    serve(calendar, {timedEvent("a", "A", local(2025, 1, 16, 9), local(2025, 1, 16, 10))});
    serve(other, {timedEvent("x", "X", local(2025, 1, 16, 9), local(2025, 1, 16, 10))});
    sync();
    EXPECT_TRUE(idOf(calendar, "a"));
    EXPECT_FALSE(idOf(calendar, "b"));

    // A week later the calendar is listed in full again and has nothing at all.
    clock_.advance(std::chrono::hours(24 * 7));
    serve(calendar, {});
    sync();
    EXPECT_EQ(rowsOf(calendar), 0);
    EXPECT_TRUE(meeting(otherRow));
}

TEST_F(CalendarSyncTest, AudioOfADeletedMeetingIsDeletedAfterTheCommit) {
    const auto calendar = this->calendar("work", "Work");
    syncedBefore(calendar, "t1", now().addDays(-1));
    const QString doomed = add(mirror(calendar.id, "doomed", local(2025, 1, 14, 9), local(2025, 1, 14, 10)));
    f_.run([&](SqlConnection& c) {
        for (const QString& path : {QStringLiteral("/rec/one.caf"), QStringLiteral("/rec/one.caf")}) {
            auto recording = MeetingRecordingsCompanion::insert(doomed);
            recording.id = genId();
            recording.status = RecordingStatus::failed;
            recording.audioPath = path;
            c.insert(f_.db->meetingRecordings(), recording);
        }
    });
    serve(calendar, {deletedEvent("doomed")});
    sync();

    EXPECT_FALSE(meeting(doomed));
    EXPECT_EQ(f_.count("meeting_recordings"), 0);
    ASSERT_EQ(deletedAudio_.size(), 1u);
    EXPECT_EQ(deletedAudio_[0], QStringList{"/rec/one.caf"});
}

TEST_F(CalendarSyncTest, ThePruneKeepsMastersAndRecordedMeetings) {
    const auto calendar = this->calendar("work", "Work");
    syncedBefore(calendar, "t1", now().addDays(-1));
    const QDateTime old = local(2024, 12, 1, 9); // 45 days ago
    auto masterRow = mirror(calendar.id, "m", old, old.addSecs(900));
    masterRow.recurrence = QStringLiteral("RRULE:FREQ=DAILY");
    const QString master = add(masterRow);
    auto oldException = mirror(calendar.id, "m_1", old.addDays(1), old.addDays(1).addSecs(900));
    oldException.recurringMeetingId = master;
    const QString exception = add(oldException);
    const QString single = add(mirror(calendar.id, "old", old, old.addSecs(3600)));
    const QString recorded =
        add(mirror(calendar.id, "recorded", local(2024, 12, 6, 9), local(2024, 12, 6, 10)));
    const QString recent =
        add(mirror(calendar.id, "recent", local(2024, 12, 20, 9), local(2024, 12, 20, 10)));
    f_.run([&](SqlConnection& c) {
        auto recording = MeetingRecordingsCompanion::insert(recorded);
        recording.id = genId();
        recording.status = RecordingStatus::completed;
        c.insert(f_.db->meetingRecordings(), recording);
    });
    serve(calendar, {});
    sync();

    EXPECT_TRUE(meeting(master));
    EXPECT_FALSE(meeting(exception));
    EXPECT_FALSE(meeting(single));
    EXPECT_TRUE(meeting(recorded)) << "40 days old, but its recording would go with it";
    EXPECT_TRUE(meeting(recent));
}

TEST_F(CalendarSyncTest, TheUsersOwnColumnsSurviveAChangeOnGoogle) {
    const auto calendar = this->calendar("work", "Work");
    serve(calendar, {timedEvent("e", "Planning", local(2025, 1, 16, 9), local(2025, 1, 16, 10))});
    sync();
    const QString id = *idOf(calendar, "e");
    const QString project = genId();
    const QString note = genId();
    f_.run([&](SqlConnection& c) {
        auto p = ProjectsCompanion::insert("Launch");
        p.id = project;
        c.insert(f_.db->projects(), p);
        auto n = NotesCompanion::insert("Notes");
        n.id = note;
        c.insert(f_.db->notes(), n);
        c.execute(
            QStringLiteral("UPDATE meetings SET project_id = ?, note_id = ?, attendance_intent = 'attended', "
                           "status = 'completed', actual_contribution_seconds = 1200 WHERE id = ?"),
            {project, note, id});
    });

    serve(calendar, {timedEvent("e", "Planning, moved", local(2025, 1, 16, 14), local(2025, 1, 16, 15))});
    sync();

    const auto row = meeting(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->title, "Planning, moved");
    EXPECT_EQ(row->startTime, local(2025, 1, 16, 14).toUTC());
    EXPECT_EQ(row->projectId, project);
    EXPECT_EQ(row->noteId, note);
    EXPECT_EQ(row->attendanceIntent, AttendanceIntent::attended);
    EXPECT_EQ(row->status, MeetingStatus::completed);
    EXPECT_EQ(row->actualContributionSeconds, 1200);
}

TEST_F(CalendarSyncTest, AFailedWriteLeavesTheCalendarAsItWas) {
    const auto calendar = this->calendar("work", "Work");
    syncedBefore(calendar, "t1", now().addDays(-1));
    const QString existing =
        add(mirror(calendar.id, "e1", local(2025, 1, 16, 9), local(2025, 1, 16, 10), "Before"));
    f_.run([](SqlConnection& c) {
        c.executeScript(
            QStringLiteral("CREATE TRIGGER refuse_third BEFORE INSERT ON meetings "
                           "WHEN NEW.external_id = 'e3' BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    });
    serve(calendar,
          {timedEvent("e1", "After", local(2025, 1, 16, 9), local(2025, 1, 16, 10)),
           timedEvent("e2", "Two", local(2025, 1, 16, 11), local(2025, 1, 16, 12)),
           timedEvent("e3", "Three", local(2025, 1, 16, 13), local(2025, 1, 16, 14))},
          "t2");

    const auto result = sync();

    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(meeting(existing)->title, "Before");
    EXPECT_FALSE(idOf(calendar, "e2"));
    EXPECT_EQ(reread(calendar).syncToken, "t1");
    EXPECT_EQ(reread(calendar).lastFullSyncAt, now().addDays(-1));
}

TEST_F(CalendarSyncTest, OneFailingCalendarLeavesTheOthersSynced) {
    struct Case {
        const char* name;
        std::function<void(const CalendarSubscription&)> breakIt;
    };
    const auto event = [](const QString& id) {
        return timedEvent(id, id, local(2025, 1, 16, 9), local(2025, 1, 16, 10));
    };
    const Case cases[] = {
        {"token",
         [this](const CalendarSubscription&) {
             auth_->failures["b@example.com"] = std::make_exception_ptr(
                 CalendarAuthException("Google says this calendar connection expired or was revoked.", true));
         }},
        {"network",
         [this](const CalendarSubscription& c) {
             api_->listings[c.externalId] = [](const std::optional<QString>&) -> GoogleCalendarEventsPage {
                 throw HttpTransportError(HttpTransportError::Kind::network, "No response from google");
             };
         }},
        {"API 500",
         [this](const CalendarSubscription& c) {
             api_->listings[c.externalId] = [](const std::optional<QString>&) -> GoogleCalendarEventsPage {
                 throw GoogleCalendarApiError(500, "Backend Error");
             };
         }},
        {"database",
         [this](const CalendarSubscription&) {
             f_.run([](SqlConnection& c) {
                 c.executeScript(
                     QStringLiteral("CREATE TRIGGER refuse_b BEFORE INSERT ON meetings "
                                    "WHEN NEW.external_id = 'b' BEGIN SELECT RAISE(ABORT, 'no'); END;"));
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f_.run([](SqlConnection& conn) {
            conn.execute(QStringLiteral("DROP TRIGGER IF EXISTS refuse_b"));
            conn.execute(QStringLiteral("DELETE FROM calendar_accounts"));
        });
        auth_->failures.clear();
        api_->listings.clear();
        std::vector<CalendarSubscription> calendars;
        for (const char* name : {"a", "b", "c"}) {
            const QString email = QString::fromLatin1(name) + "@example.com";
            const auto account = await(accounts().upsertAccount(email, std::nullopt, "key-" + email));
            calendars.push_back(
                await(subscriptions().upsertSubscription(account.id, name, name, std::nullopt)));
            serve(calendars.back(), {event(QString::fromLatin1(name))});
        }
        c.breakIt(calendars[1]);
        LogCapture log;

        const auto result = sync();

        ASSERT_EQ(result.failures.size(), 1u);
        EXPECT_EQ(result.failures[0].subscription.id, calendars[1].id);
        EXPECT_TRUE(idOf(calendars[0], "a"));
        EXPECT_FALSE(idOf(calendars[1], "b"));
        EXPECT_TRUE(idOf(calendars[2], "c"));
        EXPECT_FALSE(reread(calendars[1]).syncToken);
        const QStringList lines = log.lines().filter(QStringLiteral("Calendar sync failed for b: "));
        EXPECT_EQ(lines.size(), 1) << log.lines().join('\n').toStdString();
        for (const QString& line : log.lines())
            EXPECT_FALSE(line.contains(QStringLiteral("access-"))) << "a token reached the log";
    }
}

TEST_F(CalendarSyncTest, ACalendarWhoseAccountIsGoneIsSkipped) {
    const auto calendar = this->calendar("work", "Work");
    serve(calendar, {timedEvent("e", "E", local(2025, 1, 16, 9), local(2025, 1, 16, 10))});
    // Left behind by a file written without foreign keys.
    f_.run([&](SqlConnection& c) {
        c.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        c.execute(QStringLiteral("DELETE FROM calendar_accounts"));
        c.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    });
    EXPECT_FALSE(sync().hasFailures());
    EXPECT_TRUE(api_->calls.empty());
}

TEST_F(CalendarSyncTest, RefreshingAnAccountsCalendarsAddsAndRenamesButNeverRemoves) {
    const auto account = await(accounts().upsertAccount("me@example.com", QStringLiteral("Me"), "token-key"));
    const auto work =
        await(subscriptions().upsertSubscription(account.id, "work", "Work", QString("#111111")));
    const auto old = await(subscriptions().upsertSubscription(account.id, "old", "Old", std::nullopt));
    await(subscriptions().setEnabled(work.id, false));
    api_->calendars = {{"work", "Work renamed", QString("#222222")}, {"team", "Team", std::nullopt}};

    await(service_.refreshCalendarsForAccount(account));

    const auto renamed = reread(work);
    EXPECT_EQ(renamed.displayName, "Work renamed");
    EXPECT_EQ(renamed.color, "#222222");
    EXPECT_FALSE(renamed.enabled) << "the user's choice stays";
    EXPECT_TRUE(await(subscriptions().getById(old.id)));
    const auto enabled = await(subscriptions().getEnabled());
    const auto team =
        std::find_if(enabled.begin(), enabled.end(), [](const auto& s) { return s.externalId == "team"; });
    ASSERT_NE(team, enabled.end());
    EXPECT_FALSE(team->syncToken);
    EXPECT_FALSE(team->lastFullSyncAt);
}

} // namespace
