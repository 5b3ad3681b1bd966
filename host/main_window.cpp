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
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    return QQuickWindow::event(event);
}

MainWindow::~MainWindow() = default;

bool MainWindow::start(const QString& appLibraryPath, QString* error,
                       const std::vector<HostServiceEntry>& services, const HostClock& clock) {
    engine_ = std::make_unique<engine::Engine>(this);
    // This engine can render further views, so the capture panel can have its own.
    engine_->setMultiViewEnabled(true);
    if (!engine_->startApp(appLibraryPath, error)) return false;
    // The services are created in this same turn; the library's first calls arrive in a later one.
    const ServiceContext context{engine_->hostMessenger(), this, clock};
    for (const HostServiceEntry& entry : services)
        services_.push_back({entry.name, entry.create(context)});
    return true;
}

QStringList MainWindow::serviceNames() const {
    QStringList names;
    for (const Created& created : services_)
        names << created.name;
    return names;
}

HostService* MainWindow::service(const QString& channel) const {
    for (const Created& created : services_)
        if (created.name == channel) return created.service.get();
    return nullptr;
}

} // namespace orvel::host
