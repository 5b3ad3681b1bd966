#include "app/shared/widgets/dialogs/status_update_dialog_model.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orvel {

void StatusUpdateDialogModel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    emit textChanged();
    setCopied(false);
}

QString StatusUpdateDialogModel::copyLabel() const {
    return copied_ ? QStringLiteral("Copied") : QStringLiteral("Copy");
}

QString StatusUpdateDialogModel::explanation() {
    return QStringLiteral(
        "Drafted from the work recorded in Orvel. Edit it, then copy it wherever it goes — nothing is sent.");
}

void StatusUpdateDialogModel::copy() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    clipboard->setText(text_);
    setCopied(true);
}

void StatusUpdateDialogModel::setCopied(bool copied) {
    if (copied == copied_) return;
    copied_ = copied;
    emit copiedChanged();
}

} // namespace orvel
