/*
 * A dictionary view that looks up a typed English word, or Chinese text by meaning, and shows its
 * English, transcription, meaning and source, speaking it when found. InitData must run first: it
 * resets the view, reads the index with checks against the catalogue's books, then either enables
 * the search box or says why it cannot and offers to make the dictionary. Each edit refills a
 * completion list whose rows match the entry numbers kept in m_listed, and an event filter passes
 * keys between the box and the list. The meaning index is read only for Chinese input and is
 * dropped on each InitData.
 */
#include "conDict.h"

#include "data/session.h"
#include "frmGenDict.h"
#include "kit/mainbas.h"
#include "kit/uikit.h"
#include "phonetic.h"
#include "platform/speech.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace uikit;

namespace {

const QColor TitleRed(192, 0, 0);
const QColor WordRed(128, 0, 0);
const QColor NoteBrown(128, 64, 0);

QFont face(const QString &family, qreal points, bool bold = false)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A one-pixel-high rule across the view at y, coloured by filling its background with the
// palette's Window colour.
void redLine(QWidget *parent, const QString &name, int y)
{
    auto *line = new QFrame(parent);
    line->setObjectName(name);
    line->setGeometry(10, y, 525, 1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, TitleRed);
    line->setPalette(p);
}

// The catalogue's books: every entry of Books but the custom library, last.
QVector<BookEntry> catalogueBooks(const SessionState &s)
{
    // Takes BookCount - 1 entries, clamped to 0..size. For example, BookCount 5 with 5 books gives
    // the first 4, and BookCount 0 gives none.
    return s.Books.first(qBound(qsizetype(0), qsizetype(s.CatalogInfo.BookCount) - 1, s.Books.size()));
}

// What is wrong with a damaged dictionary, in a line.
QString damageText(const DictionaryDamage &d)
{
    using Kind = DictionaryDamage::Kind;
    // Each message uses the fields of d its kind needs: count and limit, entry, file or position.
    // None yields the empty string below.
    switch (d.kind) {
    case Kind::None:
        break;
    case Kind::CountBeyondBooks:
        return QStringLiteral("它记有 %1 个词，词库中的书却一共只有 %2 个词。").arg(d.count).arg(d.limit);
    case Kind::Shorter:
        return QStringLiteral("文件不完整：记有 %1 个词，文件只存下 %2 个。").arg(d.count).arg(d.limit);
    case Kind::Longer:
        return QStringLiteral("它记有 %1 个词，文件却比这更长。").arg(d.count);
    case Kind::OutOfOrder:
        return QStringLiteral("第 %1 个词没有按顺序排列。").arg(d.entry);
    case Kind::NotABook:
        return QStringLiteral("第 %1 个词出自“%2”，它不是词库目录中的书。").arg(d.entry).arg(d.file);
    case Kind::NotARecord:
        return QStringLiteral("第 %1 个词的位置 %2 不是词库中一个词的位置。").arg(d.entry).arg(d.position);
    }
    return QString();
}

} // namespace

conDict::conDict(QWidget *parent) : ModeControl(parent)
{
    setObjectName(QStringLiteral("conDict"));
    resize(545, 400);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    titletext[0] = plainLabel(this, QStringLiteral("titletext_0"), px(1800), px(330));
    titletext[0]->setFont(face(QStringLiteral("宋体"), 10.5));
    titletext[0]->resize(300, 20);
    setTextColor(titletext[0], TitleRed);
    titletext[1] = plainLabel(this, QStringLiteral("titletext_1"), 330, px(345));
    titletext[1]->setFont(face(QStringLiteral("宋体"), 10.5));
    titletext[1]->resize(px(7200) + 50 - 330, 20); // right edge a little past its designed left
    titletext[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(titletext[1], TitleRed);
    redLine(this, QStringLiteral("Line1"), 44);
    redLine(this, QStringLiteral("Line2"), 47);

    searchtext = new QLineEdit(this);
    searchtext->setObjectName(QStringLiteral("searchtext"));
    searchtext->setGeometry(twips(2655, 960, 3600, 360));
    searchtext->setFont(face(QStringLiteral("宋体"), 10.5));
    // Chinese is typed here too (to find a word by its meaning), so the
    // input method is not held to Latin letters.
    searchtext->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    searchtext->setPlaceholderText(QStringLiteral("输入英文单词或中文，按回车查词"));
    searchtext->setToolTip(
        QStringLiteral("输入英文单词后按回车查词；输入中文列出意思相符的单词；↓ 进入下面的单词列表"));
    // The filter lets ↓ and Esc move into or close the completion list before the box handles
    // them.
    searchtext->installEventFilter(this);
    connect(searchtext, &QLineEdit::returnPressed, this, &conDict::LookupWord);
    // textEdited fires only on edits by the user, not on programmatic changes such as clear(), so
    // emptying the box in lookUp or InitData does not refill the list.
    connect(searchtext, &QLineEdit::textEdited, this, &conDict::showCompletions);

    // The notice line sits two pixels under the search box, aligned with its left edge.
    noticetext = plainLabel(this, QStringLiteral("noticetext"), searchtext->x(), searchtext->geometry().bottom() + 2);
    noticetext->setFont(face(QStringLiteral("宋体"), 9));
    noticetext->resize(340, 16);
    setTextColor(noticetext, NoteBrown);

    englishtext = plainLabel(this, QStringLiteral("englishtext"), px(2685), px(1620));
    englishtext->setFont(face(QStringLiteral("Times New Roman"), 15.75, true));
    englishtext->resize(330, 30);
    setTextColor(englishtext, WordRed);

    yinbiaotext0 = plainLabel(this, QStringLiteral("yinbiaotext_0"), px(2715), px(2280));
    yinbiaotext0->setFont(face(QStringLiteral("Times New Roman"), 15.75, true));
    setTextColor(yinbiaotext0, QColor(0, 0, 255));
    yinbiaotext0->setText(QStringLiteral("["));
    yinbiaotext0->adjustSize();
    m_row = std::make_unique<PhoneticRow>(yinbiaotext0, PhoneticRow::Brackets::OnlyWhenTranscribed);

    chinesetext = plainLabel(this, QStringLiteral("chinesetext"), px(2670), px(2865));
    chinesetext->setFont(face(QStringLiteral("宋体"), 12, true));
    chinesetext->resize(340, 44);
    chinesetext->setWordWrap(true);
    chinesetext->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColor(chinesetext, WordRed);

    libtext = plainLabel(this, QStringLiteral("libtext"), px(2700), px(3660));
    libtext->setFont(face(QStringLiteral("宋体"), 10.5));
    libtext->resize(340, 40);
    libtext->setWordWrap(true);
    libtext->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColor(libtext, WordRed);

    Command1 = modeButton(this, QStringLiteral("Command1"), QStringLiteral("读词"), 430, 62);
    Command1->setToolTip(QStringLiteral("再读一遍这个词"));
    connect(Command1, &QPushButton::clicked, this, &conDict::Command1_Click);
    gendict = new QPushButton(QStringLiteral("生成字典..."), this);
    gendict->setObjectName(QStringLiteral("gendict"));
    gendict->setAutoDefault(false);
    gendict->setGeometry(px(2700), 292, 110, 28); // under the source line
    connect(gendict, &QPushButton::clicked, this, &conDict::gendict_Click);
    // Making the dictionary again at will: under 读词.
    regendict = modeButton(this, QStringLiteral("regendict"), QStringLiteral("重新生成字典"), 430, 94);
    regendict->resize(105, 28);
    regendict->setToolTip(QStringLiteral("从词库中的书重新生成字典"));
    connect(regendict, &QPushButton::clicked, this, &conDict::gendict_Click);

    redLine(this, QStringLiteral("Line3"), 336);
    titletext[2] = plainLabel(this, QStringLiteral("titletext_2"), px(1935), px(5160));
    titletext[2]->setFont(face(QStringLiteral("宋体"), 10.5));
    titletext[2]->setText(QStringLiteral("注:字典仅含目前您拥有晓英堂词库中的所有不重复词汇"));
    titletext[2]->adjustSize();
    setTextColor(titletext[2], NoteBrown);

    // The completion list hangs below the search box, above everything else.
    wordlist = new QListWidget(this);
    wordlist->setObjectName(QStringLiteral("wordlist"));
    wordlist->setFont(searchtext->font());
    // StrongFocus lets ↓ from the search box hand focus to the list.
    wordlist->setFocusPolicy(Qt::StrongFocus);
    wordlist->setSelectionMode(QAbstractItemView::SingleSelection);
    wordlist->installEventFilter(this);
    connect(wordlist, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { chooseCompletion(wordlist->row(item)); });
    wordlist->hide();

    // Tab runs from the box to 读词, 重新生成字典 and 生成字典...; hidden buttons are skipped until shown.
    setTabOrder(searchtext, Command1);
    setTabOrder(Command1, regendict);
    setTabOrder(regendict, gendict);
    // All three buttons start hidden: InitData shows one of the two dictionary buttons, and
    // showAnswer shows 读词 after a find.
    Command1->hide();
    gendict->hide();
    regendict->hide();
}

conDict::~conDict() = default;

void conDict::InitData()
{
    PlaySoundFile(QStringLiteral("snone.lib"), 0);
    chinesetext->setText(QStringLiteral("正在载入字典文件,请稍候...."));
    yinbiaotext0->setText(QString());
    englishtext->clear();
    libtext->clear();
    noticetext->clear();
    searchtext->clear();
    Command1->hide();
    hideCompletions();
    m_meanings = MeaningIndex(); // the books may have changed since

    // What can be checked cheaply is, so that a damaged dictionary is not
    // trusted; and nothing beyond what the books can fill is read.
    const SessionState &s = session();
    FileError error;
    DictionaryDamage damage;
    // The read is bounded by what the catalogue's books, without the custom library, can hold.
    // damage reports a file that fails the checks; read and error report a file that could not be
    // read at all.
    const bool read = m_index.readChecked(s.Folders.userFile(DictionaryFileName),
                                          dictionaryBounds(s.Folders.shipped, catalogueBooks(s)), &damage, &error);
    // The transcription row is created on each start and removed in DisableData.
    m_row->create();

    chinesetext->clear();
    // A dictionary not made yet has no header: its title all the same.
    const Text40 &title = m_index.header().Title;
    titletext[0]->setText(title.isBlank() ? DictionaryTitle : title.text());
    titletext[1]->setText(QStringLiteral("共计词汇%1词").arg(m_index.size()));
    // Without a dictionary there is nothing to search: the view says why and
    // offers to make one.
    const bool ready = !m_index.isEmpty();
    searchtext->setEnabled(ready);
    gendict->setVisible(!ready);
    regendict->setVisible(ready);
    // Damage is reported first and returns early, so the search box does not get focus.
    if (damage.isDamaged()) {
        chinesetext->setText(QStringLiteral("字典文件 dict.lib 已损坏，不能查词。"));
        libtext->setText(damageText(damage) + QStringLiteral("请按“生成字典”重新生成。"));
        gendict->setFocus();
        return;
    }
    if (!ready) {
        // Three cases: the file is missing, it could not be read for another cause, or it was read
        // but holds no words.
        if (!read && error.cause == FileError::Cause::NotFound)
            chinesetext->setText(QStringLiteral("还没有字典：字典文件 dict.lib 尚未生成。"));
        else if (!read)
            chinesetext->setText(QStringLiteral("无法读取字典文件 dict.lib：%1。").arg(error.causeText()));
        else
            chinesetext->setText(QStringLiteral("字典中还没有词：生成字典时取消了，或者词库中没有词。"));
        libtext->setText(QStringLiteral("请按“生成字典”生成它。"));
        gendict->setFocus();
        return;
    }
    searchtext->setFocus();
}

void conDict::DisableData()
{
    m_row->remove();
    Command1->hide();
    hideCompletions();
}

void conDict::LookupWord()
{
    hideCompletions();
    // Chinese input is matched by meaning. Anything else goes to chooseDictionaryEntry, which may
    // pick another entry than the typed text and explain that in its notice.
    const QString typed = searchtext->text();
    if (isChineseQuery(typed)) {
        // The best of the words whose meaning holds it.
        for (const MeaningMatch &m : meaningMatches(typed, Completions)) {
            const qint32 entry = m_index.find(m.english);
            if (entry >= 0) {
                lookUp(entry, QStringLiteral("按中文 %1 查到 %2").arg(typed.trimmed(), m.english));
                return;
            }
        }
        // Entry -1 is passed when no match is in the index, giving the not-found answer.
        lookUp(-1);
        return;
    }
    const DictionaryChoice choice = chooseDictionaryEntry(m_index, typed);
    lookUp(choice.entry, choice.notice);
}

void conDict::lookUp(qint32 entry, const QString &notice)
{
    const SessionState &s = session();
    // The answer is built from the index entry and the shipped books; the box is then emptied and
    // refocused for the next word.
    showAnswer(dictionaryAnswer(m_index, entry, s.Folders.shipped, s.Books, s.CatalogInfo.ScrambleVariant));
    noticetext->setText(notice);
    searchtext->clear();
    searchtext->setFocus();
}

QVector<MeaningMatch> conDict::meaningMatches(const QString &text, int max)
{
    // Read on the first Chinese query after InitData reset it. It uses the same BookCount - 1
    // clamped books as catalogueBooks, without the custom library.
    if (!m_meanings.isLoaded()) {
        const SessionState &s = session();
        m_meanings.read(s.Folders.shipped, s.Books.first(qBound(0, s.CatalogInfo.BookCount - 1, int(s.Books.size()))),
                        s.CatalogInfo.ScrambleVariant);
    }
    return m_meanings.search(text, max);
}

void conDict::showAnswer(const DictionaryAnswer &a)
{
    // Kept so that 读词 can speak the word again after the box is cleared.
    m_shown = a;
    if (!a.found) {
        Command1->hide();
        chinesetext->setText(a.chinese);
        m_row->ShowPhonetic(a.word);
        englishtext->clear();
        libtext->clear();
        return;
    }
    englishtext->setText(a.english);
    m_row->ShowPhonetic(a.word);
    chinesetext->setText(a.chinese);
    // Speaking happens only on a find that has spoken text.
    if (!a.spoken.isEmpty())
        speak(a.spoken);
    libtext->setText(a.source);
    Command1->show();
}

void conDict::Command1_Click()
{
    searchtext->setFocus();
    speak(m_shown.word.English.trimmed());
}

void conDict::gendict_Click()
{
    frmGenDict dialog(window());
    // Whatever the dialog did, the view is torn down and loaded again, so a new or remade
    // dictionary is read.
    showModal(&dialog);
    DisableData();
    InitData();
}

void conDict::showCompletions()
{
    const QString typed = searchtext->text();
    QStringList rows;
    // m_listed is rebuilt on each edit; its i-th entry number belongs to list row i.
    if (isChineseQuery(typed)) {
        // The word and the meaning that holds what is typed; only words the
        // dictionary can show.
        m_listed.clear();
        for (const MeaningMatch &m : meaningMatches(typed, Completions)) {
            const qint32 entry = m_index.find(m.english);
            // Meanings whose English the dictionary lacks are dropped, so the list may show fewer
            // than Completions rows.
            if (entry < 0)
                continue;
            m_listed.append(entry);
            rows.append(m.english + QStringLiteral("  ") + m.chinese);
        }
    } else {
        // At most Completions entry numbers; rows show their English without trailing blanks.
        m_listed = m_index.startingWith(typed, Completions);
        for (qint32 i : std::as_const(m_listed))
            rows.append(m_index.entry(i).English.rtrimmed());
    }
    if (m_listed.isEmpty()) {
        hideCompletions();
        return;
    }
    wordlist->clear();
    wordlist->addItems(rows);
    // The height is the first row's height times the row count plus the frame; for example, 10
    // rows of 18 with a 1-pixel frame give 182. The width is the widest row plus frame and 4,
    // capped 10 pixels short of the view's right edge, but never narrower than the box.
    const int rowHeight = wordlist->sizeHintForRow(0);
    const int frame = 2 * wordlist->frameWidth();
    const int widest = qMin(wordlist->sizeHintForColumn(0) + frame + 4, width() - searchtext->x() - 10);
    wordlist->setGeometry(searchtext->x(), searchtext->geometry().bottom() + 1, qMax(searchtext->width(), widest),
                          rowHeight * wordlist->count() + frame);
    wordlist->show();
    // raise() keeps the list above the labels it overlaps.
    wordlist->raise();
}

void conDict::hideCompletions()
{
    m_listed.clear();
    wordlist->clear();
    wordlist->hide();
}

void conDict::chooseCompletion(int row)
{
    // A row outside m_listed, such as -1 when no row is current, is ignored.
    if (row < 0 || row >= m_listed.size())
        return;
    // The entry is taken before hideCompletions clears m_listed.
    const qint32 entry = m_listed.at(row);
    hideCompletions();
    lookUp(entry);
}

bool conDict::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are handled here; other events go to the base.
    if (event->type() != QEvent::KeyPress)
        return ModeControl::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == searchtext) {
        // ↓ and Esc are taken only while the list is visible; otherwise the box handles them as
        // usual.
        if (key->key() == Qt::Key_Down && wordlist->isVisible()) {
            wordlist->setCurrentRow(0);
            wordlist->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Escape && wordlist->isVisible()) {
            hideCompletions();
            return true;
        }
    } else if (watched == wordlist) {
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            chooseCompletion(wordlist->currentRow());
            return true;
        case Qt::Key_Escape:
            hideCompletions();
            searchtext->setFocus();
            return true;
        case Qt::Key_Up:
            // ↑ on the first row, or with no row current, returns to the box; on later rows the
            // list moves up by itself.
            if (wordlist->currentRow() <= 0) {
                searchtext->setFocus();
                return true;
            }
            break;
        default:
            // Typing goes on in the search box.
            if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
                searchtext->setFocus();
                searchtext->insert(key->text());
                showCompletions();
                return true;
            }
            // Backspace likewise edits the box and refills the list.
            if (key->key() == Qt::Key_Backspace) {
                searchtext->setFocus();
                searchtext->backspace();
                showCompletions();
                return true;
            }
        }
    }
    // Keys not handled above, including ↑ on a later row and ↓ in the list, go to the base.
    return ModeControl::eventFilter(watched, event);
}
