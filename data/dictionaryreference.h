#pragma once

#include "records.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// dict.lib made the slow, plain way: every record read in turn and inserted
// into a sorted list of entries by binary search, the later entries moved up
// by one place; a word already listed is not inserted again. buildDictionary
// must give exactly these bytes; the tests check that, and the benchmark
// measures the two against each other. Takes the same arguments and leaves
// out the same records (blank English fields, books that cannot be read).
QByteArray buildDictionaryByInsertion(const QString &folder, float catalogVersion,
                                      const QVector<BookEntry> &catalogBooks, qint32 scrambleVariant);
