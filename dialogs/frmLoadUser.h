#pragma once

#include "data/records.h"

#include <QDialog>
#include <QVector>

class QPushButton;
namespace uikit {
class ChoiceList;
}

// Lists the students of the student file, loads one into CurrentStudent and
// deletes students.
class frmLoadUser : public QDialog
{
    Q_OBJECT
public:
    explicit frmLoadUser(QWidget *parent = nullptr);

    // True only when a student was loaded; the close box counts as 取消.
    bool Success = false;

private:
    void loadStudents();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    QVector<StudentRecord> m_students; // as read from the file, line i = record i + 1
    uikit::ChoiceList *List1;
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command3;
};
