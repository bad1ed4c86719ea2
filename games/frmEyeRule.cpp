/*
 * Builds the eye challenge's rules dialog from a window title, two numbers, a heading and three
 * rules: 25 scrambled words, clicking a meaning and its English word to clear them, and 再来 to play
 * again.
 */
#include "frmEyeRule.h"

frmEyeRule::frmEyeRule(QWidget *parent)
    : RulesDialog({QStringLiteral("挑战眼力测试规则"),
                   4470,
                   3735,
                   QStringLiteral("挑战眼力测试规则说明"),
                   {QStringLiteral("1.屏幕上出现25个单词的中文和英文,次序杂乱"),
                    QStringLiteral("2. 连续点中单词的中文和英文,这两个词就消失,直到所有词都消失完毕,"
                                   "如连续两次点的非同一词的中文和英文,此一组就失败,须重新开始点"),
                    QStringLiteral("3. 每一组测试共25个单词中文和英文,测试完毕如要再来一次,按\"再来\"按扭即可.")}},
                  parent)
{
    // The object name lets style sheets and findChild find this dialog.
    setObjectName(QStringLiteral("frmEyeRule"));
}
