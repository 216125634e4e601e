// What plays the clips on the sound thread. The part of it that speaks to the
// sound system is a module of its own (huruf-sound.so), loaded once the menu
// has painted, so that the program starts without the sound libraries; what
// the program knows of it is this.
#pragma once

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <atomic>

// What the worker tells the user, each once when it happens: there is no
// sound output to play on at the start; the output was lost (the sound
// server went away); it is back.
enum class SoundNews { NoOutput, Lost, Back };

// A clip started, and when the sound system expects its first sample to be
// heard (nanoseconds of the monotonic clock, as the trace's).
using SoundPromise = void (*)(const char *clip, qint64 heardAtNs);

class SoundWorker : public QObject
{
public:
    // From the player's thread: a clip to play, or none for silence. Each
    // request stops the one before, so only the newest is ever served: while
    // the thread is busy, requests wait in its queue, and one overtaken by a
    // newer one is dropped, never played late.
    void ask(const QString &clip)
    {
        const int request = ++m_newest;
        QMetaObject::invokeMethod(this, [this, request, clip] {
            if (request == m_newest.load())
                serve(clip);
        }, Qt::QueuedConnection);
    }

    // Reads every clip, by name and resource path (a clip the program lacks
    // stops it at once, with the clip's name), and reaches for the output.
    virtual void open(const QHash<QString, QString> &clipPaths) = 0;
    // On the sound thread, before it ends: lets go of the sound system.
    virtual void close() = 0;

protected:
    // On the sound thread, for the newest request only: a clip, or none.
    virtual void serve(const QString &clip) = 0;

private:
    std::atomic<int> m_newest{0};
};

// The module's one entry point: a new worker, which calls say with its news
// and promise for each clip it starts.
using MakeSoundWorker = SoundWorker *(*)(void (*say)(SoundNews), SoundPromise promise);
inline constexpr char MakeSoundWorkerSymbol[] = "huruf_make_sound_worker";
