// How fast the learning record is: recording one answer (one transaction, as
// after every judgement) into a record that already holds a million answers,
// and 复习 → 错词本 opening on a mistake book of 5,000 words of the staged
// books (the record read, the books read, the table filled and drawn). Runs on
// Qt's offscreen platform in a throw-away folder.
//
//     build/tools/recordbench/qb_bench_record [program folder] [--rows N] [--answers N] [--mistakes N]
#include "data/learningrecord.h"
#include "data/library.h"
#include "data/session.h"
#include "kit/learninglog.h"
#include "review/conMistakeBook.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sqlite3.h>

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

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString source = args.size() > 1 && !args.at(1).startsWith(QLatin1String("--"))
                               ? args.at(1)
                               : QStringLiteral(QB_BENCH_STAGE_DIR);
    const int rows = option(args, QStringLiteral("--rows"), 1000000);
    const int answers = option(args, QStringLiteral("--answers"), 2000);
    const int mistakes = option(args, QStringLiteral("--mistakes"), 5000);

    QTemporaryDir folder;
    for (const QString &name : QDir(source).entryList({QStringLiteral("*.lib")}))
        if (name != QStringLiteral("u00.lib"))
            QFile::copy(QDir(source).filePath(name), folder.filePath(name));
    SessionState &s = session();
    s.Folders = DataFolders::portable(folder.path());
    if (!LoadCatalog()) {
        std::fprintf(stderr, "%s: no catalogue\n", qPrintable(source));
        return 1;
    }
    s.CurrentStudent.Name = QStringLiteral("林晓英");

    // The words of the mistake book: the first of every book in turn.
    QVector<QPair<QString, QString>> words; // book, English
    for (int b = 0; b < s.CatalogInfo.BookCount - 1 && words.size() < mistakes; ++b) {
        LibraryFile book;
        const QString file = s.Books.at(b).FileName.rtrimmed();
        if (!readLibraryFile(folder.filePath(file), &book))
            continue;
        for (const WordRecord &w : std::as_const(book.words)) {
            if (words.size() == mistakes)
                break;
            words.append({file, UnscrambleWord(w, s.CatalogInfo.ScrambleVariant).English.trimmed()});
        }
    }

    LearningRecord record;
    RecordError error;
    if (!record.open(folder.path(), &error)) {
        std::fprintf(stderr, "cannot open the record: %s\n", qPrintable(error.detail));
        return 1;
    }
    // A million answers of other students, written in one transaction.
    QElapsedTimer fill;
    fill.start();
    SqlDatabase &db = record.database();
    db.exec("BEGIN");
    SqlStatement insert = db.prepare("INSERT INTO answers (student, book, english, mode, result, answered_at, ms) "
                                     "VALUES (?1, 'e01.lib', ?2, 'type', ?3, ?4, 1200)");
    const QDateTime start(QDate(2025, 1, 1), QTime(8, 0), QTimeZone::utc());
    for (int i = 0; i < rows; ++i) {
        insert.bind(1, QStringLiteral("学员%1").arg(i % 40))
            .bind(2, QStringLiteral("word%1").arg(i % 9000))
            .bind(3, i % 4 ? QStringLiteral("right") : QStringLiteral("wrong"))
            .bind(4, storedTime(start.addSecs(i * 20)));
        if (!insert.run()) {
            std::fprintf(stderr, "fill failed: %s\n", qPrintable(db.lastMessage()));
            return 1;
        }
        insert.reset();
    }
    db.exec("COMMIT");
    std::printf("record filled with %d answers in %.1f s\n", rows, fill.nsecsElapsed() / 1e9);

    // The mistake book of the student: every word wrong once.
    for (const auto &[book, english] : std::as_const(words)) {
        Answer a;
        a.student = s.CurrentStudent.Name.rtrimmed();
        a.book = book;
        a.english = english;
        a.result = AnswerResult::Wrong;
        a.answeredAt = QDateTime::currentDateTimeUtc();
        if (!record.record(a, &error)) {
            std::fprintf(stderr, "record failed: %s\n", qPrintable(error.detail));
            return 1;
        }
    }

    // One answer at a time, as the exercises write them.
    std::vector<double> ms;
    for (int i = 0; i < answers; ++i) {
        const auto &[book, english] = words.at(i % words.size());
        Answer a;
        a.student = s.CurrentStudent.Name.rtrimmed();
        a.book = book;
        a.english = english;
        a.mode = AnswerMode::ChoiceEnglish;
        a.result = i % 3 ? AnswerResult::Right : AnswerResult::Wrong;
        a.answeredAt = QDateTime::currentDateTimeUtc().addDays(i % 5);
        QElapsedTimer t;
        t.start();
        if (!record.record(a, &error)) {
            std::fprintf(stderr, "record failed: %s\n", qPrintable(error.detail));
            return 1;
        }
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("record one answer (%d answers, %d rows already there): median %.3f ms, 99th percentile %.3f ms, "
                "worst %.3f ms (target: 99th percentile <= 2 ms)\n",
                answers, rows, percentile(ms, 0.5), percentile(ms, 0.99), percentile(ms, 1.0));
    QVector<MistakeWord> book;
    record.mistakes(s.CurrentStudent.Name.rtrimmed(), &book);
    record.close();

    // The window, in the main window's client area.
    QWidget client;
    client.resize(548, 418);
    conMistakeBook view(&client);
    view.hide();
    client.show();
    app.processEvents();
    std::vector<double> open;
    for (int i = 0; i < 15; ++i) {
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
    std::printf("mistake book of %lld words opened and drawn: median %.1f ms, worst %.1f ms (%zu runs; target: "
                "<= 50 ms)\n",
                qlonglong(book.size()), percentile(open, 0.5), percentile(open, 1.0), open.size());
    return 0;
}
