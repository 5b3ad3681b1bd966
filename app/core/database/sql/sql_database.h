#pragma once

#include "app/core/async/stream.h"
#include "app/core/database/sql/sql_connection.h"
#include "engine/completion.h"

#include <QSet>
#include <QString>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>
#include <vector>

class QObject;
class QThread;

namespace orvel {

namespace detail {
// One statement on its way to the worker and back. It lives in the awaiting coroutine's frame, which
// stays put while suspended, so the trip allocates nothing of its own.
struct WorkerCall {
    void (*invoke)(WorkerCall&, SqlConnection&) = nullptr;
    std::coroutine_handle<> waiter;
    std::exception_ptr error;
    QObject* replyTo = nullptr;
    quint64 seq = 0;
};

template <typename F, typename R> struct WorkerCallOf : WorkerCall {
    explicit WorkerCallOf(F&& fn) : f(std::move(fn)) {
        invoke = [](WorkerCall& self, SqlConnection& c) {
            auto& me = static_cast<WorkerCallOf&>(self);
            me.result.emplace(me.f(c));
        };
    }
    F f;
    std::optional<R> result;
};

template <typename F> struct WorkerCallOf<F, void> : WorkerCall {
    explicit WorkerCallOf(F&& fn) : f(std::move(fn)) {
        invoke = [](WorkerCall& self, SqlConnection& c) { static_cast<WorkerCallOf&>(self).f(c); };
    }
    F f;
};
} // namespace detail

// The asynchronous face of the database: one SQLite connection owned by one worker thread. Work is
// posted to that thread in the order it was asked for, and results resume the awaiting coroutine on
// the thread that asked. Nothing here blocks the calling thread.
//
//   auto done = co_await db.run([&](SqlConnection& c) { return c.select(tasks).get(); });
//   co_await db.transaction([&](SqlConnection& c) { c.insert(tasks, a); c.insert(tasks, b); });
//   Stream<std::vector<Task>> live = db.watch([&](SqlConnection& c) { return c.select(tasks).get(); });
//
// The file opens at the first statement. A failed open fails that statement and every statement
// already waiting, with the same error; a later statement tries again.
class SqlDatabase {
public:
    struct Options {
        // The folder of the file; called on the worker at the first statement. Throwing (or returning
        // an empty path) fails the open.
        std::function<QString()> directory;
        QString fileName;
        // Brings the schema up to date; runs on the worker right after the file opens, before any
        // statement. Throwing fails the open.
        std::function<void(SqlConnection&)> onOpen;
    };

    explicit SqlDatabase(Options options);
    virtual ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Runs f(connection) on the worker and resumes with its result (or rethrows its exception).
    template <typename F> auto run(F f) -> QCoro::Task<std::invoke_result_t<F&, SqlConnection&>>;
    // The same, inside one transaction: an exception rolls everything back and is rethrown here.
    template <typename F> auto transaction(F f) -> QCoro::Task<std::invoke_result_t<F&, SqlConnection&>>;
    // A live query: runs f when its first listener arrives, and again after every commit that changed a
    // table that f read (rows deleted or set to NULL by foreign keys included). Its first() is a plain
    // run of f, with no live query set up and torn down around it, and may be awaited on any thread. The
    // listeners of one stream share its runs; one that joins later first hears the latest value or error.
    // Values and errors (a row that cannot be read, say) are delivered on this object's thread; nothing is
    // delivered for a transaction that rolled back. After the last listener leaves, the next one starts
    // a new run.
    template <typename F> auto watch(F f) -> Stream<std::invoke_result_t<F&, SqlConnection&>>;

    // Opens the file now (bringing its schema up to date) instead of at the first statement; fails as
    // that open would. Opening an open database does nothing.
    QCoro::Task<void> open();

    // Closes the connection after the statements already asked for, and ends every live query.
    // Safe to call twice; statements asked for afterwards fail with DatabaseClosedError.
    QCoro::Task<void> close();
    // The same without waiting: for owners that let go of the database right away (a provider's
    // disposal), so no coroutine is left waiting for a reply that cannot come.
    void closeSoon() { startClose(); }
    bool isClosed() const;

    // How many commits so far changed a table. Any thread. A value read through this database after this
    // call is still what it holds while unchangedSince(serial, the tables it read) is true.
    quint64 changeSerial() const;
    // Whether no commit counted after `serial` changed one of `tables`. Any thread, cheap. A commit is
    // counted before the statement that made it resumes its caller, and before its live queries hear of it.
    bool unchangedSince(quint64 serial, const QSet<QString>& tables) const;

    // The worker thread, for checks in tests.
    QThread* workerThread() const;

    // Stops the worker of every database still alive after the statements already asked for, and waits for
    // each to end; they take no more statements (DatabaseClosedError). Runs by itself as the application
    // object goes: a database that something never let go of (a coroutine whose reply never came) would
    // otherwise keep working while the process takes down its static data, and a write asked for just
    // before quitting would be cut off.
    static void stopEveryWorker();
    // Whether a statement is queued or running on any database's worker. Its reply is posted before it
    // stops counting, so a loop turned until this is false, and then once more, has handed every reply on.
    static bool workInFlight();

protected:
    // Lets the statements already asked for finish, closes the file and stops the worker. The
    // destructor does it; a derived database whose members the queued work uses calls it first.
    void shutdown();

private:
    struct Core;
    struct LiveQuery;
    struct Registry;
    using LiveRun = std::function<std::function<void()>(SqlConnection&)>;

    // Runs f on core's worker and resumes with its result: the statement travels in this coroutine's
    // frame, the worker runs it there and posts one reply that resumes the frame on the asking thread.
    template <typename F>
    static auto call(Core* core, F f) -> QCoro::Task<std::invoke_result_t<F&, SqlConnection&>>;
    // The core, when this thread may wait for it; throws when it may not (closed, or its own worker).
    static Core* reserve(Core* core);
    static void dispatch(Core* core, detail::WorkerCall& work);
    struct Hop;
    engine::Completion<bool> startClose();
    static std::function<void()> attachLiveQuery(const std::weak_ptr<Core>& core, LiveRun run,
                                                 std::function<void(std::exception_ptr)> fail,
                                                 std::function<void()> end);
    // Runs fn on the database's own thread, after what is already queued there.
    static void postToHome(const std::weak_ptr<Core>& core, std::function<void()> fn);

    std::shared_ptr<Core> core_;
};

// Suspends the caller until the worker has run the call and its reply has come back.
struct SqlDatabase::Hop {
    Core* core;
    detail::WorkerCall& work;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) {
        work.waiter = waiter;
        dispatch(core, work);
    }
    void await_resume() const {
        if (work.error) std::rethrow_exception(work.error);
    }
};

template <typename F>
auto SqlDatabase::call(Core* core, F f) -> QCoro::Task<std::invoke_result_t<F&, SqlConnection&>> {
    using R = std::invoke_result_t<F&, SqlConnection&>;
    Core* const target = reserve(core);
    // Named, not made inside the co_await: GCC 12 mishandles temporaries there.
    detail::WorkerCallOf<F, R> work(std::move(f));
    Hop hop{target, work};
    co_await hop;
    if constexpr (std::is_void_v<R>)
        co_return;
    else
        co_return std::move(*work.result);
}

template <typename F> auto SqlDatabase::run(F f) -> QCoro::Task<std::invoke_result_t<F&, SqlConnection&>> {
    return call(core_.get(), std::move(f));
}

template <typename F>
auto SqlDatabase::transaction(F f) -> QCoro::Task<std::invoke_result_t<F&, SqlConnection&>> {
    return run([f = std::move(f)](SqlConnection& c) mutable { return c.transaction(f); });
}

template <typename F> auto SqlDatabase::watch(F f) -> Stream<std::invoke_result_t<F&, SqlConnection&>> {
    using T = std::invoke_result_t<F&, SqlConnection&>;
    // The listeners of one stream share one live query: it runs once per change whatever their
    // number, and a listener that joins later starts from the latest outcome.
    struct Shared {
        std::vector<std::shared_ptr<StreamSink<T>>> sinks;
        std::shared_ptr<const T> latest;
        std::exception_ptr latestError;
        std::function<void()> detach;
    };
    auto query = std::make_shared<F>(std::move(f));
    auto state = std::make_shared<Shared>();
    std::weak_ptr<Core> core = core_;
    auto once = [core, query]() -> QCoro::Task<T> {
        const auto owner = core.lock();
        return call(owner.get(), [query](SqlConnection& c) { return (*query)(c); });
    };
    return Stream<T>(
        [core, query, state](std::shared_ptr<StreamSink<T>> sink) -> std::function<void()> {
            std::weak_ptr<Shared> weak = state;
            state->sinks.push_back(sink);
            if (state->sinks.size() == 1) {
                state->detach = attachLiveQuery(
                    core,
                    [query, weak](SqlConnection& c) -> std::function<void()> {
                        auto value = std::make_shared<const T>((*query)(c));
                        return [weak, value] {
                            const auto s = weak.lock();
                            if (!s) return;
                            s->latest = value;
                            s->latestError = nullptr;
                            for (const auto& each : std::vector(s->sinks))
                                each->addShared(value);
                        };
                    },
                    [weak](std::exception_ptr error) {
                        const auto s = weak.lock();
                        if (!s) return;
                        s->latest = nullptr;
                        s->latestError = error;
                        for (const auto& each : std::vector(s->sinks))
                            each->addError(error);
                    },
                    [weak] {
                        const auto s = weak.lock();
                        if (!s) return;
                        s->latest = nullptr;
                        s->latestError = nullptr;
                        for (const auto& each : std::exchange(s->sinks, {}))
                            each->close();
                    });
            } else if (state->latest || state->latestError) {
                // Delivered later, as a first run would be; skipped if a newer outcome reached the sink
                // first.
                postToHome(core, [weak, sink, value = state->latest, error = state->latestError] {
                    const auto s = weak.lock();
                    if (!s || s->latest != value || s->latestError != error) return;
                    if (value)
                        sink->addShared(value);
                    else
                        sink->addError(error);
                });
            }
            // Each listener keeps the shared state alive, so the stream handle may go away while they listen.
            return [state, sink] {
                const auto& s = state;
                const auto before = s->sinks.size();
                std::erase(s->sinks, sink);
                if (before == s->sinks.size() || !s->sinks.empty()) return;
                s->latest = nullptr;
                s->latestError = nullptr;
                if (const auto detach = std::exchange(s->detach, {})) detach();
            };
        },
        std::move(once));
}

} // namespace orvel
