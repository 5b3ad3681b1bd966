// The agent server under load: 50 clients on kept-alive connections, each sending its next request as
// soon as the last one is answered, against the endpoint on 127.0.0.1 (the server on this thread's event
// loop, as in the app; the clients on threads of their own). `ping` and `tools/call` of a trivial tool
// run beside a bare handler on the same listener, which answers a fixed 200 body after the same HTTP
// parsing; the summary prints the endpoint-to-bare ratios. Each run reports requests per second
// (items_per_second) and the p50 and p99 latency of one request in microseconds.
//
// `ping` beside 200 strangers: clients without a token that each declare a 4 MiB body, send it a
// kilobyte at a time, and connect again whenever the server closes on them. It reports the ping's
// latency as above and how far the process's resident memory rose above where it stood before the
// strangers came (rss_growth_MiB), beside the plain `ping` run.
//
// The app's own tools run on a database of 100,000 tasks and 100,000 notes: `list_tasks` (view
// "scheduled") and `search`, each as one client's HTTP round trips one after another beside the same
// queries made directly on the data-access objects; the summary prints round trip / direct query.
#include "app/core/database/daos/search_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/fts_query.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/time/local_day.h"
#include "app/features/mcp_server/loopback_http_listener.h"
#include "app/features/mcp_server/mcp_http_server.h"
#include "app/features/mcp_server/mcp_server.h"
#include "app/features/mcp_server/orvel_mcp_tools.h"
#include "bench/support/bench_support.h"
#include "bench/support/http_load.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpSocket>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace orvel;
using namespace orvel::bench;

namespace {

const QString token = QStringLiteral("bench-token-0123456789abcdefghijklmnopqrstu");

QCoro::Task<OrderedJson> trivialTool(QJsonObject) {
    co_return OrderedJson::object({{"ok", true}});
}

std::shared_ptr<const McpServer> dispatcher() {
    static const auto server = std::make_shared<const McpServer>(
        QList<McpTool>{{QStringLiteral("trivial"), QStringLiteral("Answers at once."),
                        OrderedJson::object({}), &trivialTool}},
        QList<McpResourceTemplate>{}, QList<McpPrompt>{});
    return server;
}

void BM_Bare(benchmark::State& state) {
    LoopbackHttpListener listener(QHostAddress(QHostAddress::LocalHost), 0,
                                  [](HttpServerRequest) { return bareAnswer(); });
    runRounds(state, listener.port(), post(token, R"({"jsonrpc":"2.0","id":1,"method":"ping"})"));
}
BENCHMARK(BM_Bare)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Ping(benchmark::State& state) {
    const auto endpoint = McpHttpServer::bind([] { return dispatcher(); }, token, 0);
    runRounds(state, endpoint->port(), post(token, R"({"jsonrpc":"2.0","id":1,"method":"ping"})"));
}
BENCHMARK(BM_Ping)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ToolCall(benchmark::State& state) {
    const auto endpoint = McpHttpServer::bind([] { return dispatcher(); }, token, 0);
    runRounds(
        state, endpoint->port(),
        post(token,
             R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"trivial","arguments":{}}})"));
}
BENCHMARK(BM_ToolCall)->UseManualTime()->Unit(benchmark::kMillisecond);

// Resident memory of this process, in MiB.
double residentMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

// Strangers on a thread of their own: non-blocking sockets, each sending its headers and then a
// kilobyte every 50 ms, reconnecting once the server has closed on it.
class Strangers {
public:
    Strangers(quint16 port, int count) : port_(port), sockets_(size_t(count), -1) {
        thread_ = std::thread([this] { run(); });
    }
    ~Strangers() {
        stopping_ = true;
        thread_.join();
        for (const int socket : sockets_)
            if (socket >= 0) ::close(socket);
    }
    long reconnects() const { return reconnects_.load(); }

private:
    void run() {
        const QByteArray head = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                "Content-Length: 4194304\r\n\r\n";
        const QByteArray slice(1024, 'x');
        std::vector<bool> started(sockets_.size(), false);
        char sink[4096];
        while (!stopping_) {
            for (size_t i = 0; i < sockets_.size(); ++i) {
                int& socket = sockets_[i];
                if (socket < 0) {
                    socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
                    sockaddr_in address{};
                    address.sin_family = AF_INET;
                    address.sin_port = htons(port_);
                    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                    ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
                    started[i] = false;
                    ++reconnects_;
                }
                while (::recv(socket, sink, sizeof sink, 0) > 0) {
                }
                const QByteArray& bytes = started[i] ? slice : head;
                const ssize_t sent = ::send(socket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
                if (sent == bytes.size()) {
                    started[i] = true;
                } else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN &&
                           errno != EINPROGRESS) {
                    ::close(socket);
                    socket = -1;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    quint16 port_;
    std::vector<int> sockets_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<long> reconnects_{0};
};

void BM_PingBesideStrangers(benchmark::State& state) {
    const auto endpoint = McpHttpServer::bind([] { return dispatcher(); }, token, 0);
    const double before = residentMiB();
    Strangers strangers(endpoint->port(), 200);
    // Let them all arrive and start sending.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    double peak = residentMiB();
    LoadClients clients(endpoint->port());
    std::vector<double> all;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<double> latencies =
            clients.round(post(token, R"({"jsonrpc":"2.0","id":1,"method":"ping"})"));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        all.insert(all.end(), latencies.begin(), latencies.end());
        peak = std::max(peak, residentMiB());
    }
    if (clients.failed()) state.SkipWithError("a request failed");
    state.SetItemsProcessed(state.iterations() * clientCount * requestsPerClient);
    state.counters["p50_us"] = percentile(all, 0.50);
    state.counters["p99_us"] = percentile(all, 0.99);
    state.counters["rss_growth_MiB"] = peak - before;
    state.counters["stranger_connections"] = double(strangers.reconnects());
}
BENCHMARK(BM_PingBesideStrangers)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int rowCount = 100000;

// 100,000 tasks (30 of them on today, a few hundred with "meet" in the title) and 100,000 notes.
struct AppData : BenchDatabase {
    AppData() {
        const TasksTable& tasks = db->tasks();
        const NotesTable& notes = db->notes();
        const QDateTime today = localDayOf(QDateTime::currentDateTime());
        wait(db->transaction([&](SqlConnection& c) {
            std::mt19937 random(7);
            const QStringList projects = addProjects(c, db->projects(), 20);
            for (int i = 0; i < rowCount; ++i) {
                auto task =
                    TasksCompanion::insert(QStringLiteral("Task w%1 w%2%3")
                                               .arg(random() % 5000)
                                               .arg(random() % 5000)
                                               .arg(i % 300 == 0 ? QStringLiteral(" meeting") : QString()));
                task.projectId = projects[int(random() % 20)];
                if (i % 3000 == 0 && i / 3000 < 30)
                    task.scheduledDate = today;
                else if (i % 2 == 0)
                    task.scheduledDate = today.addDays(int(random() % 400) - 200);
                c.insert(tasks, task);
                auto note = NotesCompanion::insert(QStringLiteral("Note w%1").arg(random() % 5000));
                note.contentPlain = QStringLiteral("w%1 w%2 w%3%4")
                                        .arg(random() % 5000)
                                        .arg(random() % 5000)
                                        .arg(random() % 5000)
                                        .arg(i % 100 == 0 ? QStringLiteral(" meeting") : QString());
                c.insert(notes, note);
            }
            return 0;
        }));
        database = std::shared_ptr<AppDatabase>(db.get(), [](AppDatabase*) {});
    }
    std::shared_ptr<AppDatabase> database;
};

// Torn down by main while the application object still exists: the database thread needs it to stop.
std::unique_ptr<AppData> appDataInstance;

AppData& appData() {
    if (!appDataInstance) appDataInstance = std::make_unique<AppData>();
    return *appDataInstance;
}

std::shared_ptr<const McpServer> appDispatcher() {
    static const auto server =
        std::make_shared<const McpServer>(OrvelMcpTools(appData().database, false).catalog());
    return server;
}

const QByteArray scheduledCall =
    R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_tasks","arguments":{"view":"scheduled"}}})";
const QByteArray searchCall =
    R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"search","arguments":{"query":"meet"}}})";

// One client: each request waits for the answer to the last, as an agent's calls do.
void roundTrips(benchmark::State& state, const QByteArray& call) {
    appData();
    const auto endpoint = McpHttpServer::bind([] { return appDispatcher(); }, token, 0);
    runRounds(state, endpoint->port(), post(token, call), 1);
}

void BM_ScheduledRoundTrip(benchmark::State& state) {
    roundTrips(state, scheduledCall);
}
BENCHMARK(BM_ScheduledRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScheduledDirect(benchmark::State& state) {
    const TasksDao& tasks = appData().db->tasksDao();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < requestsPerClient; ++i) {
            const QDateTime today = localDayOf(QDateTime::currentDateTime());
            benchmark::DoNotOptimize(wait(tasks.watchTodayWithProject(today).first()));
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * requestsPerClient);
}
BENCHMARK(BM_ScheduledDirect)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SearchRoundTrip(benchmark::State& state) {
    roundTrips(state, searchCall);
}
BENCHMARK(BM_SearchRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SearchDirect(benchmark::State& state) {
    const SearchDao& search = appData().db->searchDao();
    const QString safe = ftsSafeQuery(QStringLiteral("meet"));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < requestsPerClient; ++i) {
            benchmark::DoNotOptimize(wait(search.searchTasks(safe)));
            benchmark::DoNotOptimize(wait(search.searchNotes(safe)));
            benchmark::DoNotOptimize(wait(search.searchArticles(safe)));
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * requestsPerClient);
}
BENCHMARK(BM_SearchDirect)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int status = runWithRatios(
        argc, argv,
        {
            {"ping", "BM_Ping/manual_time", "BM_Bare/manual_time", "endpoint / bare handler"},
            {"ping beside 200 strangers", "BM_PingBesideStrangers/manual_time", "BM_Ping/manual_time",
             "beside strangers / alone"},
            {"tools/call", "BM_ToolCall/manual_time", "BM_Bare/manual_time", "endpoint / bare handler"},
            {"list_tasks scheduled", "BM_ScheduledRoundTrip/manual_time", "BM_ScheduledDirect/manual_time",
             "round trip / direct query"},
            {"search", "BM_SearchRoundTrip/manual_time", "BM_SearchDirect/manual_time",
             "round trip / direct query"},
        });
    appDataInstance.reset();
    return status;
}
