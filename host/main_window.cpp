#include "host/main_window.h"

#include <QCoreApplication>

namespace orvel::host {

MainWindow::MainWindow() {
    setTitle(QStringLiteral("Orvel"));
    setMinimumSize(QSize(400, 400));
    resize(1280, 820);
    // Closing the main window quits: there is no mode without it.
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::Close)
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    return QQuickWindow::event(event);
}

MainWindow::~MainWindow() = default;

bool MainWindow::start(const QString& appLibraryPath, QString* error) {
    engine_ = std::make_unique<engine::Engine>(this);
    // This engine can render further views, so the capture panel can have its own.
    engine_->setMultiViewEnabled(true);
    // Channel objects are created in this same turn; the library's first calls arrive in a later one.
    return engine_->startApp(appLibraryPath, error);
}

} // namespace orvel::host
