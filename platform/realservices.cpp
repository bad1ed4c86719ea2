#include "realservices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QtEndian>
#include <QMessageBox>
#include <QSoundEffect>
#include <QTime>
#include <QTimer>
#include <QUrl>

bool QtMessagePresenter::show(const MessageBoxRequest &request)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (request.icon) {
    case MessageBoxRequest::Icon::Information: icon = QMessageBox::Information; break;
    case MessageBoxRequest::Icon::Question: icon = QMessageBox::Question; break;
    case MessageBoxRequest::Icon::Warning: icon = QMessageBox::Warning; break;
    case MessageBoxRequest::Icon::Critical: icon = QMessageBox::Critical; break;
    }
    QMessageBox box(icon, request.title, request.text,
                    request.yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                    QApplication::activeWindow());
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

struct QtSoundPlayer::Impl
{
    // One loaded effect per file, so a sound heard again starts at once.
    QHash<QString, QSoundEffect *> effects;
    QSoundEffect *current = nullptr;
    QObject owner;
};

QtSoundPlayer::QtSoundPlayer() : d(std::make_unique<Impl>()) {}
QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::play(const QString &path, int flags)
{
    if (d->current)
        d->current->stop();
    d->current = nullptr;
    if (!QFileInfo::exists(path))
        return;
    const bool haveOutput = !QMediaDevices::audioOutputs().isEmpty();
    QSoundEffect *effect = nullptr;
    if (haveOutput) {
        QSoundEffect *&cached = d->effects[path];
        if (!cached) {
            cached = new QSoundEffect(&d->owner);
            cached->setSource(QUrl::fromLocalFile(path));
        }
        effect = cached;
        d->current = effect;
    }

    if (flags != 0) {
        if (!effect)
            return;
        // Asynchronous: start now, or as soon as the file has loaded.
        if (effect->status() == QSoundEffect::Ready)
            effect->play();
        else
            QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
                if (effect->status() == QSoundEffect::Ready)
                    effect->play();
            }, Qt::SingleShotConnection);
        return;
    }

    // Synchronous: the caller holds the screen for the length of the sound,
    // so wait that long even when there is nothing to play it on, and never
    // much longer when the device stalls.
    const int length = wavDurationMs(path);
    if (length < 0)
        return;
    QEventLoop loop;
    bool finished = false;
    auto finish = [&] {
        finished = true;
        loop.quit();
    };
    QTimer::singleShot(length + (effect ? 300 : 0), &loop, finish);
    if (effect) {
        auto startWhenReady = [effect] {
            if (effect->status() == QSoundEffect::Ready && !effect->isPlaying())
                effect->play();
        };
        QObject::connect(effect, &QSoundEffect::statusChanged, &loop, startWhenReady);
        QObject::connect(effect, &QSoundEffect::playingChanged, &loop, [&] {
            if (!effect->isPlaying())
                finish();
        });
        startWhenReady();
    }
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}
