#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QSet>
#include <QString>

#include <memory>

// Logs each kind of failure once, so a failing output or voice does not
// flood the log; the user is never told.
class OnceLog
{
public:
    explicit OnceLog(const QString &subject) : m_subject(subject) {}
    void warn(const QString &kind, const QString &detail);

private:
    QString m_subject;
    QSet<QString> m_reported;
};

// Sound held in memory: samples in the given format.
struct PcmSound
{
    QAudioFormat format;
    QByteArray data;
    bool isValid() const { return format.isValid() && !data.isEmpty(); }
    int durationMs() const { return isValid() ? int(format.durationForBytes(qint32(data.size())) / 1000) : 0; }
};

// Reads a WAV file with integer (8, 16, 24 or 32 bits) or float samples;
// an invalid sound with *why set when the file cannot be played.
PcmSound readWavFile(const QString &path, QString *why = nullptr);

// Plays sounds held in memory through Qt Multimedia's default audio output,
// one at a time: a new sound, or stop(), cuts off the one playing. The
// output is looked up when a sound starts, so nothing is opened before the
// first sound. After the last sample the stream stays open a moment, so the
// output plays the sound to its very end (closing a stream drops what its
// buffer still holds).
class PcmOutput
{
public:
    // Failures found while a sound plays go to log.
    explicit PcmOutput(OnceLog *log);
    ~PcmOutput();
    PcmOutput(const PcmOutput &) = delete;
    PcmOutput &operator=(const PcmOutput &) = delete;

    // Starts the sound; false with *why set when it cannot be played.
    bool play(const PcmSound &sound, QString *why);
    void stop();
    // How far the output's buffer runs behind the samples handed to it, in
    // milliseconds; 0 while nothing plays.
    int bufferMs() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
