#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QFile;

// Reads up to len bytes at the 1-based byte position pos. Past the end of the
// file the result is short (or empty); *ok turns false only on a read error.
QByteArray readAt(QFile &file, qint64 pos, qint64 len, bool *ok = nullptr);

// Reads a whole file. Returns false when it exists but cannot be read; a
// missing file reads as empty.
bool readWholeFile(const QString &path, QByteArray *bytes);

// Creates an empty file when none exists. Returns false when it cannot.
bool ensureFileExists(const QString &path);

// Replaces the file at path with bytes: they are written to a temporary file
// in the same folder, which is renamed over the old one only once complete.
// On failure the old file is untouched, *error says why, and false is returned.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Test seam: when set, a write to a path for which the hook returns true
// fails halfway through, as a full disk would.
void setWriteFaultHook(std::function<bool(const QString &path)> hook);
