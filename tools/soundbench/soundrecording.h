#pragma once

// A private sound server to play into and a recording of what it played:
// a PulseAudio daemon of its own with a null sink, whose monitor is recorded,
// and the sounds found in a recording by their energy. Used by the test of
// the sound output and by the first-word benchmark.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

constexpr int RecordingRate = 44100; // of the recording, the null sink's own rate
constexpr int SplitQuietMs = 250;    // quiet this long ends a sound (notes and syllables pause less)

struct Segment
{
    qint64 startMs = 0;
    qint64 endMs = 0;
    int peak = 0;
    qint64 lengthMs() const { return endMs - startMs; }
};

// The sounds in 16-bit mono samples, found by their energy in 10 ms frames;
// quiet of splitQuietMs or more parts two sounds.
QVector<Segment> segmentsOf(const qint16 *s, qsizetype n, int rate, int splitQuietMs = SplitQuietMs);
QVector<Segment> segmentsOf(const QByteArray &pcm, int rate, int splitQuietMs = SplitQuietMs);
// The one sound of several segments: from the first's start to the last's end.
Segment soundOf(const QVector<Segment> &segments);
// The sound of a WAV file, or of a text spoken by a voice, as sent.
Segment soundOfWav(const QString &path);
Segment soundOfSpeech(const QString &voice, const QString &text);
QString describe(const QVector<Segment> &segments);

// A PulseAudio daemon of its own: a null sink "qbnull", reached through a
// socket in a temporary folder, so it touches no other server. It can be
// stopped and started again at the same address.
class PrivateSoundServer
{
public:
    ~PrivateSoundServer();
    QString address() const;
    // Starts the daemon and waits until it answers; false with *why set when
    // there is none to be had.
    bool start(QString *why);
    void stop();

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
};

// Records the null sink's monitor: 16-bit mono samples at RecordingRate.
class Recorder
{
public:
    ~Recorder();
    bool start(const QString &server, QString *why);
    qint64 ms() const;
    bool running() const;
    // The sounds recorded since fromMs.
    QVector<Segment> segmentsSince(qint64 fromMs, int splitQuietMs = SplitQuietMs) const;
    // Some sound since fromMs, and quiet after it for quietMs.
    bool soundEndedSince(qint64 fromMs, qint64 quietMs) const;
    int peakBetween(qint64 fromMs, qint64 toMs) const;

private:
    QProcess m_process;
    QByteArray m_pcm;
};
