#pragma once

#include "app/core/state/view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// A view model that tells of a failed action in its window's snack bar. The screen hands it the window's
// messenger; without one (or once the window is gone) the message is dropped, so the model logs the
// failure itself.
class SnackBarViewModel : public ViewModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(orvel::SnackBarMessenger* messenger READ messenger WRITE setMessenger NOTIFY messengerChanged)
public:
    using ViewModel::ViewModel;

    SnackBarMessenger* messenger() const { return messenger_; }
    void setMessenger(SnackBarMessenger* messenger);

signals:
    void messengerChanged();

protected:
    // Shows the sentence in a snack bar that closes itself.
    void showMessage(const QString& text) const;

private:
    QPointer<SnackBarMessenger> messenger_;
};

} // namespace orvel
