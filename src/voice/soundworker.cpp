// The part of the player that speaks to the sound system through Qt
// Multimedia, built as a module of its own: the program loads it once the menu
// has painted, so that it starts without the sound libraries.
#include "soundworker.h"

#include "wavclip.h"

#include <QAudioSink>
#include <QHash>
#include <QMediaDevices>
#include <QResource>
#include <QThread>

#include <algorithm>
#include <cstring>

namespace {

// Where the sound system mixes in floats and Qt would convert 16-bit samples
// to them through a converter of the system's (on Windows, a Media
// Foundation transform, which wine lacks), the clips are handed over as
// floats. CMake says where.
constexpr bool HandOverFloats = HURUF_SOUND_FLOATS;

// Silence played after each clip: the sound server still holds the clip's
// last samples when the sink has handed it all over, and stopping then would
// cut them off.
constexpr int TailMs = 150;

// A clip's samples and then TailMs of silence, read in place; 16-bit samples
// are handed over as floats where the output device mixes in floats.
class ClipDevice : public QIODevice
{
public:
    ClipDevice(const WavClip &clip, bool asFloat, QObject *parent)
        : QIODevice(parent), m_samples(clip.samples), m_widen(asFloat ? 2 : 1),
          m_size((clip.samples.size() + clip.format.bytesForDuration(TailMs * 1000)) * m_widen)
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 most) override
    {
        const qint64 at = pos();
        const qint64 n = std::min(most, m_size - at);
        if (m_widen == 1) {
            const qint64 fromClip = std::clamp<qint64>(m_samples.size() - at, 0, n);
            if (fromClip > 0)
                std::memcpy(data, m_samples.constData() + at, size_t(fromClip));
            std::memset(data + fromClip, 0, size_t(n - fromClip));
            return n;
        }
        // Whole floats only, each from the 16-bit sample at half its place.
        const qint64 whole = n / qint64(sizeof(float)) * qint64(sizeof(float));
        for (qint64 i = 0; i < whole; i += qint64(sizeof(float))) {
            const qint64 from = (at + i) / 2;
            qint16 sample = 0;
            if (from + qint64(sizeof sample) <= m_samples.size())
                std::memcpy(&sample, m_samples.constData() + from, sizeof sample);
            const float f = float(sample) / 32768.0f;
            std::memcpy(data + i, &f, sizeof f);
        }
        return whole;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_samples;
    qint64 m_widen; // bytes handed over for each byte of the clip
    qint64 m_size;
};

} // namespace

// Lives on the sound thread: one sink, fed one clip at a time.
class PlayingWorker final : public SoundWorker
{
public:
    explicit PlayingWorker(void (*noSound)()) : sayNoSound(noSound) {}

    void open(const QHash<QString, QString> &clipPaths) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            sayNoSound();
            return;
        }
        m_device = device;
        // Every clip is read once here, so that a clip the table names but
        // the program lacks stops it at once, with the clip's name.
        for (auto c = clipPaths.cbegin(); c != clipPaths.cend(); ++c) {
            const QString &name = c.key();
            const QResource resource(c.value());
            if (!resource.isValid())
                qFatal("voice: the clip %s is missing", qPrintable(resource.fileName()));
            // Built in uncompressed: the samples stay where they lie.
            const QByteArray bytes = QByteArray::fromRawData(
                reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size()));
            const std::optional<WavClip> clip = readWav(bytes);
            if (!clip || resource.compressionAlgorithm() != QResource::NoCompression)
                qFatal("voice: the clip %s is not a PCM WAV file", qPrintable(resource.fileName()));
            m_clips.insert(name, *clip);
        }
    }

    void play(const QString &name) override
    {
        auto it = m_clips.constFind(name);
        if (m_device.isNull() || it == m_clips.constEnd())
            return;
        stop();
        // A sink of its own for each clip: nothing the last one still has to
        // say (a late "idle") can reach the new one.
        QAudioFormat format = it->format;
        const bool asFloat = HandOverFloats && format.sampleFormat() == QAudioFormat::Int16;
        if (asFloat)
            format.setSampleFormat(QAudioFormat::Float);
        auto *sink = new QAudioSink(m_device, format, this);
        auto *samples = new ClipDevice(*it, asFloat, sink);
        QObject::connect(sink, &QAudioSink::stateChanged, this, [this, sink](QAudio::State s) {
            // Stopped once it has played out: an idle sink would go on waking
            // the thread for more.
            if (s == QAudio::IdleState)
                stop();
            else if (s == QAudio::StoppedState && sink->error() == QAudio::OpenError)
                sayNoSound();
        });
        m_sink = sink;
        sink->start(samples);
    }

    void stop() override
    {
        if (QAudioSink *sink = std::exchange(m_sink, nullptr)) {
            sink->disconnect(this);
            sink->stop();
            sink->deleteLater();
        }
    }

private:
    void (*sayNoSound)();
    QAudioDevice m_device;
    QHash<QString, WavClip> m_clips;
    QAudioSink *m_sink = nullptr; // the one playing, if any
};

extern "C" Q_DECL_EXPORT SoundWorker *huruf_make_sound_worker(void (*noSound)())
{
    return new PlayingWorker(noSound);
}
