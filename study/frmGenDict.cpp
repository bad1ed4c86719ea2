/*
 * Builds the dictionary file from the catalogue's books and writes it into the user folder,
 * drawing a stage caption and a progress bar while it works. Command1 disables both buttons and
 * runs the build and the write synchronously, passing both the same progress callback;
 * showProgress redraws the caption and the bar and then emits progressShown. If any book could not
 * be read, the result is marked incomplete before writing, and a warning names those books after
 * the file is written. A write failure resets the caption and the bar, reports the error, and
 * enables the buttons again. Success closes the dialog with Success set.
 */
#include "frmGenDict.h"

#include "data/session.h"
#include "drawprogress.h"
#include "kit/mainbas.h"
#include "kit/uikit.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace uikit;

namespace {

const QString Explanation =
    QStringLiteral("晓英堂字典仅包含您拥有的晓英堂词库中所有词汇.晓英堂字典生成程序仅在您第一次使用字典时或发现您已经有"
                   "更新版本词库时自动出现,您只需执行\"生成晓英堂字典\"程序,就会将您目前拥有的晓英堂词汇自动加入字典中,"
                   "生成程序只需执行一次,以后便可使用字典功能了.");

QGroupBox *frame(QWidget *parent, const QString &name, int x, int y, int w, int h)
{
    auto *f = new QGroupBox(parent);
    f->setObjectName(name);
    // Positions and sizes here are in twips, converted by twips().
    f->setGeometry(twips(x, y, w, h));
    return f;
}

} // namespace

frmGenDict::frmGenDict(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGenDict"));
    setupDialog(this, QStringLiteral("生成字典"), 5070, 4770);

    frame2 = frame(this, QStringLiteral("frame2"), 180, 90, 4710, 630);
    userinfotext = skinLabel(frame2, QStringLiteral("userinfotext"), QString(), 240, 210, 4230, 300);
    Frame1 = frame(this, QStringLiteral("Frame1"), 180, 780, 4710, 2220);
    Label1 = skinLabel(Frame1, QStringLiteral("Label1"), Explanation, 240, 180, 4230, 1920);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    guagetext = skinLabel(this, QStringLiteral("guagetext"), QString(), 510, 3150, 4050, 270);
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twips(510, 3480, 4050, 360));
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Command1 = button(this, QStringLiteral("Command1"), QStringLiteral("生成晓英堂字典文件"), 510, 4080, 2490, 420);
    Command1->setDefault(true); // Enter generates
    Command2 = button(this, QStringLiteral("Command2"), QStringLiteral("取消"), 3450, 4080, 1110, 420);
    connect(Command1, &QPushButton::clicked, this, &frmGenDict::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmGenDict::Command2_Click);

    // Load.
    applyLook(this);
    // The explanation wraps within its frame, whatever the look did to its size.
    Label1->setGeometry(twips(240, 180, 4230, 1920));
    // Blue; the XOR fill of DrawProgress turns the white background this colour and blue text
    // white.
    m_barColour = QColor(0, 0, 255);
    guagetext->setText(QString());
    // The image matches the label's contents rectangle, which excludes the sunken panel frame, so
    // the pixmap fills the inside exactly. It must exist before the first DrawProgress below.
    m_bar = QImage(Picture1->contentsRect().size(), QImage::Format_RGB32);
    // Shows "0%" with no fill before any work starts.
    DrawProgress(0);
    userinfotext->setText(QStringLiteral("用户姓名:") + session().CurrentStudent.Name.text());
    Success = false;
}

void frmGenDict::DrawProgress(int percent)
{
    ::DrawProgress(&m_bar, percent, m_barColour, Picture1->font());
    Picture1->setPixmap(QPixmap::fromImage(m_bar));
    Picture1->repaint(); // the work runs on without returning to the event loop
}

void frmGenDict::showProgress(DictionaryStage stage, int percent)
{
    // Each stage sets its own caption; Indexed clears the caption while the bar is still redrawn.
    switch (stage) {
    case DictionaryStage::Loading:
        guagetext->setText(QStringLiteral("载入词库文件......"));
        break;
    case DictionaryStage::Indexing:
        guagetext->setText(QStringLiteral("生成字典索引表"));
        break;
    case DictionaryStage::Indexed:
        guagetext->setText(QString());
        break;
    case DictionaryStage::Writing:
        guagetext->setText(QStringLiteral("生成字典文件"));
        break;
    }
    // Repainted at once because the build does not return to the event loop between calls.
    guagetext->repaint();
    DrawProgress(percent);
    emit progressShown(stage, percent);
}

void frmGenDict::Command1_Click()
{
    // Disabled so that neither a second build nor a cancel can start mid-build; they are enabled
    // again only on the write-failure path, because success closes the dialog.
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    const SessionState &s = session();
    // The catalogue's books: every entry of Books but the custom library, last.
    const qsizetype books = qBound(qsizetype(0), qsizetype(s.CatalogInfo.BookCount) - 1, s.Books.size());
    const auto progress = [this](DictionaryStage stage, int percent) { showProgress(stage, percent); };
    DictionaryBuild built = buildDictionary(s.Folders.shipped, s.CatalogInfo.Version, s.Books.first(books),
                                            s.CatalogInfo.ScrambleVariant, progress);
    // Without a book the dictionary serves the others, but is not current:
    // it is made again next time, when the book may be back.
    if (!built.unreadBooks.isEmpty())
        markDictionaryIncomplete(&built, s.CatalogInfo.Version);
    FileError error;
    // The write receives the same callback, so its progress is drawn the same way.
    if (!writeDictionary(s.Folders.userFile(DictionaryFileName), built.bytes, progress, &error)) {
        guagetext->setText(QString());
        DrawProgress(0);
        // Clearing the caption and the bar first means a retry starts from "0%".
        ShowError(FileErrorText(error, QStringLiteral("字典文件"), QStringLiteral("字典没有生成")));
        Command1->setEnabled(true);
        Command2->setEnabled(true);
        Command1->setFocus();
        return;
    }
    // Unread books are reported only after the file has been written, so a failed write shows just
    // the write error.
    if (!built.unreadBooks.isEmpty())
        ShowWarning(QStringLiteral("无法读取词库文件 %1，其中的词没有收入字典。下次打开字典时会再生成一次字典。")
                        .arg(built.unreadBooks.join(QStringLiteral("、"))));
    Success = true;
    accept();
}

void frmGenDict::Command2_Click()
{
    Success = false;
    reject();
}
