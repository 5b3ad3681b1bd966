#include "app/features/mcp_server/loopback_http_listener.h"
#include "engine/completion.h"
#include "tests/app/features/mcp_server/raw_http_client.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QThread>
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

// A listener whose screen lets only requests with "x-key: open" through, and whose handler echoes the
// body, or waits for the test first when the path is "/wait".
struct Server {
    // One for each request to "/wait", resolved by release().
    std::vector<engine::Completion<bool>> waiting;
    int handled = 0;
    std::unique_ptr<LoopbackHttpListener> listener;

    explicit Server(HttpListenerLimits limits = {}) {
        listener = std::make_unique<LoopbackHttpListener>(
            QHostAddress(QHostAddress::LocalHost), 0,
            [this](HttpServerRequest request) {
                ++handled;
                waiting.emplace_back();
                return answer(std::move(request), waiting.back());
            },
            [](const HttpServerRequest& head) -> std::optional<HttpServerResponse> {
                if (head.header("x-key") == "open") return std::nullopt;
                return HttpServerResponse{.status = 401};
            },
            limits);
    }

    static QCoro::Task<HttpServerResponse> answer(HttpServerRequest request,
                                                  engine::Completion<bool> release) {
        if (request.path == "/wait") co_await release;
        if (request.path == "/pieces")
            co_return HttpServerResponse{.status = 200, .body = HttpResponseBody(pieces())};
        co_return HttpServerResponse{.status = 200, .body = "got " + QByteArray::number(request.body.size())};
    }

    // More pieces than one write takes, some empty, two larger than the socket's buffers, so writes end
    // inside a piece and go on from there.
    static QList<QByteArray> pieces() {
        QList<QByteArray> pieces{"<", QByteArray(3 * 1024 * 1024, 'a'), {}, "|"};
        for (int i = 0; i < 20; ++i)
            pieces << QByteArray::number(i) + ',';
        pieces << QByteArray(1024 * 1024 + 7, 'b') << ">";
        return pieces;
    }

    quint16 port() const { return listener->port(); }
    void release() {
        for (auto& request : std::exchange(waiting, {}))
            request.resolve(true);
    }

    static QByteArray head(qsizetype length, const QByteArray& path = "/", bool open = true) {
        return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + (open ? "x-key: open\r\n" : "") +
               "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
    }
};

// A client socket made and connected without Qt, so it needs no descriptor once the test has used them up.
class RawSocket {
public:
    RawSocket() : descriptor_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) {}
    ~RawSocket() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    bool connectTo(quint16 port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ||
               errno == EINPROGRESS;
    }
    void send(const QByteArray& bytes) {
        qsizetype sent = 0;
        test::waitUntil([&] {
            const ssize_t n =
                ::send(descriptor_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n > 0) sent += n;
            return sent == bytes.size();
        });
    }
    QByteArray readUntil(const QByteArray& ending) {
        QByteArray got;
        test::waitUntil([&] {
            char chunk[4096];
            const ssize_t n = ::recv(descriptor_, chunk, sizeof chunk, 0);
            if (n > 0) got.append(chunk, qsizetype(n));
            return got.contains(ending) || n == 0;
        });
        return got;
    }

private:
    int descriptor_;
};

} // namespace

TEST(LoopbackHttpListener, AnswersStrangersAtTheirHeadersAndNeverHoldsTheirBodies) {
    Server server;
    std::vector<std::unique_ptr<test::RawHttpClient>> strangers;
    for (int i = 0; i < 100; ++i) {
        strangers.push_back(std::make_unique<test::RawHttpClient>(server.port()));
        ASSERT_TRUE(strangers.back()->isConnected());
        // Each declares 4 MiB and sends a first slice of it.
        strangers.back()->send(Server::head(4 * 1024 * 1024, "/", false) + QByteArray(64 * 1024, 'x'));
    }
    for (auto& stranger : strangers) {
        const auto answer = stranger->read();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 401);
        EXPECT_EQ(answer->header("connection"), "close");
    }
    test::drainEvents();
    EXPECT_EQ(server.listener->bufferedBytes(), 0);
    EXPECT_EQ(server.handled, 0);
    EXPECT_EQ(server.listener->activeConnectionCount(), 0) << "closing connections take no slot";

    test::RawHttpClient friendly(server.port());
    friendly.send(Server::head(5) + "hello");
    const auto answer = friendly.read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "got 5");

    for (auto& stranger : strangers)
        EXPECT_TRUE(stranger->waitForClose()) << "closed once the client is done, or after a moment";
}

TEST(LoopbackHttpListener, SendsABodyInPiecesWholeAndInOrder) {
    Server server;
    test::RawHttpClient client(server.port());
    QByteArray expected;
    for (const QByteArray& piece : Server::pieces())
        expected += piece;
    // Pipelined: the second answer follows once the first has gone out whole.
    client.send(Server::head(0, "/pieces") + Server::head(0, "/pieces"));
    for (int i = 0; i < 2; ++i) {
        const auto answer = client.read();
        ASSERT_TRUE(answer) << i;
        EXPECT_EQ(answer->header("content-length"), QByteArray::number(expected.size())) << i;
        EXPECT_TRUE(answer->body == expected) << i;
    }
    EXPECT_EQ(HttpResponseBody(Server::pieces()).joined(), expected);
}

TEST(LoopbackHttpListener, CapsConnectionsAndServesTheNextWhenOneCloses) {
    Server server({.maxConnections = 2});
    test::RawHttpClient first(server.port());
    test::RawHttpClient second(server.port());
    first.send(Server::head(0, "/wait"));
    second.send(Server::head(0, "/wait"));
    ASSERT_TRUE(test::waitUntil([&] { return server.handled == 2; }));

    test::RawHttpClient third(server.port());
    ASSERT_TRUE(third.isConnected()) << "the system queues it";
    third.send(Server::head(3) + "abc");
    EXPECT_FALSE(third.read(300)) << "no slot is free";
    EXPECT_EQ(server.listener->activeConnectionCount(), 2);

    server.release();
    ASSERT_TRUE(first.read() && second.read());
    EXPECT_FALSE(third.read(300)) << "kept-alive connections keep their slots";
    first.close();
    const auto answer = third.read();
    ASSERT_TRUE(answer) << "served once a slot frees";
    EXPECT_EQ(answer->body, "got 3");
}

TEST(LoopbackHttpListener, RefusesARequestBeyondTheBytesAllConnectionsMayHold) {
    Server server({.maxBufferedBytes = 64 * 1024});
    test::RawHttpClient holding(server.port());
    holding.send(Server::head(40 * 1024) + QByteArray(30 * 1024, 'a'));
    ASSERT_TRUE(test::waitUntil([&] { return server.listener->bufferedBytes() >= 30 * 1024; }));

    test::RawHttpClient greedy(server.port());
    greedy.send(Server::head(40 * 1024) + QByteArray(40 * 1024, 'b'));
    const auto refused = greedy.read();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_TRUE(greedy.waitForClose());

    holding.send(QByteArray(10 * 1024, 'a'));
    const auto answer = holding.read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "got 40960");
    EXPECT_EQ(server.listener->bufferedBytes(), 0);
}

TEST(LoopbackHttpListener, ClosesATricklingRequestAtItsDeadlineHoweverOftenItSends) {
    TestClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    ScopedClock useClock(clock);
    Server server;
    struct Case {
        const char* name;
        QByteArray start; // sent at once, then one byte every 3 s
    };
    const Case cases[] = {
        {"headers one byte at a time", "POST /"},
        {"a body one byte at a time", Server::head(1000)},
    };
    for (const Case& c : cases) {
        test::RawHttpClient client(server.port());
        client.send(c.start);
        test::drainEvents();
        for (int i = 0; i < 3; ++i) {
            clock.advance(3s);
            client.send("x");
            test::drainEvents();
        }
        EXPECT_TRUE(client.isOpen()) << c.name << ": 9 s in";
        clock.advance(2s);
        EXPECT_TRUE(client.waitForClose()) << c.name << ": a byte every 3 s is not a request";
    }

    // A body at a fair pace may take longer than the headers' time.
    test::RawHttpClient steady(server.port());
    steady.send(Server::head(12 * 64 * 1024));
    test::drainEvents();
    for (int i = 0; i < 12; ++i) {
        clock.advance(1s);
        steady.send(QByteArray(64 * 1024, 'x'));
        test::drainEvents();
    }
    const auto answer = steady.read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "got 786432");
}

namespace {

QCoro::Task<HttpServerResponse> answerNothingOnItsOwnThread(HttpServerRequest) {
    co_return HttpServerResponse{};
}

} // namespace

// On a thread of its own (as the app runs it) deadlines run on a steady clock like the sweep's timer, not
// on the app's clock: a stopped app clock holds no connection open.
TEST(LoopbackHttpListener, OnItsOwnThreadClosesAQuietConnectionWhateverTheAppsClockSays) {
    TestClock stopped(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    ScopedClock useClock(stopped);
    QThread thread;
    QObject home;
    home.moveToThread(&thread);
    thread.start();
    std::unique_ptr<LoopbackHttpListener> listener;
    const auto onThread = [&](const std::function<void()>& f) {
        QMetaObject::invokeMethod(&home, f, Qt::BlockingQueuedConnection);
    };
    onThread([&] {
        listener = std::make_unique<LoopbackHttpListener>(
            QHostAddress(QHostAddress::LocalHost), 0, &answerNothingOnItsOwnThread,
            LoopbackHttpListener::Screen{}, HttpListenerLimits{.idleTimeout = 300ms});
    });

    test::RawHttpClient client(listener->port());
    client.send("POST / HTTP/1.1\r\n");
    EXPECT_TRUE(client.waitForClose()) << "a request that never ends is closed at its deadline";

    onThread([&] { listener.reset(); });
    thread.quit();
    thread.wait();
}

TEST(LoopbackHttpListener, AnswersAClientThatEndedItsSideAfterTheRequest) {
    Server server;
    test::RawHttpClient client(server.port());
    client.send(Server::head(2, "/wait") + "hi");
    client.endSending();
    ASSERT_TRUE(test::waitUntil([&] { return server.handled == 1; }));
    test::drainEvents();

    server.release();
    const auto answer = client.read();
    ASSERT_TRUE(answer) << "the answer is written before the connection closes";
    EXPECT_EQ(answer->body, "got 2");
    EXPECT_TRUE(client.waitForClose());
}

TEST(LoopbackHttpListener, WaitsForAFreeDescriptorInsteadOfFailingToAcceptOverAndOver) {
    Server server;
    RawSocket client;
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    // Every descriptor below a low limit is taken, so the listener cannot accept the client.
    std::vector<int> filler;
    rlimit low = original;
    low.rlim_cur = std::min<rlim_t>(original.rlim_cur, 4096);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    for (int descriptor; (descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        filler.push_back(descriptor);
    ASSERT_TRUE(client.connectTo(server.port()));

    EXPECT_TRUE(test::waitUntil([&] { return server.listener->waitingForDescriptors(); }));
    test::drainEvents();
    EXPECT_EQ(server.listener->connectionCount(), 0);

    for (const int descriptor : filler)
        ::close(descriptor);
    ::setrlimit(RLIMIT_NOFILE, &original);
    client.send(Server::head(2) + "ok");
    EXPECT_TRUE(client.readUntil("got 2").endsWith("got 2")) << "accepting resumes once descriptors free";
    EXPECT_FALSE(server.listener->waitingForDescriptors());
}
