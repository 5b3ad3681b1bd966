#pragma once

#include <chrono>

class QQuickWindow;

namespace orvel::host {

// For the start-up benchmark: prints "first content frame <n>" once a frame is shown whose scene held
// content (any item under the window's root), then closes the window. Frames count from 1.
void reportFirstContentFrame(QQuickWindow& window);

// Shows the window as soon as an item is put under its root, or after `fallback` at the latest.
void showWithFirstContent(QQuickWindow& window, std::chrono::milliseconds fallback);

} // namespace orvel::host
