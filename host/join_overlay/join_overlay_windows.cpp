#include "host/join_overlay/join_overlay_windows.h"

#include "host/join_overlay/join_overlay_log.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace orvel::host {

namespace {

const QUrl contentUrl(QStringLiteral("qrc:/qt/qml/OrvelHost/JoinOverlay/JoinOverlayContent.qml"));
} // namespace

JoinOverlayWindow::JoinOverlayWindow(JoinOverlayModel& model) : model_(&model) {
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setTitle(QStringLiteral("Orvel"));
}

void JoinOverlayWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) {
        QQuickWindow::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key repeats; one press is one choice.
    if (event->isAutoRepeat() || !model_) return;
    if (key == Qt::Key_Escape)
        model_->dismiss();
    else
        model_->joinPrimary();
}

void JoinOverlayWindow::closeForGood() {
    closing_ = true;
    close();
}

void JoinOverlayWindow::closeEvent(QCloseEvent* event) {
    if (closing_) {
        QQuickWindow::closeEvent(event);
        return;
    }
    event->ignore();
    if (model_) model_->dismiss();
}

JoinOverlayWindows::JoinOverlayWindows(JoinOverlayModel& model, OverlayDesktop& desktop)
    : model_(model), desktop_(desktop) {}

JoinOverlayWindows::~JoinOverlayWindows() {
    for (const auto* list : {&windows_, &discarded_})
        for (const QPointer<JoinOverlayWindow>& window : *list)
            delete window.data();
}

void JoinOverlayWindows::raise() {
    if (!raised_) {
        raised_ = true;
        desktop_.windowing->rememberActive();
    }
    sync();
}

void JoinOverlayWindows::sync() {
    if (!raised_) return;
    const QList<OverlayScreen> screens = desktop_.screens->screens();
    while (windows_.size() > std::size_t(screens.size())) {
        discard(windows_.back());
        windows_.pop_back();
    }
    while (windows_.size() < std::size_t(screens.size())) {
        JoinOverlayWindow* window = createWindow();
        if (!window) break;
        windows_.emplace_back(window);
    }
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        const OverlayScreen& screen = screens[qsizetype(i)];
        if (screen.screen) windows_[i]->setScreen(screen.screen);
        windows_[i]->setGeometry(screen.geometry);
    }
    if (desktop_.lock->isLocked()) {
        for (const QPointer<JoinOverlayWindow>& window : windows_)
            window->hide();
        return;
    }
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        JoinOverlayWindow& window = *windows_[i];
        const OverlayScreen& screen = screens[qsizetype(i)];
        const bool wasVisible = window.isVisible();
        // A real screen is covered as its full-screen window, which the window manager keeps above panels.
        if (screen.screen && screen.screen->geometry() == screen.geometry)
            window.showFullScreen();
        else
            window.showNormal();
        if (!wasVisible) desktop_.windowing->shown(window);
    }
    if (!windows_.empty()) windows_.front()->requestActivate();
}

void JoinOverlayWindows::close() {
    const bool wasRaised = std::exchange(raised_, false);
    for (const QPointer<JoinOverlayWindow>& window : windows_)
        discard(window);
    windows_.clear();
    if (wasRaised) desktop_.windowing->restoreActive();
}

std::vector<JoinOverlayWindow*> JoinOverlayWindows::windows() const {
    std::vector<JoinOverlayWindow*> windows;
    for (const QPointer<JoinOverlayWindow>& window : windows_)
        windows.push_back(window.data());
    return windows;
}

JoinOverlayWindow* JoinOverlayWindows::createWindow() {
    if (!engine_) {
        engine_ = std::make_unique<QQmlEngine>();
        engine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
        content_ = std::make_unique<QQmlComponent>(engine_.get(), contentUrl);
    }
    auto window = std::make_unique<JoinOverlayWindow>(model_);
    std::unique_ptr<QObject> object(
        content_->createWithInitialProperties({{QStringLiteral("overlay"), QVariant::fromValue(&model_)}}));
    auto* content = qobject_cast<QQuickItem*>(object.get());
    if (!content) {
        // Only a build without the overlay's views gets here; the overlay then stays down.
        qCWarning(lcJoinOverlay) << "The join overlay's view could not be made:" << content_->errorString();
        return nullptr;
    }
    object.release();
    content->setParent(window.get());
    content->setParentItem(window->contentItem());
    desktop_.windowing->prepare(*window);
    return window.release();
}

void JoinOverlayWindows::discard(JoinOverlayWindow* window) {
    if (!window) return;
    // Closed rather than hidden: were the main window closed meanwhile, the app quits once these go.
    window->closeForGood();
    // The window may be handling the key that closed it.
    window->deleteLater();
    std::erase_if(discarded_, [](const QPointer<JoinOverlayWindow>& gone) { return gone.isNull(); });
    discarded_.emplace_back(window);
}

} // namespace orvel::host
