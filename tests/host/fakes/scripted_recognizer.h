#pragma once

// A speech recognizer that answers from a script: the results of each file by its name, files that fail
// to read, and files held until the test lets them go. It records every path it was asked to read. With
// streams on, a live recognition records what it was fed (on the main thread only) and gives the scripted
// final results when it finishes.

#include "engine/completion.h"
#include "host/transcription/speech_recognizer.h"
#include "host/transcription/transcription_error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QThread>
#include <functional>
#include <stdexcept>
#include <vector>

namespace orvel::test {

class ScriptedRecognizer final : public host::SpeechRecognizer {
public:
    QStringList locales{QStringLiteral("en-US")};
    QHash<QString, std::vector<host::RecognitionResult>> resultsByName;
    QStringList failingNames;
    bool holdFiles = false;
    QStringList read;

    bool streams = false;
    std::vector<host::RecognitionResult> streamFinals;
    // Throws when a stream starts, or makes its finish fail.
    std::function<void()> failStreamStart;
    bool failStreamFinish = false;
    // Given as partial text once for every buffer fed, when set.
    QString partialText;

    // A download the recognizer still needs for its locale: the test moves its fraction and ends it.
    struct Installation {
        double fraction = 0.0;
        engine::Completion<bool> done; // rejected: the download failed
        int asked = 0;
    };
    std::shared_ptr<Installation> installation;
    struct StreamRecord {
        host::AudioFormat format;
        QByteArray fed;
        int openStreams = 0;
        bool fedOffMainThread = false;
    };
    std::shared_ptr<StreamRecord> stream = std::make_shared<StreamRecord>();

    int holding() const { return int(held_.size()); }
    void releaseAll() {
        auto gates = std::move(held_);
        held_.clear();
        for (auto& gate : gates)
            gate.resolve(true);
    }

    QStringList supportedLocales() const override { return locales; }

    QCoro::Task<std::vector<host::RecognitionResult>> recognizeFile(QString path, QString localeId) override {
        read << path;
        if (!supportedLocale(localeId))
            throw host::TranscriptionError(QStringLiteral("unsupported"), QStringLiteral("No such locale."));
        if (holdFiles) {
            engine::Completion<bool> gate;
            held_.push_back(gate);
            co_await gate;
        }
        const QString name = QFileInfo(path).fileName();
        if (failingNames.contains(name))
            throw host::TranscriptionError(QStringLiteral("audioError"), QStringLiteral("Unreadable."));
        co_return resultsByName.value(name);
    }

    std::unique_ptr<host::RecognitionStream>
    startStream(const QString& localeId, const host::AudioFormat& format, ResultHandler onResult) override {
        if (!streams || !supportedLocale(localeId))
            throw host::TranscriptionError(QStringLiteral("unsupported"), QStringLiteral("No streams here."));
        if (failStreamStart) failStreamStart();
        stream->format = format;
        return std::make_unique<Stream>(stream, streamFinals, failStreamFinish, partialText,
                                        std::move(onResult));
    }

    std::unique_ptr<host::AssetInstallation> assetInstallationRequest(const QString&) override {
        if (!installation) return nullptr;
        ++installation->asked;
        return std::make_unique<Download>(installation);
    }

private:
    class Download final : public host::AssetInstallation {
    public:
        explicit Download(std::shared_ptr<Installation> state) : state_(std::move(state)) {}
        double fractionCompleted() const override { return state_->fraction; }
        QCoro::Task<void> downloadAndInstall() override {
            const auto state = state_;
            co_await state->done;
        }

    private:
        std::shared_ptr<Installation> state_;
    };

    class Stream final : public host::RecognitionStream {
    public:
        Stream(std::shared_ptr<StreamRecord> record, std::vector<host::RecognitionResult> finals, bool fail,
               QString partial, ResultHandler onResult)
            : record_(std::move(record)), finals_(std::move(finals)), fail_(fail),
              partial_(std::move(partial)), onResult_(std::move(onResult)) {
            ++record_->openStreams;
        }
        ~Stream() override { --record_->openStreams; }
        void feed(const QByteArray& frames) override {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                record_->fedOffMainThread = true;
            record_->fed += frames;
            if (!partial_.isEmpty()) onResult_({partial_, {}, false});
        }
        QCoro::Task<void> finish() override {
            if (fail_) throw std::runtime_error("The recognizer stopped unexpectedly.");
            for (const auto& result : finals_)
                onResult_(result);
            co_return;
        }

    private:
        std::shared_ptr<StreamRecord> record_;
        std::vector<host::RecognitionResult> finals_;
        bool fail_ = false;
        QString partial_;
        ResultHandler onResult_;
    };

    std::vector<engine::Completion<bool>> held_;
};

// A final result whose words start where the script says.
inline host::RecognitionResult finalResult(const QString& text, std::vector<double> wordStarts = {}) {
    host::RecognitionResult result{text, {}, true};
    for (double start : wordStarts)
        result.words.push_back({QStringLiteral("word"), start, start + 0.3});
    return result;
}

} // namespace orvel::test
