// Readies a copy of the staged program folder for the start-up benchmark: a
// registered student who studies section 1 of the first book, so that the
// word view can be opened.
//
//     qb_benchfolder FOLDER
#include "data/library.h"
#include "data/session.h"
#include "data/students.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qb_benchfolder FOLDER\n");
        return 2;
    }
    session().Folders = DataFolders::portable(QString::fromLocal8Bit(argv[1]));
    InitSession();
    FileError error;
    if (!LoadCatalog(&error) || session().Books.isEmpty()) {
        std::fprintf(stderr, "qb_benchfolder: no catalogue in %s\n", argv[1]);
        return 1;
    }
    StudentRecord student;
    student.Name = QStringLiteral("bench");
    student.BookFile = session().Books.first().FileName;
    student.Section = 1;
    StudentFileHeader header;
    if (!appendStudent(session().Folders.user, &student, &header, &error)) {
        std::fprintf(stderr, "qb_benchfolder: cannot write the student file\n");
        return 1;
    }
    return 0;
}
