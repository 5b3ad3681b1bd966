#pragma once

#include "app/core/ai_assist/capture_mode_inference.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/state/provider.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

class SnackBarMessenger;

// What the palette knows of the user's work as it opens: the task being timed, if any.
extern const Provider<CaptureContext> captureContextProvider;

// Reads the plain text on the clipboard; none when there is none or the platform cannot give it.
using ClipboardReader = std::function<std::optional<QString>()>;
extern const Provider<ClipboardReader> captureClipboardTextProvider;

// Where the palette's confirmations appear once the palette has closed: one messenger for the window,
// drawn by the toast the palette opens on the root navigator.
extern const Provider<std::shared_ptr<SnackBarMessenger>> quickCaptureMessengerProvider;

// Adds "Mar 10, 9:05 AM — text" (local time, en-US) as the note's new last line. A blank text writes
// nothing.
QCoro::Task<void> appendPin(QString noteId, std::shared_ptr<NotesDao> notes, QString text);
// The pin's time stamp for an instant, in local time.
QString pinStamp(const QDateTime& at);

} // namespace orvel
