/*
 * Lets the user pick a book and a range of its sections, or the current student's mistake book,
 * and reads the chosen words. Each sourceBox item carries its book's index in session().Books as
 * data, with MistakeBookItem for the mistake book, which is offered only when a student is loaded.
 * sourceChanged sets both spin boxes to the book's section range and places them on the student's
 * current section, and two valueChanged handlers keep the first section no higher than the last.
 * words() reads the mistake book through the learning record, or takes 25 words per section from
 * the book's library file.
 */
#include "wordsource.h"

#include "data/library.h"
#include "data/mistakebook.h"
#include "data/session.h"
#include "kit/learninglog.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace {

// −1 can never be an index into Books, which start at 0.
constexpr int MistakeBookItem = -1;

} // namespace

WordSourcePicker::WordSourcePicker(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *sourceLabel = new QLabel(QStringLiteral("词书(&B)："), this);
    layout->addWidget(sourceLabel);
    sourceBox = new QComboBox(this);
    sourceBox->setObjectName(QStringLiteral("sourceBox"));
    sourceLabel->setBuddy(sourceBox);
    layout->addWidget(sourceBox, 1);
    layout->addWidget(new QLabel(QStringLiteral("从第"), this));
    fromBox = new QSpinBox(this);
    fromBox->setObjectName(QStringLiteral("fromBox"));
    layout->addWidget(fromBox);
    layout->addWidget(new QLabel(QStringLiteral("节到第"), this));
    toBox = new QSpinBox(this);
    toBox->setObjectName(QStringLiteral("toBox"));
    layout->addWidget(toBox);
    layout->addWidget(new QLabel(QStringLiteral("节"), this));

    const SessionState &s = session();
    // A book with a blank title is listed by its file name.
    for (int i = 0; i < bookCount(); ++i)
        sourceBox->addItem(s.Books.at(i).Title.trimmed().isEmpty() ? s.Books.at(i).FileName.trimmed()
                                                                   : s.Books.at(i).Title.trimmed(),
                           i);
    if (s.studentLoaded())
        sourceBox->addItem(QStringLiteral("错词本"), MistakeBookItem);
    // Connected before selectBook, so choosing the student's book updates the ranges. The explicit
    // sourceChanged() at the end covers the case where the current item never changes.
    connect(sourceBox, &QComboBox::currentIndexChanged, this, &WordSourcePicker::sourceChanged);
    // Raising the first section above the last pushes the last up, e.g. from 3 with to 2 makes to
    // 3; the next handler does the reverse, so from ≤ to always holds.
    connect(fromBox, &QSpinBox::valueChanged, this, [this](int v) {
        if (toBox->value() < v)
            toBox->setValue(v);
    });
    connect(toBox, &QSpinBox::valueChanged, this, [this](int v) {
        if (fromBox->value() > v)
            fromBox->setValue(v);
    });
    if (s.studentLoaded())
        selectBook(s.CurrentStudent.BookFile.rtrimmed());
    sourceChanged();
}

void WordSourcePicker::selectBook(const QString &fileName)
{
    const SessionState &s = session();
    for (int i = 0; i < sourceBox->count(); ++i) {
        const int book = sourceBox->itemData(i).toInt();
        // book ≥ 0 skips the mistake-book item. Names are compared after rtrimmed(), and when
        // nothing matches the selection stays as it was.
        if (book >= 0 && s.Books.at(book).FileName.rtrimmed() == fileName) {
            sourceBox->setCurrentIndex(i);
            return;
        }
    }
}

void WordSourcePicker::selectMistakeBook()
{
    // Does nothing when the mistake book is not offered.
    if (const int at = sourceBox->findData(MistakeBookItem); at >= 0)
        sourceBox->setCurrentIndex(at);
}

bool WordSourcePicker::mistakeBookSelected() const
{
    return sourceBox->currentData().toInt() == MistakeBookItem;
}

void WordSourcePicker::sourceChanged()
{
    const int book = sourceBox->currentData().toInt();
    // Sections are false for the mistake book, and also when there are no books, since then the
    // index fails the bounds check.
    const bool sections = book >= 0 && book < session().Books.size();
    // qMax keeps the range at least 1..1, even for a book whose section count is 0.
    const int count = sections ? qMax(1, sectionCount(session().Books.at(book).WordCount)) : 1;
    fromBox->setEnabled(sections);
    toBox->setEnabled(sections);
    fromBox->setRange(1, count);
    toBox->setRange(1, count);
    const bool current =
        sections && session().studentLoaded() && session().Books.at(book).FileName == session().CurrentStudent.BookFile;
    // The student's section is clamped into range, e.g. section 9 of a book with 4 sections shows
    // 4. Any other book starts at section 1.
    const int section = current ? qBound(1, int(session().CurrentStudent.Section), count) : 1;
    fromBox->setValue(section);
    toBox->setValue(section);
}

QString WordSourcePicker::title() const
{
    return sourceBox->currentText();
}

QString WordSourcePicker::description() const
{
    // Disabled spin boxes mean there are no sections to name, so only the title is returned.
    if (mistakeBookSelected() || !fromBox->isEnabled())
        return title();
    if (fromBox->value() == toBox->value())
        return QStringLiteral("%1 第 %2 节").arg(title()).arg(fromBox->value());
    return QStringLiteral("%1 第 %2–%3 节").arg(title()).arg(fromBox->value()).arg(toBox->value());
}

bool WordSourcePicker::words(QList<WordRecord> *out, QString *error) const
{
    out->clear();
    const SessionState &s = session();
    if (mistakeBookSelected()) {
        // Without a learning record the mistake book cannot be read, and an error is returned
        // instead of an empty list.
        LearningRecord *record = OpenLearningRecord();
        if (!record) {
            *error = QStringLiteral("学习记录无法打开，读不到错词本");
            return false;
        }
        QVector<MistakeEntry> entries;
        RecordError why;
        if (!loadMistakeBook(*record, s.CurrentStudent.Name.rtrimmed(), s.Folders, s.Books,
                             s.CatalogInfo.ScrambleVariant, &entries, &why)) {
            *error = QStringLiteral("错词本无法读取：%1").arg(why.causeText());
            return false;
        }
        // Entries whose book is gone, or whose Chinese is blank, are left out.
        for (const MistakeEntry &e : std::as_const(entries))
            if (!e.bookGone && !e.word.Chinese.isBlank())
                out->append(e.word);
        return true;
    }
    const int book = sourceBox->currentData().toInt();
    if (book < 0 || book >= s.Books.size()) {
        *error = QStringLiteral("没有可选的词书");
        return false;
    }
    const QString file = s.Books.at(book).FileName.rtrimmed();
    LibraryFile library;
    FileError why;
    // A file name that fails isPlainFileName is never read; why then holds no error, so the
    // fallback message names the file instead.
    if (!isPlainFileName(file) ||
        !readLibraryFile(QDir(s.Folders.libraryFolder(file)).filePath(file), &library, &why)) {
        *error = why.isError() ? why.message(QStringLiteral("词库")) : QStringLiteral("词库 %1 无法读取").arg(file);
        return false;
    }
    // Sections are 25 words each: for sections 2–3 of a 60-word book, first = 25 and last =
    // min(60, 75) = 60, giving 35 words. When first ≥ last, nothing is added and the result is
    // still true with an empty list.
    const qsizetype first = qsizetype(fromBox->value() - 1) * 25;
    const qsizetype last = qMin<qsizetype>(library.words.size(), qsizetype(toBox->value()) * 25);
    for (qsizetype k = first; k < last; ++k)
        out->append(UnscrambleWord(library.words.at(k), s.CatalogInfo.ScrambleVariant));
    return true;
}
