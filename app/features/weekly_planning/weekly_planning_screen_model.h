#pragma once

#include "app/core/state/view_model.h"

#include <QDateTime>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The "Plan the week" page: which week it plans, from the route's date or the week to plan today, and the
// week before it, whose report opens the planning.

namespace orvel {

class Router;

// "Jan 4 – 10, 2026", or "Dec 28 – Jan 3, 2026" across months: the week starting on the day.
QString planningWeekLabel(const QDateTime& weekStart);

class WeeklyPlanningScreenModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime week READ week NOTIFY weekChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY weekChanged)
    // The week before, whose report the page shows.
    Q_PROPERTY(QDateTime reportWeek READ reportWeek NOTIFY weekChanged)
    Q_PROPERTY(QString reportHeading READ reportHeading NOTIFY weekChanged)
public:
    using ViewModel::ViewModel;

    QDateTime week() const { return week_; }
    static QString title() { return QStringLiteral("Plan the week"); }
    QString subtitle() const;
    QDateTime reportWeek() const;
    QString reportHeading() const;

    Q_INVOKABLE void previousWeek();
    Q_INVOKABLE void nextWeek();
    Q_INVOKABLE void goToday();

signals:
    void weekChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void followRoute(const Router& router);
    void showWeek(const QDateTime& week);

    QDateTime week_;
    QDateTime today_;
};

} // namespace orvel
