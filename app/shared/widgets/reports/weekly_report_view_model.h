#pragma once

#include "app/core/report/attendance_reconciliation.h"
#include "app/core/report/weekly_report.h"
#include "app/core/state/view_model.h"

#include <QColor>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The weekly report of one week as a screen shows it: the working time against what was recorded, and
// the recorded time by day or by project, with rows that open to show their detail and bars that show
// where the time went. Every text, figure, colour and bar length is decided here; the QML lays it out.

namespace orvel {

// Colours of the report's bars and dots. Tasks and meetings keep one colour each in the day table; the
// project table draws a project's meetings as a lighter tint of its colour.
inline constexpr QRgb reportTaskColor = 0xFF2D7DA0;       // the accent
inline constexpr QRgb reportMeetingColor = 0xFFC89B5C;    // the planner's gold
inline constexpr QRgb reportUnassignedColor = 0xFF66788A; // time without a project
inline constexpr QRgb reportNeutralColor = 0xFFB3BEC8;    // a project colour that cannot be read
inline constexpr QRgb reportExcessColor = 0xFFB45309;     // the warning colour
// How strongly a project's meetings are tinted against its tasks.
inline constexpr qreal reportMeetingTintAlpha = 0.45;

// The session line under a day's date: "No session", "9:05 AM – … · in progress" or
// "9:00 AM – 5:07 PM · 8h 15m".
QString reportSessionLine(const DailyWork& day);
// The colour of a breakdown row's dot and bars: the unassigned colour without a project, else the
// project's colour, neutral when it is missing or unreadable.
QColor reportProjectColor(const ProjectTime& row);

class WeeklyReportViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Any day of the shown week; the view shows the Sunday-start week holding it.
    Q_PROPERTY(QDateTime week READ week WRITE setWeek NOTIFY weekChanged)

    Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY reportChanged)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)

    // The working-time box.
    Q_PROPERTY(QString workingTime READ workingTime NOTIFY reportChanged)
    Q_PROPERTY(QString recordedTime READ recordedTime NOTIFY reportChanged)
    Q_PROPERTY(QString uncoveredLabel READ uncoveredLabel NOTIFY reportChanged)
    Q_PROPERTY(QString uncoveredTime READ uncoveredTime NOTIFY reportChanged)
    Q_PROPERTY(bool recordedExceeds READ recordedExceeds NOTIFY reportChanged)
    // {fraction, color}: the recorded tasks and meetings over the working time, the excess in the warning
    // colour.
    Q_PROPERTY(QVariantList workingSegments READ workingSegments NOTIFY reportChanged)
    Q_PROPERTY(bool timerRunning READ timerRunning NOTIFY reportChanged)
    Q_PROPERTY(QString timerText READ timerText CONSTANT)

    // "day" or "project".
    Q_PROPERTY(QString breakdown READ breakdown NOTIFY breakdownChanged)
    Q_PROPERTY(bool showsExpandLinks READ showsExpandLinks NOTIFY rowsChanged)
    Q_PROPERTY(bool canExpandAll READ canExpandAll NOTIFY rowsChanged)
    Q_PROPERTY(bool canCollapseAll READ canCollapseAll NOTIFY rowsChanged)
    // The table's column labels: the first column's, then "Tasks", "Meetings" and "Total".
    Q_PROPERTY(QStringList columns READ columns NOTIFY breakdownChanged)
    // The colours the day table's bars use for tasks and meetings; none in the project table.
    Q_PROPERTY(QVariantList legend READ legend NOTIFY breakdownChanged)
    Q_PROPERTY(QString tableEmptyText READ tableEmptyText NOTIFY rowsChanged)
    // {key, title, titleMuted, titleItalic, subtitle, subtitleItalic, dot, color, canOpen, open, tasks,
    // meetings, total, hasTime, segments, lines}; lines are {title, titleItalic, color, tasks, meetings,
    // total, segments}, present while the row is open.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
public:
    using ViewModel::ViewModel;

    QDateTime week() const { return weekStart_; }
    void setWeek(const QDateTime& day);

    bool showsEmpty() const;
    static QString emptyText();

    QString workingTime() const;
    QString recordedTime() const;
    QString uncoveredLabel() const;
    QString uncoveredTime() const;
    bool recordedExceeds() const { return report_.uncovered().count() < 0; }
    QVariantList workingSegments() const;
    bool timerRunning() const { return report_.timerRunning; }
    static QString timerText();

    QString breakdown() const { return byProject_ ? QStringLiteral("project") : QStringLiteral("day"); }
    bool showsExpandLinks() const { return !openableKeys().isEmpty(); }
    bool canExpandAll() const;
    bool canCollapseAll() const;
    QStringList columns() const;
    QVariantList legend() const;
    QString tableEmptyText() const;
    QVariantList rows() const;

    Q_INVOKABLE void setBreakdown(const QString& value);
    // Opens a collapsed row and collapses an open one; a row that cannot open stays as it is.
    Q_INVOKABLE void toggle(const QString& key);
    Q_INVOKABLE void expandAll();
    Q_INVOKABLE void collapseAll();

signals:
    void weekChanged();
    void reportChanged();
    void breakdownChanged();
    void rowsChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void follow();
    QStringList openableKeys() const;
    QVariantList dayRows() const;
    QVariantList projectRows() const;

    QDateTime weekStart_;
    WeeklyReport report_;
    WeekAttendanceReconciliation reconciliation_;
    bool byProject_ = false;
    QSet<QString> collapsed_;
    Subscription reportSubscription_;
    Subscription reconciliationSubscription_;
};

} // namespace orvel
