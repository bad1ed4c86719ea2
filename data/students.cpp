#include "students.h"

#include "fileio.h"
#include "filelock.h"
#include "session.h"

#include <QDir>
#include <QHash>

namespace {

constexpr qint64 recordPosition(qint64 i) // 1-based record number -> 0-based offset
{
    return StudentFileHeader::Size + StudentRecord::Size * (i - 1);
}

struct StudentFile
{
    QByteArray bytes;
    StudentFileHeader header;
    QVector<StudentRecord> records;

    // A missing file holds no students; it is created when create is set,
    // and otherwise by the write that follows.
    explicit StudentFile(const QString &folder) : m_path(QDir(folder).filePath(StudentFileName)) {}

    bool load(bool create, FileError *error)
    {
        const QString &path = m_path;
        if ((create && !createEmptyFile(path, error)) || !readWholeFile(path, &bytes, error))
            return false;
        header = fromBytes<StudentFileHeader>(bytes);
        m_rawHeader = bytes.left(StudentFileHeader::Size);
        // Only the records the file really holds are read.
        const qint64 held = qMax<qint64>(bytes.size() - StudentFileHeader::Size, 0) / StudentRecord::Size;
        const qint64 count = qBound(qint64(0), qint64(header.StudentCount), held);
        records.clear();
        records.reserve(count);
        m_rawNames.clear();
        m_rawBooks.clear();
        for (qint64 i = 1; i <= count; ++i) {
            const QByteArray raw = bytes.mid(recordPosition(i), StudentRecord::Size);
            records.append(fromBytes<StudentRecord>(raw));
            if (!m_rawNames.contains(records.last().Name.text()))
                m_rawNames.insert(records.last().Name.text(), raw.left(Text20::Width));
            if (!m_rawBooks.contains(records.last().BookFile.text()))
                m_rawBooks.insert(records.last().BookFile.text(), raw.mid(Text20::Width, Text20::Width));
        }
        return true;
    }

    // Writes the header and the records from position 1 over the old bytes.
    bool save(FileError *error)
    {
        // The signature keeps its bytes too unless it is set anew.
        const bool keepSignature = m_rawHeader.size() >= Text20::Width &&
                                   header.Signature == fromBytes<StudentFileHeader>(m_rawHeader).Signature;
        put(0, keepSignature ? m_rawHeader.left(Text20::Width) + toBytes(header).mid(Text20::Width) : toBytes(header));
        for (qint64 i = 1; i <= records.size(); ++i)
            put(recordPosition(i), bytesOf(records[i - 1]));
        return writeFileAtomically(m_path, bytes, error);
    }

private:
    void put(qint64 offset, const QByteArray &data)
    {
        if (bytes.size() < offset + data.size())
            bytes.resize(offset + data.size());
        bytes.replace(offset, data.size(), data);
    }

    // A name or book file read from the file goes back with the bytes it
    // had, even where they are not valid GBK (re-encoded, they would come
    // back as another name, and SaveStudent would no longer find it).
    QByteArray bytesOf(const StudentRecord &r) const
    {
        const QByteArray encoded = toBytes(r);
        return m_rawNames.value(r.Name.text(), encoded.left(Text20::Width)) +
               m_rawBooks.value(r.BookFile.text(), encoded.mid(Text20::Width, Text20::Width)) +
               encoded.mid(2 * Text20::Width);
    }

    QString m_path;
    QByteArray m_rawHeader;
    QHash<QString, QByteArray> m_rawNames; // text -> its bytes in the file (first seen)
    QHash<QString, QByteArray> m_rawBooks;
};

// Where the record at 1-based position of list, read earlier, stands in
// records, the file as it is now, or -1 when it is gone. A student is the
// same occurrence of its name (a name may stand more than once); when that
// record differs from the listed one (another program removed or added a
// record of that name, or saved its section), a record equal in every field
// is taken first.
qsizetype findListed(const QVector<StudentRecord> &records, const QVector<StudentRecord> &list, int position)
{
    const StudentRecord &wanted = list[position - 1];
    qsizetype occurrence = 0; // of the name, before the wanted record
    for (int i = 0; i < position - 1; ++i)
        occurrence += list[i].Name == wanted.Name;
    qsizetype same = -1; // the same occurrence of the name
    for (qsizetype i = 0; i < records.size() && same < 0; ++i)
        if (records[i].Name == wanted.Name && occurrence-- == 0)
            same = i;
    if (same >= 0 && records[same] == wanted)
        return same;
    const qsizetype equal = records.indexOf(wanted);
    return equal >= 0 ? equal : same;
}

} // namespace

QString storableName(const QString &name)
{
    return gbk::fitBytes(Text20(name).rtrimmed(), 20);
}

bool readStudentFile(const QString &folder, StudentFileHeader *header, QVector<StudentRecord> *list, FileError *error)
{
    StudentFile file(folder);
    list->clear();
    if (!file.load(true, error))
        return false;
    *header = file.header;
    *list = file.records;
    return true;
}

bool appendStudent(const QString &folder, StudentRecord *student, StudentFileHeader *header, FileError *error)
{
    FileLock lock(QDir(folder).filePath(StudentFileName));
    if (!lock.lock(error))
        return false;
    StudentFile file(folder);
    if (!file.load(false, error))
        return false;
    // A character GBK cannot hold would be stored as "?": the record on disk
    // would never match the student in memory again.
    if (file.records.size() >= MaxStudents || !gbk::representable(student->Name.text())) {
        if (error)
            *error = FileError();
        return false;
    }
    StudentRecord stored = *student;
    stored.Name = storableName(student->Name.text());
    file.header.StudentCount = qint16(file.records.size() + 1);
    file.header.Signature = StudentSignature;
    file.records.append(stored);
    if (!file.save(error))
        return false;
    *student = stored;
    *header = file.header;
    return true;
}

bool updateStudent(const QString &folder, const StudentRecord &student, StudentFileHeader *header, FileError *error)
{
    FileLock lock(QDir(folder).filePath(StudentFileName));
    if (!lock.lock(error))
        return false;
    StudentFile file(folder);
    if (!file.load(true, error))
        return false;
    *header = file.header;
    bool changed = false;
    for (StudentRecord &r : file.records) {
        if (r.Name == student.Name) {
            changed = changed || !(r == student);
            r = student;
        }
    }
    // Nothing to write when no record changes.
    return !changed || file.save(error);
}

bool removeStudent(const QString &folder, const QVector<StudentRecord> &list, int position, StudentFileHeader *written,
                   FileError *error)
{
    if (position < 1 || position > list.size()) {
        if (error)
            *error = FileError();
        return false;
    }
    FileLock lock(QDir(folder).filePath(StudentFileName));
    if (!lock.lock(error))
        return false;
    // The file as it is now, not as the list saw it: another program may have
    // added, saved or removed students since.
    StudentFile file(folder);
    if (!file.load(false, error))
        return false;
    const qsizetype at = findListed(file.records, list, position);
    if (at < 0) { // gone already
        *written = file.header;
        return true;
    }
    file.header.StudentCount = qint16(file.records.size() - 1);
    file.records.remove(at);
    if (!file.save(error))
        return false;
    *written = file.header;
    return true;
}
