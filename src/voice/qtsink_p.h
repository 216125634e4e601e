// What Qt's audio sink does differently by platform: CMake picks one of
// qtsink.cpp and qtsink_win.cpp.
#pragma once

#include <QAudioFormat>

namespace qtsink {

// The format the sink is fed a clip of this format in.
QAudioFormat streamFormat(const QAudioFormat &clip);
// The clip's samples as the sink is fed them, with what the sink needs after
// them to play them out.
QByteArray fed(const QAudioFormat &clip, const QByteArray &samples);
// The stream's room, in microseconds of sound.
qint64 roomUs();
// Whether the sink is paused between clips (it rests without it on Windows).
bool pausesBetweenClips();

} // namespace qtsink
