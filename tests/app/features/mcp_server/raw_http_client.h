#pragma once

#include "tests/support/test_support.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QTcpSocket>
#include <atomic>
#include <optional>
#include <sys/socket.h>

namespace orvel::test {

struct RawResponse {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    std::optional<QByteArray> header(const QByteArray& name) const {
        for (const auto& [field, value] : headers)
            if (field.compare(name, Qt::CaseInsensitive) == 0) return value;
        return std::nullopt;
    }
};

// A client that writes whatever bytes a test gives it, so requests can be malformed, oversized, split or
// pipelined, and reads answers off the socket while the event loop (and so the server) keeps running.
class RawHttpClient {
public:
    explicit RawHttpClient(quint16 port) {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        connected_ = waitUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState; });
    }

    bool isConnected() const { return connected_; }
    bool isOpen() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    void close() { socket_.abort(); }

    void send(const QByteArray& bytes) {
        socket_.write(bytes);
        socket_.flush();
    }

    // Ends the client's sending side (a half-close): the server still reads to the end and answers.
    void endSending() {
        socket_.flush();
        ::shutdown(int(socket_.socketDescriptor()), SHUT_WR);
    }

    // The next whole response, or none when none came in time.
    std::optional<RawResponse> read(int timeoutMs = 5000) {
        std::optional<RawResponse> response;
        waitUntil(
            [&] {
                buffer_ += socket_.readAll();
                response = take();
                return response.has_value();
            },
            timeoutMs);
        return response;
    }

    // Waits until the server has closed the connection.
    bool waitForClose(int timeoutMs = 5000) {
        return waitUntil(
            [&] {
                buffer_ += socket_.readAll();
                return socket_.state() == QAbstractSocket::UnconnectedState;
            },
            timeoutMs);
    }

    // A request with the body's content-length; `head` holds the request line and header lines.
    static QByteArray request(const QByteArray& head, const QByteArray& body = {}) {
        QByteArray bytes = head;
        if (!bytes.endsWith("\r\n")) bytes += "\r\n";
        if (!body.isNull()) bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        return bytes + "\r\n" + body;
    }

private:
    std::optional<RawResponse> take() {
        const qsizetype headEnd = buffer_.indexOf("\r\n\r\n");
        if (headEnd < 0) return std::nullopt;
        const QList<QByteArray> lines = buffer_.left(headEnd).split('\n');
        RawResponse response;
        response.status = lines.first().split(' ').value(1).toInt();
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            const QByteArray field = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            response.headers.append({field, value});
            if (field.compare("content-length", Qt::CaseInsensitive) == 0) length = value.toLongLong();
        }
        if (buffer_.size() < headEnd + 4 + length) return std::nullopt;
        response.body = buffer_.mid(headEnd + 4, length);
        buffer_.remove(0, headEnd + 4 + length);
        return response;
    }

    QTcpSocket socket_;
    QByteArray buffer_;
    bool connected_ = false;
};

// One request on a connection of its own, from a thread of its own so the test's thread can stay busy.
struct Exchange {
    int status = 0;
    QByteArray body;
    // Whether the answer came while the test's thread was still busy.
    bool whileBusy = false;
};

inline void exchangeFromOwnThread(quint16 port, const QByteArray& token, const QByteArray& body,
                                  const std::atomic<bool>& busy, Exchange& out) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000)) return;
    socket.write(RawHttpClient::request(
        "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token, body));
    QByteArray buffer;
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            const qsizetype at = buffer.toLower().indexOf("content-length: ");
            const qsizetype length =
                at < 0 ? 0 : buffer.mid(at + 16, buffer.indexOf('\r', at) - at - 16).trimmed().toLongLong();
            if (buffer.size() >= headEnd + 4 + length) {
                out.whileBusy = busy.load();
                out.status = buffer.mid(9, 3).toInt();
                out.body = buffer.mid(headEnd + 4, length);
                return;
            }
        }
        if (!socket.waitForReadyRead(10000)) return;
        buffer += socket.readAll();
    }
}

} // namespace orvel::test
