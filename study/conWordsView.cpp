#include "conWordsView.h"

#include "core/mainbas.h"
#include "customlibrary.h"
#include "data/session.h"
#include "data/students.h"
#include "data/words.h"
#include "dialogs/frmClassSelect.h"
#include "frmAddWord.h"
#include "phonetic.h"
#include "platform/speech.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {

const QColor TitleRed(192, 0, 0);
const QColor WordRed(128, 0, 0);

QLabel *makeLabel(QWidget *parent, const QString &name, int x, int y)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->move(x, y);
    return l;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, int x, int y)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, 55, 28);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The label's own colour, set in its own style so that the window's skin,
// which gives every label one colour, does not take it over.
void setTextColor(QWidget *w, const QColor &color)
{
    w->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

// A framed panel behind one line of the card.
void makePanel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(geometry);
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background: #fbf7ea; border: 1px solid #d9c9a0; border-radius: 8px; }")
                         .arg(QLatin1String(name)));
    f->lower();
}

// A round button picture with a triangle pointing left or right.
QPixmap arrowPicture(bool right, qreal dpr)
{
    const int size = 32;
    QPixmap pm(qCeil(size * dpr), qCeil(size * dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(12, 10), 22);
    g.setColorAt(0, QColor(255, 236, 190));
    g.setColorAt(1, QColor(196, 120, 30));
    p.setPen(QPen(QColor(128, 64, 0), 1.2));
    p.setBrush(g);
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    QPainterPath tri;
    if (right) {
        tri.moveTo(12, 8);
        tri.lineTo(24, 16);
        tri.lineTo(12, 24);
    } else {
        tri.moveTo(20, 8);
        tri.lineTo(8, 16);
        tri.lineTo(20, 24);
    }
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 0, 0));
    p.drawPath(tri);
    return pm;
}

} // namespace

conWordsView::conWordsView(QWidget *parent) : ModeControl(parent)
{
    setObjectName(QStringLiteral("conWordsView"));
    resize(545, 400);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255));
    setPalette(pal);

    courseDialog = [](QWidget *parent) {
        frmClassSelect dialog(parent);
        dialog.exec();
        return dialog.Success;
    };
    addWordDialog = [](QWidget *parent) {
        frmAddWord dialog(parent);
        dialog.exec();
        return dialog.Success;
    };

    // The title line over two red lines.
    QFont titleFont(QStringLiteral("宋体"));
    titleFont.setPointSizeF(10.5);
    const QPoint titlePos[3] = {{139, 22}, {295, 22}, {380, 24}};
    for (int i = 0; i < 3; ++i) {
        titletext[i] = makeLabel(this, QStringLiteral("titletext_%1").arg(i), titlePos[i].x(), titlePos[i].y());
        titletext[i]->setFont(titleFont);
        setTextColor(titletext[i], TitleRed);
    }
    titletext[0]->resize(150, 20);
    titletext[1]->resize(85, 20);
    titletext[2]->resize(150, 20);
    titletext[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int y : {44, 47}) {
        auto *line = new QFrame(this);
        line->setGeometry(10, y, 525, 1);
        line->setAutoFillBackground(true);
        QPalette lp = line->palette();
        lp.setColor(QPalette::Window, TitleRed);
        line->setPalette(lp);
    }

    makePanel(this, "englishframe", QRect(170, 60, 360, 46));
    makePanel(this, "phoneticframe", QRect(170, 136, 360, 44));
    makePanel(this, "chineseframe", QRect(170, 214, 360, 42));

    englishtext = makeLabel(this, QStringLiteral("englishtext"), 190, 71);
    QFont englishFont(QStringLiteral("Times New Roman"));
    englishFont.setPointSizeF(18);
    englishFont.setBold(true);
    englishtext->setFont(englishFont);
    englishtext->resize(335, 30);
    setTextColor(englishtext, WordRed);

    yinbiaotext0 = makeLabel(this, QStringLiteral("yinbiaotext_0"), 188, 145);
    QFont phoneticFont(QStringLiteral("Times New Roman"));
    phoneticFont.setPointSizeF(15.75);
    phoneticFont.setBold(true);
    yinbiaotext0->setFont(phoneticFont);
    setTextColor(yinbiaotext0, QColor(0, 0, 255));
    yinbiaotext0->setText(QStringLiteral("["));
    m_row = std::make_unique<PhoneticRow>(yinbiaotext0, PhoneticRow::Brackets::Always);

    chinesetext = makeLabel(this, QStringLiteral("chinesetext"), 187, 224);
    QFont chineseFont(QStringLiteral("宋体"));
    chineseFont.setPointSizeF(14.25);
    chineseFont.setBold(true);
    chinesetext->setFont(chineseFont);
    chinesetext->resize(335, 26);
    setTextColor(chinesetext, WordRed);

    currwordtext = makeLabel(this, QStringLiteral("currwordtext"), 173, 285);
    currwordtext->setGeometry(173, 285, 44, 22);
    currwordtext->setAlignment(Qt::AlignCenter);
    currwordtext->setStyleSheet(QStringLiteral("background: black; color: #00ff00; font-weight: bold;"));

    Image2 = makeLabel(this, QStringLiteral("Image2"), 397, 314);
    Image3 = makeLabel(this, QStringLiteral("Image3"), 451, 313);
    for (QLabel *img : {Image2, Image3}) {
        img->resize(32, 32);
        img->setCursor(Qt::PointingHandCursor);
        img->installEventFilter(this);
    }
    Image2->setToolTip(QStringLiteral("上一个词"));
    Image3->setToolTip(QStringLiteral("下一个词"));
    drawArrowPictures();

    // Options on the left.
    Check1 = new QCheckBox(QStringLiteral("自动翻词"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(30, 90, 110, 24);
    Label1 = makeLabel(this, QStringLiteral("Label1"), 30, 130);
    Label1->setText(QStringLiteral("间隔秒"));
    Label1->resize(50, 22);
    secondtext = makeLabel(this, QStringLiteral("secondtext"), 82, 130);
    secondtext->setGeometry(82, 130, 30, 22);
    secondtext->setAlignment(Qt::AlignCenter);
    secondtext->setStyleSheet(QStringLiteral("background: black; color: yellow; font-weight: bold;"));
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(114, 126, 17, 30);
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(1);
    Check2 = new QCheckBox(QStringLiteral("读词"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setGeometry(30, 170, 110, 24);
    // Sized to their captions, so a click anywhere on them ticks them.
    for (QCheckBox *c : {Check1, Check2})
        c->resize(c->sizeHint().width(), 24);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);

    Command5 = makeButton(this, "Command5", QStringLiteral("重读"), 172, 316);
    Command4 = makeButton(this, "Command4", QStringLiteral("疑难"), 232, 316);
    Command1 = makeButton(this, "Command1", QStringLiteral("课程"), 292, 316);
    Command2 = makeButton(this, "Command2", QStringLiteral("上节"), 30, 316);
    Command3 = makeButton(this, "Command3", QStringLiteral("下节"), 90, 316);
    // 添词 and 删词 take the places of 重读 and 疑难 in the custom library.
    Command6 = makeButton(this, "Command6", QStringLiteral("添词"), 172, 316);
    Command7 = makeButton(this, "Command7", QStringLiteral("删词"), 232, 316);

    connect(Check1, &QCheckBox::toggled, this, [this](bool on) { on ? Timer1->start() : Timer1->stop(); });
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
    for (QWidget *w :
         std::initializer_list<QWidget *>{Command5, Command4, Command1, Check1, Check2, Label1, secondtext, VScroll1})
        w->setVisible(section);
    Command2->show();
    Command3->show();
    Command6->setVisible(!section);
    Command7->setVisible(!section);
    Check1->setChecked(false);
    Check2->setChecked(section);

    VScroll1->setRange(3, 60);
    const SessionState &s = session();
    showTitles(sectionCount(s.CurrentLibrary.WordCount), s.CurrentLibrary.WordCount);

    m_currentWord = 1;
    m_flipInterval = 5;
    VScroll1->setValue(5);
    secondtext->setText(QString::number(m_flipInterval));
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
    const QString title = s.CurrentLibrary.Title.trimmed();
    const QString shown = titletext[0]->fontMetrics().elidedText(title, Qt::ElideRight, titletext[0]->width());
    titletext[0]->setText(shown);
    titletext[0]->setToolTip(shown == title ? QString() : title);
    titletext[1]->setText(QStringLiteral("第 %1 节  ").arg(s.CurrentStudent.Section));
    titletext[2]->setText(QStringLiteral("共 %1 节 %2 词").arg(sections).arg(wordCount));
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
    if (--m_currentWord < 1)
        m_currentWord = count;
    ShowWord();
}

void conWordsView::Image3_Click()
{
    const int count = session().CurrentWordCount;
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
    if (!AskQuestion(QStringLiteral("加入疑难词库"), QStringLiteral("是否将此词加入自定义疑难词库,以便复习?")))
        return;
    const SessionState &s = session();
    if (m_currentWord >= 1 && m_currentWord <= s.CurrentWords.size())
        AddToCustomLibrary(s.CurrentWords.at(m_currentWord - 1));
}

void conWordsView::Command1_Click()
{
    if (!courseDialog || !courseDialog(this))
        return;
    DisableData();
    LoadSectionWords();
    InitData();
}

bool conWordsView::moveToSection(qint32 section)
{
    SessionState &s = session();
    const qint32 before = s.CurrentStudent.Section;
    s.CurrentStudent.Section = section;
    FileError error;
    if (!SaveStudent(&error)) {
        // Memory and file keep agreeing: the view stays where it was.
        s.CurrentStudent.Section = before;
        ShowError(FileErrorText(error, QStringLiteral("学员文件"),
                                QStringLiteral("学习进度没有保存，仍停留在第 %1 节").arg(before)));
        return false;
    }
    return true;
}

void conWordsView::restart()
{
    DisableData();
    LoadSectionWords();
    start(m_viewMode);
}

void conWordsView::Command2_Click()
{
    if (!AskQuestion(QStringLiteral("测试询问"), QStringLiteral("  是否要载入本书上一节单词学习?  ")))
        return;
    SessionState &s = session();
    if (s.CurrentStudent.Section < 2) {
        ShowWarning(QStringLiteral("这已经是本书第一节了,万事开头难!"));
        return;
    }
    if (moveToSection(s.CurrentStudent.Section - 1))
        restart();
}

void conWordsView::Command3_Click()
{
    if (!AskQuestion(QStringLiteral("测试询问"), QStringLiteral("  是否要载入本书下一节新单词学习?  ")))
        return;
    SessionState &s = session();
    const qint32 sections = sectionCount(s.CurrentLibrary.WordCount);
    if (s.CurrentStudent.Section < sections) {
        if (moveToSection(s.CurrentStudent.Section + 1))
            restart();
        return;
    }
    ShowWarning(QStringLiteral("第%1节已经是本书最后一节了,恭喜您已经学完本书!").arg(sections));
}

void conWordsView::Command6_Click()
{
    if (!addWordDialog || !addWordDialog(this))
        return;
    SessionState &s = session();
    // A word that could not be saved leaves the view as it was; a duplicate
    // still moves to the library's last word.
    if (AddToCustomLibrary(s.NewWord) == CustomLibraryChange::Failed)
        return;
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
    if (before == 0) {
        ShowWarning(QStringLiteral("自定义疑难词库中已经无词可删了!"));
        return;
    }
    if (m_currentWord < 1 || m_currentWord > s.CurrentWords.size())
        return;
    // Nothing deleted (the file could not be rewritten): the view stays.
    if (DeleteFromCustomLibrary(s.CurrentWords.at(m_currentWord - 1)) != CustomLibraryChange::Changed)
        return;
    qint32 sections = sectionCount(before);
    if (before % 25 == 1) {
        if (s.CurrentStudent.Section != 1)
            s.CurrentStudent.Section -= 1;
        sections -= 1;
    }
    LoadSectionWords();
    m_currentWord = 1;
    ShowWord();
    showTitles(sections, s.CurrentLibrary.WordCount);
}

bool conWordsView::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == Image2 || watched == Image3) && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton &&
            static_cast<QWidget *>(watched)->rect().contains(me->position().toPoint())) {
            watched == Image2 ? Image2_Click() : Image3_Click();
            return true;
        }
    }
    return ModeControl::eventFilter(watched, event);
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
    Image2->setPixmap(arrowPicture(false, dpr));
    Image3->setPixmap(arrowPicture(true, dpr));
}
