#include "testsupport.h"

#include "data/random.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool ScriptedMessages::show(const MessageBoxRequest &request)
{
    shown.append(request);
    if (!request.yesNo)
        return true;
    if (answers.isEmpty()) {
        unexpected.append(request.text);
        return false;
    }
    return answers.dequeue();
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const MessageBoxRequest &r : shown)
        out.append(r.text);
    return out;
}

void RecordingSound::play(const QString &path, int flags)
{
    played.append({QFileInfo(path).fileName(), flags});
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
    m_saved = services();
    session() = SessionState();
    session().ProgramFolder = m_dir.path();
    services().messages = &messages;
    services().sound = &sound;
    services().speech = &speech;
    services().clock = &clock;
    seedRandom(12345);
}

TestEnvironment::~TestEnvironment()
{
    services() = m_saved;
    session() = SessionState();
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
    for (const WordRecord &w : plain)
        lib.words.append(UnscrambleWord(w, variant));
    QFile f(path);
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

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
