// The command line's verbs, the requests they send to the running Orvel, and the running Orvel's socket
// with the test as the library behind the companion bridge and as the command line.
#include "host/command_line/command_line_request.h"
#include "host/command_line/instance_server.h"
#include "tests/host/fakes/companion_library.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvel {
namespace {

using engine::ChannelList;
using engine::ChannelValue;
using engine::mapOf;
using engine::MethodReply;
using host::CommandLineReply;
using host::CommandLineRequest;
using Verb = CommandLineRequest::Verb;

std::variant<CommandLineRequest, QString> parse(const QStringList& arguments) {
    QCommandLineParser parser;
    host::addCommandLineVerbs(parser);
    EXPECT_TRUE(parser.parse(QStringList{"Orvel"} + arguments)) << parser.errorText().toStdString();
    return host::commandLineRequest(parser);
}

CommandLineRequest run(ChannelValue command) {
    return {Verb::Run, std::move(command), {}, {}};
}

TEST(CommandLine, TurnsEachVerbIntoItsRequest) {
    struct Case {
        QStringList arguments;
        CommandLineRequest request;
    };
    const Case cases[] = {
        {{}, {}},
        {{"--start-timer", "t1"}, run(mapOf({{"command", "startTimer"}, {"taskId", "t1"}}))},
        {{"--stop-timer"}, run(mapOf({{"command", "stopTimer"}}))},
        {{"--clock-in"}, run(mapOf({{"command", "clockIn"}}))},
        {{"--clock-out"}, run(mapOf({{"command", "clockOut"}}))},
        {{"--capture-task", "Buy milk"},
         run(mapOf({{"command", "captureTask"}, {"text", "Buy milk"}, {"today", false}}))},
        {{"--capture-task", "Buy milk", "--today"},
         run(mapOf({{"command", "captureTask"}, {"text", "Buy milk"}, {"today", true}}))},
        {{"--capture-note", "Call Ana back"},
         run(mapOf({{"command", "captureNote"}, {"text", "Call Ana back"}}))},
        {{"--whats-next"}, run(mapOf({{"command", "whatsNext"}}))},
        {{"--find-tasks"}, {Verb::FindTasks, {}, std::nullopt, std::nullopt}},
        {{"--find-tasks", "weekly", "report"}, {Verb::FindTasks, {}, "weekly report", std::nullopt}},
        {{"--task-ids", "t1, t2,,t3"}, {Verb::FindTasks, {}, std::nullopt, QStringList{"t1", "t2", "t3"}}},
        {{"--find-tasks", "report", "--task-ids", "t1"}, {Verb::FindTasks, {}, "report", QStringList{"t1"}}},
        {{"--quick-capture"}, {Verb::QuickCapture, {}, {}, {}}},
    };
    for (const Case& c : cases) {
        const auto parsed = parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<CommandLineRequest>(parsed))
            << c.arguments.join(' ').toStdString();
        const CommandLineRequest& request = std::get<CommandLineRequest>(parsed);
        EXPECT_EQ(request, c.request) << c.arguments.join(' ').toStdString() << ": "
                                      << engine::debugString(request.command).toStdString();
        // What crosses the socket reads back the same.
        EXPECT_EQ(CommandLineRequest::decode(request.encode()), request)
            << c.arguments.join(' ').toStdString();
    }
}

TEST(CommandLine, RefusesTwoVerbsAtOnce) {
    const auto both = parse({"--clock-in", "--stop-timer"});
    ASSERT_TRUE(std::holds_alternative<QString>(both));
    EXPECT_EQ(std::get<QString>(both),
              "Give one command at a time: --stop-timer, --clock-in were given together.");
    const auto today = parse({"--capture-note", "x", "--today"});
    ASSERT_TRUE(std::holds_alternative<QString>(today));
    EXPECT_EQ(std::get<QString>(today), "--today goes with --capture-task.");
}

TEST(CommandLine, ReadsOnlyWellFormedRequests) {
    const char* malformed[] = {
        "",
        "not json",
        "[]",
        R"({"verb": "explode"})",
        R"({"verb": "raise", "extra": 1})",
        R"({"verb": "run"})",
        R"({"verb": "run", "command": {"command": "deleteEverything"}})",
        R"({"verb": "run", "command": {"command": "startTimer"}})",
        R"({"verb": "run", "command": {"command": "startTimer", "taskId": 7}})",
        R"({"verb": "run", "command": {"command": "stopTimer", "taskId": "t1"}})",
        R"({"verb": "run", "command": {"command": "captureTask", "text": "x", "today": "yes"}})",
        R"({"verb": "findTasks", "ids": "t1"})",
        R"({"verb": "findTasks", "ids": ["t1", 2]})",
        R"({"verb": "findTasks", "query": 5})",
    };
    for (const char* line : malformed)
        EXPECT_EQ(CommandLineRequest::decode(line), std::nullopt) << line;
}

// The running Orvel's socket in a runtime folder of the test's, with the test's library behind the bridge.
class Instance {
public:
    Instance() {
        library.answers["ping"] = MethodReply::success(true);
        const host::ServiceContext context{library.messenger(), nullptr, library.clock, [this] { ++raised; }};
        server = std::make_unique<host::InstanceServer>(
            context,
            host::CommandLineAnswers(
                &library.bridge, [this] { ++raised; }, [this] { ++captured; }),
            [this](qintptr descriptor) -> std::optional<uid_t> {
                if (peerUser) return *peerUser;
                return host::InstanceServer::socketPeerUser(descriptor);
            });
        EXPECT_TRUE(server->listen(path()));
    }

    QString path() const { return host::instanceSocketPath(folder.path()); }

    // What a command line gets back, the test's event loop running meanwhile.
    std::optional<CommandLineReply> send(const CommandLineRequest& request) {
        auto reply = std::async(std::launch::async,
                                [path = path(), request] { return host::forwardToInstance(path, request); });
        EXPECT_TRUE(test::waitUntil(
            [&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
        return reply.get();
    }

    // Sends raw bytes and gives back whatever came back before the server closed (null when still open).
    std::optional<QByteArray> sendRaw(const QByteArray& bytes, std::chrono::milliseconds advance = {}) {
        auto answer = std::async(std::launch::async, [path = path(), bytes] {
            QLocalSocket socket;
            socket.connectToServer(path);
            if (!socket.waitForConnected(2000)) return std::optional<QByteArray>();
            socket.write(bytes);
            socket.waitForBytesWritten(2000);
            QByteArray received;
            while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(5000))
                received += socket.readAll();
            if (socket.state() == QLocalSocket::ConnectedState) return std::optional<QByteArray>();
            return std::optional<QByteArray>(received + socket.readAll());
        });
        test::waitUntil([] { return false; }, 300);
        if (advance.count() > 0) library.clock.advance(advance);
        EXPECT_TRUE(test::waitUntil(
            [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 15000));
        return answer.get();
    }

    QTemporaryDir folder;
    test::CompanionLibrary library;
    std::optional<uid_t> peerUser;
    int raised = 0;
    int captured = 0;
    std::unique_ptr<host::InstanceServer> server;
};

TEST(InstanceServer, AnswersEachVerbThroughTheBridge) {
    struct Case {
        const char* name;
        CommandLineRequest request;
        MethodReply library;
        const char* method;
        ChannelValue sent;
        CommandLineReply reply;
    };
    const Case cases[] = {
        {"capture, done",
         run(mapOf({{"command", "captureTask"}, {"text", "Buy milk"}, {"today", false}})),
         MethodReply::success(mapOf({{"ok", true}, {"message", "Added “Buy milk” to your inbox."}})),
         "run",
         mapOf({{"command", "captureTask"}, {"text", "Buy milk"}, {"today", false}}),
         {0, "Added “Buy milk” to your inbox.\n", ""}},
        {"stop, refused by the library",
         run(mapOf({{"command", "stopTimer"}})),
         MethodReply::success(mapOf({{"ok", false}, {"message", "No timer is running."}})),
         "run",
         mapOf({{"command", "stopTimer"}}),
         {0, "No timer is running.\n", ""}},
        {"the library errs",
         run(mapOf({{"command", "startTimer"}, {"taskId", "t9"}})),
         MethodReply::failure({"bad_args", "startTimer needs \"taskId\"", {}}),
         "run",
         mapOf({{"command", "startTimer"}, {"taskId", "t9"}}),
         {1, "", "startTimer needs \"taskId\"\n"}},
        {"tasks",
         {Verb::FindTasks, {}, "report", std::nullopt},
         MethodReply::success(
             ChannelList{mapOf({{"id", "t1"}, {"title", "Write\treport"}, {"projectName", "Orvel"}}),
                         mapOf({{"id", "t2"}, {"title", "Read report"}})}),
         "findTasks",
         mapOf({{"query", "report"}}),
         {0, "t1\tWrite report\tOrvel\nt2\tRead report\t\n", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Instance instance;
        instance.library.answers[c.method] = c.library;
        EXPECT_EQ(instance.send(c.request), c.reply);
        ASSERT_EQ(instance.library.methods(), (QStringList{"ping", c.method}));
        EXPECT_EQ(instance.library.received[1].arguments, c.sent);
    }

    Instance instance;
    EXPECT_EQ(instance.send({}), CommandLineReply{});
    EXPECT_EQ(instance.send({Verb::QuickCapture, {}, {}, {}}), CommandLineReply{});
    EXPECT_EQ(instance.raised, 1);
    EXPECT_EQ(instance.captured, 1);
    EXPECT_TRUE(instance.library.received.empty());
}

TEST(InstanceServer, SaysWhenTheLibraryNeverBecameReady) {
    Instance instance;
    instance.library.answers["ping"] = MethodReply::success(false);
    auto reply = std::async(std::launch::async, [path = instance.path()] {
        return host::forwardToInstance(path, run(mapOf({{"command", "clockIn"}})));
    });
    test::waitUntil([&] { return instance.library.methods().contains("ping"); });
    instance.library.tick(std::chrono::seconds(21));
    ASSERT_TRUE(test::waitUntil(
        [&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
    EXPECT_EQ(reply.get(),
              (CommandLineReply{1, "", "Orvel didn't finish starting. Open Orvel and try again.\n"}));
}

TEST(InstanceServer, RefusesWhatItShouldNotAnswer) {
    const QByteArray clockIn = run(mapOf({{"command", "clockIn"}})).encode();
    struct Case {
        const char* name;
        std::optional<uid_t> peerUser;
        QByteArray bytes;
        std::chrono::milliseconds advance;
    };
    const Case cases[] = {
        {"another user's process", ::getuid() + 1, clockIn, {}},
        {"a request of 100 KiB", std::nullopt, QByteArray(100 * 1024, 'x') + '\n', {}},
        {"a malformed request", std::nullopt, "{\"verb\": \"run\", \"command\": 3}\n", {}},
        {"nothing for five seconds", std::nullopt, "{\"verb\": \"ra", std::chrono::seconds(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Instance instance;
        instance.peerUser = c.peerUser;
        instance.library.answers["run"] =
            MethodReply::success(mapOf({{"ok", true}, {"message", "Clocked in"}}));
        EXPECT_EQ(instance.sendRaw(c.bytes, c.advance), QByteArray());
        EXPECT_TRUE(instance.library.received.empty());
    }
    // A request from this user, whole and in time, is answered.
    Instance instance;
    instance.library.answers["run"] = MethodReply::success(mapOf({{"ok", true}, {"message", "Clocked in"}}));
    EXPECT_EQ(instance.sendRaw(clockIn), CommandLineReply({0, "Clocked in\n", ""}).encode());
}

TEST(InstanceServer, ReplacesOnlyAStaleSocketFile) {
    QTemporaryDir folder;
    const QString path = host::instanceSocketPath(folder.path());
    test::CompanionLibrary library;
    const host::ServiceContext context{library.messenger(), nullptr, library.clock, {}};

    // A live Orvel's socket is kept.
    QLocalServer live;
    ASSERT_TRUE(live.listen(path));
    host::InstanceServer second(context, host::CommandLineAnswers(&library.bridge, {}, {}));
    EXPECT_FALSE(second.listen(path));
    QLocalSocket probe;
    probe.connectToServer(path);
    EXPECT_TRUE(probe.waitForConnected(1000));
    probe.abort();
    live.close();

    // A crashed one's file, which nothing answers on, is replaced.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    ASSERT_TRUE(QFile::exists(path));
    host::InstanceServer third(context, host::CommandLineAnswers(&library.bridge, {}, {}));
    EXPECT_TRUE(third.listen(path));
    // Only this user may connect.
    EXPECT_EQ(QFile::permissions(path) &
                  (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());
}

TEST(InstanceServer, NeedsARuntimeFolderOfThisUsersAlone) {
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir folder;
    struct Case {
        const char* name;
        QByteArray value;
        QFile::Permissions permissions;
        bool usable;
    };
    const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const Case cases[] = {
        {"private", QFile::encodeName(folder.path()), owner, true},
        {"open to the group", QFile::encodeName(folder.path()), owner | QFile::ReadGroup | QFile::ExeGroup,
         false},
        {"relative", "runtime", owner, false},
        {"unset", "", owner, false},
    };
    for (const Case& c : cases) {
        QFile::setPermissions(folder.path(), c.permissions);
        qputenv("XDG_RUNTIME_DIR", c.value);
        EXPECT_EQ(host::instanceFolder().has_value(), c.usable) << c.name;
    }
    qputenv("XDG_RUNTIME_DIR", previous);
}

} // namespace
} // namespace orvel
