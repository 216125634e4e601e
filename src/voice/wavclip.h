// A WAV file read for playing: its sample format and its samples; and the
// game's clips, each read so from where it is built into the program.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <optional>

// How a clip's samples are laid out: what a sound stream is opened with.
class WavFormat
{
public:
    enum SampleFormat { UInt8, Int16, Int32, Float };

    WavFormat(SampleFormat sample, int channels, int rate)
        : m_sample(sample), m_channels(channels), m_rate(rate) {}

    SampleFormat sampleFormat() const { return m_sample; }
    int channelCount() const { return m_channels; }
    int sampleRate() const { return m_rate; }
    int bytesPerSample() const { return m_sample == UInt8 ? 1 : m_sample == Int16 ? 2 : 4; }
    int bytesPerFrame() const { return bytesPerSample() * m_channels; }
    // Microseconds that this many bytes play for.
    qint64 durationForBytes(qint64 bytes) const
    {
        return bytes / bytesPerFrame() * 1000000 / m_rate;
    }
    bool operator==(const WavFormat &o) const
    {
        return m_sample == o.m_sample && m_channels == o.m_channels && m_rate == o.m_rate;
    }
    bool operator!=(const WavFormat &o) const { return !(*this == o); }

private:
    SampleFormat m_sample;
    int m_channels;
    int m_rate;
};

struct WavClip
{
    WavFormat format;
    QByteArray samples; // points into the bytes it was read from: keep them
};

// PCM WAV (8, 16 or 32-bit integer, or 32-bit float, all little-endian; any
// rate and channel count, extensible header or not). Anything else: nothing.
std::optional<WavClip> readWav(const QByteArray &bytes);

// Every clip the player may be asked for, by name, from the resource path
// beside it; each is read here once, so that a clip the table names but the
// program lacks (or holds compressed, or not as a PCM WAV file) stops it at
// once, with the clip's name.
QHash<QString, WavClip> readClips(const QHash<QString, QString> &clipPaths);
