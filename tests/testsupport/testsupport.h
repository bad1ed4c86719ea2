#pragma once

#include "data/fileio.h"
#include "data/library.h"
#include "data/session.h"
#include "faults.h"
#include "gui.h"
#include "platform/services.h"

#include <QList>
#include <QPair>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>

#include <functional>

class QDialog;

// Answers message boxes from a script and records every box shown. A test
// looks at the boxes it expects (shown(), texts()); a box it never looked at,
// a question with no answer scripted and an answer never used fail the test
// when its TestEnvironment ends.
class ScriptedMessages : public MessagePresenter
{
public:
    bool show(const MessageBoxRequest &request) override;

    // Queues the answer to the next question (true for Yes).
    void answer(bool yes) { m_answers.enqueue(yes); }
    // The boxes shown so far, in order; looking marks them as expected.
    const QList<MessageBoxRequest> &shown();
    // Their texts.
    QStringList texts();
    // Forgets the boxes shown so far (they count as looked at).
    void clear();

    // What went against the script: boxes not looked at, questions that
    // had no answer, answers left over. Empty when all went to plan.
    QStringList problems() const;

private:
    QList<MessageBoxRequest> m_shown;
    qsizetype m_seen = 0; // boxes the test has looked at
    QQueue<bool> m_answers;
    QStringList m_unanswered;
};

class RecordingSound : public SoundPlayer
{
public:
    QList<QPair<QString, int>> played; // file name (without folder), flags
    // Runs once, after the next sound that plays to its end (flags 0) is
    // recorded: what the user does while it plays.
    std::function<void()> whilePlaying;
    void play(const QString &path, int flags) override;
    QStringList names() const;
};

class RecordingSpeaker : public Speaker
{
public:
    QStringList spoken;
    void speak(const QString &text) override { spoken.append(text); }
};

// A clock whose pauses advance it at once. Its date and time are utcDay's
// midnight plus msOfDay; a test moves to another day by changing utcDay.
class TestClock : public Clock
{
public:
    QDate utcDay = QDate(2026, 3, 2);
    QDateTime currentUtc() override { return QDateTime(utcDay, QTime(0, 0), QTimeZone::utc()).addMSecs(msOfDay); }
    qint64 msOfDay = 0; // time of day in milliseconds
    qint64 paused = 0;  // total milliseconds paused
    int pauses = 0;
    int msecsSinceMidnight() override { return int(msOfDay % 86400000); }
    void pause(int ms) override
    {
        msOfDay += ms;
        paused += ms;
        ++pauses;
    }
};

// The addresses handed to the desktop's Open action, which is never run.
struct RecordingDesktop
{
    QList<QUrl> opened;
    bool succeeds = true; // what the desktop reports
};

// Drives the modal dialogs shown through the one modal path (uikit::showModal):
// records each one's class and, once its event loop runs, applies the next
// scripted action to it. A dialog the action leaves open, or one shown with
// no action scripted, is cancelled. An action never used fails the test.
class DialogDriver
{
public:
    using Action = std::function<void(QDialog *)>;
    QStringList seen; // class names of the dialogs shown, in order
    void then(Action act) { m_actions.append(std::move(act)); }
    QStringList problems() const;

private:
    friend class TestEnvironment;
    void shown(QDialog *dialog);
    QList<Action> m_actions;
};

// Everything one test needs, set up when it begins and put back when it
// ends, whatever the test did: a fresh program folder and session, every
// service faked (message boxes, sound, speech, clock, the desktop), the
// modal dialogs driven, the random generator seeded. When it ends it fails
// the test on a message box the test never looked at, an unused scripted
// answer or an unused dialog action.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment &) = delete;
    TestEnvironment &operator=(const TestEnvironment &) = delete;

    QString folder() const { return m_dir.path(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    ScriptedMessages messages;
    RecordingSound sound;
    RecordingSpeaker speech;
    TestClock clock;
    RecordingDesktop desktop;
    DialogDriver dialogs;

    // What the test did against its script (see the classes above).
    QStringList problems() const;

private:
    QTemporaryDir m_dir;
    Services m_saved;
    std::function<void(QDialog *)> m_savedModalHook;
};

// A plain (unscrambled) word.
WordRecord word(const QString &english, const QString &phonetic = {}, const QString &chinese = {});
// n distinct words "w1".."wn" with meanings "义1".."义n".
QVector<WordRecord> numberedWords(int n, const QString &prefix = QStringLiteral("w"));

// Writes a word library from plain words, scrambled with the given variant.
void writeLibrary(const QString &path, const QString &title, const QVector<WordRecord> &plain, qint32 variant);
// Writes a catalogue listing (title, file name, word count) entries.
struct CatalogBook
{
    QString title;
    QString fileName;
    qint32 wordCount;
};
void writeCatalog(const QString &path, const QVector<CatalogBook> &books, qint32 variant, float version = 2.0f);
// A program folder in env whose catalogue (variant 3) lists one book, book.lib
// "测试书" of `words` numbered words, loaded into the session.
void makeBook(TestEnvironment &env, int words);
// The set-up of a mode's test: a catalogue (e00.lib) listing one book,
// e01.lib titled title with words, scrambled with variant, loaded into the
// session, and the student 小明 registered at section of it (or of
// studentBook, such as the custom library). A step that fails fails the
// running test.
void prepareOneBook(TestEnvironment &env, const QString &title, const QVector<WordRecord> &words, qint32 variant,
                    int section = 1, const QString &studentBook = QStringLiteral("e01.lib"));

QByteArray fileBytes(const QString &path);
// The names of every file in folder (hidden ones too), sorted.
QStringList folderEntries(const QString &folder);
