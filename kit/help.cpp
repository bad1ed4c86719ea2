/*
 * Routes the desktop's Open action through a replaceable function held in a function-local static,
 * and opens the help file with it once the file is found to exist.
 */
#include "help.h"

#include "data/session.h"
#include "kit/mainbas.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

DesktopOpener &opener()
{
    static DesktopOpener o;
    return o;
}

} // namespace

bool OpenDesktopUrl(const QUrl &url)
{
    // An empty opener falls through to QDesktopServices.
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
    return session().Folders.shippedFile(QStringLiteral("quillbay.chm"));
}

void OpenHelp()
{
    const QString file = HelpFilePath();
    if (!QFileInfo(file).isFile()) {
        ShowWarning(QStringLiteral("找不到帮助文件 quillbay.chm,请重新安装本程序后再试!"));
        return;
    }
    if (!OpenDesktopUrl(QUrl::fromLocalFile(file)))
        ShowWarning(QStringLiteral("无法打开帮助文件 quillbay.chm,请先安装 CHM 帮助文件阅读程序(如 xCHM)!"));
}
