// A WAV file read for playing: its sample format and its samples.
#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <optional>

struct WavClip
{
    QAudioFormat format;
    QByteArray samples; // points into the bytes it was read from: keep them
};

// PCM WAV (8, 16 or 32-bit integer, or 32-bit float; any rate and channel
// count, extensible header or not). Anything else: nothing.
std::optional<WavClip> readWav(const QByteArray &bytes);
