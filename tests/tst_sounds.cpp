#include "platform/realservices.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <QtTest>

// The sound effects that tools/gensounds synthesises into the program folder.

namespace {

const QStringList SoundFiles{"s00.lib", "s01.lib", "s02.lib",    "sc1.lib",  "swa.lib",
                             "swb.lib", "swc.lib", "swd.lib", "sclose.lib", "snone.lib"};

QString generator()
{
    return QStringLiteral(QB_BINARY_DIR "/tools/gensounds/gensounds");
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the generator into folder; returns its exit code.
int generate(const QString &folder)
{
    QProcess p;
    p.start(generator(), {folder});
    if (!p.waitForFinished(30000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// What a WAV file says about itself, read field by field.
struct Wav
{
    QString problem; // empty when the file is a plain 16-bit PCM mono WAV
    int rate = 0;
    QVector<qint16> samples;
    double seconds() const { return rate ? double(samples.size()) / rate : 0; }
};

Wav parseWav(const QByteArray &b)
{
    Wav w;
    auto u32 = [&b](int at) { return qFromLittleEndian<quint32>(b.constData() + at); };
    auto u16 = [&b](int at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    if (b.size() < 44 || b.left(4) != "RIFF" || b.mid(8, 4) != "WAVE")
        return w.problem = "not a RIFF/WAVE file", w;
    if (u32(4) != quint32(b.size() - 8))
        return w.problem = "RIFF size does not match the file", w;
    if (b.mid(12, 4) != "fmt " || u32(16) != 16)
        return w.problem = "no plain fmt chunk", w;
    if (u16(20) != 1 || u16(22) != 1 || u16(34) != 16)
        return w.problem = "not 16-bit PCM mono", w;
    w.rate = int(u32(24));
    if (w.rate != 22050 && w.rate != 44100)
        return w.problem = QString("sample rate %1").arg(w.rate), w;
    if (u32(28) != quint32(w.rate * 2) || u16(32) != 2)
        return w.problem = "byte rate or block align wrong", w;
    if (b.mid(36, 4) != "data" || u32(40) != quint32(b.size() - 44) || u32(40) % 2)
        return w.problem = "data chunk size does not match the file", w;
    for (int at = 44; at < b.size(); at += 2)
        w.samples.append(qFromLittleEndian<qint16>(b.constData() + at));
    return w;
}

} // namespace

class tst_sounds : public QObject
{
    Q_OBJECT
private slots:
    void stagedSoundIsAShortCleanWav_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("maxSeconds");
        // Sounds played to the end before the program goes on stay short.
        for (const QString &f : SoundFiles) {
            double longest = 1.0;
            if (f == "s00.lib")
                longest = 2.5;
            else if (f == "snone.lib")
                longest = 0.2;
            else if (f == "s01.lib")
                longest = 0.1;
            else if (f == "sclose.lib")
                longest = 0.5;
            QTest::addRow("%s", qPrintable(f)) << f << longest;
        }
    }
    void stagedSoundIsAShortCleanWav()
    {
        QFETCH(QString, file);
        QFETCH(double, maxSeconds);
        const Wav w = parseWav(readAll(QDir(QB_STAGE_DIR).filePath(file)));
        QVERIFY2(w.problem.isEmpty(), qPrintable(w.problem));
        // The player times synchronous sounds by the header's length.
        QCOMPARE(wavDurationMs(QDir(QB_STAGE_DIR).filePath(file)), int(w.samples.size() * 1000LL / w.rate));
        QVERIFY2(w.seconds() >= 0.03 && w.seconds() <= maxSeconds, qPrintable(QString::number(w.seconds())));
        int peak = 0;
        for (qint16 s : w.samples)
            peak = qMax(peak, qAbs(int(s)));
        QVERIFY2(peak > 1500, "audible");
        QVERIFY2(peak < 32000, "not clipped");
        // Starts and ends at rest, so neither end clicks.
        QVERIFY(qAbs(w.samples.first()) < 100 && qAbs(w.samples.last()) < 100);
    }

    void wavLengthOfOtherFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("x.lib");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("RIFF\x04\0\0\0WAVE"); // no chunks
        f.close();
        QCOMPARE(wavDurationMs(path), -1);
        QCOMPARE(wavDurationMs(dir.filePath("missing.lib")), -1);
        // A data chunk that claims more than the file holds counts what is there.
        QByteArray wav = readAll(QDir(QB_STAGE_DIR).filePath("snone.lib"));
        const int real = wavDurationMs(QDir(QB_STAGE_DIR).filePath("snone.lib"));
        qToLittleEndian<quint32>(0x7fffffff, wav.data() + 40);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(wav);
        f.close();
        QVERIFY(wavDurationMs(path) >= real && wavDurationMs(path) < real + 10);
    }

    void snoneIsTheSoftestSound()
    {
        auto peak = [](const QString &file) {
            int p = 0;
            for (qint16 s : parseWav(readAll(QDir(QB_STAGE_DIR).filePath(file))).samples)
                p = qMax(p, qAbs(int(s)));
            return p;
        };
        const int none = peak("snone.lib");
        for (const QString &f : SoundFiles)
            if (f != "snone.lib")
                QVERIFY2(none < peak(f), qPrintable(f));
    }

    void wrongChoiceSoundsGrowWithTheOption()
    {
        // swa..swd add one note per option position: each is longer than the
        // one before and starts with the same low note.
        QVector<Wav> w;
        for (const char *f : {"swa.lib", "swb.lib", "swc.lib", "swd.lib"})
            w.append(parseWav(readAll(QDir(QB_STAGE_DIR).filePath(f))));
        for (int i = 1; i < 4; ++i) {
            QVERIFY(w[i].seconds() > w[i - 1].seconds() + 0.1);
            QCOMPARE(w[i].samples.mid(0, 2000), w[0].samples.mid(0, 2000));
        }
    }

    void generationIsDeterministicAndMatchesTheStagedFiles()
    {
        QTemporaryDir first, second;
        QCOMPARE(generate(first.path()), 0);
        QCOMPARE(generate(second.path()), 0);
        QSet<QByteArray> distinct;
        for (const QString &f : SoundFiles) {
            const QByteArray a = readAll(QDir(first.path()).filePath(f));
            QVERIFY2(!a.isEmpty(), qPrintable(f));
            QCOMPARE(readAll(QDir(second.path()).filePath(f)), a);
            QCOMPARE(readAll(QDir(QB_STAGE_DIR).filePath(f)), a);
            distinct.insert(a);
        }
        QCOMPARE(distinct.size(), SoundFiles.size());
        QCOMPARE(QDir(first.path()).entryList(QDir::Files).size(), SoundFiles.size());
    }

    void generatorRefusesAMissingFolder()
    {
        QTemporaryDir dir;
        const QString missing = QDir(dir.path()).filePath("absent");
        QProcess p;
        p.start(generator(), {missing});
        QVERIFY(p.waitForFinished(30000));
        QVERIFY(p.exitCode() != 0);
        QVERIFY(p.readAllStandardError().contains("no such folder"));
        QVERIFY(!QFileInfo::exists(missing));
    }

    void qtMultimediaLoadsTheSounds()
    {
        // Qt Multimedia decodes the files even with no audio device (as under
        // the offscreen platform); a damaged file shows that the check can fail.
        QTemporaryDir dir;
        const QString damaged = QDir(dir.path()).filePath("damaged.lib");
        QByteArray bytes = readAll(QDir(QB_STAGE_DIR).filePath("sc1.lib"));
        bytes.replace(20, 2, QByteArray("\x07\x00", 2)); // an unknown format code
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();

        const QStringList paths{QDir(QB_STAGE_DIR).filePath("sc1.lib"), QDir(QB_STAGE_DIR).filePath("snone.lib"),
                                damaged};
        for (const QString &path : paths) {
            QSoundEffect effect;
            effect.setSource(QUrl::fromLocalFile(path));
            QTRY_VERIFY_WITH_TIMEOUT(effect.status() == QSoundEffect::Ready
                                         || effect.status() == QSoundEffect::Error,
                                     10000);
            QCOMPARE(effect.status(), path == damaged ? QSoundEffect::Error : QSoundEffect::Ready);
        }
    }
};

QTEST_MAIN(tst_sounds)
#include "tst_sounds.moc"
