#pragma once

#include "records.h"

#include <QString>
#include <QVector>

inline const QString StudentFileName = QStringLiteral("u00.lib");
inline const QString StudentSignature = QStringLiteral("Quillbay User Info.");

// The student file u00.lib: a 22-byte header and 44-byte records. Each
// operation rewrites the file whole and atomically; bytes after the counted
// records are kept as they were. Each returns false (with *error) when the
// file cannot be read or written, and then leaves it untouched.

// Appends the session's CurrentStudent. Its Name is first brought to what the
// 20-byte field can hold, so the record in memory and on disk agree.
bool AddStudent(QString *error = nullptr);
// Writes CurrentStudent over every record with the same Name.
bool SaveStudent(QString *error = nullptr);
// Fills StudentFileInfo and list with the counted records, in file order.
bool ReadStudents(QVector<StudentRecord> *list, QString *error = nullptr);
// Removes the record at 1-based position of a list filled by ReadStudents.
bool DeleteStudent(const QVector<StudentRecord> &list, int position, QString *error = nullptr);

// The name as the 20-byte field stores it: cut after the last whole
// character that fits.
QString storableName(const QString &name);
