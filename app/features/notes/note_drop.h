#pragma once

#include "app/core/notes/note_editing.h"
#include "app/features/notes/note_image_store.h"
#include "engine/binary_messenger.h"
#include "engine/channel_value.h"
#include "engine/method_channel.h"

#include <QByteArray>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>

namespace orvel {

// What one dropped item becomes in a note.
struct DroppedImageFile {
    QString path;
    bool operator==(const DroppedImageFile&) const = default;
};
struct DroppedImageBytes {
    QByteArray bytes;
    QString extension;
    bool operator==(const DroppedImageBytes&) const = default;
};
struct DroppedLink {
    QString url;
    std::optional<QString> name;
    bool operator==(const DroppedLink&) const = default;
};
using NoteDropPayload = std::variant<DroppedImageFile, DroppedImageBytes, DroppedLink>;

// One item map of a native drop: a "file" with an image extension (".png", ".jpg", ".jpeg", ".gif",
// ".webp", ".heic", ".bmp", ".tiff", any case), non-empty "imageBytes" with an extension, or a "url" whose
// scheme is http, https or mailto. Anything else is none.
std::optional<NoteDropPayload> resolveDroppedItem(const engine::ChannelValue& item);

// Inserts the payload at the selection, the caret ending behind it, so the items of one drop land in
// order: an image is stored first (importImage or importImageBytes) and inserted as an image embed; a
// link becomes its trimmed name (or the URL) linked to the URL, followed by a space. Store errors reach
// the caller; a controller destroyed while the image is stored is left alone.
QCoro::Task<void> applyNoteDrop(NoteEditingController& controller, NoteDropPayload payload,
                                std::shared_ptr<const NoteImageStore> store);

// The library's end of the "note_drop" channel for one open note: it tells the native side that drops
// are welcome ("setActive"), answers whether a dragged point is over the note's body and hands what is
// dropped there to the editor. One region is active in the process at a time: a newer region takes the
// channel over, and disposing an older one leaves the newer one alone. The overlay shown while hovering
// is drawn by the view from `hovering`.
class NoteDropRegion : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hovering READ isHovering NOTIFY hoveringChanged)

public:
    using DropCallback = std::function<QCoro::Task<void>(NoteDropPayload)>;

    NoteDropRegion(engine::BinaryMessenger& messenger, DropCallback onDrop, QObject* parent = nullptr);
    ~NoteDropRegion() override;

    bool isHovering() const { return hovering_; }

    // Where the body lies, in window coordinates (y from the top), as whoever shows it lays it out.
    Q_INVOKABLE void setWindowRect(const QRectF& rect);
    // The body is not laid out (hidden, or not yet shown): no point is over it.
    Q_INVOKABLE void clearWindowRect();
    bool contains(const QPointF& windowPoint) const;

    // Steps down: when still the active region, stops answering and tells the native side.
    void dispose();

    // The region answering the channel now, if any.
    static NoteDropRegion* active();

signals:
    void hoveringChanged();

private:
    static QCoro::Task<engine::ChannelValue> handle(QPointer<NoteDropRegion> region, engine::MethodCall call);
    void setHovering(bool hovering);

    engine::MethodChannel channel_;
    DropCallback onDrop_;
    std::optional<QRectF> windowRect_;
    bool hovering_ = false;
    bool disposed_ = false;
};

} // namespace orvel
