/*
 * A word card view that walks the session's current words one at a time, showing English,
 * transcription and Chinese, and can speak each word. start sets the mode: section mode shows 重读,
 * 疑难, 课程 and the auto-flip options, and custom-library mode puts 添词 and 删词 in the places of 重读 and
 * 疑难. m_currentWord is 1-based into the session's current words and wraps at both ends. A
 * one-second timer counts ticks toward m_flipInterval to flip the card. Changing sections reloads
 * words through restart or LoadSectionWords, and the card is then shown again.
 */
#include "conWordsView.h"

#include "customlibraryreport.h"
#include "data/customlibrary.h"
#include "data/session.h"
#include "data/students.h"
#include "data/words.h"
#include "dialogs/frmClassSelect.h"
#include "frmAddWord.h"
#include "kit/mainbas.h"
#include "phonetic.h"
#include "platform/speech.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

using namespace uikit;

namespace {

const QColor WordRed(128, 0, 0);

} // namespace

conWordsView::conWordsView(QWidget *parent)
    : ModeControl(parent), title(this, {.title = {139, 22}, .section = {295, 22}, .sizeRight = {530, 24}})
{
    setObjectName(QStringLiteral("conWordsView"));
    resize(545, 400);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255));
    setPalette(pal);

    panel(this, QStringLiteral("englishframe"), QRect(170, 60, 360, 46));
    panel(this, QStringLiteral("phoneticframe"), QRect(170, 136, 360, 44));
    panel(this, QStringLiteral("chineseframe"), QRect(170, 214, 360, 42));

    englishtext = plainLabel(this, QStringLiteral("englishtext"), 190, 71);
    QFont englishFont(QStringLiteral("Times New Roman"));
    englishFont.setPointSizeF(18);
    englishFont.setBold(true);
    englishtext->setFont(englishFont);
    englishtext->resize(335, 30);
    setTextColor(englishtext, WordRed);

    yinbiaotext0 = plainLabel(this, QStringLiteral("yinbiaotext_0"), 188, 145);
    QFont phoneticFont(QStringLiteral("Times New Roman"));
    phoneticFont.setPointSizeF(15.75);
    phoneticFont.setBold(true);
    yinbiaotext0->setFont(phoneticFont);
    setTextColor(yinbiaotext0, QColor(0, 0, 255));
    yinbiaotext0->setText(QStringLiteral("["));
    m_row = std::make_unique<PhoneticRow>(yinbiaotext0, PhoneticRow::Brackets::Always);

    chinesetext = plainLabel(this, QStringLiteral("chinesetext"), 187, 224);
    QFont chineseFont(QStringLiteral("宋体"));
    chineseFont.setPointSizeF(14.25);
    chineseFont.setBold(true);
    chinesetext->setFont(chineseFont);
    chinesetext->resize(335, 26);
    setTextColor(chinesetext, WordRed);

    currwordtext = counterLabel(this, QStringLiteral("currwordtext"), QRect(173, 285, 44, 22));

    Image2 = new PictureButton(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(397, 314, 32, 32);
    Image3 = new PictureButton(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(451, 313, 32, 32);
    Image2->setToolTip(QStringLiteral("上一个词 (←)"));
    Image3->setToolTip(QStringLiteral("下一个词 (→)"));
    // The arrow pictures depend on the device pixel ratio and are drawn again in showEvent.
    drawArrowPictures();

    // Options on the left.
    Check1 = new QCheckBox(QStringLiteral("自动翻词"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(30, 90, 110, 24);
    Label1 = plainLabel(this, QStringLiteral("Label1"), 30, 130);
    Label1->setText(QStringLiteral("间隔秒"));
    Label1->resize(50, 22);
    secondtext = plainLabel(this, QStringLiteral("secondtext"), 82, 130);
    secondtext->setGeometry(82, 130, 30, 22);
    secondtext->setAlignment(Qt::AlignCenter);
    secondtext->setStyleSheet(QStringLiteral("background: black; color: yellow; font-weight: bold;"));
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(114, 126, 17, 30);
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(1);
    VScroll1->setFocusPolicy(Qt::StrongFocus); // ↑ and ↓ change the interval
    Check2 = new QCheckBox(QStringLiteral("读词"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setGeometry(30, 170, 110, 24);
    // Sized to their captions, so a click anywhere on them ticks them.
    for (QCheckBox *c : {Check1, Check2})
        c->resize(c->sizeHint().width(), 24);

    Timer1 = new QTimer(this);
    // The timer ticks once a second, and a flip waits for m_flipInterval ticks, so the interval is
    // counted in seconds.
    Timer1->setInterval(1000);

    Command5 = modeButton(this, QStringLiteral("Command5"), QStringLiteral("重读"), 172, 316);
    Command4 = modeButton(this, QStringLiteral("Command4"), QStringLiteral("疑难"), 232, 316);
    Command1 = modeButton(this, QStringLiteral("Command1"), QStringLiteral("课程"), 292, 316);
    Command2 = modeButton(this, QStringLiteral("Command2"), QStringLiteral("上节"), 30, 316);
    Command3 = modeButton(this, QStringLiteral("Command3"), QStringLiteral("下节"), 90, 316);
    // 添词 and 删词 take the places of 重读 and 疑难 in the custom library.
    Command6 = modeButton(this, QStringLiteral("Command6"), QStringLiteral("添词"), 172, 316);
    Command7 = modeButton(this, QStringLiteral("Command7"), QStringLiteral("删词"), 232, 316);

    connect(Image2, &PictureButton::clicked, this, &conWordsView::Image2_Click);
    connect(Image3, &PictureButton::clicked, this, &conWordsView::Image3_Click);
    // ← and → step the card just as the arrow pictures do.
    addKey(Qt::Key_Left, [this] { Image2_Click(); });
    addKey(Qt::Key_Right, [this] { Image3_Click(); });
    // Tab goes through the options, then the buttons from left to right.
    QWidget *order[] = {Check1,   VScroll1, Check2,   Command2, Command3, Command5,
                        Command6, Command4, Command7, Command1, Image2,   Image3};
    // Each of the twelve widgets is chained to the next; those hidden in the current mode are
    // skipped by tab focus.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Unticking stops the timer but leaves m_tickCount as it was until start resets it.
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) { on ? Timer1->start() : Timer1->stop(); });
    // The scroll bar sets both the interval and the number shown beside it.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int value) {
        m_flipInterval = value;
        secondtext->setText(QString::number(value));
    });
    connect(Timer1, &QTimer::timeout, this, &conWordsView::Timer1_Timer);
    connect(Command1, &QPushButton::clicked, this, &conWordsView::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &conWordsView::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &conWordsView::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &conWordsView::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &conWordsView::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &conWordsView::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &conWordsView::Command7_Click);

    // The custom-library buttons start hidden until start shows them in that mode.
    Command6->hide();
    Command7->hide();
}

conWordsView::~conWordsView() = default;

void conWordsView::InitData()
{
    start(SectionMode);
}

void conWordsView::InitSelfLibData()
{
    start(CustomLibraryMode);
}

void conWordsView::start(ViewMode mode)
{
    PlaySoundFile(QStringLiteral("snone.lib"), 0);
    m_viewMode = mode;

    const bool section = mode == SectionMode;
    // These controls exist only in section mode; the section steps 上节 and 下节 show in both modes.
    for (QWidget *w :
         std::initializer_list<QWidget *>{Command5, Command4, Command1, Check1, Check2, Label1, secondtext, VScroll1})
        w->setVisible(section);
    Command2->show();
    Command3->show();
    Command6->setVisible(!section);
    Command7->setVisible(!section);
    // Auto flip starts off in both modes; speaking starts on only in section mode, where its box
    // can be seen.
    Check1->setChecked(false);
    Check2->setChecked(section);

    // The interval ranges from 3 to 60 seconds. setValue(5) emits valueChanged only if the value
    // changes, so m_flipInterval and secondtext are also set directly.
    VScroll1->setRange(3, 60);
    const SessionState &s = session();
    showTitles(sectionCount(s.CurrentLibrary.WordCount), s.CurrentLibrary.WordCount);

    m_currentWord = 1;
    m_flipInterval = 5;
    VScroll1->setValue(5);
    secondtext->setText(QString::number(m_flipInterval));
    // The tick count restarts, so the first flip waits a full interval.
    m_tickCount = 0;

    m_row->create();
    ShowWord();
}

void conWordsView::DisableData()
{
    Check1->setChecked(false);
    Timer1->stop();
    m_row->remove();
}

void conWordsView::showTitles(qint32 sections, qint32 wordCount)
{
    const SessionState &s = session();
    title.showSection(s.CurrentLibrary.Title.text(), s.CurrentStudent.Section, sections, wordCount);
}

void conWordsView::ShowWord()
{
    const SessionState &s = session();
    // A word that is not there leaves the card as it was.
    if (m_currentWord >= 1 && m_currentWord <= s.CurrentWords.size()) {
        const WordRecord &w = s.CurrentWords.at(m_currentWord - 1);
        englishtext->setText(w.English.text());
        m_row->ShowPhonetic(w);
        chinesetext->setText(w.Chinese.text());
    }
    // The counter shows the number even when no word is there, for example 1 in an empty library.
    currwordtext->setText(QString::number(m_currentWord));
    if (Check2->isChecked())
        speakCurrent();
}

void conWordsView::speakCurrent()
{
    speak(englishtext->text().trimmed());
}

void conWordsView::Image2_Click()
{
    const int count = session().CurrentWordCount;
    // Stepping back from word 1 wraps to the last word. With a count of 0 the number stays 0, and
    // ShowWord leaves the card as it was.
    if (--m_currentWord < 1)
        m_currentWord = count;
    ShowWord();
}

void conWordsView::Image3_Click()
{
    const int count = session().CurrentWordCount;
    // Stepping past the last word wraps to 1; for example, with 20 words, 21 becomes 1.
    if (++m_currentWord > count)
        m_currentWord = 1;
    ShowWord();
}

void conWordsView::Timer1_Timer()
{
    ++m_tickCount;
    // Also when the interval was shortened below the count already reached.
    if (m_tickCount >= m_flipInterval) {
        Image3_Click();
        m_tickCount = 0;
    }
}

void conWordsView::Command5_Click()
{
    if (Check2->isChecked())
        speakCurrent();
}

void conWordsView::Command4_Click()
{
    // The question is asked before the bounds check, even when no word is shown.
    if (!AskQuestion(QStringLiteral("加入疑难词库"), QStringLiteral("是否将此词加入自定义疑难词库,以便复习?")))
        return;
    const SessionState &s = session();
    if (m_currentWord < 1 || m_currentWord > s.CurrentWords.size())
        return;
    FileError error;
    reportCustomLibraryChange(AddToCustomLibrary(s.CurrentWords.at(m_currentWord - 1), &error), error,
                              QStringLiteral("这个词没有加入"));
}

void conWordsView::Command1_Click()
{
    frmClassSelect dialog(this);
    showModal(&dialog);
    // Only a confirmed choice reloads the words and restarts in section mode.
    if (dialog.Success)
        restart(LoadSectionWords, [this] { InitData(); });
}

void conWordsView::restartSection()
{
    // Restarts in the view's own mode, so stepping sections in the custom library stays in that
    // mode.
    restart(LoadSectionWords, [this] { start(m_viewMode); });
}

void conWordsView::Command2_Click()
{
    // A false return leaves the view as it is.
    if (PreviousSection())
        restartSection();
}

void conWordsView::Command3_Click()
{
    if (NextSection())
        restartSection();
}

void conWordsView::Command6_Click()
{
    frmAddWord dialog(this);
    showModal(&dialog);
    if (!dialog.Success)
        return;
    SessionState &s = session();
    // A word that could not be saved leaves the view as it was; a duplicate
    // still moves to the library's last word.
    FileError error;
    const CustomLibraryChange change = AddToCustomLibrary(s.NewWord, &error);
    reportCustomLibraryChange(change, error, QStringLiteral("这个词没有加入"));
    if (change != CustomLibraryChange::Added && change != CustomLibraryChange::Duplicate)
        return;
    // The words are loaded before the section is computed from CurrentLibrary.WordCount, and
    // loaded again once the section is set.
    LoadSectionWords();
    // The last section, where the new word is; section 1 of a library that
    // is still empty.
    s.CurrentStudent.Section = qMax<qint32>(1, sectionCount(s.CurrentLibrary.WordCount));
    LoadSectionWords();
    m_currentWord = s.CurrentWordCount;
    ShowWord();
    showTitles(sectionCount(s.CurrentLibrary.WordCount), s.CurrentLibrary.WordCount);
}

void conWordsView::Command7_Click()
{
    if (!AskQuestion(QStringLiteral("删除词汇"), QStringLiteral(" 是否真的要删除此词？ ")))
        return;
    SessionState &s = session();
    const qint32 before = s.CurrentLibrary.WordCount;
    // The question comes first; only then does an empty library get the warning.
    if (before == 0) {
        ShowWarning(QStringLiteral("自定义疑难词库中已经无词可删了!"));
        return;
    }
    if (m_currentWord < 1 || m_currentWord > s.CurrentWords.size())
        return;
    // Nothing deleted (the file could not be rewritten): the view stays.
    FileError error;
    if (!reportCustomLibraryChange(DeleteFromCustomLibrary(s.CurrentWords.at(m_currentWord - 1), &error), error,
                                   QStringLiteral("这个词没有删除")))
        return;
    qint32 sections = sectionCount(before);
    // After deleting, before - 1 words remain, a multiple of SectionSize, so one fewer section is
    // shown; with SectionSize 20, 41 words become 40. The student steps back one section unless on
    // section 1.
    if (before % SectionSize == 1) {
        if (s.CurrentStudent.Section != 1)
            s.CurrentStudent.Section -= 1;
        sections -= 1;
    }
    LoadSectionWords();
    // The card goes back to the first word of the reloaded section.
    m_currentWord = 1;
    ShowWord();
    showTitles(sections, s.CurrentLibrary.WordCount);
}

void conWordsView::showEvent(QShowEvent *event)
{
    // The screen may differ from the one the pictures were drawn for.
    drawArrowPictures();
    ModeControl::showEvent(event);
}

void conWordsView::drawArrowPictures()
{
    const qreal dpr = devicePixelRatioF();
    // false draws the previous-word arrow and true the next-word arrow, both at the screen's pixel
    // ratio.
    Image2->setPixmap(arrowPicture(false, dpr));
    Image3->setPixmap(arrowPicture(true, dpr));
}
