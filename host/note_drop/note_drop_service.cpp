#include "host/note_drop/note_drop_service.h"

#include "engine/protocol/note_drop.h"
#include "engine/protocol/payload.h"
#include "host/note_drop/dropped_items.h"

namespace orvel::host {

namespace {
Q_LOGGING_CATEGORY(lcNoteDrop, "orvel.note_drop", QtInfoMsg)
} // namespace

namespace note_drop_contract = protocol::note_drop;
using engine::ChannelValue;

NoteDropService::NoteDropService(const ServiceContext& context)
    : ChannelService(context.messenger, note_drop_contract::channelName(), lcNoteDrop()) {
    answer(note_drop_contract::setActive, [state = state_](const ChannelValue& active) {
        state->active = protocol::isTrue(active);
        if (!state->active) state->libraryAccepts = false;
        qCDebug(lcNoteDrop) << "Drops into notes" << (state->active ? "welcome" : "off");
        return ChannelValue();
    });
}

bool NoteDropService::dragOver(QStringView event, QPointF position) {
    if (!state_->active) return false;
    std::weak_ptr<State> weak = state_;
    call(event, note_drop_contract::encodePoint(position), [weak](const engine::MethodReply& reply) {
        // Anything but a plain yes, an error or no handler included, refuses the point.
        if (const auto state = weak.lock())
            state->libraryAccepts =
                reply.kind == engine::MethodReply::Kind::Success && protocol::isTrue(reply.value);
    });
    return state_->libraryAccepts;
}

void NoteDropService::dragLeft() {
    state_->libraryAccepts = false;
    if (state_->active) send(note_drop_contract::exited);
}

bool NoteDropService::drop(const QMimeData& data, QPointF position) {
    // The drag is over: the next one starts from a refusal until the library answers it.
    state_->libraryAccepts = false;
    if (!state_->active) return false;
    engine::ChannelList items = droppedItems(data);
    if (items.empty()) return false;
    qCDebug(lcNoteDrop) << "Dropping" << items.size() << "items at" << position;
    send(note_drop_contract::drop, note_drop_contract::encodeDrop(position, std::move(items)));
    return true;
}

} // namespace orvel::host
