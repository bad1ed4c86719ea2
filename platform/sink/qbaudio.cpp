// The audio module: plays sounds through the sound server (PulseAudio, or
// PipeWire's PulseAudio service) with the server's own client library.
//
// The connection is the module's own, so that a server that went away, or
// that was not there yet, is tried again with a later sound; and the server
// says when a sound has really been played to its end (a drain), so nothing
// waits on a guess of how much the output still holds.
#include "platform/audiosink.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <pulse/pulseaudio.h>

#include <memory>

namespace {

// After a failure the server is tried again with the next sound, at most
// this often.
constexpr int RetryMs = 1000;
// How much the server is asked to hold ahead of what is heard: short, so a
// sound starts soon after it is handed over.
constexpr pa_usec_t TargetLatencyUs = 40000;

pa_sample_format_t sampleFormat(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8:
        return PA_SAMPLE_U8;
    case QAudioFormat::Int16:
        return PA_SAMPLE_S16LE;
    case QAudioFormat::Int32:
        return PA_SAMPLE_S32LE;
    case QAudioFormat::Float:
        return PA_SAMPLE_FLOAT32LE;
    default:
        return PA_SAMPLE_INVALID;
    }
}

// One stream at a time, on a connection made with the first sound and made
// again after it failed.
class Player : public AudioSinkPlayer
{
public:
    explicit Player(Host *host) : m_host(host) {}
    ~Player() override
    {
        close();
        disconnectServer();
        if (m_loop) {
            pa_threaded_mainloop_stop(m_loop);
            pa_threaded_mainloop_free(m_loop);
        }
    }

    void close() override
    {
        ++m_serial; // a drain still under way reports nothing
        if (m_stream) {
            pa_threaded_mainloop_lock(m_loop);
            if (m_drain) {
                // Its answer may still come; it is no longer passed on.
                pa_operation_cancel(m_drain);
                pa_operation_unref(m_drain);
                m_drain = nullptr;
            }
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
            pa_threaded_mainloop_unlock(m_loop);
            m_stream = nullptr;
        }
        m_streamTicket.reset();
        m_host->setPlaying(false);
    }

    void play(const PcmSound &sound) override
    {
        close();
        if (!connectServer())
            return;
        pa_sample_spec spec;
        spec.format = sampleFormat(sound.format.sampleFormat());
        spec.rate = uint32_t(sound.format.sampleRate());
        spec.channels = uint8_t(sound.format.channelCount());
        if (!pa_sample_spec_valid(&spec)) {
            const QString why = QStringLiteral("the sound server cannot play %1 Hz, %2 channels")
                                    .arg(sound.format.sampleRate())
                                    .arg(sound.format.channelCount());
            m_host->warn(why, why);
            return;
        }
        pa_threaded_mainloop_lock(m_loop);
        m_stream = pa_stream_new(m_context, "sound", &spec, nullptr);
        if (!m_stream) {
            pa_threaded_mainloop_unlock(m_loop);
            failed(QStringLiteral("no stream: %1").arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context)))));
            return;
        }
        m_streamTicket = std::make_unique<Ticket>(Ticket{this, m_serial, m_loop});
        pa_stream_set_state_callback(m_stream, &Player::streamChanged, m_streamTicket.get());
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(pa_usec_to_bytes(TargetLatencyUs, &spec));
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(-1);
        pa_stream_state_t state = PA_STREAM_FAILED;
        if (pa_stream_connect_playback(m_stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) == 0) {
            while ((state = pa_stream_get_state(m_stream)) == PA_STREAM_CREATING)
                pa_threaded_mainloop_wait(m_loop);
        }
        if (state != PA_STREAM_READY) {
            const QString why = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_unref(m_stream);
            m_stream = nullptr;
            pa_threaded_mainloop_unlock(m_loop);
            m_streamTicket.reset();
            failed(QStringLiteral("the sound server did not open an output: %1").arg(why));
            return;
        }
        // The whole sound at once (the server keeps it), then a drain, which
        // the server answers once the last sample has been played.
        pa_stream_write(m_stream, sound.data.constData(), size_t(sound.data.size()), nullptr, 0, PA_SEEK_RELATIVE);
        m_drain = pa_stream_drain(m_stream, &Player::drained, m_streamTicket.get());
        pa_threaded_mainloop_unlock(m_loop);
        m_host->setPlaying(true);
    }

private:
    // Which sound a call of the client library is about.
    struct Ticket
    {
        Player *player;
        quint64 serial;
        pa_threaded_mainloop *loop;
    };

    static void contextChanged(pa_context *, void *loop)
    {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(loop), 0);
    }
    static void streamChanged(pa_stream *stream, void *userdata)
    {
        const Ticket *ticket = static_cast<Ticket *>(userdata);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        // A stream the server dropped (it went away) plays no more.
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
            ended(ticket->player, ticket->serial);
        pa_threaded_mainloop_signal(ticket->loop, 0);
    }
    static void drained(pa_stream *, int, void *userdata)
    {
        const Ticket *ticket = static_cast<Ticket *>(userdata);
        ended(ticket->player, ticket->serial);
    }
    // On the client library's thread: told on the player's own. A player
    // stops that thread before it goes, so it is there to be told.
    static void ended(Player *player, quint64 serial)
    {
        QMetaObject::invokeMethod(
            player,
            [player, serial] {
                if (serial == player->m_serial)
                    player->m_host->setPlaying(false);
            },
            Qt::QueuedConnection);
    }

    // A connection that is ready, made anew when there is none or it failed,
    // though not again within RetryMs of the last attempt.
    bool connectServer()
    {
        if (m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY)
            return true;
        if (m_lastAttempt.isValid() && m_lastAttempt.elapsed() < RetryMs)
            return false;
        m_lastAttempt.start();
        disconnectServer();
        if (!m_loop) {
            m_loop = pa_threaded_mainloop_new();
            if (!m_loop || pa_threaded_mainloop_start(m_loop) < 0) {
                if (m_loop)
                    pa_threaded_mainloop_free(m_loop);
                m_loop = nullptr;
                m_host->warn(QStringLiteral("mainloop"), QStringLiteral("the sound server's client did not start"));
                return false;
            }
        }
        pa_threaded_mainloop_lock(m_loop);
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Quillbay");
        pa_context_state_t state = PA_CONTEXT_FAILED;
        if (m_context) {
            pa_context_set_state_callback(m_context, &Player::contextChanged, m_loop);
            if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) == 0) {
                while ((state = pa_context_get_state(m_context)) != PA_CONTEXT_READY && state != PA_CONTEXT_FAILED &&
                       state != PA_CONTEXT_TERMINATED)
                    pa_threaded_mainloop_wait(m_loop);
            }
        }
        const QString why = m_context ? QString::fromUtf8(pa_strerror(pa_context_errno(m_context))) : QString();
        pa_threaded_mainloop_unlock(m_loop);
        if (state != PA_CONTEXT_READY) {
            disconnectServer();
            failed(QStringLiteral("no sound server: %1").arg(why));
            return false;
        }
        // Connected: a later failure is news again.
        m_failed = false;
        return true;
    }

    void disconnectServer()
    {
        if (!m_context)
            return;
        pa_threaded_mainloop_lock(m_loop);
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        pa_threaded_mainloop_unlock(m_loop);
        m_context = nullptr;
    }

    // The connection is dropped, so the next sound (a second on) makes a new
    // one. Each failure is logged once, and again only after sound came back.
    void failed(const QString &why)
    {
        if (!m_failed)
            m_host->warn(why, why);
        m_failed = true;
        disconnectServer();
    }

    Host *m_host;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    // Of m_stream's state changes and drain, until both are taken off.
    std::unique_ptr<Ticket> m_streamTicket;
    pa_operation *m_drain = nullptr;
    quint64 m_serial = 0;
    QElapsedTimer m_lastAttempt;
    bool m_failed = false;
};

} // namespace

extern "C" Q_DECL_EXPORT AudioSinkPlayer *qbCreateAudioSinkPlayer(AudioSinkPlayer::Host *host)
{
    return new Player(host);
}
