#include "host/command_line/instance_server.h"

#include "engine/protocol/companion.h"
#include "engine/protocol/quick_capture.h"
#include "host/companion/companion_bridge.h"
#include "host/quick_capture/quick_capture_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QPointer>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel::host {

namespace {
Q_LOGGING_CATEGORY(lcCommandLine, "orvel.command_line", QtInfoMsg)

// A task list's line keeps to one line of three fields, whatever the titles hold.
QString field(QString text) {
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
    return text;
}

void refuse(QLocalSocket* socket, const char* why) {
    qCWarning(lcCommandLine) << "Refused a command-line request:" << why;
    socket->abort();
    socket->deleteLater();
}
} // namespace

CommandLineAnswers::CommandLineAnswers(CompanionBridge* bridge, std::function<void()> raise,
                                       std::function<void()> quickCapture)
    : bridge_(bridge), raise_(std::move(raise)), quickCapture_(std::move(quickCapture)) {}

QCoro::Task<CommandLineReply> CommandLineAnswers::answer(CommandLineRequest request) {
    CommandLineReply reply;
    switch (request.verb) {
    case CommandLineRequest::Verb::Raise:
        if (raise_) raise_();
        co_return reply;
    case CommandLineRequest::Verb::QuickCapture:
        if (quickCapture_) quickCapture_();
        co_return reply;
    case CommandLineRequest::Verb::Run:
    case CommandLineRequest::Verb::FindTasks:
        break;
    }
    if (!bridge_)
        co_return CommandLineReply{1, {}, CompanionError::notRunning().description() + QLatin1Char('\n')};
    std::optional<CompanionError> failure;
    try {
        if (request.verb == CommandLineRequest::Verb::Run) {
            // The library's refusal is an answer like any other: said, with success.
            const CompanionReply answered = co_await bridge_->run(request.command);
            if (!answered.message.isEmpty()) reply.out = answered.message + QLatin1Char('\n');
        } else {
            const std::vector<CompanionTaskRef> tasks =
                co_await bridge_->findTasks(request.query, request.ids);
            for (const CompanionTaskRef& task : tasks)
                reply.out += field(task.id) + QLatin1Char('\t') + field(task.title) + QLatin1Char('\t') +
                             field(task.projectName.value_or(QString())) + QLatin1Char('\n');
        }
    } catch (const CompanionError& error) {
        failure = error;
    }
    if (failure) co_return CommandLineReply{1, {}, failure->description() + QLatin1Char('\n')};
    co_return reply;
}

InstanceServer::InstanceServer(const ServiceContext& context, CommandLineAnswers answers, PeerUser peerUser)
    : clock_(context.clock), answers_(std::move(answers)), peerUser_(std::move(peerUser)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &InstanceServer::accept);
}

InstanceServer::~InstanceServer() {
    server_.close();
}

bool InstanceServer::listen(const QString& path) {
    // Qt puts a private socket in place by renaming over the path, so a live Orvel's socket would be taken
    // silently: ask first. A live Orvel answers on its socket; one that crashed left a file nobody answers
    // on.
    if (QFileInfo::exists(path)) {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(500)) {
            qCWarning(lcCommandLine) << "Another Orvel listens at" << path;
            return false;
        }
        QLocalServer::removeServer(path);
    }
    if (server_.listen(path)) return true;
    qCWarning(lcCommandLine) << "Cannot listen for the command line at" << path << ":"
                             << server_.errorString();
    return false;
}

std::optional<uid_t> InstanceServer::socketPeerUser(qintptr socketDescriptor) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials.uid;
}

namespace {
QCoro::Task<void> respond(QPointer<InstanceServer> server, QPointer<QLocalSocket> socket,
                          CommandLineRequest request) {
    const CommandLineReply reply = co_await server->answers().answer(std::move(request));
    if (!server || !socket) co_return;
    socket->write(reply.encode());
    socket->flush();
    // Closes once the reply is written.
    socket->disconnectFromServer();
}
} // namespace

void InstanceServer::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const std::optional<uid_t> peer = peerUser_(socket->socketDescriptor());
        if (!peer || *peer != ::getuid()) {
            refuse(socket, "another user's process");
            continue;
        }
        auto received = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        clock_.callAfter(readDeadline, socket, [socket, answered] {
            if (*answered) return;
            *answered = true;
            refuse(socket, "nothing whole arrived in time");
        });
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received, answered] {
            if (*answered) return;
            received->append(socket->read(maxRequest + 1 - received->size()));
            const qsizetype end = received->indexOf('\n');
            if (end < 0 && received->size() <= maxRequest) return;
            *answered = true;
            if (end < 0) {
                refuse(socket, "longer than 64 KiB");
                return;
            }
            const std::optional<CommandLineRequest> request = CommandLineRequest::decode(received->left(end));
            if (!request) {
                refuse(socket, "not a request");
                return;
            }
            respond(this, socket, *request);
        });
    }
}

std::unique_ptr<HostService> createInstanceServer(const ServiceContext& context) {
    const std::optional<QString> folder = instanceFolder();
    if (!folder) return nullptr;
    auto* bridge = context.created
                       ? dynamic_cast<CompanionBridge*>(context.created(protocol::companion::name.toString()))
                       : nullptr;
    // Capture opens as from the hot key: in the panel once the library is ready, else in the main window.
    auto* capture =
        context.created
            ? dynamic_cast<QuickCaptureService*>(context.created(protocol::quick_capture::name.toString()))
            : nullptr;
    std::function<void()> quickCapture = context.bringForward;
    if (capture) quickCapture = [capture] { capture->open(); };
    auto server = std::make_unique<InstanceServer>(
        context, CommandLineAnswers(bridge, context.bringForward, quickCapture));
    if (!server->listen(instanceSocketPath(*folder))) return nullptr;
    return server;
}

} // namespace orvel::host
