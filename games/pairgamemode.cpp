#include "pairgamemode.h"

#include "cards.h"
#include "data/session.h"
#include "data/words.h"
#include "gameresult.h"
#include "kit/mainbas.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

namespace {

// The keyboard's place on the board: an amber ring inside the card, seen on
// the pale cards, on the red frame and on the blue backs alike.
class FocusMark : public QWidget
{
public:
    explicit FocusMark(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("focusMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
        p.setPen(QPen(QColor(255, 255, 255, 200), 1));
        p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
        p.setPen(QPen(QColor(224, 138, 0), 2));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
};

const QString KeysHint = QStringLiteral("点击卡片选中；也可用方向键移动，空格键或回车键选中");

} // namespace

PairGameMode::PairGameMode(const Design &design, QWidget *parent)
    : ModeControl(parent), m_design(design),
      m_game(design.rules,
             {[this](int n) { showCell(n); }, [this](int n) { paintNow(n); },
              [](const QString &name, int flags) { PlaySoundFile(name, flags); },
              [](int seconds) { WaitSeconds(seconds); },
              [this](int first, int second, bool pair) { judge(first, second, pair); }, [this] { showResult(); }})
{
    setFocusPolicy(Qt::StrongFocus);
    m_title = std::make_unique<uikit::TitleLine>(this, design.title);
    // The window's skin leaves every control its own font: the cards take the
    // program's base font, which their texts shrink from where they must.
    QFont cardFont(QStringLiteral("宋体"));
    cardFont.setPointSize(10);
    const int cells = design.rules.cells;
    Images.resize(cells);
    showtext.resize(cells);
    for (int n = 0; n < cells; ++n) {
        const QRect card = design.card(n);
        auto *picture = new CardPicture(this);
        picture->setObjectName(QStringLiteral("Images_%1").arg(n));
        picture->setGeometry(card);
        picture->setLook(design.normal);
        picture->setToolTip(KeysHint);
        picture->hide();
        auto *label = new CardLabel(this);
        label->setObjectName(QStringLiteral("showtext_%1").arg(n));
        // The label covers its card and sets its text inside the margins, so
        // that a descender below the text's box is not cut off.
        label->setGeometry(card);
        label->setContentsMargins(design.textMargins);
        label->setToolTip(KeysHint);
        label->setFont(cardFont);
        label->hide();
        Images[n] = picture;
        showtext[n] = label;
        auto pick = [this, n] {
            m_markShown = false; // a mouse user needs no keyboard mark
            setFocus(Qt::MouseFocusReason);
            m_game.whenFree([this, n] { setFocusCell(n); });
            m_game.click(n);
        };
        connect(picture, &CardPicture::clicked, this, pick);
        connect(label, &CardLabel::clicked, this, pick);
    }
    // Across the middle of the board, which is empty when it shows.
    const QRect firstCard = design.card(0), lastCard = design.card(cells - 1);
    gameresult = new GameResultLine(this, QRect(firstCard.left(), (firstCard.top() + lastCard.bottom()) / 2 - 13,
                                                lastCard.right() - firstCard.left() + 1, 26));
    m_focusMark = new FocusMark(this);
    Command1 =
        uikit::modeButton(this, QStringLiteral("Command1"), QStringLiteral("再来"), design.again.x(), design.again.y());
    Command2 = uikit::modeButton(this, QStringLiteral("Command2"), QStringLiteral("规则"), design.showRules.x(),
                                 design.showRules.y());
    Command1->setToolTip(QStringLiteral("重新开始一次练习"));
    Command2->setToolTip(QStringLiteral("显示本游戏的规则"));
    connect(Command1, &QPushButton::clicked, this, [this] { m_game.whenFree([this] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { m_game.whenFree([this] { Command2_Click(); }); });
}

void PairGameMode::InitData()
{
    start(1);
}

void PairGameMode::InitTestData()
{
    start(2);
}

void PairGameMode::DisableData()
{
    m_game.dropWaiting();
}

void PairGameMode::start(int kind)
{
    if (kind == 1)
        m_title->showSection();
    else
        m_title->showRange();
    m_startKind = kind;
    m_markShown = true;
    ShuffleWords();
    gameresult->begin();
    const SessionState &s = session();
    m_words = s.CurrentWords.mid(0, qMin<qsizetype>(s.CurrentWordCount, s.CurrentWords.size()));
    m_watch.restart();
    m_game.start(m_words);
    setFocus(Qt::OtherFocusReason);
    setFocusCell(nearestShownCell(m_game.shownCells(), 0));
}

void PairGameMode::showResult()
{
    QStringList pairs;
    for (const auto &[first, second] : m_game.wrongPairs())
        pairs.append(first + QStringLiteral("—") + second);
    gameresult->finish(QStringLiteral("配错"), int(pairs.size()), QStringLiteral("次"), pairs,
                       QStringLiteral("没有配错"));
}

void PairGameMode::Command1_Click()
{
    if (!AskQuestion(QStringLiteral("测试询问"), QStringLiteral("  是否开始进行另一次练习?  ")))
        return;
    if (m_startKind == 1) {
        InitData();
    } else if (m_startKind == 2) {
        // New words are drawn; when the book cannot be read the box says so
        // and the board stays as it was.
        if (LoadWords(LoadTestWords))
            InitTestData();
    }
}

void PairGameMode::Command2_Click()
{
    if (m_design.rulesDialog)
        m_design.rulesDialog(this);
}

void PairGameMode::showCell(int cell)
{
    const PairGame::Cell &c = m_game.cell(cell);
    Images[cell]->setLook(c.look == PairGame::Look::Picked ? m_design.picked : m_design.normal);
    Images[cell]->setVisible(c.shown);
    showtext[cell]->setText(c.card.text);
    showtext[cell]->setVisible(c.labelShown);
    if (cell == m_focus && !c.shown)
        setFocusCell(nearestShownCell(m_game.shownCells(), cell));
}

void PairGameMode::paintNow(int cell)
{
    Images[cell]->repaint();
    showtext[cell]->repaint();
    if (cell == m_focus)
        m_focusMark->repaint();
}

void PairGameMode::setFocusCell(int cell)
{
    m_focus = cell;
    placeFocusMark();
}

void PairGameMode::placeFocusMark()
{
    if (m_focus < 0) {
        m_focusMark->hide();
        return;
    }
    m_focusMark->setGeometry(m_design.card(m_focus));
    m_focusMark->raise();
    // Where the keys go, also while the window is not the active one (the
    // keys may reach it all the same, for want of a window manager).
    m_focusMark->setVisible(window()->focusWidget() == this && m_markShown);
}

void PairGameMode::keyPressEvent(QKeyEvent *event)
{
    CellMove move = CellMove::Left;
    switch (event->key()) {
    case Qt::Key_Left:
        move = CellMove::Left;
        break;
    case Qt::Key_Right:
        move = CellMove::Right;
        break;
    case Qt::Key_Up:
        move = CellMove::Up;
        break;
    case Qt::Key_Down:
        move = CellMove::Down;
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_markShown = true;
        placeFocusMark();
        m_game.whenFree([this] {
            if (m_focus >= 0)
                m_game.click(m_focus);
        });
        return;
    default:
        ModeControl::keyPressEvent(event);
        return;
    }
    // An arrow brings the keyboard back to the board from the buttons.
    m_markShown = true;
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    m_game.whenFree(
        [this, move] { setFocusCell(moveOverCells(m_game.shownCells(), m_focus, move, m_design.columns)); });
}

void PairGameMode::focusInEvent(QFocusEvent *event)
{
    ModeControl::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        m_markShown = true;
    placeFocusMark();
}

void PairGameMode::focusOutEvent(QFocusEvent *event)
{
    ModeControl::focusOutEvent(event);
    placeFocusMark();
}

void PairGameMode::judge(int first, int second, bool pair)
{
    const qint64 ms = m_watch.elapsedMs();
    m_watch.restart();
    QVector<int> words{m_game.cell(first).card.word};
    if (!pair)
        words.append(m_game.cell(second).card.word);
    for (int w : words) {
        if (w >= 1 && w <= m_words.size())
            RecordAnswer(m_design.answerMode, m_words.at(w - 1).English,
                         pair ? AnswerResult::Right : AnswerResult::Wrong, ms);
    }
}
