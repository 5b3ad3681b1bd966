#include "app/shared/widgets/layout/snack_bar_view_model.h"

namespace orvel {

void SnackBarViewModel::setMessenger(SnackBarMessenger* messenger) {
    if (messenger == messenger_) return;
    messenger_ = messenger;
    emit messengerChanged();
}

void SnackBarViewModel::showMessage(const QString& text) const {
    if (messenger_) messenger_->showSelfDismissing(text);
}

} // namespace orvel
