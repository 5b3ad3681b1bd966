#include "bench/support/http_load.h"

namespace orvel::bench {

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

double percentile(std::vector<double>& values, double fraction) {
    if (values.empty()) return 0;
    const auto at = values.begin() + std::ptrdiff_t(fraction * double(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

void runRounds(benchmark::State& state, quint16 port, const QByteArray& request, int clientTotal) {
    LoadClients clients(port, clientTotal);
    std::vector<double> all;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<double> latencies = clients.round(request);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        all.insert(all.end(), latencies.begin(), latencies.end());
    }
    if (clients.failed()) state.SkipWithError("a request failed");
    state.SetItemsProcessed(state.iterations() * clientTotal * requestsPerClient);
    state.counters["p50_us"] = percentile(all, 0.50);
    state.counters["p99_us"] = percentile(all, 0.99);
}

} // namespace orvel::bench
