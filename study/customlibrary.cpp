#include "customlibrary.h"

#include "core/mainbas.h"
#include "data/fileio.h"
#include "data/library.h"
#include "data/session.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The name the library was once rewritten through; a copy left behind by an
// interrupted rewrite is cleared away after the next successful one.
const QString OldTemporaryName = QStringLiteral("e999.lib");

// Reads e99.lib; a missing file is an empty library with empty header texts.
bool readCustomLibrary(LibraryFile *lib)
{
    const QString path = session().path(CustomLibraryFileName);
    *lib = LibraryFile();
    if (!QFileInfo::exists(path))
        return true;
    if (readLibraryFile(path, lib)) {
        // The header's count is trusted no further than the records held.
        lib->header.WordCount = qint32(lib->words.size());
        return true;
    }
    ShowError(QStringLiteral("无法读取自定义疑难词库文件 %1,词库没有改动。").arg(CustomLibraryFileName));
    return false;
}

bool writeCustomLibrary(const LibraryFile &lib)
{
    QString error;
    if (!writeFileAtomically(session().path(CustomLibraryFileName), libraryBytes(lib), &error)) {
        ShowError(QStringLiteral("无法保存自定义疑难词库文件 %1(%2)。原有词库保持不变,本次修改没有保存。")
                      .arg(CustomLibraryFileName, error));
        return false;
    }
    QFile::remove(session().path(OldTemporaryName));
    return true;
}

} // namespace

bool AddToCustomLibrary(const WordRecord &word)
{
    const WordRecord stored = UnscrambleWord(word);
    LibraryFile lib;
    if (!readCustomLibrary(&lib))
        return false;
    for (const WordRecord &r : std::as_const(lib.words)) {
        if (r.English == stored.English) {
            ShowWarning(QStringLiteral("自定义词库中已经有了该词, 不必再添加了!"));
            return false;
        }
    }
    lib.words.append(stored);
    lib.header.WordCount = qint32(lib.words.size());
    return writeCustomLibrary(lib);
}

bool DeleteFromCustomLibrary(const WordRecord &word)
{
    const WordRecord stored = UnscrambleWord(word);
    LibraryFile lib;
    if (!readCustomLibrary(&lib))
        return false;
    const qsizetype before = lib.words.size();
    lib.words.removeIf([&](const WordRecord &r) { return r.English == stored.English; });
    if (lib.words.size() == before)
        return false; // not in the library: the file stays as it is
    lib.header.WordCount = qint32(lib.words.size());
    return writeCustomLibrary(lib);
}
