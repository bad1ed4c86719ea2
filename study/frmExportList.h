#pragma once

#include <QDialog>

class QRadioButton;
class QPushButton;
class QLabel;
class WordSourcePicker;

// 导出词表: a book, a range of its sections, the custom library or the
// mistake book, saved as a CSV for a spreadsheet (UTF-8 with its mark) or as
// a text of cards for the common flash-card programs (English, tab, Chinese).
// What is saved imports again (导入词表) as the same words.
class frmExportList : public QDialog
{
    Q_OBJECT
public:
    explicit frmExportList(QWidget *parent = nullptr);

    bool Success = false;

    WordSourcePicker *source;
    QRadioButton *csvButton;   // 表格文件 CSV
    QRadioButton *cardsButton; // 闪卡文本
    QLabel *resultLabel;
    QPushButton *exportButton; // 导出...
    QPushButton *closeButton;

public slots:
    // Writes the chosen words to path (as 导出 does after its file dialog);
    // false, having said why, when they cannot be read or written.
    bool exportTo(const QString &path);

private:
    void exportClicked();
};
