// Tests that break the rules of the test environment on purpose, one rule
// each. tst_testsupport runs them one at a time and expects each to fail,
// saying why; "keepsToTheScript" is the control and must pass.
#include "kit/mainbas.h"
#include "kit/uikit.h"
#include "tests/testsupport/testsupport.h"

#include <QDialog>
#include <QtTest>

class selfcheck : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { verifyNoWindowLeftOpen(); }

    void keepsToTheScript()
    {
        TestEnvironment env;
        env.messages.answer(true);
        QVERIFY(AskQuestion(QStringLiteral("测试询问"), QStringLiteral("继续?")));
        ShowWarning(QStringLiteral("注意"));
        QCOMPARE(env.messages.texts(), (QStringList{QStringLiteral("继续?"), QStringLiteral("  注意  ")}));
        env.dialogs.then([](QDialog *d) { d->accept(); });
        QDialog dialog;
        QCOMPARE(uikit::showModal(&dialog), int(QDialog::Accepted));
    }

    void unexpectedMessageBox()
    {
        TestEnvironment env;
        ShowWarning(QStringLiteral("没有人料到的警告"));
    }

    void questionWithoutAnswer()
    {
        TestEnvironment env;
        QVERIFY(!AskQuestion(QStringLiteral("测试询问"), QStringLiteral("没有准备回答的问题")));
        QCOMPARE(env.messages.shown().size(), 1);
    }

    void answerNeverUsed()
    {
        TestEnvironment env;
        env.messages.answer(true);
    }

    void dialogActionNeverUsed()
    {
        TestEnvironment env;
        env.dialogs.then([](QDialog *d) { d->accept(); });
    }

    void windowLeftOpen()
    {
        auto *left = new QWidget;
        left->setObjectName(QStringLiteral("leftOpen"));
        left->setAttribute(Qt::WA_DeleteOnClose);
        left->show();
    }
};

QTEST_MAIN(selfcheck)
#include "selfcheck.moc"
