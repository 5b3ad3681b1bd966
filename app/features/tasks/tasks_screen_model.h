#pragma once

#include "app/core/router/router.h"
#include "app/core/state/view_model.h"

#include <QMetaObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace orvel {

// The calendars want 846 logical pixels beside the navigation sidebar; below that the backlog leaves
// their side and slides over them instead.
inline constexpr double tasksTabMinimumWidth = 846;
inline constexpr double collapsedSidebarWidth = 60;
inline constexpr double expandedSidebarTabWidth = 1060;

// Whether the Tasks tab has room for the backlog beside the calendar, given the window's width and the
// sidebar as the shell shows it.
bool isTasksTabWide(double windowWidth, bool sidebarCollapsed);

// The Tasks tab ("/week" and "/month"): which calendar it shows, whether the backlog stands beside it,
// and the backlog overlay of the narrow layout.
class TasksScreenModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "week" or "month". Follows the router's "schedule" parameter unless set (to something other than
    // empty).
    Q_PROPERTY(QString view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool sidebarCollapsed READ sidebarCollapsed NOTIFY layoutChanged)
    Q_PROPERTY(bool wide READ isWide NOTIFY layoutChanged)
    Q_PROPERTY(bool backlogOpen READ backlogOpen NOTIFY backlogOpenChanged)
public:
    using ViewModel::ViewModel;
    ~TasksScreenModel() override;

    QString view() const { return view_; }
    void setView(const QString& view);
    double windowWidth() const { return windowWidth_; }
    void setWindowWidth(double width);
    bool sidebarCollapsed() const { return sidebarCollapsed_; }
    bool isWide() const { return isTasksTabWide(windowWidth_, sidebarCollapsed_); }
    bool backlogOpen() const { return backlogOpen_; }

    Q_INVOKABLE void toggleBacklog();
    Q_INVOKABLE void closeBacklog();

signals:
    void viewChanged();
    void layoutChanged();
    void backlogOpenChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void followRouter(const std::shared_ptr<Router>& router);
    void showView(const QString& view);

    QString view_ = QStringLiteral("week");
    bool viewSet_ = false;
    double windowWidth_ = 0;
    bool sidebarCollapsed_ = false;
    bool backlogOpen_ = false;
    std::shared_ptr<Router> router_;
    QMetaObject::Connection routerConnection_;
};

} // namespace orvel
