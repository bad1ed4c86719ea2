/*
 * Builds the reaction-speed game's rules dialog by handing RulesDialog a window title, two
 * numbers, a heading and three numbered rules.
 */
#include "frmDropRule.h"

frmDropRule::frmDropRule(QWidget *parent)
    : RulesDialog({QStringLiteral("反映速度测试规则"),
                   4440,
                   4005,
                   QStringLiteral("反映速度测试规则说明"),
                   {QStringLiteral("1. 当看到上方有中文单词落下时,键入相应的英文单词,此中文就会消失."),
                    QStringLiteral("2. 如果不知道中文单词相对应的英文,可用鼠标点暗示,这时屏幕上就会出现英文单词,"
                                   "你也可以看着英文打字练习,再按一下暗示,就回到中文单词"),
                    QStringLiteral("3. 每一组测试共50个单词,测试完毕如要再来一次,按菜单上反映速度测试即可.")}},
                  parent)
{
    // The object name lets style sheets and findChild address the dialog by name.
    setObjectName(QStringLiteral("frmDropRule"));
}
