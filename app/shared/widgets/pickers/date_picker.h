#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// The day a picker field stores, as "yyyy-MM-dd" (QML hands days around as text: a JS Date would carry a
// time zone into a date-only value). Empty for none.
QString isoDay(const QDate& day);
QDate dayFromIso(const QString& text);

// One page of the calendar date picker: the month on show, the range the user may pick from (both ends
// included, 1 January 2000 to 1 January 2100 unless set) and the day already chosen. It opens on the
// chosen day's month, or on today's when none is chosen.
class DatePickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The field's day, "yyyy-MM-dd" or empty; setting it shows its month.
    Q_PROPERTY(QString selectedDate READ selectedDate WRITE setSelectedDate NOTIFY selectedDateChanged)
    Q_PROPERTY(QString firstDate READ firstDate WRITE setFirstDate NOTIFY rangeChanged)
    Q_PROPERTY(QString lastDate READ lastDate WRITE setLastDate NOTIFY rangeChanged)
    Q_PROPERTY(int year READ year NOTIFY pageChanged)
    // 0 for January, as MonthGrid counts.
    Q_PROPERTY(int monthIndex READ monthIndex NOTIFY pageChanged)
    Q_PROPERTY(QString title READ title NOTIFY pageChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY pageChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY pageChanged)
public:
    explicit DatePickerModel(QObject* parent = nullptr);

    QString selectedDate() const { return isoDay(selected_); }
    void setSelectedDate(const QString& text);
    QString firstDate() const { return isoDay(first_); }
    void setFirstDate(const QString& text);
    QString lastDate() const { return isoDay(last_); }
    void setLastDate(const QString& text);
    int year() const { return page_.year(); }
    int monthIndex() const { return page_.month() - 1; }
    QString title() const;
    bool canGoBack() const;
    bool canGoForward() const;

    Q_INVOKABLE void previousMonth();
    Q_INVOKABLE void nextMonth();
    // The day of a grid cell (its month counted from 0), as "yyyy-MM-dd".
    Q_INVOKABLE QString dayText(int year, int monthIndex, int day) const;
    Q_INVOKABLE bool isSelectable(int year, int monthIndex, int day) const;
    Q_INVOKABLE bool isSelected(int year, int monthIndex, int day) const;
    Q_INVOKABLE bool isToday(int year, int monthIndex, int day) const;

signals:
    void selectedDateChanged();
    void rangeChanged();
    void pageChanged();

private:
    void showMonthOf(const QDate& day);

    QDate selected_;
    QDate first_{2000, 1, 1};
    QDate last_{2100, 1, 1};
    QDate page_; // the first of the month on show
};

} // namespace orvel
