#include "words.h"

#include "fileio.h"
#include "library.h"
#include "random.h"
#include "session.h"

#include <QFile>

#include <cerrno>
#include <utility>

namespace {

// Opens a library for reading; a missing file is first created empty, so it
// reads as an empty library.
bool openLibrary(QFile &f, const QString &fileName, FileError *error)
{
    const QString path = session().path(fileName);
    // Only plain names of files in the program folder are opened.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName == QLatin1String("..")) {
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

bool LoadSectionWords(FileError *error)
{
    SessionState &s = session();
    s.CurrentWordCount = 25;
    // Callers expect CurrentWordCount words, whatever happens to the file.
    auto finish = [&s] { s.CurrentWords.resize(s.CurrentWordCount); };

    QFile f;
    s.CurrentWords.clear();
    if (!openLibrary(f, s.CurrentStudent.BookFile.rtrimmed(), error)) {
        s.CurrentLibrary = LibraryHeader();
        finish();
        return false;
    }
    bool ok = true;
    s.CurrentLibrary = fromBytes<LibraryHeader>(readAt(f, 1, LibraryHeader::Size, &ok));
    if (!ok) {
        readError(f, error);
        finish();
        return false;
    }
    const qint32 w = s.CurrentLibrary.WordCount;
    const qint32 r = w % 25;
    const qint32 q = w / 25;
    const qint32 section = s.CurrentStudent.Section;
    if (r > 0 && section == q + 1)
        s.CurrentWordCount = qint16(r);
    if (w == 0)
        s.CurrentWordCount = 1;
    // The section's records lie one after the other: one read for all.
    // Records past the end of the file read empty.
    const QByteArray block = readAt(f, wordPosition(section, 1), qint64(WordRecord::Size) * s.CurrentWordCount, &ok);
    if (!ok) {
        readError(f, error);
        finish();
        return false;
    }
    s.CurrentWords.reserve(s.CurrentWordCount);
    for (qsizetype i = 0; i < s.CurrentWordCount; ++i) {
        const qsizetype at = qMin(block.size(), i * WordRecord::Size);
        const QByteArrayView bytes =
            QByteArrayView(block).sliced(at, qMin<qsizetype>(WordRecord::Size, block.size() - at));
        s.CurrentWords.append(UnscrambleWord(fromBytes<WordRecord>(bytes)));
    }
    return true;
}

bool LoadTestWords(FileError *error)
{
    SessionState &s = session();
    s.CurrentWordCount = 25;

    // The range dialog keeps the range sane; a range that arrives otherwise
    // (reversed, before section 1, or wider than the draw can number) is
    // brought into shape here rather than drawn from forever.
    TestRange &range = s.CurrentTestRange;
    if (range.FromSection > range.ToSection)
        std::swap(range.FromSection, range.ToSection);
    range.FromSection = qMax(range.FromSection, 1);
    // In 64 bits: a stored range may start anywhere up to the largest section number.
    range.ToSection = qint32(
        qBound(qint64(range.FromSection), qint64(range.ToSection), qint64(range.FromSection) + MaxTestSections - 1));

    QFile f;
    const bool opened = openLibrary(f, range.BookFile.rtrimmed(), error);
    bool ok = opened;
    s.CurrentLibrary = opened ? fromBytes<LibraryHeader>(readAt(f, 1, LibraryHeader::Size, &ok)) : LibraryHeader();
    if (opened && !ok)
        readError(f, error);
    const qint32 w = qMax(s.CurrentLibrary.WordCount, 0);
    const qint32 r = w % 25;
    const qint32 sections = sectionCount(w);
    const qint64 base = wordPosition(range.FromSection, 1);
    qint32 span = (range.ToSection - range.FromSection + 1) * 25;
    if (sections == range.ToSection && r != 0) {
        if (span == 25)
            s.CurrentWordCount = qint16(r);
        else
            span = span + r - 25;
    }

    s.CurrentWords = QVector<WordRecord>(s.CurrentWordCount);
    s.PickedIndexes = QVector<qint32>(s.CurrentWordCount);
    for (int i = 1; i <= s.CurrentWordCount; ++i) {
        const int hi = s.CurrentWordCount > 24 ? span : s.CurrentWordCount;
        const int k = RandomUnpicked(1, hi, i);
        s.PickedIndexes[i - 1] = k;
        if (ok) {
            const QByteArray bytes = readAt(f, base + qint64(WordRecord::Size) * (k - 1), WordRecord::Size, &ok);
            if (ok)
                s.CurrentWords[i - 1] = UnscrambleWord(fromBytes<WordRecord>(bytes));
            else
                readError(f, error);
        }
    }
    return ok;
}

void ShuffleWords()
{
    SessionState &s = session();
    const int n = qMin<int>(s.CurrentWordCount, s.CurrentWords.size());
    for (int i = 1; i <= n; ++i) {
        const int j = n == 1 ? RandomBetween(1, 1) : RandomBetweenExcept(1, n, i);
        std::swap(s.CurrentWords[i - 1], s.CurrentWords[j - 1]);
    }
}
