#include "host/window/first_frame.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace orvel::host {

namespace {

bool anyReady(const QQuickItem* item) {
    if (!item->isVisible()) return false;
    if (item->property("contentReady").toBool()) return true;
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.begin(), children.end(),
                       [](const QQuickItem* child) { return anyReady(child); });
}

} // namespace

bool hasAnyItem(const QQuickWindow& window) {
    return !window.contentItem()->childItems().isEmpty();
}

bool hasReadyContent(const QQuickWindow& window) {
    return anyReady(window.contentItem());
}

void reportFirstContentFrame(QQuickWindow& window, ContentCheck hasContent, AfterFirstContent after) {
    struct Frames {
        std::mutex lock;               // the GUI thread prepares frames, the render thread may swap them
        std::vector<bool> withContent; // per frame prepared, whether its scene held content
        size_t swapped = 0;
        bool reported = false;
    };
    auto frames = std::make_shared<Frames>();
    // Prepared on this thread before the scene is synchronised to the renderer.
    QObject::connect(&window, &QQuickWindow::afterAnimating, &window,
                     [&window, frames, hasContent = std::move(hasContent)] {
                         // Once one frame had it, later ones need not look again. Only this thread
                         // adds frames, so the scene is walked without holding the lock.
                         bool seen = false;
                         {
                             std::lock_guard<std::mutex> held(frames->lock);
                             seen = !frames->withContent.empty() && frames->withContent.back();
                         }
                         seen = seen || hasContent(window);
                         std::lock_guard<std::mutex> held(frames->lock);
                         frames->withContent.push_back(seen);
                     });
    // Reported as the frame is swapped, on the thread that swaps it: a queued report would wait for
    // whatever the GUI thread takes up next and count that as part of the frame.
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&window, frames, after] {
            std::lock_guard<std::mutex> held(frames->lock);
            const size_t frame = frames->swapped++;
            if (frames->reported || frame >= frames->withContent.size() || !frames->withContent[frame])
                return;
            frames->reported = true;
            std::printf("first content frame %zu\n", frame + 1);
            std::fflush(stdout);
            if (after == AfterFirstContent::close)
                QMetaObject::invokeMethod(&window, &QWindow::close, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

void showWithFirstContent(QQuickWindow& window, std::chrono::milliseconds fallback) {
    QQuickItem* root = window.contentItem();
    if (!root->childItems().isEmpty()) {
        window.show();
        return;
    }
    auto* shown = new QObject(&window); // deleted on showing, which disconnects both triggers
    auto show = [&window, shown] {
        if (shown->parent() == nullptr) return;
        shown->setParent(nullptr);
        shown->deleteLater();
        window.show();
    };
    QObject::connect(root, &QQuickItem::childrenChanged, shown, show);
    QTimer::singleShot(fallback, shown, show);
}

} // namespace orvel::host
