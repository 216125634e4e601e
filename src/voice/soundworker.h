// What plays the clips on the sound thread. The part of it that speaks to the
// sound system is a module of its own (huruf-sound.so), loaded once the menu
// has painted, so that the program starts without the sound libraries.
#pragma once

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <atomic>

class SoundWorker : public QObject
{
public:
    // From the player's thread: a clip to play, or none for silence. Each
    // request stops the one before, so only the newest is ever served: while
    // the thread is still connecting, requests wait in its queue, and once it
    // is ready one overtaken by a newer one is dropped, never played late.
    void ask(const QString &clip)
    {
        const int request = ++m_newest;
        QMetaObject::invokeMethod(this, [this, request, clip] { serve(request, clip); },
                                  Qt::QueuedConnection);
    }

    // Connects to the sound system and reads every clip, by name and resource
    // path; a clip the program lacks stops it at once, with the clip's name.
    virtual void open(const QHash<QString, QString> &clipPaths) = 0;
    // On the sound thread, before it ends: lets go of the sound system.
    virtual void close() = 0;

protected:
    // On the sound thread, for the newest request only.
    virtual void play(const QString &name) = 0;
    virtual void stop() = 0;

private:
    void serve(int request, const QString &clip)
    {
        if (request != m_newest.load())
            return;
        if (clip.isEmpty())
            stop();
        else
            play(clip);
    }

    std::atomic<int> m_newest{0};
};

// What the worker tells the user, each once when it happens: there is no
// sound output to play on at the start; the output was lost (the sound
// server went away); it is back.
enum class SoundNews { NoOutput, Lost, Back };

// The module's one entry point: a new worker, which calls say with its news.
using MakeSoundWorker = SoundWorker *(*)(void (*say)(SoundNews));
inline constexpr char MakeSoundWorkerSymbol[] = "huruf_make_sound_worker";
