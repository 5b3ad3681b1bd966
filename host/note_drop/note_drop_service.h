#pragma once

#include "host/service/channel_service.h"

namespace orvel::host {

// The "note_drop" channel's host end: whether a note is open to drops. The main window forwards drags
// only while it is.
class NoteDropService final : public ChannelService {
public:
    explicit NoteDropService(const ServiceContext& context);

    bool isActive() const { return active_; }

private:
    bool active_ = false;
};

} // namespace orvel::host
