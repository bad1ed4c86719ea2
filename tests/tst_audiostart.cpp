#include "core/frmMain.h"
#include "data/library.h"
#include "platform/realservices.h"
#include "platform/speech.h"
#include "tests/testsupport/testsupport.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

// The real sound player against a sound server that takes connections and
// never answers (a server that hangs): nothing reaches (or loads the library
// of) the audio device or the sound server before the first sound, and neither the main window nor
// a sound waits for them. A process of its own, so that nothing else has
// loaded those libraries before.

namespace {

// The names of this process's threads.
QStringList threadNames()
{
    QStringList names;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly))
            names.append(QString::fromLocal8Bit(comm.readAll()).trimmed());
    }
    return names;
}

// Threads that only exist once the sound server has been contacted: the
// client library's own loop, and the program's audio thread.
bool soundServerContacted()
{
    const QStringList names = threadNames();
    return names.contains(QStringLiteral("threaded-ml")) || names.contains(QStringLiteral("audio"));
}

// Whether a library whose file name starts with prefix is loaded in this process.
bool libraryLoaded(const QString &prefix)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray &line : lines)
        if (QFileInfo(QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1))).fileName().startsWith(prefix))
            return true;
    return false;
}

QString soundFile(const QString &name)
{
    return QDir(QStringLiteral(QB_STAGE_DIR)).filePath(name);
}

} // namespace

class tst_audiostart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void nothingBeforeTheFirstSound();
    void windowShowsWhileTheServerHangs();
    void synchronousSoundEndsWhileTheServerHangs();

private:
    QTemporaryDir m_dir;
    QLocalServer *m_server = nullptr;
    QList<QLocalSocket *> m_held;
    std::unique_ptr<QtSoundPlayer> m_player;
};

void tst_audiostart::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFileInfo::exists(soundFile(QStringLiteral("s00.lib"))), "the staged sound files are missing");
    m_server = new QLocalServer(this);
    const QString socket = m_dir.filePath(QStringLiteral("native"));
    QVERIFY(m_server->listen(socket));
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server->nextPendingConnection())
            m_held.append(s); // taken, never answered
    });
    qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(socket));
    m_player = std::make_unique<QtSoundPlayer>();
}

void tst_audiostart::cleanupTestCase()
{
    // Let the server go, so the audio thread stops waiting for it.
    qDeleteAll(m_held);
    m_held.clear();
    delete m_server;
    m_server = nullptr;
    m_player.reset();
}

void tst_audiostart::nothingBeforeTheFirstSound()
{
    // Not even loaded: the audio device's library, the sound server's client
    // and the speech engines come with the first sound or word.
    const QStringList loadedLater{QStringLiteral("libQt6Multimedia"), QStringLiteral("libpulse"),
                                  QStringLiteral("libespeak-ng"), QStringLiteral("libflite")};
    auto loaded = [&loadedLater] {
        QStringList found;
        for (const QString &prefix : loadedLater)
            if (libraryLoaded(prefix))
                found << prefix;
        return found;
    };
    QCOMPARE(loaded(), QStringList());
    QVERIFY2(!soundServerContacted(), qPrintable(threadNames().join(QLatin1Char(' '))));
    SynthSpeaker speaker(voiceName(VoiceChoice::British));
    m_player->play(soundFile(QStringLiteral("missing.lib")), 1); // nothing to play: nothing opened
    QVERIFY2(!soundServerContacted(), qPrintable(threadNames().join(QLatin1Char(' '))));
    QCOMPARE(loaded(), QStringList());

    m_player->play(soundFile(QStringLiteral("s01.lib")), 1);
    QTRY_VERIFY2(soundServerContacted(), qPrintable(threadNames().join(QLatin1Char(' '))));
    QTRY_VERIFY(libraryLoaded(QStringLiteral("libpulse")));
}

void tst_audiostart::windowShowsWhileTheServerHangs()
{
    TestEnvironment env;
    services().sound = m_player.get(); // the real player: the window's load plays the start sound
    session().Folders = DataFolders::portable(QStringLiteral(QB_STAGE_DIR));
    QVERIFY(LoadCatalog());
    frmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    bool eventsHandled = false;
    QTimer::singleShot(0, this, [&] { eventsHandled = true; });
    QTRY_VERIFY(eventsHandled);
    QTRY_VERIFY(!m_held.isEmpty()); // the server really was asked, and has not answered
}

void tst_audiostart::synchronousSoundEndsWhileTheServerHangs()
{
    // A synchronous sound holds the caller for the sound's length, then
    // returns, though the output never opened.
    m_player->play(soundFile(QStringLiteral("s01.lib")), 0);
    QVERIFY(!m_held.isEmpty());
}

QTEST_MAIN(tst_audiostart)
#include "tst_audiostart.moc"
