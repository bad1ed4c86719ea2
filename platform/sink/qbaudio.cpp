// The audio module: plays sounds through Qt Multimedia's default output.
#include "platform/audiosink.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QTimer>

namespace {

// How long a stream stays open after its last sample was handed over: more
// than any output buffer holds.
constexpr int CloseAfterMs = 1000;

// One stream at a time.
class Player : public AudioSinkPlayer
{
public:
    explicit Player(Host *host) : m_host(host)
    {
        m_closer.setSingleShot(true);
        connect(&m_closer, &QTimer::timeout, this, &Player::close);
    }
    ~Player() override { close(); }

    void close() override
    {
        m_closer.stop();
        // Deleted once the thread is back in its event loop, as the stream's
        // own closing may still have events queued for it.
        if (m_sink) {
            m_sink->disconnect(this);
            m_sink->stop();
            m_sink->deleteLater();
        }
        if (m_buffer)
            m_buffer->deleteLater();
        m_sink = nullptr;
        m_buffer = nullptr;
        m_host->setBufferMs(0);
    }

    void play(const PcmSound &sound) override
    {
        close();
        // Looked up for each sound, so sounds follow the output the desktop
        // has switched to.
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            m_host->warn(QStringLiteral("device"), QStringLiteral("no audio output"));
            return;
        }
        if (!device.isFormatSupported(sound.format)) {
            const QString why = QStringLiteral("the audio output %1 cannot play %2 Hz, %3 channels")
                                    .arg(device.description())
                                    .arg(sound.format.sampleRate())
                                    .arg(sound.format.channelCount());
            m_host->warn(why, why);
            return;
        }
        m_buffer = new QBuffer(this);
        m_buffer->setData(sound.data);
        m_buffer->open(QIODevice::ReadOnly);
        m_sink = new QAudioSink(device, sound.format, this);
        QAudioSink *sink = m_sink;
        connect(sink, &QAudioSink::stateChanged, this, [this, sink](QAudio::State state) {
            if (sink != m_sink)
                return;
            const QAudio::Error error = sink->error();
            if (error == QAudio::OpenError || error == QAudio::IOError || error == QAudio::FatalError) {
                m_host->warn(QStringLiteral("output"),
                             QStringLiteral("the audio output failed (error %1)").arg(int(error)));
                close();
            } else if (state == QAudio::IdleState) {
                // Every sample handed over; the output still plays its buffer.
                m_closer.start(CloseAfterMs);
            }
        });
        sink->start(m_buffer);
        if (sink->error() == QAudio::OpenError || sink->error() == QAudio::FatalError) {
            const QString why = QStringLiteral("the audio output %1 did not open").arg(device.description());
            m_host->warn(why, why);
            close();
            return;
        }
        m_host->setBufferMs(int(sink->format().durationForBytes(int(sink->bufferSize())) / 1000));
    }

private:
    Host *m_host;
    QTimer m_closer{this};
    QAudioSink *m_sink = nullptr;
    QBuffer *m_buffer = nullptr;
};

} // namespace

extern "C" Q_DECL_EXPORT AudioSinkPlayer *qbCreateAudioSinkPlayer(AudioSinkPlayer::Host *host)
{
    return new Player(host);
}
