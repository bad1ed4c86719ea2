/*
 * Builds the program's main window: an intro picture whose five caption lines glide in on a timer,
 * a menu bar of study, test, review and tool commands, and status lines for the loaded student or
 * test range. Each study or test mode is made on first use by a factory held in its slot and kept
 * in `modes`. Commands take the same road: end the intro, check that a student is loaded, hide
 * every mode, load the words, check their count, then show one mode with its start method. The
 * layout captured in `savedLayout` is the reference that resize events scale from.
 * `m_studentStatus` records whether the status lines are the student's, which decides whether
 * today's review and the exam countdown show.
 */
#include "frmMain.h"

#include "core/intro.h"
#include "data/dictionary.h"
#include "data/library.h"
#include "data/reviewschedule.h"
#include "data/words.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmClassSelect.h"
#include "dialogs/frmLoadUser.h"
#include "dialogs/frmLogin.h"
#include "dialogs/frmTestSelect.h"
#include "games/conEachDrop.h"
#include "games/conEachEye.h"
#include "games/conEachMemory.h"
#include "kit/help.h"
#include "kit/learninglog.h"
#include "kit/mainbas.h"
#include "kit/modecontrol.h"
#include "kit/uikit.h"
#include "practice/conEachOption.h"
#include "practice/conEachType.h"
#include "review/conMistakeBook.h"
#include "review/conStatistics.h"
#include "review/conTodayReview.h"
#include "review/frmReviewSettings.h"
#include "review/statistics.h"
#include "review/todaysreview.h"
#include "study/conDict.h"
#include "study/conWordsView.h"
#include "study/frmExportList.h"
#include "study/frmGenDict.h"
#include "study/frmImportList.h"
#include "study/frmPrintSheet.h"

#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <charconv>

namespace {

// The window's outer size, frame included; keepOuterSize subtracts the frame to get the client
// size, and Picture1 always covers this whole size.
constexpr int OuterWidth = 548;
constexpr int OuterHeight = 418;

// Design positions of the caption lines and their bullets, in pixels.
constexpr int CaptionTop[5] = {1710 / 15, 2430 / 15, 3195 / 15, 3960 / 15, 4695 / 15};
// Integer division by 15 gives pixels: the first bullet sits at (138, 118) and the first caption
// line at y 114.
constexpr QPoint BulletPos[5] = {{2070 / 15, 1770 / 15},
                                 {2055 / 15, 2475 / 15},
                                 {2040 / 15, 3270 / 15},
                                 {2055 / 15, 4020 / 15},
                                 {2070 / 15, 4755 / 15}};

// An IntroCaption takes its text through setCaption. Any other label gets the text and then
// adjustSize, so its width follows the text.
void setLabelText(QLabel *label, const QString &text)
{
    if (auto *caption = qobject_cast<IntroCaption *>(label))
        caption->setCaption(text);
    else {
        label->setText(text);
        label->adjustSize();
    }
}

// Copies the widget's font and changes only the italic flag, so family, size and weight are kept.
void setItalic(QWidget *w, bool italic)
{
    QFont f = w->font();
    f.setItalic(italic);
    w->setFont(f);
}

// The title and word count the status lines show for a book file; for a file
// that is gone, its name with a note and no words.
BookInfo statusBook(const Text20 &fileName)
{
    // A book that bookInfo cannot find comes back with Source::None; its title becomes the trimmed
    // file name inside a note, so the status line still shows something.
    BookInfo book = bookInfo(fileName);
    if (book.source == BookInfo::Source::None)
        book.Title = QStringLiteral("(课程已不在课程目录中:") + fileName.trimmed() + QStringLiteral(")");
    return book;
}

} // namespace

// Makes the mode with the slot's factory on the first call and returns that same mode on every
// later call. It returns null when the slot has no factory.
ModeControl *ModeSlotBase::control() const
{
    if (!m_mode && m_make)
        m_mode = m_make();
    return m_mode;
}

// Only stores a factory; nothing is built here. The mode is made as a hidden child of the client
// area and added to `modes`, so HideAllModes reaches it. A mode made after the constructor has set
// the form fonts gets them here, because SetFormFonts ran before it existed. `name` is kept as a
// pointer, which holds because every caller passes a string literal.
template <typename T> void frmMain::addMode(ModeSlot<T> *slot, const char *name)
{
    slot->m_make = [this, name]() -> ModeControl * {
        T *mode = new T(client);
        mode->setObjectName(QLatin1String(name));
        mode->hide();
        modes.append(mode);
        if (m_fontsSet)
            SetControlFonts(this, {mode});
        return mode;
    };
}

// The order matters. The widgets are built and the menus added, then the window is fixed in size,
// the layout captured, the skin and intro applied, and the layout captured again. Fonts are set
// last, and only then do the captions start fitting.
frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("稳拿下晓英堂"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    client = new QWidget(this);
    setCentralWidget(client);
    uikit::setMainWindow(this); // message boxes sit over it

    Picture1 = new IntroPicture(client);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    for (int i = 0; i < 5; ++i) {
        auto *text = new IntroCaption(Picture1);
        text->holdFitting(true); // until the base font is set, below
        text->setObjectName(QStringLiteral("ShowText_%1").arg(i));
        text->setTextFormat(Qt::PlainText); // names and titles as they are written
        text->setStyleSheet(QStringLiteral("color: #c00000; background: transparent;"));
        QFont f(QStringLiteral("System"));
        f.setPointSize(12);
        f.setBold(true);
        f.setItalic(true);
        text->setFont(f);
        // Only the height is final here; introSetup gives each line its start x.
        text->move(0, CaptionTop[i]);
        ShowText[i] = text;
        Shape1[i] = new IntroBullet(Picture1);
        Shape1[i]->setObjectName(QStringLiteral("Shape1_%1").arg(i));
        // The bullets are 11 by 7 pixels and stay hidden until their caption line arrives.
        Shape1[i]->setGeometry(BulletPos[i].x(), BulletPos[i].y(), 11, 7);
    }
    versiontext = new QLabel(Picture1);
    versiontext->setObjectName(QStringLiteral("versiontext"));
    versiontext->setTextFormat(Qt::PlainText);
    versiontext->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    versiontext->setStyleSheet(QStringLiteral("color: #c00000; background: transparent;"));
    QFont vf(QStringLiteral("System"));
    vf.setPointSize(12);
    vf.setBold(true);
    versiontext->setFont(vf);
    versiontext->setGeometry(398, 28, 126, 24);
    reviewtext = new QLabel(Picture1);
    reviewtext->setObjectName(QStringLiteral("reviewtext"));
    reviewtext->setTextFormat(Qt::PlainText);
    reviewtext->setStyleSheet(QStringLiteral("color: #c00000; background: transparent;"));
    QFont rf(QStringLiteral("System"));
    rf.setPointSize(12);
    rf.setBold(true);
    reviewtext->setFont(rf);
    // One line spacing below the fifth caption: 313 + (313 − 264) = 362.
    reviewtext->move(0, CaptionTop[4] + (CaptionTop[4] - CaptionTop[3]));
    reviewtext->hide();
    examtext = new QLabel(Picture1);
    examtext->setObjectName(QStringLiteral("examtext"));
    examtext->setTextFormat(Qt::PlainText); // the exam's name as the student wrote it
    examtext->setStyleSheet(QStringLiteral("color: #c00000; background: transparent;"));
    examtext->setFont(rf);
    // The exam countdown shares the review line; ShowReviewStatus sets its x.
    examtext->move(0, reviewtext->y());
    examtext->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The window was designed on a desktop whose timers tick at about 15.6 ms
    // however short the interval asked for: the captions take about a second
    // to glide in. A timer here would tick every millisecond and the five
    // lines would be in place before anyone saw them move.
    Timer1->setInterval(16);
    // A precise timer keeps the ticks near 16 ms. At 8 pixels per tick, the last line takes about
    // 62 ticks, roughly a second.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);
    // ShowReviewStatus restarts this timer each time it runs, so only one wake-up is ever pending.
    reviewDayTimer = new QTimer(this);
    reviewDayTimer->setObjectName(QStringLiteral("reviewDayTimer"));
    reviewDayTimer->setSingleShot(true);
    connect(reviewDayTimer, &QTimer::timeout, this, &frmMain::reviewDayTimer_Timer);

    // The modes, made on first use.
    addMode(&conWordsView1, "conWordsView1");
    addMode(&conEachType1, "conEachType1");
    addMode(&conEachOption1, "conEachOption1");
    addMode(&conEachMemory1, "conEachMemory1");
    addMode(&conEachEye1, "conEachEye1");
    addMode(&conEachDrop1, "conEachDrop1");
    addMode(&conDict1, "conDict1");
    addMode(&conMistakeBook1, "conMistakeBook1");
    // Wraps the factory that addMode just stored, keeping it by value, so the signal connections
    // are made once, when the mode is made. This wrapper must come after addMode, which would
    // otherwise overwrite it.
    conMistakeBook1.m_make = [this, make = conMistakeBook1.m_make]() -> ModeControl * {
        auto *book = static_cast<conMistakeBook *>(make());
        connect(book, &conMistakeBook::practise, this, [this](conMistakeBook::Practice p) { mistakePractice(int(p)); });
        return book;
    };
    addMode(&conTodayReview1, "conTodayReview1");
    conTodayReview1.m_make = [this, make = conTodayReview1.m_make]() -> ModeControl * {
        auto *review = static_cast<conTodayReview *>(make());
        connect(review, &conTodayReview::practise, this,
                [this](conTodayReview::Practice p) { reviewPractice(int(p)); });
        connect(review, &conTodayReview::settings, this, &frmMain::menuReviewSettings_Click);
        return review;
    };
    addMode(&conStatistics1, "conStatistics1");
    conStatistics1.m_make = [this, make = conStatistics1.m_make]() -> ModeControl * {
        auto *stats = static_cast<conStatistics *>(make());
        // Leaving the statistics for the word list goes through the usual hide-then-show steps.
        connect(stats, &conStatistics::viewWords, this, [this] {
            HideAllModes();
            showMode(conWordsView1, [this] { conWordsView1->InitData(); });
        });
        return stats;
    };

    buildMenus();
    setFixedSize(OuterWidth, OuterHeight);
    // The layout is activated so the client area has its final size before SaveLayout captures it.
    if (layout())
        layout()->activate(); // the client area gets its size before the first capture

    // Load.
    SaveLayout(client, &savedLayout);
    Picture1->setGeometry(0, 0, OuterWidth, OuterHeight);
    ApplySkin(this);
    introSetup();
    // Captured again after introSetup has put the captions at their start positions, so a later
    // rescale starts from those positions.
    SaveLayout(client, &savedLayout);
    PlaySoundFile(QStringLiteral("s00.lib"), 1);
    SetFormFonts(this);
    // From here on, modes made by their factories get the form fonts themselves.
    m_fontsSet = true;
    // The captions were held from fitting while they had the design font; they fit now that the
    // form font is set.
    for (QLabel *line : ShowText)
        static_cast<IntroCaption *>(line)->holdFitting(false);
    versiontext->setText(versionText(session().CatalogInfo.Version));
}

void frmMain::buildMenus()
{
    auto menu = [this](const char *name, const QString &title) {
        QMenu *m = menuBar()->addMenu(title);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    // The slot is optional: a null slot lets the caller connect the action some other way.
    auto item = [this](QMenu *m, const char *name, const QString &text, void (frmMain::*slot)()) {
        QAction *a = m->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    using C = CountCheck;

    QMenu *menuUsers = menu("menuUsers", QStringLiteral("学员登记  "));
    menuNew = item(menuUsers, "menuNew", QStringLiteral("新学员课程登记..."), &frmMain::menuNew_Click);
    menuOld = item(menuUsers, "menuOld", QStringLiteral("老学员课程载入..."), &frmMain::menuOld_Click);
    menuUsers->addSeparator();
    menuExit = item(menuUsers, "menuExit", QStringLiteral("退出系统"), nullptr);
    // close belongs to QWidget, not to frmMain, so it cannot go through `item`'s slot parameter.
    connect(menuExit, &QAction::triggered, this, &QWidget::close);

    // The study and test commands: the mode, its start method, the word-count
    // check and (section commands only) whether the words are shuffled. The
    // mode is made when one of its commands first runs.
    struct Command
    {
        // A pointer to a frmMain member, so the loop below stores each new action in its named
        // field.
        QAction *frmMain::*action;
        const char *name;
        QString caption;
        const ModeSlotBase *mode;
        StartMethod start;
        CountCheck check;
        bool shuffle;
    };
    // Range commands load the test range's words and ignore `shuffle`; section commands load the
    // current section's words. Each command is captured by value, and control() is called only
    // when the action fires, so the mode is made the first time one of its commands runs.
    auto addCommands = [&](QMenu *m, const QVector<Command> &commands, bool range) {
        for (const Command &c : commands) {
            this->*c.action = item(m, c.name, c.caption, nullptr);
            connect(this->*c.action, &QAction::triggered, this, [this, c, range] {
                if (range)
                    rangeCommand(c.mode->control(), c.start, c.check);
                else
                    sectionCommand(c.mode->control(), c.start, c.check, c.shuffle);
            });
        }
    };
    const StartMethod none;

    QMenu *menuClass = menu("menuClass", QStringLiteral("课程学习  "));
    menuSelect = item(menuClass, "menuSelect", QStringLiteral("课程选择..."), &frmMain::menuSelect_Click);
    menuClass->addSeparator();
    // The spelling and listening commands share one mode and differ only in the start method they
    // call.
    addCommands(menuClass,
                {
                    {&frmMain::menuView, "menuView", QStringLiteral("课程词汇初记..."), &conWordsView1,
                     [this] { conWordsView1->InitData(); }, C::None, false},
                    {&frmMain::menuType, "menuType", QStringLiteral("逐词过关(填空)"), &conEachType1,
                     [this] { conEachType1->InitData(); }, C::AtLeast1, false},
                    {&frmMain::menuEachSelect1, "menuEachSelect1", QStringLiteral("逐词过关(选择)"), &conEachOption1,
                     [this] { conEachOption1->InitData(); }, C::AtLeast4, false},
                    {&frmMain::menuListenType, "menuListenType", QStringLiteral("听写单词"), &conEachType1,
                     [this] { conEachType1->InitListenData(); }, C::AtLeast1, false},
                    {&frmMain::menuListenSel, "menuListenSel", QStringLiteral("听写选择"), &conEachOption1,
                     [this] { conEachOption1->InitListenData(); }, C::AtLeast4, false},
                },
                false);

    QMenu *menuTest = menu("menuTest", QStringLiteral("单元测试  "));
    // Only the last four commands shuffle the section's words before their mode starts.
    addCommands(menuTest,
                {
                    {&frmMain::menuEachEye, "menuEachEye", QStringLiteral("挑战眼力测试"), &conEachEye1,
                     [this] { conEachEye1->InitData(); }, C::Full25, false},
                    {&frmMain::menuMemory, "menuMemory", QStringLiteral("挑战记忆测试"), &conEachMemory1,
                     [this] { conEachMemory1->InitData(); }, C::AtLeast15, false},
                    {&frmMain::menuSpeed, "menuSpeed", QStringLiteral("反映速度测试"), &conEachDrop1,
                     [this] { conEachDrop1->InitData(); }, C::AtLeast1, false},
                    {&frmMain::menuEachIn, "menuEachIn", QStringLiteral("填空题测试"), &conEachType1,
                     [this] { conEachType1->InitData1(); }, C::AtLeast1, true},
                    {&frmMain::menuEachSelect, "menuEachSelect", QStringLiteral("选择题测试"), &conEachOption1,
                     [this] { conEachOption1->InitData1(); }, C::AtLeast4, true},
                    {&frmMain::menuEachListenType, "menuEachListenType", QStringLiteral("听写过关"), &conEachType1,
                     [this] { conEachType1->InitListenData1(); }, C::AtLeast1, true},
                    {&frmMain::menuEachListenSel, "menuEachListenSel", QStringLiteral("听写选择"), &conEachOption1,
                     [this] { conEachOption1->InitListenData1(); }, C::AtLeast4, true},
                },
                false);

    QMenu *menuAll = menu("menuAll", QStringLiteral("总体测试  "));
    menuTestWordsSelect =
        item(menuAll, "menuTestWordsSelect", QStringLiteral("选择测试词库..."), &frmMain::menuTestWordsSelect_Click);
    menuAll->addSeparator();
    // `true`: every command here works on the words of the chosen test range.
    addCommands(menuAll,
                {
                    {&frmMain::menuAllType, "menuAllType", QStringLiteral("填空题"), &conEachType1,
                     [this] { conEachType1->InitTestData(); }, C::AtLeast1, false},
                    {&frmMain::menuAllSelect, "menuAllSelect", QStringLiteral("选择题"), &conEachOption1,
                     [this] { conEachOption1->InitTestData(); }, C::AtLeast4, false},
                    {&frmMain::menuAllListenType, "menuAllListenType", QStringLiteral("听写单词"), &conEachType1,
                     [this] { conEachType1->InitListenTestData(); }, C::AtLeast1, false},
                    {&frmMain::menuAllListenSel, "menuAllListenSel", QStringLiteral("听力选择"), &conEachOption1,
                     [this] { conEachOption1->InitListenTestData(); }, C::AtLeast4, false},
                    {&frmMain::menuAllEye, "menuAllEye", QStringLiteral("挑战眼力题"), &conEachEye1,
                     [this] { conEachEye1->InitTestData(); }, C::Full25, false},
                    {&frmMain::menuAllMemory, "menuAllMemory", QStringLiteral("挑战记忆题"), &conEachMemory1,
                     [this] { conEachMemory1->InitTestData(); }, C::AtLeast15, false},
                    {&frmMain::menuAllSpeed, "menuAllSpeed", QStringLiteral("反映速度题"), &conEachDrop1,
                     [this] { conEachDrop1->InitTestData(); }, C::AtLeast1, false},
                },
                true);

    // Review: the learning record's windows. A new one is a line here.
    QMenu *menuReview = menu("menuReview", QStringLiteral("复习  "));
    // Each row names the frmMain field that receives the action and the slot the action triggers.
    const struct
    {
        QAction *frmMain::*action;
        const char *name;
        QString caption;
        void (frmMain::*slot)();
    } reviewCommands[] = {
        {&frmMain::menuMistakes, "menuMistakes", QStringLiteral("错词本..."), &frmMain::menuMistakes_Click},
        {&frmMain::menuTodayReview, "menuTodayReview", QStringLiteral("今日复习..."), &frmMain::menuTodayReview_Click},
        {&frmMain::menuReviewSettings, "menuReviewSettings", QStringLiteral("复习设置..."),
         &frmMain::menuReviewSettings_Click},
        {&frmMain::menuStatistics, "menuStatistics", QStringLiteral("学习统计..."), &frmMain::menuStatistics_Click},
    };
    for (const auto &c : reviewCommands)
        this->*c.action = item(menuReview, c.name, c.caption, c.slot);
    // The count of today's review, as it is when the menu opens.
    connect(menuReview, &QMenu::aboutToShow, this, [this] { setReviewCount(currentReviewCount()); });

    QMenu *menuTools = menu("menuTools", QStringLiteral("辅助工具  "));
    menuToolsZi = item(menuTools, "menuToolsZi", QStringLiteral("自定义疑难词库修改..."), &frmMain::menuToolsZi_Click);
    menuToolDict = item(menuTools, "menuToolDict", QStringLiteral("晓英堂词汇字典"), &frmMain::menuToolDict_Click);
    // Word lists in and out, after the tools the program always had.
    menuTools->addSeparator();
    menuToolImport = item(menuTools, "menuToolImport", QStringLiteral("导入词表..."), &frmMain::menuToolImport_Click);
    menuToolExport = item(menuTools, "menuToolExport", QStringLiteral("导出词表..."), &frmMain::menuToolExport_Click);
    menuToolPrint = item(menuTools, "menuToolPrint", QStringLiteral("打印默写纸..."), &frmMain::menuToolPrint_Click);

    QMenu *menuHelp = menu("menuHelp", QStringLiteral("帮助信息  "));
    menuHelpHelp = item(menuHelp, "menuHelpHelp", QStringLiteral("帮助..."), &frmMain::menuHelpHelp_Click);
    menuHelp->addSeparator();
    menuAbout = item(menuHelp, "menuAbout", QStringLiteral("关于..."), &frmMain::menuAbout_Click);
}

QString frmMain::versionText(float version)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, version);
    return QStringLiteral("版本") + QString::fromLatin1(buffer, int(result.ptr - buffer));
}

// --- The introduction -----------------------------------------------------

void frmMain::introSetup()
{
    // The lines start off to the right at x 350, 430, 510, 590 and 670. Being 80 pixels apart,
    // each arrives ten ticks after the one before.
    for (int i = 0; i < 5; ++i) {
        ShowText[i]->move(350 + 80 * i, ShowText[i]->y());
        Shape1[i]->hide();
    }
    IntroStep = 8;
    // The second bullet is at x 137, so every caption comes to rest at x 177.
    IntroTarget = qRound(Shape1[1]->x() + 40.0);
    for (QLabel *line : ShowText)
        static_cast<IntroCaption *>(line)->restLeft = IntroTarget;
    LoadProverbs();
    // The second proverb is picked with the first one passed in. `value` gives an empty string for
    // an index that is out of range.
    const int first = PickProverb(-1);
    const int second = PickProverb(first);
    const SessionState &s = session();
    setLabelText(ShowText[0], s.ProverbsEnglish.value(first));
    setLabelText(ShowText[1], s.ProverbsChinese.value(first));
    setLabelText(ShowText[2], s.ProverbsEnglish.value(second));
    setLabelText(ShowText[3], s.ProverbsChinese.value(second));
    setLabelText(ShowText[4], QStringLiteral("让我们从现在开始吧!"));
    Timer1->start();
}

void frmMain::Timer1_Timer()
{
    for (int i = 0; i < 5; ++i) {
        QLabel *line = ShowText[i];
        if (line->x() > IntroTarget) {
            line->move(line->x() - IntroStep, line->y());
        } else {
            Shape1[i]->show();
            setItalic(line, false);
            line->move(IntroTarget, line->y());
        }
        // The fifth line arrives last. Once it has, the intro ends and the layout is captured with
        // the captions in place. The isActive check keeps this from running twice.
        if (Timer1->isActive() && ShowText[4]->x() <= IntroTarget) {
            Shape1[4]->show();
            setItalic(ShowText[4], false);
            ShowText[4]->move(IntroTarget, ShowText[4]->y());
            Timer1->stop();
            SaveLayout(client, &savedLayout);
            Picture1->update();
        }
    }
}

// Puts the intro straight into its end state. Every command calls this first, and a second call
// changes nothing.
void frmMain::StopIntro()
{
    Timer1->stop();
    for (int i = 0; i < 5; ++i) {
        ShowText[i]->move(IntroTarget, ShowText[i]->y());
        Shape1[i]->show();
        setItalic(ShowText[i], false);
    }
}

bool frmMain::introRunning() const
{
    return Timer1->isActive();
}

// --- Modes and status -----------------------------------------------------

void frmMain::HideAllModes()
{
    m_studentStatus = false;
    for (ModeControl *mode : std::as_const(modes)) {
        mode->setVisible(false);
        mode->DisableData();
    }
    Picture1->hide();
}

// Every mode fills the same 545 by 400 area. An empty start method only shows the mode. The layout
// is captured after the start method has run, so a rescale keeps what it built.
void frmMain::showMode(ModeControl *mode, const StartMethod &start)
{
    mode->setVisible(true);
    mode->setGeometry(0, 0, 545, 400);
    if (start)
        start();
    // The mode takes the keys as it shows, wherever the focus was left: in
    // the mode just hidden, in the menu bar after a menu chosen by keyboard,
    // or nowhere yet. A mode that gave the focus to one of its controls
    // keeps it there.
    QWidget *focus = focusWidget();
    // The focus is moved only when it is nowhere, is hidden, or is outside this mode.
    if (!focus || !focus->isVisible() || (focus != mode && !mode->isAncestorOf(focus)))
        mode->setFocus(Qt::OtherFocusReason);
    SaveLayout(client, &savedLayout);
}

void frmMain::ShowStudentStatus()
{
    StopIntro();
    Picture1->show();
    m_studentStatus = false;
    reviewtext->hide();
    const SessionState &s = session();
    // With no student loaded, the lines keep what they showed, and `m_studentStatus` stays false.
    if (!s.studentLoaded())
        return;
    const BookInfo book = statusBook(s.CurrentStudent.BookFile);
    setLabelText(ShowText[0], QStringLiteral("学员姓名:  ") + s.CurrentStudent.Name.text());
    setLabelText(ShowText[1], QStringLiteral("所学课程:  ") + book.Title.text());
    setLabelText(ShowText[2],
                 QStringLiteral("目前章节:  第 ") + QString::number(s.CurrentStudent.Section) + QStringLiteral(" 节"));
    setLabelText(ShowText[3], QStringLiteral("课程单词:  ") + QString::number(book.WordCount) + QStringLiteral("  词"));
    setLabelText(ShowText[4], QStringLiteral("课程章节:  ") + QString::number(sectionCount(book.WordCount)) +
                                  QStringLiteral("节   每节单词:  ") + QString::number(s.CurrentWordCount));
    // Set only after all five lines hold the student's data; ShowReviewStatus depends on it.
    m_studentStatus = true;
    ShowReviewStatus();
}

void frmMain::ShowReviewStatus()
{
    // The menu's count is updated even when the status lines are not shown.
    const int n = currentReviewCount();
    setReviewCount(n);
    const bool show = m_studentStatus && n > 0;
    if (show) {
        reviewtext->setText(QStringLiteral("今日复习 %1 词").arg(n));
        reviewtext->adjustSize();
        reviewtext->move(IntroTarget, reviewtext->y());
    }
    reviewtext->setVisible(show);
    // The exam's countdown on the same line, after today's review when that
    // shows: the lines above are the student's, the space below the skin's.
    const QString countdown = m_studentStatus ? currentCountdown() : QString();
    if (!countdown.isEmpty()) {
        // The countdown follows the review text with a 24-pixel gap and is elided to fit. With the
        // text at 177 and 120 pixels wide, x is 321 and there is 548 − 321 − 8 = 219 pixels of
        // room.
        const int x = show ? IntroTarget + reviewtext->width() + 24 : IntroTarget;
        const int room = Picture1->width() - x - 8;
        examtext->setText(examtext->fontMetrics().elidedText(countdown, Qt::ElideRight, room));
        examtext->adjustSize();
        examtext->move(x, reviewtext->y());
    }
    examtext->setVisible(!countdown.isEmpty());
    // The count changes by itself when a new study day begins; an hour at
    // most between looks, for a clock that is changed or a computer asleep.
    const QDateTime now = AnswerTime();
    const QDateTime next = studyDayStart(studyDay(now, StudyTimeZone()).addDays(1), StudyTimeZone());
    // The timer wakes one second after the next study day starts, clamped to between 1 s and 1 h.
    // Ten minutes to go gives 601000 ms. Five hours gives 3600000, so the next look comes an hour
    // later. A start already past gives 1000. The clamp also keeps the value within int.
    reviewDayTimer->start(int(std::clamp<qint64>(now.msecsTo(next) + 1000, 1000, 3600000)));
}

void frmMain::setReviewCount(int n)
{
    menuTodayReview->setText(n > 0 ? QStringLiteral("今日复习 (%1)...").arg(n) : QStringLiteral("今日复习..."));
}

void frmMain::reviewDayTimer_Timer()
{
    ShowReviewStatus();
}

// The range's sections are clamped into the book and written back to the session.
// `m_studentStatus` stays false, so the review and exam lines stay hidden here.
void frmMain::ShowTestStatus()
{
    StopIntro();
    Picture1->show();
    m_studentStatus = false;
    reviewtext->hide();
    examtext->hide();
    SessionState &s = session();
    if (!s.studentLoaded())
        return;
    const BookInfo book = statusBook(s.CurrentTestRange.BookFile);
    TestRange &range = s.CurrentTestRange;
    range.FromSection = sectionWithin(range.FromSection, book.WordCount);
    range.ToSection = sectionWithin(range.ToSection, book.WordCount);
    setLabelText(ShowText[0], QStringLiteral("学员姓名:  ") + s.CurrentStudent.Name.text());
    setLabelText(ShowText[1], QStringLiteral("测试词库:  ") + book.Title.text());
    setLabelText(ShowText[2], QStringLiteral("测试章节:  从 ") + QString::number(range.FromSection) +
                                  QStringLiteral(" 节 到 ") + QString::number(range.ToSection) + QStringLiteral(" 节"));
    setLabelText(ShowText[3], QStringLiteral("课程单词:  ") + QString::number(book.WordCount) + QStringLiteral("  词"));
    setLabelText(ShowText[4], QStringLiteral("课程章节:  ") + QString::number(sectionCount(book.WordCount)) +
                                  QStringLiteral("节   每节单词:  ") + QString::number(s.CurrentWordCount));
}

bool frmMain::studentCheck()
{
    if (session().studentLoaded())
        return true;
    ShowWarning(QStringLiteral("请先登记学员姓名后再进行选择课程,以便保留您的学习记录!"));
    return false;
}

// Full25 asks for SectionSize words. A value outside the enum gives false.
bool frmMain::countCheck(CountCheck check)
{
    // The words of the run, not the blank word an empty book loads as: a run
    // on nothing would teach nothing (and an empty range would draw 25 blanks).
    switch (check) {
    case CountCheck::None:
        return true;
    case CountCheck::AtLeast1:
        return enoughWords(wordsLoaded(), 1);
    case CountCheck::Full25:
        return enoughWords(wordsLoaded(), SectionSize);
    case CountCheck::AtLeast15:
        return enoughWords(wordsLoaded(), 15);
    case CountCheck::AtLeast4:
        return enoughWords(wordsLoaded(), 4);
    }
    return false;
}

// Before anything is hidden, the run stops when no student is loaded or no mode could be made. The
// words are shuffled only after the count check passes.
void frmMain::sectionCommand(ModeControl *mode, const StartMethod &start, CountCheck check, bool shuffle)
{
    StopIntro();
    if (!studentCheck() || !mode)
        return;
    HideAllModes();
    if (!LoadWords(LoadSectionWords))
        return;
    if (!countCheck(check))
        return;
    if (shuffle)
        ShuffleWords();
    showMode(mode, start);
}

void frmMain::rangeCommand(ModeControl *mode, const StartMethod &start, CountCheck check)
{
    StopIntro();
    if (!studentCheck())
        return;
    // With no test book chosen yet, the student is asked for a range first; cancelling leaves the
    // window as it was.
    if (session().CurrentTestRange.BookFile.trimmed().isEmpty()) {
        frmTestSelect dialog(this);
        uikit::showModal(&dialog);
        if (!dialog.Success)
            return;
    }
    if (!mode)
        return;
    HideAllModes();
    if (!LoadWords(LoadTestWords))
        return;
    if (!countCheck(check))
        return;
    showMode(mode, start);
}

// --- Student, course and tool commands -------------------------------------

// The student just put into CurrentStudent starts on a section that the book
// has, then the section's words are loaded.
static void loadStudentSection()
{
    // The section is clamped to the sections the book has before the words load.
    StudentRecord &student = session().CurrentStudent;
    student.Section = sectionWithin(student.Section, statusBook(student.BookFile).WordCount);
    LoadWords(LoadSectionWords);
}

// Shared by the new-student, load-student and course dialogs. On cancel it returns false and the
// window is left as it was; on success the window shows the chosen student's status.
template <typename Dialog> bool frmMain::chooseStudent()
{
    Dialog dialog(this);
    uikit::showModal(&dialog);
    if (!dialog.Success)
        return false;
    HideAllModes();
    loadStudentSection();
    ShowStudentStatus();
    return true;
}

void frmMain::menuNew_Click()
{
    chooseStudent<frmLogin>();
}

void frmMain::menuOld_Click()
{
    chooseStudent<frmLoadUser>();
}

void frmMain::menuSelect_Click()
{
    StopIntro();
    if (!studentCheck())
        return;
    if (!chooseStudent<frmClassSelect>())
        LoadSectionWords(); // the mode on show stays, with its words reloaded
}

void frmMain::menuTestWordsSelect_Click()
{
    StopIntro();
    if (!studentCheck())
        return;
    frmTestSelect dialog(this);
    uikit::showModal(&dialog);
    if (!dialog.Success)
        return;
    HideAllModes();
    ShowTestStatus();
}

void frmMain::menuMistakes_Click()
{
    StopIntro();
    if (!studentCheck())
        return;
    HideAllModes();
    conMistakeBook *book = conMistakeBook1;
    showMode(book, [book] { book->InitData(); });
}

// Comes from the mistake book's signal. Only the choice practice checks the count, because it
// needs at least four words.
void frmMain::mistakePractice(int practice)
{
    // The words are loaded; the rest is the road of a section command.
    switch (conMistakeBook::Practice(practice)) {
    case conMistakeBook::Practice::Type:
        HideAllModes();
        showMode(conEachType1, [this] { conEachType1->InitData(); });
        break;
    case conMistakeBook::Practice::Choice:
        if (!countCheck(CountCheck::AtLeast4))
            return;
        HideAllModes();
        showMode(conEachOption1, [this] { conEachOption1->InitData(); });
        break;
    case conMistakeBook::Practice::View:
        HideAllModes();
        showMode(conWordsView1, [this] { conWordsView1->InitData(); });
        break;
    }
}

void frmMain::menuTodayReview_Click()
{
    StopIntro();
    if (!studentCheck())
        return;
    // With nothing due the student is told when the next word is, and the
    // window stays as it was.
    TodaysReviewList list = currentReview();
    if (!conTodayReview::canShow(list))
        return;
    HideAllModes();
    conTodayReview *review = conTodayReview1;
    // The list is taken by reference. This holds because showMode runs the start method before it
    // returns.
    showMode(review, [review, &list] { review->showList(std::move(list)); });
}

void frmMain::menuReviewSettings_Click()
{
    StopIntro();
    if (!studentCheck())
        return;
    frmReviewSettings dialog(this);
    uikit::showModal(&dialog);
    if (!dialog.Success)
        return;
    // The cap changes what is due today: what shows of it is made afresh.
    if (conTodayReview1.m_mode && conTodayReview1.m_mode->isVisible()) {
        if (!conTodayReview1->InitData()) {
            HideAllModes();
            ShowStudentStatus();
        }
    } else if (m_studentStatus) {
        ShowReviewStatus();
    }
}

void frmMain::menuStatistics_Click()
{
    StopIntro();
    if (!studentCheck())
        return;
    HideAllModes();
    conStatistics *stats = conStatistics1;
    showMode(stats, [stats] { stats->InitData(); });
}

// Comes from today's review. As with the mistake book, only the choice practice checks for four
// words.
void frmMain::reviewPractice(int practice)
{
    // The words are loaded; the rest is the road of a section command.
    switch (conTodayReview::Practice(practice)) {
    case conTodayReview::Practice::Type:
        HideAllModes();
        showMode(conEachType1, [this] { conEachType1->InitData(); });
        break;
    case conTodayReview::Practice::Choice:
        if (!countCheck(CountCheck::AtLeast4))
            return;
        HideAllModes();
        showMode(conEachOption1, [this] { conEachOption1->InitData(); });
        break;
    }
}

void frmMain::menuToolsZi_Click()
{
    StopIntro();
    if (!studentCheck())
        return;
    HideAllModes();
    // The custom library becomes the current book (in memory only; the
    // student file keeps the course until another one is chosen).
    StudentRecord &student = session().CurrentStudent;
    // A copy of the whole record, so a failed load puts back both the book and the section.
    const StudentRecord before = student;
    student.BookFile = CustomLibraryFileName;
    student.Section = 1;
    if (!LoadWords(LoadSectionWords)) {
        student = before; // the course stays the one studied
        return;
    }
    showMode(conWordsView1, [this] { conWordsView1->InitSelfLibData(); });
}

void frmMain::menuToolDict_Click()
{
    StopIntro();
    if (!studentCheck())
        return;
    // The dictionary is made first when it is missing or was made for
    // another catalogue; the view opens whatever came of that.
    if (dictionaryOutdated(session().Folders.userFile(DictionaryFileName), session().CatalogInfo.Version)) {
        frmGenDict dialog(this);
        uikit::showModal(&dialog);
    }
    HideAllModes();
    showMode(conDict1, [this] { conDict1->InitData(); });
}

void frmMain::menuToolImport_Click()
{
    StopIntro();
    // A book is added to the folder of the catalogue, where qblib add puts
    // the books of this program folder.
    frmImportList dialog(session().Folders.shipped, this);
    uikit::showModal(&dialog);
    if (dialog.Success)
        versiontext->setText(versionText(session().CatalogInfo.Version));
}

void frmMain::menuToolExport_Click()
{
    StopIntro();
    LoadCatalog(); // the custom library's current count
    frmExportList dialog(this);
    uikit::showModal(&dialog);
}

void frmMain::menuToolPrint_Click()
{
    StopIntro();
    LoadCatalog();
    frmPrintSheet dialog(this);
    uikit::showModal(&dialog);
}

void frmMain::menuHelpHelp_Click()
{
    OpenHelp();
}

void frmMain::menuAbout_Click()
{
    frmAbout dialog(this);
    uikit::showModal(&dialog);
}

// --- Size and place ---------------------------------------------------------

void frmMain::keepOuterSize()
{
    // A minimized window reports sizes that say nothing about the frame.
    if (isMinimized())
        return;
    // The outer size counts the frame a window manager adds; it is known
    // once the window is on screen.
    const QSize frame = frameGeometry().size() - geometry().size();
    // A frame of 16 by 39 gives a client size of 532 by 379.
    const QSize inner(OuterWidth - frame.width(), OuterHeight - frame.height());
    if (frame != m_frame) {
        m_frame = frame;
        // The client area changes once for the frame: that is a new
        // reference, not a size to scale to.
        if (size() != inner)
            m_recapture = true;
    }
    // setFixedSize pins the minimum and maximum to the size, so the user cannot resize the window.
    if (size() != inner || minimumSize() != inner || maximumSize() != inner)
        setFixedSize(inner);
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // A frame change makes this resize the new reference rather than a change to scale the layout
    // by.
    if (m_recapture) {
        m_recapture = false;
        SaveLayout(client, &savedLayout);
    } else {
        ScaleLayout(client, &savedLayout);
    }
    // Scaling would move the picture; it is put back to cover the whole outer size.
    Picture1->setGeometry(0, 0, OuterWidth, OuterHeight);
    keepOuterSize();
}

void frmMain::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // The frame may only become known after the window manager moves the window.
    keepOuterSize();
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The window is centred only the first time it shows: half the outer size back from the centre
    // of the screen's available area.
    if (!m_centred) {
        m_centred = true;
        if (QScreen *s = screen())
            move(s->availableGeometry().center() - QPoint(OuterWidth / 2, OuterHeight / 2));
    }
    keepOuterSize();
}
