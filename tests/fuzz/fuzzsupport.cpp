/*
 * Gives each fuzz target a temporary program folder, preferring memory over disk, writes inputs
 * into it and resets the session to point at it. A failed FUZZ_CHECK prints the condition and
 * aborts, so the fuzzer records a crash.
 */
#include "fuzzsupport.h"

#include "data/random.h"
#include "data/session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {
QString folderTemplate()
{
    const QString shm = QStringLiteral("/dev/shm");
    const QFileInfo info(shm);
    // /dev/shm is used only when it is a writable folder, otherwise the system temp path;
    // QTemporaryDir fills in the XXXXXX to make the name unique.
    const QString base = info.isDir() && info.isWritable() ? shm : QDir::tempPath();
    return base + QStringLiteral("/quillbay-fuzz-XXXXXX");
}
} // namespace

FuzzFolder::FuzzFolder() : m_dir(folderTemplate())
{
    if (!m_dir.isValid()) {
        std::fprintf(stderr, "fuzz: no temporary folder\n");
        std::abort();
    }
}

QString FuzzFolder::path(const QString &name) const
{
    return m_dir.filePath(name);
}

void FuzzFolder::put(const QString &name, const QByteArray &bytes) const
{
    QFile f(path(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path(name)));
        std::abort();
    }
}

void FuzzFolder::resetSession(qint32 scrambleVariant) const
{
    // Replacing the whole state first drops anything a previous run left, and seeding with 1 makes
    // random draws repeat for the same input.
    session() = SessionState();
    session().Folders = DataFolders::portable(m_dir.path());
    session().CatalogInfo.ScrambleVariant = scrambleVariant;
    seedRandom(1);
}

void fuzzFailed(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "fuzz: %s:%d: %s does not hold\n", file, line, condition);
    std::abort();
}
