#pragma once

#include <QString>

namespace orvel::host::AudioPathConvention {

// The system-audio file that belongs to a microphone file: "-system" before the extension
// (/x/abc.caf → /x/abc-system.caf), or at the end of a name without one (/x/abc → /x/abc-system).
QString systemAudioPath(const QString& micPath);

} // namespace orvel::host::AudioPathConvention
