// How soon the dictionary view is ready after its command, with an up-to-date
// dict.lib: what 辅助工具 → 晓英堂词汇字典 does once the student check has
// passed — dict.lib's Version compared with the catalogue's, the view shown
// at the client origin and started (the index read, the phonetic row made),
// and drawn. Sound is off: the view first plays snone.lib and waits for its
// end (a tenth of a second), which comes on top. Runs on Qt's offscreen
// platform.
//
//     build/tools/dictview/qb_bench_dictview [program folder]
#include "data/dictionary.h"
#include "data/library.h"
#include "data/session.h"
#include "study/conDict.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QB_BENCH_STAGE_DIR);
    QTemporaryDir folder;
    for (const QString &name : QDir(source).entryList({QStringLiteral("*.lib")}))
        if (name != QStringLiteral("u00.lib") && name != DictionaryFileName)
            QFile::copy(QDir(source).filePath(name), folder.filePath(name));
    SessionState &s = session();
    s.Folders = DataFolders::portable(folder.path());
    if (!LoadCatalog()) {
        std::fprintf(stderr, "%s: no catalogue\n", qPrintable(source));
        return 1;
    }
    s.CurrentStudent.Name = QStringLiteral("林晓英");
    const DictionaryBuild built =
        buildDictionary(s.Folders.shipped, s.CatalogInfo.Version, s.Books.first(s.CatalogInfo.BookCount - 1),
                        s.CatalogInfo.ScrambleVariant);
    if (!writeDictionary(s.Folders.userFile(DictionaryFileName), built.bytes)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(s.Folders.userFile(DictionaryFileName)));
        return 1;
    }

    // The main window's client area, with the view in it.
    QWidget client;
    client.resize(548, 418);
    conDict view(&client);
    view.hide();
    client.show();
    app.processEvents();
    std::vector<double> ms;
    for (int i = 0; i < 25; ++i) {
        view.hide();
        view.DisableData();
        app.processEvents();
        QElapsedTimer t;
        t.start();
        if (dictionaryOutdated(s.Folders.userFile(DictionaryFileName), s.CatalogInfo.Version))
            return 1;
        view.setVisible(true);
        view.setGeometry(0, 0, 545, 400);
        view.InitData();
        client.repaint();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("dictionary of %d entries; view ready after the command: best %.1f ms, median %.1f ms (%zu runs)\n",
                built.entries, ms.front(), ms[ms.size() / 2], ms.size());
    return 0;
}
