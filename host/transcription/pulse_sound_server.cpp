#include "host/transcription/system_audio_tap.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

namespace orvel::host {

namespace {

// How long the server may take to answer a connection or to start the stream.
constexpr pa_usec_t answerTime = 5 * PA_USEC_PER_SEC;
// About 100 ms of audio per fragment: the other side's track is only written and measured, never listened
// to live, so it needs no low latency, and smaller fragments wake Orvel dozens of times a second.
constexpr pa_usec_t fragmentTime = 100 * PA_USEC_PER_MSEC;

class PulseSoundServer final : public SoundServer {
public:
    ~PulseSoundServer() override { disconnect(); }

    int connect() override {
        if (loop_) return 0;
        loop_ = pa_threaded_mainloop_new();
        if (!loop_) return PA_ERR_INTERNAL;
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Orvel");
        if (!context_) return PA_ERR_INTERNAL;
        pa_context_set_state_callback(
            context_,
            [](pa_context*, void* loop) {
                pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
            },
            loop_);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return pa_context_errno(context_);
        if (pa_threaded_mainloop_start(loop_) < 0) return PA_ERR_INTERNAL;
        Locked lock(loop_);
        const bool ready = waitFor([this] {
            const pa_context_state_t state = pa_context_get_state(context_);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        });
        if (pa_context_get_state(context_) == PA_CONTEXT_READY) return 0;
        const int error = pa_context_errno(context_);
        return error != 0 ? error : ready ? PA_ERR_CONNECTIONREFUSED : PA_ERR_TIMEOUT;
    }

    int defaultSink(QByteArray& name) override {
        if (!context_) return PA_ERR_BADSTATE;
        Locked lock(loop_);
        struct State {
            pa_threaded_mainloop* loop;
            QByteArray name;
            bool answered = false;
        } state{loop_, {}};
        pa_operation* operation = pa_context_get_server_info(
            context_,
            [](pa_context*, const pa_server_info* info, void* data) {
                auto* s = static_cast<State*>(data);
                if (info && info->default_sink_name) s->name = info->default_sink_name;
                s->answered = true;
                pa_threaded_mainloop_signal(s->loop, 0);
            },
            &state);
        if (!operation) return pa_context_errno(context_);
        if (const int error = finish(operation, state.answered)) return error;
        name = state.name;
        return 0;
    }

    int sinkMonitor(const QByteArray& sink, QByteArray& monitor) override {
        return listQuery<pa_sink_info>(
            [&](auto callback, void* data) {
                return pa_context_get_sink_info_by_name(context_, sink.constData(), callback, data);
            },
            [&](const pa_sink_info& info) {
                monitor = info.monitor_source_name ? QByteArray(info.monitor_source_name) : QByteArray();
            });
    }

    int sourceSpec(const QByteArray& source, pa_sample_spec& spec) override {
        return listQuery<pa_source_info>(
            [&](auto callback, void* data) {
                return pa_context_get_source_info_by_name(context_, source.constData(), callback, data);
            },
            [&](const pa_source_info& info) { spec = info.sample_spec; });
    }

    int createStream(const pa_sample_spec& spec) override {
        Locked lock(loop_);
        stream_ = pa_stream_new(context_, "Orvel meeting recording", &spec, nullptr);
        if (!stream_) return pa_context_errno(context_);
        spec_ = spec;
        pa_stream_set_state_callback(
            stream_,
            [](pa_stream*, void* loop) {
                pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
            },
            loop_);
        return 0;
    }

    int connectStream(const QByteArray& source, OnFragment onFragment) override {
        Locked lock(loop_);
        onFragment_ = std::move(onFragment);
        pa_stream_set_read_callback(
            stream_,
            [](pa_stream* stream, size_t, void* self) {
                const void* data = nullptr;
                size_t bytes = 0;
                while (pa_stream_readable_size(stream) > 0) {
                    if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
                    // A hole (no data but a length) is skipped.
                    if (data) static_cast<PulseSoundServer*>(self)->onFragment_(data, bytes);
                    pa_stream_drop(stream);
                }
            },
            this);
        pa_buffer_attr attributes;
        attributes.maxlength = uint32_t(-1);
        attributes.tlength = uint32_t(-1);
        attributes.prebuf = uint32_t(-1);
        attributes.minreq = uint32_t(-1);
        attributes.fragsize = uint32_t(pa_usec_to_bytes(fragmentTime, &spec_));
        if (pa_stream_connect_record(stream_, source.constData(), &attributes, PA_STREAM_ADJUST_LATENCY) < 0)
            return pa_context_errno(context_);
        return 0;
    }

    int waitUntilReady() override {
        Locked lock(loop_);
        const bool answered = waitFor([this] {
            const pa_stream_state_t state = pa_stream_get_state(stream_);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        });
        if (pa_stream_get_state(stream_) == PA_STREAM_READY) return 0;
        const int error = pa_context_errno(context_);
        return error != 0 ? error : answered ? PA_ERR_UNKNOWN : PA_ERR_TIMEOUT;
    }

    void disconnect() override {
        if (!loop_) return;
        pa_threaded_mainloop_lock(loop_);
        if (stream_) {
            pa_stream_set_read_callback(stream_, nullptr, nullptr);
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
        pa_threaded_mainloop_unlock(loop_);
        // Joins the loop thread: no fragment arrives after this.
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }

private:
    class Locked {
    public:
        explicit Locked(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
        ~Locked() { pa_threaded_mainloop_unlock(loop_); }

    private:
        pa_threaded_mainloop* loop_;
    };

    // Waits, with the loop locked, until the condition holds or the server took too long to answer.
    template <typename Condition> bool waitFor(Condition condition) {
        bool timedOut = false;
        struct Timeout {
            pa_threaded_mainloop* loop;
            bool* flag;
        } timeout{loop_, &timedOut};
        pa_time_event* timer = pa_context_rttime_new(
            context_, pa_rtclock_now() + answerTime,
            [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data) {
                auto* t = static_cast<Timeout*>(data);
                *t->flag = true;
                pa_threaded_mainloop_signal(t->loop, 0);
            },
            &timeout);
        while (!condition() && !timedOut)
            pa_threaded_mainloop_wait(loop_);
        if (timer) pa_threaded_mainloop_get_api(loop_)->time_free(timer);
        return !timedOut;
    }

    // One device's description: start the query, wait for its end, and say whether the server failed it.
    template <typename Info, typename Start, typename Take> int listQuery(Start start, Take take) {
        if (!context_) return PA_ERR_BADSTATE;
        Locked lock(loop_);
        struct State {
            pa_threaded_mainloop* loop;
            std::function<void(const Info&)> take;
            bool found = false;
            bool ended = false;
            bool failed = false;
        } state{loop_, take};
        pa_operation* operation = start(
            [](pa_context*, const Info* info, int eol, void* data) {
                auto* s = static_cast<State*>(data);
                if (eol < 0) s->failed = true;
                if (eol != 0) {
                    s->ended = true;
                    pa_threaded_mainloop_signal(s->loop, 0);
                    return;
                }
                if (info) {
                    s->found = true;
                    s->take(*info);
                }
            },
            &state);
        if (!operation) return pa_context_errno(context_);
        const int error = finish(operation, state.ended);
        if (error) return error;
        if (state.failed || !state.found) {
            const int reason = pa_context_errno(context_);
            return reason != 0 ? reason : PA_ERR_NOENTITY;
        }
        return 0;
    }

    int finish(pa_operation* operation, bool& answered) {
        const bool inTime =
            waitFor([&] { return answered || pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
        if (!done) pa_operation_cancel(operation);
        pa_operation_unref(operation);
        if (!inTime) return PA_ERR_TIMEOUT;
        return done || answered ? 0 : pa_context_errno(context_);
    }

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_sample_spec spec_{};
    OnFragment onFragment_;
};

} // namespace

std::unique_ptr<SoundServer> pulseSoundServer() {
    return std::make_unique<PulseSoundServer>();
}

} // namespace orvel::host
