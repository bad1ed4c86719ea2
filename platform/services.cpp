#include "services.h"

#include <QStringList>

Services &services()
{
    static Services s;
    return s;
}

void showFramedBox(const QString &title, const QString &text, MessageBoxRequest::Icon icon)
{
    MessageBoxRequest r;
    r.title = title;
    // Every line framed alike, so that the lines of a longer text stand flush.
    r.text = QStringLiteral("  ") + text.split(QLatin1Char('\n')).join(QStringLiteral("  \n  ")) + QStringLiteral("  ");
    r.icon = icon;
    if (services().messages)
        services().messages->show(r);
}

void showWarningBox(const QString &text)
{
    showFramedBox(QStringLiteral("警告信息"), text, MessageBoxRequest::Icon::Information);
}
