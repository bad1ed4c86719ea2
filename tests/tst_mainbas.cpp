/*
 * Checks the session helpers the main program starts with: resetting the session, loading the
 * catalogue and reporting once what failed, framing warnings, passing sound requests on, and
 * waiting whole seconds. Each test first builds a TestEnvironment. Its recorders for message boxes
 * and sounds, and its settable clock, are then read back to see what the call did. InitSession and
 * LoadCatalog write into the shared state returned by session(), which the tests inspect
 * afterwards.
 */
#include "kit/mainbas.h"
#include "tests/testsupport/testsupport.h"

#include <QtTest>

#include <optional>

class tst_mainbas : public QObject
{
    Q_OBJECT
private slots:
    // Every field is set to a non-default value first, so a reset that skipped a field would show
    // up. InitSession blanks the name, the book file and the whole test range, and sets the word
    // count to 25, but it keeps the section.
    void initSessionBlanksStudentAndRange()
    {
        TestEnvironment env;
        SessionState &s = session();
        s.CurrentStudent.Name = QStringLiteral("张三");
        s.CurrentStudent.BookFile = QStringLiteral("e01.lib");
        s.CurrentStudent.Section = 4;
        s.CurrentTestRange.BookFile = QStringLiteral("e02.lib");
        s.CurrentTestRange.FromSection = 2;
        s.CurrentTestRange.ToSection = 3;
        InitSession();
        QVERIFY(!s.studentLoaded());
        // After the reset the name reads as 20 spaces, not as an empty string, so it is a text
        // padded to a fixed width.
        QCOMPARE(s.CurrentStudent.Name.text(), QString(20, QLatin1Char(' ')));
        QVERIFY(s.CurrentStudent.BookFile.isBlank());
        QCOMPARE(s.CurrentStudent.Section, 4); // left as it was
        QVERIFY(s.CurrentTestRange.BookFile.isBlank());
        QCOMPARE(s.CurrentTestRange.FromSection, 0);
        QCOMPARE(s.CurrentTestRange.ToSection, 0);
        QCOMPARE(s.CurrentWordCount, qint16(25));
    }

    // What LoadCatalog could not do at start-up is told once, in a box.
    void startUpReportsWhatTheCatalogueLoadCouldNotDo_data()
    {
        // The setup value picks the failure arranged before loading: none, unreadable, readonly,
        // or well for no failure.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message"); // empty: no box
        // clang-format off
        QTest::addRow("no catalogue") << "none" << "";
        QTest::addRow("unreadable catalogue") << "unreadable"
                                              << "无法读取词库目录文件 e00.lib：没有读取该文件的权限。";
        QTest::addRow("read-only folder without e99.lib")
            << "readonly"
            << "无法创建自定义疑难词库文件 e99.lib：没有写入所在文件夹的权限。";
        QTest::addRow("all well") << "well" << "";
        // clang-format on
    }
    void startUpReportsWhatTheCatalogueLoadCouldNotDo()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        TestEnvironment env;
        // Every case except "none" writes a catalogue that lists one book. "unreadable" then locks
        // that file, and "readonly" locks the whole folder.
        if (setup != QLatin1String("none"))
            writeCatalog(env.path("e00.lib"), {{QStringLiteral("一"), QStringLiteral("e01.lib"), 3}}, 1);
        FileError error;
        bool loaded = false;
        {
            // The permission guard and the lock live only inside this block, so they end before
            // the report and the checks below run.
            PermissionsEnforced asUser;
            std::optional<ReadOnlyPath> locked;
            if (setup == QLatin1String("unreadable"))
                locked.emplace(env.path("e00.lib"), true);
            else if (setup == QLatin1String("readonly"))
                locked.emplace(env.folder());
            // LoadCatalog fills error rather than showing anything. Only "well" returns true;
            // "readonly" returns false even though its books still load.
            loaded = LoadCatalog(&error);
        }
        QCOMPARE(loaded, setup == QLatin1String("well"));
        ReportCatalogError(error);
        // ReportCatalogError shows at most one box, with the same two-blank framing that
        // ShowWarning gives. When nothing failed it shows none.
        QCOMPARE(env.messages.texts(), message.isEmpty() ? QStringList() : QStringList{"  " + message + "  "});
        if (setup == QLatin1String("readonly")) {
            // The books are there all the same, the custom library empty.
            QCOMPARE(session().Books.size(), 2);
            // The custom library e99.lib comes second in Books, after the one catalogue book, and
            // it counts zero words.
            QCOMPARE(session().Books[1].FileName.rtrimmed(), QStringLiteral("e99.lib"));
            QCOMPARE(session().Books[1].WordCount, 0);
        }
    }

    void showWarningFramesTextWithTwoBlanks()
    {
        TestEnvironment env;
        ShowWarning(QStringLiteral("x"));
        QCOMPARE(env.messages.shown().size(), 1);
        const MessageBoxRequest &r = env.messages.shown().first();
        QCOMPARE(r.text, QStringLiteral("  x  "));
        QCOMPARE(r.title, QStringLiteral("警告信息"));
        QCOMPARE(r.icon, MessageBoxRequest::Icon::Information);
        QVERIFY(!r.yesNo);
    }

    void playSoundFilePassesPathAndFlags()
    {
        TestEnvironment env;
        // Both the file name and the number are recorded as given, in the order of the calls.
        PlaySoundFile(QStringLiteral("s00.lib"), 1);
        PlaySoundFile(QStringLiteral("sclose.lib"), 0);
        QCOMPARE(env.sound.played.size(), 2);
        QCOMPARE(env.sound.played[0], qMakePair(QStringLiteral("s00.lib"), 1));
        QCOMPARE(env.sound.played[1], qMakePair(QStringLiteral("sclose.lib"), 0));
    }

    void waitSeconds_data()
    {
        // endSecond is the clock's seconds field after the wait. For example, 58.2 s plus three
        // changes passes 59 and 0 and ends at 1.
        QTest::addColumn<qint64>("startMs");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("endSecond");
        QTest::addRow("one second from 10.0") << qint64(10000) << 1 << 11;
        QTest::addRow("one second from 59.5 turns the minute") << qint64(59500) << 1 << 0;
        QTest::addRow("three seconds from 58.2") << qint64(58200) << 3 << 1;
        QTest::addRow("zero returns at once") << qint64(30000) << 0 << 30;
    }
    void waitSeconds()
    {
        QFETCH(qint64, startMs);
        QFETCH(int, n);
        QFETCH(int, endSecond);
        TestEnvironment env;
        // msOfDay sets the clock's time of day in milliseconds, so 10000 is second 10.
        env.clock.msOfDay = startMs;
        WaitSeconds(n);
        // WaitSeconds counts changes of the seconds field, not elapsed time. From 59.5 s the first
        // change comes half a second later, at 0.
        QCOMPARE(env.clock.secondsField(), endSecond);
        // It sleeps until each change of the seconds field instead of spinning.
        QCOMPARE(env.clock.pauses, n);
    }
};

QTEST_MAIN(tst_mainbas)
#include "tst_mainbas.moc"
