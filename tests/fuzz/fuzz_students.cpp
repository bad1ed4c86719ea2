// The student file: ReadStudents, then one of DeleteStudent, SaveStudent and
// AddStudent on a damaged u00.lib, and the file read back. The input is a
// byte that chooses the operation (and the student), then u00.lib.
#include "fuzzsupport.h"

#include "data/session.h"
#include "data/students.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzFolder folder;
    FuzzInput in(data, size);
    const quint8 choice = in.take<quint8>();
    const QByteArray bytes = in.rest();
    folder.put(QStringLiteral("u00.lib"), bytes);
    folder.resetSession();
    SessionState &s = session();

    QVector<StudentRecord> list;
    FUZZ_CHECK(ReadStudents(&list));
    const qint64 held = qMax<qint64>(0, bytes.size() - StudentFileHeader::Size) / StudentRecord::Size;
    FUZZ_CHECK(list.size() <= held && list.size() <= qMax<int>(0, s.StudentFileInfo.StudentCount));
    const int position = list.isEmpty() ? 0 : 1 + (choice >> 2) % list.size();

    QVector<StudentRecord> expected = list;
    switch (choice & 3) {
    case 0: // delete
        if (list.isEmpty())
            return 0;
        FUZZ_CHECK(DeleteStudent(list, position));
        expected.remove(position - 1);
        break;
    case 1: // save a student's progress
        if (list.isEmpty())
            return 0;
        s.CurrentStudent = list[position - 1];
        s.CurrentStudent.Section = s.CurrentStudent.Section == 1 ? 2 : 1;
        FUZZ_CHECK(SaveStudent());
        for (StudentRecord &r : expected)
            if (r.Name == s.CurrentStudent.Name)
                r = s.CurrentStudent;
        break;
    default: { // register a student
        s.CurrentStudent = StudentRecord();
        s.CurrentStudent.Name = (choice & 4) ? QStringLiteral("新学员") : QStringLiteral("一二三四五六七八九十abc");
        s.CurrentStudent.BookFile = QStringLiteral("e01.lib");
        s.CurrentStudent.Section = 1;
        FileError error;
        const bool added = AddStudent(&error);
        FUZZ_CHECK(added || (list.size() >= MaxStudents && !error.isError()));
        if (added)
            expected.append(s.CurrentStudent);
        break;
    }
    }
    QVector<StudentRecord> after;
    FUZZ_CHECK(ReadStudents(&after));
    FUZZ_CHECK(after == expected);
    return 0;
}
