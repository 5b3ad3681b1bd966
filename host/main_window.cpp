#include "host/main_window.h"

#include "engine/protocol/note_drop.h"
#include "host/note_drop/note_drop_service.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QPointer>
#include <QTimer>

namespace orvel::host {

namespace {
// How long the desktop has to give the window focus before it asks for attention instead.
constexpr auto focusGrace = std::chrono::milliseconds(300);
} // namespace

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
    if (handleDrag(event)) return true;
    return QQuickWindow::event(event);
}

MainWindow::~MainWindow() {
    // Later services call into earlier ones (the panels into the companion bridge): they go first.
    while (!services_.empty())
        services_.pop_back();
}

bool MainWindow::start(const QString& appLibraryPath, QString* error,
                       const std::vector<HostServiceEntry>& services, const HostClock& clock) {
    engine_ = std::make_unique<engine::Engine>(this);
    // This engine can render further views, so the capture panel can have its own.
    engine_->setMultiViewEnabled(true);
    if (!engine_->startApp(appLibraryPath, error)) return false;
    // The services are created in this same turn; the library's first calls arrive in a later one.
    startServices(engine_->hostMessenger(), services, clock);
    return true;
}

void MainWindow::startServices(engine::BinaryMessenger& messenger,
                               const std::vector<HostServiceEntry>& services, const HostClock& clock) {
    const QPointer<MainWindow> self(this);
    const ServiceContext context{messenger,
                                 this,
                                 clock,
                                 [self] {
                                     if (self) self->bringForward();
                                 },
                                 [this](const QString& step) { return service(step); },
                                 engine_.get()};
    for (const HostServiceEntry& entry : services)
        services_.push_back({entry.name, entry.create(context)});
    noteDrop_ = dynamic_cast<NoteDropService*>(service(protocol::note_drop::name.toString()));
}

QStringList MainWindow::startUpSteps() const {
    QStringList names;
    for (const Created& created : services_)
        names << created.name;
    return names;
}

QStringList MainWindow::serviceNames() const {
    QStringList names;
    for (const Created& created : services_)
        if (created.service) names << created.name;
    return names;
}

HostService* MainWindow::service(const QString& channel) const {
    for (const Created& created : services_)
        if (created.name == channel && created.service) return created.service.get();
    return nullptr;
}

void MainWindow::bringForward() {
    // Only the minimised state goes: a maximised window comes back maximised.
    if (windowStates() & Qt::WindowMinimized) setWindowStates(windowStates() & ~Qt::WindowMinimized);
    if (!isVisible()) show();
    raise();
    requestActivate();
    QTimer::singleShot(focusGrace, this, [this] {
        if (!isActive()) alert(0);
    });
}

bool MainWindow::handleDrag(QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const bool entering = event->type() == QEvent::DragEnter;
        const bool echo = !entering && enteredAt_ == drag->position();
        enteredAt_.reset();
        if (entering) enteredAt_ = drag->position();
        bool offer = false;
        if (noteDrop_ && echo)
            offer = noteDrop_->isActive() && noteDrop_->libraryAccepts();
        else if (noteDrop_)
            offer = noteDrop_->dragOver(entering ? protocol::note_drop::entered : protocol::note_drop::moved,
                                        drag->position());
        if (offer && (drag->possibleActions() & Qt::CopyAction)) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        enteredAt_.reset();
        if (noteDrop_) noteDrop_->dragLeft();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        enteredAt_.reset();
        const bool taken =
            noteDrop_ && drop->mimeData() && noteDrop_->drop(*drop->mimeData(), drop->position());
        if (taken) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace orvel::host
