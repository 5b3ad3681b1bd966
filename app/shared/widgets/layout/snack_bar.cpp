#include "app/shared/widgets/layout/snack_bar.h"

#include <QAccessible>
#include <QJSEngine>

namespace orvel {

SnackBar::SnackBar(QString text, QString actionLabel, std::chrono::milliseconds duration, QObject* parent)
    : QObject(parent), text_(std::move(text)), actionLabel_(std::move(actionLabel)), duration_(duration) {}

void SnackBar::triggerAction() {
    if (!open_) return;
    emit actionTriggered();
    close(ClosedReason::action);
}

void SnackBar::setLink(const QString& text, const QUrl& target) {
    if (text == linkText_ && target == linkTarget_) return;
    linkText_ = text;
    linkTarget_ = target;
    emit linkChanged();
}

void SnackBar::activateLink() {
    if (open_ && linkTarget_.isValid()) emit linkActivated(linkTarget_);
}

void SnackBar::close(ClosedReason reason) {
    if (!open_) return;
    open_ = false;
    reason_ = reason;
    autoClose_.cancel();
    emit closed();
}

void SnackBar::closeAfterDuration() {
    if (!open_) return;
    autoClose_ = Timer::singleShot(duration_, [this] { close(ClosedReason::timeout); });
}

SnackBar* SnackBarMessenger::show(const QString& text, const QString& actionLabel,
                                  std::chrono::milliseconds duration) {
    auto* snackBar = new SnackBar(text, actionLabel, duration, this);
    // The messenger owns it, also when QML holds it.
    QJSEngine::setObjectOwnership(snackBar, QJSEngine::CppOwnership);
    connect(snackBar, &SnackBar::closed, this, [this, snackBar] {
        if (current_ != snackBar) return;
        current_ = nullptr;
        emit currentChanged();
        // QML may still hold it for its closing animation.
        snackBar->deleteLater();
    });
    hideCurrent();
    current_ = snackBar;
    emit currentChanged();
    return snackBar;
}

void SnackBarMessenger::hideCurrent() {
    if (current_) current_->close(SnackBar::ClosedReason::hidden);
}

SnackBar* SnackBarMessenger::showSelfDismissing(const QString& text, const QString& actionLabel,
                                                int durationMs) {
    return showSelfDismissingSnackBar(*this, text, actionLabel, std::chrono::milliseconds(durationMs),
                                      QAccessible::isActive());
}

SnackBar* showSelfDismissingSnackBar(SnackBarMessenger& messenger, const QString& text,
                                     const QString& actionLabel, std::chrono::milliseconds duration,
                                     bool accessibleNavigation) {
    SnackBar* snackBar = messenger.show(text, actionLabel, duration);
    if (!accessibleNavigation) snackBar->closeAfterDuration();
    return snackBar;
}

} // namespace orvel
