#pragma once

#include "app/core/state/timer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <chrono>

namespace orvel {

// One snack bar: a short message at the bottom of a window, with an optional action.
class SnackBar : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Snack bars are shown through a SnackBarMessenger")
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QString actionLabel READ actionLabel CONSTANT)
    Q_PROPERTY(bool open READ isOpen NOTIFY closed)
    // An optional link after the text (a file just written, say): what it reads and where it points.
    Q_PROPERTY(QString linkText READ linkText NOTIFY linkChanged)
    Q_PROPERTY(QUrl linkTarget READ linkTarget NOTIFY linkChanged)
public:
    enum class ClosedReason { action, dismissed, hidden, timeout };
    Q_ENUM(ClosedReason)

    SnackBar(QString text, QString actionLabel, std::chrono::milliseconds duration,
             QObject* parent = nullptr);

    QString text() const { return text_; }
    QString actionLabel() const { return actionLabel_; }
    std::chrono::milliseconds duration() const { return duration_; }
    bool isOpen() const { return open_; }
    ClosedReason closedReason() const { return reason_; }
    QString linkText() const { return linkText_; }
    QUrl linkTarget() const { return linkTarget_; }
    void setLink(const QString& text, const QUrl& target);

    // The user clicked the link: whoever showed the snack bar opens the target.
    Q_INVOKABLE void activateLink();

    // The user pressed the action: tells the caller, then closes.
    Q_INVOKABLE void triggerAction();
    // The user closed it.
    Q_INVOKABLE void dismiss() { close(ClosedReason::dismissed); }
    // Closes it once; later calls do nothing.
    void close(ClosedReason reason);

    // Closes it after its duration unless it closed before (the timer ends with the snack bar).
    void closeAfterDuration();

signals:
    void actionTriggered();
    void closed();
    void linkChanged();
    void linkActivated(const QUrl& target);

private:
    QString text_;
    QString actionLabel_;
    std::chrono::milliseconds duration_;
    bool open_ = true;
    ClosedReason reason_ = ClosedReason::hidden;
    QString linkText_;
    QUrl linkTarget_;
    Timer autoClose_;
};

// Shows a window's snack bars, one at a time. Each window (or scaffold) has one; a SnackBarHost draws
// the current snack bar.
class SnackBarMessenger : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvel::SnackBar* current READ current NOTIFY currentChanged)
public:
    static constexpr std::chrono::milliseconds defaultDuration{4000};

    explicit SnackBarMessenger(QObject* parent = nullptr) : QObject(parent) {}

    SnackBar* current() const { return current_; }

    // Shows a snack bar that stays until it is closed or replaced.
    SnackBar* show(const QString& text, const QString& actionLabel = {},
                   std::chrono::milliseconds duration = defaultDuration);
    // Closes the snack bar on screen, if any.
    Q_INVOKABLE void hideCurrent();

    // A snack bar that closes itself after its duration (4 s unless given), unless assistive technology is
    // active, where it stays until the user acts or it is replaced.
    Q_INVOKABLE orvel::SnackBar* showSelfDismissing(const QString& text, const QString& actionLabel = {},
                                                    int durationMs = int(defaultDuration.count()));

signals:
    void currentChanged();

private:
    QPointer<SnackBar> current_;
};

// Hides the messenger's current snack bar and shows the new one; unless accessible navigation is on, the
// new one closes itself after its duration if it is still open then.
SnackBar* showSelfDismissingSnackBar(SnackBarMessenger& messenger, const QString& text,
                                     const QString& actionLabel, std::chrono::milliseconds duration,
                                     bool accessibleNavigation = false);

} // namespace orvel
