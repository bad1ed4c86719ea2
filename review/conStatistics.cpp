/*
 * Builds the statistics mode: a fixed-width page of labels and charts stacked top to bottom inside
 * a scroll area, plus three buttons that save the page as PNG, print it, or export the learning
 * record as CSV. InitData reads the figures and passes them to showFigures, which fills every item
 * and keeps a copy in m_figures. Activating a row of the hardest list later uses that copy to load
 * those words into the session and emit viewWords. Each chart's currentChanged refreshes the text
 * line under it, and a focus change inside the page scrolls the focused control into view. File
 * and printer choices go through the static chooseSaveFile and choosePrinter hooks when they are
 * set, and through the Qt dialogs otherwise.
 */
#include "conStatistics.h"

#include "data/fileio.h"
#include "data/session.h"
#include "kit/learninglog.h"
#include "kit/mainbas.h"

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace uikit;

namespace {

// The buttons sit in one row at y 312, 60 pixels apart; every item on the page is PageWidth wide
// at x Left.
constexpr int ButtonTop = 312;
constexpr int ButtonStep = 60;
constexpr int PageWidth = 500;
constexpr int Left = 2;

// A label of plain text across the page at y. Only labels taller than 24 pixels wrap, so the
// 38-high labels hold two lines and the 20-high ones stay on one.
QLabel *pageLabel(QWidget *page, const QString &name, int y, int height, bool bold = false)
{
    auto *label = new QLabel(page);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(Left, y, PageWidth, height);
    label->setWordWrap(height > 24);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

// The chance of recall in words, for the hardest list.
QString recallText(double r)
{
    // r is a fraction: 0.837 gives qRound(83.7) = 84, shown as 84%.
    return QStringLiteral("记住的把握 %1%").arg(qRound(100 * r));
}

} // namespace

// Both hooks start empty, so askSaveFile and Command2_Click fall back to the Qt dialogs.
std::function<QString(QWidget *, const QString &, const QString &, const QString &)> conStatistics::chooseSaveFile;
std::function<bool(QWidget *, QPrinter *)> conStatistics::choosePrinter;

conStatistics::conStatistics(QWidget *parent)
    : ModeControl(parent), title(this, {.title = {139, 22}, .section = {295, 22}, .sizeRight = {530, 24}})
{
    setObjectName(QStringLiteral("conStatistics"));
    resize(545, 400);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255));
    setPalette(pal);

    scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("statscroll"));
    scroll->setGeometry(10, 50, 525, 256);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the charts, which the page scrolls to
    // Created without a parent; scroll->setWidget below reparents it, and the scroll area then
    // owns it.
    page = new QWidget;
    page->setObjectName(QStringLiteral("statpage"));
    page->setAutoFillBackground(true);
    page->setPalette(pal);

    // y runs down the page. Each item is placed at y, then y moves on by the item's height plus a
    // gap of 2, or 6 after a chart's text line. The final y is 876, which becomes the page height.
    int y = 2;
    streaktext = pageLabel(page, QStringLiteral("streaktext"), y, 20, true);
    y += 22;
    examtext = pageLabel(page, QStringLiteral("examtext"), y, 38);
    y += 40;
    pageLabel(page, QStringLiteral("daybarscaption"), y, 20, true)
        ->setText(QStringLiteral("最近 30 天：每天答题数 (蓝柱，左刻度)，答对比例 (橙线，右刻度)"));
    y += 22;
    daybars = new DayBarsChart(page);
    daybars->setGeometry(Left, y, PageWidth, 140);
    y += 142;
    daybarstext = pageLabel(page, QStringLiteral("daybarstext"), y, 20);
    y += 26;
    pageLabel(page, QStringLiteral("heatmapcaption"), y, 20, true)
        ->setText(QStringLiteral("最近一年的学习日历：每格一天，颜色越深答题越多"));
    y += 22;
    heatmap = new HeatMapChart(page);
    heatmap->setGeometry(Left, y, PageWidth, 90);
    y += 92;
    heatmaptext = pageLabel(page, QStringLiteral("heatmaptext"), y, 20);
    y += 26;
    booktitle = pageLabel(page, QStringLiteral("booktitle"), y, 20, true);
    y += 22;
    bookprogress = new BookProgressBar(page);
    bookprogress->setGeometry(Left, y, PageWidth, 22);
    y += 24;
    bookprogresstext = pageLabel(page, QStringLiteral("bookprogresstext"), y, 38);
    y += 44;
    pageLabel(page, QStringLiteral("forecastcaption"), y, 20, true)
        ->setText(QStringLiteral("今后 14 天每天到期复习的词 (按每日复习上限排开)"));
    y += 22;
    forecast = new ForecastChart(page);
    forecast->setGeometry(Left, y, PageWidth, 110);
    y += 112;
    forecasttext = pageLabel(page, QStringLiteral("forecasttext"), y, 20);
    y += 26;
    pageLabel(page, QStringLiteral("hardestcaption"), y, 20, true)
        ->setText(QStringLiteral("最难的 10 个词：答错最多、最容易忘的 (Enter 在初记中查看)"));
    y += 22;
    hardest = new QListWidget(page);
    hardest->setObjectName(QStringLiteral("hardest"));
    hardest->setAccessibleName(QStringLiteral("最难的 10 个词"));
    hardest->setGeometry(Left, y, PageWidth, 10 * 20 + 6);
    hardest->setUniformItemSizes(true);
    hardest->setToolTip(QStringLiteral("↑↓ 选词，Enter 或双击在初记中查看"));
    // Ten rows of 20 pixels plus 6 for the frame, then a 4-pixel gap below the list.
    y += 10 * 20 + 10;
    // Left is a margin on both sides: 500 + 4 = 504 wide, which fits the 525-wide scroll area with
    // no horizontal bar.
    page->resize(PageWidth + 2 * Left, y);
    scroll->setWidget(page);

    // Ties a chart to its text line, so the line follows the chart's current day as the arrow keys
    // move it.
    const auto follow = [](DayChart *chart, QLabel *text) {
        connect(chart, &DayChart::currentChanged, text, [chart, text] { text->setText(chart->currentText()); });
    };
    follow(daybars, daybarstext);
    follow(heatmap, heatmaptext);
    follow(forecast, forecasttext);
    // The control taking the focus comes into view whole, with the line of
    // figures under a chart.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Only focus moving into the page scrolls it. The margin applies above and below, and a
        // chart's 30 pixels reach past the 2-pixel gap and 20-pixel label beneath it.
        if (now && page->isAncestorOf(now))
            scroll->ensureWidgetVisible(now, 0, qobject_cast<DayChart *>(now) ? 30 : 4);
    });
    // Fires on Enter or double-click. The placeholder row shown when there are no hard words is
    // refused by openHardest's range check.
    connect(hardest, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { openHardest(hardest->row(item)); });

    Command1 = modeButton(this, QStringLiteral("Command1"), QStringLiteral("存图"), 30, ButtonTop);
    Command2 = modeButton(this, QStringLiteral("Command2"), QStringLiteral("打印"), 30 + ButtonStep, ButtonTop);
    Command3 = modeButton(this, QStringLiteral("Command3"), QStringLiteral("导出"), 30 + 2 * ButtonStep, ButtonTop);
    Command1->setToolTip(QStringLiteral("把统计存成 PNG 图片 (F5)"));
    Command2->setToolTip(QStringLiteral("打印统计，或存成 PDF (F6)"));
    Command3->setToolTip(QStringLiteral("把学习记录导出为 CSV 表格，可用电子表格打开 (F7)"));
    helptext = plainLabel(this, QStringLiteral("helptext"), 30, 346);
    helptext->setGeometry(30, 346, 485, 22);
    helptext->setText(QStringLiteral("Tab 到各图表，← → 换一天；日历中 ↑↓ 换一天，← → 换一周。"));

    // Tab walks the charts first, then the list, then the buttons.
    QWidget *order[] = {daybars, heatmap, forecast, hardest, Command1, Command2, Command3};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    connect(Command1, &QPushButton::clicked, this, &conStatistics::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &conStatistics::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &conStatistics::Command3_Click);
    const std::pair<QKeySequence, QPushButton *> keys[] = {
        {Qt::Key_F5, Command1}, {Qt::Key_F6, Command2}, {Qt::Key_F7, Command3}};
    for (const auto &[key, widget] : keys) {
        QPushButton *button = widget;
        // A key clicks its button only while the button is enabled, so a disabled action can't be
        // triggered from the keyboard.
        addKey(key, [button] {
            if (button->isEnabled())
                button->click();
        });
    }
}

void conStatistics::InitData()
{
    const StatisticsFigures figures = currentStatistics();
    // A read error is reported, but whatever figures came back are still shown.
    if (figures.error.isError())
        ShowWarning(QStringLiteral("学习统计无法读取：%1。").arg(figures.error.causeText()));
    showFigures(figures);
}

void conStatistics::showFigures(const StatisticsFigures &f)
{
    // Kept for openHardest, which needs the hardest words after the list has been drawn.
    m_figures = f;
    title.titletext[0]->setText(QStringLiteral("学习统计"));
    title.titletext[1]->setText(session().CurrentStudent.Name.trimmed());
    title.titletext[2]->setText(dayText(f.today));
    streaktext->setText(QStringLiteral("连续学习 %1 天    最长连续 %2 天    一年共答题 %3 个")
                            .arg(f.streaks.current)
                            .arg(f.streaks.longest)
                            .arg(f.answersTotal));
    QString exam;
    // Without an exam date, the line tells the student where to set one.
    if (!f.countdown.isEmpty())
        exam = f.countdown + QStringLiteral("。") + f.pace;
    else
        exam = QStringLiteral("还没有设考试日期：在 复习 → 复习设置 中设定后，这里显示倒计时和进度预测。");
    examtext->setText(exam);
    daybars->setDays(f.month);
    heatmap->setDays(f.year);
    booktitle->setText(QStringLiteral("本课程：") + f.bookTitle);
    bookprogress->setProgress(f.progress);
    bookprogresstext->setText(bookprogress->figureText() +
                              QStringLiteral("\n深蓝斜线：掌握 (记忆稳定 21 天以上)；浅蓝：见过；橙线：已学完的节"));
    const QDate today = f.today;
    forecast->setForecast(today, f.forecast);
    // The text lines are filled here directly rather than left to the currentChanged connections.
    daybarstext->setText(daybars->currentText());
    heatmaptext->setText(heatmap->currentText());
    forecasttext->setText(forecast->currentText());

    hardest->clear();
    for (int i = 0; i < f.hardest.size(); ++i) {
        const HardWord &h = f.hardest.at(i);
        // QVector::value gives a default BookWord when hardestWords is shorter, and the meaning is
        // then simply left off. A row reads like "3. apple  苹果  — 答错 5 次，记住的把握 42%".
        const BookWord &w = f.hardestWords.value(i);
        QString text = QStringLiteral("%1. %2").arg(i + 1).arg(h.english);
        const QString chinese = w.word.Chinese.trimmed();
        if (!chinese.isEmpty())
            text += QStringLiteral("  ") + chinese;
        text += QStringLiteral("  — 答错 %1 次，%2").arg(h.wrong).arg(recallText(h.retrievability));
        hardest->addItem(text);
    }
    // The placeholder keeps row 0 selectable. openHardest ignores it because f.hardest is empty.
    if (f.hardest.isEmpty())
        hardest->addItem(QStringLiteral("还没有答错过的词。"));
    hardest->setCurrentRow(0);
    // Every showing starts at the top of the page with focus on the day bars.
    scroll->verticalScrollBar()->setValue(0);
    daybars->setFocus();
}

void conStatistics::DisableData()
{
    // With the figures cleared, openHardest refuses every row until the figures are shown again.
    m_figures = {};
    hardest->clear();
}

void conStatistics::openHardest(int row)
{
    if (row < 0 || row >= m_figures.hardest.size())
        return;
    // The hardest words become the current word list, the chosen one first,
    // the way a section is loaded; a word whose book is gone is left out.
    QVector<BookWord> words;
    // Rotation puts the chosen word first. With n = 10 and row 3, the indices go 3…9 and then 0…2.
    // Words with a blank meaning are skipped.
    const int n = int(m_figures.hardestWords.size());
    for (int k = 0; k < n; ++k) {
        const BookWord &w = m_figures.hardestWords.at((row + k) % n);
        if (!w.word.Chinese.isBlank())
            words.append(w);
    }
    // If the chosen word itself has a blank meaning, the session is left untouched.
    if (words.isEmpty() || m_figures.hardestWords.at(row).word.Chinese.isBlank()) {
        ShowWarning(QStringLiteral("这个词的课程已不在，无法查看。"));
        return;
    }
    SessionState &s = session();
    // All three lists are cleared first so no word of an earlier section remains. CurrentWordBooks
    // maps each English word to its book.
    s.CurrentWords.clear();
    s.CurrentWordBooks.clear();
    s.CurrentWordsBook.clear();
    for (const BookWord &w : std::as_const(words)) {
        s.CurrentWords.append(w.word);
        s.CurrentWordBooks.insert(w.english, w.book);
    }
    s.CurrentWordCount = qint16(words.size());
    s.CurrentLibrary = LibraryHeader();
    s.CurrentLibrary.Title = QStringLiteral("最难的词");
    s.CurrentLibrary.WordCount = qint32(words.size());
    emit viewWords();
}

QImage conStatistics::pageImage(qreal ratio) const
{
    // The size is in device pixels. The 504×876 page at ratio 2 becomes a 1008×1752 image, and the
    // device pixel ratio lets render keep the page's own coordinates.
    QImage image(page->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // QImage leaves its pixels uninitialized, so the white fill gives the page a plain background
    // under its widgets.
    image.fill(Qt::white);
    page->render(&image);
    return image;
}

bool conStatistics::savePageImage(const QString &path)
{
    // The PNG is encoded into memory and then handed whole to writeFileAtomically.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pageImage().save(&buffer, "PNG");
    FileError error;
    if (!writeFileAtomically(path, bytes, &error)) {
        ShowWarning(error.message(QStringLiteral("统计图片")));
        return false;
    }
    return true;
}

void conStatistics::printPage(QPrinter *printer) const
{
    QPainter p(printer);
    const QRectF area = printer->pageLayout().paintRectPixels(printer->resolution());
    const QSizeF size = page->size();
    // The smaller ratio fits the whole page in the printable area without changing its shape; a
    // tall page is limited by whichever side runs out first.
    const qreal scale = std::min(area.width() / size.width(), area.height() / size.height());
    // The page as a picture at about 270 dots an inch on A4: the printer
    // gets what the screen shows, and a PDF is made in a moment rather than
    // after the Chinese faces are embedded (seconds, for these large fonts).
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // At ratio 4 the image is 2016×3504 pixels, scaled down into the fitted rectangle.
    p.drawImage(QRectF(QPointF(0, 0), size * scale), pageImage(4.0));
}

bool conStatistics::exportRecord(const QString &path)
{
    LearningRecord *record = OpenLearningRecord();
    if (!record)
        return false; // the student was told why
    QByteArray csv;
    RecordError rerror;
    // The CSV carries the student's name, with trailing spaces removed, and uses the study time
    // zone for its times.
    if (!exportAnswersCsv(*record, session().CurrentStudent.Name.rtrimmed(), StudyTimeZone(), &csv, &rerror)) {
        ShowWarning(QStringLiteral("学习记录无法读取：%1。").arg(rerror.causeText()));
        return false;
    }
    FileError error;
    if (!writeFileAtomically(path, csv, &error)) {
        ShowWarning(error.message(QStringLiteral("学习记录")));
        return false;
    }
    return true;
}

namespace {

// A set hook takes the place of the file dialog; either way, an empty result means cancelled.
QString askSaveFile(QWidget *parent, const QString &caption, const QString &name, const QString &filter)
{
    if (conStatistics::chooseSaveFile)
        return conStatistics::chooseSaveFile(parent, caption, name, filter);
    return QFileDialog::getSaveFileName(parent, caption, name, filter);
}

// Forms names like 学习统计-<name>-<yyyyMMdd>.png, using the current study day in the study time zone.
QString suggestedName(const QString &what, const QString &suffix)
{
    return QStringLiteral("%1-%2-%3.%4")
        .arg(what, session().CurrentStudent.Name.trimmed(),
             studyDay(AnswerTime(), StudyTimeZone()).toString(QStringLiteral("yyyyMMdd")), suffix);
}

} // namespace

void conStatistics::Command1_Click()
{
    const QString path =
        askSaveFile(this, QStringLiteral("保存统计图片"), suggestedName(QStringLiteral("学习统计"), "png"),
                    QStringLiteral("PNG 图片 (*.png)"));
    // An empty path means the student cancelled, and nothing is written.
    if (!path.isEmpty())
        savePageImage(path);
}

void conStatistics::Command2_Click()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("学习统计"));
    // Uses the hook if one is set; otherwise a modal print dialog runs in a lambda that is called
    // at once, and its result is whether the dialog was accepted.
    const bool chosen = choosePrinter ? choosePrinter(this, &printer) : [&] {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("打印学习统计"));
        return dialog.exec() == QDialog::Accepted;
    }();
    if (chosen)
        printPage(&printer);
}

void conStatistics::Command3_Click()
{
    const QString path =
        askSaveFile(this, QStringLiteral("导出学习记录"), suggestedName(QStringLiteral("学习记录"), "csv"),
                    QStringLiteral("CSV 表格 (*.csv)"));
    if (!path.isEmpty())
        exportRecord(path);
}
