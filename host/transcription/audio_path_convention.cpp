#include "host/transcription/audio_path_convention.h"

namespace orvel::host::AudioPathConvention {

QString systemAudioPath(const QString& micPath) {
    const qsizetype nameStart = micPath.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = micPath.lastIndexOf(QLatin1Char('.'));
    // A dot that opens the name (".caf") or ends it ("abc.") marks no extension.
    const bool hasExtension = dot > nameStart && dot < micPath.size() - 1;
    if (!hasExtension) return micPath + QStringLiteral("-system");
    return micPath.left(dot) + QStringLiteral("-system") + micPath.mid(dot);
}

} // namespace orvel::host::AudioPathConvention
