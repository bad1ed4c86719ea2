/*
 * Runs the type-in exercise: each word's meaning is shown, or the word is spoken, and the typed
 * English is checked on Enter. start reads the kind's traits to decide which controls show, places
 * the buttons and hands the session's current words to m_run, which owns the position and the
 * hint. ShowCurrentWord resets the hint, the hinted flag, the stopwatch and the box for each word.
 * The event filter turns Enter into checkAnswer, which judges the answer and then either steps on
 * through Image3_Click or shows the wrong attempt. At a test's end Image3_Click shows the tally
 * and may start the same kind again.
 */
#include "conEachType.h"

#include "data/session.h"
#include "data/words.h"
#include "dialogs/frmClassSelect.h"
#include "dialogs/frmTestSelect.h"
#include "kit/mainbas.h"
#include "platform/speech.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace uikit;

namespace {

const QColor WordRed(128, 0, 0);
const QColor AnswerBackground(0xfc, 0xf5, 0xe7); // &H00E7F5FC

// The row of buttons under the answer box.
constexpr int ButtonTop = 302;
// Horizontal distance from one visible button to the next in placeButtons.
constexpr int ButtonStep = 60;
// Extra space placeButtons leaves between groups of buttons.
constexpr int GroupGap = 10;

} // namespace

conEachType::conEachType(QWidget *parent)
    : ModeControl(parent), title(this, {.title = {139, 22}, .section = {295, 22}, .sizeRight = {530, 24}})
{
    setObjectName(QStringLiteral("conEachType"));
    resize(545, 400);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255));
    setPalette(pal);

    // Image1(0) and Image1(1): the panels behind the meaning and the answer.
    panel(this, QStringLiteral("Image1_0"), QRect(160, 96, 350, 58));
    // White behind the answer, so that the pale yellow box shows where to type.
    panel(this, QStringLiteral("Image1_1"), QRect(160, 192, 350, 48))
        ->setStyleSheet(QStringLiteral("QFrame#Image1_1 { background: white; border: 1px solid #d9c9a0; "
                                       "border-radius: 8px; }"));

    chinesetext = plainLabel(this, QStringLiteral("chinesetext"), 180, 114);
    QFont chineseFont(QStringLiteral("宋体"));
    chineseFont.setPointSizeF(14.25);
    chineseFont.setBold(true);
    chinesetext->setFont(chineseFont);
    chinesetext->resize(320, 26);
    setTextColor(chinesetext, WordRed);

    inputenglish = new QLineEdit(this);
    inputenglish->setObjectName(QStringLiteral("inputenglish"));
    inputenglish->setGeometry(twips(2715, 3060, 4125, 360));
    inputenglish->setMaxLength(Text20::Width);
    inputenglish->setFrame(false);
    QFont answerFont(QStringLiteral("Times New Roman"));
    answerFont.setPointSizeF(15.75);
    answerFont.setBold(true);
    inputenglish->setFont(answerFont);
    inputenglish->setStyleSheet(QStringLiteral("QLineEdit#inputenglish { color: %1; background: %2; border: none; }")
                                    .arg(WordRed.name(), AnswerBackground.name()));
    // English is typed here, also while a Chinese input method is on.
    inputenglish->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // The box's key and input-method events pass through eventFilter first, so Enter and the
    // arrows are handled before the line edit sees them, and composing text is recorded.
    inputenglish->installEventFilter(this);
    inputenglish->setToolTip(QStringLiteral("输入英文单词后按回车"));
    // A key that changes the answer: the next hint starts again with one
    // letter, and a wrong answer shown goes.
    connect(inputenglish, &QLineEdit::textEdited, this, [this] {
        // textEdited fires only for the user's own edits, not for setText, so the hint that
        // Command5 writes into the box does not reset the hint sequence it belongs to.
        m_run.resetHint();
        wrongtext->hide();
    });

    summary = new RunSummaryLine(this);
    // Under the answer's panel, as wide as the box, in the answer's face.
    wrongtext = plainLabel(this, QStringLiteral("wrongtext"), 181, 243);
    wrongtext->resize(320, 26);
    QFont wrongFont(answerFont);
    wrongFont.setStrikeOut(true);
    wrongtext->setFont(wrongFont);
    setTextColor(wrongtext, QColor(160, 96, 96));
    wrongtext->setToolTip(QStringLiteral("刚才输入的错误答案"));
    wrongtext->hide();
    // One timer serves every wrong attempt: start() on a running single-shot timer restarts it, so
    // each new attempt gets its own four seconds before it hides.
    m_wrongShown = new QTimer(this);
    m_wrongShown->setSingleShot(true);
    m_wrongShown->setInterval(4000);
    connect(m_wrongShown, &QTimer::timeout, wrongtext, &QWidget::hide);

    // Centred where the designed counter stood, wide enough for "25/25".
    currwordtext = counterLabel(this, QStringLiteral("currwordtext"), QRect(160, 278, 60, 22));

    Image2 = new PictureButton(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(415, 300, 32, 32);
    Image2->setToolTip(QStringLiteral("上一词 (←)"));
    Image3 = new PictureButton(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(451, 300, 32, 32);
    Image3->setToolTip(QStringLiteral("下一词 (→)"));

    // Each button is made at x 0. placeButtons moves it once start has decided which buttons show,
    // so the order of creation here does not set the layout.
    Command2 = modeButton(this, QStringLiteral("Command2"), QStringLiteral("上节"), 0, ButtonTop);
    Command3 = modeButton(this, QStringLiteral("Command3"), QStringLiteral("下节"), 0, ButtonTop);
    Command1 = modeButton(this, QStringLiteral("Command1"), QStringLiteral("课程"), 0, ButtonTop);
    Command5 = modeButton(this, QStringLiteral("Command5"), QStringLiteral("暗示"), 0, ButtonTop);
    Command4 = modeButton(this, QStringLiteral("Command4"), QStringLiteral("重读"), 0, ButtonTop);
    Command7 = modeButton(this, QStringLiteral("Command7"), QStringLiteral("中文"), 0, ButtonTop);
    Command6 = modeButton(this, QStringLiteral("Command6"), QStringLiteral("再来"), 0, ButtonTop);
    Command5->setToolTip(QStringLiteral("暗示下一个字母 (F2)"));
    Command4->setToolTip(QStringLiteral("再读一遍 (F3)"));
    Command7->setToolTip(QStringLiteral("显示中文 (F4)"));

    // Tab goes from the answer box along the button row and then to the arrows.
    QWidget *order[] = {inputenglish, Command2, Command3, Command1, Command5,
                        Command4,     Command7, Command6, Image2,   Image3};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(Image2, &PictureButton::clicked, this, &conEachType::Image2_Click);
    connect(Image3, &PictureButton::clicked, this, &conEachType::Image3_Click);
    connect(Command1, &QPushButton::clicked, this, &conEachType::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &conEachType::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &conEachType::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &conEachType::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &conEachType::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &conEachType::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &conEachType::Command7_Click);
    // Keys of the controls, where the run shows them. The answer box keeps
    // ← and → for its caret while it holds text (see eventFilter).
    const std::pair<QKeySequence, QWidget *> keys[] = {
        {Qt::Key_Left, Image2}, {Qt::Key_Right, Image3}, {Qt::Key_F2, Command5},
        {Qt::Key_F3, Command4}, {Qt::Key_F4, Command7},
    };
    for (const auto &[key, widget] : keys) {
        QWidget *control = widget; // a lambda cannot capture a structured binding in every compiler
        // Keys go through press, so the key of a control hidden in this run does nothing.
        addKey(key, [this, control] { press(control); });
    }
}

// The six start methods differ only in the kind they pass; traitsOf turns the kind into the
// controls shown and the behaviour at the end of the list.
void conEachType::InitData()
{
    start(TypeRunKind::InitData);
}

void conEachType::InitListenData()
{
    start(TypeRunKind::InitListenData);
}

void conEachType::InitListenData1()
{
    start(TypeRunKind::InitListenData1);
}

void conEachType::InitData1()
{
    start(TypeRunKind::InitData1);
}

void conEachType::InitTestData()
{
    start(TypeRunKind::InitTestData);
}

void conEachType::InitListenTestData()
{
    start(TypeRunKind::InitListenTestData);
}

void conEachType::DisableData() {}

void conEachType::start(TypeRunKind kind)
{
    const TypeRunTraits t = traitsOf(kind);
    Image2->setVisible(t.arrows);
    Image3->setVisible(t.arrows);
    Command4->setVisible(t.speechButtons);
    Command7->setVisible(t.speechButtons);
    Command6->setVisible(t.againButton);
    Command2->setVisible(t.sectionButtons);
    Command3->setVisible(t.sectionButtons);
    // Placement has to follow the visibility calls above, because placeButtons skips the buttons
    // hidden here.
    placeButtons();
    if (t.range)
        title.showRange();
    else
        title.showSection();
    const SessionState &s = session();
    m_tally.clear();
    summary->hide();
    // Only the first CurrentWordCount entries of CurrentWords belong to the run. The run keeps its
    // own copy, and with no words it holds one empty word, so ShowCurrentWord below always has a
    // current word.
    m_run.start(kind, s.CurrentWords.mid(0, s.CurrentWordCount));
    if (t.listening) {
        // The first word is synthesised while the opening sound plays.
        if (m_run.count() > 0)
            prepareSpeech(m_run.current().English.trimmed());
        PlaySoundFile(QStringLiteral("snone.lib"), 0);
    }
    ShowCurrentWord();
}

// Lays the visible buttons out left to right from x 30. In section practice, where 重读, 中文 and 再来
// are hidden, 上节 lands at 30 and 下节 at 90. The gap then puts 课程 at 160, and another gap puts 暗示 at
// 230.
void conEachType::placeButtons()
{
    int x = 30;
    auto place = [&x](QPushButton *b) {
        // isVisibleTo the parent reads the flag that setVisible left, even while the whole control
        // is not yet on screen; isVisible would be false for every button then.
        if (b->isVisibleTo(b->parentWidget())) {
            b->move(x, ButtonTop);
            x += ButtonStep;
        }
    };
    place(Command2);
    place(Command3);
    // The gap after the section pair comes only when the pair shows; in range runs 课程 starts the
    // row at 30.
    if (Command2->isVisibleTo(this))
        x += GroupGap;
    place(Command1);
    x += GroupGap;
    place(Command5);
    place(Command4);
    place(Command7);
    place(Command6);
}

void conEachType::press(QWidget *control)
{
    // isVisible is false both for a control this run hides and while the whole mode is not on
    // screen; in either case the key is ignored.
    if (!control->isVisible())
        return;
    // Image2 and Image3 are called directly; a push button is clicked, so its clicked signal runs
    // the same slot as a mouse click.
    if (control == Image2)
        Image2_Click();
    else if (control == Image3)
        Image3_Click();
    else if (auto *button = qobject_cast<QPushButton *>(control))
        button->click();
}

void conEachType::showEvent(QShowEvent *event)
{
    // The screen may differ from the one the pictures were drawn for.
    const qreal dpr = devicePixelRatioF();
    Image2->setPixmap(arrowPicture(false, dpr));
    Image3->setPixmap(arrowPicture(true, dpr));
    ModeControl::showEvent(event);
}

void conEachType::ShowCurrentWord()
{
    const WordRecord &w = m_run.current();
    // In listening runs the meaning is cleared and the word is spoken; otherwise the meaning is
    // shown and nothing is spoken.
    if (m_run.listening()) {
        chinesetext->clear();
        speak(w.English.trimmed());
    } else {
        chinesetext->setText(w.Chinese.rtrimmed());
    }
    // The counter shows position over count, e.g. "7/25" for the seventh of 25 words.
    currwordtext->setText(QStringLiteral("%1/%2").arg(m_run.position()).arg(m_run.count()));
    // Everything tied to one word starts again here: the next hint shows one letter, the answer is
    // no longer hinted, and its time counts from now.
    m_run.resetHint();
    m_hinted = false;
    m_watch.restart();
    inputenglish->clear();
    wrongtext->hide();
    backToAnswer();
}

void conEachType::backToAnswer()
{
    inputenglish->setFocus();
}

void conEachType::speakCurrent()
{
    speak(m_run.current().English.trimmed());
}

bool conEachType::eventFilter(QObject *watched, QEvent *event)
{
    // Only the answer box is filtered; events of other watched objects go to the base class.
    if (watched != inputenglish)
        return ModeControl::eventFilter(watched, event);
    if (event->type() == QEvent::InputMethod) {
        // Every input-method event updates the composing text, so m_preedit is empty once the
        // input method has committed or cancelled.
        m_preedit = static_cast<QInputMethodEvent *>(event)->preeditString();
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            checkAnswer();
            // Enter is consumed so that the line edit does not also act on it.
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // In an empty box the arrows step through the words.
            if (inputenglish->text().isEmpty() && m_preedit.isEmpty() && key->modifiers() == Qt::NoModifier &&
                Image2->isVisible()) {
                key->key() == Qt::Key_Left ? Image2_Click() : Image3_Click();
                return true;
            }
            // When there is text, something is being composed, a modifier is held or this run
            // hides the arrows, the key is passed on and moves the caret.
            break;
        default:
            break;
        }
    }
    return ModeControl::eventFilter(watched, event);
}

void conEachType::checkAnswer()
{
    // An answer ends the hint sequence, whether it is right or wrong.
    m_run.resetHint();
    // Letters an input method is still composing are part of the answer:
    // Enter commits them rather than being lost to the input method.
    if (!m_preedit.isEmpty()) {
        // The reset may make the input method deliver its own event, which the filter records as
        // an updated m_preedit. The commit below is sent only for letters still recorded, so they
        // are not inserted twice.
        QGuiApplication::inputMethod()->reset();
        if (!m_preedit.isEmpty()) {
            QInputMethodEvent commit;
            commit.setCommitString(m_preedit);
            QCoreApplication::sendEvent(inputenglish, &commit);
            m_preedit.clear();
        }
    }
    // The check comes after the commit, so composed letters count. isRightAnswer trims the typed
    // side and compares letter case exactly.
    const bool right = m_run.answers(inputenglish->text());
    // Enter on an empty or blank box is still checked but leaves no record and no tally entry.
    if (!inputenglish->text().trimmed().isEmpty())
        judge(right);
    if (right) {
        // A right answer steps on as the → arrow does, including the question at the end of a
        // test.
        Image3_Click();
        return;
    }
    // The attempt is taken before the box is cleared below, so that it can be shown struck
    // through.
    const QString attempt = inputenglish->text().trimmed();
    PlaySoundFile(QStringLiteral("s02.lib"), 1);
    inputenglish->clear();
    showWrongAttempt(attempt);
}

void conEachType::showWrongAttempt(const QString &attempt)
{
    // Heard as a sound, and seen: a learner without sound sees the slip.
    wrongtext->setText(attempt);
    // A blank attempt hides the label instead of showing an empty line; the timer starts either
    // way.
    wrongtext->setVisible(!attempt.isEmpty());
    m_wrongShown->start();
}

void conEachType::judge(bool right)
{
    const Text20 &english = m_run.current().English;
    // A right answer after 暗示 is recorded as Hinted, not Right; typing "cat" correctly after two
    // hints gives Hinted.
    const AnswerResult result = !right ? AnswerResult::Wrong : m_hinted ? AnswerResult::Hinted : AnswerResult::Right;
    // Listening runs record Dictation and the others Type. The time counts from when
    // ShowCurrentWord showed the word.
    RecordAnswer(m_run.listening() ? AnswerMode::Dictation : AnswerMode::Type, english, result, m_watch.elapsedMs());
    // The tally takes the trimmed word and whether it was wrong; Image3_Click shows it at the end
    // of a test.
    m_tally.judged(english.trimmed(), !right);
    // A summary left from the previous round goes as soon as a new answer is judged.
    summary->hide();
}

void conEachType::Image2_Click()
{
    // The step sound plays only in runs that do not speak the word.
    if (!m_run.listening())
        PlaySoundFile(QStringLiteral("s01.lib"), 1);
    // From word 1 this wraps to the last word.
    m_run.previous();
    ShowCurrentWord();
}

void conEachType::Image3_Click()
{
    if (!m_run.listening())
        PlaySoundFile(QStringLiteral("s01.lib"), 1);
    // A new run shows its first word itself.
    const TypeRun::Step step = m_run.next();
    // Past the last word of an asking run, the tally of this round is shown and cleared before the
    // question, so a new round counts from nothing.
    if (step == TypeRun::Step::AskRestart) {
        summary->showSummary(m_tally);
        m_tally.clear();
        // When a new run began, start has already shown its first word. Otherwise the run has
        // wrapped, and word 1 is shown again below.
        if (AskRestart())
            return;
    }
    ShowCurrentWord();
}

bool conEachType::AskRestart()
{
    // On no, nothing changes, and false tells Image3_Click to show word 1.
    if (!AskQuestion(QStringLiteral("测试询问"), QStringLiteral("  是否开始进行另一次测试?  ")))
        return false;
    const TypeRunKind kind = m_run.kind();
    const TypeRunTraits t = traitsOf(kind);
    // Range runs reload their words through restart with LoadTestWords and start in the callback.
    // Section runs reuse the words in the session, shuffled again first in the shuffled kinds.
    if (t.range) {
        restart(LoadTestWords, [this, kind] { start(kind); });
    } else {
        if (t.shuffled)
            ShuffleWords();
        start(kind);
    }
    return true;
}

void conEachType::restartSection()
{
    // The kind is read before restart, so the reloaded section starts as the same kind of run.
    const TypeRunKind kind = m_run.kind();
    restart(LoadSectionWords, [this, kind] {
        if (traitsOf(kind).shuffled)
            ShuffleWords();
        start(kind);
    });
}

void conEachType::Command1_Click()
{
    // Range runs choose a range with frmTestSelect, section runs a section with frmClassSelect.
    // Each dialog is told wordsNeeded, 1 here, and the run restarts only after Success.
    const TypeRunKind kind = m_run.kind();
    if (traitsOf(kind).range) {
        frmTestSelect dialog(this);
        dialog.wordsNeeded = wordsNeeded();
        showModal(&dialog);
        if (dialog.Success)
            restart(LoadTestWords, [this, kind] { start(kind); });
    } else {
        frmClassSelect dialog(this);
        dialog.wordsNeeded = wordsNeeded();
        showModal(&dialog);
        if (dialog.Success)
            restartSection();
    }
    // Focus goes back to the answer box whether or not a dialog was accepted.
    backToAnswer();
}

void conEachType::Command2_Click()
{
    // The section reloads only when PreviousSection returns true.
    if (PreviousSection())
        restartSection();
    backToAnswer();
}

void conEachType::Command3_Click()
{
    // The section reloads only when NextSection returns true.
    if (NextSection())
        restartSection();
    backToAnswer();
}

void conEachType::Command4_Click()
{
    speakCurrent();
    backToAnswer();
}

void conEachType::Command5_Click()
{
    // Marks the word so that a right answer is recorded as Hinted.
    m_hinted = true;
    const QString shown = m_run.giveHint();
    // setText does not emit textEdited, so the hint sequence survives. With the caret at the end,
    // typing goes on after the hint letters.
    inputenglish->setText(shown);
    inputenglish->setCursorPosition(int(shown.size()));
    backToAnswer();
}

void conEachType::Command6_Click()
{
    // The result of AskRestart is not needed here: on no, the word on show stays.
    AskRestart();
    backToAnswer();
}

void conEachType::Command7_Click()
{
    // Shows the meaning even in listening runs, where ShowCurrentWord cleared it; the next word
    // clears it again.
    chinesetext->setText(m_run.current().Chinese.rtrimmed());
    backToAnswer();
}
