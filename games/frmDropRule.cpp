#include "frmDropRule.h"

#include "platform/uikit.h"

#include <QLabel>
#include <QPushButton>

using namespace uikit;

frmDropRule::frmDropRule(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDropRule"));
    setupDialog(this, QStringLiteral("反映速度测试规则"), 4440, 4005);
    SkinLabel4 =
        skinLabel(this, QStringLiteral("SkinLabel4"), QStringLiteral("反映速度测试规则说明"), 240, 150, 3960, 300);
    SkinLabel4->setAlignment(Qt::AlignCenter);
    SkinLabel1 = skinLabel(this, QStringLiteral("SkinLabel1"),
                           QStringLiteral("1. 当看到上方有中文单词落下时,键入相应的英文单词,此中文就会消失."), 240, 570,
                           3960, 600);
    SkinLabel2 = skinLabel(this, QStringLiteral("SkinLabel2"),
                           QStringLiteral("2. 如果不知道中文单词相对应的英文,可用鼠标点暗示,这时屏幕上就会出现英文单词,"
                                          "你也可以看着英文打字练习,再按一下暗示,就回到中文单词"),
                           240, 1290, 3960, 1260);
    SkinLabel3 = skinLabel(this, QStringLiteral("SkinLabel3"),
                           QStringLiteral("3. 每一组测试共50个单词,测试完毕如要再来一次,按菜单上反映速度测试即可."),
                           240, 2655, 3960, 600);
    for (QLabel *label : {SkinLabel1, SkinLabel2, SkinLabel3}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    Command1 = button(this, QStringLiteral("Command1"), QStringLiteral("返回"), 1680, 3420, 1080, 405);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    applyLook(this);
}
