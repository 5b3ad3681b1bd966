#pragma once

// A speech recognizer that answers from a script: the results of each file by its name, files that fail
// to read, and files held until the test lets them go. It records every path it was asked to read.

#include "engine/completion.h"
#include "host/transcription/speech_recognizer.h"
#include "host/transcription/transcription_error.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <vector>

namespace orvel::test {

class ScriptedRecognizer final : public host::SpeechRecognizer {
public:
    QStringList locales{QStringLiteral("en-US")};
    QHash<QString, std::vector<host::RecognitionResult>> resultsByName;
    QStringList failingNames;
    bool holdFiles = false;
    QStringList read;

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

    std::unique_ptr<host::RecognitionStream> startStream(const QString&, const host::AudioFormat&,
                                                         ResultHandler) override {
        throw host::TranscriptionError(QStringLiteral("unsupported"), QStringLiteral("No streams here."));
    }

private:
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
