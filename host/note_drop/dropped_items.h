#pragma once

#include "engine/channel_value.h"

class QMimeData;

namespace orvel::host {

// The items of a drop over a note, read from what the drag carries, stopping at the first kind found:
// local files (one "file" item each, in order); else PNG, else TIFF data (one "imageBytes" item); else the
// first URL (one "url" item, named by the title a browser puts beside it). Nothing readable gives an empty
// list.
engine::ChannelList droppedItems(const QMimeData& data);

} // namespace orvel::host
