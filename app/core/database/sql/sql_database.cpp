#include "app/core/database/sql/sql_database.h"

#include "app/core/database/database_log.h"
#include "app/core/database/sql/connection_settings.h"
#include "engine/completion.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHash>
#include <QObject>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QThreadStorage>
#include <atomic>
#include <deque>
#include <mutex>
#include <stdexcept>

namespace orvel {

struct SqlDatabase::LiveQuery {
    LiveRun run;
    std::function<void(std::exception_ptr)> fail;
    std::function<void()> end;
    QSet<QString> tables; // read by the latest run
    bool inFlight = false;
    bool active = true;
};

struct SqlDatabase::Core {
    explicit Core(Options o) : options(std::move(o)) {}

    Options options;
    std::unique_ptr<QThread> thread;
    std::unique_ptr<QObject> home; // lives on the thread that created the database
    std::atomic<quint64> issued{0};

    // The worker's queue. It takes everything queued at each turn, and is woken only when it sleeps: a
    // statement asked for while it works costs no wake-up, and no event loop runs between statements.
    // A semaphore wakes it rather than a condition variable, whose waiter takes the mutex back after
    // waking, and so makes its own release of it a second system call.
    std::mutex queueMutex;
    QSemaphore wakeWorker;
    std::deque<std::function<void()>> queue;
    bool workerSleeps = false;
    bool stopping = false; // set by the last job; the worker ends once it has run
    bool workerEnded = false;

    // Worker side.
    SqlConnection connection;
    std::exception_ptr openError;
    quint64 openErrorCovers = 0; // the failed open also fails every job issued up to this one
    bool closedOnWorker = false;

    // Changes counted for readers on any thread: written on the worker only.
    mutable std::mutex changesMutex;
    quint64 changeSerial = 0;
    QHash<QString, quint64> lastChanged; // table -> the serial of the last commit that changed it

    // Home side.
    std::atomic<bool> closed{false}; // read by callers on any thread
    std::vector<std::shared_ptr<LiveQuery>> live;

    void post(std::function<void()> fn) {
        bool wake = false;
        {
            const std::scoped_lock lock(queueMutex);
            // Nothing runs any more (stopped as the application went): dropped, not left counted.
            if (workerEnded) return;
            queue.push_back(std::move(fn));
            jobsInFlight().fetch_add(1, std::memory_order_relaxed);
            wake = std::exchange(workerSleeps, false);
        }
        if (wake) wakeWorker.release();
    }

    void work() {
        std::deque<std::function<void()>> batch;
        bool workedSinceRelease = false;
        std::unique_lock lock(queueMutex);
        for (;;) {
            if (queue.empty()) {
                if (stopping) {
                    workerEnded = true;
                    return;
                }
                workerSleeps = true;
                lock.unlock();
                // The one who queued the next statement cleared workerSleeps and released once. A spell
                // without statements after some work: what the reads made resident goes back.
                bool woken = true;
                if (workedSinceRelease)
                    woken = wakeWorker.tryAcquire(
                        1, int(std::chrono::milliseconds(idleBeforeMemoryRelease).count()));
                else
                    wakeWorker.acquire();
                if (!woken) releaseConnectionMemory(connection.handle());
                lock.lock();
                if (!woken) {
                    workedSinceRelease = false;
                    // A statement queued as the wait ran out has cleared workerSleeps and released (or is
                    // about to): take that release, or the next sleep would end at once for nothing.
                    if (!std::exchange(workerSleeps, false)) {
                        lock.unlock();
                        wakeWorker.acquire();
                        lock.lock();
                    }
                }
                continue;
            }
            workedSinceRelease = true;
            batch.swap(queue);
            lock.unlock();
            for (auto& job : batch) {
                std::exchange(job, {})();
                jobsInFlight().fetch_sub(1, std::memory_order_release);
            }
            batch.clear();
            lock.lock();
        }
    }

    // Statements queued or running on every worker of the process.
    static std::atomic<qint64>& jobsInFlight() {
        static std::atomic<qint64> count{0};
        return count;
    }

    // Closes the file after every job already queued, and ends the worker.
    void postStop() {
        post([this] {
            connection.close();
            closedOnWorker = true;
            const std::scoped_lock lock(queueMutex);
            stopping = true;
        });
    }

    void ensureOpen(quint64 seq) {
        if (closedOnWorker) throw DatabaseClosedError();
        if (connection.isOpen()) return;
        if (openError && seq <= openErrorCovers) std::rethrow_exception(openError);
        try {
            const QString folder = options.directory ? options.directory() : QString();
            if (folder.isEmpty())
                throw DatabaseError(QStringLiteral("The folder for the database could not be found."));
            connection.open(QDir(folder).filePath(options.fileName));
            if (options.onOpen) options.onOpen(connection);
            connection.takeCommittedChanges();
            openError = nullptr;
        } catch (...) {
            connection.close();
            openError = std::current_exception();
            openErrorCovers = issued.load();
            throw;
        }
    }

    std::exception_ptr runJob(quint64 seq, const std::function<void()>& body) {
        std::exception_ptr error;
        try {
            ensureOpen(seq);
            body();
        } catch (...) {
            error = std::current_exception();
        }
        if (connection.isOpen() && connection.rollbackOpenTransaction() && !error)
            error = std::make_exception_ptr(
                DatabaseError(QStringLiteral("The work left a transaction open, so it was rolled back.")));
        publishChanges();
        return error;
    }

    // Tells the home thread which tables the commits of the job just run changed. Posted before the
    // job's own reply, so a live query re-runs before its writer resumes.
    void publishChanges() {
        QSet<QString> changed = connection.takeCommittedChanges();
        if (changed.isEmpty()) return;
        {
            const std::lock_guard lock(changesMutex);
            ++changeSerial;
            for (const QString& table : changed)
                lastChanged.insert(table, changeSerial);
        }
        QMetaObject::invokeMethod(
            home.get(), [this, changed] { onChanged(changed); }, Qt::QueuedConnection);
    }

    void onChanged(const QSet<QString>& changed) {
        const auto queries = live;
        // A query in flight already sees these changes: they were committed before it ran.
        for (const auto& q : queries)
            if (q->active && !q->inFlight && q->tables.intersects(changed)) startRun(q);
    }

    void startRun(const std::shared_ptr<LiveQuery>& q) {
        q->inFlight = true;
        const quint64 seq = ++issued;
        post([this, q, seq] {
            std::function<void()> deliver;
            QSet<QString> tables;
            const std::exception_ptr error = runJob(seq, [&] {
                connection.beginReadTracking();
                try {
                    deliver = q->run(connection);
                } catch (...) {
                    tables = connection.endReadTracking();
                    throw;
                }
                tables = connection.endReadTracking();
            });
            QMetaObject::invokeMethod(
                home.get(),
                [q, deliver, error, tables] {
                    q->inFlight = false;
                    if (error)
                        q->tables.unite(tables);
                    else
                        q->tables = tables;
                    if (!q->active) return;
                    if (error)
                        q->fail(error);
                    else
                        deliver();
                },
                Qt::QueuedConnection);
        });
    }

    void endLiveQueries() {
        const auto queries = std::exchange(live, {});
        for (const auto& q : queries) {
            if (!q->active) continue;
            q->active = false;
            if (q->end) q->end();
        }
    }
};

// Every database alive, so that the workers can be stopped before the process takes down its static data.
// Never destroyed, as a database may go during that teardown too.
struct SqlDatabase::Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<Core>> cores;
    bool stopRegistered = false;

    static Registry& instance() {
        static auto* registry = new Registry;
        return *registry;
    }

    void add(const std::shared_ptr<Core>& core) {
        const std::scoped_lock lock(mutex);
        cores.push_back(core);
        // Post routines run once per application object: a later one registers again.
        if (!std::exchange(stopRegistered, true))
            qAddPostRoutine([] {
                {
                    const std::scoped_lock lock(instance().mutex);
                    instance().stopRegistered = false;
                }
                stopEveryWorker();
            });
    }

    void remove(const Core* core) {
        const std::scoped_lock lock(mutex);
        std::erase_if(cores, [core](const std::weak_ptr<Core>& each) {
            const auto alive = each.lock();
            return !alive || alive.get() == core;
        });
    }

    std::vector<std::shared_ptr<Core>> alive() {
        const std::scoped_lock lock(mutex);
        std::vector<std::shared_ptr<Core>> result;
        for (const auto& each : cores)
            if (auto core = each.lock()) result.push_back(std::move(core));
        return result;
    }
};

namespace {
// Where a reply resumes its coroutine: the application object on the main thread (it outlives any
// database), or on any other thread with an event loop an object of that thread's own, made at its first
// statement and deleted as the thread ends. (One made per reply would cost each a second posted event to
// delete it.)
QObject* replyContext() {
    if (auto* app = QCoreApplication::instance(); app && app->thread() == QThread::currentThread())
        return app;
    // Never destroyed: a thread may end while the process takes down its static data.
    static auto* perThread = new QThreadStorage<QObject*>;
    if (!perThread->hasLocalData()) perThread->setLocalData(new QObject);
    return perThread->localData();
}

} // namespace

SqlDatabase::SqlDatabase(Options options) : core_(std::make_shared<Core>(std::move(options))) {
    if (core_->options.fileName.isEmpty()) core_->options.fileName = QStringLiteral("database.sqlite");
    core_->home = std::make_unique<QObject>();
    Core* core = core_.get();
    core_->thread.reset(QThread::create([core] { core->work(); }));
    core_->thread->setObjectName(QStringLiteral("database"));
    core_->thread->start();
    Registry::instance().add(core_);
}

SqlDatabase::~SqlDatabase() {
    Registry::instance().remove(core_.get());
    shutdown();
}

void SqlDatabase::stopEveryWorker() {
    // Each core is held while its worker is waited for, should its database go meanwhile.
    const auto cores = Registry::instance().alive();
    for (const auto& core : cores) {
        core->closed = true;
        core->postStop();
    }
    // A statement that never ends (a bug) must not keep the process from ending.
    const QDeadlineTimer deadline(std::chrono::seconds(30));
    for (const auto& core : cores)
        if (!core->thread->wait(deadline))
            qCWarning(lcDatabase) << "A database statement was still running when the application ended.";
}

bool SqlDatabase::workInFlight() {
    return Core::jobsInFlight().load(std::memory_order_acquire) > 0;
}

void SqlDatabase::shutdown() {
    Core* core = core_.get();
    if (!core->home) return;
    core->closed = true;
    core->endLiveQueries();
    // Statements already asked for still run: the worker stops after them.
    core->postStop();
    core->thread->wait();
    core->home.reset();
}

bool SqlDatabase::isClosed() const {
    return core_->closed;
}

quint64 SqlDatabase::changeSerial() const {
    const std::lock_guard lock(core_->changesMutex);
    return core_->changeSerial;
}

bool SqlDatabase::unchangedSince(quint64 serial, const QSet<QString>& tables) const {
    const std::lock_guard lock(core_->changesMutex);
    if (core_->changeSerial == serial) return true;
    for (const QString& table : tables)
        if (core_->lastChanged.value(table) > serial) return false;
    return true;
}

QThread* SqlDatabase::workerThread() const {
    return core_->thread.get();
}

SqlDatabase::Core* SqlDatabase::reserve(Core* core) {
    if (core && QThread::currentThread() == core->thread.get())
        throw std::logic_error("Database work cannot wait for the database on its own worker; use the "
                               "SqlConnection it was given.");
    if (!core || core->closed) throw DatabaseClosedError();
    return core;
}

// The worker finishes every job before the database lets go of its core, so a plain pointer will do
// while waiting: holding the core would keep it past the database's own life.
void SqlDatabase::dispatch(Core* core, detail::WorkerCall& work) {
    work.replyTo = replyContext();
    work.seq = ++core->issued;
    core->post([core, call = &work] {
        call->error = core->runJob(call->seq, [&] { call->invoke(*call, core->connection); });
        // Once the reply is posted the frame may go at any moment: nothing of it is touched after.
        QMetaObject::invokeMethod(
            call->replyTo, [call] { call->waiter.resume(); }, Qt::QueuedConnection);
    });
}

engine::Completion<bool> SqlDatabase::startClose() {
    engine::Completion<bool> done;
    if (core_->closed) {
        done.resolve(true);
        return done;
    }
    Core* core = core_.get();
    core->closed = true;
    core->endLiveQueries();
    QObject* const context = replyContext();
    core->post([core, done, context] {
        core->connection.close();
        core->closedOnWorker = true;
        QMetaObject::invokeMethod(
            context, [done]() mutable { done.resolve(true); }, Qt::QueuedConnection);
    });
    return done;
}

QCoro::Task<void> SqlDatabase::open() {
    // Every job opens the file first; an empty one does nothing else.
    return run([](SqlConnection&) {});
}

QCoro::Task<void> SqlDatabase::close() {
    const engine::Completion<bool> done = startClose();
    co_await done;
}

void SqlDatabase::postToHome(const std::weak_ptr<Core>& weak, std::function<void()> fn) {
    const auto core = weak.lock();
    if (!core || !core->home) return;
    QMetaObject::invokeMethod(core->home.get(), std::move(fn), Qt::QueuedConnection);
}

std::function<void()> SqlDatabase::attachLiveQuery(const std::weak_ptr<Core>& weak, LiveRun run,
                                                   std::function<void(std::exception_ptr)> fail,
                                                   std::function<void()> end) {
    auto core = weak.lock();
    if (!core || core->closed) {
        if (end) end();
        return {};
    }
    Q_ASSERT_X(QThread::currentThread() == core->home->thread(), "SqlDatabase::watch",
               "live queries are listened to on the database's own thread");
    auto q = std::make_shared<LiveQuery>();
    q->run = std::move(run);
    q->fail = std::move(fail);
    q->end = std::move(end);
    core->live.push_back(q);
    core->startRun(q);
    return [weak, q] {
        q->active = false;
        if (auto core = weak.lock()) std::erase(core->live, q);
    };
}

} // namespace orvel
