#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// Below 360 beside its padding the calendar toolbar drops its subtitle, tightens its gaps and shows
// "Today" as an icon.
inline bool calendarToolbarCompact(double width) {
    return width - 44 < 360;
}

// The calendar toolbar's layout for its width, and the wording of its backlog toggle.
class CalendarToolbarLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(bool backlogOpen READ backlogOpen WRITE setBacklogOpen NOTIFY changed)
    Q_PROPERTY(bool compact READ compact NOTIFY changed)
    Q_PROPERTY(double gap READ gap NOTIFY changed)
    Q_PROPERTY(double navGap READ navGap NOTIFY changed)
    Q_PROPERTY(QString backlogTooltip READ backlogTooltip NOTIFY changed)
public:
    using QObject::QObject;

    double width() const { return width_; }
    void setWidth(double width) {
        if (width == width_) return;
        width_ = width;
        emit changed();
    }
    bool backlogOpen() const { return backlogOpen_; }
    void setBacklogOpen(bool open) {
        if (open == backlogOpen_) return;
        backlogOpen_ = open;
        emit changed();
    }
    bool compact() const { return calendarToolbarCompact(width_); }
    double gap() const { return compact() ? 8 : 12; }
    double navGap() const { return compact() ? 4 : 7; }
    QString backlogTooltip() const {
        return backlogOpen_ ? QStringLiteral("Hide backlog") : QStringLiteral("Show backlog");
    }

signals:
    void changed();

private:
    double width_ = 0;
    bool backlogOpen_ = false;
};

} // namespace orvel
