#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
namespace uikit {
class ChoiceList;
}

// Registers a new student: a name and the book to study from section 1. The
// record is appended to the student file and becomes CurrentStudent.
class frmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit frmLogin(QWidget *parent = nullptr);

    // True only when a student was registered; the close box counts as 取消.
    bool Success = false;

private:
    void btnOk_Click();
    void Command1_Click();

    QLineEdit *username;
    uikit::ChoiceList *List1;
    QPushButton *btnOk;
    QPushButton *Command1;
};
