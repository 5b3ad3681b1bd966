#pragma once

#include "host/transcription/audio_capture.h"

#include <memory>

namespace orvel::host {

// The default input device through Qt Multimedia, in its preferred format, read on a capture thread of its
// own and cut into buffers of 4096 frames. Without an input device its format is unknown.
std::unique_ptr<AudioSource> defaultMicrophone();

} // namespace orvel::host
