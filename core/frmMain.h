#pragma once

#include "platform/appearance.h"

#include <QMainWindow>
#include <QVector>

#include <functional>

class ModeControl;
class IntroPicture;
class QAction;
class QLabel;
class QMenu;
class QTimer;
class conWordsView;
class conDict;
class conEachDrop;
class conEachEye;
class conEachMemory;
class conEachOption;
class conEachType;
class conMistakeBook;
class conTodayReview;
class conStatistics;

// A mode control made the first time it is asked for: a session uses a few of
// the modes, and each is a page of widgets that would otherwise be built,
// styled and measured before the window could show.
class ModeSlotBase
{
public:
    // The mode control, made now if it was not made yet.
    ModeControl *control() const;

protected:
    friend class frmMain;
    std::function<ModeControl *()> m_make;
    mutable ModeControl *m_mode = nullptr;
};

template <typename T> class ModeSlot : public ModeSlotBase
{
public:
    T *get() const { return static_cast<T *>(control()); }
    T *operator->() const { return get(); }
    operator T *() const { return get(); }
};

// The main window: the menu bar through which everything is reached, the
// start picture with the introduction and the status lines, and the modes.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);

    // Hides and stops every mode, then hides the start picture.
    void HideAllModes();
    // The start picture with the current student's course, or test range.
    void ShowStudentStatus();
    void ShowTestStatus();
    // The line of today's review under the student status ("今日复习 N 词",
    // hidden when nothing is due) and the count in the 今日复习 menu item,
    // made afresh from the learning record.
    void ShowReviewStatus();
    // Puts the caption lines at rest at once; safe when already at rest.
    void StopIntro();
    bool introRunning() const;

    // Word-count checks made after the words are loaded (AtLeast1: a run on
    // an empty book or range is refused like one on too few words).
    enum class CountCheck { None, AtLeast1, Full25, AtLeast15, AtLeast4 };
    using StartMethod = std::function<void()>;
    // The road of the section commands and of the range-test commands:
    // StopIntro, the student check, (a range when none is chosen,) hide the
    // modes, load the words, the count check, (shuffle,) show the mode and
    // start it. A command whose mode is not built yet (mode null) ends after
    // the student check, or for a range command after choosing the range.
    void sectionCommand(ModeControl *mode, const StartMethod &start, CountCheck check, bool shuffle);
    void rangeCommand(ModeControl *mode, const StartMethod &start, CountCheck check);

    // The version label's text for a catalogue version: 版本2, 版本2.5.
    static QString versionText(float version);

    // Controls, named as the window's design names them.
    QWidget *client = nullptr; // the client area below the menu bar
    IntroPicture *Picture1 = nullptr;
    QLabel *ShowText[5] = {};
    QWidget *Shape1[5] = {};
    QLabel *versiontext = nullptr;
    QLabel *reviewtext = nullptr; // today's review, under the student status
    QLabel *examtext = nullptr;   // the exam's countdown, on the same line after it
    QTimer *Timer1 = nullptr;
    // Fires at the start of the next study day (at least hourly), when the
    // review count changes by itself.
    QTimer *reviewDayTimer = nullptr;

    // The mode controls made so far, in the order they were made; HideAllModes
    // treats these (a mode not made yet has nothing to hide or stop). Each
    // slot makes its mode on first use, hidden, styled and with the base font
    // like the controls made with the window.
    QVector<ModeControl *> modes;
    ModeSlot<conWordsView> conWordsView1;
    ModeSlot<conEachType> conEachType1;
    ModeSlot<conEachOption> conEachOption1;
    ModeSlot<conEachMemory> conEachMemory1;
    ModeSlot<conEachEye> conEachEye1;
    ModeSlot<conEachDrop> conEachDrop1;
    ModeSlot<conDict> conDict1;
    ModeSlot<conMistakeBook> conMistakeBook1;
    ModeSlot<conTodayReview> conTodayReview1;
    ModeSlot<conStatistics> conStatistics1;

    int IntroStep = 0;
    int IntroTarget = 0;
    SavedLayout savedLayout;

    // Menu commands (QAction object names are the menu item names).
    QAction *menuNew, *menuOld, *menuExit;
    QAction *menuSelect, *menuView, *menuType, *menuEachSelect1, *menuListenType, *menuListenSel;
    QAction *menuEachEye, *menuMemory, *menuSpeed, *menuEachIn, *menuEachSelect, *menuEachListenType,
        *menuEachListenSel;
    QAction *menuTestWordsSelect, *menuAllType, *menuAllSelect, *menuAllListenType, *menuAllListenSel, *menuAllEye,
        *menuAllMemory, *menuAllSpeed;
    QAction *menuMistakes, *menuTodayReview, *menuReviewSettings, *menuStatistics;
    QAction *menuToolsZi, *menuToolDict;
    QAction *menuToolImport, *menuToolExport, *menuToolPrint;
    QAction *menuHelpHelp, *menuAbout;

public slots:
    // One tick of the introduction's timer.
    void Timer1_Timer();
    // A new study day may have begun: the review status is made afresh.
    void reviewDayTimer_Timer();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    template <typename T> void addMode(ModeSlot<T> *slot, const char *name);
    void buildMenus();
    void introSetup();
    bool studentCheck();
    bool countCheck(CountCheck check);
    void showMode(ModeControl *mode, const StartMethod &start);
    // Shows a student or course dialog; when it is confirmed, the chosen
    // student's section is loaded and the status lines show it.
    template <typename Dialog> bool chooseStudent();

    void menuNew_Click();
    void menuOld_Click();
    void menuSelect_Click();
    void menuTestWordsSelect_Click();
    void menuMistakes_Click();
    // A practice of the mistake book's words, now the current word list.
    void mistakePractice(int practice);
    void menuTodayReview_Click();
    void menuReviewSettings_Click();
    void menuStatistics_Click();
    // A practice of today's review, its words now the current word list.
    void reviewPractice(int practice);
    // The 今日复习 item's text for n words due.
    void setReviewCount(int n);
    void menuToolsZi_Click();
    void menuToolDict_Click();
    void menuToolImport_Click();
    void menuToolExport_Click();
    void menuToolPrint_Click();
    void menuHelpHelp_Click();
    void menuAbout_Click();

    void keepOuterSize();

    bool m_studentStatus = false; // the start picture shows the student status
    bool m_fontsSet = false;      // the base font is set: a mode made later takes it at once
    bool m_centred = false;
    QSize m_frame; // frame size last seen (outer minus inner)
    bool m_recapture = false;
};
