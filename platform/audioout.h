#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <QString>

#include <memory>

// Logs each kind of failure once, so a failing output or voice does not
// flood the log; the user is never told. Safe to use from any thread.
class OnceLog
{
public:
    explicit OnceLog(const QString &subject) : m_subject(subject) {}
    void warn(const QString &kind, const QString &detail);
    QString subject() const { return m_subject; }

private:
    QString m_subject;
    QMutex m_mutex;
    QSet<QString> m_reported;
};

// Sound held in memory: samples in the given format.
struct PcmSound
{
    QAudioFormat format;
    QByteArray data;
    bool isValid() const { return format.isValid() && !data.isEmpty(); }
    int durationMs() const
    {
        return isValid() ? int(qint64(data.size()) / format.bytesPerFrame() * 1000 / format.sampleRate()) : 0;
    }
};

// Reads a WAV file with integer (8, 16, 24 or 32 bits) or float samples;
// an invalid sound with *why set when the file cannot be played.
PcmSound readWavFile(const QString &path, QString *why = nullptr);

// Whether the file at path is a whole library of this system: its header
// and every part to be loaded lie within the file. False, with *why set, for
// a file cut short or of another kind.
bool completeLibraryFile(const QString &path, QString *why = nullptr);

// The SHA-256, in hexadecimal, of the audio module the build staged beside
// the program (written by the build).
extern const char AudioModuleSha256[];

// Whether the file at path may be loaded as the audio module: a whole
// library whose SHA-256 is that of the module the build staged. A module
// damaged inside, its length intact, would bring the program down when
// loaded; false, with *why set, for it.
bool loadableAudioModule(const QString &path, QString *why = nullptr);

// Plays sounds held in memory through the sound server's default output, one
// at a time: a new sound, or stop(), cuts off the one playing. The output is
// driven from an audio thread of its own, started with the first sound, which
// loads the audio module (qbaudio, beside the executable): nothing is loaded
// or opened before the first sound, and the caller never waits for the sound
// server. Without the module every sound is silent (logged once); after the
// server failed (it went away, or was not there yet) the next sound tries
// again, at most once a second, so sound comes back by itself.
class PcmOutput
{
public:
    enum class Role {
        Sounds, // the sound effects
        Words,  // spoken words: a word waits for a sound effect still heard
    };
    // Failures found while a sound plays are logged once each, under log's
    // subject.
    explicit PcmOutput(OnceLog *log, Role role = Role::Sounds);
    ~PcmOutput();
    PcmOutput(const PcmOutput &) = delete;
    PcmOutput &operator=(const PcmOutput &) = delete;

    // Hands the sound to the audio thread and returns at once; false with
    // *why set when there is nothing to play. Whether the output then plays
    // it is logged, not returned.
    bool play(const PcmSound &sound, QString *why);
    void stop();
    // Whether the last sound handed over is being heard: from its start
    // until the output has played its last sample.
    bool isPlaying() const;
    // Waits, handling events but no user input, until the audio thread has
    // started the last sound handed over (or found it cannot), at most maxMs
    // milliseconds; false when it has not got that far.
    bool waitStarted(int maxMs);
    // Waits in the same way until the sound is no longer heard, at most
    // maxMs milliseconds; false when it still is.
    bool waitEnded(int maxMs);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
