/*
 * Tests the About box and the opening of help. It covers the version caption built from a version
 * string, the box's fixed look, its layout under the shipped skin, its links and its Back button.
 * It also checks that help opens through the faked desktop, with a warning box when that fails.
 * Tests that show the box inside a TestEnvironment have link opens and message boxes recorded
 * instead of reaching the system. cleanup() fails any test that leaves a window open.
 */
#include "dialogs/frmAbout.h"
#include "kit/help.h"
#include "tests/testsupport/testsupport.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>

class tst_about : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { verifyNoWindowLeftOpen(); }

    void versionText_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("text");
        // The caption joins the major number with the minor and revision digits, written without
        // leading zeros. For example, 3.05.007 gives 3, then 5 and 7, so V3.57; a missing revision
        // counts as 0, so 4.2 gives V4.20.
        QTest::addRow("2.0.0") << "2.0.0" << QStringLiteral("稳拿下晓英堂V2.00");
        QTest::addRow("minor and revision run together") << "2.1.3" << QStringLiteral("稳拿下晓英堂V2.13");
        QTest::addRow("no leading zeros") << "3.05.007" << QStringLiteral("稳拿下晓英堂V3.57");
        QTest::addRow("missing revision counts as 0") << "4.2" << QStringLiteral("稳拿下晓英堂V4.20");
    }
    void versionText()
    {
        QFETCH(QString, version);
        QFETCH(QString, text);
        QCOMPARE(AboutVersionText(version), text);
    }

    void dialogShowsProductLinksAndNotice()
    {
        TestEnvironment env;
        // The skin must be in place before the box is built, since nothingIsCutOff finds the style
        // sheet already set straight after construction.
        installShippedSkin(env);
        frmAbout about;
        about.show();
        QCOMPARE(about.windowTitle(), QStringLiteral("版权信息"));
        QVERIFY(about.isModal());
        // Equal minimum and maximum sizes mean the box cannot be resized.
        QCOMPARE(about.minimumSize(), about.maximumSize());
        QVERIFY(!(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(about.Label1->text(), QStringLiteral("稳拿下晓英堂V2.00"));
        QCOMPARE(about.Label1->palette().color(QPalette::WindowText), QColor(192, 0, 0));
        QCOMPARE(about.Label2->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QVERIFY(about.Label2->font().underline());
        QCOMPARE(about.Label2->text(), QStringLiteral("www.quillbay.cn"));
        QCOMPARE(about.Label3->text(), frmAbout::SupportMail);
        QVERIFY(!about.Label4->text().isEmpty());
        QCOMPARE(about.Command1->text(), QStringLiteral("返回"));
        // The About picture is built into the program.
        auto *picture = qobject_cast<QLabel *>(about.Picture1);
        QVERIFY(picture);
        QVERIFY(!picture->pixmap().isNull());
        QCOMPARE(picture->pixmap().size(), about.Picture1->size());
    }

    void nothingIsCutOff()
    {
        // With the skin the program ships, whose padding and fonts count.
        TestEnvironment env;
        installShippedSkin(env);
        frmAbout about;
        QVERIFY(!about.styleSheet().isEmpty());
        about.show();
        // The geometry is only final once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const QRect inner = about.rect();
        QVERIFY(inner.contains(about.Picture1->geometry()));
        QVERIFY(inner.contains(about.Command1->geometry()));
        QVERIFY(!about.Picture1->geometry().intersects(about.Command1->geometry()));
        QRect previous;
        // Label geometry is in Picture1's coordinates, so each label must lie on the picture.
        // previous starts as a null rect, which intersects nothing, so the first label passes the
        // overlap check.
        for (QLabel *label : {about.Label1, about.Label2, about.Label3, about.Label4}) {
            QVERIFY2(about.Picture1->rect().contains(label->geometry()), qPrintable(label->objectName()));
            // The label must be at least as wide as its text needs, or the text is clipped.
            QVERIFY(label->width() >= label->sizeHint().width());
            QVERIFY2(!label->geometry().intersects(previous), qPrintable(label->objectName()));
            previous = label->geometry();
        }
        // QB_SCREENSHOT_DIR=<folder> keeps a picture of the box for a look by eye.
        if (const QString dir = qEnvironmentVariable("QB_SCREENSHOT_DIR"); !dir.isEmpty())
            QVERIFY(about.grab().save(QDir(dir).filePath(QStringLiteral("about.png"))));
        about.close();
    }

    void linksOpenThroughTheDesktop()
    {
        TestEnvironment env;
        frmAbout about;
        about.show();
        // The clicks land on the label widgets themselves; the environment's desktop opener
        // records the URLs and reports success.
        QTest::mouseClick(about.Label2, Qt::LeftButton);
        QTest::mouseClick(about.Label3, Qt::LeftButton);
        QTest::mouseClick(about.Label1, Qt::LeftButton); // not a link
        // Only the two links open anything, in click order: the home page, then a mailto: address.
        QCOMPARE(env.desktop.opened.size(), 2);
        QCOMPARE(env.desktop.opened[0], QUrl(frmAbout::HomePage));
        QCOMPARE(env.desktop.opened[0].scheme(), QStringLiteral("https"));
        QCOMPARE(env.desktop.opened[1], QUrl(QStringLiteral("mailto:") + frmAbout::SupportMail));
        // Opening a link leaves the box open.
        QVERIFY(about.isVisible());
        about.close();
    }

    void backButtonClosesTheModalBox()
    {
        // There is no TestEnvironment here, so no modal hook drives the box. The zero-time timer
        // fires inside ShowAbout's modal loop and clicks Back on the active modal widget.
        QWidget owner;
        owner.show();
        bool clicked = false;
        QTimer::singleShot(0, this, [&clicked] {
            auto *box = qobject_cast<frmAbout *>(QApplication::activeModalWidget());
            if (box) {
                QTest::mouseClick(box->Command1, Qt::LeftButton);
                clicked = true;
            }
        });
        ShowAbout(&owner); // returns only when the box has closed
        QVERIFY(clicked);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void helpOpensTheHelpFileOfTheProgramFolder()
    {
        TestEnvironment env;
        QFile file(env.path(QStringLiteral("quillbay.chm")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only the four marker bytes are written; the test checks the open request, not the file's
        // contents.
        file.write("ITSF");
        file.close();
        OpenHelp();
        QCOMPARE(env.desktop.opened, QList<QUrl>{QUrl::fromLocalFile(env.path(QStringLiteral("quillbay.chm")))});
        // shown() both checks and marks as expected, so an unwanted box fails here rather than in
        // the environment.
        QVERIFY(env.messages.shown().isEmpty());
    }

    void helpThatCannotOpenIsReported_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<bool>("desktopSucceeds");
        QTest::addColumn<int>("opened");
        QTest::addColumn<QString>("warning");
        // With the file missing, nothing is handed to the desktop. With no viewer, one open is
        // tried and the desktop reports failure. Either way one warning box follows.
        QTest::addRow("missing file") << false << true << 0 << QStringLiteral("找不到帮助文件");
        QTest::addRow("no viewer") << true << false << 1 << QStringLiteral("无法打开帮助文件");
    }
    void helpThatCannotOpenIsReported()
    {
        QFETCH(bool, fileExists);
        QFETCH(bool, desktopSucceeds);
        QFETCH(int, opened);
        QFETCH(QString, warning);
        TestEnvironment env;
        env.desktop.succeeds = desktopSucceeds;
        if (fileExists)
            QVERIFY(
                QFile::copy(QStringLiteral(QB_STAGE_DIR "/quillbay.chm"), env.path(QStringLiteral("quillbay.chm"))));
        OpenHelp();
        QCOMPARE(env.desktop.opened.size(), opened);
        // Reading shown() marks the warning as expected, so the environment does not report it
        // again.
        QCOMPARE(env.messages.shown().size(), 1);
        QCOMPARE(env.messages.shown()[0].title, QStringLiteral("警告信息"));
        QVERIFY(env.messages.shown()[0].text.startsWith(QStringLiteral("  ") + warning));
        QVERIFY(!env.messages.shown()[0].yesNo);
    }

    void stagedHelpFileHoldsEveryPage()
    {
        QFile chm(QStringLiteral(QB_STAGE_DIR "/quillbay.chm"));
        QVERIFY(chm.open(QIODevice::ReadOnly));
        const QByteArray bytes = chm.readAll();
        // The file must start with the four-byte ITSF marker, and each page name must then appear
        // somewhere in its bytes.
        QVERIFY(bytes.startsWith("ITSF")); // a compiled HTML help file
        for (const char *page :
             {"/index.html", "/register.html", "/course.html", "/study.html", "/unittest.html", "/rangetest.html",
              "/games.html", "/customlib.html", "/dictionary.html", "/toc.hhc", "/index.hhk"})
            QVERIFY2(bytes.contains(page), page);
    }

private:
    static void installShippedSkin(const TestEnvironment &env)
    {
        // Copies the staged skin to qbsk.lib in the environment's folder, which is where the
        // environment points the program's skin file.
        QVERIFY(QFile::copy(QStringLiteral(QB_STAGE_DIR "/qbsk.lib"), env.path(QStringLiteral("qbsk.lib"))));
    }
};

QTEST_MAIN(tst_about)
#include "tst_about.moc"
