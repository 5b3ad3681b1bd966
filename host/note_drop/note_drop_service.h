#pragma once

#include "host/service/channel_service.h"

#include <QPointF>
#include <QStringView>
#include <memory>

class QMimeData;

namespace orvel::host {

// The "note_drop" channel's host end. The library says with "setActive" whether a note takes drops; while
// it does, the main window hands every drag over it here. Drags are answered at once from the library's
// reply to an earlier position (the kept answer), never by waiting on a reply mid-drag, so the copy cursor
// follows the library one update late.
class NoteDropService final : public ChannelService {
public:
    explicit NoteDropService(const ServiceContext& context);

    bool isActive() const { return state_->active; }
    // The library's latest answer to a position: the dragged point is over a note's body.
    bool libraryAccepts() const { return state_->libraryAccepts; }

    // A drag came in ("entered") or moved ("moved") to a point of the window (logical pixels, y from the
    // top). While active, asks the library about that point; answers whether to offer a copy now.
    bool dragOver(QStringView event, QPointF position);
    // The drag left the window: the kept answer resets, and the library hears it while active.
    void dragLeft();
    // Sends what can be read from the drop without waiting for the library; false when inactive or when
    // nothing in the drag can go into a note.
    bool drop(const QMimeData& data, QPointF position);

private:
    // Shared with the replies in flight, which may arrive after the service is gone.
    struct State {
        bool active = false;
        bool libraryAccepts = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace orvel::host
