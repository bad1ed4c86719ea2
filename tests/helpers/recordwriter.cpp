// Writes answers to the learning record of a folder, one transaction each,
// as the program does: for the tests that run several writers at once or end
// one abruptly. After each commit it prints the answer's number on its own
// line and flushes, so the test knows what was committed.
//
//     qb_recordwriter <folder> <student> <count>
#include "data/learningrecord.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: qb_recordwriter <folder> <student> <count>\n");
        return 2;
    }
    const QString student = args.at(2);
    const int count = args.at(3).toInt();
    LearningRecord record;
    RecordError error;
    if (!record.open(args.at(1), &error)) {
        std::fprintf(stderr, "open: %s\n", qPrintable(error.detail));
        return 1;
    }
    std::printf("open\n");
    std::fflush(stdout);
    for (int i = 1; i <= count; ++i) {
        Answer a;
        a.student = student;
        a.book = QStringLiteral("book.lib");
        a.english = QStringLiteral("w%1").arg(i % 50);
        a.mode = AnswerMode::Type;
        a.result = i % 3 == 0 ? AnswerResult::Wrong : AnswerResult::Right;
        a.answeredAt = QDateTime::currentDateTimeUtc();
        a.ms = i;
        if (!record.record(a, &error)) {
            std::fprintf(stderr, "answer %d: %s\n", i, qPrintable(error.detail));
            return 1;
        }
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
    return 0;
}
