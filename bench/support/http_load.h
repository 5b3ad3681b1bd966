#pragma once

// Load on a local HTTP endpoint for the server benchmarks: clients on threads of their own, each on one
// kept-alive connection, sending their next request as soon as the last one is answered, while the
// calling thread's event loop serves them.
#include "app/features/mcp_server/loopback_http_listener.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QTcpSocket>
#include <atomic>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <qcoro/qcorotask.h>
#include <thread>
#include <vector>

namespace orvel::bench {

constexpr int clientCount = 50;
constexpr int requestsPerClient = 100; // one round: 5,000 requests

// A POST of `body` to /mcp with the bearer token.
QByteArray post(const QString& token, const QByteArray& body);

// A fixed 200 JSON-RPC answer: the bare handler the endpoints are measured beside.
QCoro::Task<HttpServerResponse> bareAnswer();
// A 200 JSON answer with the given body, for a bare handler that sends as many bytes as an endpoint.
QCoro::Task<HttpServerResponse> fixedAnswer(QByteArray body);

// Clients on threads of their own, each with one kept-alive connection. A round makes every client send
// the request `requestsPerClient` times, one after another, while this thread serves them.
// Reads one whole response (headers and content-length body) off the socket; false unless it is a 200 or
// 202.
bool readResponse(QTcpSocket& socket, QByteArray& buffer);

class LoadClients {
public:
    explicit LoadClients(quint16 port, int clients = clientCount) : clients_(clients) {
        for (int i = 0; i < clients_; ++i)
            threads_.emplace_back([this, port] { clientLoop(port); });
        std::unique_lock lock(mutex_);
        // The connections are accepted by the event loop of this thread.
        while (connected_ < clients_) {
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
        while (finished_.load() < clients_)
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

    int clients_;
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

// The value at `fraction` (0.99: the 99th percentile) of the values, reordering them.
double percentile(std::vector<double>& values, double fraction);

// One agent at rest: `count` requests, `gap` apart, on one kept-alive connection from a thread of its own,
// while this thread's event loop serves them and otherwise idles. The latency of each in microseconds;
// none when one failed.
std::vector<double> pacedRequests(quint16 port, const QByteArray& request, int count,
                                  std::chrono::milliseconds gap);

// Rounds of requests from `clientTotal` clients as the benchmark's iterations: requests per second,
// p50 and p99 latency in microseconds, and the CPU time the serving threads spent per request
// (server_cpu_us: this thread's and the agent server thread's).
void runRounds(benchmark::State& state, quint16 port, const QByteArray& request,
               int clientTotal = clientCount);

} // namespace orvel::bench
