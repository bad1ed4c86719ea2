#pragma once

#include "fileio.h"
#include "records.h"

#include <QString>
#include <QVector>

inline const QString StudentFileName = QStringLiteral("u00.lib");
inline const QString StudentSignature = QStringLiteral("Quillbay User Info.");

// The student file u00.lib: a 22-byte header and 44-byte records. Each
// operation rewrites the file whole and atomically; bytes after the counted
// records are kept as they were. Each returns false (with *error) when the
// file cannot be read, created or written, and then leaves it untouched.
// A missing file holds no students.

// The most students the 16-bit count can hold.
constexpr int MaxStudents = 32767;

// Appends the session's CurrentStudent. Its Name is first brought to what the
// 20-byte field can hold, so the record in memory and on disk agree. Also
// false, with no file error, when the file already holds MaxStudents.
bool AddStudent(FileError *error = nullptr);
// Writes CurrentStudent over every record with the same Name.
bool SaveStudent(FileError *error = nullptr);
// Fills StudentFileInfo and list with the counted records, in file order.
// A missing file is created empty.
bool ReadStudents(QVector<StudentRecord> *list, FileError *error = nullptr);
// Removes the record at 1-based position of a list filled by ReadStudents.
bool DeleteStudent(const QVector<StudentRecord> &list, int position, FileError *error = nullptr);

// The name as the 20-byte field stores it: cut after the last whole
// character that fits.
QString storableName(const QString &name);
