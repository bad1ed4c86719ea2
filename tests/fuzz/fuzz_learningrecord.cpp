// The learning record read back: a damaged or strange study.db opened (set
// aside when SQLite finds it is no database), the mistake book and the
// answers per day read from it, and one answer written. The input is the
// file study.db.
#include "fuzzsupport.h"

#include "data/learningrecord.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzFolder folder;
    const QDir dir(folder.path(QString()));
    for (const QString &name : dir.entryList({QStringLiteral("study*")}, QDir::Files))
        QFile::remove(dir.filePath(name));
    folder.put(LearningRecordFileName, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    LearningRecord record(0);
    RecordError error;
    QString aside;
    if (!record.open(dir.path(), &error, &aside, QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc()))) {
        FUZZ_CHECK(error.isError() && !error.causeText().isEmpty());
        return 0;
    }
    QVector<MistakeWord> words;
    if (record.mistakes(QStringLiteral("小明"), &words)) {
        for (const MistakeWord &w : std::as_const(words))
            FUZZ_CHECK(w.wrongCount >= 0 && w.rightStreak >= 0);
    }
    QVector<DayCount> days;
    if (record.answersPerDay(QStringLiteral("小明"), QDate(2000, 1, 1), QDate(2100, 1, 1), &days)) {
        for (const DayCount &d : std::as_const(days))
            FUZZ_CHECK(d.total() >= 0);
    }
    Answer a;
    a.student = QStringLiteral("小明");
    a.book = QStringLiteral("e01.lib");
    a.english = QStringLiteral("fuzz");
    a.result = AnswerResult::Wrong;
    a.answeredAt = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
    if (record.record(a) && record.mistakes(QStringLiteral("小明"), &words)) {
        bool found = false;
        for (const MistakeWord &w : std::as_const(words))
            found = found || (w.english == a.english && w.book == a.book);
        FUZZ_CHECK(found);
    }
    return 0;
}
