#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Types a new word for the custom difficult-word library: its English and its
// Chinese meaning. On 填加 the word goes to the session's NewWord.
class frmAddWord : public QDialog
{
    Q_OBJECT
public:
    explicit frmAddWord(QWidget *parent = nullptr);

    // True only when this showing ended with a valid 填加.
    bool Success = false;

    // Closing by the window frame, Esc and 取消 all end without success.
    void reject() override;

    QLineEdit *englishtext;
    QLineEdit *chinesetext;
    QPushButton *Command1; // 填加
    QPushButton *Command2; // 取消
    QPushButton *Command3; // 语音读词

private:
    void Command1_Click();
    void Command3_Click();
    // Refuses a text the library's 20-byte field cannot hold unchanged.
    bool storable(const QString &text, const QString &what);
};
