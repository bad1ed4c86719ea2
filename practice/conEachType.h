#pragma once

#include "kit/learninglog.h"
#include "kit/modecontrol.h"
#include "kit/runsummary.h"
#include "kit/uikit.h"
#include "typerun.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// Type-in practice and dictation: the meaning of each word is shown (or the
// word is spoken) and the student types the English word and presses Enter.
// Six runs share the control, told apart by the start method that began them.
class conEachType : public ModeControl
{
    Q_OBJECT
public:
    explicit conEachType(QWidget *parent = nullptr);

    // Each start method runs on the session's CurrentWords as the main window
    // prepared them.
    void InitData();           // section practice
    void InitListenData();     // section dictation
    void InitListenData1();    // section dictation test (words shuffled)
    void InitData1();          // section test (words shuffled)
    void InitTestData();       // range test (a random draw)
    void InitListenTestData(); // range dictation test (a random draw)
    void DisableData() override;

    const TypeRun &run() const { return m_run; }

    uikit::TitleLine title;
    QLabel *chinesetext;
    QLineEdit *inputenglish;
    QLabel *currwordtext; // "7/25": the word on show of the run's words
    // The last wrong answer, struck through under the box, until the next key,
    // the next word or a few seconds have passed.
    QLabel *wrongtext;
    uikit::PictureButton *Image2; // previous word
    uikit::PictureButton *Image3; // next word
    QPushButton *Command1;        // 课程
    QPushButton *Command2;        // 上节
    QPushButton *Command3;        // 下节
    QPushButton *Command4;        // 重读
    QPushButton *Command5;        // 暗示
    QPushButton *Command6;        // 再来
    QPushButton *Command7;        // 中文
    RunSummaryLine *summary;      // a test's result, after its last word

public slots:
    void Image2_Click();
    void Image3_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();

protected:
    int wordsNeeded() const override { return 1; }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void start(TypeRunKind kind);
    void ShowCurrentWord();
    void checkAnswer();
    // Asks whether to start another test; true when a new run began.
    bool AskRestart();
    // Starts the run of the same kind again on the current section loaded
    // afresh (shuffled where the run shuffles).
    void restartSection();
    void placeButtons();
    // A key of a control: works like a click while the run shows the control.
    void press(QWidget *control);
    void speakCurrent();
    void backToAnswer();
    void showWrongAttempt(const QString &attempt);

    // The learning record: one judgement per Enter with text.
    void judge(bool right);

    TypeRun m_run;
    AnswerStopwatch m_watch; // from the word shown
    bool m_hinted = false;   // a hint was given for the word on show
    RunTally m_tally;
    QTimer *m_wrongShown;
    // Composing text an input method has not committed yet.
    QString m_preedit;
};
