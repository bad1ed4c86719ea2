/*
 * Tests the sound effects that the gensounds tool writes into the program folder, and how the
 * player reads WAV files and checks its audio module before loading it. parseWav checks a staged
 * sound byte by byte against a strict 44-byte mono 16-bit layout, while wavBytes builds WAV files
 * of any format so that readWavFile can be tried on each kind. The ten names in SoundFiles drive
 * the per-sound rows and the determinism test, which runs the generator twice into temporary
 * folders and compares both results with the files in QB_STAGE_DIR. The module tests copy
 * libqbaudio.so from beside the test program, cut or damage the copy, and expect
 * completeLibraryFile or loadableAudioModule to refuse it.
 */
#include "platform/audioout.h"
#include "platform/audiosink.h"
#include "platform/realservices.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <elf.h>

// The sound effects that tools/gensounds synthesises into the program folder.

namespace {

// Every file the generator must make. generationIsDeterministicAndMatchesTheStagedFiles also
// checks that no other file appears, so a new sound has to be listed here.
const QStringList SoundFiles{"s00.lib", "s01.lib", "s02.lib", "sc1.lib",    "swa.lib",
                             "swb.lib", "swc.lib", "swd.lib", "sclose.lib", "snone.lib"};

QString generator()
{
    return QStringLiteral(QB_BINARY_DIR "/tools/gensounds/gensounds");
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, which parseWav reports as not a RIFF/WAVE
    // file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the generator into folder; returns its exit code.
int generate(const QString &folder)
{
    QProcess p;
    p.start(generator(), {folder});
    // A timeout and a crash both give -1, so a caller that expects 0 fails either way.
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
    // Length comes from the sample count, for example 22050 samples at 22050 Hz give 1.0 s. A file
    // refused before the rate was read has rate 0 and gives 0 rather than dividing by zero.
    double seconds() const { return rate ? double(samples.size()) / rate : 0; }
};

Wav parseWav(const QByteArray &b)
{
    Wav w;
    // These read little-endian fields at fixed offsets. They are only used after the 44-byte size
    // check below, so every offset lies inside b.
    auto u32 = [&b](int at) { return qFromLittleEndian<quint32>(b.constData() + at); };
    auto u16 = [&b](int at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    if (b.size() < 44 || b.left(4) != "RIFF" || b.mid(8, 4) != "WAVE")
        return w.problem = "not a RIFF/WAVE file", w;
    // The RIFF size at offset 4 counts every byte after the first 8.
    if (u32(4) != quint32(b.size() - 8))
        return w.problem = "RIFF size does not match the file", w;
    if (b.mid(12, 4) != "fmt " || u32(16) != 16)
        return w.problem = "no plain fmt chunk", w;
    // Offsets 20, 22 and 34 hold the format tag, the channel count and the bits per sample: PCM,
    // one channel, 16 bits.
    if (u16(20) != 1 || u16(22) != 1 || u16(34) != 16)
        return w.problem = "not 16-bit PCM mono", w;
    w.rate = int(u32(24));
    if (w.rate != 22050 && w.rate != 44100)
        return w.problem = QString("sample rate %1").arg(w.rate), w;
    // For mono 16-bit the byte rate is twice the sample rate (22050 gives 44100) and a block is 2
    // bytes.
    if (u32(28) != quint32(w.rate * 2) || u16(32) != 2)
        return w.problem = "byte rate or block align wrong", w;
    // The data chunk must end the file exactly and hold whole samples, so trailing bytes or an odd
    // size are refused.
    if (b.mid(36, 4) != "data" || u32(40) != quint32(b.size() - 44) || u32(40) % 2)
        return w.problem = "data chunk size does not match the file", w;
    for (int at = 44; at < b.size(); at += 2)
        w.samples.append(qFromLittleEndian<qint16>(b.constData() + at));
    return w;
}

// A WAV file of the given format around data; extensible files carry the
// sample format in their sub-format.
QByteArray wavBytes(int tag, int channels, int rate, int bits, const QByteArray &data, int subTag = 0)
{
    // The explicit length keeps the four zero bytes. They are the RIFF size, which is patched at
    // the end once the whole length is known.
    QByteArray b("RIFF\0\0\0\0WAVEfmt ", 16);
    auto u32 = [&b](quint32 v) {
        char le[4];
        qToLittleEndian(v, le);
        b.append(le, 4);
    };
    auto u16 = [&b](quint16 v) {
        char le[2];
        qToLittleEndian(v, le);
        b.append(le, 2);
    };
    // The fmt chunk is 40 bytes long for the extensible tag and 16 bytes for the others.
    u32(tag == 0xFFFE ? 40 : 16);
    u16(quint16(tag));
    u16(quint16(channels));
    u32(quint32(rate));
    // Byte rate is rate × channels × bits / 8, for example 11025 × 2 × 8 / 8 = 22050. Block align
    // is the bytes in one frame.
    u32(quint32(rate * channels * bits / 8));
    u16(quint16(channels * bits / 8));
    u16(quint16(bits));
    if (tag == 0xFFFE) {
        // The extension holds its size 22, the valid bits, a channel mask of 0, then the
        // sub-format: its first two bytes carry subTag and the other 14 stay zero.
        u16(22);
        u16(quint16(bits));
        u32(0);
        u16(quint16(subTag));
        b.append(14, '\0');
    }
    b.append("data");
    u32(quint32(data.size()));
    b.append(data);
    // Fills in the RIFF size as the total length minus 8.
    qToLittleEndian<quint32>(quint32(b.size() - 8), b.data() + 4);
    return b;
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
            // Most sounds may last up to one second. The four named here get limits of their own.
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
        // No sound may be shorter than 30 ms.
        QVERIFY2(w.seconds() >= 0.03 && w.seconds() <= maxSeconds, qPrintable(QString::number(w.seconds())));
        int peak = 0;
        for (qint16 s : w.samples)
            peak = qMax(peak, qAbs(int(s)));
        // Peaks are judged on the 16-bit range: above 1500 counts as audible, and below 32000
        // leaves room under 32767.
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
        // The RIFF size of 4 covers only "WAVE", so no chunk follows. Such a file gives -1, just
        // as a missing file does.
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
        // snone.lib must be strictly softer than every other sound.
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
            // Each sound must be over 0.1 s longer than the one before.
            QVERIFY(w[i].seconds() > w[i - 1].seconds() + 0.1);
            // The first 2000 samples, about 91 ms at 22050 Hz, must match swa.lib sample for
            // sample.
            QCOMPARE(w[i].samples.mid(0, 2000), w[0].samples.mid(0, 2000));
        }
    }

    void generationIsDeterministicAndMatchesTheStagedFiles()
    {
        QTemporaryDir first, second;
        // Two fresh runs must give byte-identical files. These must equal the staged ones, differ
        // from each other, and be the only files in the folder.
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
        // This path lies inside a temporary folder that exists. The generator must fail, say why,
        // and must not create the path.
        const QString missing = QDir(dir.path()).filePath("absent");
        QProcess p;
        p.start(generator(), {missing});
        QVERIFY(p.waitForFinished(30000));
        QVERIFY(p.exitCode() != 0);
        QVERIFY(p.readAllStandardError().contains("no such folder"));
        QVERIFY(!QFileInfo::exists(missing));
    }

    void playerReadsWavFiles_data()
    {
        // The player reads WAV files itself: what it makes of each kind.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("sampleFormat"); // QAudioFormat::SampleFormat, Unknown when refused
        QTest::addColumn<int>("channels");
        QTest::addColumn<QByteArray>("samples");
        // Twelve distinct bytes serve as sample data. Each row gives the format, the channel count
        // and the bytes the reader must hand on.
        const QByteArray four("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c", 12);
        QTest::addRow("16-bit mono") << wavBytes(1, 1, 22050, 16, four) << int(QAudioFormat::Int16) << 1 << four;
        QTest::addRow("8-bit stereo") << wavBytes(1, 2, 11025, 8, four) << int(QAudioFormat::UInt8) << 2 << four;
        // Six bytes are two 24-bit samples. Each gets a zero low byte in front, so 01 02 03
        // becomes 00 01 02 03, and the result is eight bytes.
        QTest::addRow("24-bit widened to 32") << wavBytes(1, 1, 44100, 24, four.left(6)) << int(QAudioFormat::Int32)
                                              << 1 << QByteArray("\0\x01\x02\x03\0\x04\x05\x06", 8);
        QTest::addRow("32-bit float") << wavBytes(3, 1, 48000, 32, four.left(8)) << int(QAudioFormat::Float) << 1
                                      << four.left(8);
        QTest::addRow("extensible 16-bit")
            << wavBytes(0xFFFE, 2, 44100, 16, four, 1) << int(QAudioFormat::Int16) << 2 << four;
        // A stereo 16-bit frame is 4 bytes, so 10 bytes hold two whole frames. The 2 bytes left
        // over are dropped.
        QTest::addRow("half a frame at the end dropped")
            << wavBytes(1, 2, 22050, 16, four.left(10)) << int(QAudioFormat::Int16) << 2 << four.left(8);
        QByteArray longer = wavBytes(1, 1, 22050, 16, four);
        // The data size at offset 40 claims 1000 bytes, but only 12 follow. The reader must keep
        // exactly those 12.
        qToLittleEndian<quint32>(1000, longer.data() + 40);
        QTest::addRow("data chunk longer than the file") << longer << int(QAudioFormat::Int16) << 1 << four;
        QTest::addRow("mu-law refused") << wavBytes(7, 1, 8000, 8, four) << int(QAudioFormat::Unknown) << 0
                                        << QByteArray();
        QTest::addRow("extensible mu-law refused")
            << wavBytes(0xFFFE, 1, 8000, 8, four, 7) << int(QAudioFormat::Unknown) << 0 << QByteArray();
        QTest::addRow("no channels refused")
            << wavBytes(1, 0, 22050, 16, four) << int(QAudioFormat::Unknown) << 0 << QByteArray();
        QTest::addRow("no samples refused")
            << wavBytes(1, 1, 22050, 16, {}) << int(QAudioFormat::Unknown) << 0 << QByteArray();
        // Cutting at 36 bytes ends the file right after the 16-byte fmt chunk, so there is no data
        // chunk.
        QTest::addRow("no data chunk refused")
            << wavBytes(1, 1, 22050, 16, four).left(36) << int(QAudioFormat::Unknown) << 0 << QByteArray();
        QTest::addRow("not WAV data refused")
            << QByteArray("RIFX\0\0\0\0WAVEfmt ", 16) << int(QAudioFormat::Unknown) << 0 << QByteArray();
    }
    void playerReadsWavFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, sampleFormat);
        QFETCH(int, channels);
        QFETCH(QByteArray, samples);
        QTemporaryDir dir;
        const QString path = dir.filePath("sound.lib");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        QString why;
        const PcmSound sound = readWavFile(path, &why);
        // A refused row only needs an invalid sound and a reason. Format and channels are not
        // checked.
        if (sampleFormat == QAudioFormat::Unknown) {
            QVERIFY(!sound.isValid());
            QVERIFY(!why.isEmpty());
            return;
        }
        QVERIFY2(sound.isValid(), qPrintable(why));
        QCOMPARE(int(sound.format.sampleFormat()), sampleFormat);
        QCOMPARE(sound.format.channelCount(), channels);
        QCOMPARE(sound.data, samples);
    }

    void playerReadsTheStagedSounds()
    {
        for (const QString &file : SoundFiles) {
            const QString path = QDir(QB_STAGE_DIR).filePath(file);
            QString why;
            const PcmSound sound = readWavFile(path, &why);
            QVERIFY2(sound.isValid(), qPrintable(file + ": " + why));
            QCOMPARE(sound.format.sampleFormat(), QAudioFormat::Int16);
            QCOMPARE(sound.format.sampleRate(), 22050);
            // The sound's own duration must equal the header-based length the player times
            // synchronous sounds by.
            QCOMPARE(sound.durationMs(), wavDurationMs(path));
        }
    }

    // The audio module is loaded only when its file is whole: a library cut
    // short is mapped past its end and brings the process down when read.
    void audioModuleIsCheckedBeforeItIsLoaded_data()
    {
        QTest::addColumn<int>("keep"); // bytes of the module kept; -1: all
        QTest::addColumn<bool>("whole");
        QTest::addRow("whole") << -1 << true;
        QTest::addRow("cut after the first part") << 5000 << false;
        QTest::addRow("cut within the header") << 40 << false;
        QTest::addRow("empty") << 0 << false;
    }
    void audioModuleIsCheckedBeforeItIsLoaded()
    {
        QFETCH(int, keep);
        QFETCH(bool, whole);
        // The module is expected beside the test program's own binary.
        QFile module(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libqbaudio.so")));
        QVERIFY2(module.open(QIODevice::ReadOnly), "the audio module is not beside the test program");
        const QByteArray bytes = module.readAll();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("libqbaudio.so"));
        QFile copy(path);
        QVERIFY(copy.open(QIODevice::WriteOnly));
        // A keep of -1 copies the whole module; any other value keeps that many leading bytes.
        copy.write(keep < 0 ? bytes : bytes.left(keep));
        copy.close();
        QString why;
        QCOMPARE(completeLibraryFile(path, &why), whole);
        // A reason is given exactly when the file is refused.
        QCOMPARE(why.isEmpty(), whole);
        if (whole) {
            // Only a whole copy is actually loaded. The entry point must then resolve from it.
            QLibrary library(path);
            QVERIFY2(library.resolve(QB_AUDIO_SINK_ENTRY), qPrintable(library.errorString()));
        }
    }

    // A module damaged inside, its length intact (its code, its dynamic
    // section or a single byte), is not the module the build staged: it is
    // not loaded, and the program stays silent instead of going down.
    void damagedAudioModuleIsNotLoaded_data()
    {
        QTest::addColumn<QString>("where"); // what is damaged
        QTest::addRow("intact") << QString();
        QTest::addRow("code") << QStringLiteral(".text");
        QTest::addRow("dynamic section") << QStringLiteral(".dynamic");
        QTest::addRow("one byte in the middle") << QStringLiteral("middle");
    }
    void damagedAudioModuleIsNotLoaded()
    {
        QFETCH(QString, where);
        QFile module(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libqbaudio.so")));
        QVERIFY2(module.open(QIODevice::ReadOnly), "the audio module is not beside the test program");
        QByteArray bytes = module.readAll();
        QString why;
        // The staged module must pass first, so any refusal below comes from the damage alone.
        QVERIFY2(loadableAudioModule(module.fileName(), &why), qPrintable(why)); // the one the build staged
        if (where == QStringLiteral("middle")) {
            // Flips one bit in the middle byte and leaves the length unchanged.
            bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x40);
        } else if (!where.isEmpty()) {
            // The section's place from the section headers.
            Elf64_Ehdr header;
            // Reads the 64-bit ELF header to find the section header table at e_shoff. Entry
            // e_shstrndx of that table locates the string table holding the section names.
            std::memcpy(&header, bytes.constData(), sizeof header);
            Elf64_Shdr names;
            std::memcpy(&names, bytes.constData() + header.e_shoff + header.e_shstrndx * sizeof(Elf64_Shdr),
                        sizeof names);
            bool found = false;
            for (int i = 0; i < header.e_shnum && !found; ++i) {
                Elf64_Shdr section;
                std::memcpy(&section, bytes.constData() + header.e_shoff + i * sizeof(Elf64_Shdr), sizeof section);
                // Compares the wanted name with the section's name, found at offset sh_name inside
                // the names table.
                if (where.toLatin1() != bytes.constData() + names.sh_offset + section.sh_name)
                    continue;
                // Fills at most the first 256 bytes of the section with 0xff.
                for (quint64 k = 0; k < qMin<quint64>(section.sh_size, 256); ++k)
                    bytes[qsizetype(section.sh_offset + k)] = char(0xff);
                found = true;
            }
            QVERIFY2(found, qPrintable(where));
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("libqbaudio.so"));
        QFile copy(path);
        QVERIFY(copy.open(QIODevice::WriteOnly));
        // The copy must be exactly as long as the original, so only its contents differ.
        QCOMPARE(copy.write(bytes), module.size());
        copy.close();
        // The length check alone passes, so refusing the damaged copy is left to
        // loadableAudioModule.
        QVERIFY(completeLibraryFile(path)); // whole: its length says nothing
        // Only the intact row may load. Every damaged row must be refused with the stated reason.
        QCOMPARE(loadableAudioModule(path, &why), where.isEmpty());
        if (!where.isEmpty())
            QVERIFY2(why.contains(QStringLiteral("is not the module this program was built with")), qPrintable(why));
    }

    void otherFilesAreNoLibraries()
    {
        QTemporaryDir dir;
        const QString text = dir.filePath(QStringLiteral("libqbaudio.so"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 bytes of text under a library's name must be refused as not a library. A missing
        // file must be refused as one that cannot be opened.
        file.write(QByteArray(4096, 'x'));
        file.close();
        QString why;
        QVERIFY(!completeLibraryFile(text, &why));
        QVERIFY(why.contains(QStringLiteral("not a library")));
        QVERIFY(!completeLibraryFile(dir.filePath(QStringLiteral("missing.so")), &why));
        QVERIFY(why.startsWith(QStringLiteral("cannot open")));
    }
};

QTEST_MAIN(tst_sounds)
#include "tst_sounds.moc"
