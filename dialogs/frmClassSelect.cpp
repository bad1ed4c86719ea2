/*
 * Lets the current student pick a book and a section, editing session().CurrentStudent as the user
 * clicks. A copy taken at construction, m_saved, is what reject restores and what a click on the
 * saved book returns to. showBook brings the record into line with the catalogue and redraws every
 * box from it; the scroll bar writes the section straight into the record. 确定 checks that books
 * exist and that the section has enough words, then saves; only then is Success set.
 */
#include "frmClassSelect.h"

#include "data/library.h"
#include "data/session.h"
#include "data/students.h"
#include "kit/mainbas.h"
#include "kit/modecontrol.h"
#include "kit/uikit.h"

#include <QFont>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

using namespace uikit;

frmClassSelect::frmClassSelect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClassSelect"));
    setupDialog(this, QStringLiteral("课程选择"), 4380, 3930);
    skinLabel(this, QStringLiteral("SkinLabel1"), QStringLiteral("学员姓名"), 540, 240, 735, 315);
    username = lockedBox(this, QStringLiteral("username"), 1365, 240, 2685, 315);
    skinLabel(this, QStringLiteral("SkinLabel2"), QStringLiteral("所学课程"), 540, 780, 795, 255);
    bookselect = listBox(this, QStringLiteral("bookselect"), 1380, 690, 2670, 1320);
    skinLabel(this, QStringLiteral("SkinLabel3"), QStringLiteral("目前章节"), 480, 2280, 795, 195);
    currclass = lockedBox(this, QStringLiteral("currclass"), 1380, 2190, 2490, 405);
    QFont sectionFont(QStringLiteral("宋体"));
    sectionFont.setPointSizeF(10.5);
    currclass->setFont(sectionFont);
    VScroll1 = vScroll(this, QStringLiteral("VScroll1"), 3900, 2190, 210, 405);
    skinLabel(this, QStringLiteral("SkinLabel4"), QStringLiteral("单词数"), 660, 2760, 615, 315);
    totalwords = lockedBox(this, QStringLiteral("totalwords"), 1380, 2715, 915, 315);
    skinLabel(this, QStringLiteral("SkinLabel5"), QStringLiteral("章节数"), 2460, 2760, 615, 255);
    totalclass = lockedBox(this, QStringLiteral("totalclass"), 3150, 2715, 915, 315);
    Command1 = button(this, QStringLiteral("Command1"), QStringLiteral("确定"), 990, 3405, 870, 390);
    Command1->setDefault(true); // Enter confirms
    Command2 = button(this, QStringLiteral("Command2"), QStringLiteral("取消"), 2565, 3405, 825, 390);
    connect(bookselect, &ChoiceList::lineChosen, this, &frmClassSelect::bookselect_Click);
    connect(VScroll1, &QScrollBar::valueChanged, this, &frmClassSelect::VScroll1_Change);
    connect(Command1, &QPushButton::clicked, this, &frmClassSelect::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmClassSelect::reject);

    // Load.
    applyLook(this);
    Success = false;
    SessionState &s = session();
    m_saved = s.CurrentStudent;
    // Sections start at 1; setScrollQuietly later keeps the maximum at or above this minimum.
    VScroll1->setMinimum(1);
    // bookCount and fillBookList read session().Books, so the catalogue is loaded first.
    LoadCatalog(); // Books afresh, with the custom library's current word count
    fillBookList(bookselect);
    showBook();
}

// Shows the student's book and section. A book that is no longer in the
// catalogue gives way to the first book, and the section is kept within the
// book's sections, so the dialog always shows a choice that can be saved.
void frmClassSelect::showBook()
{
    SessionState &s = session();
    StudentRecord &student = s.CurrentStudent;
    int book = findBook(student.BookFile);
    // With no books at all book stays -1: the list shows no selection and both counts read 0.
    if (book < 0 && bookCount() > 0) {
        book = 0;
        student.BookFile = s.Books[0].FileName;
        student.Section = 1;
    }
    const qint32 words = book >= 0 ? s.Books[book].WordCount : 0;
    const qint32 sections = sectionCount(words);
    if (book >= 0) // without any book the stored section stays as it is
        student.Section = sectionWithin(student.Section, words);

    username->setText(student.Name.text());
    currclass->setText(QString::number(student.Section));
    selectQuietly(bookselect, book);
    totalwords->setText(QString::number(words));
    totalclass->setText(QString::number(sections));
    // Set quietly so VScroll1_Change does not run while the record itself is being shown.
    setScrollQuietly(VScroll1, sections, student.Section);
}

void frmClassSelect::bookselect_Click(int row)
{
    SessionState &s = session();
    // Guards against rows outside the catalogue, such as -1 when the list has no current line.
    if (row < 0 || row >= bookCount())
        return;
    s.CurrentStudent.BookFile = s.Books[row].FileName;
    // Example: the saved record is at section 4 of its book; clicking another book sets section 1,
    // and clicking the saved book again brings section 4 back, which showBook then keeps within
    // that book.
    s.CurrentStudent.Section = s.CurrentStudent.BookFile != m_saved.BookFile ? 1 : m_saved.Section;
    showBook();
}

void frmClassSelect::VScroll1_Change(int value)
{
    // The bar's range runs from 1 to the book's section count, so its value can be taken as the
    // section.
    session().CurrentStudent.Section = value;
    currclass->setText(QString::number(value));
}

void frmClassSelect::Command1_Click()
{
    // With an empty catalogue nothing can be saved, and the dialog stays open.
    if (bookselect->count() == 0) {
        ShowWarning(QStringLiteral("没有可供选择的课程,请检查课程目录文件 e00.lib 是否完好。"));
        return;
    }
    const StudentRecord &student = session().CurrentStudent;
    const int book = findBook(student.BookFile);
    const qint32 words = book >= 0 ? session().Books[book].WordCount : 0;
    // Only the chosen section's words count; when they are not enough the dialog stays open with
    // the choice as it is.
    if (!enoughWords(wordsOfSections(words, student.Section, student.Section), wordsNeeded))
        return;
    FileError error;
    if (!SaveStudent(&error)) {
        // Not saved: the dialog stays open, so 取消 can still put the old
        // choice back and memory and file keep agreeing.
        ShowError(FileErrorText(error, QStringLiteral("学员文件"), QStringLiteral("课程选择没有保存")));
        return;
    }
    Success = true;
    accept();
}

// Runs for 取消, the close box and Escape alike, so every way out without 确定 undoes the clicks made
// since the dialog opened.
void frmClassSelect::reject()
{
    Success = false;
    session().CurrentStudent = m_saved;
    QDialog::reject();
}
