#include "realservices.h"

#include "audioout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QTime>
#include <QTimer>
#include <QtEndian>

bool QtMessagePresenter::show(const MessageBoxRequest &request)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (request.icon) {
    case MessageBoxRequest::Icon::Information:
        icon = QMessageBox::Information;
        break;
    case MessageBoxRequest::Icon::Question:
        icon = QMessageBox::Question;
        break;
    case MessageBoxRequest::Icon::Warning:
        icon = QMessageBox::Warning;
        break;
    case MessageBoxRequest::Icon::Critical:
        icon = QMessageBox::Critical;
        break;
    }
    QMessageBox box(icon, request.title, request.text,
                    request.yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                    m_owner ? m_owner() : nullptr);
    if (request.yesNo) {
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    } else {
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    }
    return box.exec() != QMessageBox::No;
}

int SystemClock::msecsSinceMidnight()
{
    return QTime::currentTime().msecsSinceStartOfDay();
}

void SystemClock::pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(qMax(ms, 1), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

int wavDurationMs(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = f.read(4096);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return -1;
    quint32 byteRate = 0;
    for (qsizetype pos = 12; pos + 8 <= head.size();) {
        const QByteArray id = head.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(head.constData() + pos + 4);
        if (id == "fmt " && pos + 20 <= head.size())
            byteRate = qFromLittleEndian<quint32>(head.constData() + pos + 16);
        if (id == "data")
            return byteRate ? int(qint64(qMin<qint64>(size, f.size())) * 1000 / byteRate) : -1;
        pos += 8 + size + (size & 1);
    }
    return -1;
}

namespace {
constexpr int StartWaitMs = 1000;
} // namespace

struct QtSoundPlayer::Impl
{
    OnceLog log{QStringLiteral("Sound")};
    PcmOutput output{&log};
    // Each file is read once, so a sound heard again starts at once.
    QHash<QString, PcmSound> sounds;
};

QtSoundPlayer::QtSoundPlayer() : d(std::make_unique<Impl>()) {}
QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::play(const QString &path, int flags)
{
    d->output.stop();
    if (!QFileInfo::exists(path))
        return;
    auto it = d->sounds.constFind(path);
    if (it == d->sounds.constEnd()) {
        QString why;
        it = d->sounds.insert(path, readWavFile(path, &why));
        if (!it->isValid())
            d->log.warn(why, why);
    }
    const PcmSound &sound = *it;
    QString why;
    const bool playing = sound.isValid() && d->output.play(sound, &why);
    if (sound.isValid() && !playing)
        d->log.warn(why, why);
    if (flags != 0)
        return;

    // Synchronous: the caller holds the screen until the sound has been
    // heard to its end. Wait for the audio thread to start it (for at most a
    // second: an output that takes longer counts as none), then until the
    // output has played its last sample, as the sound server reports it. A
    // sound no output plays holds the caller for its length all the same.
    const int length = sound.isValid() ? sound.durationMs() : wavDurationMs(path);
    if (length < 0)
        return;
    QElapsedTimer sinceCall;
    sinceCall.start();
    const bool started = playing && d->output.waitStarted(StartWaitMs);
    if (started && d->output.isPlaying()) {
        // A server that stops answering holds no one for long.
        d->output.waitEnded(length + StartWaitMs);
        return;
    }
    const int hold = int(qMax<qint64>(0, length - sinceCall.elapsed()));
    if (hold > 0) {
        QEventLoop loop;
        QTimer::singleShot(hold, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}
