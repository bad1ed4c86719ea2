#include "realservices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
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
    QSoundEffect *&effect = d->effects[path];
    if (!effect) {
        effect = new QSoundEffect(&d->owner);
        effect->setSource(QUrl::fromLocalFile(path));
    }
    d->current = effect;

    QEventLoop loop;
    bool finished = false;
    auto finish = [&] {
        finished = true;
        loop.quit();
    };
    auto startWhenReady = [effect, flags, &finish] {
        if (effect->status() == QSoundEffect::Ready && !effect->isPlaying())
            effect->play();
        else if (effect->status() == QSoundEffect::Error && flags == 0)
            finish();
    };
    if (flags != 0) {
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
    QObject::connect(effect, &QSoundEffect::statusChanged, &loop, startWhenReady);
    QObject::connect(effect, &QSoundEffect::playingChanged, &loop, [&] {
        if (!effect->isPlaying())
            finish();
    });
    startWhenReady();
    // No sound of ours lasts this long; never hang on a device that stalls.
    QTimer::singleShot(10000, &loop, finish);
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}
