#pragma once

#include "data/records.h"
#include "kit/modecontrol.h"
#include "kit/uikit.h"

#include <memory>

class PhoneticRow;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;

// The flash-card mode: the words of the current section one at a time, read
// aloud and flipped on a timer if asked. Started by InitSelfLibData it is the
// editor of the custom difficult-word library instead.
class conWordsView : public ModeControl
{
    Q_OBJECT
public:
    explicit conWordsView(QWidget *parent = nullptr);
    ~conWordsView() override;

    // Section words of the current book.
    void InitData();
    // The custom library, paged like a book, with 添词 and 删词.
    void InitSelfLibData();
    void DisableData() override;

    // Shows the current word; reads it aloud while 读词 is ticked.
    void ShowWord();

    int currentWordNumber() const { return m_currentWord; }
    int flipInterval() const { return m_flipInterval; }
    enum ViewMode { SectionMode = 1, CustomLibraryMode = 2 };
    int viewMode() const { return m_viewMode; }
    const PhoneticRow &phoneticRow() const { return *m_row; }

    uikit::TitleLine title;
    QLabel *const *titletext = title.titletext;
    QLabel *englishtext;
    QLabel *yinbiaotext0;
    QLabel *chinesetext;
    QLabel *currwordtext;
    uikit::PictureButton *Image2; // previous word (←)
    uikit::PictureButton *Image3; // next word (→)
    QCheckBox *Check1;            // 自动翻词
    QLabel *Label1;
    QLabel *secondtext;
    QScrollBar *VScroll1;
    QCheckBox *Check2; // 读词
    QTimer *Timer1;
    QPushButton *Command1; // 课程
    QPushButton *Command2; // 上节
    QPushButton *Command3; // 下节
    QPushButton *Command4; // 疑难
    QPushButton *Command5; // 重读
    QPushButton *Command6; // 添词
    QPushButton *Command7; // 删词

public slots:
    // One tick of the flip timer (every second while 自动翻词 is ticked).
    void Timer1_Timer();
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
    void showEvent(QShowEvent *event) override;

private:
    void start(ViewMode mode);
    void restartSection();
    void showTitles(qint32 sections, qint32 wordCount);
    void speakCurrent();
    void drawArrowPictures();

    std::unique_ptr<PhoneticRow> m_row;
    int m_currentWord = 1;
    int m_flipInterval = 5;
    qint32 m_tickCount = 0;
    ViewMode m_viewMode = SectionMode;
};
