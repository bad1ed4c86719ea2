/*
 * Lets the user pick the book and the span of sections that range tests use, editing
 * session().CurrentTestRange while the dialog is open. The constructor keeps a copy in m_saved and
 * gives an empty range a default. It then fills the book list and calls showBook, which clamps the
 * range and shows it. The book list and both scroll bars write into the live range. 确定 checks that
 * the span holds enough words and puts the two ends in order. reject, which also handles the close
 * box, restores m_saved.
 */
#include "frmTestSelect.h"

#include "data/library.h"
#include "data/session.h"
#include "kit/mainbas.h"
#include "kit/modecontrol.h"
#include "kit/uikit.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <utility>

using namespace uikit;

frmTestSelect::frmTestSelect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTestSelect"));
    setupDialog(this, QStringLiteral("学员总体测试词库选择"), 4455, 4140);
    skinLabel(this, QStringLiteral("SkinLabel1"), QStringLiteral("学员姓名"), 525, 255, 765, 285);
    username = lockedBox(this, QStringLiteral("username"), 1410, 225, 2685, 315);
    skinLabel(this, QStringLiteral("SkinLabel2"), QStringLiteral("测试词库"), 525, 765, 765, 285);
    bookselect = listBox(this, QStringLiteral("bookselect"), 1410, 750, 2670, 1320);
    skinLabel(this, QStringLiteral("SkinLabel3"), QStringLiteral("开始章节"), 540, 2325, 765, 285);
    fromclass = lockedBox(this, QStringLiteral("fromclass"), 1335, 2250, 675, 390);
    VScroll2 = vScroll(this, QStringLiteral("VScroll2"), 2040, 2235, 210, 405);
    skinLabel(this, QStringLiteral("SkinLabel5"), QStringLiteral("结束章节"), 2430, 2325, 765, 285);
    currclass = lockedBox(this, QStringLiteral("currclass"), 3225, 2265, 675, 390);
    VScroll1 = vScroll(this, QStringLiteral("VScroll1"), 3930, 2250, 210, 405);
    skinLabel(this, QStringLiteral("SkinLabel4"), QStringLiteral("单词数"), 525, 2835, 630, 285);
    totalwords = lockedBox(this, QStringLiteral("totalwords"), 1320, 2760, 915, 315);
    skinLabel(this, QStringLiteral("SkinLabel6"), QStringLiteral("章节数"), 2490, 2790, 630, 285);
    totalclass = lockedBox(this, QStringLiteral("totalclass"), 3225, 2760, 915, 315);
    Command1 = button(this, QStringLiteral("Command1"), QStringLiteral("确定"), 1185, 3480, 870, 390);
    Command1->setDefault(true); // Enter confirms
    Command2 = button(this, QStringLiteral("Command2"), QStringLiteral("取消"), 2760, 3480, 825, 390);
    connect(bookselect, &ChoiceList::lineChosen, this, &frmTestSelect::bookselect_Click);
    connect(VScroll1, &QScrollBar::valueChanged, this, &frmTestSelect::VScroll1_Change);
    connect(VScroll2, &QScrollBar::valueChanged, this, &frmTestSelect::VScroll2_Change);
    connect(Command1, &QPushButton::clicked, this, &frmTestSelect::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmTestSelect::reject);

    // Load.
    applyLook(this);
    Success = false;
    // The catalogue is loaded before fillBookList and showBook, both of which read the books.
    LoadCatalog();
    SessionState &s = session();
    // The copy is taken before the default below is filled in, so cancelling gives back an empty
    // range and not the default.
    m_saved = s.CurrentTestRange;
    TestRange &range = s.CurrentTestRange;
    // A book name made only of blanks counts as no range chosen.
    if (range.BookFile.trimmed().isEmpty()) {
        // No range chosen yet: the student's book up to the current section.
        range.BookFile = s.CurrentStudent.BookFile;
        range.FromSection = 1;
        range.ToSection = s.CurrentStudent.Section;
    }
    // Only the minima are set here; showBook sets each maximum to the book's section count through
    // setScrollQuietly.
    VScroll1->setMinimum(1);
    VScroll2->setMinimum(1);
    fillBookList(bookselect);
    showBook();
}

// Shows the range's book and sections. A book that is no longer in the
// catalogue gives way to the first book, and both sections are kept within
// the book's sections.
void frmTestSelect::showBook()
{
    SessionState &s = session();
    TestRange &range = s.CurrentTestRange;
    int book = findBook(range.BookFile);
    // With an empty catalogue the book stays -1, the word count shows 0, and the sections are left
    // unclamped.
    if (book < 0 && bookCount() > 0) {
        book = 0;
        range.BookFile = s.Books[0].FileName;
        range.FromSection = 1;
        range.ToSection = 1;
    }
    const qint32 words = book >= 0 ? s.Books[book].WordCount : 0;
    const qint32 sections = sectionCount(words);
    if (book >= 0) {
        // sectionWithin pulls a stored section back inside the book, so a range saved for a longer
        // book still fits a shorter one.
        range.FromSection = sectionWithin(range.FromSection, words);
        range.ToSection = sectionWithin(range.ToSection, words);
    }

    username->setText(s.CurrentStudent.Name.text());
    currclass->setText(QString::number(range.ToSection));
    fromclass->setText(QString::number(range.FromSection));
    selectQuietly(bookselect, book);
    totalwords->setText(QString::number(words));
    totalclass->setText(QString::number(sections));
    // VScroll1 drives the end section and VScroll2 the start section, the reverse of their
    // numbering.
    setScrollQuietly(VScroll1, sections, range.ToSection);
    setScrollQuietly(VScroll2, sections, range.FromSection);
}

void frmTestSelect::bookselect_Click(int row)
{
    SessionState &s = session();
    // Rows outside the catalogue, such as -1 for no row, are ignored.
    if (row < 0 || row >= bookCount())
        return;
    TestRange &range = s.CurrentTestRange;
    range.BookFile = s.Books[row].FileName;
    // Going back to the book that was saved on entry restores its saved span; any other book
    // starts at 1..1. For example, opened on book A with 3–7: choosing B gives 1–1, and choosing A
    // again gives 3–7, then clamped by showBook.
    if (range.BookFile != m_saved.BookFile) {
        range.FromSection = 1;
        range.ToSection = 1;
    } else {
        range.FromSection = m_saved.FromSection;
        range.ToSection = m_saved.ToSection;
    }
    showBook();
}

void frmTestSelect::VScroll1_Change(int value)
{
    // The two ends are stored as they come, so FromSection may exceed ToSection until 确定 orders
    // them.
    session().CurrentTestRange.ToSection = value;
    currclass->setText(QString::number(value));
}

void frmTestSelect::VScroll2_Change(int value)
{
    session().CurrentTestRange.FromSection = value;
    fromclass->setText(QString::number(value));
}

void frmTestSelect::Command1_Click()
{
    if (bookselect->count() == 0) {
        ShowWarning(QStringLiteral("没有可供选择的课程,请检查课程目录文件 e00.lib 是否完好。"));
        return;
    }
    TestRange &range = session().CurrentTestRange;
    const int book = findBook(range.BookFile);
    const qint32 words = book >= 0 ? session().Books[book].WordCount : 0;
    // The span is counted with min and max so that a reversed range is measured correctly. A
    // refusal returns with the dialog still open.
    if (!enoughWords(
            wordsOfSections(words, qMin(range.FromSection, range.ToSection), qMax(range.FromSection, range.ToSection)),
            wordsNeeded))
        return;
    // The range is stored in order only after it passes; for example, start 5 and end 2 become
    // 2..5.
    if (range.ToSection < range.FromSection)
        std::swap(range.FromSection, range.ToSection);
    Success = true;
    accept();
}

void frmTestSelect::reject()
{
    Success = false;
    // The range is restored here, so cancelling also undoes any book or span the user tried.
    session().CurrentTestRange = m_saved;
    QDialog::reject();
}
