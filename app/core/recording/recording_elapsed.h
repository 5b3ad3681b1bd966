#pragma once

#include <QDateTime>
#include <QString>

namespace orvel {

// Whole time since the start, never negative: "05:09" under an hour, "1:02:03" from one hour on. The
// recording panel and the shell's indicator read the same clock the same way.
QString recordingElapsedText(const QDateTime& start, const QDateTime& now);

} // namespace orvel
