// Full-text search and the live settings read against hand-written sqlite3 code on the same file.
// 100,000 notes are searched with a prefix query ("meet", about 1,000 hits) and a two-word query
// ("notes quarter", about 100 hits); the settings row is read the way screens read it, through the live
// query. The global search runs over 100,000 tasks, notes and articles each, against the three raw
// full-text queries. The summary at the end prints each layer-to-raw ratio.
//
// On a busy machine run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=6, so
// load spikes fall on both sides of a ratio. Large results cost the worker thread extra: glibc hands
// the memory of its arena back after each result and faults it in again for the next (compare with
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456).
#include "app/core/database/daos/search_dao.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/fts_query.h"
#include "app/core/database/tables/articles.h"
#include "app/core/database/tables/notes.h"
#include "app/features/search/search_providers.h"
#include "bench/support/bench_support.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>

using namespace orvel;
using namespace orvel::bench;

namespace {
constexpr int noteCount = 100000;
constexpr int taskCount = 100000;
constexpr int articleCount = 100000;

// Filler words, and the searched ones at fixed rates: "meeting" in 1 % of the notes, "notes" in 5 %,
// "quarterly" in 2 %, so the two-word query meets about 0.1 %.
QString noteText(std::mt19937& random, int words) {
    QStringList out;
    for (int i = 0; i < words; ++i)
        out << QStringLiteral("w%1").arg(random() % 5000);
    if (random() % 100 == 0) out << QStringLiteral("meeting");
    if (random() % 20 == 0) out << QStringLiteral("notes");
    if (random() % 50 == 0) out << QStringLiteral("quarterly");
    std::shuffle(out.begin(), out.end(), random);
    return out.join(u' ');
}

struct Shared : BenchDatabase {
    Shared() {
        AppDatabase* database = db.get();
        wait(db->transaction([database](SqlConnection& c) {
            std::mt19937 random(11);
            for (int i = 0; i < noteCount; ++i) {
                auto note = NotesCompanion::insert(noteText(random, 4));
                note.contentPlain = noteText(random, 40);
                c.insert(database->notes(), note);
            }
            // Tasks and articles with the same word rates, for the global search.
            for (int i = 0; i < taskCount; ++i) {
                auto task = TasksCompanion::insert(noteText(random, 6));
                task.id = QStringLiteral("task-%1").arg(i);
                if (random() % 2) task.description = noteText(random, 20);
                c.insert(database->tasks(), task);
            }
            for (int i = 0; i < articleCount; ++i) {
                const QString url = QStringLiteral("https://site%1.example.com/post/%2").arg(i % 500).arg(i);
                auto article = ArticlesCompanion::insert(url, url, noteText(random, 8),
                                                         QStringLiteral("site%1.example.com").arg(i % 500));
                article.id = QStringLiteral("article-%1").arg(i);
                if (random() % 4 == 0) article.note = noteText(random, 10);
                c.insert(database->articles(), article);
            }
            return 0;
        }));
        SettingsCompanion quiet;
        quiet.nudgesQuiet = true;
        wait(db->settingsDao().update(quiet));
    }
};

Shared& shared() {
    static Shared s;
    return s;
}

// The note search as hand-written code: the same statement, every row read into a Note.
void searchRaw(benchmark::State& state, const char* typed, RawSide side) {
    sqlite3* db = openRaw(shared().path, side);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT n.id, n.project_id, n.title, n.content, n.content_plain, n.created_at, "
        "n.updated_at, n.is_archived FROM notes n INNER JOIN notes_fts ON n.rowid = notes_fts.rowid "
        "WHERE notes_fts MATCH ? ORDER BY rank",
        -1, &st, nullptr);
    const QString match = ftsSafeQuery(QString::fromLatin1(typed)) + u'*';
    size_t hits = 0;
    for (auto _ : state) {
        bindText(st, 1, match);
        std::vector<Note> notes;
        while (sqlite3_step(st) == SQLITE_ROW) {
            Note n;
            n.id = text(st, 0);
            n.projectId = optionalText(st, 1);
            n.title = text(st, 2);
            n.content = text(st, 3);
            n.contentPlain = text(st, 4);
            n.createdAt = stamp(st, 5);
            n.updatedAt = stamp(st, 6);
            n.isArchived = flag(st, 7);
            notes.push_back(std::move(n));
        }
        sqlite3_reset(st);
        hits = notes.size();
        benchmark::DoNotOptimize(notes);
    }
    state.counters["hits"] = double(hits);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The search as the app runs it: the user's text through ftsSafeQuery, then the data-access object on
// the database's worker, resumed on this thread.
void searchDao(benchmark::State& state, const char* typed) {
    SearchDao& dao = shared().db->searchDao();
    const QString query = ftsSafeQuery(QString::fromLatin1(typed));
    size_t hits = 0;
    for (auto _ : state) {
        auto notes = wait(dao.searchNotes(query));
        hits = notes.size();
        benchmark::DoNotOptimize(notes);
    }
    state.counters["hits"] = double(hits);
}
} // namespace

static void BM_SearchPrefix_RawSqlite(benchmark::State& state, RawSide side) {
    searchRaw(state, "meet", side);
}
BENCHMARK_CAPTURE(BM_SearchPrefix_RawSqlite, defaults, RawSide::defaults)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchPrefix_RawSqlite, limit, RawSide::limit)->Unit(benchmark::kMicrosecond);

static void BM_SearchPrefix_Dao(benchmark::State& state) {
    searchDao(state, "meet");
}
BENCHMARK(BM_SearchPrefix_Dao)->Unit(benchmark::kMicrosecond);

// The layer's own work (statement, rows, records) on a connection of this thread, without the hop to
// the worker: what is left between this and the data-access object is the worker thread's share.
static void BM_SearchPrefix_LayerOnThisThread(benchmark::State& state) {
    SqlConnection c;
    c.open(shared().path);
    const NotesTable& notes = shared().db->notes();
    const QString match = ftsSafeQuery(QStringLiteral("meet")) + u'*';
    const QString sql =
        QStringLiteral("SELECT n.* FROM notes n INNER JOIN notes_fts ON n.rowid = notes_fts.rowid "
                       "WHERE notes_fts MATCH ? ORDER BY rank");
    for (auto _ : state) {
        std::vector<Note> found;
        for (const SqlRow& row : c.query(sql, {match}))
            found.push_back(notes.map(row));
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_SearchPrefix_LayerOnThisThread)->Unit(benchmark::kMicrosecond);

static void BM_SearchTwoWords_RawSqlite(benchmark::State& state, RawSide side) {
    searchRaw(state, "notes quarter", side);
}
BENCHMARK_CAPTURE(BM_SearchTwoWords_RawSqlite, defaults, RawSide::defaults)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchTwoWords_RawSqlite, limit, RawSide::limit)->Unit(benchmark::kMicrosecond);

static void BM_SearchTwoWords_Dao(benchmark::State& state) {
    searchDao(state, "notes quarter");
}
BENCHMARK(BM_SearchTwoWords_Dao)->Unit(benchmark::kMicrosecond);

static void BM_ReadSettings_RawSqlite(benchmark::State& state, RawSide side) {
    sqlite3* db = openRaw(shared().path, side);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT id, business_day_start_hour, business_day_end_hour, show_declined_meetings, "
        "join_overlay_lead_minutes, full_screen_join_overlay_enabled, "
        "suppress_join_overlay_when_not_attending, "
        "theme_mode, capture_last_mode, capture_last_project_id, ai_assist_enabled, "
        "ai_project_routing_enabled, "
        "ai_capture_mode_inference_enabled, ai_meeting_attendance_enabled, ai_day_plan_proposals_enabled, "
        "ai_action_item_filtering_enabled, ai_gap_classification_enabled, mcp_server_enabled, "
        "mcp_allow_writes, "
        "read_later_automation_hint_shown, nudges_quiet, nudge_over_estimate_enabled, "
        "nudge_pre_standup_enabled, "
        "nudge_end_of_day_enabled, nudge_clock_in_enabled, nudge_clock_in_delay_minutes, "
        "away_detection_enabled, "
        "away_threshold_minutes, activity_suggestions_enabled, morning_briefing_dismissed_on, "
        "weekly_planning_prompt_weekday, weekly_planned_week, weekly_intention_note_id, created_at, "
        "updated_at "
        "FROM settings WHERE id = ?",
        -1, &st, nullptr);
    for (auto _ : state) {
        bindText(st, 1, QStringLiteral("app"));
        if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("no settings row");
        Setting s;
        int i = 0;
        s.id = text(st, i++);
        s.businessDayStartHour = sqlite3_column_int64(st, i++);
        s.businessDayEndHour = sqlite3_column_int64(st, i++);
        s.showDeclinedMeetings = flag(st, i++);
        s.joinOverlayLeadMinutes = sqlite3_column_int64(st, i++);
        s.fullScreenJoinOverlayEnabled = flag(st, i++);
        s.suppressJoinOverlayWhenNotAttending = flag(st, i++);
        s.themeMode = text(st, i++);
        s.captureLastMode = optionalText(st, i++);
        s.captureLastProjectId = optionalText(st, i++);
        for (bool* b :
             {&s.aiAssistEnabled, &s.aiProjectRoutingEnabled, &s.aiCaptureModeInferenceEnabled,
              &s.aiMeetingAttendanceEnabled, &s.aiDayPlanProposalsEnabled, &s.aiActionItemFilteringEnabled,
              &s.aiGapClassificationEnabled, &s.mcpServerEnabled, &s.mcpAllowWrites,
              &s.readLaterAutomationHintShown, &s.nudgesQuiet, &s.nudgeOverEstimateEnabled,
              &s.nudgePreStandupEnabled, &s.nudgeEndOfDayEnabled, &s.nudgeClockInEnabled})
            *b = flag(st, i++);
        s.nudgeClockInDelayMinutes = sqlite3_column_int64(st, i++);
        s.awayDetectionEnabled = flag(st, i++);
        s.awayThresholdMinutes = sqlite3_column_int64(st, i++);
        s.activitySuggestionsEnabled = flag(st, i++);
        s.morningBriefingDismissedOn = optionalTime(st, i++);
        s.weeklyPlanningPromptWeekday = sqlite3_column_int64(st, i++);
        s.weeklyPlannedWeek = optionalTime(st, i++);
        s.weeklyIntentionNoteId = optionalText(st, i++);
        s.createdAt = stamp(st, i++);
        s.updatedAt = stamp(st, i++);
        benchmark::DoNotOptimize(s);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK_CAPTURE(BM_ReadSettings_RawSqlite, defaults, RawSide::defaults)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadSettings_RawSqlite, limit, RawSide::limit)->Unit(benchmark::kMicrosecond);

// What a screen pays for the settings: subscribe to the live query and take its first value.
static void BM_ReadSettings_LiveDao(benchmark::State& state) {
    SettingsDao& dao = shared().db->settingsDao();
    for (auto _ : state) {
        Setting s = wait(dao.watchSettings().first());
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_ReadSettings_LiveDao)->Unit(benchmark::kMicrosecond);

// The same while the app holds its own listener, as it does from start-up on: a screen's first value comes
// from the shared live query.
static void BM_ReadSettings_LiveDaoWhileTheAppListens(benchmark::State& state) {
    SettingsDao& dao = shared().db->settingsDao();
    const Stream<Setting> settings = dao.watchSettings();
    const Subscription app = settings.listen([](const Setting&) {});
    wait(settings.first());
    for (auto _ : state) {
        Setting s = wait(dao.watchSettings().first());
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_ReadSettings_LiveDaoWhileTheAppListens)->Unit(benchmark::kMicrosecond);

namespace {

Article readArticle(sqlite3_stmt* st) {
    Article a;
    int i = 0;
    a.id = text(st, i++);
    a.url = text(st, i++);
    a.normalizedUrl = text(st, i++);
    a.title = text(st, i++);
    a.siteName = optionalText(st, i++);
    a.domain = text(st, i++);
    a.note = optionalText(st, i++);
    a.faviconPath = optionalText(st, i++);
    a.imagePath = optionalText(st, i++);
    a.savedAt = stamp(st, i++);
    a.scheduledDate = optionalTime(st, i++);
    a.readAt = optionalTime(st, i++);
    const QString status = text(st, i++);
    a.metadataStatus = status == u"complete" ? ArticleMetadataStatus::complete
                       : status == u"failed" ? ArticleMetadataStatus::failed
                                             : ArticleMetadataStatus::pending;
    a.metadataAttempts = sqlite3_column_int64(st, i++);
    return a;
}

Note readNote(sqlite3_stmt* st) {
    Note n;
    n.id = text(st, 0);
    n.projectId = optionalText(st, 1);
    n.title = text(st, 2);
    n.content = text(st, 3);
    n.contentPlain = text(st, 4);
    n.createdAt = stamp(st, 5);
    n.updatedAt = stamp(st, 6);
    n.isArchived = flag(st, 7);
    return n;
}

template <typename Row, typename Read>
std::vector<Row> runSearch(sqlite3_stmt* st, const QString& match, Read read) {
    bindText(st, 1, match);
    std::vector<Row> rows;
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back(read(st));
    sqlite3_reset(st);
    return rows;
}

// The three full-text queries by hand, one after another on one connection, every row read into its
// record; the text goes through the same safe-query step.
void globalSearchRaw(benchmark::State& state, const char* typed, RawSide side) {
    sqlite3* db = openRaw(shared().path, side);
    const auto prepare = [db](const char* table, const char* alias) {
        const QByteArray sql =
            QStringLiteral("SELECT %2.* FROM %1 %2 INNER JOIN %1_fts ON %2.rowid = %1_fts.rowid "
                           "WHERE %1_fts MATCH ? ORDER BY rank")
                .arg(QLatin1String(table), QLatin1String(alias))
                .toUtf8();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        return st;
    };
    sqlite3_stmt* tasks = prepare("tasks", "t");
    sqlite3_stmt* notes = prepare("notes", "n");
    sqlite3_stmt* articles = prepare("articles", "a");
    size_t hits = 0;
    for (auto _ : state) {
        const QString match = ftsSafeQuery(boundedSearchText(QString::fromLatin1(typed))) + u'*';
        GlobalSearchResults results;
        results.tasks = runSearch<Task>(tasks, match, [](sqlite3_stmt* st) { return readTask(st, 0); });
        results.notes = runSearch<Note>(notes, match, readNote);
        results.articles = runSearch<Article>(articles, match, readArticle);
        hits = results.tasks.size() + results.notes.size() + results.articles.size();
        benchmark::DoNotOptimize(results);
    }
    state.counters["hits"] = double(hits);
    for (auto* st : {tasks, notes, articles})
        sqlite3_finalize(st);
    sqlite3_close(db);
}

// What the search screen awaits for one text.
void globalSearchLayer(benchmark::State& state, const char* typed) {
    // Not owned: the database outlives the run.
    auto dao = std::shared_ptr<SearchDao>(std::shared_ptr<SearchDao>(), &shared().db->searchDao());
    size_t hits = 0;
    for (auto _ : state) {
        GlobalSearchResults results = wait(globalSearch(dao, QString::fromLatin1(typed)));
        hits = results.tasks.size() + results.notes.size() + results.articles.size();
        benchmark::DoNotOptimize(results);
    }
    state.counters["hits"] = double(hits);
}

} // namespace

static void BM_GlobalSearchPrefix_RawSqlite(benchmark::State& state, RawSide side) {
    globalSearchRaw(state, "meet", side);
}
BENCHMARK_CAPTURE(BM_GlobalSearchPrefix_RawSqlite, defaults, RawSide::defaults)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_GlobalSearchPrefix_RawSqlite, limit, RawSide::limit)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

static void BM_GlobalSearchPrefix_Layer(benchmark::State& state) {
    globalSearchLayer(state, "meet");
}
// The work runs on the database worker: real time, not this thread's CPU time.
BENCHMARK(BM_GlobalSearchPrefix_Layer)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_GlobalSearchTwoWords_RawSqlite(benchmark::State& state, RawSide side) {
    globalSearchRaw(state, "notes quarter", side);
}
BENCHMARK_CAPTURE(BM_GlobalSearchTwoWords_RawSqlite, defaults, RawSide::defaults)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_GlobalSearchTwoWords_RawSqlite, limit, RawSide::limit)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

static void BM_GlobalSearchTwoWords_Layer(benchmark::State& state) {
    globalSearchLayer(state, "notes quarter");
}
BENCHMARK(BM_GlobalSearchTwoWords_Layer)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A paste of 50,000 words is cut to its first words before it reaches the full-text tables, so it costs
// about what a short search does (unbounded, it took seconds of the worker).
static void BM_GlobalSearchPastedText_Layer(benchmark::State& state) {
    QStringList words;
    for (int i = 0; i < 50000; ++i)
        words << (i % 2 ? QStringLiteral("quarter") : QStringLiteral("notes"));
    const QString pasted = words.join(u' ');
    auto dao = std::shared_ptr<SearchDao>(std::shared_ptr<SearchDao>(), &shared().db->searchDao());
    for (auto _ : state) {
        GlobalSearchResults results = wait(globalSearch(dao, pasted));
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK(BM_GlobalSearchPastedText_Layer)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<Ratio> ratios;
    for (auto&& group :
         {ratiosWithLimit("prefix search over 100,000 notes", "BM_SearchPrefix_Dao",
                          "BM_SearchPrefix_RawSqlite"),
          ratiosWithLimit("prefix search, layer on this thread", "BM_SearchPrefix_LayerOnThisThread",
                          "BM_SearchPrefix_RawSqlite"),
          ratiosWithLimit("two-word search over 100,000 notes", "BM_SearchTwoWords_Dao",
                          "BM_SearchTwoWords_RawSqlite"),
          ratiosWithLimit("live settings read, first listener", "BM_ReadSettings_LiveDao",
                          "BM_ReadSettings_RawSqlite"),
          ratiosWithLimit("live settings read while the app listens",
                          "BM_ReadSettings_LiveDaoWhileTheAppListens", "BM_ReadSettings_RawSqlite"),
          ratiosWithLimit("global prefix search, 100,000 tasks, notes and articles",
                          "BM_GlobalSearchPrefix_Layer/real_time", "BM_GlobalSearchPrefix_RawSqlite",
                          "/real_time"),
          ratiosWithLimit("global two-word search, 100,000 tasks, notes and articles",
                          "BM_GlobalSearchTwoWords_Layer/real_time", "BM_GlobalSearchTwoWords_RawSqlite",
                          "/real_time")})
        ratios.insert(ratios.end(), group.begin(), group.end());
    ratios.push_back({"a 50,000-word paste against a two-word search",
                      "BM_GlobalSearchPastedText_Layer/real_time", "BM_GlobalSearchTwoWords_Layer/real_time",
                      "paste / two words"});
    const int status = runWithRatios(argc, argv, ratios, [] { shared(); }); // fills the file before timing
    shared().db.reset();
    return status;
}
