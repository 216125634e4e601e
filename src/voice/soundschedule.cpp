// The one schedule of the clips, whatever plays them: see soundschedule.h.
#include "soundschedule.h"

#include <algorithm>
#include <chrono>
#include <utility>

SoundSchedule::SoundSchedule(void (*say)(SoundNews), SoundPromise promise)
    : m_say(say), m_promise(promise)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::CoarseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

qint64 SoundSchedule::nowNs() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SoundSchedule::open(const QHash<QString, QString> &clipPaths)
{
    m_clips = readClips(clipPaths);
    m_reaching = true;
    m_reachedFor = nowMs();
    reach();
    reschedule();
}

void SoundSchedule::close()
{
    m_wanted = nullptr;
    m_writing = nullptr;
    m_reaching = false;
    if (m_stream != Stream::Closed)
        shut();
    letGo();
    m_timer.stop();
}

void SoundSchedule::serve(const QString &clip)
{
    if (clip.isEmpty()) {
        stop();
        return;
    }
    auto it = m_clips.constFind(clip);
    if (it == m_clips.constEnd())
        return;
    m_wantedName = clip;
    play(*it);
}

void SoundSchedule::play(const WavClip &clip)
{
    const qint64 now = nowMs();
    m_lastAskedAt = now;
    if (m_stream == Stream::Closed && m_lost && now - m_triedAt < RetryMs) {
        reschedule();
        return; // silently, until the output is back
    }
    m_wanted = &clip;
    m_askedAt = now;
    if (m_stream != Stream::Closed && m_format == clip.format) {
        if (m_stream == Stream::Open)
            start();
        reschedule();
        return;
    }
    if (m_stream != Stream::Closed)
        shut();
    m_stream = Stream::Opening;
    m_format = clip.format;
    m_openedAt = now;
    if (m_lost)
        m_triedAt = now;
    reschedule();
    openStream(clip.format);
}

void SoundSchedule::stop()
{
    m_wanted = nullptr;
    const bool queued = m_playing || std::exchange(m_writing, nullptr);
    m_playing = false;
    if (m_stream != Stream::Open)
        return;
    // Held first: what the server still has of the clip is then never heard.
    if (!m_paused) {
        pause();
        m_paused = true;
    }
    if (queued)
        drop();
}

// The clip waiting, into the open stream: written while the stream is held
// and empty, and let play only once the server holds it.
void SoundSchedule::start()
{
    const WavClip *clip = std::exchange(m_wanted, nullptr);
    if (!clip)
        return;
    if (nowMs() - m_askedAt > FreshMs) {
        // The stream took too long: this turn has moved on.
        stop();
        return;
    }
    if (!m_paused) {
        pause();
        m_paused = true;
    }
    drop();
    if (m_stream != Stream::Open)
        return; // lost while it dropped
    m_writing = clip;
    m_writingName = m_wantedName;
    m_writingSize = clip->samples.size();
    write(clip->samples);
}

void SoundSchedule::taken()
{
    if (!std::exchange(m_writing, nullptr))
        return;
    if (nowMs() - m_askedAt > FreshMs) {
        // The server was held up (stopped, or swamped) while the clip went
        // to it: heard now, it would belong to a turn that has moved on.
        drop();
        reschedule();
        return;
    }
    m_paused = false;
    m_playing = true;
    m_playingName = m_writingName;
    m_playsFor = m_format.durationForBytes(m_writingSize) / 1000;
    // Until the server tells when it is heard: as if at once, on a sink
    // as slow as a stream may be in opening.
    m_outBy = nowMs() + ReadyMs + m_playsFor + HeldUpMs;
    reschedule();
    resume();
}

void SoundSchedule::heardIn(qint64 us)
{
    if (!m_playing)
        return;
    m_outBy = nowMs() + us / 1000 + m_playsFor + HeldUpMs;
    reschedule();
    if (m_promise)
        m_promise(m_playingName.toLatin1().constData(), nowNs() + us * 1000);
}

void SoundSchedule::playedOut()
{
    if (!m_playing)
        return;
    m_playing = false;
    // Between clips neither the game nor the server does anything for it.
    pause();
    m_paused = true;
    reschedule();
}

void SoundSchedule::reached()
{
    m_reaching = false;
    m_reached = true;
    reschedule();
}

void SoundSchedule::streamReady()
{
    if (m_stream != Stream::Opening)
        return;
    m_stream = Stream::Open;
    m_paused = false;
    m_playing = false;
    m_reaching = false;
    m_reached = true;
    // The voice is back once a clip can be heard again.
    if (std::exchange(m_lost, false))
        m_say(SoundNews::Back);
    if (m_wanted) {
        start();
    } else {
        pause();
        m_paused = true;
    }
    reschedule();
}

void SoundSchedule::lost()
{
    m_stream = Stream::Closed;
    m_wanted = nullptr;
    m_writing = nullptr;
    m_playing = false;
    m_paused = false;
    m_reaching = false;
    m_triedAt = nowMs();
    if (!m_lost) {
        m_lost = true;
        m_say(m_reached ? SoundNews::Lost : SoundNews::NoOutput);
    }
    reschedule();
}

void SoundSchedule::shut()
{
    closeStream();
    m_stream = Stream::Closed;
    m_writing = nullptr;
    m_playing = false;
    m_paused = false;
}

void SoundSchedule::tick()
{
    const qint64 now = nowMs();
    if ((m_stream == Stream::Opening && now - m_openedAt >= ReadyMs)
        || (m_reaching && now - m_reachedFor >= ReadyMs)) {
        // A server that takes the connection and never answers.
        closeStream();
        lost();
        return;
    }
    if (m_playing && now >= m_outBy) {
        // The server was held up: heard now, the rest would be late.
        stop();
    }
    if (m_stream == Stream::Open && !m_playing && !m_writing && now - m_lastAskedAt >= QuietMs)
        shut();
    reschedule();
}

void SoundSchedule::reschedule()
{
    qint64 due = -1;
    const auto sooner = [&due](qint64 at) { due = due < 0 ? at : std::min(due, at); };
    if (m_stream == Stream::Opening)
        sooner(m_openedAt + ReadyMs);
    if (m_reaching)
        sooner(m_reachedFor + ReadyMs);
    if (m_playing)
        sooner(m_outBy);
    if (m_stream == Stream::Open && !m_playing && !m_writing)
        sooner(m_lastAskedAt + QuietMs);
    if (due < 0) {
        m_timer.stop();
        return;
    }
    m_timer.start(int(std::max<qint64>(0, due - nowMs())));
}
