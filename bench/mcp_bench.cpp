// The agent server under load: 50 clients on kept-alive connections, each sending its next request as
// soon as the last one is answered, against the endpoint on 127.0.0.1 (the server on this thread's event
// loop, as in the app; the clients on threads of their own). `ping` and `tools/call` of a trivial tool
// run beside a bare handler on the same listener, which answers a fixed 200 body after the same HTTP
// parsing; the summary prints the endpoint-to-bare ratios. Each run reports requests per second
// (items_per_second) and the p50 and p99 latency of one request in microseconds.
#include "app/features/mcp_server/loopback_http_listener.h"
#include "app/features/mcp_server/mcp_http_server.h"
#include "app/features/mcp_server/mcp_server.h"
#include "bench/support/bench_support.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace orvel;
using namespace orvel::bench;

namespace {

constexpr int clientCount = 50;
constexpr int requestsPerClient = 100; // one round: 5,000 requests
const QString token = QStringLiteral("bench-token-0123456789abcdefghijklmnopqrstu");

QCoro::Task<OrderedJson> trivialTool(QJsonObject) {
    co_return OrderedJson::object({{"ok", true}});
}

QCoro::Task<HttpServerResponse> bareAnswer() {
    co_return HttpServerResponse{.status = 200,
                                 .headers = {{"content-type", "application/json; charset=utf-8"}},
                                 .body = R"({"jsonrpc":"2.0","id":1,"result":{}})"};
}

QByteArray post(const QByteArray& body) {
    return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token.toUtf8() +
           "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

// Clients on threads of their own, each with one kept-alive connection. A round makes every client send
// the request `requestsPerClient` times, one after another, while this thread serves them.
class LoadClients {
public:
    explicit LoadClients(quint16 port) {
        for (int i = 0; i < clientCount; ++i)
            threads_.emplace_back([this, port] { clientLoop(port); });
        std::unique_lock lock(mutex_);
        // The connections are accepted by the event loop of this thread.
        while (connected_ < clientCount) {
            lock.unlock();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            lock.lock();
        }
    }

    ~LoadClients() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    // The latency of each request of the round, in microseconds.
    std::vector<double> round(const QByteArray& request) {
        {
            std::lock_guard lock(mutex_);
            request_ = request;
            finished_ = 0;
            latencies_.clear();
            ++generation_;
        }
        wake_.notify_all();
        while (finished_.load() < clientCount)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        std::lock_guard lock(mutex_);
        return latencies_;
    }

    bool failed() const { return failed_.load(); }

private:
    void clientLoop(quint16 port) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (!socket.waitForConnected(5000)) failed_ = true;
        std::uint64_t seen = 0;
        {
            std::lock_guard lock(mutex_);
            ++connected_;
        }
        for (;;) {
            QByteArray request;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
                if (stopping_) return;
                seen = generation_;
                request = request_;
            }
            std::vector<double> mine;
            mine.reserve(requestsPerClient);
            QByteArray buffer;
            for (int i = 0; i < requestsPerClient && !failed_; ++i) {
                const auto start = std::chrono::steady_clock::now();
                socket.write(request);
                if (!readResponse(socket, buffer)) failed_ = true;
                mine.push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                        .count());
            }
            {
                std::lock_guard lock(mutex_);
                latencies_.insert(latencies_.end(), mine.begin(), mine.end());
            }
            ++finished_;
            // Wakes the serving thread, which may be waiting for events.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        }
    }

    // Reads one whole response (headers and content-length body) off the socket.
    static bool readResponse(QTcpSocket& socket, QByteArray& buffer) {
        for (;;) {
            const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
            if (headEnd >= 0) {
                const qsizetype at = buffer.indexOf("content-length: ");
                const qsizetype length =
                    at < 0 ? 0 : buffer.mid(at + 16, buffer.indexOf('\r', at) - at - 16).toLongLong();
                if (buffer.size() >= headEnd + 4 + length) {
                    const bool ok = buffer.startsWith("HTTP/1.1 200") || buffer.startsWith("HTTP/1.1 202");
                    buffer.remove(0, headEnd + 4 + length);
                    return ok;
                }
            }
            if (!socket.waitForReadyRead(10000)) return false;
            buffer += socket.readAll();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    int connected_ = 0;
    bool stopping_ = false;
    std::uint64_t generation_ = 0;
    QByteArray request_;
    std::vector<double> latencies_;
    std::atomic<int> finished_{0};
    std::atomic<bool> failed_{false};
};

double percentile(std::vector<double>& values, double fraction) {
    if (values.empty()) return 0;
    const auto at = values.begin() + std::ptrdiff_t(fraction * double(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

void runRounds(benchmark::State& state, quint16 port, const QByteArray& request) {
    LoadClients clients(port);
    std::vector<double> all;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<double> latencies = clients.round(request);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        all.insert(all.end(), latencies.begin(), latencies.end());
    }
    if (clients.failed()) state.SkipWithError("a request failed");
    state.SetItemsProcessed(state.iterations() * clientCount * requestsPerClient);
    state.counters["p50_us"] = percentile(all, 0.50);
    state.counters["p99_us"] = percentile(all, 0.99);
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
    runRounds(state, listener.port(), post(R"({"jsonrpc":"2.0","id":1,"method":"ping"})"));
}
BENCHMARK(BM_Bare)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Ping(benchmark::State& state) {
    const auto endpoint = McpHttpServer::bind([] { return dispatcher(); }, token, 0);
    runRounds(state, endpoint->port(), post(R"({"jsonrpc":"2.0","id":1,"method":"ping"})"));
}
BENCHMARK(BM_Ping)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ToolCall(benchmark::State& state) {
    const auto endpoint = McpHttpServer::bind([] { return dispatcher(); }, token, 0);
    runRounds(
        state, endpoint->port(),
        post(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"trivial","arguments":{}}})"));
}
BENCHMARK(BM_ToolCall)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return runWithRatios(
        argc, argv,
        {
            {"ping", "BM_Ping/manual_time", "BM_Bare/manual_time", "endpoint / bare handler"},
            {"tools/call", "BM_ToolCall/manual_time", "BM_Bare/manual_time", "endpoint / bare handler"},
        });
}
