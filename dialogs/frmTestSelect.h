#pragma once

#include "data/session.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QScrollBar;
namespace uikit {
class ChoiceList;
}

// Chooses the book and the span of sections that range tests draw from
// (CurrentTestRange, held in memory only). 取消 and the close box put the
// range back as it was.
class frmTestSelect : public QDialog
{
    Q_OBJECT
public:
    explicit frmTestSelect(QWidget *parent = nullptr);

    // True only when a range was confirmed.
    bool Success = false;
    // Set by a mode whose run starts on the choice: the fewest words the range
    // chosen must hold; 确定 on fewer is refused and the dialog stays open.
    int wordsNeeded = 0;

    void reject() override;

private:
    void showBook();
    void bookselect_Click(int row);
    void VScroll1_Change(int value);
    void VScroll2_Change(int value);
    void Command1_Click();

    TestRange m_saved;
    QLineEdit *username;
    uikit::ChoiceList *bookselect;
    QLineEdit *fromclass;
    QScrollBar *VScroll2;
    QLineEdit *currclass;
    QScrollBar *VScroll1;
    QLineEdit *totalwords;
    QLineEdit *totalclass;
    QPushButton *Command1;
    QPushButton *Command2;
};
