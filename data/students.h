#pragma once

#include "fileio.h"
#include "records.h"

#include <QString>
#include <QVector>

inline const QString StudentFileName = QStringLiteral("u00.lib");
inline const QString StudentSignature = QStringLiteral("Quillbay User Info.");

// The student file u00.lib: a 22-byte header and 44-byte records. Each
// operation rewrites the file whole and atomically; bytes after the counted
// records are kept as they were. A change reads the file afresh under its
// lock (FileLock), so other programs' changes made meanwhile stay. Each
// returns false (with *error) when the file cannot be read, created or
// written, or another program holds its lock too long (Cause::InUse), and
// then leaves it untouched. A missing file holds no students.

// The most students the 16-bit count can hold.
constexpr int MaxStudents = 32767;

// The student file of folder. readStudentFile fills header and list with the
// counted records, in file order (a missing file is created empty).
// appendStudent appends student, whose Name is first brought to what the
// 20-byte field can hold (so the record in memory and on disk agree); it is
// also false, with no file error, when the file holds MaxStudents already or
// the name has a character GBK cannot hold (nothing is written then).
// updateStudent writes student over every record with the same Name.
// removeStudent removes the record that stood at 1-based position of a list
// read before from the file as it is now (nothing when it is gone already).
// *header / *written receive the header read or written.
bool readStudentFile(const QString &folder, StudentFileHeader *header, QVector<StudentRecord> *list,
                     FileError *error = nullptr);
bool appendStudent(const QString &folder, StudentRecord *student, StudentFileHeader *header,
                   FileError *error = nullptr);
bool updateStudent(const QString &folder, const StudentRecord &student, StudentFileHeader *header,
                   FileError *error = nullptr);
bool removeStudent(const QString &folder, const QVector<StudentRecord> &list, int position, StudentFileHeader *written,
                   FileError *error = nullptr);

// The folder that holds the student file (and beside it the learning record).
QString StudentFileFolder();

// The same for the session: CurrentStudent, StudentFileInfo and the program
// folder.
bool AddStudent(FileError *error = nullptr);
bool SaveStudent(FileError *error = nullptr);
bool ReadStudents(QVector<StudentRecord> *list, FileError *error = nullptr);
bool DeleteStudent(const QVector<StudentRecord> &list, int position, FileError *error = nullptr);

// The name as the 20-byte field stores it: cut after the last whole
// character that fits.
QString storableName(const QString &name);
