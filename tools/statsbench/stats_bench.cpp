// How fast 复习 → 学习统计 is ready: a student with a year of answers (500 a
// day by default, 182,500 rows, every word scheduled), the record read, the
// figures made, the hardest words looked up in their books, the page drawn.
// Runs on Qt's offscreen platform in a throw-away folder.
//
//     build/tools/statsbench/qb_bench_statistics [program folder] [--days 365] [--per-day 500] [--runs 15]
//                                                [--vary] [--keep FOLDER]
//
// With --keep, the student file and the record are written into FOLDER (a
// copy of a program folder, left in place) for a look at the window; --vary
// makes the days uneven (some days off, some busy), as a real year is.
#include "data/learningrecord.h"
#include "data/library.h"
#include "data/reviewstore.h"
#include "data/session.h"
#include "data/students.h"
#include "data/studystats.h"
#include "kit/learninglog.h"
#include "review/conStatistics.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

int option(const QStringList &args, const QString &name, int fallback)
{
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

// A fixed, well-spread sequence (no generator state to share).
quint32 mix(quint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString source = args.size() > 1 && !args.at(1).startsWith(QLatin1String("--"))
                               ? args.at(1)
                               : QStringLiteral(QB_BENCH_STAGE_DIR);
    const int days = option(args, QStringLiteral("--days"), 365);
    const int perDay = option(args, QStringLiteral("--per-day"), 500);
    const int runs = std::max(1, option(args, QStringLiteral("--runs"), 15));
    const bool vary = args.contains(QStringLiteral("--vary"));
    const int keepAt = int(args.indexOf(QStringLiteral("--keep")));

    QTemporaryDir temporary;
    QString folder = temporary.path();
    if (keepAt >= 0 && keepAt + 1 < args.size()) {
        folder = args.at(keepAt + 1);
    } else {
        for (const QString &name : QDir(source).entryList({QStringLiteral("*.lib")}))
            if (name != QStringLiteral("u00.lib"))
                QFile::copy(QDir(source).filePath(name), QDir(folder).filePath(name));
    }
    SessionState &s = session();
    s.Folders = DataFolders::portable(folder);
    InitSession();
    if (!LoadCatalog() || s.Books.isEmpty()) {
        std::fprintf(stderr, "%s: no catalogue\n", qPrintable(folder));
        return 1;
    }
    // The student, studying the first book.
    StudentRecord student;
    student.Name = QStringLiteral("林晓英");
    student.BookFile = s.Books.first().FileName;
    student.Section = 15;
    StudentFileHeader header;
    if (!appendStudent(folder, &student, &header)) {
        std::fprintf(stderr, "cannot write the student file\n");
        return 1;
    }
    s.CurrentStudent = student;

    // The words answered: those of the first books, met in order, a section
    // every few days, and the words met before coming back.
    QVector<QPair<QString, QString>> words; // book, English
    for (int b = 0; b < s.Books.size() && words.size() < 6000; ++b) {
        LibraryFile book;
        const QString file = s.Books.at(b).FileName.rtrimmed();
        if (!readLibraryFile(QDir(folder).filePath(file), &book))
            continue;
        for (const WordRecord &w : std::as_const(book.words))
            words.append({file, UnscrambleWord(w, s.CatalogInfo.ScrambleVariant).English.trimmed()});
    }
    if (words.isEmpty()) {
        std::fprintf(stderr, "no words in the books\n");
        return 1;
    }

    LearningRecord record;
    RecordError error;
    if (!record.open(folder, &error)) {
        std::fprintf(stderr, "cannot open the record: %s\n", qPrintable(error.detail));
        return 1;
    }
    const QTimeZone zone = StudyTimeZone();
    const QDateTime now = AnswerTime();
    const QDate today = studyDay(now, zone);
    QElapsedTimer fill;
    fill.start();
    SqlDatabase &db = record.database();
    db.exec("BEGIN");
    SqlStatement insert = db.prepare("INSERT INTO answers (student, book, english, mode, result, answered_at, ms) "
                                     "VALUES (?1, ?2, ?3, 'type', ?4, ?5, 2100)");
    qint64 rows = 0;
    for (int d = 0; d < days; ++d) {
        const QDate day = today.addDays(d - days);
        int n = perDay;
        if (vary) {
            const quint32 r = mix(quint32(d) * 7919U);
            n = (d % 9 == 4 || (d > 200 && d < 208)) ? 0 : int(perDay * (0.2 + 1.6 * (r % 1000) / 1000.0));
        }
        const int met = std::min(int(words.size()), 25 * (d / 3 + 1));
        for (int i = 0; i < n; ++i) {
            const quint32 r = mix(quint32(d) * 100003U + quint32(i));
            const auto &[book, english] = words.at(int(r % quint32(met)));
            const quint32 grade = mix(r) % 100;
            const QString result = grade < 72   ? QStringLiteral("right")
                                   : grade < 78 ? QStringLiteral("hinted")
                                                : QStringLiteral("wrong");
            // 8 a.m. to 1 a.m. the next morning (still the same study day).
            const QDateTime at = QDateTime(day, QTime(8, 0), zone).addSecs(qint64(i) * 17 * 3600 / std::max(1, n));
            insert.bind(1, s.CurrentStudent.Name.rtrimmed())
                .bind(2, book)
                .bind(3, english)
                .bind(4, result)
                .bind(5, storedTime(at));
            if (!insert.run()) {
                std::fprintf(stderr, "fill failed: %s\n", qPrintable(db.lastMessage()));
                return 1;
            }
            insert.reset();
            ++rows;
        }
    }
    db.exec("COMMIT");
    // The schedule, replayed from every answer as for a record of an older program.
    if (!keepReviewSchedule(record, zone, &error)) {
        std::fprintf(stderr, "replay failed: %s\n", qPrintable(error.detail));
        return 1;
    }
    setExamSetting(record, s.CurrentStudent.Name.rtrimmed(), {QStringLiteral("四级考试"), today.addDays(40)});
    QVector<ScheduledWord> states;
    loadReviewStates(record, s.CurrentStudent.Name.rtrimmed(), &states);
    record.close();
    std::printf("record filled with %lld answers of one student (%lld words scheduled) in %.1f s\n", rows,
                qlonglong(states.size()), fill.nsecsElapsed() / 1e9);

    // The window, in the main window's client area.
    QWidget client;
    client.resize(548, 418);
    conStatistics view(&client);
    view.hide();
    client.show();
    app.processEvents();
    std::vector<double> open;
    for (int i = 0; i < runs; ++i) {
        view.hide();
        view.DisableData();
        ResetLearningRecord(); // each opening opens the record afresh
        app.processEvents();
        QElapsedTimer t;
        t.start();
        view.setVisible(true);
        view.setGeometry(0, 0, 545, 400);
        view.InitData();
        client.repaint();
        open.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("学习统计 over %d days (%lld answers) ready and drawn: median %.1f ms, worst %.1f ms (%d runs; "
                "target: <= 100 ms)\n",
                days, rows, percentile(open, 0.5), percentile(open, 1.0), runs);
    return 0;
}
