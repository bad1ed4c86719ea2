#pragma once

#include "dropgame.h"
#include "kit/learninglog.h"
#include "kit/modecontrol.h"
#include "kit/uikit.h"

#include <QElapsedTimer>
#include <QVector>

class GameResultLine;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The reaction-speed game: Chinese meanings fall from the start line to the
// floor, and the student types their English words. Each word of the list
// falls twice. Started by InitData (the current section) or InitTestData (a
// range test, whose second half is a second draw).
class conEachDrop : public ModeControl
{
    Q_OBJECT
public:
    explicit conEachDrop(QWidget *parent = nullptr);
    ~conEachDrop() override;

    void InitData();
    void InitTestData();
    // Build the falling list and its labels from the session's words and start
    // the fall clock.
    void GenDropList();
    void GenTestDropList();
    void DisableData() override;

    const DropGame &game() const { return m_game; }
    int StartKind = 0; // 1 after InitData, 2 after InitTestData
    bool LabelsLoaded = false;

    uikit::TitleLine title;
    QLabel *const *titletext = title.titletext;
    // showtext[k] shows entry k + 1; showtext[0] is the designed label, the
    // others are made at start and removed by DisableData.
    QVector<QLabel *> showtext;
    QFrame *Line3; // the floor
    QLineEdit *inputenglish;
    QPushButton *Command1; // 暗示
    QPushButton *Command2; // 规则
    QLabel *currwordtext;
    QTimer *Timer1; // the fall clock, 500 ms
    // How the game went, shown before the end question.
    GameResultLine *gameresult;

public slots:
    // One tick of the fall clock. While a dialog of the program is open over
    // the game the fall stands still.
    void Timer1_Timer();
    // Enter in the typing box.
    void inputenglish_Enter();
    void Command1_Click();
    void Command2_Click();

private:
    void startGame(QVector<DropEntry> list);
    void showLabels();
    void placeLabel(int k, double top);
    void animate();
    void endQuestion();
    QSize measure(const QString &text) const;

    DropGame m_game;
    // The learning record: an entry cleared is right (hinted while the
    // labels show English), one that reaches the floor wrong.
    void judge(const DropGame::Outcome &out);
    QVector<AnswerStopwatch> m_released; // per entry, from its release
    QLabel *m_probe;                     // measures a label's text, never shown
    QTimer *m_animation;
    QElapsedTimer m_sinceTick;
};
