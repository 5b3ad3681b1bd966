#include "app/features/notes/note_drop.h"

#include "app/core/platform/channel_calls.h"
#include "app/features/notes/note_embed_inserts.h"
#include "engine/protocol/note_drop.h"

#include <QUrl>
#include <utility>

namespace orvel {

using engine::ChannelValue;
namespace note_drop_contract = protocol::note_drop;

namespace {
const QStringList imageExtensions{".png", ".jpg", ".jpeg", ".gif", ".webp", ".heic", ".bmp", ".tiff"};
const QStringList linkSchemes{"http", "https", "mailto"};

NoteDropRegion*& activeSlot() {
    static NoteDropRegion* region = nullptr;
    return region;
}

bool isText(const ChannelValue& value) {
    return value.kind() == ChannelValue::Kind::String;
}
} // namespace

std::optional<NoteDropPayload> resolveDroppedItem(const ChannelValue& item) {
    if (item.kind() != ChannelValue::Kind::Map) return std::nullopt;
    const ChannelValue kind = item.value(u"kind");
    if (!isText(kind)) return std::nullopt;
    if (kind.toString() == note_drop_contract::fileKind) {
        const ChannelValue path = item.value(u"path");
        if (!isText(path)) return std::nullopt;
        const qsizetype dot = path.toString().lastIndexOf(u'.');
        if (dot < 0 || !imageExtensions.contains(path.toString().mid(dot).toLower())) return std::nullopt;
        return DroppedImageFile{path.toString()};
    }
    if (kind.toString() == note_drop_contract::imageBytesKind) {
        const ChannelValue bytes = item.value(u"bytes");
        const ChannelValue extension = item.value(u"extension");
        if (bytes.kind() != ChannelValue::Kind::Bytes || bytes.toBytes().isEmpty() || !isText(extension))
            return std::nullopt;
        return DroppedImageBytes{bytes.toBytes(), extension.toString()};
    }
    if (kind.toString() == note_drop_contract::urlKind) {
        const ChannelValue url = item.value(u"url");
        if (!isText(url)) return std::nullopt;
        const QUrl parsed(url.toString(), QUrl::StrictMode);
        if (!parsed.isValid() || !linkSchemes.contains(parsed.scheme().toLower())) return std::nullopt;
        const ChannelValue name = item.value(u"name");
        return DroppedLink{url.toString(),
                           isText(name) ? std::optional<QString>(name.toString()) : std::nullopt};
    }
    return std::nullopt;
}

QCoro::Task<void> applyNoteDrop(NoteEditingController& controller, NoteDropPayload payload,
                                std::shared_ptr<const NoteImageStore> store) {
    const std::weak_ptr<const void> alive = controller.lifetime();
    if (const auto* file = std::get_if<DroppedImageFile>(&payload)) {
        const QString path = co_await store->importImage(file->path);
        if (!alive.expired()) insertImageEmbed(controller, path);
        co_return;
    }
    if (const auto* image = std::get_if<DroppedImageBytes>(&payload)) {
        const QString path = co_await store->importImageBytes(image->bytes, image->extension);
        if (!alive.expired()) insertImageEmbed(controller, path);
        co_return;
    }
    const auto& link = std::get<DroppedLink>(payload);
    const QString name = link.name ? link.name->trimmed() : QString();
    const QString label = name.isEmpty() ? link.url : name;
    const NoteRange range = selectedRange(controller);
    NoteEditGroup group(controller);
    int at = range.index;
    if (range.length > 0) controller.replaceText(at, range.length, QString());
    // Text never joins a block embed's line: behind an image dropped just before, it starts a new line.
    const QString embed{QChar(noteObjectReplacement)};
    if (at > 0 && controller.textIn(at - 1, 1) == embed)
        controller.replaceText(at++, 0, QStringLiteral("\n"));
    if (controller.textIn(at, 1) == embed) controller.replaceText(at, 0, QStringLiteral("\n"));
    const int labelEnd = at + int(label.size());
    controller.replaceText(at, 0, label);
    controller.formatText(at, int(label.size()), QStringLiteral("link"), link.url);
    controller.replaceText(labelEnd, 0, QStringLiteral(" "));
    controller.setCaret(labelEnd + 1);
}

// ---- The region ---------------------------------------------------------------------------------------

NoteDropRegion::NoteDropRegion(engine::BinaryMessenger& messenger, DropCallback onDrop, QObject* parent)
    : QObject(parent), channel_(messenger, note_drop_contract::channelName()), onDrop_(std::move(onDrop)) {
    activeSlot() = this;
    QPointer<NoteDropRegion> self(this);
    channel_.setAsyncMethodCallHandler(
        [self](engine::MethodCall call) { return handle(self, std::move(call)); });
    // A host without the channel answers "not implemented", which changes nothing here.
    channel_.invokeMethod(note_drop_contract::setActive.toString(), true);
}

NoteDropRegion::~NoteDropRegion() {
    dispose();
}

NoteDropRegion* NoteDropRegion::active() {
    return activeSlot();
}

void NoteDropRegion::dispose() {
    if (std::exchange(disposed_, true)) return;
    if (activeSlot() != this) return;
    activeSlot() = nullptr;
    channel_.clearMethodCallHandler();
    channel_.invokeMethod(note_drop_contract::setActive.toString(), false);
}

void NoteDropRegion::setWindowRect(const QRectF& rect) {
    windowRect_ = rect;
}

void NoteDropRegion::clearWindowRect() {
    windowRect_.reset();
}

bool NoteDropRegion::contains(const QPointF& windowPoint) const {
    if (!windowRect_ || windowRect_->width() <= 0 || windowRect_->height() <= 0) return false;
    const QPointF local = windowPoint - windowRect_->topLeft();
    return local.x() >= 0 && local.x() < windowRect_->width() && local.y() >= 0 &&
           local.y() < windowRect_->height();
}

void NoteDropRegion::setHovering(bool hovering) {
    if (hovering_ == hovering) return;
    hovering_ = hovering;
    emit hoveringChanged();
}

QCoro::Task<ChannelValue> NoteDropRegion::handle(QPointer<NoteDropRegion> region, engine::MethodCall call) {
    if (!region) throw engine::MissingHandlerError(note_drop_contract::channelName(), call.method);
    if (call.method == note_drop_contract::entered || call.method == note_drop_contract::moved) {
        const bool inside = region->contains(note_drop_contract::decodePoint(call.arguments));
        region->setHovering(inside);
        co_return inside;
    }
    if (call.method == note_drop_contract::exited) {
        region->setHovering(false);
        co_return ChannelValue();
    }
    if (call.method != note_drop_contract::drop)
        throw engine::MissingHandlerError(note_drop_contract::channelName(), call.method);

    region->setHovering(false);
    if (!region->contains(note_drop_contract::decodePoint(call.arguments))) co_return false;
    const ChannelValue items = platform::argumentMap(call.arguments).value(u"items");
    bool taken = false;
    if (items.kind() != ChannelValue::Kind::List) co_return false;
    for (const ChannelValue& item : items.toList()) {
        auto payload = resolveDroppedItem(item);
        // A region closed in the middle of a drop takes nothing more.
        if (!payload || !region) continue;
        DropCallback deliver = region->onDrop_;
        taken = true;
        co_await deliver(std::move(*payload));
    }
    co_return taken;
}

} // namespace orvel
