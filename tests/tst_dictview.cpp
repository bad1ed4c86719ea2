// The dictionary's windows: the generation dialog with its progress bar, the
// dictionary view, and the command of the main window that opens them.
#include "core/frmMain.h"
#include "core/intro.h"
#include "data/dictionary.h"
#include "study/conDict.h"
#include "study/drawprogress.h"
#include "study/frmGenDict.h"
#include "study/phonetic.h"
#include "tests/testsupport/testsupport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <sys/resource.h>

namespace {

constexpr qint32 Variant = 5;

// Undoes the bar's inverting fill where it covers: each pixel is its own
// inverse under "not (colour xor pixel)".
QImage withoutBar(QImage image, int done, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < done; ++x)
            image.setPixel(x, y, ~(colour ^ image.pixel(x, y)) | 0xff000000);
    return image;
}

// The bounding box of the pixels that are not white.
QRect inked(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0xffffff)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Two books and a student. The catalogue's Version is given.
void prepare(TestEnvironment &env, float version = 2.0f)
{
    writeCatalog(env.path(CatalogFileName),
                 {{QStringLiteral("基础英语"), QStringLiteral("e01.lib"), 6},
                  {QStringLiteral("高级词汇"), QStringLiteral("e02.lib"), 3}},
                 Variant, version);
    writeLibrary(env.path(QStringLiteral("e01.lib")), QStringLiteral("基础英语"),
                 {word(QStringLiteral("apple"), QStringLiteral("'5pl"), QStringLiteral("n. 苹果")),
                  word(QStringLiteral("Apple"), QStringLiteral("'5pl"), QStringLiteral("苹果公司")),
                  word(QStringLiteral("apricot"), QStringLiteral("'eiprik6t"), QStringLiteral("n. 杏")),
                  word(QStringLiteral("pear"), QStringLiteral("p43"), QStringLiteral("n. 梨")),
                  word(QStringLiteral("gnu"), QString(), QStringLiteral("n. 角马")),
                  word(QStringLiteral("banana"), QStringLiteral("b3'n1:n3"), QStringLiteral("n. 香蕉"))},
                 Variant);
    writeLibrary(env.path(QStringLiteral("e02.lib")), QStringLiteral("高级词汇"),
                 {word(QStringLiteral("apple"), QStringLiteral("x"), QStringLiteral("别的苹果")),
                  word(QStringLiteral("zebra"), QStringLiteral("'zebr3"), QStringLiteral("n. 斑马")),
                  word(QStringLiteral("apply"), QStringLiteral("3'plai"), QStringLiteral("v. 申请"))},
                 Variant);
    QVERIFY(LoadCatalog());
    session().CurrentStudent.Name = QStringLiteral("林晓英");
    session().CurrentStudent.BookFile = QStringLiteral("e01.lib");
    session().CurrentStudent.Section = 1;
}

void makeDictionary(TestEnvironment &env)
{
    const SessionState &s = session();
    QVERIFY(writeDictionary(
        env.path(DictionaryFileName),
        buildDictionary(env.folder(), s.CatalogInfo.Version, s.Books.first(s.CatalogInfo.BookCount - 1), Variant)
            .bytes));
}

// dict.lib's bytes changed in place: entry i (0-based) and its fields.
void setEntryFile(QByteArray &dict, int i, const QByteArray &file)
{
    dict.replace(LibraryHeader::Size + i * DictEntry::Size + 20, 8, file.leftJustified(8, ' ', true));
}
void setEntryPosition(QByteArray &dict, int i, qint32 position)
{
    qToLittleEndian(position, dict.data() + LibraryHeader::Size + i * DictEntry::Size + 28);
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

long maxRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

QAction *action(frmMain &w, const QString &name)
{
    return w.findChild<QAction *>(name);
}

// What the view shows: English, the phonetic row as text, Chinese, source.
QStringList shown(const conDict &v)
{
    QString row = v.yinbiaotext0->text();
    const PhoneticRow &r = v.phoneticRow();
    for (int n = 1; n <= PhoneticRow::Elements; ++n) {
        if (r.text(n) && r.text(n)->isVisibleTo(&v))
            row += r.text(n)->text();
        if (r.picture(n) && r.picture(n)->isVisibleTo(&v))
            row += QLatin1Char('#');
    }
    return {v.englishtext->text().trimmed(), row, v.chinesetext->text().trimmed(), v.libtext->text().trimmed()};
}

} // namespace

class tst_dictview : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { verifyNoWindowLeftOpen(); }

    // The bar: blue over the part done, white beyond; the percentage centred
    // in blue, white where the bar covers it.
    void progressBar_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addRow("0") << 0;
        QTest::addRow("37") << 37;
        QTest::addRow("50") << 50;
        QTest::addRow("100") << 100;
    }
    void progressBar()
    {
        QFETCH(int, percent);
        QImage box(270, 24, QImage::Format_RGB32);
        const QRgb blue = qRgb(0, 0, 255);
        DrawProgress(&box, percent, QColor(blue), QFont());
        const int done = 270 * percent / 100;
        if (done > 0)
            QCOMPARE(box.pixel(0, 0), blue);
        if (done < 270)
            QCOMPARE(box.pixel(269, 23), qRgb(255, 255, 255));

        // Without the bar: only the text, in blue (and its smoothed edges
        // between blue and white), centred.
        const QImage text = withoutBar(box, done, blue);
        int inkPixels = 0;
        for (int y = 0; y < text.height(); ++y)
            for (int x = 0; x < text.width(); ++x) {
                const QRgb p = text.pixel(x, y);
                QVERIFY2(qBlue(p) == 255 && qRed(p) == qGreen(p), qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
                inkPixels += qRed(p) < 128;
            }
        QVERIFY(inkPixels > 20);
        const QRect ink = inked(text);
        QVERIFY2(qAbs(ink.center().x() - 135) <= 2, qPrintable(QString::number(ink.center().x())));
        QVERIFY2(qAbs(ink.center().y() - 12) <= 3, qPrintable(QString::number(ink.center().y())));
    }

    void dialogAtLoad()
    {
        TestEnvironment env;
        prepare(env);
        frmGenDict d;
        QCOMPARE(d.windowTitle(), QStringLiteral("生成字典"));
        QCOMPARE(d.userinfotext->text(), QStringLiteral("用户姓名:林晓英                 "));
        QCOMPARE(d.Label1->text(),
                 QStringLiteral("晓英堂字典仅包含您拥有的晓英堂词库中所有词汇.晓英堂字典生成程序仅在您第一次使用字典时"
                                "或发现您已经有更新版本词库时自动出现,您只需执行\"生成晓英堂字典\"程序,就会将您目前拥有"
                                "的晓英堂词汇自动加入字典中,生成程序只需执行一次,以后便可使用字典功能了."));
        QCOMPARE(d.guagetext->text(), QString());
        QCOMPARE(d.Command1->text(), QStringLiteral("生成晓英堂字典文件"));
        QCOMPARE(d.Command2->text(), QStringLiteral("取消"));
        QCOMPARE(d.bar().size(), d.Picture1->contentsRect().size()); // the inner size of 4050 × 360 twips
        QCOMPARE(d.bar().pixel(0, 0), qRgb(255, 255, 255));          // at 0 nothing is filled
        QVERIFY(!d.Success);
        d.show();
        click(&d, QStringLiteral("Command2"));
        QVERIFY(!d.isVisible());
        QVERIFY(!d.Success);
        QVERIFY(!QFileInfo::exists(env.path(DictionaryFileName)));
    }

    // While it works: the stage captions in order, each percentage once,
    // both buttons disabled; then the file is written and the dialog closed.
    void generating()
    {
        TestEnvironment env;
        prepare(env, 2.5f);
        frmGenDict d;
        d.show();
        QStringList seen;
        connect(&d, &frmGenDict::progressShown, &d, [&](DictionaryStage, int percent) {
            seen.append(QStringLiteral("%1 %2%3%4")
                            .arg(d.guagetext->text())
                            .arg(percent)
                            .arg(d.Command1->isEnabled() ? QStringLiteral(" 1on") : QString(),
                                 d.Command2->isEnabled() ? QStringLiteral(" 2on") : QString()));
        });
        click(&d, QStringLiteral("Command1"));
        QCOMPARE(seen, (QStringList{
                           QStringLiteral("载入词库文件...... 0"),
                           QStringLiteral("生成字典索引表 11"),
                           QStringLiteral("生成字典索引表 22"),
                           QStringLiteral("生成字典索引表 33"),
                           QStringLiteral("生成字典索引表 44"),
                           QStringLiteral("生成字典索引表 55"),
                           QStringLiteral("生成字典索引表 66"),
                           QStringLiteral("生成字典索引表 77"),
                           QStringLiteral("生成字典索引表 88"),
                           QStringLiteral("生成字典索引表 100"),
                           QStringLiteral(" 0"),
                           QStringLiteral("生成字典文件 12"),
                           QStringLiteral("生成字典文件 25"),
                           QStringLiteral("生成字典文件 37"),
                           QStringLiteral("生成字典文件 50"),
                           QStringLiteral("生成字典文件 62"),
                           QStringLiteral("生成字典文件 75"),
                           QStringLiteral("生成字典文件 87"),
                           QStringLiteral("生成字典文件 100"),
                       }));
        QVERIFY(!d.isVisible());
        QVERIFY(d.Success);
        DictionaryIndex index;
        QVERIFY(index.read(env.path(DictionaryFileName)));
        QCOMPARE(index.size(), 8);
        QCOMPARE(index.header().Version, 2.5f);
        // apple from the first book, not the second.
        QCOMPARE(index.entry(index.find(QStringLiteral("apple"))).File.rtrimmed(), QStringLiteral("e01.lib"));
    }

    // A write that fails says why and keeps the old dictionary; the dialog
    // stays, to try again or cancel.
    void failedWrite()
    {
        TestEnvironment env;
        prepare(env);
        QVERIFY(writeFileAtomically(env.path(DictionaryFileName), QByteArray(68, 'x')));
        frmGenDict d;
        d.show();
        {
            PermissionsEnforced ordinaryUser;
            ReadOnlyPath locked(env.folder());
            QVERIFY(!canCreateFileIn(env.folder()));
            click(&d, QStringLiteral("Command1"));
        }
        QCOMPARE(env.messages.texts().size(), 1);
        QVERIFY2(env.messages.texts().first().contains(QStringLiteral("无法保存字典文件 dict.lib")),
                 qPrintable(env.messages.texts().first()));
        QVERIFY(env.messages.texts().first().contains(QStringLiteral("字典没有生成")));
        QCOMPARE(env.messages.shown().first().icon, MessageBoxRequest::Icon::Critical);
        QCOMPARE(fileBytes(env.path(DictionaryFileName)), QByteArray(68, 'x'));
        QVERIFY(d.isVisible());
        QVERIFY(!d.Success);
        QVERIFY(d.Command1->isEnabled() && d.Command2->isEnabled());
        QCOMPARE(d.guagetext->text(), QString());
        click(&d, QStringLiteral("Command2"));
        QVERIFY(!d.isVisible());
    }

    // The main window's command: the dialog first when dict.lib is missing or
    // was made for another Version, then the view in every case.
    void commandOffersGenerationWhenNeeded()
    {
        TestEnvironment env;
        prepare(env);
        frmMain w;
        w.show();
        env.dialogs.then([](QDialog *d) { click(d, QStringLiteral("Command1")); });
        action(w, QStringLiteral("menuToolDict"))->trigger();
        QCOMPARE(env.dialogs.seen, QStringList{QStringLiteral("frmGenDict")});
        QVERIFY(w.conDict1->isVisible());
        QCOMPARE(w.conDict1->geometry(), QRect(0, 0, 545, 400));
        QVERIFY(!w.Picture1->isVisible());
        QCOMPARE(w.conDict1->titletext[0]->text().trimmed(), QStringLiteral("晓英堂词汇字典"));
        QCOMPARE(w.conDict1->titletext[1]->text(), QStringLiteral("共计词汇8词"));
        QCOMPARE(env.sound.names().last(), QStringLiteral("snone.lib"));
        QCOMPARE(env.sound.played.last().second, 0);

        // Up to date: straight to the view.
        action(w, QStringLiteral("menuToolDict"))->trigger();
        QCOMPARE(env.dialogs.seen.size(), 1);
        QVERIFY(w.conDict1->isVisible());

        // A new catalogue Version: the dialog again, whatever comes of it.
        writeCatalog(env.path(CatalogFileName),
                     {{QStringLiteral("基础英语"), QStringLiteral("e01.lib"), 6},
                      {QStringLiteral("高级词汇"), QStringLiteral("e02.lib"), 3}},
                     Variant, 2.1f);
        QVERIFY(LoadCatalog());
        action(w, QStringLiteral("menuToolDict"))->trigger(); // cancelled by the driver
        QCOMPARE(env.dialogs.seen.size(), 2);
        QVERIFY(w.conDict1->isVisible());
        QVERIFY(w.conDict1->searchtext->isEnabled()); // the old dictionary still serves
    }

    // Cancelled on first use: the view says there is no dictionary and
    // offers to make one.
    void viewWithoutADictionary()
    {
        TestEnvironment env;
        prepare(env);
        frmMain w;
        w.show();
        action(w, QStringLiteral("menuToolDict"))->trigger(); // cancelled by the driver
        conDict *v = w.conDict1;
        QVERIFY(v->isVisible());
        QCOMPARE(v->chinesetext->text(), QStringLiteral("还没有字典：字典文件 dict.lib 尚未生成。"));
        QVERIFY(v->gendict->isVisible());
        QVERIFY(!v->searchtext->isEnabled());
        QCOMPARE(v->titletext[1]->text(), QStringLiteral("共计词汇0词"));

        env.dialogs.then([](QDialog *d) { click(d, QStringLiteral("Command1")); });
        click(v, QStringLiteral("gendict"));
        QCOMPARE(env.dialogs.seen, (QStringList{QStringLiteral("frmGenDict"), QStringLiteral("frmGenDict")}));
        QVERIFY(!v->gendict->isVisible());
        QVERIFY(v->searchtext->isEnabled());
        QCOMPARE(v->chinesetext->text(), QString());
        QCOMPARE(v->titletext[1]->text(), QStringLiteral("共计词汇8词"));

        // An empty dictionary (no word at all) says so too.
        QVERIFY(writeDictionary(env.path(DictionaryFileName), buildDictionary(env.folder(), 2.0f, {}, Variant).bytes));
        v->DisableData();
        v->InitData();
        QVERIFY(v->chinesetext->text().startsWith(QStringLiteral("字典中还没有词")));
        QVERIFY(v->gendict->isVisible());
    }

    // A dictionary that is current but damaged is not searched: the view
    // says what is wrong and offers generation, which mends it. Each file is
    // made from a good dictionary of the eight words of the two books.
    void damagedDictionary_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("why");
        QTest::addRow("cut short") << QStringLiteral("cut")
                                   << QStringLiteral("文件不完整：记有 8 个词，文件只存下 6 个。");
        QTest::addRow("shuffled") << QStringLiteral("shuffled") << QStringLiteral("第 2 个词没有按顺序排列。");
        QTest::addRow("huge and sparse") << QStringLiteral("huge")
                                         << QStringLiteral("它记有 2000000000 个词，词库中的书却一共只有 9 个词。");
        QTest::addRow("longer than its count")
            << QStringLiteral("longer") << QStringLiteral("它记有 8 个词，文件却比这更长。");
        QTest::addRow("entry naming /bin/sh")
            << QStringLiteral("/bin/sh") << QStringLiteral("第 3 个词出自“/bin/sh”，它不是词库目录中的书。");
        QTest::addRow("entry naming ../x")
            << QStringLiteral("../x") << QStringLiteral("第 3 个词出自“../x”，它不是词库目录中的书。");
        QTest::addRow("entry naming a book not in the catalogue")
            << QStringLiteral("e03.lib") << QStringLiteral("第 3 个词出自“e03.lib”，它不是词库目录中的书。");
        QTest::addRow("position inside a record")
            << QStringLiteral("inside") << QStringLiteral("第 4 个词的位置 100 不是词库中一个词的位置。");
        QTest::addRow("position at the end of 32 bits")
            << QStringLiteral("overflow") << QStringLiteral("第 4 个词的位置 2147483647 不是词库中一个词的位置。");
    }
    void damagedDictionary()
    {
        QFETCH(QString, damage);
        QFETCH(QString, why);
        TestEnvironment env;
        prepare(env);
        makeDictionary(env);
        const QString path = env.path(DictionaryFileName);
        QByteArray dict = fileBytes(path);
        QCOMPARE(dict.size(),
                 LibraryHeader::Size + 8 * DictEntry::Size); // Apple apple apply apricot banana gnu pear zebra
        if (damage == QStringLiteral("cut")) {
            dict.chop(2 * DictEntry::Size); // pear and zebra are lost
        } else if (damage == QStringLiteral("shuffled")) {
            const QByteArray first = dict.mid(LibraryHeader::Size, DictEntry::Size);
            dict.replace(LibraryHeader::Size, DictEntry::Size, dict.right(DictEntry::Size));
            dict.replace(dict.size() - DictEntry::Size, DictEntry::Size, first);
        } else if (damage == QStringLiteral("longer")) {
            dict += QByteArray(DictEntry::Size, '\0');
        } else if (damage == QStringLiteral("inside")) {
            setEntryPosition(dict, 3, 100);
        } else if (damage == QStringLiteral("overflow")) {
            setEntryPosition(dict, 3, std::numeric_limits<qint32>::max());
        } else if (damage != QStringLiteral("huge")) {
            setEntryFile(dict, 2, damage.toLatin1());
        }
        put(path, dict);
        if (damage == QStringLiteral("huge")) {
            // A header counting two thousand million entries, the file padded
            // (sparsely) to 200 MB: nothing of it may be read.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            qToLittleEndian<qint32>(2000000000, dict.data() + 64);
            QCOMPARE(f.write(dict.left(LibraryHeader::Size)), qint64(LibraryHeader::Size));
            QVERIFY(f.resize(200 * 1024 * 1024));
        }
        QVERIFY(!dictionaryOutdated(path, session().CatalogInfo.Version)); // stamped current

        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const long before = maxRssKb();
        action(w, QStringLiteral("menuToolDict"))->trigger(); // no dialog: the Version is the catalogue's
        conDict *v = w.conDict1;
        QVERIFY2(maxRssKb() - before < 48 * 1024, qPrintable(QString::number(maxRssKb() - before)));
        QVERIFY(env.dialogs.seen.isEmpty());
        QCOMPARE(v->chinesetext->text(), QStringLiteral("字典文件 dict.lib 已损坏，不能查词。"));
        QCOMPARE(v->libtext->text(), why + QStringLiteral("请按“生成字典”重新生成。"));
        QVERIFY(!v->searchtext->isEnabled());
        QCOMPARE(v->titletext[1]->text(), QStringLiteral("共计词汇0词"));
        QVERIFY(v->gendict->isVisible());
        QVERIFY(!v->regendict->isVisible());
        QCOMPARE(QApplication::focusWidget(), v->gendict);

        // Generation mends it: every word is found again.
        env.dialogs.then([](QDialog *d) { click(d, QStringLiteral("Command1")); });
        click(v, QStringLiteral("gendict"));
        QCOMPARE(env.dialogs.seen, QStringList{QStringLiteral("frmGenDict")});
        QCOMPARE(QFileInfo(path).size(), qint64(LibraryHeader::Size + 8 * DictEntry::Size));
        QVERIFY(v->searchtext->isEnabled());
        QVERIFY(v->regendict->isVisible());
        for (const QString &word : {QStringLiteral("apple"), QStringLiteral("apricot"), QStringLiteral("zebra")}) {
            v->searchtext->setText(word);
            QTest::keyClick(v->searchtext, Qt::Key_Return);
            QCOMPARE(v->englishtext->text().trimmed(), word);
        }
    }

    // 重新生成字典, beside 读词: the dictionary made again at will, here after
    // a book was added to the catalogue without a new Version.
    void regenerateAtWill()
    {
        TestEnvironment env;
        prepare(env);
        makeDictionary(env);
        frmMain w;
        w.show();
        action(w, QStringLiteral("menuToolDict"))->trigger();
        conDict *v = w.conDict1;
        QVERIFY(v->regendict->isVisible());
        QVERIFY(!v->gendict->isVisible());
        QCOMPARE(v->regendict->text(), QStringLiteral("重新生成字典"));
        type(v, QStringLiteral("searchtext"), QStringLiteral("pear"));
        QTest::keyClick(v->searchtext, Qt::Key_Return);
        QVERIFY(v->Command1->isVisible());
        // Beside 读词, below it, neither covering the other.
        QCOMPARE(v->regendict->x(), v->Command1->x());
        QVERIFY(v->regendict->y() > v->Command1->geometry().bottom());

        writeLibrary(env.path(QStringLiteral("e03.lib")), QStringLiteral("动物"), {word(QStringLiteral("yak"))},
                     Variant);
        writeCatalog(env.path(CatalogFileName),
                     {{QStringLiteral("基础英语"), QStringLiteral("e01.lib"), 6},
                      {QStringLiteral("高级词汇"), QStringLiteral("e02.lib"), 3},
                      {QStringLiteral("动物"), QStringLiteral("e03.lib"), 1}},
                     Variant, 2.0f);
        QVERIFY(LoadCatalog());
        env.dialogs.then([](QDialog *d) { click(d, QStringLiteral("Command1")); });
        click(v, QStringLiteral("regendict"));
        QCOMPARE(env.dialogs.seen, QStringList{QStringLiteral("frmGenDict")});
        QCOMPARE(v->titletext[1]->text(), QStringLiteral("共计词汇9词"));
        type(v, QStringLiteral("searchtext"), QStringLiteral("yak"));
        QTest::keyClick(v->searchtext, Qt::Key_Return);
        QCOMPARE(v->libtext->text().trimmed(), QStringLiteral("本词出自:动物"));
    }

    // A book that cannot be read: the dictionary is made from the others and
    // serves them, the student is told which book is missing, and it is not
    // marked current, so that the next opening makes it again (with the
    // book, once it is back).
    void bookMissingAtGeneration()
    {
        TestEnvironment env;
        prepare(env);
        const QString book = env.path(QStringLiteral("e02.lib"));
        const QByteArray bookBytes = fileBytes(book);
        QVERIFY(QFile::remove(book));
        frmMain w;
        w.show();
        env.dialogs.then([](QDialog *d) { click(d, QStringLiteral("Command1")); });
        action(w, QStringLiteral("menuToolDict"))->trigger();
        QCOMPARE(env.messages.texts(),
                 QStringList{QStringLiteral(
                     "  无法读取词库文件 e02.lib，其中的词没有收入字典。下次打开字典时会再生成一次字典。  ")});
        conDict *v = w.conDict1;
        QCOMPARE(v->titletext[1]->text(), QStringLiteral("共计词汇6词"));
        type(v, QStringLiteral("searchtext"), QStringLiteral("pear"));
        QTest::keyClick(v->searchtext, Qt::Key_Return);
        QCOMPARE(v->chinesetext->text().trimmed(), QStringLiteral("n. 梨"));
        QVERIFY(dictionaryOutdated(env.path(DictionaryFileName), session().CatalogInfo.Version));

        // Back again: the next opening offers generation, and zebra is found.
        put(book, bookBytes);
        env.dialogs.then([](QDialog *d) { click(d, QStringLiteral("Command1")); });
        action(w, QStringLiteral("menuToolDict"))->trigger();
        QCOMPARE(env.dialogs.seen, (QStringList{QStringLiteral("frmGenDict"), QStringLiteral("frmGenDict")}));
        QCOMPARE(env.messages.texts().size(), 1);
        QVERIFY(!dictionaryOutdated(env.path(DictionaryFileName), session().CatalogInfo.Version));
        type(v, QStringLiteral("searchtext"), QStringLiteral("zebra"));
        QTest::keyClick(v->searchtext, Qt::Key_Return);
        QCOMPARE(v->chinesetext->text().trimmed(), QStringLiteral("n. 斑马"));
    }

    // Lookups as the user types them: Enter looks up the exact 20-character
    // field; the box is emptied and keeps the focus.
    void lookups_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("view");
        QTest::addColumn<QStringList>("spoken");
        QTest::addColumn<QString>("notice");
        const QString notFound = QStringLiteral("对不起,本字典中没有找到这个单词!");
        const QString book1 = QStringLiteral("本词出自:基础英语");
        QTest::addRow("found") << QStringLiteral("apple")
                               << QStringList{QStringLiteral("apple"), QStringLiteral("['#pl]"),
                                              QStringLiteral("n. 苹果"), book1}
                               << QStringList{QStringLiteral("apple")} << QString();
        QTest::addRow("capitalised") << QStringLiteral("Apple")
                                     << QStringList{QStringLiteral("Apple"), QStringLiteral("['#pl]"),
                                                    QStringLiteral("苹果公司"), book1}
                                     << QStringList{QStringLiteral("Apple")} << QString();
        QTest::addRow("from the second book")
            << QStringLiteral("zebra")
            << QStringList{QStringLiteral("zebra"), QStringLiteral("['zebr#]"), QStringLiteral("n. 斑马"),
                           QStringLiteral("本词出自:高级词汇")}
            << QStringList{QStringLiteral("zebra")} << QString();
        QTest::addRow("no transcription: no brackets")
            << QStringLiteral("gnu") << QStringList{QStringLiteral("gnu"), QString(), QStringLiteral("n. 角马"), book1}
            << QStringList{QStringLiteral("gnu")} << QString();
        QTest::addRow("trailing blanks") << QStringLiteral("pear  ")
                                         << QStringList{QStringLiteral("pear"), QStringLiteral("[p##]"),
                                                        QStringLiteral("n. 梨"), book1}
                                         << QStringList{QStringLiteral("pear")} << QString();
        const QStringList apple{QStringLiteral("apple"), QStringLiteral("['#pl]"), QStringLiteral("n. 苹果"), book1};
        // Not there as typed: the word whatever its case, then the first
        // word that begins with it, and the view says what it shows.
        QTest::addRow("other case") << QStringLiteral("APPLE") << apple << QStringList{QStringLiteral("apple")}
                                    << QStringLiteral("未找到 APPLE，显示 apple");
        QTest::addRow("leading blank") << QStringLiteral(" apple") << apple << QStringList{QStringLiteral("apple")}
                                       << QStringLiteral("未找到  apple，显示 apple");
        QTest::addRow("completion") << QStringLiteral("Zeb")
                                    << QStringList{QStringLiteral("zebra"), QStringLiteral("['zebr#]"),
                                                   QStringLiteral("n. 斑马"), QStringLiteral("本词出自:高级词汇")}
                                    << QStringList{QStringLiteral("zebra")} << QStringLiteral("未找到 Zeb，显示 zebra");
        QTest::addRow("nothing like it") << QStringLiteral("applex")
                                         << QStringList{QString(), QString(), notFound, QString()} << QStringList{}
                                         << QString();
        QTest::addRow("empty") << QString() << QStringList{QString(), QString(), notFound, QString()} << QStringList{}
                               << QString();
        QTest::addRow("longer than 20") << QStringLiteral("bananabananabananabanana")
                                        << QStringList{QString(), QString(), notFound, QString()} << QStringList{}
                                        << QString();
    }
    void lookups()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, view);
        QFETCH(QStringList, spoken);
        QFETCH(QString, notice);
        TestEnvironment env;
        prepare(env);
        makeDictionary(env);
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        action(w, QStringLiteral("menuToolDict"))->trigger();
        conDict *v = w.conDict1;
        QCOMPARE(QApplication::focusWidget(), v->searchtext);
        // A found word first, so that a failure is seen to clear it.
        type(v, QStringLiteral("searchtext"), QStringLiteral("banana"));
        QTest::keyClick(v->searchtext, Qt::Key_Return);
        env.speech.spoken.clear();

        v->searchtext->setText(typed); // as typed: blanks and all
        QTest::keyClick(v->searchtext, Qt::Key_Return);
        QCOMPARE(shown(*v), view);
        QCOMPARE(v->noticetext->text(), notice);
        QCOMPARE(env.speech.spoken, spoken);
        QCOMPARE(v->Command1->isVisible(), !spoken.isEmpty());
        QCOMPARE(v->searchtext->text(), QString());
        QCOMPARE(QApplication::focusWidget(), v->searchtext);
        if (!spoken.isEmpty()) {
            click(v, QStringLiteral("Command1")); // 读词
            QCOMPARE(env.speech.spoken, spoken + spoken);
            QCOMPARE(QApplication::focusWidget(), v->searchtext);
        }
    }

    // Everything by keyboard: the box has the focus, Tab reaches 读词, Space
    // on it reads the word again; without a dictionary the focus is on
    // 生成字典..., and Space on it makes one.
    void keyboardOnly()
    {
        TestEnvironment env;
        prepare(env);
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        action(w, QStringLiteral("menuToolDict"))->trigger(); // generation cancelled
        conDict *v = w.conDict1;
        // The window manager gives the window back its activation when the
        // dialog closes; the offscreen platform has none.
        w.activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), v->gendict);
        env.dialogs.then([](QDialog *d) { QTest::keyClick(d, Qt::Key_Return); }); // Enter generates
        QTest::keyClick(v->gendict, Qt::Key_Space);
        QVERIFY(QFileInfo::exists(env.path(DictionaryFileName)));
        w.activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), v->searchtext);

        QTest::keyClicks(v->searchtext, QStringLiteral("pear"));
        QTest::keyClick(v->searchtext, Qt::Key_Return);
        QCOMPARE(tabChain(v->searchtext),
                 (QStringList{QStringLiteral("searchtext"), QStringLiteral("Command1"), QStringLiteral("regendict")}));
        v->searchtext->setFocus();
        QTest::keyClick(v->searchtext, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), v->Command1);
        QTest::keyClick(v->Command1, Qt::Key_Space);
        QCOMPARE(env.speech.spoken, (QStringList{QStringLiteral("pear"), QStringLiteral("pear")}));
        QCOMPARE(QApplication::focusWidget(), v->searchtext);
    }

    // The completion list: up to ten words that begin with what is typed,
    // letter case ignored; ↓ and Enter, or a click, look the chosen one up.
    void completions()
    {
        TestEnvironment env;
        prepare(env);
        makeDictionary(env);
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        action(w, QStringLiteral("menuToolDict"))->trigger();
        conDict *v = w.conDict1;
        QVERIFY(!v->wordlist->isVisible());
        type(v, QStringLiteral("searchtext"), QStringLiteral("AP"));
        QVERIFY(v->wordlist->isVisible());
        QCOMPARE(lines(v, QStringLiteral("wordlist")),
                 (QStringList{QStringLiteral("Apple"), QStringLiteral("apple"), QStringLiteral("apply"),
                              QStringLiteral("apricot")}));
        // Keyboard: ↓ into the list, ↓ to the second line, Enter.
        QTest::keyClick(v->searchtext, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), v->wordlist);
        QTest::keyClick(v->wordlist, Qt::Key_Down);
        QTest::keyClick(v->wordlist, Qt::Key_Return);
        QCOMPARE(shown(*v).at(2), QStringLiteral("n. 苹果"));
        QVERIFY(!v->wordlist->isVisible());
        QCOMPARE(v->searchtext->text(), QString());
        QCOMPARE(QApplication::focusWidget(), v->searchtext);

        // Typing in the list goes on in the box; a click chooses.
        type(v, QStringLiteral("searchtext"), QStringLiteral("a"));
        QTest::keyClick(v->searchtext, Qt::Key_Down);
        QTest::keyClicks(v->wordlist, QStringLiteral("pr"));
        QCOMPARE(v->searchtext->text(), QStringLiteral("apr"));
        QCOMPARE(lines(v, QStringLiteral("wordlist")), QStringList{QStringLiteral("apricot")});
        clickLine(v, QStringLiteral("wordlist"), 0);
        QCOMPARE(shown(*v).first(), QStringLiteral("apricot"));
        QCOMPARE(env.speech.spoken.last(), QStringLiteral("apricot"));

        // Enter on the typed text looks it up (here the first word that
        // begins with it, said under the box); Esc closes the list.
        type(v, QStringLiteral("searchtext"), QStringLiteral("appl"));
        QVERIFY(v->wordlist->isVisible());
        QTest::keyClick(v->searchtext, Qt::Key_Escape);
        QVERIFY(!v->wordlist->isVisible());
        QTest::keyClick(v->searchtext, Qt::Key_Return);
        QCOMPARE(shown(*v).at(2), QStringLiteral("n. 苹果"));
        QCOMPARE(v->noticetext->text(), QStringLiteral("未找到 appl，显示 apple"));
        type(v, QStringLiteral("searchtext"), QStringLiteral("q"));
        QVERIFY(!v->wordlist->isVisible());
    }

    // Chinese to English: typed Chinese (as an input method hands it over)
    // lists the words whose meaning holds it, from any book, best first;
    // ↓ and Enter look the chosen one up, Enter in the box the first.
    void chineseToEnglish()
    {
        TestEnvironment env;
        prepare(env);
        makeDictionary(env);
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        action(w, QStringLiteral("menuToolDict"))->trigger();
        conDict *v = w.conDict1;
        QVERIFY(!(v->searchtext->inputMethodHints() & Qt::ImhLatinOnly));
        auto commit = [v](const QString &text) {
            QInputMethodEvent e;
            e.setCommitString(text);
            QApplication::sendEvent(v->searchtext, &e);
        };
        commit(QStringLiteral("苹果"));
        QCOMPARE(v->searchtext->text(), QStringLiteral("苹果"));
        QVERIFY(v->wordlist->isVisible());
        QCOMPARE(lines(v, QStringLiteral("wordlist")),
                 (QStringList{QStringLiteral("apple  n. 苹果"), QStringLiteral("Apple  苹果公司")}));
        QVERIFY(v->wordlist->geometry().right() < v->width()); // long lines stay inside the view
        QTest::keyClick(v->searchtext, Qt::Key_Down);
        QTest::keyClick(v->wordlist, Qt::Key_Down);
        QTest::keyClick(v->wordlist, Qt::Key_Return);
        QCOMPARE(shown(*v), (QStringList{QStringLiteral("Apple"), QStringLiteral("['#pl]"), QStringLiteral("苹果公司"),
                                         QStringLiteral("本词出自:基础英语")}));
        QCOMPARE(env.speech.spoken.last(), QStringLiteral("Apple"));
        QCOMPARE(v->searchtext->text(), QString());
        QCOMPARE(QApplication::focusWidget(), v->searchtext);

        // A meaning only the second book gives; Enter takes the best match.
        commit(QStringLiteral("申请"));
        QCOMPARE(lines(v, QStringLiteral("wordlist")), QStringList{QStringLiteral("apply  v. 申请")});
        QTest::keyClick(v->searchtext, Qt::Key_Return);
        QCOMPARE(shown(*v).first(), QStringLiteral("apply"));
        QCOMPARE(v->noticetext->text(), QStringLiteral("按中文 申请 查到 apply"));

        // No meaning holds it: no list, and Enter says so.
        commit(QStringLiteral("葡萄"));
        QVERIFY(!v->wordlist->isVisible());
        QTest::keyClick(v->searchtext, Qt::Key_Return);
        QCOMPARE(shown(*v),
                 (QStringList{QString(), QString(), QStringLiteral("对不起,本字典中没有找到这个单词!"), QString()}));
        QCOMPARE(v->noticetext->text(), QString());
    }
};

QTEST_MAIN(tst_dictview)
#include "tst_dictview.moc"
