#pragma once

#include "dictationsheet.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class WordSourcePicker;

// 打印默写纸: a section or a range of sections (or the mistake book) printed,
// or saved as a PDF, as an A4 sheet for written dictation with its answers
// on the pages after it.
class frmPrintSheet : public QDialog
{
    Q_OBJECT
public:
    explicit frmPrintSheet(QWidget *parent = nullptr);

    bool Success = false;

    WordSourcePicker *source;
    QRadioButton *chineseButton; // 看中文写英文
    QRadioButton *englishButton; // 看英文写中文
    QCheckBox *shuffleBox;       // 打乱顺序
    QLineEdit *nameBox;
    QLabel *resultLabel;
    QPushButton *printButton; // 打印...
    QPushButton *pdfButton;   // 存为 PDF...
    QPushButton *closeButton;

    // The sheet as chosen; false, with *error, when its words cannot be read.
    bool sheet(DictationSheet *sheet, QString *error) const;

public slots:
    // Saves the sheet as a PDF at path (as 存为 PDF does after its file
    // dialog); false, having said why, when it cannot.
    bool savePdf(const QString &path);

private:
    void printClicked();
    void pdfClicked();
};
