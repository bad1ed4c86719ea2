#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The rules box of a game: a heading and three numbered rules, one under
// another, and "返回", which closes it (so do Esc and Enter). Fixed in size,
// centred on its owner; it grows downwards when the faces standing in for
// 宋体 need more lines than the design allowed for.
class RulesDialog : public QDialog
{
    Q_OBJECT
public:
    struct Texts
    {
        QString caption;
        int widthTwips = 0;
        int heightTwips = 0;
        QString heading;
        QString rules[3];
    };
    RulesDialog(const Texts &texts, QWidget *parent);

    QLabel *SkinLabel4 = nullptr; // the heading
    QLabel *SkinLabel1 = nullptr;
    QLabel *SkinLabel2 = nullptr;
    QLabel *SkinLabel3 = nullptr;
    QPushButton *Command1 = nullptr; // 返回
};
