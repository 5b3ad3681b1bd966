#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace orvel {

// When a working day left running from an earlier day ended: the proposed end, changed by picking a
// time of that day.
class ForgottenStopPromptModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Set once as the dialog opens.
    Q_PROPERTY(QDateTime start READ start WRITE setStart NOTIFY stateChanged)
    Q_PROPERTY(QDateTime proposedEnd READ proposedEnd WRITE setProposedEnd NOTIFY stateChanged)

    Q_PROPERTY(QString text READ text NOTIFY stateChanged)
    // "9:05 AM", and "HH:mm" for the picker.
    Q_PROPERTY(QString startText READ startText NOTIFY stateChanged)
    Q_PROPERTY(QString endText READ endText NOTIFY stateChanged)
    Q_PROPERTY(QString endTime READ endTime NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    // The chosen end, as the dialog answers it.
    Q_PROPERTY(QDateTime end READ end NOTIFY stateChanged)
public:
    using QObject::QObject;

    QDateTime start() const { return start_; }
    void setStart(const QDateTime& at);
    QDateTime proposedEnd() const { return proposedEnd_; }
    void setProposedEnd(const QDateTime& at);

    QString text() const;
    QString startText() const;
    QString endText() const;
    QString endTime() const;
    QString error() const;
    bool canSave() const { return error().isEmpty(); }
    QDateTime end() const { return picked_.value_or(proposedEnd_); }

    // "HH:mm" from the picker, placed on the start's date.
    Q_INVOKABLE void pickEndTime(const QString& time);

signals:
    void stateChanged();

private:
    QDateTime start_;
    QDateTime proposedEnd_;
    std::optional<QDateTime> picked_;
};

} // namespace orvel
