#include "host/transcription/audio_capture.h"

#include <QPointer>

namespace orvel::host {

CaptureQueue::CaptureQueue(std::function<void()> onArrival)
    : onArrival_(std::move(onArrival)), receiver_(std::make_unique<QObject>()) {}

CaptureQueue::~CaptureQueue() = default;

void CaptureQueue::append(PcmBuffer buffer) {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->buffers.push_back(std::move(buffer));
        if (shared_->wakePending) return;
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
    return std::exchange(shared_->buffers, {});
}

} // namespace orvel::host
