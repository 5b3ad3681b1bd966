#pragma once

#include "app/core/database/sql/sql_database.h"
#include "app/core/json/ordered_json.h"

#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel {

// The answers of a read tool kept between calls while what they were read from is unchanged. Agents ask
// the same thing over and over (today's tasks, a project's tasks), each answer reads and writes out
// hundreds of rows, and the database says which tables a commit changed: so an answer is kept under a
// key (the call's arguments and whatever else it depends on, such as the local day) with the tables it
// read, and served again until a commit changes one of them. A commit is counted before its writer
// resumes, so a call made after any write has finished (through the app's screens, the agent's own
// write tools, a sync) never gets an answer read before it.
//
// Calls for a key whose read is under way on the same thread wait for that read instead of starting
// another, unless one of its tables changed since it was asked for. A failed read is not kept: every
// call waiting on it fails with it. Safe to use from any number of threads.
class McpAnswerCache {
public:
    // Keeps at most `capacity` answers, and answers whose JSON text together stays within `budgetBytes`
    // (a larger one is served but not kept); past either, the least recently served go first.
    explicit McpAnswerCache(std::shared_ptr<const SqlDatabase> database, int capacity = 32,
                            qsizetype budgetBytes = 8 * 1024 * 1024);
    ~McpAnswerCache();
    McpAnswerCache(const McpAnswerCache&) = delete;
    McpAnswerCache& operator=(const McpAnswerCache&) = delete;

    // The answer kept under `key` if none of `tables` changed since it was read; otherwise the one `read`
    // gives, kept written (OrderedJson::written) for the next call. `tables` must name every table the
    // read reads.
    QCoro::Task<OrderedJson> answer(QString key, QSet<QString> tables,
                                    std::function<QCoro::Task<OrderedJson>()> read) const;

    // Answers kept now (for tests).
    int size() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace orvel
