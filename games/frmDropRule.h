#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The rules of the reaction-speed game, shown from its 规则 button.
class frmDropRule : public QDialog
{
    Q_OBJECT
public:
    explicit frmDropRule(QWidget *parent = nullptr);

    QLabel *SkinLabel4; // the heading
    QLabel *SkinLabel1;
    QLabel *SkinLabel2;
    QLabel *SkinLabel3;
    QPushButton *Command1; // 返回
};
