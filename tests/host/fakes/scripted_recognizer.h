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
        stream->format = format;
        return std::make_unique<Stream>(stream, streamFinals, std::move(onResult));
    }

private:
    class Stream final : public host::RecognitionStream {
    public:
        Stream(std::shared_ptr<StreamRecord> record, std::vector<host::RecognitionResult> finals,
               ResultHandler onResult)
            : record_(std::move(record)), finals_(std::move(finals)), onResult_(std::move(onResult)) {
            ++record_->openStreams;
        }
        ~Stream() override { --record_->openStreams; }
        void feed(const QByteArray& frames) override {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                record_->fedOffMainThread = true;
            record_->fed += frames;
        }
        QCoro::Task<void> finish() override {
            for (const auto& result : finals_)
                onResult_(result);
            co_return;
        }

    private:
        std::shared_ptr<StreamRecord> record_;
        std::vector<host::RecognitionResult> finals_;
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
