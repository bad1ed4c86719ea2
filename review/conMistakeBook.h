#pragma once

#include "data/mistakebook.h"
#include "kit/modecontrol.h"
#include "kit/uikit.h"

#include <QAbstractTableModel>
#include <QVector>

class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

// The rows of the mistake book for its table: English, phonetic, Chinese,
// book, times wrong, last wrong (local date and time).
class MistakeTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { English, Phonetic, Chinese, Book, WrongCount, LastWrong, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    void setEntries(QVector<MistakeEntry> entries);
    const QVector<MistakeEntry> &entries() const { return m_entries; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<MistakeEntry> m_entries;
};

// The phonetic code of a word as text between brackets, the symbols the
// pictures of the word view stand for written as their characters.
QString phoneticText(const Text20 &phonetic);

// 错词本: the current student's mistake words in a sortable table. The
// selected words (or, with fewer than two selected, 25 from the current row on) are
// practised as the current word list through type-in, choice or the word
// view, or are sent to the custom library.
class conMistakeBook : public ModeControl
{
    Q_OBJECT
public:
    explicit conMistakeBook(QWidget *parent = nullptr);

    // Reads the mistake book afresh and shows it.
    void InitData();
    void DisableData() override;

    // The most words a practice takes, as a section holds.
    static constexpr int PracticeSize = 25;

    enum class Practice { Type, Choice, View };

    // The words a practice would take now, in the table's order.
    QVector<MistakeEntry> practiceWords() const;

    uikit::TitleLine title;
    QTableView *table;
    MistakeTableModel *model;
    QSortFilterProxyModel *sorted;
    QLabel *emptytext;
    QPushButton *Command1; // 填空
    QPushButton *Command2; // 选择
    QPushButton *Command3; // 初记
    QPushButton *Command4; // 疑难
    QLabel *helptext;

signals:
    // The words are the session's current word list now: the main window
    // shows the mode.
    void practise(conMistakeBook::Practice practice);

public slots:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

private:
    void startPractice(Practice practice);
    void sortBy(int column);
    void updateButtons();
};
