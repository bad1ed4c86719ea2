#pragma once

#include "tools/qblib/wordimport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// 导入词表: a word list the student has (a teacher's CSV, a text copied from a
// web page) becomes a book of its own. The file is read as it is guessed
// (encoding, separator, columns), which the student may change; the first
// lines show what will become of each; 导入 adds the book as `qblib add`
// does, to the folder that holds the catalogue, and says what was added and
// skipped, in a text that can be copied.
class frmImportList : public QDialog
{
    Q_OBJECT
public:
    // folder: where the catalogue and the books are.
    explicit frmImportList(const QString &folder, QWidget *parent = nullptr);

    // True once a book was added.
    bool Success = false;
    // The lines the preview shows at most.
    static constexpr int PreviewLines = 50;

    QLineEdit *fileBox;
    QPushButton *chooseButton; // 选择文件...
    QComboBox *encodingBox;    // 自动 + the encodings
    QComboBox *separatorBox;
    QCheckBox *headerBox;
    QComboBox *columnBoxes[3];
    QLabel *summaryLabel; // what the preview found, or why nothing can be imported
    QTableWidget *previewTable;
    QLineEdit *titleBox;
    QLabel *titleProblemLabel;
    QProgressBar *progress;
    QPlainTextEdit *reportBox; // the end report, copyable
    QPushButton *importButton; // 导入
    QPushButton *copyButton;   // 复制报告
    QPushButton *closeButton;  // 关闭

    const qblib::ImportPreview &preview() const { return m_preview; }

public slots:
    // Reads the file and shows what it would give (as 选择文件 does after its
    // file dialog).
    void openFile(const QString &path);
    void importClicked();

private:
    void choose();
    // What a change of the choices keeps: nothing (guess again), the
    // layout as shown, or the separator chosen (with the columns it gives).
    enum class Keep { Nothing, Layout, Separator };
    void reread(Keep keep);
    void showPreview();
    void checkTitle();

    QString m_folder;
    QByteArray m_bytes;
    qblib::ImportPreview m_preview;
    bool m_filling = false;
};
