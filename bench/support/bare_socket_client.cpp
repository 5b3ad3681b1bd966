// The floor of the command-line benchmark: a bare Qt client that sends one request line to a socket and
// prints the reply line, as `Orvel --whats-next` does without its own start-up.
#include <QCoreApplication>
#include <QLocalSocket>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bare_socket_client <socket> <request line>\n");
        return 2;
    }
    QLocalSocket socket;
    socket.connectToServer(QString::fromLocal8Bit(argv[1]));
    if (!socket.waitForConnected(5000)) return 1;
    socket.write(QByteArray(argv[2]) + '\n');
    socket.flush();
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(60000))
        reply += socket.readAll();
    std::fwrite(reply.constData(), 1, size_t(reply.size()), stdout);
    return reply.contains('\n') ? 0 : 1;
}
