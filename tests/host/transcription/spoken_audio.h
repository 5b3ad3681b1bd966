#pragma once

// Real speech for the recognizer: espeak-ng says a text, sox writes it in a recording's format, and each
// test keeps its recordings in a data folder of its own.

#include "host/transcription/recordings_folder.h"
#include "host/transcription/speech_recognizer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel::test {

// Gives the test its own XDG_DATA_HOME, so its recordings folder is its own.
class OwnDataFolder {
public:
    OwnDataFolder() : previous_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(root_.path()));
    }
    ~OwnDataFolder() { qputenv("XDG_DATA_HOME", previous_); }
    QString path() const { return root_.path(); }
    QString recordings() const { return host::recordingsDirectory(); }

private:
    QTemporaryDir root_;
    QByteArray previous_;
};

inline bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// sox's words for a format: "-r 48000 -c 2 -e floating-point -b 32".
inline QStringList soxFormat(const host::AudioFormat& format) {
    const bool isFloat = format.sampleType == host::SampleType::Float32;
    return {
        QStringLiteral("-r"), QString::number(int(format.sampleRate)),
        QStringLiteral("-c"), QString::number(format.channels),
        QStringLiteral("-e"), isFloat ? QStringLiteral("floating-point") : QStringLiteral("signed-integer"),
        QStringLiteral("-b"), isFloat ? QStringLiteral("32") : QStringLiteral("16")};
}

// Says the pieces with the given seconds of silence before each ({{1.0, "one two"}, {4.0, "three"}}), and
// writes them to `path` as CAF in the given format (or raw PCM for a ".raw" path).
struct Spoken {
    double pauseBefore;
    QString text;
};
inline bool renderSpeech(const std::vector<Spoken>& pieces, const host::AudioFormat& format,
                         const QString& path) {
    QTemporaryDir scratch;
    QStringList parts;
    int index = 0;
    for (const auto& [pause, text] : pieces) {
        const QString silence = scratch.filePath(QStringLiteral("silence%1.wav").arg(index));
        const QString speech = scratch.filePath(QStringLiteral("speech%1.wav").arg(index));
        ++index;
        if (!run(QStringLiteral(ORVEL_SOX),
                 {QStringLiteral("-R"), QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"),
                  QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"),
                  silence, QStringLiteral("trim"), QStringLiteral("0"), QString::number(pause)}))
            return false;
        // The Klatt voice at a brisk pace is the one the en-US model hears best.
        if (!run(QStringLiteral(ORVEL_ESPEAK_NG),
                 {QStringLiteral("-v"), QStringLiteral("en+klatt2"), QStringLiteral("-s"),
                  QStringLiteral("170"), QStringLiteral("-w"), speech, text}))
            return false;
        parts << silence << speech;
    }
    // Repeatable: sox dithers with a fresh seed on every run, and the recognizer hears the difference.
    QStringList arguments{QStringLiteral("-R")};
    arguments << parts;
    if (path.endsWith(QLatin1String(".raw"))) arguments << QStringLiteral("-t") << QStringLiteral("raw");
    arguments << soxFormat(format) << path;
    return run(QStringLiteral(ORVEL_SOX), arguments);
}

inline QStringList wordsOf(const QString& text) {
    return text.toLower().split(QRegularExpression(QStringLiteral("[^a-z]+")), Qt::SkipEmptyParts);
}

// The share of the spoken words that were recognized, each counted once.
inline double recognizedShare(const QString& spoken, const QString& heard) {
    const QStringList said = wordsOf(spoken);
    const QStringList got = wordsOf(heard);
    const QSet<QString> heardWords(got.begin(), got.end());
    int found = 0;
    for (const auto& word : said)
        found += heardWords.contains(word) ? 1 : 0;
    return said.isEmpty() ? 1.0 : double(found) / double(said.size());
}

inline QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace orvel::test
