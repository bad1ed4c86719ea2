#include "students.h"

#include "fileio.h"
#include "session.h"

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
    bool load(bool create, FileError *error)
    {
        const QString path = session().path(StudentFileName);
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
        return writeFileAtomically(session().path(StudentFileName), bytes, error);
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

    QByteArray m_rawHeader;
    QHash<QString, QByteArray> m_rawNames; // text -> its bytes in the file (first seen)
    QHash<QString, QByteArray> m_rawBooks;
};

} // namespace

QString storableName(const QString &name)
{
    return gbk::fitBytes(Text20(name).rtrimmed(), 20);
}

bool AddStudent(FileError *error)
{
    SessionState &s = session();
    StudentFile file;
    if (!file.load(false, error))
        return false;
    if (file.records.size() >= MaxStudents) {
        if (error)
            *error = FileError();
        return false;
    }
    s.CurrentStudent.Name = storableName(s.CurrentStudent.Name.text());
    file.header.StudentCount = qint16(file.records.size() + 1);
    file.header.Signature = StudentSignature;
    file.records.append(s.CurrentStudent);
    if (!file.save(error))
        return false;
    s.StudentFileInfo = file.header;
    return true;
}

bool SaveStudent(FileError *error)
{
    SessionState &s = session();
    StudentFile file;
    if (!file.load(true, error))
        return false;
    s.StudentFileInfo = file.header;
    bool changed = false;
    for (StudentRecord &r : file.records) {
        if (r.Name == s.CurrentStudent.Name) {
            changed = changed || !(r == s.CurrentStudent);
            r = s.CurrentStudent;
        }
    }
    // Nothing to write when no record changes.
    return !changed || file.save(error);
}

bool ReadStudents(QVector<StudentRecord> *list, FileError *error)
{
    StudentFile file;
    list->clear();
    if (!file.load(true, error))
        return false;
    session().StudentFileInfo = file.header;
    *list = file.records;
    return true;
}

bool DeleteStudent(const QVector<StudentRecord> &list, int position, FileError *error)
{
    if (position < 1 || position > list.size()) {
        if (error)
            *error = FileError();
        return false;
    }
    StudentFile file;
    if (!file.load(false, error))
        return false;
    file.header = session().StudentFileInfo;
    file.header.StudentCount = qint16(list.size() - 1);
    file.records = list;
    file.records.remove(position - 1);
    if (!file.save(error))
        return false;
    session().StudentFileInfo = file.header;
    return true;
}
