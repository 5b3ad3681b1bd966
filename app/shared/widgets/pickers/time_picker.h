#pragma once

#include <QObject>
#include <QString>
#include <QTime>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// The time picker's dial: an hour of the 12-hour clock, the minutes and AM or PM. It opens on the field's
// hour and minute and answers a time of day ("HH:mm", 24-hour) or nothing when cancelled.
class TimePickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "HH:mm"; setting it shows that time.
    Q_PROPERTY(QString time READ time WRITE setTime NOTIFY timeChanged)
    // 1 to 12.
    Q_PROPERTY(int hour READ hour WRITE setHour NOTIFY timeChanged)
    Q_PROPERTY(int minute READ minute WRITE setMinute NOTIFY timeChanged)
    Q_PROPERTY(bool pm READ pm WRITE setPm NOTIFY timeChanged)
    // "9:05 AM".
    Q_PROPERTY(QString text READ text NOTIFY timeChanged)
public:
    using QObject::QObject;

    QString time() const { return time_.toString(QStringLiteral("HH:mm")); }
    void setTime(const QString& text);
    int hour() const;
    void setHour(int hour);
    int minute() const { return time_.minute(); }
    void setMinute(int minute);
    bool pm() const { return time_.hour() >= 12; }
    void setPm(bool pm);
    QString text() const;

signals:
    void timeChanged();

private:
    void show(const QTime& time);

    QTime time_{9, 0};
};

} // namespace orvel
