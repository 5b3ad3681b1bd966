#pragma once

#include <QDateTime>
#include <QString>

namespace orvel {

// When an article was saved, as a row shows it: "Just now", "5m ago", "3h ago", "Yesterday", "4d ago",
// then the date. Days count local calendar dates, so a change of clocks in between changes nothing.
QString articleSavedAgo(const QDateTime& savedAt, const QDateTime& now);

} // namespace orvel
