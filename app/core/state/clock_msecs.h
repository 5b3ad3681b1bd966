#pragma once

#include <QtGlobal>

// Code that reads the time on every request (the agent server) wants the instant as a number. The system
// clock's now() is a local date-time, and each local-time conversion costs a time-zone lookup (with TZ
// unset, glibc checks /etc/localtime on every one); the system clock's number needs none.

namespace orvel {

// clockNow().toMSecsSinceEpoch(), read without a time-zone lookup under the system clock.
qint64 clockNowMSecs();

} // namespace orvel
