#include "host/transcription/audio_capture.h"

#include <QPointer>
#include <cmath>

namespace orvel::host {

CaptureQueue::CaptureQueue(std::function<void()> onArrival, std::chrono::milliseconds wakeAfter)
    : onArrival_(std::move(onArrival)), wakeAfterMicroseconds_(std::chrono::microseconds(wakeAfter).count()),
      receiver_(std::make_unique<QObject>()) {}

CaptureQueue::~CaptureQueue() = default;

void CaptureQueue::append(PcmBuffer buffer) {
    {
        const std::lock_guard lock(shared_->mutex);
        if (buffer.format.sampleRate > 0)
            shared_->waitingMicroseconds +=
                std::llround(double(buffer.frames()) * 1e6 / buffer.format.sampleRate);
        shared_->buffers.push_back(std::move(buffer));
        if (shared_->wakePending || shared_->waitingMicroseconds < wakeAfterMicroseconds_) return;
        shared_->wakePending = true;
    }
    // A wake posted to a receiver that is gone by then is dropped by Qt.
    QMetaObject::invokeMethod(
        receiver_.get(),
        [this] {
            {
                const std::lock_guard lock(shared_->mutex);
                shared_->wakePending = false;
            }
            if (onArrival_) onArrival_();
        },
        Qt::QueuedConnection);
}

std::deque<PcmBuffer> CaptureQueue::takeAll() {
    const std::lock_guard lock(shared_->mutex);
    shared_->waitingMicroseconds = 0;
    return std::exchange(shared_->buffers, {});
}

} // namespace orvel::host
