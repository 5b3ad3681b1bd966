#pragma once

#include "host/meeting_transcription/transcriber.h"
#include "host/service/channel_service.h"

#include <memory>

namespace orvel::host {

// The "meeting_transcription" channel's host end, over this machine's transcriber.
class MeetingTranscriptionService final : public ChannelService {
public:
    MeetingTranscriptionService(const ServiceContext& context, std::shared_ptr<Transcriber> transcriber);
    ~MeetingTranscriptionService() override;

private:
    // Shared with the answers in flight, which may end after the service.
    std::shared_ptr<Transcriber> transcriber_;
};

} // namespace orvel::host
