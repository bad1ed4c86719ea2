#include "words.h"

#include "fileio.h"
#include "library.h"
#include "random.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <utility>

namespace {

// Opens a library of folder for reading; a missing file is first created
// empty, so it reads as an empty library. Only plain names are opened.
bool openLibrary(QFile &f, const QString &folder, const QString &fileName, FileError *error)
{
    const QString path = QDir(folder).filePath(fileName);
    if (!isPlainFileName(fileName)) {
        if (error)
            *error = FileError::fromErrno(FileError::Action::Read, path, ENOENT);
        return false;
    }
    return createEmptyFile(path, error) && openForReading(f, path, error);
}

void readError(const QFile &f, FileError *error)
{
    if (error)
        *error = FileError::fromErrno(FileError::Action::Read, f.fileName(), EIO);
}

} // namespace

bool readSectionWords(const QString &folder, const QString &bookFile, qint32 section, qint32 scrambleVariant,
                      LoadedWords *loaded, FileError *error)
{
    *loaded = LoadedWords();
    int count = SectionSize;
    // Callers expect the section's number of words, whatever happens to the file.
    auto finish = [&] {
        loaded->words.resize(count);
        return false;
    };

    QFile f;
    if (!openLibrary(f, folder, bookFile, error))
        return finish();
    bool ok = true;
    loaded->library = fromBytes<LibraryHeader>(readAt(f, 1, LibraryHeader::Size, &ok));
    if (!ok) {
        readError(f, error);
        return finish();
    }
    const qint32 w = loaded->library.WordCount;
    const qint32 r = w % SectionSize;
    if (r > 0 && section == w / SectionSize + 1)
        count = r;
    if (w == 0)
        count = 1;
    // The section's records lie one after the other: one read for all.
    // Records past the end of the file read empty.
    const QByteArray block = readAt(f, wordPosition(section, 1), qint64(WordRecord::Size) * count, &ok);
    if (!ok) {
        readError(f, error);
        return finish();
    }
    loaded->words.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype at = qMin(block.size(), i * WordRecord::Size);
        const QByteArrayView bytes =
            QByteArrayView(block).sliced(at, qMin<qsizetype>(WordRecord::Size, block.size() - at));
        loaded->words.append(UnscrambleWord(fromBytes<WordRecord>(bytes), scrambleVariant));
    }
    return true;
}

bool drawTestWords(const QString &folder, TestRange *range, qint32 scrambleVariant, LoadedWords *loaded,
                   FileError *error)
{
    *loaded = LoadedWords();
    int count = SectionSize;

    // The range dialog keeps the range sane; a range that arrives otherwise
    // is brought into shape here rather than drawn from forever.
    if (range->FromSection > range->ToSection)
        std::swap(range->FromSection, range->ToSection);
    range->FromSection = qMax(range->FromSection, 1);
    // In 64 bits: a stored range may start anywhere up to the largest section number.
    range->ToSection = qint32(
        qBound(qint64(range->FromSection), qint64(range->ToSection), qint64(range->FromSection) + MaxTestSections - 1));

    QFile f;
    const bool opened = openLibrary(f, folder, range->BookFile.rtrimmed(), error);
    bool ok = opened;
    if (opened)
        loaded->library = fromBytes<LibraryHeader>(readAt(f, 1, LibraryHeader::Size, &ok));
    if (opened && !ok)
        readError(f, error);
    const qint32 w = qMax(loaded->library.WordCount, 0);
    const qint32 r = w % SectionSize;
    const qint64 base = wordPosition(range->FromSection, 1);
    qint32 span = (range->ToSection - range->FromSection + 1) * SectionSize;
    if (sectionCount(w) == range->ToSection && r != 0) {
        if (span == SectionSize)
            count = r;
        else
            span = span + r - SectionSize;
    }

    loaded->words = QVector<WordRecord>(count);
    loaded->picked = QVector<qint32>(count);
    for (int i = 1; i <= count; ++i) {
        const int hi = count >= SectionSize ? span : count;
        const int k = RandomUnpicked(1, hi, i, loaded->picked);
        loaded->picked[i - 1] = k;
        if (ok) {
            const QByteArray bytes = readAt(f, base + qint64(WordRecord::Size) * (k - 1), WordRecord::Size, &ok);
            if (ok)
                loaded->words[i - 1] = UnscrambleWord(fromBytes<WordRecord>(bytes), scrambleVariant);
            else
                readError(f, error);
        }
    }
    return ok;
}
