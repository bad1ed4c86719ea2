#include "tests/testsupport/faults.h"
#include "tests/testsupport/testsupport.h"

#include "data/library.h"
#include "data/session.h"
#include "study/frmExportList.h"
#include "study/frmImportList.h"
#include "study/frmPrintSheet.h"
#include "study/wordsource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTableWidget>
#include <QtTest>

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A program folder: a catalogue (variant 3) of one book of `words` words,
// e01.lib "测试书", loaded into the session.
void makeFolder(TestEnvironment &env, int words)
{
    writeCatalog(env.path("e00.lib"), {{QStringLiteral("测试书"), QStringLiteral("e01.lib"), words}}, 3);
    QVector<WordRecord> list;
    for (int i = 1; i <= words; ++i)
        list << word(QStringLiteral("word%1").arg(i), QStringLiteral("w3:d"), QStringLiteral("意思%1").arg(i));
    writeLibrary(env.path("e01.lib"), QStringLiteral("测试书"), list, 3);
    QVERIFY(LoadCatalog());
}

QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : folderEntries(folder))
        files.insert(name, fileBytes(QDir(folder).filePath(name)));
    return files;
}

// A teacher's GBK CSV of 60 lines: a header, then words, two of them that
// cannot be kept (a repeat on line 5, no meaning on line 9).
QByteArray teachersList()
{
    QString text = QStringLiteral("单词,音标,释义\r\n");
    for (int i = 1; i <= 60; ++i) {
        if (i == 4)
            text += QStringLiteral("word1,,又一个\r\n");
        else if (i == 8)
            text += QStringLiteral("empty,,\r\n");
        else
            text += QStringLiteral("word%1,/wɜːd/,\"意思%1, 解释\"\r\n").arg(i);
    }
    QStringEncoder gbk("GB18030");
    return gbk.encode(text);
}

// Rows of dark pixels met going down the column x of image from y0 to y1.
int darkRuns(const QImage &image, int x, int y0, int y1)
{
    int runs = 0;
    bool inRun = false;
    for (int y = y0; y < y1; ++y) {
        const bool dark = qGray(image.pixel(x, y)) < 160;
        if (dark && !inRun)
            ++runs;
        inRun = dark;
    }
    return runs;
}

bool inkIn(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                return true;
    return false;
}

} // namespace

class tst_wordlists : public QObject
{
    Q_OBJECT

private slots:
    // The window shows what the file would give, line by line; the title is
    // checked as typed; 导入 adds the book, which every book list then shows,
    // and reports what was added and skipped.
    void importWindowPreviewsAndAdds()
    {
        TestEnvironment env;
        makeFolder(env, 30);
        writeBytes(env.path("week.csv"), teachersList());
        frmImportList dialog(env.folder());
        dialog.openFile(env.path("week.csv"));
        QCOMPARE(dialog.summaryLabel->text(),
                 QStringLiteral("编码 GBK/GB18030，分隔符 逗号，第一行是列名，共 60 行：将加入 58 词，跳过 2 行"
                                "（下表是前 50 行）。"));
        QCOMPARE(dialog.previewTable->rowCount(), 50);
        QCOMPARE(dialog.previewTable->item(0, 1)->text(), QStringLiteral("word1"));
        QCOMPARE(dialog.previewTable->item(0, 2)->text(), QStringLiteral("/wɜːd/"));
        QCOMPARE(dialog.previewTable->item(0, 3)->text(), QStringLiteral("意思1, 解释"));
        QCOMPARE(dialog.previewTable->item(0, 4)->text(), QStringLiteral("将加入"));
        QCOMPARE(dialog.previewTable->item(3, 0)->text(), QStringLiteral("5"));
        QCOMPARE(dialog.previewTable->item(3, 4)->text(), QStringLiteral("跳过：“word1”与第 2 行重复"));
        QVERIFY(dialog.previewTable->item(7, 4)->text().startsWith(QStringLiteral("跳过：“empty”")));

        // The title: the file's name at first, checked as typed.
        QCOMPARE(dialog.titleBox->text(), QStringLiteral("week"));
        dialog.titleBox->setText(QString(20, QChar(0x8BCD)));
        QVERIFY(dialog.importButton->isEnabled());
        QTest::keyClicks(dialog.titleBox, QStringLiteral("s"));
        QCOMPARE(dialog.titleProblemLabel->text(),
                 QStringLiteral("书名有 41 个字节，最多 40 个字节（一个汉字两个字节）"));
        QVERIFY(!dialog.importButton->isEnabled());
        QTest::keyClick(dialog.titleBox, Qt::Key_Backspace);
        QCOMPARE(dialog.titleProblemLabel->text(), QString());
        QVERIFY(dialog.importButton->isEnabled());

        QTest::mouseClick(dialog.importButton, Qt::LeftButton);
        QVERIFY(dialog.Success);
        QVERIFY(env.messages.shown().isEmpty());
        QVERIFY(!dialog.reportBox->isHidden());
        const QString report = dialog.reportBox->toPlainText();
        QVERIFY2(
            report.startsWith(
                QStringLiteral("已加入《%1》（e02.lib）：58 词，跳过 2 行。\n第 5 行：“word1”与第 2 行重复\n第 9 行：")
                    .arg(QString(20, QChar(0x8BCD)))),
            qPrintable(report));
        QVERIFY(!dialog.importButton->isEnabled()); // once
        // Every book list shows the new book at once.
        QCOMPARE(session().Books.size(), 3);
        QCOMPARE(session().Books[1].FileName.trimmed(), QStringLiteral("e02.lib"));
        QCOMPARE(session().Books[1].WordCount, 58);
        WordSourcePicker picker;
        QCOMPARE(picker.sourceBox->itemText(1), QString(20, QChar(0x8BCD)));
        LibraryFile book;
        QVERIFY(readLibraryFile(env.path("e02.lib"), &book));
        QCOMPARE(UnscrambleWord(book.words[0], 3), word("word1", "w3:d", "意思1，解释"));
    }

    // A chosen encoding rereads the file; one that cannot read it says which
    // line, and nothing can be imported.
    void importWindowEncodingCanBeChanged()
    {
        TestEnvironment env;
        makeFolder(env, 5);
        writeBytes(env.path("week.csv"), teachersList());
        frmImportList dialog(env.folder());
        dialog.openFile(env.path("week.csv"));
        dialog.encodingBox->setCurrentIndex(dialog.encodingBox->findText(QStringLiteral("UTF-8")));
        QCOMPARE(dialog.summaryLabel->text(), QStringLiteral("不能导入：第 1 行不是有效的 UTF-8 文本，请换一种编码。"));
        QVERIFY(!dialog.importButton->isEnabled());
        dialog.encodingBox->setCurrentIndex(dialog.encodingBox->findText(QStringLiteral("GBK/GB18030")));
        QVERIFY(dialog.importButton->isEnabled());
        QCOMPARE(dialog.preview().added(), 58);
        QCOMPARE(dialog.preview().words.first().Phonetic.rtrimmed(), QStringLiteral("w3:d"));

        // A column left out, and the header line taken as a word.
        dialog.columnBoxes[1]->setCurrentIndex(dialog.columnBoxes[1]->findText(QStringLiteral("不用")));
        QVERIFY(dialog.preview().words.first().Phonetic.isBlank());
        dialog.headerBox->setChecked(false);
        QCOMPARE(dialog.previewTable->item(0, 1)->text(), QStringLiteral("单词"));
        QCOMPARE(dialog.preview().added(), 59);
    }

    // A binary file is refused in the window too, with nothing written.
    void importWindowRefusesABinaryFile()
    {
        TestEnvironment env;
        makeFolder(env, 5);
        QByteArray binary(4096, '\0');
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char((i * 131 + 7) & 0xFF);
        writeBytes(env.path("photo.txt"), binary);
        const QMap<QString, QByteArray> before = snapshot(env.folder());
        frmImportList dialog(env.folder());
        dialog.openFile(env.path("photo.txt"));
        QVERIFY2(dialog.summaryLabel->text().startsWith(QStringLiteral("不能导入：这不是文本文件")),
                 qPrintable(dialog.summaryLabel->text()));
        QCOMPARE(dialog.previewTable->rowCount(), 0);
        QVERIFY(!dialog.importButton->isEnabled());
        QCOMPARE(snapshot(env.folder()), before);
    }

    // A full disk at 导入: the window says why, the folder is as it was,
    // and the import may be tried again.
    void importWindowOnAFullDisk()
    {
        TestEnvironment env;
        makeFolder(env, 5);
        writeBytes(env.path("list.txt"), QStringLiteral("apple  苹果\npear  梨\n").toUtf8());
        frmImportList dialog(env.folder());
        dialog.openFile(env.path("list.txt"));
        const QMap<QString, QByteArray> before = snapshot(env.folder());
        {
            FileSizeLimit full(0);
            QTest::mouseClick(dialog.importButton, Qt::LeftButton);
        }
        QCOMPARE(env.messages.texts(),
                 QStringList{
                     QStringLiteral("  无法创建新书 e02.lib：磁盘空间不足。没有导入任何词，原来的文件没有改动。  ")});
        QVERIFY(!dialog.Success);
        QCOMPARE(snapshot(env.folder()), before);
        QVERIFY(dialog.importButton->isEnabled());
    }

    // 导出词表 writes the chosen sections; what it writes reads back.
    void exportWindowWritesTheChosenSections()
    {
        TestEnvironment env;
        makeFolder(env, 60);
        frmExportList dialog;
        dialog.source->sourceBox->setCurrentIndex(0);
        QCOMPARE(dialog.source->toBox->maximum(), 3);
        dialog.source->toBox->setValue(3);
        dialog.source->fromBox->setValue(2);
        QVERIFY(dialog.exportTo(env.path("out.csv")));
        const QByteArray csv = fileBytes(env.path("out.csv"));
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"
                               "english,phonetic,chinese\r\nword26,w3:d,意思26\r\n"));
        QCOMPARE(csv.count('\n'), 1 + 35);
        QCOMPARE(dialog.resultLabel->text(),
                 QStringLiteral("已导出 测试书 第 2–3 节，35 词：%1").arg(env.path("out.csv")));

        dialog.cardsButton->setChecked(true);
        dialog.source->fromBox->setValue(3);
        QVERIFY(dialog.exportTo(env.path("cards.txt")));
        QVERIFY(
            fileBytes(env.path("cards.txt")).startsWith(QStringLiteral("word51\t意思51\nword52\t意思52\n").toUtf8()));
        QVERIFY(env.messages.shown().isEmpty());
    }

    // The sheet as a PDF, rasterised: the question pages then as many
    // answer pages, 25 ruled rows on a full page, nothing in the bottom margin.
    void dictationSheetAsPdf_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("shuffled");
        QTest::addRow("看中文写英文") << false << false;
        QTest::addRow("看英文写中文, shuffled") << true << true;
    }
    void dictationSheetAsPdf()
    {
        QFETCH(bool, english);
        QFETCH(bool, shuffled);
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (pdftoppm.isEmpty())
            QSKIP("pdftoppm (poppler-utils, installed by scripts/setup.sh) is missing");
        TestEnvironment env;
        makeFolder(env, 30);
        frmPrintSheet dialog;
        dialog.source->sourceBox->setCurrentIndex(0);
        dialog.source->toBox->setValue(2);
        dialog.nameBox->setText(QStringLiteral("小明"));
        dialog.englishButton->setChecked(english);
        dialog.shuffleBox->setChecked(shuffled);
        // The words of sections 1 and 2, in their order or shuffled.
        DictationSheet sheet;
        QString error;
        QVERIFY(dialog.sheet(&sheet, &error));
        QStringList order, inBook;
        for (const WordRecord &w : sheet.words)
            order << w.English.trimmed();
        for (int i = 1; i <= 30; ++i)
            inBook << QStringLiteral("word%1").arg(i);
        QCOMPARE(order == inBook, !shuffled);
        order.sort();
        inBook.sort();
        QCOMPARE(order, inBook);
        QCOMPARE(sheet.title, QStringLiteral("测试书 第 1–2 节"));
        QVERIFY(dialog.savePdf(env.path("sheet.pdf")));
        // QB_SCREENSHOT_DIR=folder keeps the sheet and its pages to look at.
        const QString keep = qEnvironmentVariable("QB_SCREENSHOT_DIR");
        QVERIFY(env.messages.shown().isEmpty());
        QVERIFY(fileBytes(env.path("sheet.pdf")).startsWith("%PDF"));

        QProcess p;
        p.start(pdftoppm, {"-r", "100", "-png", env.path("sheet.pdf"), env.path("page")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QStringList pages = QDir(env.folder()).entryList({"page-*.png"}, QDir::Files, QDir::Name);
        if (!keep.isEmpty()) {
            QDir().mkpath(keep);
            const QString prefix = english ? QStringLiteral("sheet-english") : QStringLiteral("sheet-chinese");
            QFile::copy(env.path("sheet.pdf"), QDir(keep).filePath(prefix + QStringLiteral(".pdf")));
            for (const QString &name : pages)
                QFile::copy(env.path(name), QDir(keep).filePath(prefix + QLatin1Char('-') + name));
        }
        QCOMPARE(pages.size(), 4); // 25 + 5 questions, then their answers
        const qreal mm = 100 / 25.4;
        QList<QImage> images;
        for (const QString &name : pages) {
            QImage image(env.path(name));
            QVERIFY(!image.isNull());
            // A4 (pdftoppm rounds a part pixel up).
            QVERIFY(qAbs(image.width() - 210 * mm) <= 1 && qAbs(image.height() - 297 * mm) <= 1);
            // The bottom margin stays white: no row runs off the page.
            QVERIFY2(!inkIn(image, QRect(0, int(285 * mm), image.width(), image.height() - int(285 * mm))),
                     qPrintable(name));
            images << image;
        }
        // The blanks for the answers, down a line through the ruled part.
        const int x = int(170 * mm), top = int(40 * mm), bottom = images[0].height();
        QCOMPARE(darkRuns(images[0], x, top, bottom), 25);
        QCOMPARE(darkRuns(images[1], x, top, bottom), 5);
        // The answer pages have no blanks to fill.
        QCOMPARE(darkRuns(images[2], x, top, bottom), 0);
    }
};

QTEST_MAIN(tst_wordlists)
#include "tst_wordlists.moc"
