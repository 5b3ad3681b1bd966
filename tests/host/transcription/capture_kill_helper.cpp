// Records a meeting from two audio files fed at real-time pace until it is killed: the recording a crash
// interrupts. Usage: capture_kill_helper <session id> <microphone file> <system-audio file>. Prints
// "recording" once both tracks are being captured.
#include "host/transcription/live_transcription_session.h"
#include "tests/host/fakes/fed_audio_source.h"
#include "tests/host/fakes/scripted_recognizer.h"

#include <QCoreApplication>
#include <cstdio>

using namespace orvel;

namespace {

class Authorized final : public host::DevicePermission {
public:
    Status status() const override { return Status::authorized; }
    QCoro::Task<Status> ensureAuthorized() override { co_return Status::authorized; }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Halvenor"));
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4) return 2;

    auto recognizer = std::make_shared<test::ScriptedRecognizer>();
    recognizer->streams = true;
    auto system = test::scriptFromFile(arguments[3], 480, /*pace*/ 1.0);
    system.formatOnlyOnceStarted = true;
    host::LiveTranscriptionSession session(
        arguments[1], QStringLiteral("en-US"), recognizer,
        host::CaptureDevices{test::fedSource(test::scriptFromFile(arguments[2], 4096, 1.0),
                                             std::make_shared<test::FedSourceRecord>()),
                             test::fedSource(system, std::make_shared<test::FedSourceRecord>()),
                             std::make_shared<Authorized>()});
    auto starting = [&]() -> QCoro::Task<void> {
        co_await session.start();
        std::printf(session.systemAudioActive() ? "recording\n" : "microphone only\n");
        std::fflush(stdout);
    };
    auto started = starting();
    return app.exec();
}
