#include "mainbas.h"

#include "data/library.h"
#include "data/session.h"
#include "platform/realservices.h"
#include "platform/services.h"

#include <QStringList>

namespace {

// A box with a single OK button and the text framed by two blanks, every line
// alike, so that the lines of a longer text stand flush.
void showFramedBox(const QString &title, const QString &text, MessageBoxRequest::Icon icon)
{
    MessageBoxRequest r;
    r.title = title;
    r.text = QStringLiteral("  ") + text.split(QLatin1Char('\n')).join(QStringLiteral("  \n  ")) + QStringLiteral("  ");
    r.icon = icon;
    if (services().messages)
        services().messages->show(r);
}

} // namespace

void ShowWarning(const QString &text)
{
    showFramedBox(QStringLiteral("警告信息"), text, MessageBoxRequest::Icon::Information);
}

bool AskQuestion(const QString &title, const QString &text)
{
    MessageBoxRequest r;
    r.title = title;
    r.text = text;
    r.icon = MessageBoxRequest::Icon::Question;
    r.yesNo = true;
    return services().messages && services().messages->show(r);
}

void ShowError(const QString &text)
{
    showFramedBox(QStringLiteral("错误信息"), text, MessageBoxRequest::Icon::Critical);
}

QString FileErrorText(const FileError &error, const QString &kind, const QString &notDone)
{
    QStringList after;
    if (!notDone.isEmpty())
        after << notDone;
    if (error.action == FileError::Action::Write)
        after << QStringLiteral("原来的文件没有改动");
    // What went wrong on one line, what it means for the user on the next.
    if (after.isEmpty())
        return error.message(kind);
    return error.message(kind) + QLatin1Char('\n') + after.join(QStringLiteral("，")) + QStringLiteral("。");
}

QString FileKind(const FileError &error)
{
    const QString name = error.fileName();
    if (name == CatalogFileName)
        return QStringLiteral("词库目录文件");
    if (name == CustomLibraryFileName)
        return QStringLiteral("自定义疑难词库文件");
    return QStringLiteral("词库文件");
}

void ReportCatalogError(const FileError &error)
{
    if (!error.isError())
        return;
    // Without a catalogue the program goes on quietly with no books; the
    // dialogs that need one say so.
    if (error.fileName() == CatalogFileName && error.cause == FileError::Cause::NotFound)
        return;
    ShowError(FileErrorText(error, FileKind(error)));
}

bool LoadWords(bool (*load)(FileError *))
{
    FileError error;
    if (load(&error))
        return true;
    ShowError(FileErrorText(error, FileKind(error)));
    return false;
}

void PlaySoundFile(const QString &name, int flags)
{
    if (services().sound)
        services().sound->play(session().Folders.shippedFile(name), flags);
}

void WaitSeconds(int n)
{
    n = qBound(0, n, 59);
    static SystemClock systemClock;
    Clock *clock = services().clock ? services().clock : &systemClock;
    auto seconds = [clock] { return clock->secondsField(); };
    const int start = seconds();
    for (;;) {
        const int now = seconds();
        const int elapsed = now - start + (now < start ? 60 : 0);
        if (elapsed >= n)
            break;
        // Sleep until the seconds field next changes.
        clock->pause(1000 - clock->msecsSinceMidnight() % 1000);
    }
}
