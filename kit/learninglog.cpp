/*
 * Keeps one learning record per run in a static state and writes each answer through it.
 * OpenLearningRecord reuses the record while the student file's folder is unchanged and opens the
 * new folder's record otherwise. A failure to open or write drops the record and sets failed, so
 * later calls write nothing until ResetLearningRecord clears it.
 */
#include "learninglog.h"

#include "data/reviewstore.h"
#include "data/session.h"
#include "data/students.h"
#include "kit/mainbas.h"
#include "platform/services.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace {

struct RecordState
{
    std::unique_ptr<LearningRecord> record;
    QString folder;
    bool failed = false; // told once; nothing more is written in this run
    int busyTimeoutMs = LearningRecord::DefaultBusyTimeoutMs;
};

RecordState &state()
{
    static RecordState s;
    return s;
}

void tellFailure(const RecordError &error)
{
    ShowWarning(
        QStringLiteral("学习记录无法保存：%1。\n本次练习照常进行，但答题记录不会保存。").arg(error.causeText()));
}

} // namespace

QTimeZone StudyTimeZone()
{
    return QTimeZone::systemTimeZone();
}

QDateTime AnswerTime()
{
    return services().clock ? services().clock->currentUtc() : QDateTime::currentDateTimeUtc();
}

LearningRecord *OpenLearningRecord()
{
    RecordState &s = state();
    const QString folder = StudentFileFolder();
    if (s.record && s.record->isOpen() && s.folder == folder)
        return s.record.get();
    // After a failure nothing is opened again, so the warning appears only once.
    if (s.failed)
        return nullptr;
    s.record = std::make_unique<LearningRecord>(s.busyTimeoutMs);
    s.folder = folder;
    RecordError error;
    // Receives the name a damaged file was set aside under; it stays empty when the file was
    // sound.
    QString aside;
    // The review schedule is kept with every answer from the first.
    if (!s.record->open(folder, &error, &aside, AnswerTime()) ||
        !keepReviewSchedule(*s.record, StudyTimeZone(), &error)) {
        s.record.reset();
        s.failed = true;
        tellFailure(error);
        return nullptr;
    }
    if (!aside.isEmpty())
        ShowWarning(
            QStringLiteral("学习记录文件已损坏，已改名为 %1 保留。\n新的学习记录已经建立，以前的答题记录不在其中。")
                .arg(aside));
    return s.record.get();
}

void RecordAnswer(AnswerMode mode, const Text20 &english, AnswerResult result, qint64 ms)
{
    const SessionState &session_ = session();
    const QString word = english.trimmed();
    // Without a loaded student, or with a blank word, the record is not even opened.
    if (!session_.studentLoaded() || word.isEmpty())
        return;
    LearningRecord *record = OpenLearningRecord();
    if (!record)
        return;
    Answer a;
    a.student = session_.CurrentStudent.Name.rtrimmed();
    // The book is looked up by the trimmed word; a word with no entry gets the current word book.
    a.book = session_.CurrentWordBooks.value(word, session_.CurrentWordsBook);
    a.english = word;
    a.mode = mode;
    a.result = result;
    a.answeredAt = AnswerTime();
    a.ms = ms;
    RecordError error;
    if (!record->record(a, &error)) {
        RecordState &s = state();
        s.failed = true;
        s.record.reset();
        tellFailure(error);
    }
}

void ForgetStudentRecord(const QString &name, bool remaining)
{
    // Nothing happens while another record of the name remains or when no study.db exists, so
    // deleting a student never creates the file.
    if (remaining || !QFile::exists(QDir(StudentFileFolder()).filePath(LearningRecordFileName)))
        return;
    LearningRecord *record = OpenLearningRecord();
    RecordError error;
    if (record && !record->removeStudent(name, &error))
        ShowWarning(QStringLiteral("学员已删除，但其学习记录未能删除：%1。").arg(error.causeText()));
}

void ResetLearningRecord(int busyTimeoutMs)
{
    RecordState &s = state();
    s.record.reset();
    s.folder.clear();
    s.failed = false;
    s.busyTimeoutMs = busyTimeoutMs;
}
