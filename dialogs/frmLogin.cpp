/*
 * Registers a new student from a name and a chosen book. The constructor builds the form, fills
 * the course list and selects its first row. 登记 checks the trimmed name against the 20-byte GBK
 * name field and requires a chosen course. It then writes the name, the book file and section 1
 * into the session's CurrentStudent and calls AddStudent. If AddStudent fails, CurrentStudent is
 * put back from a copy, so memory and the student file stay in step. Success is set only on the
 * path that accepts.
 */
#include "frmLogin.h"

#include "data/fixedtext.h"
#include "data/session.h"
#include "data/students.h"
#include "kit/mainbas.h"
#include "kit/uikit.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace uikit;

frmLogin::frmLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setupDialog(this, QStringLiteral("新学员登记"), 3795, 3915);
    skinLabel(this, QStringLiteral("SkinLabel1"), QStringLiteral("输入新学员姓名:"), 360, 180, 1695, 255);
    username = new QLineEdit(this);
    username->setObjectName(QStringLiteral("username"));
    username->setMaxLength(20);
    username->setGeometry(twips(300, 510, 3225, 300));
    skinLabel(this, QStringLiteral("SkinLabel2"), QStringLiteral("选择课程"), 300, 1080, 2115, 255);
    List1 = listBox(this, QStringLiteral("List1"), 300, 1440, 3180, 1680);
    btnOk = button(this, QStringLiteral("btnOk"), QStringLiteral("登记"), 720, 3360, 945, 360);
    btnOk->setDefault(true); // Enter confirms
    Command1 = button(this, QStringLiteral("Command1"), QStringLiteral("取消"), 2100, 3360, 975, 345);
    connect(btnOk, &QPushButton::clicked, this, &frmLogin::btnOk_Click);
    connect(Command1, &QPushButton::clicked, this, &frmLogin::Command1_Click);

    // Load.
    applyLook(this);
    Success = false;
    fillBookList(List1);
    // Row 0 is selected when there is at least one book; with an empty list -1 leaves nothing
    // selected, which 登记 then refuses.
    selectQuietly(List1, List1->count() > 0 ? 0 : -1);
    username->setFocus();
}

void frmLogin::btnOk_Click()
{
    const QString name = username->text().trimmed();
    if (name.isEmpty()) {
        ShowWarning(QStringLiteral("请输入新学员名称!"));
        return;
    }
    // The name is stored in a 20-byte GBK field: a name that does not fit
    // whole would be cut on disk and no longer match the student in memory.
    const gbk::Fit fit = gbk::fit(name, Text20::Width);
    if (fit == gbk::Fit::NotRepresentable) {
        ShowWarning(QStringLiteral("学员姓名中含有无法保存的字符,请换用常用汉字、英文字母或数字!"));
        return;
    }
    if (fit == gbk::Fit::TooLong) {
        ShowWarning(QStringLiteral("学员姓名太长,最多10个汉字或20个英文字母!"));
        return;
    }
    // The empty list is checked before currentRow so that a missing catalogue gets its own message
    // and not the plain "choose a course" one.
    if (List1->count() == 0) {
        ShowWarning(QStringLiteral("没有可供选择的课程,无法登记新学员!请检查课程目录文件 e00.lib 是否完好。"));
        return;
    }
    const int row = List1->currentRow();
    if (row < 0) {
        ShowWarning(QStringLiteral("请选择要学习的课程!"));
        return;
    }

    SessionState &s = session();
    // The whole record is copied before any field changes, so a failed registration leaves
    // CurrentStudent exactly as it was.
    const StudentRecord before = s.CurrentStudent;
    s.CurrentStudent.Name = name;
    // The list row indexes s.Books directly, so List1's rows must be in the order of s.Books.
    s.CurrentStudent.BookFile = s.Books[row].FileName;
    s.CurrentStudent.Section = 1;
    FileError error;
    // AddStudent gets no record argument, so CurrentStudent must be filled before the call.
    if (!AddStudent(&error)) {
        s.CurrentStudent = before;
        // A false return without a file error is reported as the student file being full.
        if (error.isError())
            ShowError(FileErrorText(error, QStringLiteral("学员文件"), QStringLiteral("新学员没有登记")));
        else
            ShowWarning(QStringLiteral("学员人数已满,无法再登记新学员!"));
        return;
    }
    Success = true;
    accept();
}

void frmLogin::Command1_Click()
{
    Success = false;
    reject();
}
