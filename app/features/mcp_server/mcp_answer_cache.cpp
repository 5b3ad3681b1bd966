#include "app/features/mcp_server/mcp_answer_cache.h"

#include "app/core/async/shared_future.h"

#include <QHash>
#include <QThread>
#include <mutex>
#include <optional>

namespace orvel {

namespace {

struct Entry {
    OrderedJson answer;
    quint64 serial = 0;
    QSet<QString> tables;
    qsizetype weight = 0;
    quint64 used = 0;
};

// A read under way, which calls on its thread may wait for.
struct Flight {
    quint64 id = 0;
    quint64 serial = 0;
    QThread* thread = nullptr;
    SharedFuture<OrderedJson> result;
};

} // namespace

struct McpAnswerCache::State {
    std::shared_ptr<const SqlDatabase> database;
    int capacity = 0;
    qsizetype budget = 0;

    mutable std::mutex mutex;
    QHash<QString, Entry> entries;
    QHash<QString, Flight> flights;
    qsizetype weight = 0;
    quint64 ticks = 0;
    quint64 flightIds = 0;

    // Under the mutex.
    void drop(QHash<QString, Entry>::iterator it) {
        weight -= it->weight;
        entries.erase(it);
    }

    // Under the mutex.
    void keep(const QString& key, const OrderedJson& answer, quint64 serial, const QSet<QString>& tables) {
        // What the answer holds in memory: its values, its text and that text as a string.
        const qsizetype size = answer.toJson().size() * 4;
        if (size > budget) return;
        if (const auto it = entries.find(key); it != entries.end()) {
            // A read asked for earlier may end later: the newer answer stays.
            if (it->serial > serial) return;
            drop(it);
        }
        entries.insert(key, Entry{answer, serial, tables, size, ++ticks});
        weight += size;
        while (entries.size() > capacity || weight > budget) {
            auto oldest = entries.begin();
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (it->used < oldest->used) oldest = it;
            drop(oldest);
        }
    }

    // Under the mutex: the read under way is no longer joined (it ended, or a newer one took its place).
    void land(const QString& key, quint64 id) {
        const auto it = flights.find(key);
        if (it != flights.end() && it->id == id) flights.erase(it);
    }
};

McpAnswerCache::McpAnswerCache(std::shared_ptr<const SqlDatabase> database, int capacity,
                               qsizetype budgetBytes)
    : state_(std::make_shared<State>()) {
    state_->database = std::move(database);
    state_->capacity = capacity;
    state_->budget = budgetBytes;
}

McpAnswerCache::~McpAnswerCache() = default;

int McpAnswerCache::size() const {
    const std::lock_guard lock(state_->mutex);
    return int(state_->entries.size());
}

QCoro::Task<OrderedJson> McpAnswerCache::answer(QString key, QSet<QString> tables,
                                                std::function<QCoro::Task<OrderedJson>()> read) const {
    const std::shared_ptr<State> state = state_;
    const SqlDatabase& database = *state->database;
    std::optional<OrderedJson> kept;
    std::optional<SharedFuture<OrderedJson>> underWay;
    {
        const std::lock_guard lock(state->mutex);
        if (const auto it = state->entries.find(key); it != state->entries.end()) {
            if (database.unchangedSince(it->serial, it->tables)) {
                it->used = ++state->ticks;
                kept = it->answer;
            } else {
                state->drop(it);
            }
        }
        const auto flight = state->flights.constFind(key);
        if (!kept && flight != state->flights.constEnd() && flight->thread == QThread::currentThread() &&
            database.unchangedSince(flight->serial, tables))
            underWay = flight->result;
    }
    if (kept) co_return OrderedJson(*kept);
    if (underWay) {
        const SharedFuture<OrderedJson> shared = *underWay;
        co_return co_await shared;
    }

    // Counted before the read is asked for: a commit in between makes the answer look older than it is,
    // never newer.
    Flight flight{0, database.changeSerial(), QThread::currentThread(), {}};
    {
        const std::lock_guard lock(state->mutex);
        flight.id = ++state->flightIds;
        state->flights.insert(key, flight);
    }
    std::optional<OrderedJson> value;
    std::exception_ptr failure;
    try {
        value = OrderedJson::written(co_await read());
    } catch (...) {
        failure = std::current_exception();
    }
    {
        const std::lock_guard lock(state->mutex);
        state->land(key, flight.id);
        if (value) state->keep(key, *value, flight.serial, tables);
    }
    if (failure) {
        flight.result.reject(failure);
        std::rethrow_exception(failure);
    }
    flight.result.resolve(*value);
    co_return OrderedJson(*value);
}

} // namespace orvel
