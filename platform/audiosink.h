#pragma once

#include "audioout.h"

#include <QObject>

// The part of the sound output that talks to the audio device. It lives in a
// module of its own (qbaudio, beside the executable) that the audio thread
// loads with the first sound: the device library and the sound server's
// client bring some fifty libraries, whose loading would otherwise hold up
// every start before the window could show.
class AudioSinkPlayer : public QObject
{
public:
    // What the player reports to; kept by the program's side.
    class Host
    {
    public:
        // A failure, logged once for each kind.
        virtual void warn(const QString &kind, const QString &detail) = 0;
        // How far the output's buffer runs behind, in ms (0 while nothing plays).
        virtual void setBufferMs(int ms) = 0;

    protected:
        ~Host() = default;
    };

    // Plays sound, cutting off the one playing; the stream stays open a
    // moment after its last sample so the output plays it to its end.
    virtual void play(const PcmSound &sound) = 0;
    virtual void close() = 0;
};

// The module's one entry point: a player living on the calling thread.
extern "C" {
using CreateAudioSinkPlayer = AudioSinkPlayer *(*)(AudioSinkPlayer::Host *host);
}
#define QB_AUDIO_SINK_ENTRY "qbCreateAudioSinkPlayer"
