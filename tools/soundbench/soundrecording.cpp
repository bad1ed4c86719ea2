/*
 * Finds the sounds in 16-bit mono audio by the loudest sample of each 10 ms frame, and runs a
 * PulseAudio daemon of its own whose null sink's monitor parec records. PrivateSoundServer::start
 * must succeed first; its address is then passed to Recorder::start. Parec's output reaches m_pcm
 * only while a Qt event loop runs, and segmentsSince, soundEndedSince and peakBetween all read
 * that growing buffer, turning milliseconds into sample offsets at RecordingRate.
 */
#include "soundrecording.h"

#include "platform/synth.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QtEndian>

namespace {
constexpr int FrameMs = 10;
constexpr int LoudPeak = 300; // a frame whose peak passes this is sound
} // namespace

QVector<Segment> segmentsOf(const qint16 *s, qsizetype n, int rate, int splitQuietMs)
{
    QVector<Segment> out;
    // Samples per frame, e.g. 441 at 44100 Hz; the last frame may be shorter.
    const qsizetype frame = rate * FrameMs / 1000;
    qint64 quietMs = 0;
    bool open = false;
    for (qsizetype at = 0; at < n; at += frame) {
        int peak = 0;
        for (qsizetype i = at; i < qMin(n, at + frame); ++i)
            peak = qMax(peak, qAbs(int(s[i])));
        // Times count from the first sample passed in; callers that pass a slice shift them
        // afterwards.
        const qint64 ms = at * 1000 / rate;
        if (peak > LoudPeak) {
            // A new segment opens on the first loud frame, or after at least splitQuietMs of quiet
            // frames; shorter quiet joins the segment. With 250 ms, a loud frame after 190 ms of
            // quiet extends the segment, while one after 260 ms starts a new one.
            if (!open || quietMs >= splitQuietMs)
                out.append(Segment{ms, ms, 0});
            open = true;
            quietMs = 0;
            // The end is the end of the last loud frame, so trailing quiet is never part of a
            // segment.
            out.last().endMs = ms + FrameMs;
            out.last().peak = qMax(out.last().peak, peak);
        } else {
            quietMs += FrameMs;
        }
    }
    return out;
}

QVector<Segment> segmentsOf(const QByteArray &pcm, int rate, int splitQuietMs)
{
    // An odd trailing byte is dropped; samples are read in the host's byte order.
    return segmentsOf(reinterpret_cast<const qint16 *>(pcm.constData()), pcm.size() / 2, rate, splitQuietMs);
}

Segment soundOf(const QVector<Segment> &segments)
{
    Segment all;
    // No segments gives an all-zero Segment; the benchmark treats peak 0 as no sound.
    if (segments.isEmpty())
        return all;
    all.startMs = segments.first().startMs;
    all.endMs = segments.last().endMs;
    for (const Segment &s : segments)
        all.peak = qMax(all.peak, s.peak);
    return all;
}

Segment soundOfWav(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    if (b.size() < 44)
        return {};
    // Assumes the canonical 44-byte header: the sample rate is read from byte 24, and samples are
    // taken from byte 44 on as 16-bit mono.
    return soundOf(segmentsOf(b.mid(44), int(qFromLittleEndian<quint32>(b.constData() + 24))));
}

Segment soundOfSpeech(const QString &voice, const QString &text)
{
    std::unique_ptr<Synthesizer> synth = openSynthesizer(voice);
    if (!synth)
        return {};
    const SpeechPcm pcm = synth->synthesize(text);
    return soundOf(segmentsOf(pcm.samples, pcm.sampleRate));
}

QString describe(const QVector<Segment> &segments)
{
    QStringList parts;
    for (const Segment &s : segments)
        parts << QStringLiteral("%1..%2 ms peak %3").arg(s.startMs).arg(s.endMs).arg(s.peak);
    return parts.isEmpty() ? QStringLiteral("silence") : parts.join(QStringLiteral(", "));
}

PrivateSoundServer::~PrivateSoundServer()
{
    stop();
}

QString PrivateSoundServer::address() const
{
    // The same socket path is written into server.pa, so the address stays the same across stop
    // and start while m_dir exists.
    return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("native"));
}

void PrivateSoundServer::stop()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        // Asks politely first, then kills the daemon if it has not exited within 5 s.
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

bool PrivateSoundServer::start(QString *why)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    if (daemon.isEmpty() || pactl.isEmpty()) {
        *why = QStringLiteral("pulseaudio or pactl is not installed");
        return false;
    }
    QFile script(m_dir.filePath(QStringLiteral("server.pa")));
    if (!m_dir.isValid() || !script.open(QIODevice::WriteOnly)) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    // The sink name qbnull must match the qbnull.monitor source that Recorder records; anonymous
    // auth lets clients connect without a cookie.
    script.write(QStringLiteral("load-module module-null-sink sink_name=qbnull norewinds=1\n"
                                "load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                                "set-default-sink qbnull\n")
                     .arg(m_dir.filePath(QStringLiteral("native")))
                     .toUtf8());
    script.close();
    // Its own runtime and home folders; as root it only warns.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Runtime, home and state folders all point into the temporary folder, so the daemon finds no
    // other server's files.
    for (const char *name : {"XDG_RUNTIME_DIR", "HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
        env.insert(QString::fromLatin1(name), m_dir.path());
    // Removed so a PULSE_SERVER set for clients, as the benchmark sets it after a start, does not
    // reach a restarted daemon.
    env.remove(QStringLiteral("PULSE_SERVER"));
    m_daemon.setProcessEnvironment(env);
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    m_daemon.start(daemon,
                   {QStringLiteral("-n"), QStringLiteral("-F"), script.fileName(), QStringLiteral("--daemonize=no"),
                    QStringLiteral("--system=false"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("--use-pid-file=no"), QStringLiteral("--realtime=no"),
                    QStringLiteral("--high-priority=no"), QStringLiteral("--log-target=stderr")});
    if (!m_daemon.waitForStarted(10000)) {
        *why = QStringLiteral("pulseaudio did not start: ") + m_daemon.errorString();
        return false;
    }
    // Up to 100 pactl probes, each allowed 5 s, until the daemon answers.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QProcess probe;
        probe.start(pactl, {QStringLiteral("-s"), address(), QStringLiteral("info")});
        if (probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return true;
        // The 100 ms wait also paces the probes; it returns true only if the daemon has exited,
        // which ends the attempts.
        if (m_daemon.state() == QProcess::NotRunning || m_daemon.waitForFinished(100))
            break;
    }
    *why = QStringLiteral("pulseaudio did not answer: ") + QString::fromLocal8Bit(m_daemon.readAll()).trimmed();
    return false;
}

Recorder::~Recorder()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool Recorder::start(const QString &server, QString *why)
{
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (parec.isEmpty()) {
        *why = QStringLiteral("parec is not installed");
        return false;
    }
    // Data is appended only while events are processed; callers must spin the event loop, as
    // waitFor does.
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                     [this] { m_pcm += m_process.readAllStandardOutput(); });
    m_process.start(parec, {QStringLiteral("-s"), server, QStringLiteral("-d"), QStringLiteral("qbnull.monitor"),
                            QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                            QStringLiteral("--rate=%1").arg(RecordingRate), QStringLiteral("--channels=1"),
                            QStringLiteral("--latency-msec=20")});
    if (!m_process.waitForStarted(10000)) {
        *why = QStringLiteral("parec did not start");
        return false;
    }
    return true;
}

qint64 Recorder::ms() const
{
    // Two bytes per sample: 88200 bytes at 44100 Hz is 1000 ms.
    return m_pcm.size() / 2 * 1000 / RecordingRate;
}

bool Recorder::running() const
{
    return m_process.state() == QProcess::Running;
}

QVector<Segment> Recorder::segmentsSince(qint64 fromMs, int splitQuietMs) const
{
    // 1000 ms becomes 44100 samples, or 88200 bytes. The offset is clamped to the buffer, so a
    // time past the end yields no segments; frames then align to fromMs.
    const qsizetype from = qMin<qsizetype>(m_pcm.size(), fromMs * RecordingRate / 1000 * 2);
    QVector<Segment> s = segmentsOf(m_pcm.mid(from), RecordingRate, splitQuietMs);
    for (Segment &x : s) {
        x.startMs += fromMs;
        x.endMs += fromMs;
    }
    return s;
}

bool Recorder::soundEndedSince(qint64 fromMs, qint64 quietMs) const
{
    const QVector<Segment> s = segmentsSince(fromMs);
    // Quiet is measured from the last sound's end to the current recording length; with no sound
    // yet, the result is false.
    return !s.isEmpty() && ms() - s.last().endMs >= quietMs;
}

int Recorder::peakBetween(qint64 fromMs, qint64 toMs) const
{
    int peak = 0;
    const auto *s = reinterpret_cast<const qint16 *>(m_pcm.constData());
    const qsizetype n = m_pcm.size() / 2;
    // Indices are clamped to the buffer; the sample at toMs is not included.
    for (qsizetype i = qMax<qsizetype>(0, fromMs * RecordingRate / 1000);
         i < qMin<qsizetype>(n, toMs * RecordingRate / 1000); ++i)
        peak = qMax(peak, qAbs(int(s[i])));
    return peak;
}
