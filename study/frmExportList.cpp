/*
 * Exports words as a file. The picker supplies the words; the radio buttons choose CSV or
 * flash-card text. 导出 asks for a path, suggesting the source's description with the format's
 * extension. exportTo reads the words from the picker, serialises them, writes the file, and
 * reports the source, count and path in resultLabel. The dialog stays open for further exports.
 * Success turns true at the first export that succeeds and is never cleared by a later failure.
 */
#include "frmExportList.h"

#include "wordsource.h"

#include "data/fileio.h"
#include "data/wordlistexport.h"
#include "kit/mainbas.h"
#include "kit/uikit.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmExportList::frmExportList(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportList"));
    uikit::setupDialog(this, QStringLiteral("导出词表"), 8400, 3600);
    auto *layout = new QVBoxLayout(this);
    source = new WordSourcePicker(this);
    layout->addWidget(source);
    auto *formats = new QGroupBox(QStringLiteral("格式"), this);
    auto *formatLayout = new QVBoxLayout(formats);
    csvButton = new QRadioButton(QStringLiteral("表格文件 CSV（UTF-8，英文、音标、中文三列）"), formats);
    csvButton->setObjectName(QStringLiteral("csvButton"));
    cardsButton = new QRadioButton(QStringLiteral("闪卡文本（每行：英文、制表符、中文，闪卡程序可导入）"), formats);
    cardsButton->setObjectName(QStringLiteral("cardsButton"));
    // CSV is the format chosen when the dialog opens.
    csvButton->setChecked(true);
    formatLayout->addWidget(csvButton);
    formatLayout->addWidget(cardsButton);
    layout->addWidget(formats);
    resultLabel = new QLabel(this);
    resultLabel->setObjectName(QStringLiteral("resultLabel"));
    // Plain text, so a path or description containing '<' is shown as typed rather than read as
    // markup.
    resultLabel->setTextFormat(Qt::PlainText);
    resultLabel->setWordWrap(true);
    layout->addWidget(resultLabel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    exportButton = new QPushButton(QStringLiteral("导出(&E)..."), this);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    exportButton->setDefault(true);
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setToolTip(QStringLiteral("Esc"));
    buttons->addWidget(exportButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(exportButton, &QPushButton::clicked, this, &frmExportList::exportClicked);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    uikit::applyLook(this);
}

void frmExportList::exportClicked()
{
    const bool csv = csvButton->isChecked();
    // The suggested name is the source's description plus the extension, e.g. "Book 1" with CSV
    // chosen gives "Book 1.csv".
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("导出词表"),
                                     source->description() + (csv ? QStringLiteral(".csv") : QStringLiteral(".txt")),
                                     csv ? QStringLiteral("CSV 文件 (*.csv)") : QStringLiteral("文本文件 (*.txt)"));
    // An empty path means the save dialog was cancelled; nothing is read or written.
    if (!path.isEmpty())
        exportTo(path);
}

bool frmExportList::exportTo(const QString &path)
{
    QList<WordRecord> words;
    QString error;
    // The picker's own explanation is shown; resultLabel and Success are left as they were.
    if (!source->words(&words, &error)) {
        ShowError(error + QStringLiteral("。没有导出任何文件。"));
        return false;
    }
    const wordlistexport::Format format =
        csvButton->isChecked() ? wordlistexport::Format::Csv : wordlistexport::Format::Flashcards;
    FileError why;
    // On failure the message names the export and says no file was exported; resultLabel and
    // Success stay unchanged.
    if (!writeFileAtomically(path, wordlistexport::exportWords(words, format), &why)) {
        ShowError(why.message(QStringLiteral("导出的词表")) + QStringLiteral("没有导出任何文件。"));
        return false;
    }
    resultLabel->setText(QStringLiteral("已导出 %1，%2 词：%3").arg(source->description()).arg(words.size()).arg(path));
    Success = true;
    return true;
}
