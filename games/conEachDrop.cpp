/*
 * A falling-words mode: Chinese meanings drop from the title's lower line towards the red floor
 * Line3, and the user types the English word for each. DropGame m_game holds the game state.
 * Timer1 advances it every tick, while m_animation redraws the labels every frame in between,
 * gliding them towards their next positions. The outcomes of a tick and of an entered answer go
 * through judge, which records each answer with the time since its label was released. When the
 * game ends, endQuestion lists the landed words and offers a new round of the same kind, chosen by
 * StartKind. Label 0 is permanent; the others are created per game and deleted in DisableData.
 */
#include "conEachDrop.h"

#include "data/session.h"
#include "data/words.h"
#include "frmDropRule.h"
#include "gameresult.h"
#include "kit/mainbas.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <QSet>

#include <cmath>

using namespace uikit;

namespace {

// One game step. animate assumes each step lowers a label by half its height.
constexpr int TickMs = 500;
// Frames drawn between two ticks while the labels glide down.
constexpr int FrameMs = 40;

const QColor LineRed(255, 0, 0);

QFrame *redLine(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *line = new QFrame(parent);
    line->setObjectName(name);
    line->setGeometry(geometry);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, LineRed);
    line->setPalette(p);
    return line;
}

} // namespace

conEachDrop::conEachDrop(QWidget *parent)
    : ModeControl(parent), title(this, {.title = {23, 2},
                                        .section = {295, 2},
                                        .sizeRight = {522, 2},
                                        .linesTop = 22,
                                        .linesLeft = 23,
                                        .linesRight = 522})
{
    setObjectName(QStringLiteral("conEachDrop"));
    resize(545, 400);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255));
    setPalette(pal);

    // The start line is the title line's lower line (Line2, from 23 to 522 at
    // 25); the one above it (Line1) is drawn thicker.
    if (auto *line1 = findChild<QFrame *>(QStringLiteral("Line1")))
        line1->setGeometry(line1->x(), line1->y() - 1, line1->width(), 2);
    // Line3's y is the floor: startGame passes it to the game as the bottom, and animate stops
    // labels at it.
    Line3 = redLine(this, QStringLiteral("Line3"), QRect(px(270), px(4905), px(7755) - px(270), 1));

    QFont labelFont(QStringLiteral("宋体"));
    labelFont.setPointSizeF(12);
    labelFont.setBold(true);
    // showtext_0 is never deleted, because DisableData keeps one label. It serves as label 0 and
    // lends its font to every copy.
    auto *model = plainLabel(this, QStringLiteral("showtext_0"), 0, 0);
    model->setFont(labelFont);
    model->setText(QStringLiteral("中文"));
    model->adjustSize();
    model->hide();
    showtext.append(model);
    // A hidden label with the same font measures texts for the game, so the visible labels are
    // never resized while measuring.
    m_probe = new QLabel(this);
    m_probe->setTextFormat(Qt::PlainText);
    m_probe->setFont(labelFont);
    m_probe->hide();

    inputenglish = answerBox(this, QStringLiteral("inputenglish"), 1920, 4980, 3585, 375);
    QFont boxFont(QStringLiteral("Times New Roman"));
    boxFont.setPointSizeF(14.25);
    inputenglish->setFont(boxFont);
    inputenglish->setToolTip(QStringLiteral("键入落下的中文的英文单词, 按回车"));
    // Focus given to the mode goes on to the answer box.
    setFocusProxy(inputenglish);

    Command1 = modeButton(this, QStringLiteral("Command1"), QStringLiteral("暗示"), 390, 330);
    Command2 = modeButton(this, QStringLiteral("Command2"), QStringLiteral("规则"), 455, 330);
    Command1->setToolTip(QStringLiteral("英文与中文互换 (F2)"));
    Command2->setToolTip(QStringLiteral("游戏规则 (F1)"));
    addKey(Qt::Key_F2, [this] { Command1_Click(); });
    addKey(Qt::Key_F1, [this] { Command2_Click(); });
    setTabOrder(inputenglish, Command1);
    setTabOrder(Command1, Command2);

    currwordtext = counterLabel(this, QStringLiteral("currwordtext"), QRect(px(300), px(5025), 44, 22));
    currwordtext->setText(QStringLiteral("1"));

    // Between the start line and the floor, over where the labels fell.
    gameresult = new GameResultLine(this, QRect(23, 150, 499, 26));

    Timer1 = new QTimer(this);
    Timer1->setInterval(TickMs);
    m_animation = new QTimer(this);
    m_animation->setInterval(FrameMs);

    connect(Timer1, &QTimer::timeout, this, &conEachDrop::Timer1_Timer);
    connect(m_animation, &QTimer::timeout, this, &conEachDrop::animate);
    connect(inputenglish, &QLineEdit::returnPressed, this, &conEachDrop::inputenglish_Enter);
    connect(Command1, &QPushButton::clicked, this, &conEachDrop::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &conEachDrop::Command2_Click);
}

conEachDrop::~conEachDrop() = default;

void conEachDrop::InitData()
{
    // StartKind 1 marks section practice and 2 a range test; endQuestion uses it to start the same
    // kind again.
    StartKind = 1;
    title.showSection();
    inputenglish->clear();
    GenDropList();
}

void conEachDrop::InitTestData()
{
    StartKind = 2;
    title.showRange();
    inputenglish->clear();
    GenTestDropList();
}

void conEachDrop::GenDropList()
{
    startGame(makeDropList());
}

void conEachDrop::GenTestDropList()
{
    QVector<DropEntry> list;
    FileError error;
    // On a read error nothing starts and the message names the file kind the error came from.
    if (!makeTestDropList(&list, &error)) {
        ShowError(FileErrorText(error, FileKind(error), QStringLiteral("反映速度题没有开始")));
        return;
    }
    startGame(list);
}

QSize conEachDrop::measure(const QString &text) const
{
    m_probe->setText(text);
    const QSize hint = m_probe->sizeHint();
    // An empty text keeps the height of a line, as a label sized to its text
    // does, so that it falls like any other.
    return QSize(hint.width(), qMax(hint.height(), m_probe->fontMetrics().height()));
}

void conEachDrop::startGame(QVector<DropEntry> list)
{
    // Clearing first stops the timers and removes the old labels, even when the new list is empty
    // and no game starts.
    DisableData();
    if (list.isEmpty())
        return;
    const QFrame *line2 = findChild<QFrame *>(QStringLiteral("Line2"));
    // The geometry is left and right edges, the start line's y and the floor's y; the start line
    // is the title's Line2.
    const DropGame::Geometry geometry{line2->x(), line2->x() + line2->width(), line2->y(), Line3->y()};
    m_game.start(std::move(list), geometry, [this](const QString &text) { return measure(text); });
    // There is one stopwatch per entry, and entry 1's stopwatch starts at once. Entries are
    // 1-based, so entry i uses m_released[i - 1].
    m_released = QVector<AnswerStopwatch>(m_game.entryCount());
    if (!m_released.isEmpty())
        m_released[0].restart();
    // Copies start at 1 because showtext[0] already exists, giving one label per entry.
    for (int k = 1; k < m_game.entryCount(); ++k) {
        auto *copy = plainLabel(this, QStringLiteral("showtext_%1").arg(k), 0, 0);
        copy->setFont(showtext[0]->font());
        copy->hide();
        showtext.append(copy);
    }
    // This tells DisableData that there are copies to delete.
    LabelsLoaded = true;
    gameresult->begin();
    showLabels();
    currwordtext->setText(QString::number(m_game.counter()));
    inputenglish->setFocus();
    Timer1->start();
    m_sinceTick.start();
    m_animation->start();
}

void conEachDrop::DisableData()
{
    Timer1->stop();
    m_animation->stop();
    if (LabelsLoaded) {
        // Every label except showtext[0] is deleted.
        while (showtext.size() > 1)
            delete showtext.takeLast();
        LabelsLoaded = false;
    }
    showtext[0]->hide();
    gameresult->hide();
    m_game.clear();
}

namespace {

// A dialog of the program (its rules, the dictionary being made, a message)
// is open over the game.
bool dialogOpen()
{
    return QApplication::activeModalWidget() != nullptr;
}

} // namespace

void conEachDrop::placeLabel(int k, double top)
{
    QLabel *label = showtext[k];
    const DropGame::Label &l = m_game.label(k);
    // Positions are kept as doubles for the glide and rounded to the nearest pixel only here.
    label->setGeometry(l.left, int(std::lround(top)), l.size.width(), l.size.height());
}

void conEachDrop::showLabels()
{
    // Both counts bound the loop, so a game and a label list of different sizes never index past
    // either.
    for (int k = 0; k < m_game.entryCount() && k < showtext.size(); ++k) {
        const DropGame::Label &l = m_game.label(k);
        if (showtext[k]->text() != l.text)
            showtext[k]->setText(l.text);
        placeLabel(k, l.top);
        showtext[k]->setVisible(l.visible);
    }
}

void conEachDrop::animate()
{
    // Between two ticks the labels in flight glide towards where the next
    // tick puts them (half their height lower), never past the floor; each
    // tick then sets them exactly where the game has them.
    if (!m_game.running() || dialogOpen())
        return;
    // part is the fraction of the tick that has passed, capped at 1. Example: 200 ms in, part is
    // 0.4 and a 20-px label is drawn 4 px below its top. With top 300 and Line3 at 327, floorTop
    // is 307, so at part 1 the label stops at 307 instead of 310.
    const double part = qMin(1.0, double(m_sinceTick.elapsed()) / TickMs);
    // FirstTracked and LastReleased are 1-based entry numbers, hence i - 1 for the labels.
    for (int i = m_game.FirstTracked(); i <= m_game.LastReleased(); ++i) {
        const DropGame::Label &l = m_game.label(i - 1);
        if (!l.visible)
            continue;
        const double floorTop = Line3->y() - l.size.height();
        placeLabel(i - 1, qMin(l.top + part * l.size.height() / 2.0, qMax(l.top, floorTop)));
    }
}

void conEachDrop::Timer1_Timer()
{
    // Nothing falls unseen behind a dialog, and the end question never comes
    // on top of one.
    if (dialogOpen())
        return;
    const DropGame::Outcome out = m_game.tick();
    judge(out);
    // The frame clock restarts after the tick so that the glide measures from the positions just
    // set.
    m_sinceTick.start();
    showLabels();
    currwordtext->setText(QString::number(m_game.counter()));
    if (out.ended)
        endQuestion();
}

void conEachDrop::inputenglish_Enter()
{
    const DropGame::Outcome out = m_game.enter(inputenglish->text());
    judge(out);
    // One sound is played for each meaning the answer cleared.
    for (int i = 0; i < out.cleared.size(); ++i)
        PlaySoundFile(QStringLiteral("sclose.lib"), 1);
    inputenglish->clear();
    showLabels();
    currwordtext->setText(QString::number(m_game.counter()));
    // When an answer releases a label, the glide fraction starts again from zero.
    if (out.released)
        m_sinceTick.start();
    inputenglish->setFocus();
    if (out.ended)
        endQuestion();
}

void conEachDrop::judge(const DropGame::Outcome &out)
{
    auto record = [this](int i, AnswerResult result) {
        // value() yields a default-constructed stopwatch for an index outside the list instead of
        // reading past it.
        RecordAnswer(AnswerMode::Drop, m_game.entry(i).English, result, m_released.value(i - 1).elapsedMs());
    };
    for (int i : out.cleared)
        record(i, m_game.HintOn() ? AnswerResult::Hinted : AnswerResult::Right);
    for (int i : out.landed)
        record(i, AnswerResult::Wrong);
    // The newly released entry's stopwatch is restarted only when its number lies within the list.
    if (out.released && m_game.LastReleased() >= 1 && m_game.LastReleased() <= m_released.size())
        m_released[m_game.LastReleased() - 1].restart();
}

void conEachDrop::Command1_Click()
{
    if (m_game.entryCount() > 0) {
        m_game.toggleHint();
        showLabels();
    }
    inputenglish->setFocus();
}

void conEachDrop::Command2_Click()
{
    frmDropRule dialog(window());
    showModal(&dialog);
    inputenglish->setFocus();
}

void conEachDrop::endQuestion()
{
    // Both timers stop before the question, so nothing moves while it is open.
    Timer1->stop();
    m_animation->stop();
    // How it went: the meanings that reached the floor, each word once.
    QStringList words;
    int landed = 0;
    QSet<QString> named;
    // Every uncleared entry counts as landed, but a word that landed several times is listed once,
    // keyed by answer and meaning.
    for (int i = 1; i <= m_game.entryCount(); ++i) {
        const DropEntry &e = m_game.entry(i);
        if (e.Cleared)
            continue;
        ++landed;
        const QString word = dropAnswer(e.English) + QLatin1Char(' ') + e.Chinese.trimmed();
        if (!named.contains(word)) {
            named.insert(word);
            words.append(word);
        }
    }
    gameresult->finish(QStringLiteral("落地"), landed, QStringLiteral("个"), words, QStringLiteral("全部接住了"));
    // Declining leaves the finished board and its result on screen.
    if (!AskQuestion(QStringLiteral("测试询问"), QStringLiteral("  本次练习结束,是否开始进行另一次练习?  "))) {
        inputenglish->setFocus();
        return;
    }
    if (StartKind == 1) {
        DisableData();
        InitData();
    } else if (StartKind == 2) {
        DisableData();
        // A test round reloads its words first; if that fails, the mode stays cleared with no game
        // running.
        if (LoadWords(LoadTestWords))
            InitTestData();
    }
}
