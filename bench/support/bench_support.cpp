#include "bench/support/bench_support.h"

#include "app/core/database/sql/connection_settings.h"

#include <QVariant>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace orvel::bench {

void wait(QCoro::Task<void>&& task) {
    QEventLoop loop;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<void> {
        co_await std::move(task);
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done) loop.exec();
}

BenchDatabase::BenchDatabase()
    : db(std::make_unique<AppDatabase>([p = dir.path()] { return p; })),
      path(dir.filePath(QString::fromLatin1(AppDatabase::fileName))) {}

QStringList addProjects(SqlConnection& c, const ProjectsTable& projects, int count) {
    QStringList ids;
    for (int i = 0; i < count; ++i) {
        auto project = ProjectsCompanion::insert(QStringLiteral("Project %1").arg(i));
        const QString id = QStringLiteral("project-%1").arg(i);
        project.id = id;
        c.insert(projects, project);
        ids << id;
    }
    return ids;
}

sqlite3* openRaw(const QString& path, RawSide side) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA foreign_keys = ON; PRAGMA recursive_triggers = ON", nullptr, nullptr, nullptr);
    if (side == RawSide::limit) applySpeedSettings(db);
    return db;
}

std::vector<Ratio> ratiosWithLimit(const char* what, const std::string& layer, const std::string& raw,
                                   const std::string& suffix) {
    const std::string defaults = raw + "/defaults" + suffix, limit = raw + "/limit" + suffix;
    // The layer against the tuned limit is the figure that counts, so it comes first.
    return {{what, layer, limit, "layer / raw limit"},
            {what, layer, defaults},
            {what, defaults, limit, "raw SQLite / raw limit"}};
}

void bindText(sqlite3_stmt* st, int i, const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString text(sqlite3_stmt* st, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                             sqlite3_column_bytes(st, i));
}
std::optional<QString> optionalText(sqlite3_stmt* st, int i) {
    if (sqlite3_column_type(st, i) == SQLITE_NULL) return std::nullopt;
    return text(st, i);
}
std::optional<qint64> optionalInt(sqlite3_stmt* st, int i) {
    if (sqlite3_column_type(st, i) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_int64(st, i);
}
// As the layer reads them: UTC, converted to local time only where a rule needs it.
QDateTime stamp(sqlite3_stmt* st, int i) {
    return QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(st, i) * 1000, Qt::UTC);
}
std::optional<QDateTime> optionalTime(sqlite3_stmt* st, int i) {
    if (sqlite3_column_type(st, i) == SQLITE_NULL) return std::nullopt;
    return stamp(st, i);
}
bool flag(sqlite3_stmt* st, int i) {
    return sqlite3_column_int64(st, i) != 0;
}

Task readTask(sqlite3_stmt* st, int first) {
    int i = first;
    Task t;
    t.id = text(st, i++);
    t.projectId = optionalText(st, i++);
    t.parentTaskId = optionalText(st, i++);
    t.title = text(st, i++);
    t.noteId = optionalText(st, i++);
    t.description = optionalText(st, i++);
    t.status = TaskStatusConverter::fromSql(text(st, i++));
    t.priority = TaskPriorityConverter::fromSql(text(st, i++));
    t.dueDate = optionalTime(st, i++);
    t.scheduledDate = optionalTime(st, i++);
    t.estimatedDuration = optionalInt(st, i++);
    t.completedAt = optionalTime(st, i++);
    t.seriesId = optionalText(st, i++);
    t.occurrenceDate = optionalTime(st, i++);
    t.waitingOnKind = WaitingOnKindConverter::fromSqlNullable(optionalText(st, i++));
    t.waitingOn = optionalText(st, i++);
    t.followUpDate = optionalTime(st, i++);
    t.sortOrder = optionalInt(st, i++);
    t.createdAt = stamp(st, i++);
    t.updatedAt = stamp(st, i++);
    return t;
}

Project readProject(sqlite3_stmt* st, int first) {
    int i = first;
    Project p;
    p.id = text(st, i++);
    p.spaceId = optionalText(st, i++);
    p.name = text(st, i++);
    p.description = optionalText(st, i++);
    p.color = optionalText(st, i++);
    p.icon = optionalText(st, i++);
    p.jiraBoardUrl = optionalText(st, i++);
    p.jiraTicketPrefix = optionalText(st, i++);
    p.jiraSiteUrl = optionalText(st, i++);
    p.jiraEmail = optionalText(st, i++);
    p.jiraTokenRef = optionalText(st, i++);
    p.status = ProjectStatusConverter::fromSql(text(st, i++));
    p.role = ProjectRoleConverter::fromSql(text(st, i++));
    p.isDefault = flag(st, i++);
    p.sortOrder = optionalInt(st, i++);
    p.createdAt = stamp(st, i++);
    p.updatedAt = stamp(st, i++);
    return p;
}

std::vector<std::string> catchReads(SqlDatabase& db, const std::function<void()>& during) {
    auto caught = std::make_shared<std::vector<std::string>>();
    wait(db.run([caught](SqlConnection& c) {
        return sqlite3_trace_v2(
            c.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* context, void* statement, void*) {
                char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
                if (!sql) return 0;
                const std::string text(sql);
                sqlite3_free(sql);
                auto& list = *static_cast<std::vector<std::string>*>(context);
                if (text.starts_with("SELECT") && std::find(list.begin(), list.end(), text) == list.end())
                    list.push_back(text);
                return 0;
            },
            caught.get());
    }));
    during();
    wait(db.run([](SqlConnection& c) { return sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr); }));
    return *caught;
}

RawReads::RawReads(const QString& path, const std::vector<std::string>& statements, RawSide side)
    : db_(openRaw(path, side)) {
    for (const auto& sql : statements) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(db_));
        else
            statements_.push_back(st);
    }
}

RawReads::~RawReads() {
    for (auto* st : statements_)
        sqlite3_finalize(st);
    sqlite3_close(db_);
}

size_t RawReads::run() {
    size_t rows = 0;
    std::vector<QVariant> row;
    for (auto* st : statements_) {
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            row.clear();
            for (int i = 0; i < columns; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER:
                    row.emplace_back(qint64(sqlite3_column_int64(st, i)));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(st, i));
                    break;
                case SQLITE_TEXT:
                    row.emplace_back(text(st, i));
                    break;
                default:
                    row.emplace_back();
                }
            }
            benchmark::DoNotOptimize(row);
            ++rows;
        }
        sqlite3_reset(st);
    }
    return rows;
}

namespace {
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the benchmark.
        for (const auto& run : runs) {
            const std::string name = run.run_name.str();
            if (run.run_type != Run::RT_Aggregate)
                times_.emplace(name, run.GetAdjustedRealTime());
            else if (run.aggregate_name == "median")
                times_[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& r : ratios_) {
            const auto layer = times_.find(r.layer);
            const auto raw = times_.find(r.raw);
            if (layer == times_.end() || raw == times_.end() || raw->second <= 0) continue;
            std::printf("%s, %s: %.2fx\n", r.label, r.what, layer->second / raw->second);
        }
    }

private:
    std::vector<Ratio> ratios_;
    std::map<std::string, double> times_;
};
} // namespace

int runWithRatios(int& argc, char** argv, std::vector<Ratio> ratios,
                  const std::function<void()>& beforeRuns) {
    benchmark::Initialize(&argc, argv);
    // A mistyped flag must not look like a successful run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (beforeRuns) beforeRuns();
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace orvel::bench
