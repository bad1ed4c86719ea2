/*
 * Builds the About dialog: a picture with four labels laid over it as its children, two of them
 * clickable links, and a 返回 button that accepts. The resources are registered first so the picture
 * can be loaded from :/about/, and the skin is applied before the dialog's own fonts and colours
 * so those win. AboutVersionText composes the version caption from a dotted version string, and
 * ShowAbout runs the dialog modally on the stack.
 */
#include "frmAbout.h"

#include "kit/help.h"
#include "kit/uikit.h"
#include "platform/appearance.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this free function, called by each
// dialog before its picture is read.
static void initAboutResources()
{
    Q_INIT_RESOURCE(about);
}

const QString frmAbout::HomePage = QStringLiteral("https://www.quillbay.cn/");
const QString frmAbout::SupportMail = QStringLiteral("support@quillbay.cn");

QString AboutVersionText(const QString &version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    auto number = [&parts](int i) {
        // A missing part reads as 0 and a part that is not a number converts to 0: "3.1" gives
        // 3.10, and "2.10.3" gives 2.103, since minor version and revision are joined with no
        // separator.
        return i < parts.size() ? QString::number(parts[i].trimmed().toInt()) : QStringLiteral("0");
    };
    return QStringLiteral("稳拿下晓英堂V") + number(0) + QLatin1Char('.') + number(1) + number(2);
}

namespace {

// Opens its address with the desktop when clicked with the left button.
class LinkOpener : public QObject
{
public:
    // Parented to the label, the opener is deleted with it; the label's events pass through
    // eventFilter first.
    LinkOpener(QLabel *label, QUrl url) : QObject(label), m_url(std::move(url)) { label->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            OpenDesktopUrl(m_url);
            // Returning true consumes the release; every other event goes on to the label
            // unchanged, and a press alone opens nothing.
            return true;
        }
        return false;
    }

private:
    QUrl m_url;
};

// Design measures are twips; 15 twips make a pixel.
constexpr int px(int twips)
{
    // This px truncates, unlike the rounding one the other dialogs use: 4080 twips give 272 pixels
    // and 4365 give 291.
    return twips / 15;
}

QFont songti(double points, bool bold = false)
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    initAboutResources();
    ApplySkin(this); // the window's own font and colours below are set after it
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("版权信息"));
    setModal(true);
    setFont(songti(10.5));
    // The designed height counts the caption and frame as well; here it is
    // the inner height, so that "返回" at the bottom is not cut off.
    setFixedSize(px(4080), px(4365));

    const QPixmap picture(QStringLiteral(":/about/about.png"));
    auto *pictureBox = new QLabel(this);
    pictureBox->setObjectName(QStringLiteral("Picture1"));
    pictureBox->setStyleSheet(QStringLiteral("background: white;"));
    pictureBox->setPixmap(picture);
    pictureBox->setFont(songti(9));
    pictureBox->setGeometry(px(90), px(105), px(3900), px(3600));
    Picture1 = pictureBox;

    // The colours are the labels' own, so the skin's label colour does not
    // take them over.
    auto makeLabel = [this](const char *name, int x, int y, const QFont &font, const char *colour) {
        // Parented to the picture, each label is placed relative to it and painted over it; the
        // transparent background lets the picture show through.
        auto *label = new QLabel(Picture1);
        label->setObjectName(QString::fromLatin1(name));
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(colour)));
        label->move(px(x), px(y));
        return label;
    };

    Label1 = makeLabel("Label1", 120, 1920, songti(12, true), "#c00000");
    Label1->setText(AboutVersionText(QStringLiteral(QUILLBAY_VERSION)));

    QFont linkFont(QStringLiteral("Arial"));
    linkFont.setPointSizeF(10.5);
    linkFont.setUnderline(true);
    Label2 = makeLabel("Label2", 120, 2340, linkFont, "#0000ff");
    Label2->setText(QStringLiteral("www.quillbay.cn"));
    Label2->setToolTip(QStringLiteral("访问晓英堂主页"));
    Label3 = makeLabel("Label3", 120, 2640, linkFont, "#0000ff");
    Label3->setText(SupportMail);
    Label3->setToolTip(QStringLiteral("给技术支持写信"));
    for (QLabel *link : {Label2, Label3})
        link->setCursor(Qt::PointingHandCursor);
    new LinkOpener(Label2, QUrl(HomePage));
    new LinkOpener(Label3, QUrl(QStringLiteral("mailto:") + SupportMail));

    Label4 = makeLabel("Label4", 120, 3120, songti(9), "#404040");
    Label4->setText(QStringLiteral("版权所有 © 晓英堂工作室  保留一切权利"));

    for (QLabel *label : {Label1, Label2, Label3, Label4})
        label->adjustSize();

    Command1 = new QPushButton(QStringLiteral("返回"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(songti(9));
    Command1->setGeometry(px(1500), px(3840), px(885), px(405));
    Command1->setDefault(true);
    // Enter presses the default button, and its click accepts the dialog.
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

void ShowAbout(QWidget *owner)
{
    // The dialog lives on the stack and is destroyed when showModal returns.
    frmAbout dialog(owner);
    uikit::showModal(&dialog);
}
