// What plays the clips on the sound thread. The part of it that speaks to the
// sound system is a module of its own (huruf-sound.so), loaded once the menu
// has painted, so that the program starts without the sound libraries.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>

class SoundWorker : public QObject
{
public:
    // The number of the newest request. While the thread is still connecting,
    // requests wait in its queue; once it is ready, only the newest is played
    // (each would stop the one before anyway).
    std::atomic<int> latest{0};

    // Connects to the sound system and reads every clip, by name and resource
    // path; a clip the program lacks stops it at once, with the clip's name.
    virtual void open(const QHash<QString, QString> &clipPaths) = 0;
    virtual void play(const QString &name) = 0;
    virtual void stop() = 0;

    void close()
    {
        stop();
        thread()->quit();
    }
};

// The module's one entry point: a new worker, which calls noSound when there
// is no sound output to play on.
using MakeSoundWorker = SoundWorker *(*)(void (*noSound)());
inline constexpr char MakeSoundWorkerSymbol[] = "huruf_make_sound_worker";
