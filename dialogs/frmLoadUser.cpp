/*
 * Lists the students of the student file and loads the chosen one into session().CurrentStudent,
 * or deletes one. Row i of List1 is m_students[i], so every action checks the row against
 * m_students before using it, and a deletion rereads the file to keep the two in step. Success is
 * true only after a student was loaded.
 */
#include "frmLoadUser.h"

#include "data/session.h"
#include "data/students.h"
#include "kit/learninglog.h"
#include "kit/mainbas.h"
#include "kit/uikit.h"

#include <QListWidget>
#include <QPushButton>

#include <algorithm>

using namespace uikit;

frmLoadUser::frmLoadUser(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLoadUser"));
    setupDialog(this, QStringLiteral("学员信息载入"), 3915, 3750);
    skinLabel(this, QStringLiteral("SkinLabel1"), QStringLiteral("学员姓名选择"), 480, 240, 2055, 255);
    List1 = listBox(this, QStringLiteral("List1"), 420, 570, 3150, 2220);
    Command1 = button(this, QStringLiteral("Command1"), QStringLiteral("确定"), 480, 3120, 870, 375);
    Command1->setDefault(true); // Enter confirms
    Command2 = button(this, QStringLiteral("Command2"), QStringLiteral("取消"), 1500, 3120, 930, 375);
    Command3 = button(this, QStringLiteral("Command3"), QStringLiteral("删除"), 2580, 3120, 825, 375);
    connect(Command1, &QPushButton::clicked, this, &frmLoadUser::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmLoadUser::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmLoadUser::Command3_Click);

    // Load.
    applyLook(this);
    Success = false;
    loadStudents();
}

void frmLoadUser::loadStudents()
{
    List1->clear();
    FileError error;
    // On a read failure the error is shown, and the list is still filled from whatever m_students
    // holds.
    if (!ReadStudents(&m_students, &error))
        ShowError(FileErrorText(error, QStringLiteral("学员文件")));
    for (const StudentRecord &r : m_students)
        List1->addItem(r.Name.text());
    if (!m_students.isEmpty())
        List1->setCurrentRow(0);
}

void frmLoadUser::Command1_Click()
{
    if (List1->count() == 0) {
        ShowWarning(QStringLiteral("没有任何学员登记过,新学员请先登记!"));
        // An empty file leaves nothing to load: the dialog closes as cancelled.
        Success = false;
        reject();
        return;
    }
    const int row = List1->currentRow();
    if (row < 0 || row >= m_students.size()) {
        ShowWarning(QStringLiteral("请先选择学员姓名!"));
        return;
    }
    session().CurrentStudent = m_students[row];
    Success = true;
    accept();
}

void frmLoadUser::Command2_Click()
{
    Success = false;
    reject();
}

void frmLoadUser::Command3_Click()
{
    const int row = List1->currentRow();
    if (List1->count() == 0 || row < 0 || row >= m_students.size()) {
        ShowWarning(QStringLiteral("请先选择学员姓名方可删除!"));
        return;
    }
    FileError error;
    const Text20 name = m_students.at(row).Name;
    // DeleteStudent takes the record's 1-based number; the name is copied first so it still names
    // the chosen student after the deletion.
    if (!DeleteStudent(m_students, row + 1, &error)) {
        ShowError(FileErrorText(error, QStringLiteral("学员文件"), QStringLiteral("学员没有删除")));
    } else {
        // Names identify students: the record goes with the last of a name.
        const bool remaining = std::count_if(m_students.cbegin(), m_students.cend(),
                                             [&name](const StudentRecord &r) { return r.Name == name; }) > 1;
        ForgetStudentRecord(name.rtrimmed(), remaining);
    }
    // Rereading the file rebuilds List1 and m_students together and selects the first student
    // again.
    loadStudents();
}
