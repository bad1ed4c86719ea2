/*
 * Builds a fixed-size modal dialog for typing an English word and its Chinese meaning. On 填加, both
 * texts must be non-blank and fit the library's 20-byte field; they are then copied into the
 * session's NewWord with an empty phonetic, and Success is set before the dialog accepts. 取消, Esc
 * and the frame's close button all pass through the reject override, which clears Success. 语音读词
 * speaks the trimmed English without closing. Callers read Success after the dialog ends to know
 * whether NewWord was just filled.
 */
#include "frmAddWord.h"

#include "data/fixedtext.h"
#include "data/session.h"
#include "kit/mainbas.h"
#include "platform/appearance.h"
#include "platform/speech.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The position is the label's top-left corner; adjustSize then sizes the label to its text.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->move(x, y);
    l->adjustSize();
    return l;
}
} // namespace

frmAddWord::frmAddWord(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddWord"));
    setWindowTitle(QStringLiteral("填加新词"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(249, 212);
    setModal(true);

    QLabel *heading = makeLabel(this, "SkinLabel1", QStringLiteral("自定义疑难词库新词"), 48, 16);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.2);
    heading->setFont(headingFont);
    heading->adjustSize();
    // The bold, larger font changed the heading's width, so it is re-centred; the x given to
    // makeLabel was only a first placement.
    heading->move((width() - heading->width()) / 2, 16);

    makeLabel(this, "SkinLabel2", QStringLiteral("英文"), 20, 62);
    englishtext = new QLineEdit(this);
    englishtext->setObjectName(QStringLiteral("englishtext"));
    englishtext->setGeometry(54, 56, 175, 26);
    // The limit counts characters, not bytes; the 20-byte limit is checked separately by storable,
    // since per its warning one Chinese character takes two bytes.
    englishtext->setMaxLength(19);

    makeLabel(this, "SkinLabel3", QStringLiteral("中文"), 20, 104);
    chinesetext = new QLineEdit(this);
    chinesetext->setObjectName(QStringLiteral("chinesetext"));
    chinesetext->setGeometry(54, 98, 175, 26);
    chinesetext->setMaxLength(19);

    Command3 = new QPushButton(QStringLiteral("语音读词"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(55, 137, 174, 28);
    Command1 = new QPushButton(QStringLiteral("填加"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(54, 174, 72, 28);
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("取消"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(158, 174, 72, 28);

    connect(Command1, &QPushButton::clicked, this, &frmAddWord::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmAddWord::reject);
    connect(Command3, &QPushButton::clicked, this, &frmAddWord::Command3_Click);

    ApplySkin(this);
    englishtext->clear();
    chinesetext->clear();
    Success = false;
}

bool frmAddWord::storable(const QString &text, const QString &what)
{
    // Three outcomes are handled: NotRepresentable and TooLong are refused with their own warning,
    // and anything else is accepted. By the warning's own count, eleven Chinese characters need 22
    // bytes and are refused.
    const gbk::Fit fit = gbk::fit(text, Text20::Width);
    if (fit == gbk::Fit::NotRepresentable) {
        ShowWarning(QStringLiteral("%1中有词库无法保存的字符,请修改后再填加!").arg(what));
        return false;
    }
    if (fit == gbk::Fit::TooLong) {
        ShowWarning(QStringLiteral("%1太长了,词库最多保存20个字节(一个汉字占两个字节),请缩短后再填加!").arg(what));
        return false;
    }
    return true;
}

void frmAddWord::Command1_Click()
{
    const QString english = englishtext->text();
    const QString chinese = chinesetext->text();
    // Trimming is used only to test for blankness; the stored texts keep any blanks exactly as
    // typed.
    if (english.trimmed().isEmpty() || chinese.trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("新词的英文,和中文不能为空,请填写完整!"));
        return;
    }
    // The English is checked first, and the check stops at the first refusal, so only one warning
    // shows at a time.
    if (!storable(english, QStringLiteral("英文")) || !storable(chinese, QStringLiteral("中文")))
        return;
    WordRecord &w = session().NewWord;
    w.English = english;
    w.Chinese = chinese;
    // Cleared so that no phonetic left from an earlier NewWord stays with the new word.
    w.Phonetic = QString();
    // Set before accept so that a caller reading Success after the dialog ends sees it true.
    Success = true;
    accept();
}

void frmAddWord::reject()
{
    // 取消 is connected straight to this override, so every way out except a valid 填加 leaves Success
    // false.
    Success = false;
    QDialog::reject();
}

void frmAddWord::Command3_Click()
{
    // Trimmed so that text made only of blanks counts as empty and is not spoken.
    const QString english = englishtext->text().trimmed();
    if (english.isEmpty()) {
        ShowWarning(QStringLiteral("请填写英文单词,以便读词!"));
        return;
    }
    speak(english);
}
