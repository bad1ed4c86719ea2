// voicecheck: how well each speech voice can be understood, measured by an
// offline recogniser.
//
// Draws random words from the books of a program folder, speaks each with
// every voice asked for into a 16 kHz WAV file, and lets pocketsphinx name
// the word from a grammar that holds only the words of the same section (25
// words, as a learner hears them). Prints the share of words recognised per
// voice. Words the recogniser's dictionary does not know are not drawn, and
// are left out of the grammars.

#include "data/library.h"
#include "platform/synth.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QtEndian>

#include <pocketsphinx.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

constexpr int RecogniserRate = 16000;
constexpr int PaddingMs = 300;

struct Section
{
    QString book;
    int number = 0;
    QStringList words; // trimmed English of every word, in order
};

// Lower case, blanks collapsed: the form compared with the recogniser's answer.
QString normalised(const QString &english)
{
    return english.toLower().simplified();
}

// Resamples 16-bit mono PCM with a windowed-sinc filter that also removes
// what lies above the new Nyquist frequency.
QVector<qint16> resample(const SpeechPcm &pcm, int rate)
{
    const auto *in = reinterpret_cast<const qint16 *>(pcm.samples.constData());
    const qsizetype n = pcm.samples.size() / 2;
    if (pcm.sampleRate == rate)
        return QVector<qint16>(in, in + n);
    const double step = double(pcm.sampleRate) / rate;
    const double cutoff = 0.95 * std::min(1.0, double(rate) / pcm.sampleRate);
    const int half = 24;
    QVector<qint16> out;
    for (double t = 0; t < n; t += step) {
        const qsizetype centre = qsizetype(std::floor(t));
        double sum = 0;
        for (qsizetype k = centre - half + 1; k <= centre + half; ++k) {
            if (k < 0 || k >= n)
                continue;
            const double x = t - double(k);
            const double sinc = x == 0 ? 1 : std::sin(M_PI * cutoff * x) / (M_PI * cutoff * x);
            const double window = 0.5 + 0.5 * std::cos(M_PI * x / half);
            sum += in[k] * cutoff * sinc * window;
        }
        out.append(qint16(std::clamp(std::lround(sum), -32768L, 32767L)));
    }
    return out;
}

bool writeWav(const QString &path, const QVector<qint16> &samples, int rate)
{
    QByteArray b("RIFF\0\0\0\0WAVEfmt ", 16);
    auto u32 = [&b](quint32 v) { b.append(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [&b](quint16 v) { b.append(reinterpret_cast<const char *>(&v), 2); };
    u32(16);
    u16(1);
    u16(1);
    u32(quint32(rate));
    u32(quint32(rate * 2));
    u16(2);
    u16(16);
    b.append("data");
    u32(quint32(samples.size() * 2));
    for (qint16 s : samples)
        u16(quint16(qToLittleEndian(s)));
    qToLittleEndian<quint32>(quint32(b.size() - 8), b.data() + 4);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

// Reads the words the recogniser's pronouncing dictionary holds.
QSet<QString> dictionaryWords(const QString &path)
{
    QSet<QString> words;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return words;
    static const QRegularExpression variant(QStringLiteral("\\(\\d+\\)$"));
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine());
        QString w = line.section(QLatin1Char(' '), 0, 0).trimmed();
        w.remove(variant);
        if (!w.isEmpty())
            words.insert(w);
    }
    return words;
}

// A word the recogniser can name: every blank-separated part is in its
// dictionary and fits a grammar token.
bool known(const QString &word, const QSet<QString> &dictionary)
{
    static const QRegularExpression token(QStringLiteral("^[a-z][a-z']*$"));
    const QStringList parts = normalised(word).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    for (const QString &p : parts)
        if (!token.match(p).hasMatch() || !dictionary.contains(p))
            return false;
    return true;
}

QVector<Section> readSections(const QString &folder, QString *error)
{
    QVector<Section> sections;
    CatalogHeader header;
    QVector<BookEntry> books;
    if (!readCatalogFile(QDir(folder).filePath(CatalogFileName), &header, &books)) {
        *error = QStringLiteral("cannot read the catalogue in %1").arg(folder);
        return sections;
    }
    for (const BookEntry &book : books) {
        LibraryFile library;
        if (!readLibraryFile(QDir(folder).filePath(book.FileName.trimmed()), &library))
            continue;
        for (qsizetype i = 0; i < library.words.size(); ++i) {
            if (i % 25 == 0)
                sections.append(Section{book.Title.trimmed(), int(i / 25) + 1, {}});
            sections.last().words << UnscrambleWord(library.words[i], header.ScrambleVariant).English.trimmed();
        }
    }
    if (sections.isEmpty())
        *error = QStringLiteral("no book with words in %1").arg(folder);
    return sections;
}

QByteArray grammar(const QStringList &words)
{
    QStringList alternatives;
    for (const QString &w : words)
        alternatives << normalised(w);
    alternatives.removeDuplicates();
    return QStringLiteral("#JSGF V1.0;\ngrammar section;\npublic <word> = %1;\n")
        .arg(alternatives.join(QStringLiteral(" | ")))
        .toUtf8();
}

struct Draw
{
    const Section *section;
    QString word;
    QStringList grammarWords;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Measures how well each speech voice is recognised."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("program folder with e00.lib and the books"));
    QCommandLineOption voicesOpt(QStringLiteral("voices"), QStringLiteral("comma-separated voice names"),
                                 QStringLiteral("names"));
    QCommandLineOption wordsOpt(QStringLiteral("words"), QStringLiteral("words to draw (default 300)"),
                                QStringLiteral("n"), QStringLiteral("300"));
    QCommandLineOption seedOpt(QStringLiteral("seed"), QStringLiteral("random seed (default 17)"), QStringLiteral("n"),
                               QStringLiteral("17"));
    QCommandLineOption wavOpt(QStringLiteral("wav-dir"), QStringLiteral("folder for the spoken WAV files"),
                              QStringLiteral("dir"));
    QCommandLineOption modelOpt(QStringLiteral("model"), QStringLiteral("pocketsphinx model folder"),
                                QStringLiteral("dir"), QStringLiteral("/usr/share/pocketsphinx/model/en-us"));
    QCommandLineOption listOpt(QStringLiteral("list-voices"), QStringLiteral("list the voice names and stop"));
    QCommandLineOption verboseOpt(QStringLiteral("verbose"), QStringLiteral("print every word that was misheard"));
    parser.addOptions({voicesOpt, wordsOpt, seedOpt, wavOpt, modelOpt, listOpt, verboseOpt});
    parser.process(app);

    QTextStream out(stdout);
    if (parser.isSet(listOpt)) {
        for (const QString &v : availableVoiceNames())
            out << v << '\n';
        return 0;
    }
    if (parser.positionalArguments().size() != 1 || !parser.isSet(voicesOpt) || !parser.isSet(wavOpt)) {
        std::fprintf(stderr, "voicecheck: give the program folder, --voices and --wav-dir (see --help)\n");
        return 2;
    }
    const QString model = parser.value(modelOpt);
    const QString dictPath = model + QStringLiteral("/cmudict-en-us.dict");
    const QSet<QString> dictionary = dictionaryWords(dictPath);
    if (dictionary.isEmpty()) {
        std::fprintf(stderr, "voicecheck: cannot read %s (install pocketsphinx-en-us)\n", qPrintable(dictPath));
        return 1;
    }
    QString error;
    const QVector<Section> sections = readSections(parser.positionalArguments().first(), &error);
    if (sections.isEmpty()) {
        std::fprintf(stderr, "voicecheck: %s\n", qPrintable(error));
        return 1;
    }

    // The draw: a random section of all books, a random word of it the
    // recogniser knows; the grammar is that section's known words.
    std::mt19937 random(parser.value(seedOpt).toUInt());
    const int wanted = parser.value(wordsOpt).toInt();
    QVector<Draw> draws;
    for (int tries = 0; draws.size() < wanted && tries < wanted * 100; ++tries) {
        const Section &s = sections[std::uniform_int_distribution<qsizetype>(0, sections.size() - 1)(random)];
        const QString &w = s.words[std::uniform_int_distribution<qsizetype>(0, s.words.size() - 1)(random)];
        if (!known(w, dictionary))
            continue;
        Draw d{&s, w, {}};
        for (const QString &g : s.words)
            if (known(g, dictionary))
                d.grammarWords << g;
        if (d.grammarWords.size() < 2)
            continue;
        draws << d;
    }

    cmd_ln_t *config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", qPrintable(model + QStringLiteral("/en-us")),
                                   "-dict", qPrintable(dictPath), "-dither", "yes", "-seed", "1", "-cmn", "batch",
                                   "-logfn", "/dev/null", nullptr);
    ps_decoder_t *decoder = config ? ps_init(config) : nullptr;
    if (!decoder) {
        std::fprintf(stderr, "voicecheck: pocketsphinx did not start with the model in %s\n", qPrintable(model));
        return 1;
    }

    QDir wavDir(parser.value(wavOpt));
    wavDir.mkpath(QStringLiteral("."));
    const QStringList voices = parser.value(voicesOpt).split(QLatin1Char(','), Qt::SkipEmptyParts);
    out << "words drawn: " << draws.size() << " (seed " << parser.value(seedOpt) << ")\n";
    out << QStringLiteral("%1 %2 %3\n")
               .arg(QStringLiteral("voice"), -34)
               .arg(QStringLiteral("recognised"), 12)
               .arg(QStringLiteral("share"), 7);
    out.flush();
    int status = 0;
    for (const QString &voice : voices) {
        // Every voice starts from the same state, so its share does not
        // depend on the voices before it: the recogniser's (its dither
        // noise included) and the C library's random numbers, which flite's
        // voices use for the noise in their sound.
        ps_reinit(decoder, nullptr);
        std::srand(1);
        std::unique_ptr<Synthesizer> synth = openSynthesizer(voice, &error);
        if (!synth) {
            out << QStringLiteral("%1 not available: %2\n").arg(voice, -34).arg(error);
            status = 1;
            continue;
        }
        int recognised = 0, silent = 0;
        QStringList misheard;
        QString voiceDir = voice;
        voiceDir.replace(QLatin1Char('/'), QLatin1Char('_'));
        wavDir.mkpath(voiceDir);
        for (int i = 0; i < draws.size(); ++i) {
            const Draw &d = draws[i];
            QVector<qint16> pcm = resample(synth->synthesize(d.word), RecogniserRate);
            if (pcm.isEmpty()) {
                ++silent;
                continue;
            }
            // The same quiet before and after every voice's word, as a
            // listener hears it between other sounds.
            const QVector<qint16> quiet(RecogniserRate * PaddingMs / 1000, 0);
            pcm = quiet + pcm + quiet;
            const QString file =
                wavDir.filePath(QStringLiteral("%1/%2.wav").arg(voiceDir).arg(i, 3, 10, QLatin1Char('0')));
            writeWav(file, pcm, RecogniserRate);

            // Recognise from the file written, as any other listener would.
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            const QByteArray bytes = f.readAll().mid(44);
            const QByteArray name = QByteArrayLiteral("s") + QByteArray::number(i);
            ps_set_jsgf_string(decoder, name.constData(), grammar(d.grammarWords).constData());
            ps_set_search(decoder, name.constData());
            ps_start_utt(decoder);
            ps_process_raw(decoder, reinterpret_cast<const int16 *>(bytes.constData()), size_t(bytes.size() / 2), FALSE,
                           TRUE);
            ps_end_utt(decoder);
            int32 score = 0;
            const char *hyp = ps_get_hyp(decoder, &score);
            const QString heard = hyp ? normalised(QString::fromUtf8(hyp)) : QString();
            if (heard == normalised(d.word))
                ++recognised;
            else
                misheard
                    << QStringLiteral("%1 -> %2").arg(d.word, heard.isEmpty() ? QStringLiteral("(nothing)") : heard);
            ps_unset_search(decoder, name.constData());
        }
        out << QStringLiteral("%1 %2 %3%\n")
                   .arg(voice, -34)
                   .arg(QStringLiteral("%1/%2").arg(recognised).arg(draws.size()), 12)
                   .arg(100.0 * recognised / qMax<qsizetype>(1, draws.size()), 6, 'f', 1);
        if (silent)
            out << "  silent (nothing synthesised): " << silent << '\n';
        if (parser.isSet(verboseOpt))
            for (const QString &m : misheard)
                out << "  " << m << '\n';
        out.flush();
    }
    ps_free(decoder);
    return status;
}
