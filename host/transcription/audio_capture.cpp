#include "host/transcription/audio_capture.h"

#include <cstring>
#include <utility>

namespace orvel::host {

void CaptureQueue::append(const AudioFormat& format, QByteArrayView samples) {
    QByteArray data;
    {
        const std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            data = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    // Outside the lock: the main thread may be taking the queue meanwhile.
    data.resize(samples.size());
    if (!samples.isEmpty()) std::memcpy(data.data(), samples.data(), size_t(samples.size()));
    const std::lock_guard lock(mutex_);
    buffers_.push_back({format, std::move(data)});
}

void CaptureQueue::takeAll(std::vector<PcmBuffer>& into) {
    into.clear();
    const std::lock_guard lock(mutex_);
    into.swap(buffers_);
}

void CaptureQueue::recycle(std::vector<PcmBuffer>& done) {
    {
        const std::lock_guard lock(mutex_);
        for (PcmBuffer& buffer : done) {
            if (spare_.size() >= maxSpare) break;
            if (!buffer.data.isDetached()) continue;
            spare_.push_back(std::move(buffer.data));
        }
    }
    done.clear();
}

} // namespace orvel::host
