#include "services.h"

Services &services()
{
    static Services s;
    return s;
}

void showFramedBox(const QString &title, const QString &text, MessageBoxRequest::Icon icon)
{
    MessageBoxRequest r;
    r.title = title;
    r.text = QStringLiteral("  ") + text + QStringLiteral("  ");
    r.icon = icon;
    if (services().messages)
        services().messages->show(r);
}

void showWarningBox(const QString &text)
{
    showFramedBox(QStringLiteral("警告信息"), text, MessageBoxRequest::Icon::Information);
}
