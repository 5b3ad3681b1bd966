#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace orvel {

// The working day's start and stop as the user corrects them. A day that was running as the editor
// opened may be given a stop and have it cleared again, so that it stays open; "Reset" asks the caller
// to delete the day. Answers leave as workSessionEditorResultToMap gives them.
class WorkSessionEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Set once as the dialog opens; an end of null is a running day.
    Q_PROPERTY(QDateTime startedAt READ startedAt WRITE setStartedAt NOTIFY stateChanged)
    Q_PROPERTY(QVariant endedAt READ endedAtValue WRITE setEndedAt NOTIFY stateChanged)

    // "9:05 AM"; the end reads "Not set" while there is none.
    Q_PROPERTY(QString startText READ startText NOTIFY stateChanged)
    Q_PROPERTY(QString endText READ endText NOTIFY stateChanged)
    // "HH:mm": where the pickers open.
    Q_PROPERTY(QString startTime READ startTime NOTIFY stateChanged)
    Q_PROPERTY(QString endPickerTime READ endPickerTime NOTIFY stateChanged)
    Q_PROPERTY(bool canClearEnd READ canClearEnd NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
public:
    using QObject::QObject;

    QDateTime startedAt() const { return start_; }
    void setStartedAt(const QDateTime& at);
    QVariant endedAtValue() const { return end_ ? QVariant(*end_) : QVariant(); }
    void setEndedAt(const QVariant& at);
    std::optional<QDateTime> endedAt() const { return end_; }

    QString startText() const;
    QString endText() const;
    QString startTime() const;
    QString endPickerTime() const;
    bool canClearEnd() const { return wasRunning_ && end_ && !saving_; }
    QString error() const;
    bool saving() const { return saving_; }
    bool canSave() const { return !saving_ && error().isEmpty(); }

    // "HH:mm" from the picker; both land on the start's date.
    Q_INVOKABLE void pickStartTime(const QString& time);
    Q_INVOKABLE void pickEndTime(const QString& time);
    Q_INVOKABLE void clearEnd();
    // Ignored while saving or while the times are invalid.
    Q_INVOKABLE void save();
    Q_INVOKABLE void reset();

signals:
    void stateChanged();
    // The dialog closes with this answer.
    void closeRequested(const QVariant& result);

private:
    QDateTime start_;
    std::optional<QDateTime> end_;
    bool wasRunning_ = true;
    bool opened_ = false;
    bool saving_ = false;
};

} // namespace orvel
