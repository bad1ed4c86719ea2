#pragma once

#include "data/records.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QScrollBar;
namespace uikit {
class ChoiceList;
}

// Chooses the current student's book and section. CurrentStudent is edited
// in place; 确定 saves it to the student file, 取消 and the close box put
// the record back as it was.
class frmClassSelect : public QDialog
{
    Q_OBJECT
public:
    explicit frmClassSelect(QWidget *parent = nullptr);

    // True only when the choice was confirmed and saved.
    bool Success = false;
    // Set by a mode whose run starts on the choice: the fewest words the section
    // chosen must hold; 确定 on fewer is refused and the dialog stays open.
    int wordsNeeded = 0;

    void reject() override;

private:
    void showBook();
    void bookselect_Click(int row);
    void VScroll1_Change(int value);
    void Command1_Click();

    StudentRecord m_saved;
    QLineEdit *username;
    uikit::ChoiceList *bookselect;
    QLineEdit *currclass;
    QScrollBar *VScroll1;
    QLineEdit *totalwords;
    QLineEdit *totalclass;
    QPushButton *Command1;
    QPushButton *Command2;
};
