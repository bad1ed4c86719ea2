#pragma once

#include "data/fileio.h"
#include "data/library.h"
#include "data/session.h"
#include "faults.h"
#include "platform/services.h"

#include <QList>
#include <QPair>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>

// Answers message boxes from a script and records every box shown.
class ScriptedMessages : public MessagePresenter
{
public:
    QList<MessageBoxRequest> shown;
    QQueue<bool> answers;   // for Yes/No questions, in order
    QStringList unexpected; // questions asked with no answer scripted

    bool show(const MessageBoxRequest &request) override;
    // Texts of every box shown, in order.
    QStringList texts() const;
    void answer(bool yes) { answers.enqueue(yes); }
};

class RecordingSound : public SoundPlayer
{
public:
    QList<QPair<QString, int>> played; // file name (without folder), flags
    void play(const QString &path, int flags) override;
    QStringList names() const;
};

class RecordingSpeaker : public Speaker
{
public:
    QStringList spoken;
    void speak(const QString &text) override { spoken.append(text); }
};

// A clock whose pauses advance it at once.
class TestClock : public Clock
{
public:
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

// A fresh program folder and session for one test, with every service faked.
// Restores the previous services when it ends.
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

private:
    QTemporaryDir m_dir;
    Services m_saved;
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

QByteArray fileBytes(const QString &path);
// The names of every file in folder (hidden ones too), sorted.
QStringList folderEntries(const QString &folder);
