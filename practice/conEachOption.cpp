/*
 * Runs the multiple-choice form. It lays out a prompt, four option rows with pictures, tick and
 * cross marks, and a row of buttons, and it drives a ChoiceRun. Each Init method picks a
 * ChoiceRunKind. start shows the controls that kind's traits call for, builds the session's
 * questions and restarts the run, and ShowCurrentQuestion then shows or speaks the current
 * question. A picture, a click on option text, or keys 1 to 4 all lead to selectimg_Click. It asks
 * the run for a result, records the answer, and then shows marks or the next question.
 */
#include "conEachOption.h"

#include "choicepictures.h"
#include "data/choicequestions.h"
#include "data/session.h"
#include "data/words.h"
#include "dialogs/frmClassSelect.h"
#include "dialogs/frmTestSelect.h"
#include "kit/mainbas.h"
#include "platform/speech.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

using namespace uikit;

namespace {

const QColor WordRed(128, 0, 0);

// The rows of the four options: picture, text and the place of a mark.
constexpr int PictureLeft = 150;
constexpr int PictureSide = 44;
// The rows are 47 pixels apart, 3 more than a picture, so the pictures never touch.
constexpr int RowTop[4] = {110, 157, 204, 251};
constexpr int TextLeft = 206;
// The marks stand right of the widest option (20 characters), so that they
// never cover one.
constexpr int MarkLeft = 418;
// A mark is centred on its 44-pixel row by (44-32)/2 = 6 pixels.
constexpr int MarkSide = 32;

// The row of buttons at the bottom.
constexpr int ButtonTop = 312;
// Each visible button is placed 60 pixels after the previous one, and GroupGap adds 10 between
// groups.
constexpr int ButtonStep = 60;
constexpr int GroupGap = 10;

} // namespace

conEachOption::conEachOption(QWidget *parent)
    : ModeControl(parent), title(this, {.title = {139, 22}, .section = {295, 22}, .sizeRight = {530, 24}})
{
    setObjectName(QStringLiteral("conEachOption"));
    resize(545, 400);
    // Background filling with a white window colour puts white behind the transparent pictures.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255));
    setPalette(pal);

    // Image1(0): the panel behind the prompt.
    panel(this, QStringLiteral("Image1_0"), QRect(160, 56, 350, 44));
    chinesetext = plainLabel(this, QStringLiteral("chinesetext"), 180, 65);
    QFont promptFont(QStringLiteral("宋体"));
    promptFont.setPointSizeF(14.25);
    promptFont.setBold(true);
    chinesetext->setFont(promptFont);
    chinesetext->resize(320, 26);
    setTextColor(chinesetext, WordRed);

    summary = new RunSummaryLine(this);
    // Centred where the designed counter stood, wide enough for "50/50".
    currwordtext = counterLabel(this, QStringLiteral("currwordtext"), QRect(98, 67, 60, 22));

    QFont optionFont(QStringLiteral("宋体"));
    optionFont.setPointSizeF(12);
    optionFont.setBold(true);
    for (int k = 0; k < 4; ++k) {
        selectimg[k] = new PictureButton(this);
        selectimg[k]->setObjectName(QStringLiteral("selectimg_%1").arg(k));
        selectimg[k]->setGeometry(PictureLeft, RowTop[k], PictureSide, PictureSide);
        selectimg[k]->setToolTip(QStringLiteral("选这一项 (%1)").arg(k + 1));
        // Each row can be chosen by its picture or by 1..4 on the main keys or the keypad. k is
        // captured by value, so each lambda keeps its own row.
        connect(selectimg[k], &PictureButton::clicked, this, [this, k] { selectimg_Click(k); });
        addKey(Qt::Key_1 + k, [this, k] { selectimg_Click(k); });
        addKey(QKeyCombination(Qt::KeypadModifier, Qt::Key(Qt::Key_1 + k)), [this, k] { selectimg_Click(k); });

        selecttext[k] = plainLabel(this, QStringLiteral("selecttext_%1").arg(k), TextLeft, RowTop[k] + 9);
        selecttext[k]->setFont(optionFont);
        // The text stops 4 pixels before the marks, giving a width of 418-206-4 = 208.
        selecttext[k]->resize(MarkLeft - TextLeft - 4, 26);
        setTextColor(selecttext[k], WordRed);
        selecttext[k]->setCursor(Qt::PointingHandCursor);
        selecttext[k]->setToolTip(selectimg[k]->toolTip());
        // eventFilter turns left clicks on this text into choices.
        selecttext[k]->installEventFilter(this);
    }
    goodimg = new QLabel(this);
    goodimg->setObjectName(QStringLiteral("goodimg"));
    badimg = new QLabel(this);
    badimg->setObjectName(QStringLiteral("badimg"));
    // Both marks start hidden on the first row. selectimg_Click moves them to the chosen and the
    // right rows.
    for (QLabel *mark : {goodimg, badimg}) {
        mark->setGeometry(MarkLeft, RowTop[0], MarkSide, MarkSide);
        mark->hide();
    }

    Check1 = new QCheckBox(QStringLiteral("声音开启"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(30, 120, 100, 24);
    // The box is narrowed to its own width so only the label area responds.
    Check1->resize(Check1->sizeHint().width(), 24);

    Image2 = new PictureButton(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(452, ButtonTop - 2, 32, 32);
    Image2->setToolTip(QStringLiteral("上一词 (←)"));
    Image3 = new PictureButton(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(488, ButtonTop - 2, 32, 32);
    Image3->setToolTip(QStringLiteral("下一词 (→)"));
    drawPictures();

    // The buttons are created at x 0, and placeButtons moves the visible ones.
    Command2 = modeButton(this, QStringLiteral("Command2"), QStringLiteral("上节"), 0, ButtonTop);
    Command3 = modeButton(this, QStringLiteral("Command3"), QStringLiteral("下节"), 0, ButtonTop);
    Command1 = modeButton(this, QStringLiteral("Command1"), QStringLiteral("课程"), 0, ButtonTop);
    Command5 = modeButton(this, QStringLiteral("Command5"), QStringLiteral("暗示"), 0, ButtonTop);
    Command4 = modeButton(this, QStringLiteral("Command4"), QStringLiteral("重读"), 0, ButtonTop);
    Command6 = modeButton(this, QStringLiteral("Command6"), QStringLiteral("再来"), 0, ButtonTop);
    Command5->setToolTip(QStringLiteral("显示读过的词 (F2)"));
    Command4->setToolTip(QStringLiteral("再读一遍 (F3)"));

    // Tab moves through the options, the sound box, the buttons in their on-screen order and then
    // the arrows.
    QWidget *order[] = {selectimg[0], selectimg[1], selectimg[2], selectimg[3], Check1, Command2, Command3,
                        Command1,     Command5,     Command4,     Command6,     Image2, Image3};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(Image2, &PictureButton::clicked, this, &conEachOption::Image2_Click);
    connect(Image3, &PictureButton::clicked, this, &conEachOption::Image3_Click);
    connect(Command1, &QPushButton::clicked, this, &conEachOption::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &conEachOption::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &conEachOption::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &conEachOption::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &conEachOption::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &conEachOption::Command6_Click);
    // whenShown lets a key act only while its control is visible, so the arrows, F2 and F3 do
    // nothing in kinds that hide those controls.
    auto whenShown = [this](QWidget *w, void (conEachOption::*slot)()) {
        return [this, w, slot] {
            if (w->isVisible())
                (this->*slot)();
        };
    };
    addKey(Qt::Key_Left, whenShown(Image2, &conEachOption::Image2_Click));
    addKey(Qt::Key_Right, whenShown(Image3, &conEachOption::Image3_Click));
    addKey(Qt::Key_F2, whenShown(Command5, &conEachOption::Command5_Click));
    addKey(Qt::Key_F3, whenShown(Command4, &conEachOption::Command4_Click));
}

void conEachOption::InitData()
{
    start(ChoiceRunKind::InitData);
}

void conEachOption::InitListenData()
{
    start(ChoiceRunKind::InitListenData);
}

void conEachOption::InitData1()
{
    start(ChoiceRunKind::InitData1);
}

void conEachOption::InitListenData1()
{
    start(ChoiceRunKind::InitListenData1);
}

void conEachOption::InitTestData()
{
    start(ChoiceRunKind::InitTestData);
}

void conEachOption::InitListenTestData()
{
    start(ChoiceRunKind::InitListenTestData);
}

void conEachOption::DisableData() {}

void conEachOption::start(ChoiceRunKind kind)
{
    // Visibility must be set before placeButtons, which reads it.
    const ChoiceRunTraits t = traitsOf(kind);
    Image2->setVisible(t.arrows);
    Image3->setVisible(t.arrows);
    Command4->setVisible(t.listening);
    Command5->setVisible(t.listening);
    Check1->setVisible(t.soundBox);
    Check1->setEnabled(t.soundBox);
    Command6->setVisible(t.againButton);
    Command2->setVisible(t.sectionButtons);
    Command3->setVisible(t.sectionButtons);
    placeButtons();
    if (t.listening)
        chinesetext->clear();
    if (t.range)
        title.showRange();
    else
        title.showSection();

    // The English prompts are as many as the words the run began with; a
    // range test's new draw gives the meaning prompts.
    const int englishPrompts = qMin<int>(session().CurrentWordCount, session().CurrentWords.size());
    if (t.range)
        LoadWords(BuildTestChoiceQuestions);
    else
        BuildChoiceQuestions();
    m_englishPrompts = englishPrompts;
    m_tally.clear();
    summary->hide();
    // The run copies session().ChoiceQuestions, so later changes in the session reach it only at
    // the next start.
    m_run.start(kind, session().ChoiceQuestions, englishPrompts);
    if (t.listening) {
        // The first word is synthesised while the opening sound plays.
        prepareSpeech(m_run.current().Prompt.trimmed());
        PlaySoundFile(QStringLiteral("snone.lib"), 0);
    }
    ShowCurrentQuestion();
    // Each start puts the box back to the kind's default and undoes any untick by the user.
    Check1->setChecked(t.soundBox);
}

void conEachOption::placeButtons()
{
    int x = 30;
    auto place = [&x](QPushButton *b) {
        // isVisibleTo(parent) ignores whether the form itself is shown, so placement works even
        // before the form appears.
        if (b->isVisibleTo(b->parentWidget())) {
            b->move(x, ButtonTop);
            x += ButtonStep;
        }
    };
    place(Command2);
    place(Command3);
    // The gap is added only after shown section buttons. In listening practice, 上节 lands at 30, 下节
    // at 90, 课程 at 160, 暗示 at 230 and 重读 at 290.
    if (Command2->isVisibleTo(this))
        x += GroupGap;
    place(Command1);
    x += GroupGap;
    place(Command5);
    place(Command4);
    place(Command6);
}

void conEachOption::ShowCurrentQuestion()
{
    goodimg->hide();
    badimg->hide();
    const ChoiceQuestion &q = m_run.current();
    // A listening prompt is cleared and spoken, and 暗示 shows it later.
    if (m_run.listening()) {
        chinesetext->clear();
        speakPrompt();
    } else {
        chinesetext->setText(q.Prompt.text());
    }
    // A slot that offers nothing (a section of fewer than four words) is
    // not shown.
    for (int k = 0; k < 4; ++k) {
        const bool offered = !isEmptyOption(q, k);
        // The text is set even for hidden slots so they keep nothing from the last question.
        selecttext[k]->setText(q.Options[k].text());
        selectimg[k]->setVisible(offered);
        selecttext[k]->setVisible(offered);
    }
    currwordtext->setText(QStringLiteral("%1/%2").arg(m_run.position()).arg(m_run.limit()));
    m_hinted = false;
    // The hint flag and the stopwatch reset for each question shown, so the recorded time runs
    // from when this question appeared.
    m_watch.restart();
}

void conEachOption::speakPrompt()
{
    speak(m_run.current().Prompt.trimmed());
}

bool conEachOption::soundOn() const
{
    return Check1->isChecked();
}

void conEachOption::selectimg_Click(int k)
{
    // These are copied before choose, because a right choice moves the run to another question.
    const int answer = m_run.current().Answer;
    const ChoiceQuestion question = m_run.current();
    const int position = m_run.position();
    const ChoiceRun::Result result = m_run.choose(k + 1);
    if (result != ChoiceRun::Result::Ignored)
        judge(question, position, result != ChoiceRun::Result::Wrong);
    switch (result) {
    case ChoiceRun::Result::Ignored:
        return;
    case ChoiceRun::Result::Wrong:
        // The cross goes beside the chosen row and the tick beside the right row, each centred on
        // its 44-pixel picture.
        badimg->move(MarkLeft, selectimg[k]->y() + (PictureSide - MarkSide) / 2);
        badimg->show();
        goodimg->move(MarkLeft, selectimg[answer - 1]->y() + (PictureSide - MarkSide) / 2);
        goodimg->show();
        if (soundOn())
            PlaySoundFile(wrongChoiceSound(answer), 1);
        return;
    case ChoiceRun::Result::Moved:
    case ChoiceRun::Result::Wrapped:
        if (soundOn())
            PlaySoundFile(QStringLiteral("sc1.lib"), 1);
        ShowCurrentQuestion();
        return;
    case ChoiceRun::Result::AskRestart:
        if (soundOn())
            PlaySoundFile(QStringLiteral("sc1.lib"), 1);
        // The summary shows the tally of this test, and the tally then starts empty for the next
        // one.
        summary->showSummary(m_tally);
        m_tally.clear();
        AskRestart();
        return;
    }
}

void conEachOption::judge(const ChoiceQuestion &question, int position, bool right)
{
    // Listening prompts are all English words; otherwise the first questions
    // prompt with the English word and the rest offer it as the answer.
    const bool englishPrompt = m_run.listening() || position <= m_englishPrompts;
    // With englishPrompts 20, the question at position 25 prompts in Chinese, so the English word
    // is the right option. The answer is clamped to 1..4.
    const Text20 &english = englishPrompt ? question.Prompt : question.Options[qBound(1, int(question.Answer), 4) - 1];
    const AnswerMode mode = m_run.listening() ? AnswerMode::Listening
                            : englishPrompt   ? AnswerMode::ChoiceEnglish
                                              : AnswerMode::ChoiceChinese;
    // A right answer after 暗示 is recorded as Hinted.
    const AnswerResult result = !right ? AnswerResult::Wrong : m_hinted ? AnswerResult::Hinted : AnswerResult::Right;
    RecordAnswer(mode, english, result, m_watch.elapsedMs());
    m_tally.judged(english.trimmed(), !right);
    summary->hide();
}

void conEachOption::Image2_Click()
{
    if (soundOn() && !m_run.listening())
        PlaySoundFile(QStringLiteral("s01.lib"), 1);
    // The arrows wrap round both ends, and the question is shown again, which hides any marks.
    m_run.previous();
    ShowCurrentQuestion();
}

void conEachOption::Image3_Click()
{
    if (soundOn() && !m_run.listening())
        PlaySoundFile(QStringLiteral("s01.lib"), 1);
    m_run.next();
    ShowCurrentQuestion();
}

void conEachOption::startAgain()
{
    // Shuffled kinds reshuffle the words before start rebuilds the questions.
    if (m_run.traits().shuffled)
        ShuffleWords();
    start(m_run.kind());
}

void conEachOption::AskRestart()
{
    if (!AskQuestion(QStringLiteral("测试询问"), QStringLiteral("  是否开始进行另一次测试?  ")))
        return;
    // A range test draws new words before it starts again.
    if (m_run.traits().range)
        LoadWords(LoadTestWords);
    startAgain();
}

void conEachOption::Command1_Click()
{
    // 课程 opens the range dialog for range kinds and the section dialog otherwise. A range run
    // restarts through start, with no shuffle, and a section run through startAgain.
    if (m_run.traits().range) {
        frmTestSelect dialog(this);
        dialog.wordsNeeded = wordsNeeded();
        showModal(&dialog);
        if (dialog.Success)
            restart(LoadTestWords, [this] { start(m_run.kind()); });
    } else {
        frmClassSelect dialog(this);
        dialog.wordsNeeded = wordsNeeded();
        showModal(&dialog);
        if (dialog.Success)
            restart(LoadSectionWords, [this] { startAgain(); });
    }
}

void conEachOption::Command2_Click()
{
    if (PreviousSection())
        restart(LoadSectionWords, [this] { startAgain(); });
}

void conEachOption::Command3_Click()
{
    if (NextSection())
        restart(LoadSectionWords, [this] { startAgain(); });
}

void conEachOption::Command4_Click()
{
    speakPrompt();
}

void conEachOption::Command5_Click()
{
    // The question counts as hinted until the next one is shown.
    m_hinted = true;
    chinesetext->setText(m_run.current().Prompt.text());
}

void conEachOption::Command6_Click()
{
    AskRestart();
}

bool conEachOption::eventFilter(QObject *watched, QEvent *event)
{
    // A left click on an option's text chooses it, as on its picture: the
    // press is the text's, the release inside it chooses.
    const bool press = event->type() == QEvent::MouseButtonPress;
    // Left presses and releases on an option's text are consumed. Only a release that ends inside
    // the text chooses, so dragging off it cancels.
    if ((press || event->type() == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (int k = 0; k < 4; ++k) {
            if (watched != selecttext[k])
                continue;
            if (!press && selecttext[k]->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
                selectimg_Click(k);
            return true;
        }
    }
    return ModeControl::eventFilter(watched, event);
}

void conEachOption::showEvent(QShowEvent *event)
{
    // The screen may differ from the one the pictures were drawn for.
    drawPictures();
    ModeControl::showEvent(event);
}

void conEachOption::drawPictures()
{
    // This is the ratio of the screen the form is on now.
    const qreal dpr = devicePixelRatioF();
    Image2->setPixmap(arrowPicture(false, dpr));
    Image3->setPixmap(arrowPicture(true, dpr));
    for (int k = 0; k < 4; ++k)
        selectimg[k]->setPixmap(optionPicture(k + 1, PictureSide, dpr));
    goodimg->setPixmap(rightMark(MarkSide, dpr));
    badimg->setPixmap(wrongMark(MarkSide, dpr));
}
