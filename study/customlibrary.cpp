/*
 * Wraps the library-file calls with what the user is told: each passes the word and an error
 * record on, warns on a duplicate, shows the file error and what was not done on a failure, and
 * returns the change as it came.
 */
#include "customlibrary.h"

#include "core/mainbas.h"

namespace {

void reportFailure(const FileError &error, const QString &notDone)
{
    ShowError(FileErrorText(error, QStringLiteral("自定义疑难词库文件"), notDone));
}

} // namespace

CustomLibraryChange AddToCustomLibrary(const WordRecord &word)
{
    FileError error;
    const CustomLibraryChange change = addToCustomLibraryFile(word, &error);
    if (change == CustomLibraryChange::Duplicate)
        ShowWarning(QStringLiteral("自定义词库中已经有了该词, 不必再添加了!"));
    else if (change == CustomLibraryChange::Failed)
        reportFailure(error, QStringLiteral("这个词没有加入"));
    return change;
}

CustomLibraryChange DeleteFromCustomLibrary(const WordRecord &word)
{
    FileError error;
    const CustomLibraryChange change = deleteFromCustomLibraryFile(word, &error);
    if (change == CustomLibraryChange::Failed)
        reportFailure(error, QStringLiteral("这个词没有删除"));
    return change;
}
