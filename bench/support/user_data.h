#pragma once

// A database as a real user's looks after a few years of use, built straight into the tables (no
// commands, no live queries): most tasks done long ago, a few thousand open ones scheduled around the
// day, a backlog, waiting tasks, recurring occurrences, time entries with one timer running, meetings
// with weekly series, and notes. The benchmarks build it once outside their timing; tests build a small
// one to check that reads stay right on data shaped like this.
#include "app/core/database/app_database.h"

#include <QDateTime>
#include <QStringList>
#include <vector>

namespace orvel::bench {

struct UserDataSize {
    int tasks = 100000;
    int timeEntries = 200000;
    int notes = 1000;
    int projects = 40;
    int meetings = 10000;
    int meetingSeries = 200; // weekly, each with two moved occurrences, counted in meetings
    int taskSeries = 50;
};

struct UserData {
    QStringList projectIds;       // "project-<i>"
    std::vector<QString> taskIds; // "task-<i>", in insertion order
    QString openTaskToday;        // a to-do scheduled on the day
    QString someNote;
};

// Fills the empty tables of `db` through `c` (inside the caller's transaction) around `day`, a local
// midnight: the same seed gives the same rows.
UserData generateUserData(SqlConnection& c, const AppDatabase& db, const QDateTime& day,
                          const UserDataSize& size = {}, unsigned seed = 7);

} // namespace orvel::bench
