// Qt's audio sink where the sound server holds the stream (PulseAudio and
// the like): the clip as it is, a short stream, paused between clips so that
// the toolkit stops polling it.
#include "qtsink_p.h"

namespace qtsink {

// What the sound server holds ahead of what it plays: the stream's latency
// beyond the sink's own.
constexpr qint64 BufferUs = 40000;

QAudioFormat streamFormat(const QAudioFormat &clip) { return clip; }
QByteArray fed(const QAudioFormat &, const QByteArray &samples) { return samples; }
qint64 roomUs() { return BufferUs; }
bool pausesBetweenClips() { return true; }

} // namespace qtsink
