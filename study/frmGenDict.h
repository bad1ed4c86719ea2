#pragma once

#include "data/dictionary.h"

#include <QDialog>
#include <QImage>

class QGroupBox;
class QLabel;
class QPushButton;

// Makes the dictionary file dict.lib from the catalogue's books, showing how
// far it has come. Shown by the dictionary command when dict.lib is missing
// or was made for another catalogue, and by the dictionary view on request.
class frmGenDict : public QDialog
{
    Q_OBJECT
public:
    explicit frmGenDict(QWidget *parent = nullptr);

    // True once the dictionary has been made and written.
    bool Success = false;

    QGroupBox *frame2;
    QLabel *userinfotext;
    QGroupBox *Frame1;
    QLabel *Label1;
    QLabel *guagetext;
    QLabel *Picture1;      // the progress bar, 4050 × 360 twips
    QPushButton *Command1; // 生成晓英堂字典文件
    QPushButton *Command2; // 取消

    // The bar as last drawn.
    const QImage &bar() const { return m_bar; }

signals:
    // After each redraw of the stage caption and the bar while it works.
    void progressShown(DictionaryStage stage, int percent);

public slots:
    // GenerateDictionary: builds and writes dict.lib, then closes the dialog.
    // A write that fails leaves the old file, says why and keeps the dialog
    // open, so the user may try again or cancel.
    void Command1_Click();
    void Command2_Click();

private:
    void showProgress(DictionaryStage stage, int percent);
    void DrawProgress(int percent);

    QImage m_bar;
    QColor m_barColour;
};
