#include "host/transcription/audio_capture.h"

#include <utility>

namespace orvel::host {

void CaptureQueue::append(PcmBuffer buffer) {
    const std::lock_guard lock(mutex_);
    buffers_.push_back(std::move(buffer));
}

std::deque<PcmBuffer> CaptureQueue::takeAll() {
    const std::lock_guard lock(mutex_);
    return std::exchange(buffers_, {});
}

} // namespace orvel::host
