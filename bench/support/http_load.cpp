#include "bench/support/http_load.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace orvel::bench {

namespace {

// CPU time in nanoseconds of the threads that serve: this one (where a listener of the benchmark runs,
// and which only waits while the agent server's thread serves) and the agent server's own. Under a load
// that varies from moment to moment it is steadier than the time a round takes.
qint64 servingCpuNs() {
    const QByteArray self = QByteArray::number(::getpid());
    qint64 total = 0;
    for (const QString& thread :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString base = QStringLiteral("/proc/self/task/") + thread;
        QFile name(base + QStringLiteral("/comm"));
        if (thread.toLatin1() != self &&
            (!name.open(QIODevice::ReadOnly) || name.readAll().trimmed() != "Agent server"))
            continue;
        QFile stat(base + QStringLiteral("/schedstat"));
        if (stat.open(QIODevice::ReadOnly)) total += stat.readAll().split(' ').value(0).toLongLong();
    }
    return total;
}

} // namespace

QByteArray post(const QString& token, const QByteArray& body) {
    return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token.toUtf8() +
           "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

QCoro::Task<HttpServerResponse> bareAnswer() {
    co_return HttpServerResponse{.status = 200,
                                 .headers = {{"content-type", "application/json; charset=utf-8"}},
                                 .body = R"({"jsonrpc":"2.0","id":1,"result":{}})"};
}

QCoro::Task<HttpServerResponse> fixedAnswer(QByteArray body) {
    co_return HttpServerResponse{.status = 200,
                                 .headers = {{"content-type", "application/json; charset=utf-8"}},
                                 .body = std::move(body)};
}

bool readResponse(QTcpSocket& socket, QByteArray& buffer) {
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

std::vector<double> pacedRequests(quint16 port, const QByteArray& request, int count,
                                  std::chrono::milliseconds gap) {
    std::vector<double> latencies;
    std::atomic<bool> done{false};
    bool failed = false;
    std::thread agent([&] {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        failed = !socket.waitForConnected(5000);
        QByteArray buffer;
        for (int i = 0; i < count && !failed; ++i) {
            std::this_thread::sleep_for(gap);
            const auto start = std::chrono::steady_clock::now();
            socket.write(request);
            failed = !readResponse(socket, buffer);
            latencies.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        done = true;
        // Wakes the serving thread, which may be waiting for events.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    agent.join();
    if (failed) latencies.clear();
    return latencies;
}

double percentile(std::vector<double>& values, double fraction) {
    if (values.empty()) return 0;
    const auto at = values.begin() + std::ptrdiff_t(fraction * double(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

void runRounds(benchmark::State& state, quint16 port, const QByteArray& request, int clientTotal) {
    LoadClients clients(port, clientTotal);
    std::vector<double> all;
    const qint64 cpuBefore = servingCpuNs();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<double> latencies = clients.round(request);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        all.insert(all.end(), latencies.begin(), latencies.end());
    }
    if (clients.failed()) state.SkipWithError("a request failed");
    const double requests = double(state.iterations()) * clientTotal * requestsPerClient;
    state.SetItemsProcessed(int64_t(requests));
    state.counters["server_cpu_us"] = double(servingCpuNs() - cpuBefore) / 1e3 / requests;
    state.counters["p50_us"] = percentile(all, 0.50);
    state.counters["p99_us"] = percentile(all, 0.99);
}

} // namespace orvel::bench
