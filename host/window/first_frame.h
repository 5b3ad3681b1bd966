#pragma once

#include <chrono>
#include <functional>

class QQuickWindow;

namespace orvel::host {

// Whether the window's scene holds what its first frame is meant to show; asked on the GUI thread after
// the items are polished and before the scene goes to the renderer.
using ContentCheck = std::function<bool(const QQuickWindow&)>;

// Any item under the window's root.
bool hasAnyItem(const QQuickWindow& window);

// A visible item under the window's root whose `contentReady` property is true: the first screen says so
// once its content (Today: the task list's rows, read and laid out) is in place.
bool hasReadyContent(const QQuickWindow& window);

// What the window does once it has reported its first content frame: close (which ends the app), or stay
// open for the start-up benchmark to measure the app at rest.
enum class AfterFirstContent { close, stay };

// For the start-up benchmark: prints "first content frame <n>" once a frame is shown whose scene held
// content by `hasContent`, then closes the window or leaves it be. Frames count from 1.
void reportFirstContentFrame(QQuickWindow& window, ContentCheck hasContent = hasAnyItem,
                             AfterFirstContent after = AfterFirstContent::close);

// Shows the window as soon as an item is put under its root, or after `fallback` at the latest.
void showWithFirstContent(QQuickWindow& window, std::chrono::milliseconds fallback);

} // namespace orvel::host
