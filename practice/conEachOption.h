#pragma once

#include "choicerun.h"
#include "kit/learninglog.h"
#include "kit/modecontrol.h"
#include "kit/runsummary.h"
#include "kit/uikit.h"

class QCheckBox;
class QLabel;
class QPushButton;

// The multiple-choice mode: one prepared question at a time, its prompt shown
// (or, listening, spoken) with four options. A right choice moves on; a wrong
// one marks the chosen and the right option and plays the right option's
// sound. Keys 1 to 4 choose an option.
class conEachOption : public ModeControl
{
    Q_OBJECT
public:
    explicit conEachOption(QWidget *parent = nullptr);

    // The six exercises (the main window's commands).
    void InitData();           // 逐词过关(选择): section practice
    void InitListenData();     // 听写选择: section listening practice
    void InitData1();          // 选择题测试: section test, words shuffled
    void InitListenData1();    // 听写选择: section listening test, words shuffled
    void InitTestData();       // 选择题: range test
    void InitListenTestData(); // 听力选择: range listening test
    void DisableData() override;

    // Shows the current question without marks.
    void ShowCurrentQuestion();

    const ChoiceRun &run() const { return m_run; }

    uikit::TitleLine title;
    QLabel *const *titletext = title.titletext;
    QLabel *chinesetext;
    uikit::PictureButton *selectimg[4];
    QLabel *selecttext[4]; // a click on the text chooses as on the picture
    QLabel *goodimg;
    QLabel *badimg;
    QLabel *currwordtext;         // "27/50": the question on show of the run's questions
    QCheckBox *Check1;            // 声音开启
    RunSummaryLine *summary;      // a test's result, after its last question
    uikit::PictureButton *Image2; // previous question (←)
    uikit::PictureButton *Image3; // next question (→)
    QPushButton *Command1;        // 课程
    QPushButton *Command2;        // 上节
    QPushButton *Command3;        // 下节
    QPushButton *Command4;        // 重读
    QPushButton *Command5;        // 暗示
    QPushButton *Command6;        // 再来

public slots:
    // A click on the picture of option k + 1.
    void selectimg_Click(int k);
    void Image2_Click();
    void Image3_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();

protected:
    int wordsNeeded() const override { return 4; }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void start(ChoiceRunKind kind);
    // Starts the run again on the words loaded, shuffled first in the
    // section tests.
    void startAgain();
    void AskRestart();
    void placeButtons();
    void drawPictures();
    void speakPrompt();
    bool soundOn() const;

    // The learning record: one judgement per pick of an option.
    void judge(const ChoiceQuestion &question, int position, bool right);

    ChoiceRun m_run;
    int m_englishPrompts = 0; // the first questions, whose prompt is the English word
    AnswerStopwatch m_watch;  // from the question shown
    bool m_hinted = false;    // the prompt was shown (暗示) for the question on show
    RunTally m_tally;
};
