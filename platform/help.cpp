/*
 * Opens the program's help file with the desktop's handler and warns when it is missing or cannot
 * be opened. OpenDesktopUrl uses a replaceable opener kept in a function-local static, else
 * QDesktopServices; setDesktopOpener installs it. Warnings go through services().messages and are
 * dropped when none is set.
 */
#include "help.h"

#include "data/session.h"
#include "platform/services.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

DesktopOpener &opener()
{
    static DesktopOpener o;
    return o;
}

// The same box as the program's other warnings (title, icon, framing blanks).
void warn(const QString &text)
{
    MessageBoxRequest r;
    r.title = QStringLiteral("警告信息");
    r.text = QStringLiteral("  ") + text + QStringLiteral("  ");
    r.icon = MessageBoxRequest::Icon::Information;
    if (services().messages)
        services().messages->show(r);
}

} // namespace

bool OpenDesktopUrl(const QUrl &url)
{
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setDesktopOpener(DesktopOpener o)
{
    opener() = std::move(o);
}

QString HelpFilePath()
{
    return session().path(QStringLiteral("quillbay.chm"));
}

void OpenHelp()
{
    const QString file = HelpFilePath();
    // Checked first so a missing file gets its own warning rather than the generic open failure
    // below.
    if (!QFileInfo(file).isFile()) {
        warn(QStringLiteral("找不到帮助文件 quillbay.chm,请重新安装本程序后再试!"));
        return;
    }
    if (!OpenDesktopUrl(QUrl::fromLocalFile(file)))
        warn(QStringLiteral("无法打开帮助文件 quillbay.chm,请先安装 CHM 帮助文件阅读程序(如 xCHM)!"));
}
