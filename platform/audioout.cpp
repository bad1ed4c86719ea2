#include "audioout.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

void OnceLog::warn(const QString &kind, const QString &detail)
{
    if (m_reported.contains(kind))
        return;
    m_reported.insert(kind);
    qWarning("%s: %s", qPrintable(m_subject), qPrintable(detail));
}

PcmSound readWavFile(const QString &path, QString *why)
{
    auto fail = [&](const QString &reason) {
        if (why)
            *why = reason;
        return PcmSound();
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open %1").arg(path));
    const QByteArray b = f.readAll();
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
        return fail(QStringLiteral("%1 is not WAV data").arg(path));
    int tag = 0, channels = 0, rate = 0, bits = 0;
    QByteArray data;
    bool haveData = false;
    for (qsizetype pos = 12; pos + 8 <= b.size();) {
        const QByteArray id = b.mid(pos, 4);
        const qsizetype size = qFromLittleEndian<quint32>(b.constData() + pos + 4);
        const qsizetype body = pos + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= b.size()) {
            tag = qFromLittleEndian<quint16>(b.constData() + body);
            channels = qFromLittleEndian<quint16>(b.constData() + body + 2);
            rate = int(qFromLittleEndian<quint32>(b.constData() + body + 4));
            bits = qFromLittleEndian<quint16>(b.constData() + body + 14);
            if (tag == 0xFFFE && size >= 26 && body + 26 <= b.size()) // extensible: the sub-format's tag
                tag = qFromLittleEndian<quint16>(b.constData() + body + 24);
        } else if (id == "data") {
            data = b.mid(body, size); // a size past the end reads what is there
            haveData = true;
            break;
        }
        pos = body + size + (size & 1);
    }
    if (!haveData || tag == 0)
        return fail(QStringLiteral("%1 has no sound chunks").arg(path));

    PcmSound sound;
    sound.format.setSampleRate(rate);
    sound.format.setChannelCount(channels);
    if (tag == 1 && bits == 8) {
        sound.format.setSampleFormat(QAudioFormat::UInt8);
    } else if (tag == 1 && bits == 16) {
        sound.format.setSampleFormat(QAudioFormat::Int16);
    } else if (tag == 1 && bits == 32) {
        sound.format.setSampleFormat(QAudioFormat::Int32);
    } else if (tag == 3 && bits == 32) {
        sound.format.setSampleFormat(QAudioFormat::Float);
    } else if (tag == 1 && bits == 24) {
        // Qt has no 24-bit samples: widen them to 32 bits.
        QByteArray wide;
        wide.reserve(data.size() / 3 * 4);
        for (qsizetype i = 0; i + 3 <= data.size(); i += 3) {
            const char s[4] = {0, data[i], data[i + 1], data[i + 2]};
            wide.append(s, 4);
        }
        data = wide;
        sound.format.setSampleFormat(QAudioFormat::Int32);
    } else {
        return fail(
            QStringLiteral("%1: samples of format %2 with %3 bits cannot be played").arg(path).arg(tag).arg(bits));
    }
    if (!sound.format.isValid() || channels > 8)
        return fail(QStringLiteral("%1: %2 channels at %3 Hz cannot be played").arg(path).arg(channels).arg(rate));
    data.truncate(data.size() - data.size() % sound.format.bytesPerFrame());
    if (data.isEmpty())
        return fail(QStringLiteral("%1 holds no samples").arg(path));
    sound.data = data;
    return sound;
}

namespace {

// How long a stream stays open after its last sample was handed over: more
// than any output buffer holds.
constexpr int CloseAfterMs = 1000;

} // namespace

struct PcmOutput::Impl
{
    explicit Impl(OnceLog *l) : log(l) {}
    OnceLog *log;
    QObject context;
    QPointer<QAudioSink> sink;
    QPointer<QBuffer> buffer;
    QTimer closer;

    void close()
    {
        closer.stop();
        if (sink) {
            sink->disconnect(&context);
            sink->stop();
            sink->deleteLater();
        }
        if (buffer)
            buffer->deleteLater();
        sink = nullptr;
        buffer = nullptr;
    }
};

PcmOutput::PcmOutput(OnceLog *log) : d(std::make_unique<Impl>(log))
{
    d->closer.setSingleShot(true);
    QObject::connect(&d->closer, &QTimer::timeout, &d->context, [impl = d.get()] { impl->close(); });
}

PcmOutput::~PcmOutput()
{
    d->close();
}

bool PcmOutput::play(const PcmSound &sound, QString *why)
{
    d->close();
    if (!sound.isValid()) {
        *why = QStringLiteral("nothing to play");
        return false;
    }
    // Looked up for each sound, so sounds follow the output the desktop has
    // switched to.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        *why = QStringLiteral("no audio output");
        return false;
    }
    if (!device.isFormatSupported(sound.format)) {
        *why = QStringLiteral("the audio output %1 cannot play %2 Hz, %3 channels")
                   .arg(device.description())
                   .arg(sound.format.sampleRate())
                   .arg(sound.format.channelCount());
        return false;
    }
    d->buffer = new QBuffer(&d->context);
    d->buffer->setData(sound.data);
    d->buffer->open(QIODevice::ReadOnly);
    d->sink = new QAudioSink(device, sound.format, &d->context);
    QAudioSink *sink = d->sink;
    QObject::connect(sink, &QAudioSink::stateChanged, &d->context, [impl = d.get(), sink](QAudio::State state) {
        if (sink != impl->sink)
            return;
        const QAudio::Error error = sink->error();
        if (error == QAudio::OpenError || error == QAudio::IOError || error == QAudio::FatalError) {
            if (impl->log)
                impl->log->warn(QStringLiteral("output"),
                                QStringLiteral("the audio output failed (error %1)").arg(int(error)));
            impl->close();
        } else if (state == QAudio::IdleState) {
            // Every sample handed over; the output still plays its buffer.
            impl->closer.start(CloseAfterMs);
        }
    });
    sink->start(d->buffer);
    if (sink->error() == QAudio::OpenError || sink->error() == QAudio::FatalError) {
        *why = QStringLiteral("the audio output %1 did not open").arg(device.description());
        d->close();
        return false;
    }
    return true;
}

void PcmOutput::stop()
{
    d->close();
}

int PcmOutput::bufferMs() const
{
    if (!d->sink)
        return 0;
    return int(d->sink->format().durationForBytes(int(d->sink->bufferSize())) / 1000);
}
