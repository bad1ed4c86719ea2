#pragma once

#include "data/customlibrary.h"
#include "data/fileio.h"

#include <QString>

// Tells the user what came of a change of the custom library, where it did
// not do what was asked. True when the library was changed.
bool reportCustomLibraryChange(CustomLibraryChange change, const FileError &error, const QString &notDone);
