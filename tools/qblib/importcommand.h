#pragma once

#include "qblib.h"

#include <QStringList>

#include <functional>

class QTextStream;

namespace qblib {

// qblib import <程序文件夹> <文件> [--title 标题] [--encoding 编码]: adds a
// word list of any common form (see wordimport.h) as a new book, reporting
// each line it skips. Non-zero when nothing could be imported.
int cmdImport(const QStringList &arguments, QTextStream &out, QTextStream &err);

// Adds a built book (its records scrambled with variant) to the catalogue in
// folder and prints the outcome as add and import do; beforeSuccess runs
// just before the success line. Returns the exit code.
int addBuiltBook(const QString &folder, const LibraryFile &library, qint32 variant, QTextStream &out, QTextStream &err,
                 const std::function<void()> &beforeSuccess);

// What went wrong in an add, as the tool says it.
QString addBookFailureText(const AddBookResult &result);

} // namespace qblib
