/*
 * Lists today's due reviews in a read-only table and starts a practice on the first of them.
 * InitData fetches the list, and canShow turns away a read error or an empty list with a warning.
 * showList then hands the list to ReviewTableModel, which works out a due label for each row, and
 * enables the buttons by how many words practiceWords would take. startPractice loads those words
 * into the session as the current word list and emits practise; the settings button only emits
 * settings.
 */
#include "conTodayReview.h"

#include "data/session.h"
#include "kit/learninglog.h"
#include "kit/mainbas.h"
#include "review/conMistakeBook.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableView>

using namespace uikit;

namespace {

constexpr int ButtonTop = 312;
constexpr int ButtonStep = 60;
// The table's columns in pixels; the meaning takes what is left.
constexpr int ColumnWidth[] = {104, 96, 0, 82, 76};

} // namespace

// Labels are built from states in order and looked up by word row, so row i shows the label of
// states[i]. If there are fewer states than words, value() leaves the extra rows blank.
void ReviewTableModel::setList(TodaysReviewList list, const QDate &today, const QTimeZone &zone)
{
    beginResetModel();
    m_list = std::move(list);
    m_due.clear();
    for (const ReviewState &s : std::as_const(m_list.states)) {
        const QDate dueDay = studyDay(s.due, zone);
        // This order matters: a word already reviewed today is labelled for another try even when
        // it is overdue. Otherwise a word due 3 study days ago reads 逾期 3 天.
        if (studyDay(s.lastReview, zone) >= today)
            m_due.append(QStringLiteral("今天再练"));
        else if (dueDay < today)
            m_due.append(QStringLiteral("逾期 %1 天").arg(dueDay.daysTo(today)));
        else
            m_due.append(QStringLiteral("今天到期"));
    }
    endResetModel();
}

int ReviewTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_list.words.size());
}

int ReviewTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReviewTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_list.words.size())
        return {};
    const BookWord &w = m_list.words.at(index.row());
    // The tooltip repeats the cell, so text cut off in a narrow column can still be read.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case English:
            return w.english;
        case Phonetic:
            return phoneticText(w.word.Phonetic);
        case Chinese:
            return w.word.Chinese.trimmed();
        case Book:
            return w.bookGone ? QStringLiteral("(课程已不在)") : w.bookTitle;
        case Due:
            return m_due.value(index.row());
        }
    }
    return {};
}

QVariant ReviewTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const titles[] = {"英文", "音标", "中文", "课程", "到期"};
    // The titles follow Column order; a section outside the range gets no title.
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

conTodayReview::conTodayReview(QWidget *parent)
    : ModeControl(parent), title(this, {.title = {139, 22}, .section = {295, 22}, .sizeRight = {530, 24}})
{
    setObjectName(QStringLiteral("conTodayReview"));
    resize(545, 400);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255));
    setPalette(pal);

    model = new ReviewTableModel(this);
    table = new QTableView(this);
    table->setObjectName(QStringLiteral("reviewtable"));
    table->setGeometry(10, 54, 525, 248);
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    // Tab leaves the table for the buttons instead of stepping through its cells.
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < ReviewTableModel::ColumnCount; ++c) {
        if (ColumnWidth[c] > 0)
            table->setColumnWidth(c, ColumnWidth[c]);
    }
    table->horizontalHeader()->setSectionResizeMode(ReviewTableModel::Chinese, QHeaderView::Stretch);
    table->setToolTip(QStringLiteral("↑↓ 查看；F5 填空，F6 选择，F7 复习设置"));

    Command1 = modeButton(this, QStringLiteral("Command1"), QStringLiteral("填空"), 30, ButtonTop);
    Command2 = modeButton(this, QStringLiteral("Command2"), QStringLiteral("选择"), 30 + ButtonStep, ButtonTop);
    Command3 = modeButton(this, QStringLiteral("Command3"), QStringLiteral("设置"), 40 + 2 * ButtonStep, ButtonTop);
    Command1->setToolTip(QStringLiteral("用前 25 个词做填空练习 (F5)"));
    Command2->setToolTip(QStringLiteral("用前 25 个词做选择练习，至少 4 个词 (F6)"));
    Command3->setToolTip(QStringLiteral("每日复习上限 (F7)"));
    infotext = plainLabel(this, QStringLiteral("infotext"), 230, ButtonTop + 4);
    infotext->setGeometry(230, ButtonTop + 4, 300, 22);
    helptext = plainLabel(this, QStringLiteral("helptext"), 30, 346);
    helptext->setGeometry(30, 346, 485, 22);
    helptext->setText(QStringLiteral("每次练习列表中的前 25 个词；练完再打开今日复习，接着复习下面的词。"));

    QWidget *order[] = {table, Command1, Command2, Command3};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    connect(Command1, &QPushButton::clicked, this, &conTodayReview::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &conTodayReview::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &conTodayReview::Command3_Click);
    const std::pair<QKeySequence, QPushButton *> keys[] = {
        {Qt::Key_F5, Command1}, {Qt::Key_F6, Command2}, {Qt::Key_F7, Command3}};
    for (const auto &[key, widget] : keys) {
        QPushButton *button = widget;
        addKey(key, [button] {
            if (button->isEnabled())
                button->click();
        });
    }
}

// Returns false, after a warning, when there is nothing to show; the model then keeps whatever
// list it had before.
bool conTodayReview::InitData()
{
    TodaysReviewList list = currentReview();
    if (!canShow(list))
        return false;
    showList(std::move(list));
    return true;
}

bool conTodayReview::canShow(const TodaysReviewList &list)
{
    if (list.error.isError()) {
        ShowWarning(QStringLiteral("今日复习无法读取：%1。").arg(list.error.causeText()));
        return false;
    }
    if (list.words.isEmpty()) {
        ShowWarning(nothingDueText(list.nextDueDay));
        return false;
    }
    return true;
}

void conTodayReview::showList(TodaysReviewList list)
{
    // cap is read before the list is moved into the model.
    const int cap = list.cap;
    const QTimeZone zone = StudyTimeZone();
    // Today is the study day of the current answer time, taken in the same zone the due days use.
    model->setList(std::move(list), studyDay(AnswerTime(), zone), zone);
    const SessionState &s = session();
    title.titletext[0]->setText(QStringLiteral("今日复习"));
    title.titletext[1]->setText(s.CurrentStudent.Name.trimmed());
    title.titletext[2]->setText(QStringLiteral("共 %1 词").arg(model->rowCount()));
    infotext->setText(QStringLiteral("每日上限 %1 词").arg(cap));
    table->setCurrentIndex(model->index(0, 0));
    table->setFocus();
    // Buttons follow the words a practice would take, not the row count, because words with a
    // blank meaning and repeated English words don't count. Choice needs at least 4 words.
    const qsizetype n = practiceWords().size();
    Command1->setEnabled(n > 0);
    Command2->setEnabled(n >= 4);
}

void conTodayReview::DisableData()
{
    // Empties the table; the default date and zone are never used, since there are no states to
    // label.
    model->setList({}, {}, {});
}

// With rows a (book 1), b (blank meaning), a (book 2) and c, the words taken are a and c. The loop
// stops once PracticeSize words are taken.
QVector<BookWord> conTodayReview::practiceWords() const
{
    QVector<BookWord> words;
    QSet<QString> taken;
    for (const BookWord &w : model->list().words) {
        // A word whose book is gone has no meaning to practise with; the
        // same English from a second book waits for the next practice, as
        // an answer names its word by its English.
        if (w.word.Chinese.isBlank() || taken.contains(w.english))
            continue;
        taken.insert(w.english);
        words.append(w);
        if (words.size() == PracticeSize)
            break;
    }
    return words;
}

void conTodayReview::startPractice(Practice practice)
{
    const QVector<BookWord> words = practiceWords();
    // Nothing happens when no word qualifies; both buttons are disabled in that case anyway.
    if (words.isEmpty())
        return;
    // Loaded as a section is, with each word's book for the learning record.
    SessionState &s = session();
    s.CurrentWords.clear();
    s.CurrentWordBooks.clear();
    s.CurrentWordsBook.clear();
    for (const BookWord &w : words) {
        s.CurrentWords.append(w.word);
        s.CurrentWordBooks.insert(w.english, w.book);
    }
    // At most PracticeSize words, so the count fits in qint16.
    s.CurrentWordCount = qint16(words.size());
    s.CurrentLibrary = LibraryHeader();
    s.CurrentLibrary.Title = QStringLiteral("今日复习");
    s.CurrentLibrary.WordCount = qint32(words.size());
    emit practise(practice);
}

void conTodayReview::Command1_Click()
{
    startPractice(Practice::Type);
}

void conTodayReview::Command2_Click()
{
    startPractice(Practice::Choice);
}

void conTodayReview::Command3_Click()
{
    // Settings take no words from the list; the main window handles the signal.
    emit settings();
}
