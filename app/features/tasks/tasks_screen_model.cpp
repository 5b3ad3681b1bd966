#include "app/features/tasks/tasks_screen_model.h"

#include "app/core/router/shown_sidebar.h"
#include "app/core/schedule/schedule_providers.h"

namespace orvel {

bool isTasksTabWide(double windowWidth, bool sidebarCollapsed) {
    if (sidebarCollapsed) return windowWidth - collapsedSidebarWidth >= tasksTabMinimumWidth;
    return windowWidth >= expandedSidebarTabWidth;
}

TasksScreenModel::~TasksScreenModel() {
    QObject::disconnect(routerConnection_);
}

void TasksScreenModel::setView(const QString& view) {
    viewSet_ = !view.isEmpty();
    if (viewSet_) showView(view);
}

void TasksScreenModel::showView(const QString& view) {
    const QString next = view == u"month" ? QStringLiteral("month") : QStringLiteral("week");
    if (next == view_) return;
    view_ = next;
    emit viewChanged();
}

void TasksScreenModel::setWindowWidth(double width) {
    if (qFuzzyCompare(width, windowWidth_)) return;
    windowWidth_ = width;
    emit layoutChanged();
}

void TasksScreenModel::bind(ProviderContainer&) {
    watch(shownSidebarCollapsedProvider, [this](bool collapsed) {
        if (collapsed == sidebarCollapsed_) return;
        sidebarCollapsed_ = collapsed;
        emit layoutChanged();
    });
    watch(backlogOverlayOpenProvider, backlogOpen_, &TasksScreenModel::backlogOpenChanged);
    // A view given by the host (a test, an embedding) stands; the shell's page follows its route.
    if (!viewSet_)
        watch(routerProvider, [this](const std::shared_ptr<Router>& router) { followRouter(router); });
}

void TasksScreenModel::followRouter(const std::shared_ptr<Router>& router) {
    if (router == router_) return;
    QObject::disconnect(routerConnection_);
    router_ = router;
    const auto update = [this] {
        if (!viewSet_ && router_)
            showView(router_->parameters().value(QStringLiteral("schedule")).toString());
    };
    routerConnection_ = connect(router_.get(), &Router::locationChanged, this, update);
    update();
}

void TasksScreenModel::toggleBacklog() {
    if (isAttached()) container().notifier(backlogOverlayOpenProvider).toggle();
}

void TasksScreenModel::closeBacklog() {
    if (isAttached()) container().notifier(backlogOverlayOpenProvider).close();
}

} // namespace orvel
