#include "app/features/quick_capture/capture_context.h"

#include "app/core/notes/append_note_paragraph.h"
#include "app/core/state/clock.h"
#include "app/core/timer/timer_controller.h"
#include "app/shared/widgets/layout/snack_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>

namespace orvel {

const Provider<CaptureContext> captureContextProvider{
    "captureContextProvider", [](Ref& ref) {
        // Only the timed task counts: the context does not change with every tick of the timer.
        return CaptureContext{ref.watch(timerControllerProvider.select(
            [](const std::optional<TimerSession>& session) -> std::optional<QString> {
                return session ? std::optional<QString>(session->taskId) : std::nullopt;
            }))};
    }};

const Provider<ClipboardReader> captureClipboardTextProvider{
    "captureClipboardTextProvider", [](Ref&) -> ClipboardReader {
        return []() -> std::optional<QString> {
            const QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                              ? QGuiApplication::clipboard()
                                              : nullptr;
            if (!clipboard) return std::nullopt;
            QString text = clipboard->text();
            if (text.isEmpty()) return std::nullopt;
            return text;
        };
    }};

const Provider<std::shared_ptr<SnackBarMessenger>> quickCaptureMessengerProvider{
    "quickCaptureMessengerProvider", [](Ref&) { return std::make_shared<SnackBarMessenger>(); }};

QString pinStamp(const QDateTime& at) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(at.toLocalTime(), QStringLiteral("MMM d, h:mm AP"));
}

QCoro::Task<void> appendPin(QString noteId, std::shared_ptr<NotesDao> notes, QString text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) co_return;
    co_await appendNoteParagraph(std::move(noteId), std::move(notes),
                                 pinStamp(clockNow()) + QStringLiteral(" — ") + trimmed);
}

} // namespace orvel
