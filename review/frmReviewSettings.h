#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;

// 复习设置: the current student's review settings, kept in the learning
// record (the daily cap of today's review, 20 to 500 words; the exam the
// student prepares for, its name and day, for the countdown and the pace of
// 学习统计). The settings table is one value per student and key, so later
// settings are new keys.
class frmReviewSettings : public QDialog
{
    Q_OBJECT
public:
    explicit frmReviewSettings(QWidget *parent = nullptr);

    // True only when the settings were stored.
    bool Success = false;

    QSpinBox *dailycap;
    QCheckBox *examset; // an exam is set
    QLineEdit *examname;
    QDateEdit *examdate;
    QPushButton *Command1; // 确定
    QPushButton *Command2; // 取消

private:
    void Command1_Click();
};
