// gensounds: writes the program's ten sound effects into a folder.
//
// Every sound is synthesised from a few tones with soft envelopes, so the
// files are the same on every build and need no recorded sources. The files
// are WAV data (16-bit PCM, mono, 22050 Hz) with the extension ".lib".

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int SampleRate = 22050;
constexpr double Pi = 3.14159265358979323846;

struct Partial
{
    double multiple; // of the tone's frequency
    double weight;
};

// One tone: a glide from freq to freqEnd under an ADSR envelope, optionally
// fading away like a struck bell.
struct Tone
{
    double start = 0;      // seconds from the start of the sound
    double length = 0.2;   // seconds, release included
    double freq = 440;     // Hz at the start
    double freqEnd = 0;    // Hz at the end; 0 keeps freq
    double amp = 0.2;      // peak level, 1 is full scale
    double attack = 0.005; // seconds
    double decay = 0.05;   // seconds from peak to the sustain level
    double sustain = 0.7;  // level held after the decay
    double release = 0.05; // seconds fading to silence at the end
    double fade = 0;       // extra exponential fade per second (bells, mallets)
    std::vector<Partial> partials{{1, 1}};
};

const std::vector<Partial> Bell{{1, 1}, {2, 0.3}, {3, 0.1}, {4.16, 0.06}};
const std::vector<Partial> Mallet{{1, 1}, {3.93, 0.18}, {9.5, 0.03}};
const std::vector<Partial> Hollow{{1, 1}, {3, 0.28}, {5, 0.1}};

double envelope(const Tone &t, double x)
{
    double level;
    if (x < t.attack) {
        const double s = std::sin(0.5 * Pi * x / t.attack); // smooth start, no click
        level = s * s;
    } else if (x < t.attack + t.decay) {
        level = 1 - (1 - t.sustain) * (x - t.attack) / t.decay;
    } else {
        level = t.sustain;
    }
    const double untilEnd = t.length - x;
    if (untilEnd < t.release) {
        const double s = std::sin(0.5 * Pi * std::max(untilEnd, 0.0) / t.release);
        level *= s * s;
    }
    return level * std::exp(-t.fade * x);
}

std::vector<double> render(const std::vector<Tone> &tones)
{
    double total = 0;
    for (const Tone &t : tones)
        total = std::max(total, t.start + t.length);
    std::vector<double> mix(size_t(std::ceil(total * SampleRate)) + 1, 0.0);
    for (const Tone &t : tones) {
        const size_t first = size_t(std::llround(t.start * SampleRate));
        const size_t count = size_t(std::llround(t.length * SampleRate));
        const double freqEnd = t.freqEnd > 0 ? t.freqEnd : t.freq;
        double phase = 0;
        for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double x = double(i) / SampleRate;
            const double f = t.freq + (freqEnd - t.freq) * x / t.length;
            double v = 0;
            for (const Partial &p : t.partials)
                if (f * p.multiple < SampleRate / 2.0)
                    v += p.weight * std::sin(phase * p.multiple);
            mix[first + i] += t.amp * envelope(t, x) * v;
            phase += 2 * Pi * f / SampleRate;
        }
    }
    return mix;
}

QByteArray wav(const std::vector<double> &mix)
{
    QByteArray pcm;
    pcm.reserve(int(mix.size() * 2));
    for (double v : mix) {
        const auto s = qint16(std::clamp(std::lround(v * 32767.0), -32767L, 32767L));
        char le[2];
        qToLittleEndian(s, le);
        pcm.append(le, 2);
    }
    QByteArray out;
    auto u32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out.append("RIFF");
    u32(quint32(36 + pcm.size()));
    out.append("WAVE");
    out.append("fmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(SampleRate);
    u32(SampleRate * 2); // bytes per second
    u16(2);              // bytes per sample frame
    u16(16);             // bits per sample
    out.append("data");
    u32(quint32(pcm.size()));
    out.append(pcm);
    return out;
}

// Note frequencies (equal temperament, A4 = 440 Hz).
double note(int semitonesFromA4)
{
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}
const double Bb3 = note(-11), Eb4 = note(-6), G4 = note(-2), A4 = note(0), C5 = note(3), Cs5 = note(4), E5 = note(7),
             G5 = note(10), A5 = note(12), C6 = note(15), G6 = note(22), C7 = note(27), E7 = note(31);

Tone bell(double start, double freq, double length, double amp, double fade)
{
    Tone t;
    t.start = start;
    t.freq = freq;
    t.length = length;
    t.amp = amp;
    t.attack = 0.004;
    t.decay = 0.0;
    t.sustain = 1.0;
    t.release = std::min(0.12, length / 3);
    t.fade = fade;
    t.partials = Bell;
    return t;
}

Tone mallet(double start, double freq, double amp)
{
    Tone t = bell(start, freq, 0.26, amp, 9);
    t.partials = Mallet;
    return t;
}

// A low, hollow "uh-uh".
std::vector<Tone> wrongTones(double start)
{
    Tone a;
    a.start = start;
    a.freq = Eb4;
    a.length = 0.13;
    a.amp = 0.26;
    a.attack = 0.01;
    a.decay = 0.04;
    a.release = 0.04;
    a.partials = Hollow;
    Tone b = a;
    b.start = start + 0.15;
    b.freq = Bb3;
    b.freqEnd = Bb3 * 0.97;
    b.length = 0.26;
    b.release = 0.1;
    return {a, b};
}

struct Sound
{
    const char *file;
    std::vector<Tone> tones;
};

std::vector<Sound> sounds()
{
    std::vector<Sound> all;

    // s00: the start chime, a bell arpeggio up to the octave.
    {
        std::vector<Tone> t;
        const double notes[] = {G4, C5, E5, G5, C6};
        for (int i = 0; i < 5; ++i)
            t.push_back(bell(0.11 * i, notes[i], i == 4 ? 1.3 : 0.9, 0.17, i == 4 ? 2.5 : 3.5));
        all.push_back({"s00.lib", t});
    }

    // s01: a soft wooden tick for moving on.
    {
        Tone tick;
        tick.freq = 1700;
        tick.freqEnd = 1300;
        tick.length = 0.04;
        tick.amp = 0.18;
        tick.attack = 0.002;
        tick.decay = 0.01;
        tick.sustain = 0.5;
        tick.release = 0.025;
        Tone body = tick;
        body.freq = 620;
        body.freqEnd = 560;
        body.length = 0.05;
        body.amp = 0.12;
        all.push_back({"s01.lib", {tick, body}});
    }

    // s02: a typed answer that is wrong.
    all.push_back({"s02.lib", wrongTones(0)});

    // sc1: a right answer, two bright rising bells.
    all.push_back({"sc1.lib", {bell(0, C6, 0.35, 0.2, 6), bell(0.09, G6, 0.5, 0.2, 5)}});

    // swa..swd: a wrong choice; after a low note, 1 to 4 rising mallet notes
    // tell the position of the right option.
    {
        const char *files[] = {"swa.lib", "swb.lib", "swc.lib", "swd.lib"};
        const double steps[] = {A4, Cs5, E5, A5};
        for (int n = 1; n <= 4; ++n) {
            Tone low;
            low.freq = Bb3;
            low.length = 0.16;
            low.amp = 0.2;
            low.attack = 0.01;
            low.decay = 0.05;
            low.release = 0.07;
            low.partials = Hollow;
            std::vector<Tone> t{low};
            for (int i = 0; i < n; ++i)
                t.push_back(mallet(0.24 + 0.16 * i, steps[i], 0.26));
            all.push_back({files[n - 1], t});
        }
    }

    // sclose: a pair cleared, a rising swish and a sparkle.
    {
        Tone swish;
        swish.freq = 480;
        swish.freqEnd = 1500;
        swish.length = 0.16;
        swish.amp = 0.14;
        swish.attack = 0.03;
        swish.decay = 0.05;
        swish.sustain = 0.8;
        swish.release = 0.06;
        swish.partials = {{1, 1}, {2, 0.2}};
        all.push_back({"sclose.lib", {swish, bell(0.13, C7, 0.22, 0.1, 10), bell(0.19, E7, 0.24, 0.09, 10)}});
    }

    // snone: a short, soft "no" that also opens the modes; it is played to
    // the end before the mode goes on, so it stays brief.
    {
        Tone t;
        t.freq = 660;
        t.freqEnd = 520;
        t.length = 0.1;
        t.amp = 0.1;
        t.attack = 0.01;
        t.decay = 0.03;
        t.sustain = 0.8;
        t.release = 0.05;
        t.partials = {{1, 1}, {2, 0.15}};
        all.push_back({"snone.lib", {t}});
    }
    return all;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr,
                     "usage: gensounds FOLDER\n"
                     "Writes the sound effects s00.lib, s01.lib, s02.lib, sc1.lib, swa.lib, swb.lib,\n"
                     "swc.lib, swd.lib, sclose.lib and snone.lib (WAV, 16-bit PCM, mono, %d Hz)\n"
                     "into FOLDER. The same files come out on every run.\n",
                     SampleRate);
        return args.size() == 2 && (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h")) ? 0 : 2;
    }
    const QDir folder(args[1]);
    if (!folder.exists()) {
        std::fprintf(stderr, "gensounds: %s: no such folder\n", qPrintable(args[1]));
        return 1;
    }
    for (const Sound &s : sounds()) {
        const QString path = folder.filePath(QString::fromLatin1(s.file));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(wav(render(s.tones))) < 0 || !file.commit()) {
            std::fprintf(stderr, "gensounds: %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
            return 1;
        }
    }
    return 0;
}
