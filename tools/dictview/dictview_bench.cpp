// How soon the dictionary view is ready after its command, with an up-to-date
// dict.lib: what 辅助工具 → 晓英堂词汇字典 does once the student check has
// passed — dict.lib's Version compared with the catalogue's, the view shown
// at the client origin and started (the index read, the phonetic row made),
// and drawn. Sound is off: the view first plays snone.lib and waits for its
// end (a tenth of a second), which comes on top. Runs on Qt's offscreen
// platform.
//
//     build/tools/dictview/qb_bench_dictview [program folder] [--damaged MB]
//
// With --damaged, dict.lib is instead a damaged file of that many megabytes
// (a header counting 2,000,000,000 entries, the rest a hole), stamped with
// the catalogue's Version: the view must see it is damaged without reading
// it. The resident memory after the runs, and at most, is printed as well.
#include "data/dictionary.h"
#include "data/library.h"
#include "data/session.h"
#include "study/conDict.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM").
double statusMiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)) + 1).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

// dict.lib as a header counting two thousand million entries, stamped with
// version, padded to megabytes MB without writing them (a sparse file).
bool writeDamaged(const QString &path, float version, qint64 megabytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray header = toBytes(dictionaryHeader(version, 2000000000));
    return f.write(header) == header.size() && f.resize(megabytes * 1024 * 1024);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    qint64 damagedMB = 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--damaged")); at >= 0) {
        damagedMB = args.value(at + 1).toLongLong();
        args.remove(at, 2);
        if (damagedMB <= 0) {
            std::fprintf(stderr, "--damaged takes a size in megabytes\n");
            return 2;
        }
    }
    const QString source = args.isEmpty() ? QStringLiteral(QB_BENCH_STAGE_DIR) : args.first();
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
    DictionaryBuild built;
    if (damagedMB == 0)
        built = buildDictionary(s.Folders.shipped, s.CatalogInfo.Version, s.Books.first(s.CatalogInfo.BookCount - 1),
                                s.CatalogInfo.ScrambleVariant);
    if (damagedMB ? !writeDamaged(s.Folders.userFile(DictionaryFileName), s.CatalogInfo.Version, damagedMB)
                  : !writeDictionary(s.Folders.userFile(DictionaryFileName), built.bytes)) {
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
    if (damagedMB) {
        const bool refused = view.searchtext->isEnabled() == false && view.gendict->isVisible();
        const double rss = statusMiB("VmRSS:"), peak = statusMiB("VmHWM:");
        std::printf("damaged dictionary of %lld MB (%s); view ready after the command: best %.1f ms, median %.1f ms "
                    "(%zu runs); resident %.1f MiB, at most %.1f MiB\n",
                    static_cast<long long>(damagedMB), refused ? "said to be damaged" : "NOT said to be damaged",
                    ms.front(), ms[ms.size() / 2], ms.size(), rss, peak);
        std::printf("target: at most 50 ms and under 60 MiB resident: %s\n",
                    refused && ms[ms.size() / 2] <= 50 && peak < 60 ? "met" : "NOT met");
        return refused ? 0 : 1;
    }
    std::printf("dictionary of %d entries; view ready after the command: best %.1f ms, median %.1f ms (%zu runs)\n",
                built.entries, ms.front(), ms[ms.size() / 2], ms.size());
    return 0;
}
