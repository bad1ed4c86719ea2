#pragma once

#include "audioout.h"

#include <QObject>

// The part of the sound output that talks to the sound server. It lives in a
// module of its own (qbaudio, beside the executable) that the audio thread
// loads with the first sound: the server's client libraries, loaded at start,
// would otherwise hold up every start before the window could show.
class AudioSinkPlayer : public QObject
{
public:
    // What the player reports to; kept by the program's side.
    class Host
    {
    public:
        // A failure, logged once for each kind.
        virtual void warn(const QString &kind, const QString &detail) = 0;
        // Whether a sound is being heard: true once it is handed to the
        // output, false once the output has played its last sample (or the
        // sound was cut off, or the output failed).
        virtual void setPlaying(bool playing) = 0;

    protected:
        ~Host() = default;
    };

    // Plays sound, cutting off the one playing. After a failure the next
    // sound tries the output again, at most once a second.
    virtual void play(const PcmSound &sound) = 0;
    virtual void close() = 0;
};

// The module's one entry point: a player living on the calling thread.
extern "C" {
using CreateAudioSinkPlayer = AudioSinkPlayer *(*)(AudioSinkPlayer::Host *host);
}
#define QB_AUDIO_SINK_ENTRY "qbCreateAudioSinkPlayer"
