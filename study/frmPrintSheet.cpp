/*
 * Builds the dictation-sheet dialog and turns its choices into a DictationSheet that is either
 * sent to a printer or rendered as a PDF. Both paths first call sheet(), which reads the words
 * from the WordSourcePicker, so a range that cannot be read fails before any print or save dialog
 * opens. The PDF is painted into an in-memory buffer and written to the chosen path only after
 * painting succeeded. When either path succeeds, resultLabel reports the title, the word count and
 * the page count, and Success is set.
 */
#include "frmPrintSheet.h"

#include "wordsource.h"

#include "data/fileio.h"
#include "data/session.h"
#include "kit/mainbas.h"
#include "kit/uikit.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmPrintSheet::frmPrintSheet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintSheet"));
    uikit::setupDialog(this, QStringLiteral("打印默写纸"), 8400, 4500);
    auto *layout = new QVBoxLayout(this);
    source = new WordSourcePicker(this);
    layout->addWidget(source);
    auto *kind = new QGroupBox(QStringLiteral("默写"), this);
    auto *kindLayout = new QHBoxLayout(kind);
    chineseButton = new QRadioButton(QStringLiteral("看中文写英文"), kind);
    chineseButton->setObjectName(QStringLiteral("chineseButton"));
    englishButton = new QRadioButton(QStringLiteral("看英文写中文"), kind);
    englishButton->setObjectName(QStringLiteral("englishButton"));
    // The two radio buttons share one group box and so are exclusive; sheet() reads only
    // chineseButton, so English is simply "not Chinese".
    chineseButton->setChecked(true);
    shuffleBox = new QCheckBox(QStringLiteral("打乱顺序(&S)"), kind);
    shuffleBox->setObjectName(QStringLiteral("shuffleBox"));
    kindLayout->addWidget(chineseButton);
    kindLayout->addWidget(englishButton);
    kindLayout->addStretch(1);
    kindLayout->addWidget(shuffleBox);
    layout->addWidget(kind);
    auto *nameRow = new QHBoxLayout;
    auto *nameLabel = new QLabel(QStringLiteral("姓名(&N)："), this);
    nameBox = new QLineEdit(this);
    nameBox->setObjectName(QStringLiteral("nameBox"));
    nameBox->setToolTip(QStringLiteral("留空则在纸上留出填写姓名的横线"));
    nameLabel->setBuddy(nameBox);
    // Prefilled only when a student is loaded; otherwise the box stays empty and the sheet gets
    // the blank name line the tooltip promises.
    if (session().studentLoaded())
        nameBox->setText(session().CurrentStudent.Name.trimmed());
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(nameBox, 1);
    layout->addLayout(nameRow);
    resultLabel = new QLabel(this);
    resultLabel->setObjectName(QStringLiteral("resultLabel"));
    // Plain text, so a book title in the report is never taken as rich text.
    resultLabel->setTextFormat(Qt::PlainText);
    resultLabel->setWordWrap(true);
    layout->addWidget(resultLabel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    printButton = new QPushButton(QStringLiteral("打印(&P)..."), this);
    printButton->setObjectName(QStringLiteral("printButton"));
    printButton->setDefault(true);
    pdfButton = new QPushButton(QStringLiteral("存为 PDF(&D)..."), this);
    pdfButton->setObjectName(QStringLiteral("pdfButton"));
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setToolTip(QStringLiteral("Esc"));
    buttons->addWidget(printButton);
    buttons->addWidget(pdfButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(printButton, &QPushButton::clicked, this, &frmPrintSheet::printClicked);
    connect(pdfButton, &QPushButton::clicked, this, &frmPrintSheet::pdfClicked);
    // Closing always rejects; callers learn whether anything was printed or saved from Success,
    // not from the dialog's result.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    uikit::applyLook(this);
}

bool frmPrintSheet::sheet(DictationSheet *out, QString *error) const
{
    QList<WordRecord> words;
    // The picker fills *error itself; it is passed up unchanged.
    if (!source->words(&words, error))
        return false;
    // An empty range counts as a failure, so a sheet without words is never printed or saved.
    if (words.isEmpty()) {
        *error = QStringLiteral("所选的范围中没有词");
        return false;
    }
    out->title = source->description();
    out->date = QDate::currentDate();
    out->name = nameBox->text().trimmed();
    out->prompt = chineseButton->isChecked() ? DictationSheet::Prompt::Chinese : DictationSheet::Prompt::English;
    // Shuffling works on a copy; words stays in the book's order.
    out->words = shuffleBox->isChecked() ? shuffledWords(words) : words;
    return true;
}

void frmPrintSheet::printClicked()
{
    DictationSheet s;
    QString error;
    if (!sheet(&s, &error)) {
        // The picker's message gets a suffix saying that nothing was printed.
        ShowWarning(error + QStringLiteral("，没有打印。"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("默写纸 ") + s.title);
    QPrintDialog dialog(&printer, this);
    // Cancelling the printer dialog returns silently: no message, and Success keeps its value.
    if (uikit::showModal(&dialog) != QDialog::Accepted)
        return;
    if (!paintDictationSheet(&printer, s)) {
        ShowError(QStringLiteral("无法打印：打印机没有接受这份默写纸。"));
        return;
    }
    resultLabel->setText(QStringLiteral("已打印 %1，%2 词，%3 页。").arg(s.title).arg(s.words.size()).arg(s.pages()));
    Success = true;
}

void frmPrintSheet::pdfClicked()
{
    // The suggested name comes from the picker's description, e.g. "默写纸 大学英语四级 第 1–2 节.pdf".
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("存为 PDF"),
                                                      QStringLiteral("默写纸 %1.pdf").arg(source->description()),
                                                      QStringLiteral("PDF 文件 (*.pdf)"));
    // An empty path means the file dialog was cancelled.
    if (!path.isEmpty())
        savePdf(path);
}

bool frmPrintSheet::savePdf(const QString &path)
{
    DictationSheet s;
    QString error;
    if (!sheet(&s, &error)) {
        ShowWarning(error + QStringLiteral("，没有保存。"));
        return false;
    }
    // The PDF is built in memory first, so a failed painting leaves the file at path untouched.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own block so it is destroyed, and done with the buffer, before
        // pdf.data() is read below.
        QPdfWriter writer(&pdf);
        writer.setResolution(300);
        writer.setTitle(QStringLiteral("默写纸 ") + s.title);
        writer.setCreator(QStringLiteral("晓英堂"));
        if (!paintDictationSheet(&writer, s)) {
            ShowError(QStringLiteral("无法生成默写纸的 PDF，没有保存。"));
            // Returning here skips the write, so nothing reaches path.
            return false;
        }
    }
    FileError why;
    // Only a PDF that painted without failure is written; a write failure is reported with the
    // FileError's own message.
    if (!writeFileAtomically(path, pdf.data(), &why)) {
        ShowError(why.message(QStringLiteral("默写纸 PDF")) + QStringLiteral("没有保存。"));
        return false;
    }
    resultLabel->setText(
        QStringLiteral("已保存 %1，%2 词，%3 页：%4").arg(s.title).arg(s.words.size()).arg(s.pages()).arg(path));
    Success = true;
    return true;
}
