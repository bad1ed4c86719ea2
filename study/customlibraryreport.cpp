/*
 * Maps a custom-library change to the user's message and a yes-or-no result: an addition or
 * deletion succeeds silently, a duplicate warns, a read or write failure shows the file error, and
 * NotFound stays silent.
 */
#include "customlibraryreport.h"

#include "kit/mainbas.h"

bool reportCustomLibraryChange(CustomLibraryChange change, const FileError &error, const QString &notDone)
{
    switch (change) {
    case CustomLibraryChange::Added:
    case CustomLibraryChange::Deleted:
        return true;
    case CustomLibraryChange::Duplicate:
        ShowWarning(QStringLiteral("自定义词库中已经有了该词, 不必再添加了!"));
        return false;
    case CustomLibraryChange::NotFound:
        return false;
    case CustomLibraryChange::ReadFailed:
    case CustomLibraryChange::WriteFailed:
        ShowError(FileErrorText(error, QStringLiteral("自定义疑难词库文件"), notDone));
        return false;
    }
    return false;
}
