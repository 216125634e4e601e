// The clips played in a browser, through the page's Web Audio. A browser
// starts sound only after the user's first tap or key: until then nothing is
// heard and nothing complains; that first gesture makes the audio context,
// and a browser without Web Audio plays silently for good.
#include "audioplayer.h"

#include <QObject>
#include <QResource>

#include <emscripten.h>

namespace {

// Listens, before the game does, for the gestures that let a page make sound;
// each one makes the context, or wakes one the browser put to sleep (a tablet
// turned off and on, a tab brought back).
EM_JS(void, hurufAudioInstall, (), {
    if (Module.hurufAudio)
        return;
    const audio = {context : null, buffers : new Map(), source : null, latest : 0};
    Module.hurufAudio = audio;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context)
        return;
    const unlock = function() {
        try {
            if (!audio.context)
                audio.context = new Context();
            if (audio.context.state === "suspended")
                audio.context.resume().catch(function() {});
        } catch (e) {
            audio.context = null;
        }
    };
    for (const type of ["pointerdown", "mousedown", "touchend", "keydown"])
        document.addEventListener(type, unlock, true);
});

EM_JS(void, hurufAudioStop, (), {
    const audio = Module.hurufAudio;
    if (!audio)
        return;
    ++audio.latest;
    if (audio.source) {
        try {
            audio.source.stop();
        } catch (e) {
        }
        audio.source = null;
    }
});

// The newest request wins: a clip still being decoded when another is asked
// for is never started.
EM_JS(void, hurufAudioPlay, (const char *name, const unsigned char *bytes, int size), {
    const audio = Module.hurufAudio;
    if (!audio)
        return;
    if (audio.source) {
        try {
            audio.source.stop();
        } catch (e) {
        }
        audio.source = null;
    }
    const request = ++audio.latest;
    const context = audio.context;
    if (!context || context.state !== "running")
        return;
    const clip = UTF8ToString(name);
    const start = function(buffer) {
        if (request !== audio.latest)
            return;
        const source = context.createBufferSource();
        source.buffer = buffer;
        source.connect(context.destination);
        source.onended = function() {
            if (audio.source === source)
                audio.source = null;
        };
        source.start();
        audio.source = source;
    };
    const known = audio.buffers.get(clip);
    if (known) {
        start(known);
        return;
    }
    // A copy: decoding takes the bytes away from whoever holds them.
    const copy = HEAPU8.slice(bytes, bytes + size).buffer;
    context.decodeAudioData(copy).then(function(buffer) {
        buffer.hurufClip = clip; // which clip it is, for whoever looks
        audio.buffers.set(clip, buffer);
        start(buffer);
    }, function() {});
});

} // namespace

// The page's audio lives in the page (Module.hurufAudio): nothing of it is
// held here.
struct AudioPlayer::Sound
{
};

// A page has no runtime directory to set aside.
void AudioPlayer::setAsideRuntimeDir(const QString &) {}

AudioPlayer::AudioPlayer() = default;

AudioPlayer::~AudioPlayer()
{
    stop();
}

void AudioPlayer::start(void (*)())
{
    if (m_started)
        return;
    m_started = true;
    hurufAudioInstall();
}

// Nothing here competes with the first frame: the context is only made on a
// gesture. No sound library is ever loaded into the program, so there is no
// "loaded" to run.
void AudioPlayer::startAfterFirstPaint(QObject *, void (*)())
{
    start();
}

bool AudioPlayer::shutdown(QDeadlineTimer)
{
    stop();
    return true;
}

void AudioPlayer::play(const QString &clip)
{
    if (!m_started)
        return;
    // The clips are embedded uncompressed: the bytes lie in the program's
    // memory already.
    const QResource resource(clips::path(clip));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        qFatal("voice: the clip %s is missing", qPrintable(clip));
    hurufAudioPlay(clip.toUtf8().constData(), resource.data(), static_cast<int>(resource.size()));
}

void AudioPlayer::stop()
{
    if (m_started)
        hurufAudioStop();
}
