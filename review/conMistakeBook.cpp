/*
 * Shows the student's mistake book as a sortable table and turns chosen rows into a practice.
 * InitData loads entries through loadMistakeBook into MistakeTableModel. A QSortFilterProxyModel
 * sorts them by the Qt::UserRole key, so every row of the view must be mapped back to the model.
 * practiceWords picks the selection, or the rows from the current one on, skipping words without a
 * meaning; it drives both the buttons' enabled state and startPractice. startPractice writes the
 * words into the session as a loaded section and emits practise. 疑难 adds the chosen words to the
 * custom library one by one.
 */
#include "conMistakeBook.h"

#include "data/customlibrary.h"
#include "data/session.h"
#include "kit/learninglog.h"
#include "kit/mainbas.h"
#include "study/customlibraryreport.h"
#include "study/phonetic.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>

using namespace uikit;

namespace {

constexpr int ButtonTop = 312;
constexpr int ButtonStep = 60;
// The table's columns in pixels; the meaning takes what is left.
constexpr int ColumnWidth[] = {104, 96, 0, 82, 40, 82};

} // namespace

// Decodes the stored phonetic field character by character until the End code, turning picture
// codes into their symbol and others into their text. A field with nothing before End gives an
// empty string with no brackets.
QString phoneticText(const Text20 &phonetic)
{
    QString text;
    for (const QChar c : phonetic.text()) {
        const PhoneticCode code = decodePhoneticChar(c);
        if (code.kind == PhoneticCode::End)
            break;
        text += code.kind == PhoneticCode::Picture ? phoneticSymbol(code.picture) : code.text;
    }
    return text.isEmpty() ? QString() : QLatin1Char('[') + text + QLatin1Char(']');
}

void MistakeTableModel::setEntries(QVector<MistakeEntry> entries)
{
    // The reset tells the proxy and the view to drop every old row at once.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int MistakeTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no row has children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int MistakeTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MistakeTableModel::data(const QModelIndex &index, int role) const
{
    // Guards rows beyond the entries, such as an index kept from before a reset.
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const MistakeEntry &e = m_entries.at(index.row());
    // The tooltip repeats the cell, so text cut off by the narrow columns can still be read.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case English:
            return e.mistake.english;
        case Phonetic:
            return phoneticText(e.word.Phonetic);
        case Chinese:
            return e.word.Chinese.trimmed();
        case Book:
            return e.bookGone ? QStringLiteral("(课程已不在)") : e.bookTitle;
        case WrongCount:
            return e.mistake.wrongCount;
        case LastWrong:
            return e.mistake.lastWrongAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
        }
    } else if (role == Qt::UserRole) { // the sort key
        switch (index.column()) {
        case WrongCount:
            return e.mistake.wrongCount;
        case LastWrong:
            return e.mistake.lastWrongAt;
        case English:
            return e.mistake.english.toLower();
        default:
            return data(index, Qt::DisplayRole);
        }
    } else if (role == Qt::TextAlignmentRole && index.column() == WrongCount) {
        return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant MistakeTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The titles follow column order; a section outside the columns has no title.
    static const char *const titles[] = {"英文", "音标", "中文", "课程", "错次", "最近答错"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

conMistakeBook::conMistakeBook(QWidget *parent)
    : ModeControl(parent), title(this, {.title = {139, 22}, .section = {295, 22}, .sizeRight = {530, 24}})
{
    setObjectName(QStringLiteral("conMistakeBook"));
    resize(545, 400);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255));
    setPalette(pal);

    model = new MistakeTableModel(this);
    sorted = new QSortFilterProxyModel(this);
    sorted->setSourceModel(model);
    // Sorting uses the keys of Qt::UserRole in data, not the shown text, so dates sort by time
    // rather than as strings.
    sorted->setSortRole(Qt::UserRole);
    table = new QTableView(this);
    table->setObjectName(QStringLiteral("mistaketable"));
    table->setGeometry(10, 54, 525, 248);
    table->setModel(sorted);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSortingEnabled(true);
    // The newest mistakes come first when the book opens.
    table->sortByColumn(MistakeTableModel::LastWrong, Qt::DescendingOrder);
    table->setWordWrap(false);
    // Tab leaves the table for the buttons instead of moving between cells.
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < MistakeTableModel::ColumnCount; ++c) {
        // The meaning's column, 0 in ColumnWidth, is not set here; it stretches below.
        if (ColumnWidth[c] > 0)
            table->setColumnWidth(c, ColumnWidth[c]);
    }
    table->horizontalHeader()->setSectionResizeMode(MistakeTableModel::Chinese, QHeaderView::Stretch);
    table->setToolTip(QStringLiteral("↑↓ 选词，Shift 连选，Ctrl+A 全选；Ctrl+1…6 按第 1…6 列排序"));

    emptytext = plainLabel(this, QStringLiteral("emptytext"), 10, 160);
    emptytext->setGeometry(10, 160, 525, 24);
    emptytext->setAlignment(Qt::AlignCenter);
    emptytext->setText(QStringLiteral("错词本中还没有词：练习和测试中答错的词会记在这里。"));
    emptytext->hide();

    Command1 = modeButton(this, QStringLiteral("Command1"), QStringLiteral("填空"), 30, ButtonTop);
    Command2 = modeButton(this, QStringLiteral("Command2"), QStringLiteral("选择"), 30 + ButtonStep, ButtonTop);
    Command3 = modeButton(this, QStringLiteral("Command3"), QStringLiteral("初记"), 30 + 2 * ButtonStep, ButtonTop);
    // Starting from 40 rather than 30 sets 疑难 10 pixels apart from the practice buttons: it lands
    // at 220, after 初记 at 150.
    Command4 = modeButton(this, QStringLiteral("Command4"), QStringLiteral("疑难"), 40 + 3 * ButtonStep, ButtonTop);
    Command1->setToolTip(QStringLiteral("用这些词做填空练习 (F5)"));
    Command2->setToolTip(QStringLiteral("用这些词做选择练习，至少 4 个词 (F6)"));
    Command3->setToolTip(QStringLiteral("用这些词做词汇初记 (F7)"));
    Command4->setToolTip(QStringLiteral("把选中的词加入自定义疑难词库 (F8)"));
    helptext = plainLabel(this, QStringLiteral("helptext"), 30, 346);
    helptext->setGeometry(30, 346, 485, 22);
    helptext->setText(QStringLiteral("选中多个词时练习选中的词（最多 25 个），否则从当前行起取 25 个。"));

    QWidget *order[] = {table, Command1, Command2, Command3, Command4};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    connect(Command1, &QPushButton::clicked, this, &conMistakeBook::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &conMistakeBook::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &conMistakeBook::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &conMistakeBook::Command4_Click);
    const std::pair<QKeySequence, QPushButton *> keys[] = {
        {Qt::Key_F5, Command1}, {Qt::Key_F6, Command2}, {Qt::Key_F7, Command3}, {Qt::Key_F8, Command4}};
    for (const auto &[key, widget] : keys) {
        QPushButton *button = widget;
        addKey(key, [button] {
            // A disabled button ignores its key, so F6 cannot start a choice practice with fewer
            // than four words.
            if (button->isEnabled())
                button->click();
        });
    }
    for (int c = 0; c < MistakeTableModel::ColumnCount; ++c)
        addKey(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + c)), [this, c] { sortBy(c); });
    // Both the selection and the current row decide practiceWords, so either change updates the
    // buttons.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &conMistakeBook::updateButtons);
    connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this, &conMistakeBook::updateButtons);
}

void conMistakeBook::InitData()
{
    const SessionState &s = session();
    QVector<MistakeEntry> entries;
    // Without a learning record the table stays empty and no warning is shown; a failed load warns
    // before the table is filled.
    if (LearningRecord *record = OpenLearningRecord()) {
        RecordError error;
        if (!loadMistakeBook(*record, s.CurrentStudent.Name.rtrimmed(), s.Folders, s.Books,
                             s.CatalogInfo.ScrambleVariant, &entries, &error))
            ShowWarning(QStringLiteral("错词本无法读取：%1。").arg(error.causeText()));
    }
    model->setEntries(std::move(entries));
    title.titletext[0]->setText(QStringLiteral("错词本"));
    title.titletext[1]->setText(s.CurrentStudent.Name.trimmed());
    // The count covers all entries, including those whose book is gone.
    title.titletext[2]->setText(QStringLiteral("共 %1 词").arg(model->rowCount()));
    emptytext->setVisible(model->rowCount() == 0);
    // The first row of the sorted view becomes current, so a practice can start at once.
    if (model->rowCount() > 0)
        table->setCurrentIndex(sorted->index(0, 0));
    table->setFocus();
    updateButtons();
}

void conMistakeBook::DisableData()
{
    // Empties the table; InitData loads the entries again.
    model->setEntries({});
}

void conMistakeBook::sortBy(int column)
{
    const QHeaderView *header = table->horizontalHeader();
    // The same Ctrl key on a column sorted ascending sorts it descending, and any other case sorts
    // ascending: Ctrl+5 pressed twice gives fewest mistakes first, then most.
    const Qt::SortOrder order =
        header->sortIndicatorSection() == column && header->sortIndicatorOrder() == Qt::AscendingOrder
            ? Qt::DescendingOrder
            : Qt::AscendingOrder;
    table->sortByColumn(column, order);
}

QVector<MistakeEntry> conMistakeBook::practiceWords() const
{
    QVector<int> rows; // rows of the sorted view
    // Moving with the keys selects the current row: a practice of the
    // selection needs several words selected.
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    // A single selected row counts as no selection. The words then run from the current row to the
    // end of the view.
    if (selected.size() > 1) {
        for (const QModelIndex &i : selected)
            rows.append(i.row());
        // Sorting by view row makes the practice follow the table's order, not the order of
        // clicking.
        std::sort(rows.begin(), rows.end());
    } else {
        // With no current row, row() is -1, and the list starts at row 0.
        const int from = qMax(0, table->currentIndex().row());
        for (int r = from; r < sorted->rowCount(); ++r)
            rows.append(r);
    }
    QVector<MistakeEntry> words;
    for (int r : std::as_const(rows)) {
        // Rows of the sorted view are mapped back to the model's entries.
        const MistakeEntry &e = model->entries().at(sorted->mapToSource(sorted->index(r, 0)).row());
        // A word whose book is gone has no meaning to practise with.
        if (e.word.Chinese.isBlank())
            continue;
        words.append(e);
        // The list stops at PracticeSize usable words; skipped words do not count toward it.
        if (words.size() == PracticeSize)
            break;
    }
    return words;
}

void conMistakeBook::updateButtons()
{
    const qsizetype n = practiceWords().size();
    Command1->setEnabled(n > 0);
    // The choice practice needs 4 words, one for each option of a question.
    Command2->setEnabled(n >= 4);
    Command3->setEnabled(n > 0);
    Command4->setEnabled(n > 0);
}

void conMistakeBook::startPractice(Practice practice)
{
    // The words are gathered again at the click, from the selection as it is now.
    const QVector<MistakeEntry> words = practiceWords();
    if (words.isEmpty())
        return;
    // Loaded as a section is: the words, their count, the list's header; and
    // each word's book for the learning record.
    SessionState &s = session();
    s.CurrentWords.clear();
    s.CurrentWordBooks.clear();
    s.CurrentWordsBook.clear();
    for (const MistakeEntry &e : words) {
        s.CurrentWords.append(e.word);
        // Each word's book is kept under its trimmed English, for the learning record.
        s.CurrentWordBooks.insert(e.word.English.trimmed(), e.mistake.book);
    }
    s.CurrentWordCount = qint16(words.size());
    // A fresh header replaces the current library's, titled 错词本 and holding the practice's word
    // count.
    s.CurrentLibrary = LibraryHeader();
    s.CurrentLibrary.Title = QStringLiteral("错词本");
    s.CurrentLibrary.WordCount = qint32(words.size());
    // Receivers of practise find the words in the session as a loaded section would leave them.
    emit practise(practice);
}

void conMistakeBook::Command1_Click()
{
    startPractice(Practice::Type);
}

void conMistakeBook::Command2_Click()
{
    startPractice(Practice::Choice);
}

void conMistakeBook::Command3_Click()
{
    startPractice(Practice::View);
}

void conMistakeBook::Command4_Click()
{
    QVector<MistakeEntry> words;
    // Unlike practiceWords, this takes every selected row, without a limit, and counts a single
    // selected row; with no selection, it takes the current row.
    QModelIndexList selected = table->selectionModel()->selectedRows();
    if (selected.isEmpty() && table->currentIndex().isValid())
        selected.append(table->currentIndex());
    for (const QModelIndex &i : std::as_const(selected)) {
        const MistakeEntry &e = model->entries().at(sorted->mapToSource(i).row());
        // Words without a meaning are left out, as in practiceWords.
        if (!e.word.Chinese.isBlank())
            words.append(e);
    }
    if (words.isEmpty())
        return;
    // One word gets a singular question; several words get a question with their count.
    const QString question = words.size() == 1
                                 ? QStringLiteral("是否将此词加入自定义疑难词库,以便复习?")
                                 : QStringLiteral("是否将选中的 %1 个词加入自定义疑难词库,以便复习?").arg(words.size());
    if (!AskQuestion(QStringLiteral("加入疑难词库"), question))
        return;
    for (const MistakeEntry &e : std::as_const(words)) {
        FileError error;
        const CustomLibraryChange change = AddToCustomLibrary(e.word, &error);
        reportCustomLibraryChange(change, error, QStringLiteral("这个词没有加入"));
        // A read or write failure stops the remaining words after its report; other outcomes are
        // reported, and the loop goes on.
        if (change == CustomLibraryChange::ReadFailed || change == CustomLibraryChange::WriteFailed)
            break;
    }
    // Focus goes back to the table, whichever way the question was answered.
    table->setFocus();
}
