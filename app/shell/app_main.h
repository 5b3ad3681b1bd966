#pragma once

#include "app/core/state/provider.h"
#include "engine/binary_messenger.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// What the entry function works with outside the provider container: the UI toolkit, the folders and the
// views. AppRuntime is the library's own; tests record what is asked of it.
class AppStartupHost {
public:
    virtual ~AppStartupHost() = default;

    // Makes the UI toolkit ready before any channel, QML type or view is used.
    virtual void bindUiToolkit() = 0;
    // Resolves the app-data directory, moving older data into it once (initAppDataDirectory).
    virtual QCoro::Task<QString> initAppDataDirectory() = 0;
    // The library's end of the method channels.
    virtual engine::BinaryMessenger& messenger() = 0;
    // Start-up stopped: the main window shows the message, and quitting is all that is left.
    virtual void showStartupError(const QString& message) = 0;
    // Shows the multi-view root with the root app, every view under this one container.
    virtual void runApp(ProviderContainer& container) = 0;
    // True once the app is quitting: start-up then stops after the step it is waiting for, closes what it
    // opened and shows nothing.
    virtual bool startupStopped() const { return false; }
};

// The library's entry, run once per process:
//   1. binds the UI toolkit;
//   2. waits for the app-data directory;
//   3. builds the container with that directory and the engine's messenger (and `overrides`, for tests);
//   4. opens the database (creating or upgrading its schema) and waits for it, then for the settings row,
//      so the first frame has the stored theme;
//   5. starts, without waiting, the features' services of the "database" phase (recovery of interrupted
//      recordings, the recording permissions, the transcription capability check, removal of the legacy
//      API key);
//   6. runs the views.
// Only steps 2 and 4 are waited for; after each, start-up ends there, answering no container, when the
// host says it stopped. A failure before the views run shows its message instead of the app and answers no
// container: a failed move of the app data names the folder and the cause, a database that
// cannot be opened names the file and why (damaged, newer, not permitted), and the file is left as it was.
QCoro::Task<std::unique_ptr<ProviderContainer>> appMain(AppStartupHost& host,
                                                        std::vector<Override> overrides = {});

// Lets the work the app left running (started and never awaited) end before its container is disposed,
// once its views and services are gone: dialogs still open close unanswered, as no view is left to answer
// them, then the event loop runs until no such work runs or `limit` has passed. Answers what still runs.
QStringList settleDetachedWork(ProviderContainer& container, std::chrono::milliseconds limit);

} // namespace orvel
