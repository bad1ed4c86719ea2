// The test environment itself: a test that breaks its script fails, with
// the reason, and every hook is put back when the environment ends.
#include "data/random.h"
#include "kit/help.h"
#include "kit/mainbas.h"
#include "kit/uikit.h"
#include "tests/testsupport/testsupport.h"

#include <QDialog>
#include <QProcess>
#include <QtTest>

class tst_testsupport : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { verifyNoWindowLeftOpen(); }

    // Each rule broken in a test of its own (tests/selfcheck): the test
    // that broke it fails and says why; a test that keeps to its script
    // passes.
    void aTestThatBreaksTheScriptFails_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("reason"); // empty: the test passes
        QTest::addRow("kept to the script") << "keepsToTheScript" << QString();
        QTest::addRow("message box nobody looked at")
            << "unexpectedMessageBox"
            << QStringLiteral("a message box nobody expected: 警告信息「  没有人料到的警告  」");
        QTest::addRow("question with no answer")
            << "questionWithoutAnswer" << QStringLiteral("a question with no answer scripted:「没有准备回答的问题」");
        QTest::addRow("answer never used") << "answerNeverUsed" << QStringLiteral("1 scripted answer(s) never used");
        QTest::addRow("dialog action never used")
            << "dialogActionNeverUsed" << QStringLiteral("1 dialog action(s) never used");
        QTest::addRow("window left open")
            << "windowLeftOpen" << QStringLiteral("windows left open: leftOpen (QWidget)");
    }
    void aTestThatBreaksTheScriptFails()
    {
        QFETCH(QString, function);
        QFETCH(QString, reason);
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral(QB_SELFCHECK), {function});
        QVERIFY(run.waitForFinished(60000));
        const QString out = QString::fromUtf8(run.readAll());
        QVERIFY2(run.exitStatus() == QProcess::NormalExit, qPrintable(out));
        if (reason.isEmpty()) {
            QVERIFY2(run.exitCode() == 0, qPrintable(out));
            QVERIFY2(out.contains(QStringLiteral("PASS   : selfcheck::%1()").arg(function)), qPrintable(out));
        } else {
            QVERIFY2(run.exitCode() != 0, qPrintable(out));
            QVERIFY2(out.contains(QStringLiteral("FAIL!  : selfcheck::%1()").arg(function)), qPrintable(out));
            QVERIFY2(out.contains(reason), qPrintable(out));
        }
    }

    // The checks the environment makes, seen directly.
    void problemsAreListedAndLookingClearsThem()
    {
        TestEnvironment env;
        ShowWarning(QStringLiteral("一"));
        ShowError(QStringLiteral("二"));
        QCOMPARE(env.problems().size(), 2);
        QCOMPARE(env.messages.texts().size(), 2); // looked at
        QVERIFY(env.problems().isEmpty());
        ShowWarning(QStringLiteral("三"));
        QCOMPARE(env.problems().size(), 1);
        env.messages.clear();
        QVERIFY(env.problems().isEmpty());
    }

    // Whatever a test changes, the next one starts from nothing.
    void everyHookIsPutBack()
    {
        const Services before = services();
        {
            TestEnvironment env;
            session().Folders = DataFolders::portable(QStringLiteral("elsewhere"));
            session().CurrentStudent.Name = QStringLiteral("留下的学员");
            setRandomSource([] { return 0.5; });
            QVERIFY(OpenDesktopUrl(QUrl(QStringLiteral("https://example.org/"))));
            QCOMPARE(env.desktop.opened.size(), 1);
            QCOMPARE(services().messages, &env.messages);
        }
        QCOMPARE(services().messages, before.messages);
        QCOMPARE(services().sound, before.sound);
        QCOMPARE(services().speech, before.speech);
        QCOMPARE(services().clock, before.clock);
        QVERIFY(session().Folders.shipped.isEmpty() && session().Folders.user.isEmpty());
        QVERIFY(!session().studentLoaded());
        // The random source is the generator again: not every draw is 0.5.
        bool varied = false;
        for (int i = 0; i < 20 && !varied; ++i)
            varied = nextRandom() != 0.5;
        QVERIFY(varied);
        // No hook left: a dialog shown now runs its own loop.
        QDialog dialog;
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(7); });
        QCOMPARE(uikit::showModal(&dialog), 7);
    }
};

QTEST_MAIN(tst_testsupport)
#include "tst_testsupport.moc"
