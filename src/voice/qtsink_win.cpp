// Qt's audio sink on Windows: it mixes in floats, takes no more of a clip at
// once than its buffer holds, and holds the last samples back until more
// come.
#include "qtsink_p.h"

#include <QByteArray>

#include <cstring>

namespace qtsink {

namespace {

// The sink plays what it holds at once, however much, and takes no more than
// it has room for: the stream has room for the longest clip, so that each is
// written whole and never runs dry on a busy machine.
constexpr qint64 RoomUs = 2500000;
// Silence this long after each clip plays its last samples out.
constexpr qint64 TailUs = 60000;

// Qt would convert 16-bit samples to the floats Windows mixes in through a
// converter of the system's (a Media Foundation transform, which wine
// lacks): the clips are handed over as floats, each converted as it is
// played.
bool widened(const QAudioFormat &clip) { return clip.sampleFormat() == QAudioFormat::Int16; }

QByteArray asFloats(const QByteArray &samples)
{
    const qsizetype count = samples.size() / qsizetype(sizeof(qint16));
    QByteArray out(count * qsizetype(sizeof(float)), Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i) {
        qint16 sample;
        std::memcpy(&sample, samples.constData() + i * qsizetype(sizeof sample), sizeof sample);
        const float f = float(sample) / 32768.0f;
        std::memcpy(out.data() + i * qsizetype(sizeof f), &f, sizeof f);
    }
    return out;
}

} // namespace

QAudioFormat streamFormat(const QAudioFormat &clip)
{
    QAudioFormat format = clip;
    if (widened(clip))
        format.setSampleFormat(QAudioFormat::Float);
    return format;
}

QByteArray fed(const QAudioFormat &clip, const QByteArray &samples)
{
    QByteArray out = widened(clip) ? asFloats(samples) : samples;
    out.append(QByteArray(streamFormat(clip).bytesForDuration(TailUs), '\0'));
    return out;
}

qint64 roomUs() { return RoomUs; }
bool pausesBetweenClips() { return false; }

} // namespace qtsink
