/*
 * Imports a word-list file as a new book. openFile reads the file's bytes once into m_bytes. Each
 * later change of encoding, separator, header or column reruns the preview on those same bytes
 * through reread. showPreview writes the detected settings back into the controls while m_filling
 * is set, so their change signals do not start another reread, and then fills the table and the
 * summary. checkTitle enables 导入 only when the title has no problem, the preview is ok with at
 * least one word, and no import has succeeded yet. importClicked writes the book, reloads the
 * catalogue and shows a copyable report; the progress bar steps 0 to 3 stand for no usable
 * preview, preview ready, writing, and done.
 */
#include "frmImportList.h"

#include "kit/mainbas.h"
#include "kit/uikit.h"

#include "data/fileio.h"
#include "data/library.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace wordlistfile;

namespace {

// The items of every column box, in this order; Ignored is last.
const Column ColumnChoices[] = {Column::English, Column::Phonetic, Column::Chinese, Column::Ignored};

// The window's message for a failed add: what failed, why, and that nothing changed.
QString addFailureMessage(const AddBookResult &r)
{
    // Each failure has its own message; None gives an empty text.
    switch (r.failure) {
    case AddBookResult::Failure::None:
        return {};
    case AddBookResult::Failure::InUse:
        return QStringLiteral("词库目录 e00.lib 正被另一个程序使用，请稍后再试。没有导入任何词，原来的文件没有改动。");
    case AddBookResult::Failure::NoCatalogue:
        return r.error.message(QStringLiteral("词库目录")) + QStringLiteral("没有导入任何词。");
    // Both failures mean no further book file can be named, so they share one message.
    case AddBookResult::Failure::TooManyBooks:
    case AddBookResult::Failure::NoFileName:
        return QStringLiteral("程序文件夹中的书已经满了（最多到 e98.lib），没有导入任何词。");
    case AddBookResult::Failure::BookWrite:
        return r.error.message(QStringLiteral("新书")) + QStringLiteral("没有导入任何词，原来的文件没有改动。");
    case AddBookResult::Failure::CatalogueWrite:
        return r.error.message(QStringLiteral("词库目录")) +
               (r.bookLeftOver ? QStringLiteral("已写出的 %1 也无法删除，请手动删除。").arg(r.fileName)
                               : QStringLiteral("没有导入任何词，原来的文件没有改动。"));
    }
    // Reached only when failure holds a value outside the listed cases.
    return {};
}

} // namespace

frmImportList::frmImportList(const QString &folder, QWidget *parent) : QDialog(parent), m_folder(folder)
{
    setObjectName(QStringLiteral("frmImportList"));
    uikit::setupDialog(this, QStringLiteral("导入词表"), 10800, 9600);

    auto *layout = new QVBoxLayout(this);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("文件："), this));
    fileBox = new QLineEdit(this);
    fileBox->setObjectName(QStringLiteral("fileBox"));
    // Read-only: only openFile sets the text, and reread takes an empty box to mean no file has
    // been chosen.
    fileBox->setReadOnly(true);
    fileRow->addWidget(fileBox, 1);
    chooseButton = new QPushButton(QStringLiteral("选择文件(&F)..."), this);
    chooseButton->setObjectName(QStringLiteral("chooseButton"));
    chooseButton->setToolTip(QStringLiteral("选择 .txt、.csv 或 .tsv 词表（Alt+F）"));
    fileRow->addWidget(chooseButton);
    layout->addLayout(fileRow);

    auto *options = new QGridLayout;
    options->addWidget(new QLabel(QStringLiteral("编码："), this), 0, 0);
    encodingBox = new QComboBox(this);
    encodingBox->setObjectName(QStringLiteral("encodingBox"));
    // The data value -1 marks automatic detection; reread then leaves the encoding choice unset.
    encodingBox->addItem(QStringLiteral("自动识别"), -1);
    for (Encoding e : encodings())
        encodingBox->addItem(encodingName(e), int(e));
    options->addWidget(encodingBox, 0, 1);
    options->addWidget(new QLabel(QStringLiteral("分隔符："), this), 0, 2);
    separatorBox = new QComboBox(this);
    separatorBox->setObjectName(QStringLiteral("separatorBox"));
    for (Separator s : separators())
        separatorBox->addItem(separatorName(s), int(s));
    options->addWidget(separatorBox, 0, 3);
    headerBox = new QCheckBox(QStringLiteral("第一行是列名"), this);
    headerBox->setObjectName(QStringLiteral("headerBox"));
    options->addWidget(headerBox, 0, 4);
    // Only the first three columns get a box; reread keeps any further detected columns unchanged.
    for (int i = 0; i < 3; ++i) {
        options->addWidget(new QLabel(QStringLiteral("第 %1 列：").arg(i + 1), this), 1, i * 2);
        columnBoxes[i] = new QComboBox(this);
        columnBoxes[i]->setObjectName(QStringLiteral("columnBox_%1").arg(i));
        for (Column c : ColumnChoices)
            columnBoxes[i]->addItem(columnName(c), int(c));
        options->addWidget(columnBoxes[i], 1, i * 2 + 1);
    }
    layout->addLayout(options);

    summaryLabel = new QLabel(QStringLiteral("请选择一个词表文件：每行一个词，英文、音标（可无）和中文释义。"), this);
    summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    summaryLabel->setTextFormat(Qt::PlainText);
    summaryLabel->setWordWrap(true);
    layout->addWidget(summaryLabel);

    previewTable = new QTableWidget(0, 5, this);
    previewTable->setObjectName(QStringLiteral("previewTable"));
    previewTable->setHorizontalHeaderLabels({QStringLiteral("行"), QStringLiteral("英文"), QStringLiteral("音标"),
                                             QStringLiteral("中文"), QStringLiteral("结果")});
    previewTable->verticalHeader()->hide();
    previewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    previewTable->horizontalHeader()->setStretchLastSection(true);
    previewTable->setColumnWidth(0, 44);
    previewTable->setColumnWidth(1, 130);
    previewTable->setColumnWidth(2, 110);
    previewTable->setColumnWidth(3, 190);
    layout->addWidget(previewTable, 1);

    auto *titleRow = new QHBoxLayout;
    auto *titleLabel = new QLabel(QStringLiteral("书名(&T)："), this);
    titleRow->addWidget(titleLabel);
    titleBox = new QLineEdit(this);
    titleBox->setObjectName(QStringLiteral("titleBox"));
    titleBox->setToolTip(QStringLiteral("最多 40 个字节（一个汉字两个字节）"));
    titleLabel->setBuddy(titleBox);
    titleRow->addWidget(titleBox, 1);
    titleProblemLabel = new QLabel(this);
    titleProblemLabel->setObjectName(QStringLiteral("titleProblemLabel"));
    titleProblemLabel->setTextFormat(Qt::PlainText);
    uikit::setTextColor(titleProblemLabel, QColor(192, 0, 0));
    titleRow->addWidget(titleProblemLabel);
    layout->addLayout(titleRow);

    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    // Four steps: 0 no usable preview, 1 preview ready, 2 writing, 3 done.
    progress->setRange(0, 3);
    progress->setValue(0);
    progress->setTextVisible(false);
    layout->addWidget(progress);

    reportBox = new QPlainTextEdit(this);
    reportBox->setObjectName(QStringLiteral("reportBox"));
    reportBox->setReadOnly(true);
    reportBox->setMaximumHeight(90);
    // The report and its copy button appear only after a successful import.
    reportBox->hide();
    layout->addWidget(reportBox);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    importButton = new QPushButton(QStringLiteral("导入(&I)"), this);
    importButton->setObjectName(QStringLiteral("importButton"));
    importButton->setEnabled(false);
    importButton->setDefault(true);
    copyButton = new QPushButton(QStringLiteral("复制报告(&C)"), this);
    copyButton->setObjectName(QStringLiteral("copyButton"));
    copyButton->hide();
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setToolTip(QStringLiteral("Esc"));
    buttons->addWidget(importButton);
    buttons->addWidget(copyButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    connect(chooseButton, &QPushButton::clicked, this, &frmImportList::choose);
    // A new encoding changes the decoded text, so nothing of the old layout is kept.
    connect(encodingBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            reread(Keep::Nothing);
    });
    // Header and column changes keep the user's layout as it stands in the controls.
    const auto layoutChanged = [this] {
        if (!m_filling)
            reread(Keep::Layout);
    };
    // A new separator keeps only the separator, and the columns are worked out again for it.
    connect(separatorBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            reread(Keep::Separator);
    });
    connect(headerBox, &QCheckBox::toggled, this, layoutChanged);
    for (QComboBox *box : columnBoxes)
        connect(box, &QComboBox::currentIndexChanged, this, layoutChanged);
    connect(titleBox, &QLineEdit::textChanged, this, &frmImportList::checkTitle);
    connect(importButton, &QPushButton::clicked, this, &frmImportList::importClicked);
    connect(copyButton, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(reportBox->toPlainText()); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    uikit::applyLook(this);
    // Shows the problem with the empty title at once and sets the 导入 button's first state.
    checkTitle();
}

void frmImportList::choose()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择词表"), QString(),
                                                      QStringLiteral("词表 (*.txt *.csv *.tsv);;所有文件 (*)"));
    if (!path.isEmpty())
        openFile(path);
}

void frmImportList::openFile(const QString &path)
{
    // Set before reading so that an error preview still shows which file was meant.
    fileBox->setText(QDir::toNativeSeparators(path));
    m_bytes.clear();
    FileError why;
    // A missing path or a folder fails the isFile test without setting why, so the message falls
    // back to "文件不存在".
    if (!QFileInfo(path).isFile() || !readWholeFile(path, &m_bytes, &why)) {
        // Reset so that lines and settings from a previous file do not remain under the new error.
        m_preview = qblib::ImportPreview();
        m_preview.error = QStringLiteral("无法读取这个文件（%1）")
                              .arg(why.isError() ? why.causeText() : QStringLiteral("文件不存在"));
        showPreview();
        return;
    }
    // Each new file starts on automatic encoding; m_filling keeps this from triggering a reread
    // before the title is set, and the single reread below follows.
    m_filling = true;
    encodingBox->setCurrentIndex(0);
    m_filling = false;
    // The title is filled in only when it is blank, cut to fit 40 bytes: "Unit 3 words.csv" gives
    // "Unit 3 words".
    if (titleBox->text().trimmed().isEmpty())
        titleBox->setText(gbk::fitBytes(QFileInfo(path).completeBaseName(), Text40::Width));
    reread(Keep::Nothing);
}

void frmImportList::reread(Keep keep)
{
    if (fileBox->text().isEmpty())
        return;
    qblib::ImportChoices choices;
    // An index with data -1 leaves choices.encoding unset, so previewImport detects the encoding
    // itself.
    if (const int e = encodingBox->currentData().toInt(); e >= 0)
        choices.encoding = Encoding(e);
    if (keep == Keep::Layout) {
        // Starts from the previous preview's layout so that columns beyond the third keep their
        // roles.
        Layout layout = m_preview.layout;
        layout.separator = Separator(separatorBox->currentData().toInt());
        layout.header = headerBox->isChecked();
        for (int i = 0; i < 3 && i < layout.columns.size(); ++i)
            layout.columns[i] = Column(columnBoxes[i]->currentData().toInt());
        choices.layout = layout;
    } else if (keep == Keep::Separator) {
        // The chosen separator with the columns it gives.
        QString text;
        int bad = 0;
        // The text is decoded with the chosen encoding, or with the detected one when the box is
        // on automatic. If decoding fails, no layout is set and previewImport detects everything
        // itself.
        const Detected d = detectEncoding(m_bytes);
        if (decodeText(m_bytes, choices.encoding.value_or(d.encoding), &text, &bad)) {
            Layout layout = detectLayout(text);
            const Separator chosen = Separator(separatorBox->currentData().toInt());
            // When the detected separator already matches the chosen one, the detected layout is
            // used whole.
            if (layout.separator != chosen) {
                QList<Record> records;
                QString error;
                splitRecords(text, chosen, &records, &error);
                int width = 0;
                // The column count is the widest of the first 50 records, capped at 8. With three
                // fields the result is English, Ignored, Chinese; with a single field it is just
                // English. The header flag is turned off.
                const QList<Record> head = records.mid(0, 50);
                for (const Record &r : head)
                    width = qMax(width, int(r.fields.size()));
                layout.separator = chosen;
                layout.header = false;
                layout.columns = QList<Column>(qMin(width, 8), Column::Ignored);
                if (!layout.columns.isEmpty())
                    layout.columns[0] = Column::English;
                if (layout.columns.size() > 1)
                    layout.columns.last() = Column::Chinese;
            }
            choices.layout = layout;
        }
    }
    m_preview = qblib::previewImport(m_bytes, fileBox->text(), choices);
    showPreview();
}

void frmImportList::showPreview()
{
    m_filling = true;
    const Layout &layout = m_preview.layout;
    // The encoding box follows the detected encoding only when a specific one is selected; on
    // automatic it stays on automatic, and the summary names the encoding that was used.
    if (const int at = encodingBox->findData(int(m_preview.encoding)); at >= 0 && encodingBox->currentIndex() != 0)
        encodingBox->setCurrentIndex(at);
    separatorBox->setCurrentIndex(separatorBox->findData(int(layout.separator)));
    headerBox->setChecked(layout.header);
    for (int i = 0; i < 3; ++i) {
        // Boxes for columns the layout does not have are disabled and show Ignored.
        const bool shown = i < layout.columns.size();
        columnBoxes[i]->setEnabled(shown);
        columnBoxes[i]->setCurrentIndex(columnBoxes[i]->findData(int(shown ? layout.columns.at(i) : Column::Ignored)));
    }
    m_filling = false;

    // The table shows at most PreviewLines rows, while the summary counts every line.
    const int rows = int(qMin<qsizetype>(m_preview.lines.size(), PreviewLines));
    previewTable->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const qblib::ImportLine &l = m_preview.lines.at(r);
        const QStringList cells{QString::number(l.line), l.row.english, l.row.phonetic, l.row.chinese,
                                l.added ? QStringLiteral("将加入") : QStringLiteral("跳过：") + l.reason};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            // A tooltip holds the whole text of a long reason or meaning that the cell cuts off.
            item->setToolTip(cells.at(c)); // a long reason or meaning whole
            if (!l.added)
                item->setForeground(QColor(192, 0, 0));
            // For a line that will be added, the result cell's tooltip shows the record as it will
            // be stored; rtrimmed drops the phonetic's trailing blanks.
            if (c == 4 && l.added)
                item->setToolTip(
                    QStringLiteral("存为：%1 [%2] %3")
                        .arg(l.word.English.trimmed(), l.word.Phonetic.rtrimmed(), l.word.Chinese.trimmed()));
            previewTable->setItem(r, c, item);
        }
    }
    // Only a failed preview with no lines at all gets the 不能导入 message; a preview with lines shows
    // the counts even when it has an error.
    if (!m_preview.ok() && m_preview.lines.isEmpty()) {
        summaryLabel->setText(QStringLiteral("不能导入：") + m_preview.error + QStringLiteral("。"));
    } else {
        summaryLabel->setText(QStringLiteral("编码 %1，分隔符 %2，%3共 %4 行：将加入 %5 词，跳过 %6 行%7。")
                                  .arg(encodingName(m_preview.encoding), separatorName(layout.separator),
                                       layout.header ? QStringLiteral("第一行是列名，") : QString())
                                  .arg(m_preview.lines.size())
                                  .arg(m_preview.added())
                                  .arg(m_preview.skipped())
                                  .arg(m_preview.lines.size() > PreviewLines
                                           ? QStringLiteral("（下表是前 %1 行）").arg(PreviewLines)
                                           : QString()));
    }
    progress->setValue(m_preview.ok() ? 1 : 0);
    checkTitle();
}

void frmImportList::checkTitle()
{
    const QString problem = qblib::titleProblem(titleBox->text());
    titleProblemLabel->setText(problem);
    // !Success stops a second import of the same preview after one has succeeded.
    importButton->setEnabled(!Success && problem.isEmpty() && m_preview.ok() && m_preview.added() > 0);
}

void frmImportList::importClicked()
{
    // Guards calls that do not come from a click on the enabled button, so the gate of checkTitle
    // always applies.
    if (!importButton->isEnabled())
        return;
    progress->setValue(2);
    // Repainted at once because importBook runs without returning to the event loop.
    progress->repaint();
    const QString title = titleBox->text().trimmed();
    const AddBookResult r = qblib::importBook(m_folder, title, m_preview);
    if (!r.ok()) {
        // The preview is kept, so after reading the error the user can try again.
        progress->setValue(1);
        ShowError(addFailureMessage(r));
        return;
    }
    progress->setValue(3);
    // Every book list shows the new book from now on.
    LoadCatalog();
    Success = true;
    QString report = QStringLiteral("已加入《%1》（%2）：%3 词，跳过 %4 行。\n")
                         .arg(title, r.fileName)
                         .arg(m_preview.added())
                         .arg(m_preview.skipped());
    report += m_preview.skippedText();
    reportBox->setPlainText(report);
    reportBox->show();
    copyButton->show();
    // Kept off from now on: checkTitle also refuses once Success is true.
    importButton->setEnabled(false);
    closeButton->setFocus();
}
