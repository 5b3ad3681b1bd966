#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// The status dialog's own copy of a draft: the user edits it freely, and "Copy" puts the edited text on
// the clipboard and reads "Copied" until the next edit.
class StatusUpdateDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(QString copyLabel READ copyLabel NOTIFY copiedChanged)
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
public:
    using QObject::QObject;

    QString text() const { return text_; }
    // Any change of the text, the user's edits included, turns "Copied" back into "Copy".
    void setText(const QString& text);
    bool copied() const { return copied_; }
    QString copyLabel() const;
    static QString explanation();

    Q_INVOKABLE void copy();

signals:
    void textChanged();
    void copiedChanged();

private:
    void setCopied(bool copied);

    QString text_;
    bool copied_ = false;
};

} // namespace orvel
