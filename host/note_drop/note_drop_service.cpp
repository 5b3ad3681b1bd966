#include "host/note_drop/note_drop_service.h"

#include "engine/protocol/note_drop.h"
#include "engine/protocol/payload.h"

namespace orvel::host {

namespace {
Q_LOGGING_CATEGORY(lcNoteDrop, "orvel.note_drop", QtInfoMsg)
} // namespace

namespace contract = protocol::note_drop;
using engine::ChannelValue;

NoteDropService::NoteDropService(const ServiceContext& context)
    : ChannelService(context.messenger, contract::channelName(), lcNoteDrop()) {
    answer(contract::setActive, [this](const ChannelValue& active) {
        active_ = protocol::isTrue(active);
        qCDebug(lcNoteDrop) << "Drops into notes" << (active_ ? "welcome" : "off");
        return ChannelValue();
    });
}

} // namespace orvel::host
