// The part of the player that speaks to the sound server on Linux (PulseAudio,
// or PipeWire's server in its place) through libpulse, built as a module of
// its own: the program loads it once the menu has painted, so that it starts
// without the sound libraries. It gives the schedule a stream's primitives,
// and tells it what the server says: when the server holds a clip, when it
// has played it out, when it went away. libpulse runs in the sound thread's
// own event loop (pulsemainloop.cpp).
#include "soundschedule.h"

#include "pulsemainloop.h"
#include "wavclip.h"

#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/stream.h>

#include <algorithm>
#include <utility>

namespace {

// What the sound server holds ahead of what it plays: the stream's latency
// beyond the sink's own. A clip is written whole at once; this only sets
// how much the server asks before it starts playing.
constexpr int BufferMs = 40;

// A clip's sample format as the server names it (WAV samples are
// little-endian).
pa_sample_spec serverLayout(const WavFormat &format)
{
    pa_sample_spec layout;
    switch (format.sampleFormat()) {
    case WavFormat::UInt8: layout.format = PA_SAMPLE_U8; break;
    case WavFormat::Int16: layout.format = PA_SAMPLE_S16LE; break;
    case WavFormat::Int32: layout.format = PA_SAMPLE_S32LE; break;
    case WavFormat::Float: layout.format = PA_SAMPLE_FLOAT32LE; break;
    }
    layout.channels = uint8_t(format.channelCount());
    layout.rate = uint32_t(format.sampleRate());
    return layout;
}

// Forgets an operation whose answer is no longer wanted.
void cancel(pa_operation *&operation)
{
    if (pa_operation *o = std::exchange(operation, nullptr)) {
        pa_operation_cancel(o);
        pa_operation_unref(o);
    }
}

void forget(pa_operation *o)
{
    if (o)
        pa_operation_unref(o);
}

} // namespace

// Lives on the sound thread: one connection to the server, held from the
// start, and one stream on it while clips come. Everything is asked of the
// server without waiting for its answer; its answers come as events of the
// thread's loop.
class PulseWorker final : public SoundSchedule
{
public:
    using SoundSchedule::SoundSchedule;

    ~PulseWorker() override { disconnectServer(); }

protected:
    // Connected from the start, so that a missing server is said at once
    // and the first clip finds the connection made.
    void reach() override { connectServer(); }

    void openStream(const WavFormat &format) override
    {
        m_streamFormat = format;
        m_wantStream = true;
        if (!m_context)
            connectServer();
        else if (pa_context_get_state(m_context) == PA_CONTEXT_READY)
            makeStream();
    }

    void write(const QByteArray &samples) override
    {
        // From where the server reads: after a clip ran out the server's
        // read index is past the last byte written, and a clip written
        // after it would lose its first part.
        pa_stream_write(m_stream, samples.constData(), size_t(samples.size()), nullptr, 0,
                        PA_SEEK_RELATIVE_ON_READ);
        m_written = size_t(samples.size());
        // Answered once the server has read all sent before it: then it
        // holds the clip, and its timing says how far the sink is behind.
        cancel(m_taking);
        m_taking = pa_stream_update_timing_info(m_stream, &PulseWorker::timingUpdated, this);
    }

    void drop() override
    {
        cancel(m_taking);
        cancel(m_draining);
        cancel(m_timing);
        forget(pa_stream_flush(m_stream, nullptr, nullptr));
    }

    void pause() override
    {
        cancel(m_draining);
        forget(pa_stream_cork(m_stream, 1, nullptr, nullptr));
    }

    void resume() override
    {
        forget(pa_stream_cork(m_stream, 0, nullptr, nullptr));
        // A clip shorter than what the server waits for before it starts.
        const pa_buffer_attr *attr = pa_stream_get_buffer_attr(m_stream);
        if (attr && attr->prebuf != uint32_t(-1) && m_written < attr->prebuf)
            forget(pa_stream_trigger(m_stream, nullptr, nullptr));
        // Answered once the server has played all it holds, to the sink's
        // last sample.
        cancel(m_draining);
        m_draining = pa_stream_drain(m_stream, &PulseWorker::drained, this);
        // Where the server has got to once it plays: when the clip's first
        // sample is heard.
        cancel(m_timing);
        m_timing = pa_stream_update_timing_info(m_stream, &PulseWorker::playing, this);
    }

    void closeStream() override
    {
        dropStream();
        // A connection that never became ready is let go with it.
        if (m_context && pa_context_get_state(m_context) != PA_CONTEXT_READY)
            disconnectServer();
    }

    void letGo() override { disconnectServer(); }

private:
    void dropStream()
    {
        m_wantStream = false;
        cancel(m_taking);
        cancel(m_draining);
        cancel(m_timing);
        if (pa_stream *stream = std::exchange(m_stream, nullptr)) {
            pa_stream_set_state_callback(stream, nullptr, nullptr);
            if (pa_stream_get_state(stream) == PA_STREAM_READY)
                pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
    }

    void connectServer()
    {
        pa_context *context = pa_context_new(m_loop.api(), "Huruf");
        if (!context) {
            fail();
            return;
        }
        m_context = context;
        pa_context_set_state_callback(context, &PulseWorker::contextChanged, this);
        // Never starts a server of its own: where there is none the game
        // plays silently. A failure may be told at once, from inside.
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && m_context == context)
            fail();
    }

    static void contextChanged(pa_context *context, void *self)
    {
        auto *worker = static_cast<PulseWorker *>(self);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            worker->reached();
            // The stream is made at the first clip; until then the server
            // has nothing to say.
            if (worker->m_wantStream && !worker->m_stream)
                worker->makeStream();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            // The server went away (or was never there).
            worker->fail();
            break;
        default:
            break;
        }
    }

    void makeStream()
    {
        const pa_sample_spec layout = serverLayout(m_streamFormat);
        pa_stream *stream = pa_stream_new(m_context, "voice", &layout, nullptr);
        if (!stream) {
            fail();
            return;
        }
        m_stream = stream;
        pa_stream_set_state_callback(stream, &PulseWorker::streamChanged, this);
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(pa_usec_to_bytes(BufferMs * 1000, &layout));
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(-1);
        if (pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0
            && m_stream == stream)
            fail();
    }

    static void streamChanged(pa_stream *stream, void *self)
    {
        auto *worker = static_cast<PulseWorker *>(self);
        switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            worker->m_wantStream = false;
            worker->streamReady();
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            // The server took the stream away (its sink gone, say).
            worker->fail();
            break;
        default:
            break;
        }
    }

    static void timingUpdated(pa_stream *stream, int success, void *self)
    {
        auto *worker = static_cast<PulseWorker *>(self);
        forget(std::exchange(worker->m_taking, nullptr));
        const pa_timing_info *timing = success ? pa_stream_get_timing_info(stream) : nullptr;
        if (!timing)
            return;
        // Written where the server reads.
        worker->m_clipStart = timing->read_index;
        worker->taken();
    }

    static void playing(pa_stream *stream, int success, void *self)
    {
        auto *worker = static_cast<PulseWorker *>(self);
        forget(std::exchange(worker->m_timing, nullptr));
        const pa_timing_info *timing = success ? pa_stream_get_timing_info(stream) : nullptr;
        if (!timing)
            return;
        // The sink's own latency, less what of the clip it has already read.
        const qint64 read = timing->read_index - worker->m_clipStart;
        const qint64 readUs = qint64(pa_bytes_to_usec(uint64_t(std::max<qint64>(read, 0)),
                                                      pa_stream_get_sample_spec(stream)));
        worker->heardIn(qint64(timing->sink_usec) + qint64(timing->transport_usec) - (read > 0 ? readUs : 0));
    }

    static void drained(pa_stream *stream, int success, void *self)
    {
        auto *worker = static_cast<PulseWorker *>(self);
        forget(std::exchange(worker->m_draining, nullptr));
        if (!success)
            return;
        // A drain answered early (one the server still held from the clip
        // before, say) is told apart by where the server has read to.
        worker->m_draining = pa_stream_update_timing_info(stream, &PulseWorker::readTo, worker);
    }

    static void readTo(pa_stream *stream, int success, void *self)
    {
        auto *worker = static_cast<PulseWorker *>(self);
        forget(std::exchange(worker->m_draining, nullptr));
        const pa_timing_info *timing = success ? pa_stream_get_timing_info(stream) : nullptr;
        if (!timing)
            return;
        if (timing->read_index >= worker->m_clipStart + qint64(worker->m_written))
            worker->playedOut();
        else
            worker->m_draining = pa_stream_drain(stream, &PulseWorker::drained, worker);
    }

    // The output is gone, or never came: lets go of the connection, and the
    // schedule plays silently until a clip finds it back.
    void fail()
    {
        disconnectServer();
        lost();
    }

    void disconnectServer()
    {
        dropStream();
        if (pa_context *context = std::exchange(m_context, nullptr)) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
    }

    QtMainLoop m_loop;               // libpulse's events, in this thread's loop
    pa_context *m_context = nullptr; // the connection to the server
    pa_stream *m_stream = nullptr;   // the stream, while clips come
    WavFormat m_streamFormat{WavFormat::Int16, 1, 1};
    bool m_wantStream = false;       // a stream is to be made once the connection stands
    size_t m_written = 0;            // bytes of the clip written last
    pa_operation *m_taking = nullptr;   // until the server holds the clip
    pa_operation *m_draining = nullptr; // until it has played it out
    pa_operation *m_timing = nullptr;   // until it tells where it plays
    qint64 m_clipStart = 0;          // the stream's index of the clip's first byte
};

extern "C" Q_DECL_EXPORT SoundWorker *huruf_make_sound_worker(void (*say)(SoundNews), SoundPromise promise)
{
    return new PulseWorker(say, promise);
}
