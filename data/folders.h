#pragma once

#include <QString>

// Where the program's files are. Everything that asks for a data file asks
// here; nothing else decides which folder a file lives in.
//
// shipped: the files that come with the program and are only read: the
//   catalogue e00.lib and its books, the sound effects, the skin qbsk.lib,
//   the help file, and the starting copy of the custom library.
// user: the files the program writes for its users: the student file u00.lib,
//   the custom library e99.lib, the dictionary dict.lib, the learning record,
//   and the locks beside them.
//
// In a program folder that can be written (the portable way: the folder the
// build stages, a copy on a stick, a school's shared folder) both are that
// folder, exactly as the program has always kept its files.
struct DataFolders
{
    QString shipped;
    QString user;

    // Both kinds of file in one folder.
    static DataFolders portable(const QString &programFolder) { return {programFolder, programFolder}; }

    bool separate() const;
    QString shippedFile(const QString &fileName) const;
    QString userFile(const QString &fileName) const;
    // The folder of a word library named in the catalogue or a student record:
    // the custom library is the user's own, every book is shipped.
    QString libraryFolder(const QString &fileName) const;
};

// The shipped folder of an installed tree, relative to the executable's folder
// (lib/quillbay beside share/quillbay), so the same tree runs from /usr, /opt
// or wherever it was unpacked.
QString installedShippedFolder(const QString &executableFolder);

// Decides the two folders at start-up:
// - the shipped folder is the executable's own folder when it holds the
//   catalogue (the portable way), else the installed tree's share folder when
//   that holds it, else the executable's folder (the program then goes on with
//   no books, as it always did without a catalogue);
// - the user's files stay in the executable's folder when that is the shipped
//   folder and this process can write there; otherwise (an installed tree, or
//   a program folder it may not write) they go to userDataFolder (the user's
//   data folder of the desktop, ~/.local/share/quillbay), which is made when
//   missing.
// An empty userDataFolder (no home folder known) keeps the user's files in
// the shipped folder.
DataFolders locateDataFolders(const QString &executableFolder, const QString &userDataFolder);

// True when this process can make a file in folder (tried, not guessed from
// the permission bits: a read-only disk or a dropped capability counts).
bool folderWritable(const QString &folder);
