// How soon the first word of a listening mode is heard after the mode's
// opening sound: the program gets the first word ready, plays snone.lib and
// waits for its end, then speaks the word (as 听写单词 and the listening
// choice begin). With --compare every other run leaves out getting the word
// ready (it is synthesised only when it is to be heard), and both medians are
// printed with their ratio. Both go
// through the real sound player and speaker into a private sound server with
// a null sink, whose monitor is recorded; the gap is measured in the
// recording, from the end of the opening sound to the first sound of the word.
//
//     build/tools/soundbench/qb_bench_firstword [--runs 10] [--voice british|american] [--compare] [program folder]
#include "data/session.h"
#include "kit/mainbas.h"
#include "platform/realservices.h"
#include "platform/speech.h"
#include "soundrecording.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits, handling events, until done() or maxMs have passed.
template <typename Done> bool waitFor(Done done, int maxMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > maxMs)
            return false;
        waitMs(10);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int runs = 10;
    bool compare = false;
    VoiceChoice voice = VoiceChoice::British;
    QString folder = QStringLiteral(QB_BENCH_STAGE_DIR);
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = qMax(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--voice") && i + 1 < args.size())
            voice = chooseVoice({QString(), QStringLiteral("--voice"), args[++i]}, QString());
        else if (args[i] == QLatin1String("--compare"))
            compare = true;
        else
            folder = args[i];
    }

    PrivateSoundServer server;
    QString why;
    if (!server.start(&why)) {
        std::fprintf(stderr, "no sound server: %s\n", qPrintable(why));
        return 2;
    }
    qputenv("PULSE_SERVER", server.address().toLocal8Bit());
    Recorder recorder;
    if (!recorder.start(server.address(), &why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 2;
    }
    waitFor([&] { return recorder.ms() >= 500; }, 20000);

    session().Folders = DataFolders::portable(folder);
    QtSoundPlayer sound;
    SynthSpeaker speaker(voiceName(voice));
    services().sound = &sound;
    services().speech = &speaker;
    const Segment opening = soundOfWav(QDir(folder).filePath(QStringLiteral("snone.lib")));
    if (opening.peak == 0) {
        std::fprintf(stderr, "%s: no snone.lib to play\n", qPrintable(folder));
        return 2;
    }
    // The first sound and word load the audio module and the voice: once
    // before the runs, as a learner's first mode comes after the start sound.
    PlaySoundFile(QStringLiteral("snone.lib"), 0);
    speak(QStringLiteral("ready"));
    waitMs(1500);

    const QStringList words{QStringLiteral("tomato"), QStringLiteral("apple"), QStringLiteral("banana"),
                            QStringLiteral("pear"), QStringLiteral("grape")};
    std::vector<double> gaps, unpreparedGaps;
    for (int run = 0; run < (compare ? 2 * runs : runs); ++run) {
        const bool prepared = !compare || run % 2 == 0;
        const QString &text = words[(compare ? run / 2 : run) % words.size()];
        const qint64 from = recorder.ms();
        if (prepared)
            prepareSpeech(text);                       // the first word, got ready
        PlaySoundFile(QStringLiteral("snone.lib"), 0); // the mode's opening sound, waited for
        speak(text);                                   // the first word
        waitFor(
            [&] {
                return recorder.soundEndedSince(from, 600) &&
                       soundOf(recorder.segmentsSince(from)).lengthMs() > opening.lengthMs() + 50;
            },
            10000);
        // The opening sound is the first loud stretch; as long as it was
        // sent. The word is the next sound after it.
        const QVector<Segment> heard = recorder.segmentsSince(from, 10);
        if (heard.isEmpty()) {
            std::fprintf(stderr, "run %d: nothing heard\n", run + 1);
            continue;
        }
        const qint64 openingEnd = heard.first().startMs + opening.lengthMs();
        const auto word =
            std::find_if(heard.begin(), heard.end(), [&](const Segment &s) { return s.startMs >= openingEnd; });
        if (word == heard.end()) {
            std::fprintf(stderr, "run %d: no word after the opening sound: %s\n", run + 1, qPrintable(describe(heard)));
            continue;
        }
        (prepared ? gaps : unpreparedGaps).push_back(double(word->startMs - openingEnd));
        std::printf("run %d%s: word heard %lld ms after the opening sound ended\n", run + 1,
                    prepared ? "" : " (not got ready)", static_cast<long long>(word->startMs - openingEnd));
        waitMs(300);
    }
    services() = Services{};
    if (gaps.empty())
        return 1;
    std::sort(gaps.begin(), gaps.end());
    const double median = gaps[gaps.size() / 2];
    if (!unpreparedGaps.empty()) {
        std::sort(unpreparedGaps.begin(), unpreparedGaps.end());
        const double before = unpreparedGaps[unpreparedGaps.size() / 2];
        std::printf("without getting the word ready: median %.0f ms; got ready: median %.0f ms (%.1f times sooner)\n",
                    before, median, median > 0 ? before / median : 0.0);
    }
    std::printf("%s voice, %zu runs: median %.0f ms, best %.0f ms, worst %.0f ms (target: at most 150 ms): %s\n",
                voice == VoiceChoice::British ? "British" : "American", gaps.size(), median, gaps.front(), gaps.back(),
                median <= 150 ? "met" : "NOT met");
    return median <= 150 ? 0 : 1;
}
