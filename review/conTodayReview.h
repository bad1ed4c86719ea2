#pragma once

#include "kit/modecontrol.h"
#include "kit/uikit.h"
#include "review/todaysreview.h"

#include <QAbstractTableModel>

class QLabel;
class QPushButton;
class QTableView;

// The rows of today's review: English, phonetic, Chinese, book, and how long
// the word is overdue.
class ReviewTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { English, Phonetic, Chinese, Book, Due, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    void setList(TodaysReviewList list, const QDate &today, const QTimeZone &zone);
    const TodaysReviewList &list() const { return m_list; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TodaysReviewList m_list;
    QStringList m_due; // the Due column's texts
};

// 今日复习: the words the current student has to review today, across every
// book answered, in the order to review them (the most overdue first). The
// first 25 (one word of each English, as a section holds) are practised as
// the current word list through type-in or choice; each answer moves the
// word on in the schedule, so the list, shown again, goes on where the last
// practice ended.
class conTodayReview : public ModeControl
{
    Q_OBJECT
public:
    explicit conTodayReview(QWidget *parent = nullptr);

    // Reads today's review afresh and shows it. False, with nothing shown,
    // when nothing is due (the student is told when the next word is) or the
    // record cannot be read (the student is told why).
    bool InitData();
    // Whether a list can be shown; when not, the student is told why (nothing
    // due, or the record cannot be read).
    static bool canShow(const TodaysReviewList &list);
    // Shows a list that can be shown.
    void showList(TodaysReviewList list);
    void DisableData() override;

    static constexpr int PracticeSize = 25;
    enum class Practice { Type, Choice };

    // The words the next practice takes, in the list's order.
    QVector<BookWord> practiceWords() const;

    uikit::TitleLine title;
    QTableView *table;
    ReviewTableModel *model;
    QLabel *infotext;
    QPushButton *Command1; // 填空
    QPushButton *Command2; // 选择
    QPushButton *Command3; // 设置
    QLabel *helptext;

signals:
    // The words are the session's current word list now: the main window
    // shows the mode.
    void practise(conTodayReview::Practice practice);
    // 设置: the main window shows 复习设置 and then this list again.
    void settings();

public slots:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

private:
    void startPractice(Practice practice);
};
