#pragma once

#include <QStringList>

class QTextStream;

namespace qblib {

// qblib dict <program folder>: writes the folder's dict.lib from its
// catalogue and books, as the program makes it. Returns the exit code.
int cmdDict(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace qblib
