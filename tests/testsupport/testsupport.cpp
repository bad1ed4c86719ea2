/*
 * Provides fakes for message boxes, modal dialogs, sound, speech, the clock and the desktop, plus
 * the setup that one test runs in. TestEnvironment's constructor installs the fakes into
 * services() and the modal hook. Its destructor first collects problems() from the message and
 * dialog fakes and fails the test with them, then puts everything back. The free functions write
 * catalogue and library files into the environment's folder and load them into the session.
 */
#include "testsupport.h"

#include "data/random.h"
#include "data/students.h"
#include "kit/help.h"
#include "kit/learninglog.h"
#include "kit/uikit.h"
#include "platform/appearance.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QtTest>

bool ScriptedMessages::show(const MessageBoxRequest &request)
{
    // Every box is recorded, whether or not it asks a question. A plain box always answers true.
    m_shown.append(request);
    if (!request.yesNo)
        return true;
    // A question with no scripted answer gets No (false) and is noted for problems().
    if (m_answers.isEmpty()) {
        m_unanswered.append(request.text);
        return false;
    }
    return m_answers.dequeue();
}

const QList<MessageBoxRequest> &ScriptedMessages::shown()
{
    // Looking marks every box shown so far as expected; only boxes shown after the last look count
    // in problems().
    m_seen = m_shown.size();
    return m_shown;
}

QStringList ScriptedMessages::texts()
{
    QStringList out;
    // This goes through shown(), so reading the texts also marks the boxes as looked at.
    for (const MessageBoxRequest &r : shown())
        out.append(r.text);
    return out;
}

void ScriptedMessages::clear()
{
    m_shown.clear();
    m_seen = 0;
}

QStringList ScriptedMessages::problems() const
{
    QStringList out;
    // For example, if five boxes were shown and the test looked after the third, the fourth and
    // fifth are reported.
    for (qsizetype i = m_seen; i < m_shown.size(); ++i)
        out.append(QStringLiteral("a message box nobody expected: %1「%2」").arg(m_shown[i].title, m_shown[i].text));
    for (const QString &text : m_unanswered)
        out.append(QStringLiteral("a question with no answer scripted:「%1」").arg(text));
    if (!m_answers.isEmpty())
        out.append(QStringLiteral("%1 scripted answer(s) never used").arg(m_answers.size()));
    return out;
}

void DialogDriver::shown(QDialog *dialog)
{
    seen.append(QString::fromLatin1(dialog->metaObject()->className()));
    // A dialog beyond the scripted actions gets an empty action and is simply cancelled.
    const Action act = m_actions.isEmpty() ? Action() : m_actions.takeFirst();
    // A zero-time timer fires once the dialog's own event loop is running. Because the dialog is
    // the context object, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, dialog, [dialog, act] {
        if (act)
            act(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

QStringList DialogDriver::problems() const
{
    if (m_actions.isEmpty())
        return {};
    return {QStringLiteral("%1 dialog action(s) never used (dialogs seen: %2)")
                .arg(m_actions.size())
                .arg(seen.join(QStringLiteral(", ")))};
}

void RecordingSound::play(const QString &path, int flags)
{
    played.append({QFileInfo(path).fileName(), flags});
    // whilePlaying is emptied before it runs, so a sound it plays itself does not run it again.
    // Sounds with other flags leave it waiting.
    if (flags == 0 && whilePlaying)
        std::exchange(whilePlaying, nullptr)();
}

QStringList RecordingSound::names() const
{
    QStringList out;
    for (const auto &p : played)
        out.append(p.first);
    return out;
}

TestEnvironment::TestEnvironment()
{
    // Services are saved before any is replaced, so the destructor puts back exactly what the test
    // found.
    m_saved = services();
    ResetLearningRecord(); // each test has a record of its own, in its own folder
    session() = SessionState();
    // The session's folders point at the temporary folder, so every file the program reads or
    // writes during the test lands there.
    session().Folders = DataFolders::portable(m_dir.path());
    SetSkinFile(session().Folders.shippedFile(QStringLiteral("qbsk.lib")));
    services().messages = &messages;
    services().sound = &sound;
    services().speech = &speech;
    services().clock = &clock;
    setDesktopOpener([this](const QUrl &url) {
        desktop.opened.append(url);
        return desktop.succeeds;
    });
    // The previous hook is kept so it can be restored; from now on each modal dialog goes to
    // DialogDriver::shown.
    m_savedModalHook = uikit::setModalHook([this](QDialog *d) { dialogs.shown(d); });
    // A fixed seed makes random choices the same on every run.
    seedRandom(12345);
}

TestEnvironment::~TestEnvironment()
{
    // Problems are gathered before anything is torn down, while the fakes still hold their
    // records.
    const QStringList failures = problems();
    // A test that failed already has said what went wrong first.
    if (!failures.isEmpty() && !QTest::currentTestFailed())
        QTest::qFail(qPrintable(failures.join(QLatin1Char('\n'))), __FILE__, __LINE__);
    // Restores the hook, the opener, the random source and the services, then resets the record,
    // the session and the skin. The temporary folder goes afterwards, when m_dir is destroyed.
    uikit::setModalHook(std::move(m_savedModalHook));
    setDesktopOpener({});
    setRandomSource({});
    services() = m_saved;
    ResetLearningRecord();
    session() = SessionState();
    SetSkinFile(QString());
}

QStringList TestEnvironment::problems() const
{
    return messages.problems() + dialogs.problems();
}

WordRecord word(const QString &english, const QString &phonetic, const QString &chinese)
{
    WordRecord w;
    w.English = english;
    w.Phonetic = phonetic;
    w.Chinese = chinese;
    return w;
}

QVector<WordRecord> numberedWords(int n, const QString &prefix)
{
    QVector<WordRecord> out;
    // For n = 2 with the default prefix, this gives w1/p1/义1 and w2/p2/义2.
    for (int i = 1; i <= n; ++i)
        out.append(word(prefix + QString::number(i), QStringLiteral("p") + QString::number(i),
                        QStringLiteral("义") + QString::number(i)));
    return out;
}

void writeLibrary(const QString &path, const QString &title, const QVector<WordRecord> &plain, qint32 variant)
{
    LibraryFile lib;
    lib.header.Signature = QStringLiteral("Quillbay Word Lib.");
    lib.header.Version = 2.0f;
    lib.header.Title = title;
    lib.header.WordCount = plain.size();
    // Each word is passed through UnscrambleWord with the variant before it is stored; WordCount
    // is the number of words given.
    for (const WordRecord &w : plain)
        lib.words.append(UnscrambleWord(w, variant));
    QFile f(path);
    // If the file cannot be opened, nothing is written and nothing is reported.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(libraryBytes(lib));
}

void writeCatalog(const QString &path, const QVector<CatalogBook> &books, qint32 variant, float version)
{
    CatalogHeader h;
    h.Text1 = QStringLiteral("Quillbay Catalogue");
    h.ScrambleVariant = variant;
    h.Version = version;
    h.BookCount = qint16(books.size());
    QVector<BookEntry> entries;
    for (const CatalogBook &b : books) {
        BookEntry e;
        e.Title = b.title;
        e.FileName = b.fileName;
        e.WordCount = b.wordCount;
        entries.append(e);
    }
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(catalogBytes(h, entries));
}

void makeBook(TestEnvironment &env, int words)
{
    // If the load fails, QVERIFY records the failure for the running test and returns from this
    // function.
    writeCatalog(env.path("e00.lib"), {{QStringLiteral("书"), QStringLiteral("book.lib"), words}}, 3);
    writeLibrary(env.path("book.lib"), QStringLiteral("测试书"), numberedWords(words), 3);
    QVERIFY(LoadCatalog());
}

void prepareOneBook(TestEnvironment &env, const QString &title, const QVector<WordRecord> &words, qint32 variant,
                    int section, const QString &studentBook)
{
    writeCatalog(env.path(QStringLiteral("e00.lib")), {{title, QStringLiteral("e01.lib"), qint32(words.size())}},
                 variant);
    writeLibrary(env.path(QStringLiteral("e01.lib")), title, words, variant);
    QVERIFY(LoadCatalog());
    SessionState &s = session();
    s.CurrentStudent.Name = QStringLiteral("小明");
    s.CurrentStudent.BookFile = studentBook;
    s.CurrentStudent.Section = section;
    // AddStudent registers the session's current student, which is filled in just above.
    QVERIFY(AddStudent());
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // An unreadable file and an empty file both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList folderEntries(const QString &folder)
{
    // Lists only files, hidden ones included; folders are left out.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
