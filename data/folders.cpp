/*
 * Decides where the program's files live and turns file names into paths. locateDataFolders runs
 * once at start-up: it picks the shipped folder by where the catalogue is found, then keeps user
 * files beside it only when that folder is the executable's own and can be written. The
 * DataFolders it returns then maps every file name into one of its two folders.
 */
#include "folders.h"

#include "library.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#ifndef QB_SHIPPED_FROM_PROGRAM
#define QB_SHIPPED_FROM_PROGRAM "../../share/quillbay"
#endif

bool DataFolders::separate() const
{
    return QDir(shipped) != QDir(user);
}

QString DataFolders::shippedFile(const QString &fileName) const
{
    return QDir(shipped).filePath(fileName);
}

QString DataFolders::userFile(const QString &fileName) const
{
    return QDir(user).filePath(fileName);
}

QString DataFolders::libraryFolder(const QString &fileName) const
{
    // A file name field holds the name followed by blanks.
    qsizetype n = fileName.size();
    while (n > 0 && fileName[n - 1] == QLatin1Char(' '))
        --n;
    // Only the custom library's name, after its padding blanks are cut, resolves to the user
    // folder; every other name resolves to the shipped folder.
    return QStringView(fileName).first(n) == CustomLibraryFileName ? user : shipped;
}

QString installedShippedFolder(const QString &executableFolder)
{
    // cleanPath folds the "../.." away. With the default setting, an executable in
    // /opt/qb/lib/quillbay gives /opt/qb/share/quillbay.
    return QDir::cleanPath(QDir(executableFolder).filePath(QStringLiteral(QB_SHIPPED_FROM_PROGRAM)));
}

bool folderWritable(const QString &folder)
{
    // The XXXXXX becomes a random suffix, so the probe does not land on an existing file. open()
    // really creates the file, which is why a read-only mount counts as not writable.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".quillbay-XXXXXX")));
    return probe.open(); // removed again when it goes
}

DataFolders locateDataFolders(const QString &executableFolder, const QString &userDataFolder)
{
    const auto holdsCatalogue = [](const QString &folder) {
        return QFileInfo(QDir(folder).filePath(CatalogFileName)).isFile();
    };
    const QString installed = installedShippedFolder(executableFolder);
    // The executable's folder wins when it holds the catalogue. It also wins when neither folder
    // holds it. The installed folder is taken only when it alone holds the catalogue.
    const bool portable = holdsCatalogue(executableFolder) || !holdsCatalogue(installed);
    DataFolders folders;
    folders.shipped = portable ? executableFolder : installed;
    // An installed tree with no userDataFolder also keeps user files in the shipped folder.
    if ((portable && folderWritable(executableFolder)) || userDataFolder.isEmpty()) {
        folders.user = folders.shipped;
        return folders;
    }
    folders.user = userDataFolder;
    QDir().mkpath(userDataFolder); // a folder that cannot be made shows in the first write's message
    return folders;
}
