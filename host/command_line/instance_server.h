#pragma once

#include "host/command_line/command_line_request.h"
#include "host/command_line/instance_client.h"
#include "host/service/host_service.h"

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <sys/types.h>

namespace orvel::host {

class CompanionBridge;

// Answers one request with the companion bridge, as the running Orvel does for the command line: a
// command's message on standard output with status 0 whatever the library decided; a bridge error on
// standard error with status 1; a task list as "id<TAB>title<TAB>project" lines.
class CommandLineAnswers {
public:
    CommandLineAnswers(CompanionBridge* bridge, std::function<void()> raise,
                       std::function<void()> quickCapture);
    void setOnQuickCapture(std::function<void()> open) { quickCapture_ = std::move(open); }
    QCoro::Task<CommandLineReply> answer(CommandLineRequest request);

private:
    CompanionBridge* bridge_;
    std::function<void()> raise_;
    std::function<void()> quickCapture_;
};

// The running Orvel's end of the instance socket: one request a connection, from this user only, read
// whole within a few seconds and at most 64 KiB long; anything else is refused by closing the connection.
class InstanceServer final : public QObject, public HostService {
    Q_OBJECT
public:
    static constexpr qsizetype maxRequest = 64 * 1024;
    static constexpr std::chrono::seconds readDeadline{5};
    // The user id of the process at the other end of a connection; none when it cannot be told.
    using PeerUser = std::function<std::optional<uid_t>(qintptr socketDescriptor)>;

    InstanceServer(const ServiceContext& context, CommandLineAnswers answers,
                   PeerUser peerUser = socketPeerUser);
    ~InstanceServer() override;

    // Listens at path, replacing a socket file there only once connecting to it failed: a live Orvel keeps
    // its socket. False when it cannot listen.
    bool listen(const QString& path);
    QString path() const { return server_.fullServerName(); }
    CommandLineAnswers& answers() { return answers_; }

    static std::optional<uid_t> socketPeerUser(qintptr socketDescriptor);

private:
    void accept();

    const HostClock& clock_;
    CommandLineAnswers answers_;
    PeerUser peerUser_;
    QLocalServer server_;
};

// The start-up's step: the server over the companion bridge, listening in the user's runtime folder; null
// where there is none.
std::unique_ptr<HostService> createInstanceServer(const ServiceContext& context);

} // namespace orvel::host
