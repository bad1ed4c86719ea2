/*
 * Provides the shared plumbing and controls of the windows. Every modal dialog goes through one
 * entry point that can carry a test hook, and a lookup picks the window a message box belongs to.
 * Dialogs get set up, and their labels are refitted once the skin and fonts are applied. Factories
 * create named controls at geometry given in twips or pixels. ChoiceList keeps the selection on
 * the current row, reports user choices through lineChosen and holds back scrolling while the
 * mouse button is down; the quiet setters block signals so that changes made by the program are
 * not reported. The hook and the main window live in function-local statics shared by all callers.
 */
#include "uikit.h"

#include "data/library.h"
#include "data/session.h"
#include "platform/appearance.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QtMath>

namespace uikit {

namespace {

const QColor TitleRed(192, 0, 0);

// Created on first use, and shared by showModal and setModalHook.
ModalHook &modalHook()
{
    static ModalHook hook;
    return hook;
}

// The QPointer turns null when the window is destroyed, so ownerWindow then falls through to the
// active window.
QPointer<QWidget> &mainWindow()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

// ---- Modal dialogs and message boxes

int showModal(QDialog *dialog)
{
    // The hook runs before exec starts the dialog's event loop, so anything it does inside the
    // running dialog it must defer itself.
    if (modalHook())
        modalHook()(dialog);
    return dialog->exec();
}

ModalHook setModalHook(ModalHook hook)
{
    // Returns the previous hook. An empty function makes the test in showModal false.
    return std::exchange(modalHook(), std::move(hook));
}

QWidget *ownerWindow()
{
    // A modal dialog in front takes precedence, so a message box sits over it and not behind it.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (mainWindow())
        return mainWindow();
    return QApplication::activeWindow();
}

void setMainWindow(QWidget *window)
{
    mainWindow() = window;
}

// ---- Dialogs

void setupDialog(QDialog *dialog, const QString &caption, int widthTwips, int heightTwips)
{
    dialog->setWindowTitle(caption);
    // Title and close button only, with no minimise or maximise, and a fixed-size frame on
    // Windows.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    dialog->setModal(true);
    // px rounds twips to pixels: 4800 twips become (4800+7)/15 = 320 pixels.
    dialog->setFixedSize(px(widthTwips), px(heightTwips));
}

void applyLook(QDialog *dialog)
{
    ApplySkin(dialog);
    SetFormFonts(dialog);
    // The faces that stand in for 宋体 here run a little wider and taller
    // than the design allowed for: a caption that would be cut grows to fit,
    // around its centre line. A paragraph that wraps keeps its width and
    // grows downwards.
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        // Only labels made by skinLabel carry this property, so other labels keep their geometry.
        if (!label->property("skinLabel").toBool())
            continue;
        QRect r = label->geometry();
        if (label->wordWrap()) {
            // A wrapped label keeps its width and takes the larger of its own height and the
            // height its text needs at that width.
            r.setHeight(qMax(r.height(), label->heightForWidth(r.width())));
            label->setGeometry(r);
            continue;
        }
        const QSize need = label->sizeHint();
        // Widening keeps the left edge, so the label grows to the right.
        if (need.width() > r.width())
            r.setWidth(need.width());
        if (need.height() > r.height())
            r.adjust(0, -(need.height() - r.height()) / 2, 0, (need.height() - r.height() + 1) / 2);
        label->setGeometry(r);
    }
}

ChoiceList::ChoiceList(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusPolicy(Qt::StrongFocus);
    // Nor does a hand held near the top or bottom edge scroll the lines.
    setAutoScroll(false);
    // Row -1, given when the list empties, is not reported as a choice.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            emit lineChosen(row);
    });
    // A click on the line that was current already changes no row.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // A click that moved the current row was already reported through currentRowChanged; only
        // a click on the row current at press reports here, so no click is reported twice.
        if (index.isValid() && index.row() == m_rowAtPress)
            emit lineChosen(index.row());
    });
}

QItemSelectionModel::SelectionFlags ChoiceList::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // The current line is the selected line, always: a Ctrl+click or
    // Ctrl+Space would deselect it, a Ctrl+arrow move the current line alone.
    if (!index.isValid() || (event && event->type() == QEvent::MouseButtonRelease))
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void ChoiceList::mousePressEvent(QMouseEvent *event)
{
    // Recorded before the base handler moves the current row to the clicked line.
    m_rowAtPress = currentRow();
    // Only the left button defers scrolling.
    m_pressed = event->button() == Qt::LeftButton;
    QListWidget::mousePressEvent(event);
}

void ChoiceList::mouseReleaseEvent(QMouseEvent *event)
{
    // After the base handler, a deferred scroll is made through the base scrollTo, and exchange
    // clears it so it runs once.
    QListWidget::mouseReleaseEvent(event);
    m_pressed = false;
    if (m_scrollLater.isValid())
        QListWidget::scrollTo(std::exchange(m_scrollLater, QPersistentModelIndex()));
}

void ChoiceList::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // A persistent index follows rows moved meanwhile; if its row is removed it turns invalid and
    // no scroll happens.
    if (m_pressed) {
        m_scrollLater = index;
        return;
    }
    QListWidget::scrollTo(index, hint);
}

QLabel *skinLabel(QWidget *parent, const QString &name, const QString &text, int x, int y, int w, int h)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("skinLabel", true);
    label->setGeometry(twips(x, y, w, h));
    return label;
}

QLineEdit *lockedBox(QWidget *parent, const QString &name, int x, int y, int w, int h)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    // With no focus, Tab skips the box.
    box->setFocusPolicy(Qt::NoFocus);
    // The grey of a box the user cannot edit (&H00E0E0E0).
    box->setStyleSheet(QStringLiteral("QLineEdit { background-color: #e0e0e0; }"));
    box->setGeometry(twips(x, y, w, h));
    return box;
}

namespace {

// A line edit that tells input methods to keep out: the platform asks the
// box with the focus whether it takes one (Qt::ImEnabled), and a line edit
// that may be edited says yes whatever its attributes.
class AnswerBox : public QLineEdit
{
public:
    using QLineEdit::inputMethodQuery;
    using QLineEdit::QLineEdit;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        // Only the input-method query is answered differently; every other query goes to
        // QLineEdit.
        return query == Qt::ImEnabled ? QVariant(false) : QLineEdit::inputMethodQuery(query);
    }
};

} // namespace

QLineEdit *answerBox(QWidget *parent, const QString &name, int x, int y, int w, int h)
{
    auto *box = new AnswerBox(parent);
    box->setObjectName(name);
    box->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhPreferLatin | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setGeometry(twips(x, y, w, h));
    return box;
}

ChoiceList *listBox(QWidget *parent, const QString &name, int x, int y, int w, int h)
{
    auto *list = new ChoiceList(parent);
    list->setObjectName(name);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setGeometry(twips(x, y, w, h));
    return list;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, int x, int y, int w, int h)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setGeometry(twips(x, y, w, h));
    return b;
}

QScrollBar *vScroll(QWidget *parent, const QString &name, int x, int y, int w, int h)
{
    auto *bar = new QScrollBar(Qt::Vertical, parent);
    bar->setObjectName(name);
    // Starts at the single value 1 until setScrollQuietly gives it a maximum.
    bar->setPageStep(1);
    bar->setRange(1, 1);
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setGeometry(twips(x, y, w, h));
    return bar;
}

void fillBookList(QListWidget *list)
{
    // Clearing and refilling emit no currentRowChanged, so no lineChosen reaches the window.
    const QSignalBlocker block(list);
    list->clear();
    const int n = bookCount();
    for (int i = 0; i < n; ++i)
        list->addItem(session().Books[i].Title.trimmed());
}

void selectQuietly(QListWidget *list, int row)
{
    const QSignalBlocker block(list);
    // With signals blocked, a ChoiceList emits no lineChosen for this row.
    list->setCurrentRow(row);
    // scrollTo, not scrollToItem, which passes a list's own scrollTo by.
    if (row >= 0)
        list->scrollTo(list->model()->index(row, 0));
}

void setScrollQuietly(QScrollBar *bar, int maximum, int value)
{
    const QSignalBlocker block(bar);
    // The maximum never drops below the minimum: 0 on a bar with minimum 1 becomes 1. setValue
    // then keeps the value inside the range.
    bar->setMaximum(qMax(bar->minimum(), maximum));
    bar->setValue(value);
}

// ---- The modes

QLabel *plainLabel(QWidget *parent, const QString &name, int x, int y)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->move(x, y);
    return l;
}

void setTextColor(QWidget *w, const QColor &color)
{
    // Replaces any style sheet the widget already had.
    w->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

QPushButton *modeButton(QWidget *parent, const QString &name, const QString &caption, int x, int y)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::StrongFocus);
    // Pixels, not twips, unlike button().
    b->setGeometry(x, y, 55, 28);
    return b;
}

QLabel *counterLabel(QWidget *parent, const QString &name, const QRect &geometry)
{
    // The geometry then sets the size as well as the position.
    QLabel *l = plainLabel(parent, name, geometry.x(), geometry.y());
    l->setGeometry(geometry);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("background: black; color: #00ff00; font-weight: bold;"));
    return l;
}

QFrame *panel(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setGeometry(geometry);
    f->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: #fbf7ea; border: 1px solid #d9c9a0; border-radius: 8px; }").arg(name));
    // Lowered below the siblings that already exist; controls created later stack above it anyway.
    f->lower();
    return f;
}

PictureButton::PictureButton(QWidget *parent) : QLabel(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Like a push button, a release outside the picture does not click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void PictureButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit clicked();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void PictureButton::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    // The focus frame is inset by half the 1.5-pixel pen width, so the whole stroke stays inside
    // the widget.
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(74, 121, 168), 1.5, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
}

QPixmap arrowPicture(bool right, qreal dpr)
{
    const int size = 32;
    // The pixel size is rounded up for the ratio (1.5 gives 48×48), while drawing stays in 32-unit
    // logical coordinates.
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
    // The two triangles mirror each other around x = 16.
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

TitleLine::TitleLine(QWidget *mode, const Layout &layout)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    const QPoint pos[3] = {layout.title, layout.section, layout.sizeRight};
    for (int i = 0; i < 3; ++i) {
        titletext[i] = plainLabel(mode, QStringLiteral("titletext_%1").arg(i), pos[i].x(), pos[i].y());
        titletext[i]->setFont(font);
        setTextColor(titletext[i], TitleRed);
    }
    // The title label ends 6 pixels before the section label starts.
    titletext[0]->resize(layout.section.x() - layout.title.x() - 6, 20);
    // Wide enough for a range ("从第 1 节 到 1310 节测试"), which has no third text.
    titletext[1]->resize(layout.sizeRight.x() - layout.section.x(), 20);
    // The third label is 150 wide and ends at sizeRight.x, hence the right alignment.
    titletext[2]->setGeometry(layout.sizeRight.x() - 150, layout.sizeRight.y(), 150, 20);
    titletext[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int i = 0; i < 2; ++i) {
        auto *line = new QFrame(mode);
        line->setObjectName(QStringLiteral("Line%1").arg(i + 1));
        // With the default layout the lines lie at y 44 and 47 and run from 10 to 535.
        line->setGeometry(layout.linesLeft, layout.linesTop + 3 * i, layout.linesRight - layout.linesLeft, 1);
        // The 1-pixel frame is filled with its palette's Window colour, so it shows as a red line.
        line->setAutoFillBackground(true);
        QPalette lp = line->palette();
        lp.setColor(QPalette::Window, TitleRed);
        line->setPalette(lp);
    }
}

void TitleLine::showTitle(const QString &title)
{
    // A title too long for its label ends in an ellipsis; the whole title is
    // then its tooltip.
    const QString trimmed = title.trimmed();
    // Shortened to the label's width. The tooltip is set only when text was cut, and cleared
    // otherwise.
    const QString shown = titletext[0]->fontMetrics().elidedText(trimmed, Qt::ElideRight, titletext[0]->width());
    titletext[0]->setText(shown);
    titletext[0]->setToolTip(shown == trimmed ? QString() : trimmed);
}

void TitleLine::showSection(const QString &title, qint32 section, qint32 sections, qint32 wordCount)
{
    showTitle(title);
    titletext[1]->setText(sectionTitle(section));
    titletext[2]->setText(sizeTitle(sections, wordCount));
}

void TitleLine::showRange(const QString &title, qint32 fromSection, qint32 toSection)
{
    showTitle(title);
    titletext[1]->setText(rangeTitle(fromSection, toSection));
    titletext[2]->clear();
}

void TitleLine::showSection()
{
    const SessionState &s = session();
    // The section count is derived from the book's word count and not stored.
    showSection(s.CurrentLibrary.Title.text(), s.CurrentStudent.Section, sectionCount(s.CurrentLibrary.WordCount),
                s.CurrentLibrary.WordCount);
}

void TitleLine::showRange()
{
    const SessionState &s = session();
    showRange(s.CurrentLibrary.Title.text(), s.CurrentTestRange.FromSection, s.CurrentTestRange.ToSection);
}

QString sectionTitle(qint32 section)
{
    // The two trailing spaces are part of the shown text.
    return QStringLiteral("第 %1 节  ").arg(section);
}

QString sizeTitle(qint32 sections, qint32 wordCount)
{
    return QStringLiteral("共 %1 节 %2 词").arg(sections).arg(wordCount);
}

QString rangeTitle(qint32 fromSection, qint32 toSection)
{
    return QStringLiteral("从第 %1 节 到 %2 节测试").arg(fromSection).arg(toSection);
}

} // namespace uikit
