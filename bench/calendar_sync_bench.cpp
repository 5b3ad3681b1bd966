// Applying a calendar listing, as calendar sync does in one transaction, against the same upserts and
// deletes written by hand on raw sqlite3 in one transaction on the same file:
// - a full listing of 5,000 events (400 series masters with 4 moved occurrences each, 3,000 single
//   events) over a calendar that already holds those 5,000 rows;
// - an incremental listing of 10 changes (8 moved events, one new and one deleted) to a table of 20,000
//   rows.
// The goal is within 2x; the summary at the end prints both ratios.
#include "app/core/calendar/calendar_sync_service.h"
#include "app/core/database/daos/calendar_accounts_dao.h"
#include "app/core/database/daos/calendar_subscriptions_dao.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/meetings/google_event_mapper.h"
#include "bench/support/bench_support.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimeZone>
#include <benchmark/benchmark.h>

using namespace orvel;
using namespace orvel::bench;

namespace {

const QDateTime firstStart = QDateTime(QDate(2025, 1, 6), QTime(9, 0), QTimeZone::utc());
// Listings are applied as of this time: nothing of the listings is old enough to prune.
const QDateTime syncTime = QDateTime(QDate(2025, 1, 5), QTime(8, 0), QTimeZone::utc());

GoogleCalendarEvent event(const QString& id, int index, int round) {
    GoogleCalendarEvent e;
    e.eventId = id;
    e.etag = QStringLiteral("\"%1-%2\"").arg(id).arg(round);
    e.iCalUid = id + QStringLiteral("@google.com");
    // Every round changes the title and the time, so each upsert writes a real change.
    e.title = QStringLiteral("Planning session %1 (%2)").arg(index).arg(round);
    e.start = firstStart.addSecs(qint64(index) * 3600 + round * 60);
    e.end = e.start.addSecs(1800);
    e.location = QStringLiteral("Room 4");
    e.meetingLink = QStringLiteral("https://meet.google.com/abc-defg-hij");
    e.htmlLink = QStringLiteral("https://www.google.com/calendar/event?eid=%1").arg(id);
    e.attendees = {{QStringLiteral("me@example.com"), QStringLiteral("Me")},
                   {QStringLiteral("ann@example.com"), std::nullopt}};
    e.selfResponse = CalendarResponseStatus::accepted;
    return e;
}

// 400 masters, each followed by its 4 moved occurrences, then 3,000 single events.
GoogleCalendarEventsPage fullListing(int round) {
    GoogleCalendarEventsPage page;
    page.nextSyncToken = QStringLiteral("token-%1").arg(round);
    int index = 0;
    for (int m = 0; m < 400; ++m) {
        const QString master = QStringLiteral("series%1").arg(m);
        GoogleCalendarEvent e = event(master, index++, round);
        e.recurrence = QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO");
        page.events.push_back(e);
        for (int x = 0; x < 4; ++x) {
            GoogleCalendarEvent moved = event(QStringLiteral("%1_%2").arg(master).arg(x), index++, round);
            moved.recurringEventId = master;
            moved.originalStart = firstStart.addDays(7 * (x + 1));
            page.events.push_back(moved);
        }
    }
    for (int s = 0; s < 3000; ++s)
        page.events.push_back(event(QStringLiteral("single%1").arg(s), index++, round));
    return page;
}

// 8 moved events, one added and the one added the round before deleted.
GoogleCalendarEventsPage incrementalListing(int round) {
    GoogleCalendarEventsPage page;
    page.nextSyncToken = QStringLiteral("token-%1").arg(round);
    for (int i = 0; i < 8; ++i)
        page.events.push_back(event(QStringLiteral("single%1").arg(i * 997), i * 997, round));
    page.events.push_back(event(QStringLiteral("extra%1").arg(round), 20000 + round % 100, round));
    GoogleCalendarEvent gone;
    gone.eventId = QStringLiteral("extra%1").arg(round - 1);
    gone.etag = QStringLiteral("\"gone\"");
    gone.deleted = true;
    page.events.push_back(gone);
    return page;
}

GoogleCalendarEventsPage singles(int count) {
    GoogleCalendarEventsPage page;
    for (int s = 0; s < count; ++s)
        page.events.push_back(event(QStringLiteral("single%1").arg(s), s, 0));
    return page;
}

struct Scenario : BenchDatabase {
    CalendarSubscription calendar;

    explicit Scenario(const GoogleCalendarEventsPage& initial) {
        const auto account = wait(db->calendarAccountsDao().upsertAccount("me@example.com", "Me", "key"));
        calendar = wait(db->calendarSubscriptionsDao().upsertSubscription(account.id, "work", "Work", {}));
        apply(initial, true);
    }

    void apply(const GoogleCalendarEventsPage& listing, bool full) {
        const MeetingsDao* meetings = &db->meetingsDao();
        const CalendarSubscriptionsDao* subscriptions = &db->calendarSubscriptionsDao();
        const CalendarSubscription subscription = calendar;
        const QDateTime updatedAt = QDateTime::currentDateTimeUtc();
        auto body = [meetings, subscriptions, subscription, &listing, full, updatedAt](SqlConnection& c) {
            return CalendarSyncService::applyListing(c, *meetings, *subscriptions, subscription, listing,
                                                     full, syncTime, updatedAt);
        };
        wait(db->transaction(std::move(body)));
    }
};

Scenario& fullScenario() {
    static Scenario s(fullListing(0));
    return s;
}

Scenario& incrementalScenario() {
    static Scenario s(singles(20000));
    return s;
}

// ---- Raw sqlite3 ----------------------------------------------------------------------------------

class RawApply {
public:
    RawApply(const QString& path, RawSide side) : db_(openRaw(path, side)) {
        find_ = prepare("SELECT id FROM meetings WHERE calendar_subscription_id = ?1 AND external_id = ?2");
        const char* columns =
            "title = ?1, start_time = ?2, end_time = ?3, origin = 'google', is_all_day = ?4, "
            "event_type = ?5, location = ?6, meeting_link = ?7, google_calendar_url = ?8, "
            "attendees = ?9, response_status = ?10, external_id = ?11, "
            "calendar_subscription_id = ?12, etag = ?13, i_cal_uid = ?14, updated_at = ?15";
        update_ =
            prepare(QStringLiteral("UPDATE meetings SET %1, recurrence = ?16 WHERE id = ?17").arg(columns));
        updateException_ = prepare(QStringLiteral("UPDATE meetings SET %1, recurring_meeting_id = ?16, "
                                                  "original_start_time = ?18 WHERE id = ?17")
                                       .arg(columns));
        insert_ = prepare(
            "INSERT INTO meetings (title, start_time, end_time, origin, is_all_day, event_type, location, "
            "meeting_link, google_calendar_url, attendees, response_status, external_id, "
            "calendar_subscription_id, "
            "etag, i_cal_uid, updated_at, recurrence, id, created_at) VALUES (?1, ?2, ?3, 'google', ?4, ?5, "
            "?6, ?7, "
            "?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?15)");
        audio_ = prepare("SELECT r.audio_path, m.external_id, master.external_id FROM meeting_recordings r "
                         "JOIN meetings m ON m.id = r.meeting_id LEFT JOIN meetings master ON master.id = "
                         "m.recurring_meeting_id WHERE r.audio_path IS NOT NULL AND r.audio_path <> '' AND "
                         "m.calendar_subscription_id = ?1");
        deleteOne_ = prepare("DELETE FROM meetings WHERE calendar_subscription_id = ?1 AND external_id = ?2");
        prune_ =
            prepare("DELETE FROM meetings WHERE calendar_subscription_id = ?1 AND recurrence IS NULL AND "
                    "end_time < ?2 AND id NOT IN (SELECT meeting_id FROM meeting_recordings)");
        token_ = prepare("UPDATE calendar_subscriptions SET sync_token = ?1, last_full_sync_at = "
                         "COALESCE(?2, last_full_sync_at), updated_at = ?3 WHERE id = ?4");
    }
    ~RawApply() {
        for (sqlite3_stmt* st :
             {find_, update_, updateException_, insert_, audio_, deleteOne_, prune_, token_, deleteNotIn_})
            sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    RawApply(const RawApply&) = delete;
    RawApply& operator=(const RawApply&) = delete;

    void apply(const QString& calendar, const GoogleCalendarEventsPage& listing, bool full) {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        std::vector<QString> seen;
        std::vector<const GoogleCalendarEvent*> deferred;
        QStringList audio;
        for (const GoogleCalendarEvent& e : listing.events) {
            if (e.deleted) {
                readAudio(
                    calendar, [&](const QString& event) { return event == e.eventId; }, audio);
                bindText(deleteOne_, 1, calendar);
                bindText(deleteOne_, 2, e.eventId);
                step(deleteOne_);
                continue;
            }
            seen.push_back(e.eventId);
            if (e.recurringEventId) {
                deferred.push_back(&e);
                continue;
            }
            upsert(calendar, e, std::nullopt, now);
        }
        for (const GoogleCalendarEvent* e : deferred) {
            const std::optional<QString> master = findId(calendar, *e->recurringEventId);
            if (master) upsert(calendar, *e, master, now);
        }
        if (full) {
            const QSet<QString> kept(seen.begin(), seen.end());
            readAudio(
                calendar, [&](const QString& event) { return !kept.contains(event); }, audio);
            prepareNotIn(int(seen.size()));
            bindText(deleteNotIn_, 1, calendar);
            for (size_t i = 0; i < seen.size(); ++i)
                bindText(deleteNotIn_, int(i) + 2, seen[i]);
            step(deleteNotIn_);
        }
        bindText(prune_, 1, calendar);
        sqlite3_bind_int64(prune_, 2, syncTime.addDays(-30).toSecsSinceEpoch());
        step(prune_);
        bindText(token_, 1, *listing.nextSyncToken);
        if (full)
            sqlite3_bind_int64(token_, 2, syncTime.toSecsSinceEpoch());
        else
            sqlite3_bind_null(token_, 2);
        sqlite3_bind_int64(token_, 3, now);
        bindText(token_, 4, calendar);
        step(token_);
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(audio);
    }

private:
    sqlite3_stmt* prepare(const QString& sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v3(db_, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        return st;
    }
    sqlite3_stmt* prepare(const char* sql) { return prepare(QString::fromLatin1(sql)); }

    void prepareNotIn(int count) {
        if (count == notInCount_) return;
        sqlite3_finalize(deleteNotIn_);
        QStringList marks;
        for (int i = 0; i < count; ++i)
            marks << QStringLiteral("?%1").arg(i + 2);
        deleteNotIn_ = prepare(QStringLiteral("DELETE FROM meetings WHERE calendar_subscription_id = ?1 AND "
                                              "external_id NOT IN (%1)")
                                   .arg(marks.join(u',')));
        notInCount_ = count;
    }

    static void step(sqlite3_stmt* st) {
        sqlite3_step(st);
        sqlite3_reset(st);
    }

    template <typename Doomed> void readAudio(const QString& calendar, Doomed doomed, QStringList& out) {
        bindText(audio_, 1, calendar);
        while (sqlite3_step(audio_) == SQLITE_ROW) {
            const bool goes = doomed(text(audio_, 1)) ||
                              (sqlite3_column_type(audio_, 2) != SQLITE_NULL && doomed(text(audio_, 2)));
            if (goes && !out.contains(text(audio_, 0))) out << text(audio_, 0);
        }
        sqlite3_reset(audio_);
    }

    std::optional<QString> findId(const QString& calendar, const QString& eventId) {
        bindText(find_, 1, calendar);
        bindText(find_, 2, eventId);
        std::optional<QString> id;
        if (sqlite3_step(find_) == SQLITE_ROW) id = text(find_, 0);
        sqlite3_reset(find_);
        return id;
    }

    static void bindOptional(sqlite3_stmt* st, int i, const std::optional<QString>& value) {
        if (value)
            bindText(st, i, *value);
        else
            sqlite3_bind_null(st, i);
    }

    void upsert(const QString& calendar, const GoogleCalendarEvent& e, const std::optional<QString>& master,
                qint64 now) {
        const std::optional<QString> existing = findId(calendar, e.eventId);
        sqlite3_stmt* st = existing ? (master ? updateException_ : update_) : insert_;
        const QString title = e.title ? e.title->trimmed() : QString();
        bindText(st, 1, title.isEmpty() ? QStringLiteral("Untitled event") : title);
        sqlite3_bind_int64(st, 2, e.start.toSecsSinceEpoch());
        sqlite3_bind_int64(st, 3, e.end.toSecsSinceEpoch());
        sqlite3_bind_int(st, 4, e.allDay ? 1 : 0);
        bindText(st, 5, QStringLiteral("standard"));
        bindOptional(st, 6, e.location);
        bindOptional(st, 7, e.meetingLink);
        bindOptional(st, 8, e.htmlLink);
        bindOptional(st, 9, GoogleEventMapper::attendeesJson(e.attendees));
        bindText(st, 10, QStringLiteral("accepted"));
        bindText(st, 11, e.eventId);
        bindText(st, 12, calendar);
        bindText(st, 13, e.etag);
        bindOptional(st, 14, e.iCalUid);
        sqlite3_bind_int64(st, 15, now);
        if (st == insert_) { // the listings here add only single events
            bindOptional(st, 16, master ? std::nullopt : e.recurrence);
            bindText(st, 17, QStringLiteral("raw-%1").arg(++inserted_));
        } else {
            bindOptional(st, 16, master ? master : e.recurrence);
            bindText(st, 17, *existing);
            if (master) sqlite3_bind_int64(st, 18, e.originalStart->toSecsSinceEpoch());
        }
        step(st);
    }

    sqlite3* db_;
    sqlite3_stmt* find_ = nullptr;
    sqlite3_stmt* update_ = nullptr;
    sqlite3_stmt* updateException_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* audio_ = nullptr;
    sqlite3_stmt* deleteOne_ = nullptr;
    sqlite3_stmt* prune_ = nullptr;
    sqlite3_stmt* token_ = nullptr;
    sqlite3_stmt* deleteNotIn_ = nullptr;
    int notInCount_ = -1;
    qint64 inserted_ = 0;
};

// Rounds go on across benchmarks, so every apply writes a change.
int nextRound() {
    static int round = 0;
    return ++round;
}

} // namespace

static void BM_FullListing_Layer(benchmark::State& state) {
    Scenario& scenario = fullScenario();
    for (auto _ : state) {
        state.PauseTiming();
        const GoogleCalendarEventsPage listing = fullListing(nextRound());
        state.ResumeTiming();
        scenario.apply(listing, true);
    }
}
BENCHMARK(BM_FullListing_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_FullListing_Raw(benchmark::State& state, RawSide side) {
    Scenario& scenario = fullScenario();
    RawApply raw(scenario.path, side);
    for (auto _ : state) {
        state.PauseTiming();
        const GoogleCalendarEventsPage listing = fullListing(nextRound());
        state.ResumeTiming();
        raw.apply(scenario.calendar.id, listing, true);
    }
}
BENCHMARK_CAPTURE(BM_FullListing_Raw, defaults, RawSide::defaults)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FullListing_Raw, limit, RawSide::limit)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_IncrementalListing_Layer(benchmark::State& state) {
    Scenario& scenario = incrementalScenario();
    for (auto _ : state) {
        state.PauseTiming();
        const GoogleCalendarEventsPage listing = incrementalListing(nextRound());
        state.ResumeTiming();
        scenario.apply(listing, false);
    }
}
BENCHMARK(BM_IncrementalListing_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_IncrementalListing_Raw(benchmark::State& state, RawSide side) {
    Scenario& scenario = incrementalScenario();
    RawApply raw(scenario.path, side);
    for (auto _ : state) {
        state.PauseTiming();
        const GoogleCalendarEventsPage listing = incrementalListing(nextRound());
        state.ResumeTiming();
        raw.apply(scenario.calendar.id, listing, false);
    }
}
BENCHMARK_CAPTURE(BM_IncrementalListing_Raw, defaults, RawSide::defaults)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_IncrementalListing_Raw, limit, RawSide::limit)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<Ratio> ratios;
    for (auto&& group :
         {ratiosWithLimit("a full listing of 5,000 events over 5,000 rows", "BM_FullListing_Layer/real_time",
                          "BM_FullListing_Raw", "/real_time"),
          ratiosWithLimit("an incremental listing of 10 changes to 20,000 rows",
                          "BM_IncrementalListing_Layer/real_time", "BM_IncrementalListing_Raw",
                          "/real_time")})
        ratios.insert(ratios.end(), group.begin(), group.end());
    const int status = runWithRatios(argc, argv, ratios);
    fullScenario().db.reset();
    incrementalScenario().db.reset();
    return status;
}
