// The memory model against reference vectors made by ts-fsrs
// (tools/fsrs-reference), and the grades of learning-record answers.
#include "data/fsrs.h"

#include <QFile>
#include <QtTest>

#include <cmath>

using fsrs::Grade;

namespace {

// Relative tolerance of 1e-4 of the reference value, so for 2.3065 any result within about 2.3e-4
// passes; the 1e-12 floor keeps a zero reference from needing exact equality.
bool near(double ours, double theirs)
{
    return std::abs(ours - theirs) <= 1e-4 * std::max(std::abs(theirs), 1e-12);
}

} // namespace

class tst_fsrs : public QObject
{
    Q_OBJECT
private slots:
    // Every answer of every sequence: our stability, difficulty, retrievability
    // and real-valued interval within 1e-4 of ts-fsrs's, and its whole-day
    // interval what ours gives rounded its way. The fixture must exercise every
    // branch of the model, or it proves less than it seems to.
    void matchesReference()
    {
        QFile file(":/fixtures/fsrs6-reference.tsv");
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), "the fixture is built into the test");
        QStringList header;
        fsrs::Memory memory;
        // Counters of which model branches the fixture reached; the end of the test requires each
        // to be non-zero.
        int answers = 0, sequences = 0, sameDay = 0, lapses = 0, lapseCapped = 0, shortTermClamped = 0,
            otherRetention = 0;
        int lastSequence = -1;
        const fsrs::Parameters defaults;
        while (!file.atEnd()) {
            // chopped(1) drops the trailing newline before the line is split into tab-separated
            // fields.
            const QString line = QString::fromUtf8(file.readLine()).chopped(1);
            if (line.startsWith('#'))
                continue;
            const QStringList f = line.split('\t');
            if (header.isEmpty()) {
                header = f;
                // The exact column order is checked because the fields are read by position, f[0]
                // to f[9].
                QCOMPARE(header.join(','), QString("sequence,step,retention,elapsed_days,grade,retrievability,"
                                                   "stability,difficulty,interval,interval_days"));
                continue;
            }
            QCOMPARE(f.size(), header.size());
            const int sequence = f[0].toInt();
            // Each sequence starts again from a fresh memory and must begin at step 0.
            if (sequence != lastSequence) {
                QCOMPARE(f[1].toInt(), 0);
                memory = {};
                lastSequence = sequence;
                ++sequences;
            }
            // Fresh defaults for each answer, with only the desired retention taken from the row.
            fsrs::Parameters p;
            p.desiredRetention = f[2].toDouble();
            const double elapsed = f[3].toDouble();
            const Grade g = Grade(f[4].toInt());
            const QString where = QString("sequence %1 step %2").arg(f[0], f[1]);
            // Rows with an empty retrievability column skip the R check and all the branch
            // counters.
            if (!f[5].isEmpty()) {
                const double r = fsrs::retrievability(p, elapsed, memory.stability);
                QVERIFY2(near(r, f[5].toDouble()), qPrintable(where + QString(": R %1").arg(r, 0, 'g', 17)));
                // A same-day non-Again answer whose factor S^-w19 * exp(w17 * (g - 3 + w18)) is
                // below 1 would lower stability; these are the updates that must be held at no
                // loss.
                if (elapsed == 0.0 && g != Grade::Again &&
                    std::pow(memory.stability, -p.w[19]) * std::exp(p.w[17] * (int(g) - 3 + p.w[18])) < 1.0)
                    ++shortTermClamped;
                // A lapse is Again after at least some elapsed time; it counts as capped when
                // forgetStability comes out below the uncapped post-lapse formula.
                if (elapsed > 0.0 && g == Grade::Again) {
                    ++lapses;
                    if (fsrs::forgetStability(p, memory.difficulty, memory.stability, r) <
                        p.w[11] * std::pow(memory.difficulty, -p.w[12]) *
                            (std::pow(memory.stability + 1.0, p.w[13]) - 1.0) * std::exp((1.0 - r) * p.w[14]))
                        ++lapseCapped;
                }
                sameDay += elapsed == 0.0;
            }
            // The memory is advanced before the stability, difficulty and interval of this row are
            // compared.
            memory = fsrs::nextMemory(p, memory, elapsed, g);
            QVERIFY2(near(memory.stability, f[6].toDouble()),
                     qPrintable(where + QString(": S %1").arg(memory.stability, 0, 'g', 17)));
            QVERIFY2(near(memory.difficulty, f[7].toDouble()),
                     qPrintable(where + QString(": D %1").arg(memory.difficulty, 0, 'g', 17)));
            const double ivl = fsrs::interval(p, memory.stability);
            QVERIFY2(near(ivl, f[8].toDouble()), qPrintable(where + QString(": interval %1").arg(ivl, 0, 'g', 17)));
            // The whole-day interval is the real one rounded, and never less than one day.
            QCOMPARE(qMax(1.0, std::round(ivl)), f[9].toDouble());
            otherRetention += p.desiredRetention != defaults.desiredRetention;
            ++answers;
        }
        qInfo("%d answers in %d sequences: %d on the same day, %d lapses (%d at the post-lapse cap), "
              "%d short-term updates held at no loss, %d at a retention other than 0.9",
              answers, sequences, sameDay, lapses, lapseCapped, shortTermClamped, otherRetention);
        QVERIFY(sequences >= 200);
        // Each branch must be reached at least once, or the match above proves less than it seems
        // to.
        QVERIFY(sameDay > 0 && lapses > 0 && lapseCapped > 0 && shortTermClamped > 0 && otherRetention > 0);
    }

    // The published defaults, and what they give a new word.
    void defaultsAsPublished()
    {
        const fsrs::Parameters p;
        QCOMPARE(p.w[0], 0.212);
        QCOMPARE(p.w[20], 0.1542);
        QCOMPARE(p.desiredRetention, 0.9);
        QCOMPARE(fsrs::initialStability(p, Grade::Good), 2.3065);
        // At the desired retention of 0.9 the interval is the stability itself,
        // and the curve passes through 0.9 there.
        QVERIFY(near(fsrs::interval(p, 17.5), 17.5));
        QVERIFY(near(fsrs::retrievability(p, 17.5, 17.5), 0.9));
        // No time elapsed means full recall, whatever the stability.
        QCOMPARE(fsrs::retrievability(p, 0.0, 3.0), 1.0);
        fsrs::Parameters capped;
        capped.maximumInterval = 100.0;
        // maximumInterval caps the interval however large the stability.
        QCOMPARE(fsrs::interval(capped, 5000.0), 100.0);
    }

    void gradeForAnswer_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<qint64>("ms");
        // Easy comes only from a right answer typed or dictated in under 2500 ms, and hinted is
        // Hard at any speed; an unknown result, even right written in capitals, gives no grade.
        QTest::addColumn<int>("grade"); // 0: none
        QTest::addRow("wrong") << "wrong"
                               << "type" << qint64(800) << int(Grade::Again);
        QTest::addRow("hinted, even quick") << "hinted"
                                            << "type" << qint64(800) << int(Grade::Hard);
        QTest::addRow("right") << "right"
                               << "choice-en" << qint64(4000) << int(Grade::Good);
        QTest::addRow("right quickly typed") << "right"
                                             << "type" << qint64(2499) << int(Grade::Easy);
        QTest::addRow("right quickly in dictation") << "right"
                                                    << "dictation" << qint64(1000) << int(Grade::Easy);
        QTest::addRow("right typed at 2.5 s") << "right"
                                              << "type" << qint64(2500) << int(Grade::Good);
        QTest::addRow("right quickly by choice") << "right"
                                                 << "choice-zh" << qint64(700) << int(Grade::Good);
        QTest::addRow("right quickly in a game") << "right"
                                                 << "drop" << qint64(700) << int(Grade::Good);
        QTest::addRow("right, time unknown") << "right"
                                             << "type" << qint64(-1) << int(Grade::Good);
        QTest::addRow("unknown result") << "skipped"
                                        << "type" << qint64(700) << 0;
        QTest::addRow("result in capitals") << "RIGHT"
                                            << "type" << qint64(700) << 0;
    }
    void gradeForAnswer()
    {
        QFETCH(QString, result);
        QFETCH(QString, mode);
        QFETCH(qint64, ms);
        QFETCH(int, grade);
        const std::optional<Grade> g = fsrs::gradeForAnswer(result, mode, ms);
        // A missing grade is compared as 0, matching the data column.
        QCOMPARE(g ? int(*g) : 0, grade);
    }
};

QTEST_GUILESS_MAIN(tst_fsrs)
#include "tst_fsrs.moc"
