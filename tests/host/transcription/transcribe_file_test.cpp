// Transcribing a saved recording again: which files are read, how its two tracks come back, and the
// inhibition that keeps the machine awake meanwhile, with the desktop portal and logind played on a bus
// of the test's own.
#include "host/transcription/audio_path_convention.h"
#include "host/transcription/transcription_engine.h"
#include "host/transcription/transcription_error.h"
#include "tests/host/fakes/fake_logind.h"
#include "tests/host/fakes/fake_portal_inhibit.h"
#include "tests/host/fakes/scripted_recognizer.h"
#include "tests/host/transcription/spoken_audio.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/test_support.h"

#include <functional>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::finalResult;

QDBusConnection transcribeFileNoBus() {
    return QDBusConnection(QStringLiteral("orvel-test-no-bus"));
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The error a transcription ends with, as "<code>|<message>"; empty when it succeeded.
QString failureOf(host::TranscriptionEngine& engine, const QString& path) {
    try {
        test::await(engine.transcribeFile(path, QStringLiteral("en-US")));
    } catch (const host::TranscriptionError& error) {
        return error.code + QLatin1Char('|') + error.message;
    }
    return {};
}

const QString audioMissing = QStringLiteral("audioMissing|The captured audio file no longer exists.");

TEST(TranscribeFile, ReadsNothingOutsideTheRecordingsFolder) {
    test::OwnDataFolder data;
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.start());
    test::FakePortalInhibit portal(bus.connect(QStringLiteral("portal")));
    ASSERT_TRUE(portal.registerOn());
    const auto recognizer = std::make_shared<test::ScriptedRecognizer>();
    host::TranscriptionEngine engine(recognizer, bus.connect(QStringLiteral("host")), transcribeFileNoBus());

    const QDir recordings(data.recordings());
    const QString outside = QDir(data.path()).filePath(QStringLiteral("x.caf"));
    ASSERT_TRUE(writeFile(outside, "audio"));
    ASSERT_TRUE(writeFile(recordings.filePath(QStringLiteral("../x.caf")), "audio"));
    ASSERT_TRUE(QFile::link(outside, recordings.filePath(QStringLiteral("link.caf"))));
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"a missing file", recordings.filePath(QStringLiteral("gone.caf"))},
        {"a path climbing out", recordings.path() + QStringLiteral("/../x.caf")},
        {"a link pointing out", recordings.filePath(QStringLiteral("link.caf"))},
        {"a file elsewhere", outside},
        {"the folder itself", recordings.path()},
        {"nothing", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf(engine, c.path), audioMissing) << c.name;
    test::drainEvents();
    EXPECT_EQ(recognizer->read, QStringList());
    EXPECT_EQ(portal.granted(), 0) << "no inhibition for a refused path";
}

TEST(TranscribeFile, LabelsTheCompanionsTextOnlyWhenItCouldBeTranscribed) {
    test::OwnDataFolder data;
    const auto recognizer = std::make_shared<test::ScriptedRecognizer>();
    host::TranscriptionEngine engine(recognizer, transcribeFileNoBus(), transcribeFileNoBus());
    const QDir recordings(data.recordings());
    recognizer->resultsByName = {
        {QStringLiteral("a.caf"), {finalResult(QStringLiteral("Hi"), {0.5}), finalResult(" Fine ", {3.0})}},
        {QStringLiteral("a-system.caf"), {finalResult(QStringLiteral("Hello"), {1.0})}},
        {QStringLiteral("b.caf"), {finalResult(QStringLiteral("alone"), {0.5})}},
        {QStringLiteral("c.caf"), {finalResult(QStringLiteral("mine"), {0.5})}},
    };
    recognizer->failingNames = {QStringLiteral("c-system.caf")};
    for (const char* name : {"a.caf", "a-system.caf", "b.caf", "c.caf", "c-system.caf"})
        ASSERT_TRUE(writeFile(recordings.filePath(QString::fromUtf8(name)), "audio"));
    // A companion reached through a link out of the folder is not read either.
    ASSERT_TRUE(writeFile(QDir(data.path()).filePath(QStringLiteral("d-system.caf")), "audio"));
    ASSERT_TRUE(writeFile(recordings.filePath(QStringLiteral("d.caf")), "audio"));
    ASSERT_TRUE(QFile::link(QDir(data.path()).filePath(QStringLiteral("d-system.caf")),
                            recordings.filePath(QStringLiteral("d-system.caf"))));
    recognizer->resultsByName.insert(QStringLiteral("d.caf"),
                                     {finalResult(QStringLiteral("just me"), {0.5})});

    const struct {
        const char* file;
        const char* transcript;
    } cases[] = {
        {"a.caf", "Me: Hi\nThem: Hello\nMe: Fine"},
        {"b.caf", "alone"},
        {"c.caf", "mine"},
        {"d.caf", "just me"},
    };
    for (const auto& c : cases) {
        const QString path = recordings.filePath(QString::fromUtf8(c.file));
        EXPECT_EQ(test::await(engine.transcribeFile(path, QStringLiteral("en-US"))),
                  QString::fromUtf8(c.transcript))
            << c.file;
    }
    EXPECT_FALSE(recognizer->read.contains(recordings.filePath(QStringLiteral("d-system.caf"))));
}

// Runs one transcription held inside the recognizer until `held` says the machine is kept awake, then
// lets it end; returns its transcript or "<code>|<message>".
QString transcribeWhileHeld(host::TranscriptionEngine& engine, test::ScriptedRecognizer& recognizer,
                            const QString& path, const std::function<bool()>& held) {
    std::optional<QString> outcome;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            outcome = co_await engine.transcribeFile(path, QStringLiteral("en-US"));
        } catch (const host::TranscriptionError& error) {
            outcome = error.code + QLatin1Char('|') + error.message;
        }
    };
    auto running = run();
    EXPECT_TRUE(test::waitUntil([&] { return recognizer.holding() == 1 && held(); })) << "held while it runs";
    recognizer.releaseAll();
    EXPECT_TRUE(test::waitUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(QString());
}

TEST(TranscribeFile, KeepsTheMachineAwakeUntilItEndsEitherWay) {
    test::OwnDataFolder data;
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.start());
    const QDir recordings(data.recordings());
    const QString good = recordings.filePath(QStringLiteral("a.caf"));
    const QString bad = recordings.filePath(QStringLiteral("bad.caf"));
    ASSERT_TRUE(writeFile(good, "audio"));
    ASSERT_TRUE(writeFile(bad, "audio"));
    const auto recognizer = std::make_shared<test::ScriptedRecognizer>();
    recognizer->resultsByName = {{QStringLiteral("a.caf"), {finalResult(QStringLiteral("hello"), {1.0})}}};
    recognizer->failingNames = {QStringLiteral("bad.caf")};
    recognizer->holdFiles = true;
    host::TranscriptionEngine engine(recognizer, bus.connect(QStringLiteral("host")),
                                     bus.connect(QStringLiteral("host")));

    {
        // The desktop portal holds suspend and idle while the recording is transcribed.
        test::FakePortalInhibit portal(bus.connect(QStringLiteral("portal")));
        ASSERT_TRUE(portal.registerOn());
        const auto portalHeld = [&] { return portal.held() == 1; };
        EXPECT_EQ(transcribeWhileHeld(engine, *recognizer, good, portalHeld), QStringLiteral("hello"));
        EXPECT_TRUE(test::waitUntil([&] { return portal.held() == 0; })) << "released after a success";
        EXPECT_EQ(transcribeWhileHeld(engine, *recognizer, bad, portalHeld),
                  QStringLiteral("audioError|Unreadable."));
        EXPECT_TRUE(test::waitUntil([&] { return portal.granted() == 2 && portal.held() == 0; }))
            << "released after a failing microphone file";
        EXPECT_EQ(portal.inhibitRequests,
                  QStringList(2, QStringLiteral("12|Transcribing meeting recording")));
    }

    // A session without the portal: logind's idle lock.
    test::FakeLogind logind(bus.connect(QStringLiteral("logind")));
    ASSERT_TRUE(logind.registerOn());
    const auto logindHeld = [&] { return logind.heldInhibitors() == 1; };
    EXPECT_EQ(transcribeWhileHeld(engine, *recognizer, good, logindHeld), QStringLiteral("hello"));
    EXPECT_TRUE(test::waitUntil([&] { return logind.heldInhibitors() == 0; })) << "released after a success";
    EXPECT_EQ(transcribeWhileHeld(engine, *recognizer, bad, logindHeld),
              QStringLiteral("audioError|Unreadable."));
    EXPECT_TRUE(test::waitUntil([&] {
        return logind.grantedInhibitors() == 2 && logind.heldInhibitors() == 0;
    })) << "released after a failing microphone file";
    EXPECT_EQ(logind.inhibitRequests,
              QStringList(2, QStringLiteral("idle|Orvel|Transcribing meeting recording|block")));
}

} // namespace
} // namespace orvel
