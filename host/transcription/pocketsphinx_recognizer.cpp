#include "engine/completion.h"
#include "host/transcription/speech_recognizer.h"
#include "host/transcription/sphinx_decoder.h"
#include "host/transcription/transcription_error.h"
#include "host/transcription/transcription_log.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <pthread.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#ifndef ORVEL_POCKETSPHINX_MODELDIR
#define ORVEL_POCKETSPHINX_MODELDIR "/usr/share/pocketsphinx/model"
#endif

namespace orvel::host {

namespace errors = transcription_errors;

namespace {

// The one locale the installed model transcribes.
const QString modelLocale = QStringLiteral("en-US");

// Runs work on a pool thread and resumes on the main thread with its result or its exception.
template <typename T, typename F> QCoro::Task<T> onPoolThread(F work) {
    engine::Completion<T> done;
    QPointer<QObject> home = QCoreApplication::instance();
    QThreadPool::globalInstance()->start([work = std::move(work), done, home]() mutable {
        std::optional<T> value;
        std::exception_ptr error;
        try {
            value.emplace(work());
        } catch (...) {
            error = std::current_exception();
        }
        if (!home) return;
        QMetaObject::invokeMethod(
            home.data(),
            [done, value = std::move(value), error]() mutable {
                if (error)
                    done.reject(error);
                else
                    done.resolve(std::move(*value));
            },
            Qt::QueuedConnection);
    });
    T result = co_await done;
    co_return result;
}

TranscriptionError unreadable(const QString& why) {
    return TranscriptionError(errors::audioError.toString(),
                              QStringLiteral("The recorded audio could not be read: %1").arg(why));
}

TranscriptionError modelUnavailable() {
    return TranscriptionError(QStringLiteral("transcriberError"),
                              QStringLiteral("The speech model could not be loaded."));
}

// Decodes one saved file from start to end, on the calling thread.
std::vector<RecognitionResult> decodeFile(sphinx::DecoderPool& pool, const QString& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) throw unreadable(QString::fromUtf8(sf_strerror(nullptr)));
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> closing(file, &sf_close);
    if (info.channels <= 0 || info.samplerate <= 0) throw unreadable(QStringLiteral("it holds no audio"));

    sphinx::DecoderLease decoder = pool.acquire();
    if (!decoder) throw modelUnavailable();
    std::vector<RecognitionResult> results;
    sphinx::Decoding decoding(
        std::move(decoder), {double(info.samplerate), info.channels, SampleType::Float32},
        /*partials*/ false, [&results](RecognitionResult result) { results.push_back(std::move(result)); });
    constexpr sf_count_t blockFrames = 8192;
    std::vector<float> block(size_t(blockFrames) * size_t(info.channels));
    while (true) {
        const sf_count_t read = sf_readf_float(file, block.data(), blockFrames);
        if (read <= 0) break;
        decoding.feed(block.data(), size_t(read));
    }
    if (sf_error(file) != SF_ERR_NO_ERROR) throw unreadable(QString::fromUtf8(sf_strerror(file)));
    decoding.finish();
    return results;
}

// Live recognition may fall behind and catch up later; the main thread, which takes the audio and shows the
// text, may not. So on a busy computer the main thread gets a processor first: the calling thread runs this
// much nicer than the thread that made it. A thread cannot be made less nice again without privileges, so
// this is only for a thread of its own.
constexpr int recognizerNiceness = 10;

void yieldToTheMainThread() {
    pthread_setname_np(pthread_self(), "orvel-recognize");
    const auto self = id_t(::gettid());
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, self);
    if (errno != 0) return;
    if (::setpriority(PRIO_PROCESS, self, std::min(nice + recognizerNiceness, 19)) != 0)
        qCDebug(TranscriptionLog::log)
            << "The recognizer's thread keeps its priority:" << std::strerror(errno);
}

// A live recognition: buffers queue up on the main thread, a thread of its own decodes them in order and
// posts each result back, and the end of input is answered once every result has been delivered.
class SphinxStream final : public RecognitionStream {
public:
    SphinxStream(std::shared_ptr<sphinx::DecoderPool> pool, const AudioFormat& format,
                 SpeechRecognizer::ResultHandler onResult)
        : format_(format), onResult_(std::move(onResult)), receiver_(std::make_unique<QObject>()),
          thread_([this, pool = std::move(pool)] { decode(*pool); }) {}

    ~SphinxStream() override {
        {
            const std::lock_guard lock(mutex_);
            cancelled_ = true;
            closed_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        thread_.join();
    }

    void feed(const QByteArray& frames) override {
        if (frames.isEmpty()) return;
        {
            const std::lock_guard lock(mutex_);
            if (closed_) return;
            queue_.push_back(frames);
        }
        wake_.notify_one();
    }

    QCoro::Task<void> finish() override {
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
        }
        wake_.notify_one();
        co_await finished_;
    }

private:
    void decode(sphinx::DecoderPool& pool) {
        yieldToTheMainThread();
        QObject* receiver = receiver_.get();
        const auto post = [receiver](auto deliver) {
            QMetaObject::invokeMethod(receiver, std::move(deliver), Qt::QueuedConnection);
        };
        sphinx::DecoderLease decoder = pool.acquire();
        if (!decoder) {
            waitUntilClosed();
            post([done = finished_]() mutable { done.reject(std::make_exception_ptr(modelUnavailable())); });
            return;
        }
        // Results wait here until the decoder has caught up with what was fed (or a quarter of a second,
        // when it falls behind), then go to the main thread together: buffers arrive several at a time,
        // and a partial text followed at once by a longer one would only wake the main thread to be
        // replaced. Every final result goes, and the partial text last seen before each.
        constexpr auto longestHold = std::chrono::milliseconds(250);
        auto delivered = std::chrono::steady_clock::now();
        std::vector<RecognitionResult> pending;
        sphinx::Decoding decoding(std::move(decoder), format_, /*partials*/ true,
                                  [&pending](RecognitionResult result) {
                                      if (!result.isFinal && !pending.empty() && !pending.back().isFinal)
                                          pending.back() = std::move(result);
                                      else
                                          pending.push_back(std::move(result));
                                  });
        const auto deliver = [&] {
            if (pending.empty()) return;
            delivered = std::chrono::steady_clock::now();
            post([onResult = onResult_, results = std::exchange(pending, {})] {
                if (!onResult) return;
                for (const RecognitionResult& result : results)
                    onResult(result);
            });
        };
        const int frameBytes = format_.bytesPerFrame();
        while (true) {
            QByteArray buffer;
            {
                std::unique_lock lock(mutex_);
                if (!pending.empty() &&
                    (queue_.empty() || std::chrono::steady_clock::now() - delivered >= longestHold)) {
                    lock.unlock();
                    deliver();
                    lock.lock();
                }
                wake_.wait(lock, [this] { return !queue_.empty() || closed_; });
                if (cancelled_) return;
                if (queue_.empty()) break;
                buffer = std::move(queue_.front());
                queue_.pop_front();
            }
            decoding.feedRaw(buffer.constData(), size_t(buffer.size() / frameBytes));
        }
        decoding.finish();
        deliver();
        post([done = finished_]() mutable { done.resolve(true); });
    }

    void waitUntilClosed() {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return closed_; });
    }

    const AudioFormat format_;
    const SpeechRecognizer::ResultHandler onResult_;
    // Lives on the main thread; results posted to it are dropped once the stream is gone.
    std::unique_ptr<QObject> receiver_;
    engine::Completion<bool> finished_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<QByteArray> queue_;
    bool closed_ = false;
    bool cancelled_ = false;
    std::thread thread_;
};

class PocketSphinxRecognizer final : public SpeechRecognizer {
public:
    explicit PocketSphinxRecognizer(sphinx::ModelFiles files)
        : installed_(files.installed()), pool_(std::make_shared<sphinx::DecoderPool>(std::move(files))) {}

    QStringList supportedLocales() const override {
        return installed_ ? QStringList{modelLocale} : QStringList{};
    }

    QCoro::Task<std::vector<RecognitionResult>> recognizeFile(QString path, QString localeId) override {
        requireLocale(localeId);
        auto work = [pool = pool_, path] { return decodeFile(*pool, path); };
        std::vector<RecognitionResult> results =
            co_await onPoolThread<std::vector<RecognitionResult>>(std::move(work));
        co_return results;
    }

    std::unique_ptr<RecognitionStream> startStream(const QString& localeId, const AudioFormat& format,
                                                   ResultHandler onResult) override {
        requireLocale(localeId);
        const bool decodable =
            format.sampleType == SampleType::Int16 || format.sampleType == SampleType::Float32;
        if (!format.isValid() || !decodable)
            throw TranscriptionError(errors::audioError.toString(),
                                     QStringLiteral("Audio could not be converted for transcription."));
        return std::make_unique<SphinxStream>(pool_, format, std::move(onResult));
    }

private:
    void requireLocale(const QString& localeId) const {
        if (!supportedLocale(localeId))
            throw TranscriptionError(errors::unsupported.toString(), errors::unsupportedMessage.toString());
    }

    const bool installed_;
    const std::shared_ptr<sphinx::DecoderPool> pool_;
};

} // namespace

std::optional<QString> SpeechRecognizer::supportedLocale(const QString& localeId) const {
    // Locales match by language: the model knows one English, so "en_GB" is transcribed as "en-US".
    const QString language = localeId.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0).toLower();
    for (const QString& supported : supportedLocales())
        if (supported.section(QLatin1Char('-'), 0, 0).toLower() == language) return supported;
    return std::nullopt;
}

std::shared_ptr<SpeechRecognizer> pocketSphinxRecognizer(const QString& modelDirectory) {
    const auto files = sphinx::ModelFiles::in(modelDirectory);
    if (!files.installed()) qCInfo(TranscriptionLog::log) << "No speech model in" << modelDirectory;
    return std::make_shared<PocketSphinxRecognizer>(files);
}

QString installedSpeechModelDirectory() {
    return QStringLiteral(ORVEL_POCKETSPHINX_MODELDIR);
}

} // namespace orvel::host
