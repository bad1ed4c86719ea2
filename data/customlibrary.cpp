/*
 * Adds or removes one word record in the custom library by rewriting the file whole while a
 * FileLock on it is held. Each change turns the given word into the form written to the file with
 * UnscrambleWord, and opens the current library through OldLibrary. It then scans the records
 * slice by slice, comparing English fields, to decide the outcome. Only then does it stream a new
 * file through DurableFile: the header with an adjusted WordCount, the records kept, and for an
 * add the new record last. The old library is read twice, once to decide and once to copy, with
 * the lock held across both reads.
 */
#include "customlibrary.h"

#include "filelock.h"
#include "library.h"
#include "session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <functional>

namespace {

// The name the library was once rewritten through; a copy left behind by an
// interrupted rewrite is cleared away after the next successful one.
const QString OldTemporaryName = QStringLiteral("e999.lib");

constexpr qint64 SliceRecords = 1024; // records read and written at a time
constexpr int WordCountOffset = 64;   // of the header's WordCount

class OldLibrary
{
public:
    bool open(const QString &path, FileError *error)
    {
        m_path = path;
        // A missing file is an empty library: a default header, with m_count left at 0, so no read
        // is ever attempted.
        if (!QFileInfo::exists(m_path)) {
            m_header = toBytes(LibraryHeader());
            return true;
        }
        if (!openForReading(m_file, m_path, error))
            return false;
        bool ok = true;
        // File positions here are 1-based, so the header starts at 1 and record k at
        // LibraryHeader::Size + 1 + k * WordRecord::Size.
        m_header = readAt(m_file, 1, LibraryHeader::Size, &ok);
        if (!ok)
            return readFailed(error);
        // Round-tripping through LibraryHeader pads the header to full size, so header() can
        // always write at WordCountOffset.
        if (m_header.size() < LibraryHeader::Size) // a header cut short reads as blanks and zeros
            m_header = toBytes(fromBytes<LibraryHeader>(m_header));
        const qint64 held = qMax<qint64>(m_file.size() - LibraryHeader::Size, 0) / WordRecord::Size;
        const qint64 declared = qFromLittleEndian<qint32>(m_header.constData() + WordCountOffset);
        // The count is clamped to the records actually present: a declared 500 in a file holding
        // 300 gives 300, and a negative count gives 0.
        m_count = qBound(qint64(0), declared, held);
        return true;
    }

    qint64 count() const { return m_count; }

    // The header with another WordCount.
    QByteArray header(qint64 wordCount) const
    {
        QByteArray h = m_header;
        qToLittleEndian(qint32(wordCount), h.data() + WordCountOffset);
        return h;
    }

    // Hands the counted records to visit, a slice at a time: the index of the
    // slice's first record (0-based) and the slice's bytes. visit returns
    // false to stop early.
    bool forEachSlice(const std::function<bool(qint64 first, const QByteArray &slice)> &visit, FileError *error)
    {
        // For 2500 records the slices hold 1024, 1024 and 452 records.
        for (qint64 first = 0; first < m_count; first += SliceRecords) {
            const qint64 n = qMin(SliceRecords, m_count - first);
            bool ok = true;
            const QByteArray slice =
                readAt(m_file, LibraryHeader::Size + 1 + first * WordRecord::Size, n * WordRecord::Size, &ok);
            // A short read is treated as a failure, not as a smaller slice.
            if (!ok || slice.size() != n * WordRecord::Size)
                return readFailed(error);
            // Stopping early still returns true; callers learn of a stop only through state
            // captured in visit.
            if (!visit(first, slice))
                break;
        }
        return true;
    }

private:
    bool readFailed(FileError *error)
    {
        if (error)
            *error = FileError::fromErrno(FileError::Action::Read, m_path, EIO);
        return false;
    }

    QString m_path;
    QFile m_file;
    QByteArray m_header;
    qint64 m_count = 0;
};

// The English field of the record at index k of a slice, as text.
Text20 englishAt(const QByteArray &slice, qint64 k)
{
    return Text20::fromBytes(QByteArrayView(slice).sliced(k * WordRecord::Size, Text20::Width));
}

CustomLibraryChange writeFailed(const DurableFile &out, FileError *error)
{
    if (error)
        *error = out.error();
    return CustomLibraryChange::WriteFailed;
}

CustomLibraryChange commit(DurableFile &out, const QDir &folder, CustomLibraryChange done, FileError *error)
{
    if (!out.commit())
        return writeFailed(out, error);
    // The leftover temporary copy is removed only after the new library is committed.
    QFile::remove(folder.filePath(OldTemporaryName));
    return done;
}

} // namespace

CustomLibraryChange addToCustomLibraryFile(const QString &folder, const WordRecord &word, qint32 scrambleVariant,
                                           FileError *error)
{
    const QDir dir(folder);
    // The word is compared and appended in this transformed form, the same form the stored records
    // have.
    const WordRecord stored = UnscrambleWord(word, scrambleVariant);
    FileLock lock(dir.filePath(CustomLibraryFileName));
    if (!lock.lock(error))
        return CustomLibraryChange::WriteFailed;
    OldLibrary old;
    if (!old.open(dir.filePath(CustomLibraryFileName), error))
        return CustomLibraryChange::ReadFailed;
    bool duplicate = false;
    const bool read = old.forEachSlice(
        [&](qint64, const QByteArray &slice) {
            // The scan ends at the first match, and the lambda's false return stops any further
            // slices.
            for (qint64 k = 0; k < slice.size() / WordRecord::Size && !duplicate; ++k)
                duplicate = englishAt(slice, k) == stored.English;
            return !duplicate;
        },
        error);
    if (!read)
        return CustomLibraryChange::ReadFailed;
    if (duplicate)
        return CustomLibraryChange::Duplicate;

    DurableFile out(dir.filePath(CustomLibraryFileName));
    // The header goes first, with the count raised by one for the appended record.
    if (!out.open() || !out.write(old.header(old.count() + 1)))
        return writeFailed(out, error);
    bool written = true;
    // A failed write stops the copy without failing forEachSlice, so the written flag is checked
    // separately below.
    if (!old.forEachSlice([&](qint64, const QByteArray &slice) { return written = out.write(slice); }, error))
        return CustomLibraryChange::ReadFailed;
    if (!written || !out.write(toBytes(stored)))
        return writeFailed(out, error);
    return commit(out, dir, CustomLibraryChange::Added, error);
}

CustomLibraryChange deleteFromCustomLibraryFile(const QString &folder, const WordRecord &word, qint32 scrambleVariant,
                                                FileError *error)
{
    const QDir dir(folder);
    const WordRecord stored = UnscrambleWord(word, scrambleVariant);
    FileLock lock(dir.filePath(CustomLibraryFileName));
    if (!lock.lock(error))
        return CustomLibraryChange::WriteFailed;
    OldLibrary old;
    if (!old.open(dir.filePath(CustomLibraryFileName), error))
        return CustomLibraryChange::ReadFailed;
    // Slices arrive in file order, so matches is ascending; the copy below relies on this.
    QList<qint64> matches; // indexes of the records that go, in order
    const bool read = old.forEachSlice(
        [&](qint64 first, const QByteArray &slice) {
            for (qint64 k = 0; k < slice.size() / WordRecord::Size; ++k)
                if (englishAt(slice, k) == stored.English)
                    matches.append(first + k);
            return true;
        },
        error);
    if (!read)
        return CustomLibraryChange::ReadFailed;
    if (matches.isEmpty())
        return CustomLibraryChange::NotFound;

    DurableFile out(dir.filePath(CustomLibraryFileName));
    // Every match is removed, so the count drops by the number of matches.
    if (!out.open() || !out.write(old.header(old.count() - matches.size())))
        return writeFailed(out, error);
    bool written = true;
    // next persists across slices because matches holds global indexes.
    qsizetype next = 0; // the next match to skip
    const bool copied = old.forEachSlice(
        [&](qint64 first, const QByteArray &slice) {
            const qint64 n = slice.size() / WordRecord::Size;
            qint64 run = 0; // start of the records not yet written
            // k runs up to n so the last run is flushed. For n = 5 with a match at k = 2, records
            // 0–1 are written at k = 2, then run = 3. At k = 5, records 3–4 are written. Adjacent
            // matches write empty runs.
            for (qint64 k = 0; k <= n && written; ++k) {
                const bool skip = k < n && next < matches.size() && matches[next] == first + k;
                if (k == n || skip) {
                    written = out.write(slice.constData() + run * WordRecord::Size, (k - run) * WordRecord::Size);
                    run = k + 1;
                }
                if (skip)
                    ++next;
            }
            return written;
        },
        error);
    // A read failure during the copy leaves the new file uncommitted, so the library stays as it
    // was.
    if (!copied)
        return CustomLibraryChange::ReadFailed;
    if (!written)
        return writeFailed(out, error);
    return commit(out, dir, CustomLibraryChange::Deleted, error);
}
