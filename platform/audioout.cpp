#include "audioout.h"
#include "audiosink.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLibrary>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <atomic>
#include <cstring>
#include <elf.h>
#include <functional>
#include <mutex>

void OnceLog::warn(const QString &kind, const QString &detail)
{
    QMutexLocker lock(&m_mutex);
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

// The thread every audio output is driven from, shared by all outputs and
// started with the first sound. Loading the audio module and looking up the
// audio device (which connects to the sound server, and can take its time,
// or hang when the server does) happen there: the windows never wait.
class AudioThread
{
public:
    AudioThread() : m_thread(new QThread)
    {
        m_thread->setObjectName(QStringLiteral("audio"));
        m_thread->start();
    }
    ~AudioThread()
    {
        m_thread->quit();
        // A thread still held by a sound server that does not answer is
        // left to end with the process rather than hold up its exit.
        if (m_thread->wait(1000))
            delete m_thread;
    }
    AudioThread(const AudioThread &) = delete;
    AudioThread &operator=(const AudioThread &) = delete;
    QThread *thread() { return m_thread; }

    // The running thread, started when no output holds it.
    static std::shared_ptr<AudioThread> acquire()
    {
        static std::weak_ptr<AudioThread> shared;
        std::shared_ptr<AudioThread> t = shared.lock();
        if (!t) {
            t = std::make_shared<AudioThread>();
            shared = t;
        }
        return t;
    }

private:
    QThread *m_thread;
};

} // namespace

bool completeLibraryFile(const QString &path, QString *why)
{
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open %1").arg(path));
    const qint64 size = file.size();
    Elf64_Ehdr header;
    if (file.read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header) ||
        memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_phentsize != sizeof(Elf64_Phdr))
        return fail(QStringLiteral("%1 is not a library of this system").arg(path));
    if (!file.seek(qint64(header.e_phoff)))
        return fail(QStringLiteral("%1 is cut short").arg(path));
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (file.read(reinterpret_cast<char *>(&segment), sizeof segment) != qint64(sizeof segment))
            return fail(QStringLiteral("%1 is cut short").arg(path));
        if (segment.p_type == PT_LOAD &&
            (segment.p_offset > quint64(size) || segment.p_filesz > quint64(size) - segment.p_offset))
            return fail(QStringLiteral("%1 is cut short").arg(path));
    }
    return true;
}

bool loadableAudioModule(const QString &path, QString *why)
{
    if (!completeLibraryFile(path, why))
        return false;
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        if (why)
            *why = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    if (hash.result().toHex() != QByteArray(static_cast<const char *>(AudioModuleSha256))) {
        if (why)
            *why = QStringLiteral("%1 is not the module this program was built with (damaged or replaced)").arg(path);
        return false;
    }
    return true;
}

namespace {

// The audio module's entry point, loaded once per process (on the audio
// thread); null, with the reason, when the module cannot be loaded. A library
// file cut short would be mapped past its end and bring the process down when
// read, so it is checked first.
struct AudioModule
{
    CreateAudioSinkPlayer create = nullptr;
    QString failure;
};

const AudioModule &audioModule()
{
    static const AudioModule module = [] {
        AudioModule m;
        // Beside the executable, as every file of the program folder.
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libqbaudio.so"));
        if (loadableAudioModule(path, &m.failure)) {
            QLibrary library(path);
            m.create = reinterpret_cast<CreateAudioSinkPlayer>(library.resolve(QB_AUDIO_SINK_ENTRY));
            if (!m.create)
                m.failure = library.errorString();
        }
        return m;
    }();
    return module;
}

// What the player tells the outputs' side, shared with it so that a player
// left behind writes no freed memory.
struct PlayerState
{
    std::atomic<bool> playing{false};
    std::atomic<quint64> settled{0}; // the last sound started (or given up)
};

// The sound effects' output, which spoken words wait for.
std::mutex soundsMutex;
std::weak_ptr<PlayerState> soundsState;

// A word waits at most this long for a sound effect to end.
constexpr int MaxHoldMs = 5000;

// Lives on the audio thread: hands each sound to the module's player, made
// with the first sound.
class Player : public QObject, private AudioSinkPlayer::Host
{
public:
    Player(const QString &subject, std::shared_ptr<PlayerState> state) : m_log(subject), m_state(std::move(state)) {}
    ~Player() override { delete m_sink; }

    void close()
    {
        m_held.reset();
        if (m_sink)
            m_sink->close();
        m_state->playing.store(false);
    }

    // Plays sound; while the output held (the sound effects') is heard, the
    // sound waits for its end, unless a newer sound or stop() comes first.
    void play(const PcmSound &sound, quint64 serial, std::shared_ptr<PlayerState> hold)
    {
        m_held.reset();
        if (hold && hold->playing.load()) {
            if (m_sink)
                m_sink->close();
            m_state->playing.store(false);
            m_held = std::make_unique<Held>(Held{sound, serial, std::move(hold), {}});
            m_held->since.start();
            if (!m_holdTimer) {
                m_holdTimer = new QTimer(this);
                m_holdTimer->setInterval(2);
                connect(m_holdTimer, &QTimer::timeout, this, [this] {
                    if (!m_held) {
                        m_holdTimer->stop();
                        return;
                    }
                    if (m_held->hold->playing.load() && m_held->since.elapsed() < MaxHoldMs)
                        return;
                    m_holdTimer->stop();
                    const std::unique_ptr<Held> held = std::move(m_held);
                    start(held->sound, held->serial);
                });
            }
            m_holdTimer->start();
            return;
        }
        start(sound, serial);
    }

private:
    struct Held
    {
        PcmSound sound;
        quint64 serial;
        std::shared_ptr<PlayerState> hold;
        QElapsedTimer since;
    };

    void start(const PcmSound &sound, quint64 serial)
    {
        if (!m_sink) {
            const AudioModule &module = audioModule();
            if (module.create)
                m_sink = module.create(this);
            else
                m_log.warn(QStringLiteral("module"), QStringLiteral("no audio module: %1").arg(module.failure));
        }
        if (m_sink)
            m_sink->play(sound);
        m_state->settled.store(serial);
    }

    void warn(const QString &kind, const QString &detail) override { m_log.warn(kind, detail); }
    void setPlaying(bool playing) override { m_state->playing.store(playing); }

    OnceLog m_log;
    std::shared_ptr<PlayerState> m_state;
    AudioSinkPlayer *m_sink = nullptr;
    std::unique_ptr<Held> m_held; // a word waiting for a sound effect's end
    QTimer *m_holdTimer = nullptr;
};

} // namespace

struct PcmOutput::Impl
{
    QString subject;
    std::shared_ptr<AudioThread> thread; // from the first sound on
    Player *player = nullptr;            // on the audio thread
    std::shared_ptr<PlayerState> state = std::make_shared<PlayerState>();
    PcmOutput::Role role = PcmOutput::Role::Sounds;
    quint64 posted = 0; // serial of the last sound handed over

    void post(std::function<void(Player *)> job)
    {
        Player *p = player;
        QMetaObject::invokeMethod(
            p, [p, job = std::move(job)] { job(p); }, Qt::QueuedConnection);
    }
};

PcmOutput::PcmOutput(OnceLog *log, Role role) : d(std::make_unique<Impl>())
{
    d->subject = log ? log->subject() : QStringLiteral("Sound");
    d->role = role;
    if (role == Role::Sounds) {
        const std::lock_guard lock(soundsMutex);
        soundsState = d->state;
    }
}

PcmOutput::~PcmOutput()
{
    if (!d->player)
        return;
    // The player ends on its own thread; the thread ends with the last output.
    auto done = std::make_shared<QSemaphore>();
    d->post([done](Player *p) {
        delete p;
        done->release();
    });
    done->tryAcquire(1, 1000);
}

bool PcmOutput::play(const PcmSound &sound, QString *why)
{
    if (!sound.isValid()) {
        *why = QStringLiteral("nothing to play");
        stop();
        return false;
    }
    if (!d->player) {
        d->thread = AudioThread::acquire();
        d->player = new Player(d->subject, d->state);
        d->player->moveToThread(d->thread->thread());
    }
    const quint64 serial = ++d->posted;
    std::shared_ptr<PlayerState> hold;
    if (d->role == Role::Words) {
        const std::lock_guard lock(soundsMutex);
        hold = soundsState.lock();
    }
    d->post([sound, serial, hold](Player *p) { p->play(sound, serial, hold); });
    return true;
}

void PcmOutput::stop()
{
    d->state->playing.store(false);
    if (d->player)
        d->post([](Player *p) { p->close(); });
}

bool PcmOutput::isPlaying() const
{
    return d->state->playing.load();
}

bool PcmOutput::waitEnded(int maxMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    while (d->state->playing.load()) {
        if (clock.elapsed() >= maxMs)
            return false;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

bool PcmOutput::waitStarted(int maxMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    while (d->posted && d->state->settled.load() < d->posted) {
        if (clock.elapsed() >= maxMs)
            return false;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}
