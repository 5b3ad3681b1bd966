#include "host/command_line/instance_client.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel::host {

namespace {
Q_LOGGING_CATEGORY(lcCommandLine, "orvel.command_line", QtInfoMsg)

// How long the command line waits for an answer: a command may first wait for the library to be ready.
constexpr auto replyWithin = std::chrono::seconds(60);
} // namespace

std::optional<QString> instanceFolder() {
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) return std::nullopt;
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        qCWarning(lcCommandLine) << "XDG_RUNTIME_DIR is not a folder of this user's alone; Orvel runs without"
                                 << "a command line or a single-instance lock";
        return std::nullopt;
    }
    return QDir::cleanPath(folder);
}

QString instanceSocketPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("orvel.socket"));
}

QString instanceLockPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("orvel.lock"));
}

std::optional<CommandLineReply> forwardToInstance(const QString& socketPath,
                                                  const CommandLineRequest& request,
                                                  std::chrono::milliseconds connectFor) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(int(connectFor.count()))) return std::nullopt;
    socket.write(request.encode());
    socket.flush();
    const CommandLineReply noAnswer{1, {}, QStringLiteral("Orvel didn't answer.\n")};
    QByteArray received;
    const auto deadline = std::chrono::steady_clock::now() + replyWithin;
    while (!received.contains('\n')) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return noAnswer;
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(left.count()))) {
            received += socket.readAll();
            break;
        }
        received += socket.readAll();
    }
    return CommandLineReply::decode(received.left(received.indexOf('\n'))).value_or(noAnswer);
}

} // namespace orvel::host
