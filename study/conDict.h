#pragma once

#include "data/dictionary.h"
#include "dictlookup.h"
#include "kit/modecontrol.h"

#include <memory>

class PhoneticRow;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The dictionary: type an English word, press Enter, and see it with its
// transcription, its meaning and the book it comes from, and hear it. While
// typing, a list offers up to ten words of the dictionary that begin with
// what is typed (letter case ignored); ↓ goes into it, Enter or a click looks
// the chosen word up. Typed in Chinese, the list offers the words whose
// meaning holds it.
class conDict : public ModeControl
{
    Q_OBJECT
public:
    explicit conDict(QWidget *parent = nullptr);
    ~conDict() override;

    // Loads the dictionary (read once per start) and waits for a word.
    void InitData();
    void DisableData() override;

    // Looks up the search box's text (Enter in the box); the box is emptied.
    void LookupWord();

    const DictionaryIndex &index() const { return m_index; }
    const PhoneticRow &phoneticRow() const { return *m_row; }
    // How many words the completion list may show.
    static constexpr int Completions = 10;

    QLabel *titletext[3];
    QLineEdit *searchtext;
    QLabel *englishtext;
    QLabel *yinbiaotext0;
    QLabel *chinesetext;
    QLabel *libtext;
    QLabel *noticetext;     // what was shown instead of what was typed
    QPushButton *Command1;  // 读词
    QPushButton *gendict;   // 生成字典..., while there is no dictionary to search
    QPushButton *regendict; // 重新生成字典, while there is one
    QListWidget *wordlist;  // the completion list

public slots:
    void Command1_Click();
    void gendict_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showAnswer(const DictionaryAnswer &answer);
    void showCompletions();
    void hideCompletions();
    void chooseCompletion(int row);
    void lookUp(qint32 entry, const QString &notice = {});
    QVector<MeaningMatch> meaningMatches(const QString &text, int max);

    DictionaryIndex m_index;
    std::unique_ptr<PhoneticRow> m_row;
    DictionaryAnswer m_shown;
    QVector<qint32> m_listed;
    MeaningIndex m_meanings; // read with the first word typed in Chinese
};
