#pragma once

#include <QDateTime>
#include <QString>

// Code that answers many calls a second with the local day in them (the agent server's kept answers)
// needs the day and the UTC offset of "now" on every call. Each local-time conversion costs a time-zone
// lookup, and with TZ unset (the usual desktop case) glibc checks /etc/localtime on every one. Days and
// offsets change only on a whole minute, so they are worked out once per UTC minute on each thread: a new
// day or a daylight-saving change is seen at its first minute, and a change of the system's zone within a
// minute.

namespace orvel {

struct LocalMinute {
    // The local day the minute falls in, as localDayOf gives it, and the same in milliseconds.
    QDateTime day;
    qint64 dayMSecs = 0;
    // Local time's offset from UTC during the minute.
    int offsetSeconds = 0;
    // The TZ variable the values were worked out under (empty when it is unset).
    QString zone;
};

// The local day and UTC offset of the minute an instant (milliseconds since the epoch) falls in. Worked out
// again when the minute or the TZ variable changes.
LocalMinute localMinuteAt(qint64 msecsSinceEpoch);

} // namespace orvel
